#include "golang/syntax/ast.h"

namespace golang::syntax {

// The included list expands NODE once for each kind, so a kind added there is named without a
// change here. nodePos and nodeEnd spell out their cases by hand and return NoPos for a kind they
// lack, so they need a new case each.
std::string_view nodeKindName(NodeKind k) {
  switch (k) {
#define NODE(name, base) \
  case NodeKind::name:   \
    return #name;
#include "golang/syntax/node_kinds.def"
  }
  return "?";
}

int FieldList::NumFields() const {
  int n = 0;
  // Counts as a signature does, by parameter and not by entry: (a, b int, c string) has two
  // entries and gives 2 + 1 = 3, while the unnamed (int, string) gives 1 + 1 = 2.
  for (const Field* f : List) n += f->Names.empty() ? 1 : static_cast<int>(f->Names.size());
  return n;
}

namespace {

// Positions count bytes, and so does size(): a name of one ASCII letter and one two-byte letter at
// 10 ends at 13.
Pos identEnd(const Ident* x) { return x->NamePos + static_cast<Pos>(x->Name().size()); }

Pos fieldListPos(const FieldList* f) {
  // A single unnamed result, as in func f() int, has no parentheses, so the list starts where its
  // first field does. A list with neither parentheses nor fields has no position.
  if (f->Opening != NoPos) return f->Opening;
  if (!f->List.empty()) return nodePos(f->List.front());
  return NoPos;
}

Pos fieldListEnd(const FieldList* f) {
  // Closing is the position of the bracket itself; one past it is the end.
  if (f->Closing != NoPos) return f->Closing + 1;
  if (!f->List.empty()) return nodeEnd(f->List.back());
  return NoPos;
}

}  // namespace

// Both follow go/ast's Pos/End method by method; a null node has no position.
Pos nodePos(const Node* n) {
  if (n == nullptr) return NoPos;
  switch (n->kind) {
    case NodeKind::Field: {
      auto* f = cast<Field>(n);
      // An embedded field or an unnamed parameter has no names and starts at its type. With no
      // type either, the null case above yields NoPos.
      if (!f->Names.empty()) return f->Names.front()->NamePos;
      return nodePos(f->Type);
    }
    case NodeKind::FieldList:
      return fieldListPos(cast<FieldList>(n));
    case NodeKind::BadExpr:
      // The Bad kinds keep both of their bounds, From here and To in nodeEnd, instead of asking a
      // child.
      return cast<BadExpr>(n)->From;
    case NodeKind::Ident:
      return cast<Ident>(n)->NamePos;
    case NodeKind::Ellipsis:
      return cast<Ellipsis>(n)->EllipsisPos;
    case NodeKind::BasicLit:
      return cast<BasicLit>(n)->ValuePos;
    case NodeKind::FuncLit:
      return nodePos(cast<FuncLit>(n)->Type);
    case NodeKind::CompositeLit: {
      auto* x = cast<CompositeLit>(n);
      // The type may be left out inside another literal: in []T{{1}} the inner {1} starts at its
      // brace.
      return x->Type != nullptr ? nodePos(x->Type) : x->Lbrace;
    }
    case NodeKind::ParenExpr:
      return cast<ParenExpr>(n)->Lparen;
    case NodeKind::SelectorExpr:
      // Postfix forms start where their operand does, so a.b.c asks a.b, which asks a. Each level
      // takes a stack frame, so a deeply nested tree needs a deep stack.
      return nodePos(cast<SelectorExpr>(n)->X);
    case NodeKind::IndexExpr:
      return nodePos(cast<IndexExpr>(n)->X);
    case NodeKind::IndexListExpr:
      return nodePos(cast<IndexListExpr>(n)->X);
    case NodeKind::SliceExpr:
      return nodePos(cast<SliceExpr>(n)->X);
    case NodeKind::TypeAssertExpr:
      return nodePos(cast<TypeAssertExpr>(n)->X);
    case NodeKind::CallExpr:
      return nodePos(cast<CallExpr>(n)->Fun);
    case NodeKind::StarExpr:
      return cast<StarExpr>(n)->Star;
    case NodeKind::UnaryExpr:
      return cast<UnaryExpr>(n)->OpPos;
    case NodeKind::BinaryExpr:
      return nodePos(cast<BinaryExpr>(n)->X);
    case NodeKind::KeyValueExpr:
      return nodePos(cast<KeyValueExpr>(n)->Key);
    case NodeKind::ArrayType:
      return cast<ArrayType>(n)->Lbrack;
    case NodeKind::StructType:
      return cast<StructType>(n)->Struct;
    case NodeKind::FuncType: {
      auto* x = cast<FuncType>(n);
      // Interface methods have no "func" keyword.
      if (x->Func != NoPos || x->Params == nullptr) return x->Func;
      return fieldListPos(x->Params);
    }
    case NodeKind::InterfaceType:
      return cast<InterfaceType>(n)->Interface;
    case NodeKind::MapType:
      return cast<MapType>(n)->Map;
    case NodeKind::ChanType:
      return cast<ChanType>(n)->Begin;
    case NodeKind::BadStmt:
      return cast<BadStmt>(n)->From;
    case NodeKind::DeclStmt:
      return nodePos(cast<DeclStmt>(n)->D);
    case NodeKind::EmptyStmt:
      return cast<EmptyStmt>(n)->Semicolon;
    case NodeKind::LabeledStmt:
      // Label is read without a null check, so a labeled statement must have one; the same holds
      // for the Name of a TypeSpec below.
      return cast<LabeledStmt>(n)->Label->NamePos;
    case NodeKind::ExprStmt:
      return nodePos(cast<ExprStmt>(n)->X);
    case NodeKind::SendStmt:
      return nodePos(cast<SendStmt>(n)->Chan);
    case NodeKind::IncDecStmt:
      return nodePos(cast<IncDecStmt>(n)->X);
    case NodeKind::AssignStmt: {
      auto* s = cast<AssignStmt>(n);
      // front() is undefined on an empty list, hence the test first.
      return s->Lhs.empty() ? NoPos : nodePos(s->Lhs.front());
    }
    case NodeKind::GoStmt:
      return cast<GoStmt>(n)->Go;
    case NodeKind::DeferStmt:
      return cast<DeferStmt>(n)->Defer;
    case NodeKind::ReturnStmt:
      return cast<ReturnStmt>(n)->Return;
    case NodeKind::BranchStmt:
      return cast<BranchStmt>(n)->TokPos;
    case NodeKind::BlockStmt:
      return cast<BlockStmt>(n)->Lbrace;
    case NodeKind::IfStmt:
      return cast<IfStmt>(n)->If;
    case NodeKind::CaseClause:
      return cast<CaseClause>(n)->Case;
    case NodeKind::SwitchStmt:
      return cast<SwitchStmt>(n)->Switch;
    case NodeKind::TypeSwitchStmt:
      return cast<TypeSwitchStmt>(n)->Switch;
    case NodeKind::CommClause:
      return cast<CommClause>(n)->Case;
    case NodeKind::SelectStmt:
      return cast<SelectStmt>(n)->Select;
    case NodeKind::ForStmt:
      return cast<ForStmt>(n)->For;
    case NodeKind::RangeStmt:
      return cast<RangeStmt>(n)->For;
    case NodeKind::ImportSpec: {
      auto* s = cast<ImportSpec>(n);
      // The spec in import m "math" starts at m, or at the path when there is no name. The import
      // keyword belongs to the GenDecl around it.
      return s->Name != nullptr ? s->Name->NamePos : nodePos(s->Path);
    }
    case NodeKind::ValueSpec: {
      auto* s = cast<ValueSpec>(n);
      return s->Names.empty() ? NoPos : s->Names.front()->NamePos;
    }
    case NodeKind::TypeSpec:
      return cast<TypeSpec>(n)->Name->NamePos;
    case NodeKind::BadDecl:
      return cast<BadDecl>(n)->From;
    case NodeKind::GenDecl:
      return cast<GenDecl>(n)->TokPos;
    case NodeKind::FuncDecl:
      // The func keyword is stored in the type, so this is the start of the whole declaration,
      // before any receiver and name.
      return nodePos(cast<FuncDecl>(n)->Type);
    case NodeKind::File:
      return cast<File>(n)->Package;
  }
  return NoPos;
}

// Ends are exclusive: an identifier x at 10 ends at 11, so end minus start is the length in bytes.
// Where the end is simply that of a child, a missing child gives NoPos, which callers must rule
// out before subtracting.
Pos nodeEnd(const Node* n) {
  if (n == nullptr) return NoPos;
  switch (n->kind) {
    case NodeKind::Field: {
      auto* f = cast<Field>(n);
      // Tried from the last part in source order to the first: tag, type, then names.
      if (f->Tag != nullptr) return nodeEnd(f->Tag);
      if (f->Type != nullptr) return nodeEnd(f->Type);
      if (!f->Names.empty()) return identEnd(f->Names.back());
      return NoPos;
    }
    case NodeKind::FieldList:
      return fieldListEnd(cast<FieldList>(n));
    case NodeKind::BadExpr:
      return cast<BadExpr>(n)->To;
    case NodeKind::Ident:
      return identEnd(cast<Ident>(n));
    case NodeKind::Ellipsis: {
      auto* x = cast<Ellipsis>(n);
      // A bare ellipsis is the three bytes of "...".
      return x->Elt != nullptr ? nodeEnd(x->Elt) : x->EllipsisPos + 3;
    }
    case NodeKind::BasicLit: {
      auto* x = cast<BasicLit>(n);
      // The length of the text serves only when no end was recorded: a four-byte literal at 10
      // then ends at 14.
      if (x->ValueEnd == NoPos) return x->ValuePos + static_cast<Pos>(x->Value().size());
      return x->ValueEnd;
    }
    case NodeKind::FuncLit:
      return nodeEnd(cast<FuncLit>(n)->Body);
    case NodeKind::CompositeLit:
      // For this and the other bracketed forms the stored position is that of a one-byte closing
      // token: f(x) at 10 has its Rparen at 13 and ends at 14.
      return cast<CompositeLit>(n)->Rbrace + 1;
    case NodeKind::ParenExpr:
      return cast<ParenExpr>(n)->Rparen + 1;
    case NodeKind::SelectorExpr:
      // Sel must be set, since identEnd, unlike nodeEnd, does not check for null.
      return identEnd(cast<SelectorExpr>(n)->Sel);
    case NodeKind::IndexExpr:
      return cast<IndexExpr>(n)->Rbrack + 1;
    case NodeKind::IndexListExpr:
      return cast<IndexListExpr>(n)->Rbrack + 1;
    case NodeKind::SliceExpr:
      return cast<SliceExpr>(n)->Rbrack + 1;
    case NodeKind::TypeAssertExpr:
      return cast<TypeAssertExpr>(n)->Rparen + 1;
    case NodeKind::CallExpr:
      return cast<CallExpr>(n)->Rparen + 1;
    case NodeKind::StarExpr:
      return nodeEnd(cast<StarExpr>(n)->X);
    case NodeKind::UnaryExpr:
      return nodeEnd(cast<UnaryExpr>(n)->X);
    case NodeKind::BinaryExpr:
      return nodeEnd(cast<BinaryExpr>(n)->Y);
    case NodeKind::KeyValueExpr:
      return nodeEnd(cast<KeyValueExpr>(n)->Value);
    case NodeKind::ArrayType:
      return nodeEnd(cast<ArrayType>(n)->Elt);
    case NodeKind::StructType:
      return fieldListEnd(cast<StructType>(n)->Fields);
    case NodeKind::FuncType: {
      auto* x = cast<FuncType>(n);
      // Results come after the parameters, so they decide the end when there are any.
      if (x->Results != nullptr) return fieldListEnd(x->Results);
      return x->Params != nullptr ? fieldListEnd(x->Params) : NoPos;
    }
    case NodeKind::InterfaceType:
      return fieldListEnd(cast<InterfaceType>(n)->Methods);
    case NodeKind::MapType:
      return nodeEnd(cast<MapType>(n)->Value);
    case NodeKind::ChanType:
      return nodeEnd(cast<ChanType>(n)->Value);
    case NodeKind::BadStmt:
      return cast<BadStmt>(n)->To;
    case NodeKind::DeclStmt:
      return nodeEnd(cast<DeclStmt>(n)->D);
    case NodeKind::EmptyStmt: {
      auto* s = cast<EmptyStmt>(n);
      // An implicit semicolon is not in the source, so the statement is zero bytes wide: at 20 it
      // ends at 20, where a written one ends at 21.
      return s->Implicit ? s->Semicolon : s->Semicolon + 1;
    }
    case NodeKind::LabeledStmt:
      return nodeEnd(cast<LabeledStmt>(n)->S);
    case NodeKind::ExprStmt:
      return nodeEnd(cast<ExprStmt>(n)->X);
    case NodeKind::SendStmt:
      return nodeEnd(cast<SendStmt>(n)->Value);
    case NodeKind::IncDecStmt:
      // Both ++ and -- are two bytes long.
      return cast<IncDecStmt>(n)->TokPos + 2;
    case NodeKind::AssignStmt: {
      auto* s = cast<AssignStmt>(n);
      return s->Rhs.empty() ? NoPos : nodeEnd(s->Rhs.back());
    }
    case NodeKind::GoStmt:
      return nodeEnd(cast<GoStmt>(n)->Call);
    case NodeKind::DeferStmt:
      return nodeEnd(cast<DeferStmt>(n)->Call);
    case NodeKind::ReturnStmt: {
      auto* s = cast<ReturnStmt>(n);
      // Six is the length of "return", the whole statement when it has no results.
      return s->Results.empty() ? s->Return + 6 : nodeEnd(s->Results.back());
    }
    case NodeKind::BranchStmt: {
      auto* s = cast<BranchStmt>(n);
      if (s->Label != nullptr) return identEnd(s->Label);
      // Without a label the keyword is the whole statement: break at 30 ends at 35.
      return s->TokPos + static_cast<Pos>(tokenText(s->Tok).size());
    }
    case NodeKind::BlockStmt: {
      auto* s = cast<BlockStmt>(n);
      // A block without a closing brace ends with its last statement, or, when it has none, just
      // past the opening brace.
      if (s->Rbrace != NoPos) return s->Rbrace + 1;
      if (!s->List.empty()) return nodeEnd(s->List.back());
      return s->Lbrace + 1;
    }
    case NodeKind::IfStmt: {
      auto* s = cast<IfStmt>(n);
      // In an else-if chain Else is itself an IfStmt, so the recursion runs on to the last branch.
      return s->Else != nullptr ? nodeEnd(s->Else) : nodeEnd(s->Body);
    }
    case NodeKind::CaseClause: {
      auto* s = cast<CaseClause>(n);
      // An empty clause ends at its colon: one at 50 gives 51.
      return s->Body.empty() ? s->Colon + 1 : nodeEnd(s->Body.back());
    }
    case NodeKind::SwitchStmt:
      return nodeEnd(cast<SwitchStmt>(n)->Body);
    case NodeKind::TypeSwitchStmt:
      return nodeEnd(cast<TypeSwitchStmt>(n)->Body);
    case NodeKind::CommClause: {
      auto* s = cast<CommClause>(n);
      return s->Body.empty() ? s->Colon + 1 : nodeEnd(s->Body.back());
    }
    case NodeKind::SelectStmt:
      return nodeEnd(cast<SelectStmt>(n)->Body);
    case NodeKind::ForStmt:
      return nodeEnd(cast<ForStmt>(n)->Body);
    case NodeKind::RangeStmt:
      return nodeEnd(cast<RangeStmt>(n)->Body);
    case NodeKind::ImportSpec: {
      auto* s = cast<ImportSpec>(n);
      // The path's end serves only when the spec has no EndPos of its own.
      return s->EndPos != NoPos ? s->EndPos : nodeEnd(s->Path);
    }
    case NodeKind::ValueSpec: {
      auto* s = cast<ValueSpec>(n);
      // The last part present decides: var a int = 1 ends after 1, var a int after int, and a lone
      // name in a const group after that name.
      if (!s->Values.empty()) return nodeEnd(s->Values.back());
      if (s->Type != nullptr) return nodeEnd(s->Type);
      return s->Names.empty() ? NoPos : identEnd(s->Names.back());
    }
    case NodeKind::TypeSpec:
      return nodeEnd(cast<TypeSpec>(n)->Type);
    case NodeKind::BadDecl:
      return cast<BadDecl>(n)->To;
    case NodeKind::GenDecl: {
      auto* d = cast<GenDecl>(n);
      if (d->Rparen != NoPos) return d->Rparen + 1;
      // Without parentheses a declaration holds a single spec, so the first is also the last.
      return d->Specs.empty() ? NoPos : nodeEnd(d->Specs.front());
    }
    case NodeKind::FuncDecl: {
      auto* d = cast<FuncDecl>(n);
      // A function declared without a body ends with its signature.
      return d->Body != nullptr ? nodeEnd(d->Body) : nodeEnd(d->Type);
    }
    case NodeKind::File: {
      auto* f = cast<File>(n);
      // The end is that of the last declaration, not of the file's bytes, so comments and blank
      // lines after it lie outside. With no declarations the package name ends the node.
      if (!f->Decls.empty()) return nodeEnd(f->Decls.back());
      return f->Name != nullptr ? identEnd(f->Name) : NoPos;
    }
  }
  return NoPos;
}

std::string_view plainImportPath(std::string_view quoted) {
  if (quoted.size() < 3 || quoted.find('\\') != std::string_view::npos) return {};
  return quoted.substr(1, quoted.size() - 2);
}

std::string_view plainImportPath(const ImportSpec* spec) {
  return spec != nullptr && spec->Path != nullptr ? plainImportPath(spec->Path->Value()) : std::string_view();
}

}  // namespace golang::syntax
