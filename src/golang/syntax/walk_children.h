// The child order of every node kind, in go/ast.Walk's order. Included by walk.h.
#pragma once

namespace golang::syntax {

// Dispatches on the node's kind, casts to the matching struct and passes its direct children to f,
// without descending further; Walk supplies the recursion through its callback. Single children go
// through one and sequences through list, which itself uses one, so null is filtered in a single
// place and f never receives it. The node itself must not be null, because its kind is read at
// once. The order of calls within a case is the visiting order that visitors observe, so swapping
// two lines changes behaviour.
template <class F>
void forEachChild(Node* node, F&& f) {
  // Optional parts can be passed here unchecked; an absent one is skipped without a call to f.
  auto one = [&](Node* c) {
    if (c != nullptr) f(c);
  };
  // Generic over the sequence type, and routes elements through one, so a null entry inside a list
  // is skipped as well.
  auto list = [&](auto items) {
    for (Node* c : items) one(c);
  };
  // There is no default: a kind without a case would reach the end with no child visited, so a new
  // node kind needs its own entry here.
  switch (node->kind) {
    case NodeKind::Field: {
      auto* n = cast<Field>(node);
      list(n->Names);
      one(n->Type);
      one(n->Tag);
      break;
    }
    case NodeKind::FieldList:
      list(cast<FieldList>(node)->List);
      break;
    // Leaves: they have no child nodes to pass on, yet are listed so that the switch names them.
    case NodeKind::BadExpr:
    case NodeKind::Ident:
    case NodeKind::BasicLit:
      break;
    case NodeKind::Ellipsis:
      one(cast<Ellipsis>(node)->Elt);
      break;
    case NodeKind::FuncLit: {
      auto* n = cast<FuncLit>(node);
      one(n->Type);
      one(n->Body);
      break;
    }
    case NodeKind::CompositeLit: {
      auto* n = cast<CompositeLit>(node);
      one(n->Type);
      list(n->Elts);
      break;
    }
    case NodeKind::ParenExpr:
      one(cast<ParenExpr>(node)->X);
      break;
    case NodeKind::SelectorExpr: {
      auto* n = cast<SelectorExpr>(node);
      one(n->X);
      one(n->Sel);
      break;
    }
    case NodeKind::IndexExpr: {
      auto* n = cast<IndexExpr>(node);
      one(n->X);
      one(n->Index);
      break;
    }
    case NodeKind::IndexListExpr: {
      auto* n = cast<IndexListExpr>(node);
      one(n->X);
      list(n->Indices);
      break;
    }
    // Null bounds are skipped without a marker: with Low and Max null, f gets X and then High, and
    // cannot tell from the calls alone which bound it was given.
    case NodeKind::SliceExpr: {
      auto* n = cast<SliceExpr>(node);
      one(n->X);
      one(n->Low);
      one(n->High);
      one(n->Max);
      break;
    }
    // When Type is null, f sees just X.
    case NodeKind::TypeAssertExpr: {
      auto* n = cast<TypeAssertExpr>(node);
      one(n->X);
      one(n->Type);
      break;
    }
    case NodeKind::CallExpr: {
      auto* n = cast<CallExpr>(node);
      one(n->Fun);
      list(n->Args);
      break;
    }
    case NodeKind::StarExpr:
      one(cast<StarExpr>(node)->X);
      break;
    case NodeKind::UnaryExpr:
      one(cast<UnaryExpr>(node)->X);
      break;
    case NodeKind::BinaryExpr: {
      auto* n = cast<BinaryExpr>(node);
      one(n->X);
      one(n->Y);
      break;
    }
    case NodeKind::KeyValueExpr: {
      auto* n = cast<KeyValueExpr>(node);
      one(n->Key);
      one(n->Value);
      break;
    }
    case NodeKind::ArrayType: {
      auto* n = cast<ArrayType>(node);
      one(n->Len);
      one(n->Elt);
      break;
    }
    case NodeKind::StructType:
      one(cast<StructType>(node)->Fields);
      break;
    case NodeKind::FuncType: {
      auto* n = cast<FuncType>(node);
      one(n->TypeParams);
      one(n->Params);
      one(n->Results);
      break;
    }
    case NodeKind::InterfaceType:
      one(cast<InterfaceType>(node)->Methods);
      break;
    case NodeKind::MapType: {
      auto* n = cast<MapType>(node);
      one(n->Key);
      one(n->Value);
      break;
    }
    case NodeKind::ChanType:
      one(cast<ChanType>(node)->Value);
      break;
    case NodeKind::BadStmt:
    case NodeKind::EmptyStmt:
      break;
    case NodeKind::DeclStmt:
      one(cast<DeclStmt>(node)->D);
      break;
    case NodeKind::LabeledStmt: {
      auto* n = cast<LabeledStmt>(node);
      one(n->Label);
      one(n->S);
      break;
    }
    case NodeKind::ExprStmt:
      one(cast<ExprStmt>(node)->X);
      break;
    case NodeKind::SendStmt: {
      auto* n = cast<SendStmt>(node);
      one(n->Chan);
      one(n->Value);
      break;
    }
    case NodeKind::IncDecStmt:
      one(cast<IncDecStmt>(node)->X);
      break;
    case NodeKind::AssignStmt: {
      auto* n = cast<AssignStmt>(node);
      list(n->Lhs);
      list(n->Rhs);
      break;
    }
    case NodeKind::GoStmt:
      one(cast<GoStmt>(node)->Call);
      break;
    case NodeKind::DeferStmt:
      one(cast<DeferStmt>(node)->Call);
      break;
    case NodeKind::ReturnStmt:
      list(cast<ReturnStmt>(node)->Results);
      break;
    case NodeKind::BranchStmt:
      one(cast<BranchStmt>(node)->Label);
      break;
    case NodeKind::BlockStmt:
      list(cast<BlockStmt>(node)->List);
      break;
    // An else-if chain is not flattened: the next IfStmt arrives as the Else child, so a walk goes
    // one level deeper for each link.
    case NodeKind::IfStmt: {
      auto* n = cast<IfStmt>(node);
      one(n->Init);
      one(n->Cond);
      one(n->Body);
      one(n->Else);
      break;
    }
    // The case expressions all come before the body statements; with an empty List the body comes
    // first.
    case NodeKind::CaseClause: {
      auto* n = cast<CaseClause>(node);
      list(n->List);
      list(n->Body);
      break;
    }
    case NodeKind::SwitchStmt: {
      auto* n = cast<SwitchStmt>(node);
      one(n->Init);
      one(n->Tag);
      one(n->Body);
      break;
    }
    case NodeKind::TypeSwitchStmt: {
      auto* n = cast<TypeSwitchStmt>(node);
      one(n->Init);
      one(n->Assign);
      one(n->Body);
      break;
    }
    // With a null Comm the walk goes straight to the body statements.
    case NodeKind::CommClause: {
      auto* n = cast<CommClause>(node);
      one(n->Comm);
      list(n->Body);
      break;
    }
    case NodeKind::SelectStmt:
      one(cast<SelectStmt>(node)->Body);
      break;
    // Post comes before Body, as in the source text, although it runs after the body; a visitor
    // that needs execution order must arrange that itself.
    case NodeKind::ForStmt: {
      auto* n = cast<ForStmt>(node);
      one(n->Init);
      one(n->Cond);
      one(n->Post);
      one(n->Body);
      break;
    }
    // X comes after Key and Value, so a visitor meets the iteration variables before the
    // expression they range over.
    case NodeKind::RangeStmt: {
      auto* n = cast<RangeStmt>(node);
      one(n->Key);
      one(n->Value);
      one(n->X);
      one(n->Body);
      break;
    }
    case NodeKind::ImportSpec: {
      auto* n = cast<ImportSpec>(node);
      one(n->Name);
      one(n->Path);
      break;
    }
    // Names precede Type and Values, so a visitor sees the declared identifiers before the
    // initialisers.
    case NodeKind::ValueSpec: {
      auto* n = cast<ValueSpec>(node);
      list(n->Names);
      one(n->Type);
      list(n->Values);
      break;
    }
    case NodeKind::TypeSpec: {
      auto* n = cast<TypeSpec>(node);
      one(n->Name);
      one(n->TypeParams);
      one(n->Type);
      break;
    }
    case NodeKind::BadDecl:
      break;
    case NodeKind::GenDecl:
      list(cast<GenDecl>(node)->Specs);
      break;
    // The receiver comes before the name, as written in Go; a null Recv or Body is skipped.
    case NodeKind::FuncDecl: {
      auto* n = cast<FuncDecl>(node);
      one(n->Recv);
      one(n->Name);
      one(n->Type);
      one(n->Body);
      break;
    }
    // Just the package name and the declarations are walked; import specs are reached through the
    // Specs of their GenDecl.
    case NodeKind::File: {
      auto* n = cast<File>(node);
      one(n->Name);
      list(n->Decls);
      break;
    }
  }
}

}  // namespace golang::syntax
