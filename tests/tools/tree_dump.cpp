/*
 * Writes a syntax tree as text, one line per node in walk order, for comparison with another dump
 * of the same source. A line carries the nesting depth, the kind, start and end as line:column,
 * then details the child lines alone don't show, such as which optional children exist, operators
 * and flags. One visitor serves the whole walk, and a null call after a node's children brings the
 * depth back. Names and literals are escaped so that they can't break a line in two.
 */
#include "tree_dump.h"

#include <charconv>
#include <initializer_list>

#include "golang/syntax/token.h"
#include "golang/syntax/walk.h"

namespace gomodel::tools {

using namespace golang::syntax;

namespace {

// A long long takes at most 20 characters, sign included, so the buffer always suffices and the
// error code can be dropped.
void appendInt(long long value, std::string& out) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  out.append(digits, end);
}

class DumpVisitor : public Visitor {
 public:
  DumpVisitor(const golang::source::PositionTable& table, std::string& out)
      : table_(table), out_(out) {}

  Visitor* Visit(Node* node) override {
    // The null call closes a node whose children have been walked and undoes the ++depth_ made for
    // it below.
    if (node == nullptr) {
      --depth_;
      return nullptr;
    }
    appendInt(depth_, out_);
    out_ += ' ';
    out_ += nodeKindName(node->kind);
    out_ += ' ';
    appendPos(nodePos(node));
    out_ += ' ';
    appendPos(nodeEnd(node));
    appendSlotsAndData(node);
    out_ += '\n';
    ++depth_;
    return this;
  }

 private:
  void appendPos(Pos p) {
    // A missing position still prints a mark, so that the fields after it keep their places.
    if (p == NoPos) {
      out_ += '-';
      return;
    }
    golang::source::Position position = table_.position(p);
    if (!position.valid()) {
      // Outside every file: go/token would have panicked; make it stand out.
      out_ += "?bad-pos";
      return;
    }
    appendInt(position.line, out_);
    out_ += ':';
    appendInt(position.column, out_);
  }

  static std::size_t one(const Node* n) { return n != nullptr ? 1 : 0; }

  // Shows which children are present, as the child lines alone leave that open: for x {} prints
  // <0,1,0,1>, so x can't be taken for the init or post statement. Lists give their length instead
  // of 0 or 1.
  void slots(std::initializer_list<std::size_t> counts) {
    out_ += " <";
    bool first = true;
    for (std::size_t c : counts) {
      if (!first) out_ += ',';
      first = false;
      appendInt(static_cast<long long>(c), out_);
    }
    out_ += '>';
  }

  void word(std::string_view text) {
    out_ += ' ';
    out_ += text;
  }

  void appendSlotsAndData(Node* node);

  const golang::source::PositionTable& table_;
  std::string& out_;
  int depth_ = 0;
};

// Kinds that reach default print nothing extra. The order of slots and words is part of the
// compared form, so a change here needs the same change in the dump it is compared with.
void DumpVisitor::appendSlotsAndData(Node* node) {
  switch (node->kind) {
    case NodeKind::Field: {
      auto* n = cast<Field>(node);
      // For a, b int this gives <2,1,0>: two names, a type and no tag.
      slots({n->Names.size(), one(n->Type), one(n->Tag)});
      break;
    }
    case NodeKind::Ident:
      out_ += ' ';
      appendEscaped(cast<Ident>(node)->Name(), out_);
      break;
    case NodeKind::BasicLit: {
      auto* n = cast<BasicLit>(node);
      word(tokenText(n->LitKind));
      out_ += ' ';
      // Escaping matters here because a raw string literal may hold newlines.
      appendEscaped(n->Value(), out_);
      break;
    }
    case NodeKind::CompositeLit: {
      auto* n = cast<CompositeLit>(node);
      slots({one(n->Type), n->Elts.size()});
      if (n->Incomplete) word("incomplete");
      break;
    }
    case NodeKind::SliceExpr: {
      auto* n = cast<SliceExpr>(node);
      // For a[:2:3] this gives <1,0,1,1>, which shows that the low bound is the missing one.
      slots({one(n->X), one(n->Low), one(n->High), one(n->Max)});
      if (n->Slice3) word("slice3");
      break;
    }
    case NodeKind::TypeAssertExpr: {
      auto* n = cast<TypeAssertExpr>(node);
      slots({one(n->X), one(n->Type)});
      break;
    }
    case NodeKind::CallExpr: {
      auto* n = cast<CallExpr>(node);
      // The call f(xs...) has the same children as f(xs); only this position tells them apart.
      if (n->EllipsisPos != NoPos) {
        word("...");
        out_ += ' ';
        appendPos(n->EllipsisPos);
      }
      break;
    }
    case NodeKind::UnaryExpr:
      word(tokenText(cast<UnaryExpr>(node)->Op));
      break;
    case NodeKind::BinaryExpr:
      word(tokenText(cast<BinaryExpr>(node)->Op));
      break;
    case NodeKind::ArrayType: {
      auto* n = cast<ArrayType>(node);
      slots({one(n->Len), one(n->Elt)});
      break;
    }
    case NodeKind::StructType:
      if (cast<StructType>(node)->Incomplete) word("incomplete");
      break;
    case NodeKind::FuncType: {
      auto* n = cast<FuncType>(node);
      slots({one(n->TypeParams), one(n->Params), one(n->Results)});
      break;
    }
    case NodeKind::InterfaceType:
      if (cast<InterfaceType>(node)->Incomplete) word("incomplete");
      break;
    case NodeKind::ChanType:
      out_ += " dir=";
      appendInt(cast<ChanType>(node)->Dir, out_);
      break;
    case NodeKind::EmptyStmt:
      if (cast<EmptyStmt>(node)->Implicit) word("implicit");
      break;
    case NodeKind::IncDecStmt:
      word(tokenText(cast<IncDecStmt>(node)->Tok));
      break;
    case NodeKind::AssignStmt: {
      auto* n = cast<AssignStmt>(node);
      slots({n->Lhs.size(), n->Rhs.size()});
      word(tokenText(n->Tok));
      break;
    }
    case NodeKind::BranchStmt:
      word(tokenText(cast<BranchStmt>(node)->Tok));
      break;
    case NodeKind::IfStmt: {
      auto* n = cast<IfStmt>(node);
      slots({one(n->Init), one(n->Cond), one(n->Body), one(n->Else)});
      break;
    }
    case NodeKind::CaseClause: {
      auto* n = cast<CaseClause>(node);
      slots({n->List.size(), n->Body.size()});
      // A default clause with two statements gives <0,2> and then this word.
      if (n->IsDefault) word("default");
      break;
    }
    case NodeKind::SwitchStmt: {
      auto* n = cast<SwitchStmt>(node);
      slots({one(n->Init), one(n->Tag), one(n->Body)});
      break;
    }
    case NodeKind::TypeSwitchStmt: {
      auto* n = cast<TypeSwitchStmt>(node);
      slots({one(n->Init), one(n->Assign), one(n->Body)});
      break;
    }
    case NodeKind::CommClause: {
      auto* n = cast<CommClause>(node);
      slots({one(n->Comm), n->Body.size()});
      break;
    }
    case NodeKind::ForStmt: {
      auto* n = cast<ForStmt>(node);
      slots({one(n->Init), one(n->Cond), one(n->Post), one(n->Body)});
      break;
    }
    case NodeKind::RangeStmt: {
      auto* n = cast<RangeStmt>(node);
      // For k := range m {} this gives <1,0,1,1>, and the token after it tells := from =.
      slots({one(n->Key), one(n->Value), one(n->X), one(n->Body)});
      word(tokenText(n->Tok));
      break;
    }
    case NodeKind::ImportSpec: {
      auto* n = cast<ImportSpec>(node);
      slots({one(n->Name), one(n->Path)});
      break;
    }
    case NodeKind::ValueSpec: {
      auto* n = cast<ValueSpec>(node);
      slots({n->Names.size(), one(n->Type), n->Values.size()});
      break;
    }
    case NodeKind::TypeSpec: {
      auto* n = cast<TypeSpec>(node);
      slots({one(n->Name), one(n->TypeParams), one(n->Type)});
      // The declarations type A = B and type A B have the same slots, <1,0,1>; only the position
      // of the = tells them apart.
      if (n->Assign != NoPos) word("alias");
      break;
    }
    case NodeKind::GenDecl:
      word(tokenText(cast<GenDecl>(node)->Tok));
      break;
    case NodeKind::FuncDecl: {
      auto* n = cast<FuncDecl>(node);
      slots({one(n->Recv), one(n->Name), one(n->Type), one(n->Body)});
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable. Doubling the backslash keeps
// the result unambiguous: a newline becomes \n, a backslash followed by n becomes \\n, and byte
// 0x01 becomes \x01.
void appendEscaped(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast, pass the c <
    // 0x20 test and index kHex below its start.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 0xf];
        } else {
          out += ch;
        }
    }
  }
}

// Appends to out without clearing it; the root is at depth 0. The table must be the one the file
// was parsed with, since positions are looked up in it.
void appendTreeDump(const golang::source::PositionTable& table, File* file, std::string& out) {
  DumpVisitor visitor(table, out);
  Walk(&visitor, file);
}

}  // namespace gomodel::tools
