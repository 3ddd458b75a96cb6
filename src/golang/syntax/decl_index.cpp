// Indexing a file's package-level declarations from its tokens: the names
// of every declaration are read, and everything else (signatures, types,
// initialisers, bodies) is stepped over by bracket counting, braces by
// skipping whole blocks at the byte level.
#include "golang/syntax/decl_index.h"

#include <cstddef>
#include <memory_resource>
#include <span>
#include <vector>

#include "golang/syntax/scanner.h"

namespace golang::syntax {

namespace {

// ReceiverToken: one token of a receiver list, kept to be matched against
// the shapes a receiver base type may take.
struct ReceiverToken {
  Token tok;
  std::string_view lit;
};

class Indexer {
 public:
  Indexer(const source::FileBuffer& buffer, source::Arena& arena, DeclIndex& out)
      : s_(buffer, arena, nullptr), base_(buffer.base()), arena_(arena), out_(out) {}

  bool run() {
    s_.next();
    if (s_.tok != Token::PACKAGE) return false;
    s_.next();
    if (s_.tok != Token::IDENT) return false;
    mainPackage_ = s_.lit == "main";
    out_.packageName = keep(s_.lit);
    s_.next();
    if (!semicolon()) return false;
    while (s_.tok == Token::IMPORT) {
      s_.next();
      if (!importDecl() || !semicolon()) return false;
    }
    while (s_.tok != Token::EOF_) {
      out_.decls.push_back({s_.pos - base_, out_.declarations, {}});
      bool ok = false;
      switch (s_.tok) {
        case Token::FUNC: ok = funcDecl(); break;
        case Token::TYPE:
        case Token::VAR:
        case Token::CONST: ok = genDecl(); break;
        default: return false;  // imports after declarations, stray tokens: left to the parser
      }
      if (!ok || !semicolon()) return false;
    }
    return s_.errorCount() == 0;
  }

 private:
  bool semicolon() {
    if (s_.tok != Token::SEMICOLON) return false;
    s_.next();
    return true;
  }

  std::string_view keep(std::string_view name) { return arena_.string(name); }

  // declareName counts a constant, variable or type name as the package
  // scope takes it: init (and main in package main) are refused outright.
  void declareName(std::string_view name) {
    if (name == "init" || (mainPackage_ && name == "main")) return;
    ++out_.declarations;
    if (name != "_") addName(name);
  }

  // addName lists a name the package scope gets from the current declaration.
  void addName(std::string_view name) {
    out_.names.push_back(keep(name));
    out_.declOf.push_back(static_cast<std::uint32_t>(out_.decls.size() - 1));
  }

  // skipRest steps over the rest of a declaration, up to the semicolon that
  // ends it (or the ')' that ends its group, when inGroup), left current.
  bool skipRest(bool inGroup) { return skipBalanced(false, inGroup); }

  // skipGroup steps over a bracketed group whose opening '(' or '[' is
  // current, leaving the token after its close current.
  bool skipGroup() {
    s_.next();
    return skipBalanced(true, false);
  }

  // skipBalanced steps over tokens, counting brackets and skipping blocks
  // whole. With closing set it ends past the bracket that closes one opened
  // before it started; else at a semicolon outside brackets, or (inGroup)
  // at a ')' outside them, left current.
  bool skipBalanced(bool closing, bool inGroup) {
    std::uint32_t depth = 0;
    for (;;) {
      switch (s_.tok) {
        case Token::LPAREN:
        case Token::LBRACK: ++depth; break;
        case Token::RPAREN:
        case Token::RBRACK:
          if (depth == 0) {
            if (!closing) return inGroup && s_.tok == Token::RPAREN;
            s_.next();
            return true;
          }
          --depth;
          break;
        case Token::LBRACE:
          if (s_.skipBlock() == NoPos) return false;
          continue;  // the token after the block is current already
        case Token::SEMICOLON:
          // Inside brackets a semicolon is a missing comma: a syntax error.
          return !closing && depth == 0;
        case Token::RBRACE:
        case Token::EOF_: return false;
        default: break;
      }
      s_.next();
    }
  }

  // declaration reads one spec, or a parenthesized group of specs; spec
  // is told whether it is in a group.
  template <class Spec>
  bool declaration(Spec spec) {
    if (s_.tok != Token::LPAREN) return spec(false);
    s_.next();
    while (s_.tok != Token::RPAREN) {
      if (!spec(true)) return false;
      if (s_.tok == Token::SEMICOLON) {
        s_.next();
      } else if (s_.tok != Token::RPAREN) {
        return false;
      }
    }
    s_.next();
    return true;
  }

  // importDecl reads one import or a group of them: [name | .] "path".
  bool importDecl() {
    return declaration([this](bool) {
      if (s_.tok == Token::IDENT || s_.tok == Token::PERIOD) s_.next();
      if (s_.tok != Token::STRING) return false;
      out_.imports.push_back(keep(s_.lit));
      s_.next();
      return true;
    });
  }

  // startsType tells whether the current token may begin a type.
  bool startsType() const {
    switch (s_.tok) {
      case Token::IDENT:
      case Token::LBRACK:
      case Token::STRUCT:
      case Token::INTERFACE:
      case Token::MUL:
      case Token::FUNC:
      case Token::MAP:
      case Token::CHAN:
      case Token::ARROW:
      case Token::LPAREN: return true;
      default: return false;
    }
  }

  bool funcDecl() {
    s_.next();
    bool method = false;
    std::string_view receiver;
    if (s_.tok == Token::LPAREN && !receiverBase(&method, &receiver)) return false;
    if (s_.tok != Token::IDENT) return false;
    std::string_view name = s_.lit;
    s_.next();
    ++out_.declarations;  // every function and method has an entry, init and blank ones too
    if (method) {
      if (!receiver.empty() && name != "_") {
        if (out_.receivers.empty() || out_.receivers.back() != receiver) out_.receivers.push_back(keep(receiver));
        out_.decls.back().receiver = out_.receivers.back();
      }
    } else if (name != "_" && name != "init") {
      addName(name);
    }
    return skipRest(false);
  }

  // receiverBase reads a receiver list, its '(' current. method tells
  // whether it declares a receiver at all (an empty list makes a plain
  // function); base is the receiver's base type name when the method
  // belongs to a type of this package by it, else empty. False for shapes
  // whose reading is not certain.
  bool receiverBase(bool* method, std::string_view* base) {
    // A receiver is a few tokens, and every method has one: kept on the stack.
    constexpr std::size_t kRoom = 16;
    alignas(ReceiverToken) std::byte room[kRoom * sizeof(ReceiverToken)];
    std::pmr::monotonic_buffer_resource scratch(room, sizeof room);
    std::pmr::vector<ReceiverToken> list(&scratch);
    list.reserve(kRoom);
    s_.next();
    std::uint32_t depth = 0;
    for (;;) {
      if (s_.tok == Token::LBRACE) {
        list.push_back({Token::LBRACE, {}});
        if (s_.skipBlock() == NoPos) return false;
        continue;
      }
      if (s_.tok == Token::SEMICOLON || s_.tok == Token::EOF_ || s_.tok == Token::RBRACE) return false;
      if (s_.tok == Token::LPAREN || s_.tok == Token::LBRACK) ++depth;
      if (s_.tok == Token::RPAREN || s_.tok == Token::RBRACK) {
        if (depth == 0) {
          if (s_.tok != Token::RPAREN) return false;
          s_.next();
          break;
        }
        --depth;
      }
      if (s_.tok == Token::COMMA && depth == 0) return false;  // several receivers: an error anyway
      list.push_back({s_.tok, s_.lit});
      s_.next();
    }
    *method = !list.empty();
    if (list.empty()) return true;

    std::size_t first = 0, last = list.size();  // the type: list[first, last)
    if (list[0].tok == Token::IDENT && list.size() > 1) {
      switch (list[1].tok) {
        case Token::PERIOD: break;  // a qualified type, no name
        case Token::LBRACK: {
          // r [N]T names r; T[P] is an instantiated type without a name.
          std::size_t close = matching(list, 1);
          if (close == 0) return false;
          if (close + 1 != list.size()) first = 1;
          break;
        }
        case Token::IDENT:
        case Token::MUL:
        case Token::LPAREN: first = 1; break;
        default: return false;
      }
    }
    unwrapParens(list, first, last);
    if (first < last && list[first].tok == Token::MUL) {
      ++first;
      unwrapParens(list, first, last);
    }
    if (first >= last || list[first].tok != Token::IDENT) return false;
    if (last - first == 1) {
      *base = list[first].lit;
      return true;
    }
    if (list[first + 1].tok == Token::PERIOD) return true;  // pkg.T: not a type of this package
    if (list[first + 1].tok == Token::LBRACK && matching(list, first + 1) + 1 == last) {
      *base = list[first].lit;
      return true;
    }
    return false;
  }

  // matching is the index of the bracket closing the one at open; 0 when none.
  static std::size_t matching(std::span<const ReceiverToken> list, std::size_t open) {
    std::uint32_t depth = 0;
    for (std::size_t i = open; i < list.size(); ++i) {
      Token t = list[i].tok;
      if (t == Token::LPAREN || t == Token::LBRACK) ++depth;
      if ((t == Token::RPAREN || t == Token::RBRACK) && --depth == 0) return i;
    }
    return 0;
  }

  // unwrapParens strips parentheses around the whole of list[first, last).
  static void unwrapParens(std::span<const ReceiverToken> list, std::size_t& first, std::size_t& last) {
    while (last - first >= 2 && list[first].tok == Token::LPAREN && matching(list, first) == last - 1) {
      ++first;
      --last;
    }
  }

  bool genDecl() {
    Token keyword = s_.tok;
    s_.next();
    return declaration([this, keyword](bool inGroup) { return spec(keyword, inGroup); });
  }

  bool spec(Token keyword, bool inGroup) {
    if (s_.tok != Token::IDENT) return false;
    if (keyword == Token::TYPE) {
      std::string_view name = s_.lit;
      s_.next();
      declareName(name);
      // type A = B, and type A[P any] = B; type T [N]E is an array.
      bool alias = s_.tok == Token::ASSIGN;
      if (!alias && s_.tok == Token::LBRACK) {
        if (!skipGroup()) return false;
        alias = s_.tok == Token::ASSIGN;
      }
      if (alias) s_.next();
      if (!startsType()) return false;
      if (alias && name != "_") out_.aliases.push_back(keep(name));
      return skipRest(inGroup);
    }
    for (;;) {
      if (s_.tok != Token::IDENT) return false;
      declareName(s_.lit);
      s_.next();
      if (s_.tok != Token::COMMA) break;
      s_.next();
    }
    // The names are followed by a type, by '=' and values, or by nothing
    // (a constant repeating the line above).
    if (!startsType() && s_.tok != Token::ASSIGN && s_.tok != Token::SEMICOLON &&
        !(inGroup && s_.tok == Token::RPAREN))
      return false;
    return skipRest(inGroup);
  }

  Scanner s_;
  Pos base_;
  source::Arena& arena_;
  DeclIndex& out_;
  bool mainPackage_ = false;
};

}  // namespace

DeclIndex indexDeclarations(const source::FileBuffer& buffer, source::Arena& arena) {
  DeclIndex index;
  index.complete = Indexer(buffer, arena, index).run();
  if (!index.complete) index = DeclIndex{};
  return index;
}

}  // namespace golang::syntax
