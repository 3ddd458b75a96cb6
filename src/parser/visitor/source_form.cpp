/*
 * Renders a syntax tree as text by recursive descent, with all parts appended in order to one
 * string owned by the caller. appendSourceForm picks the form by node kind and calls itself for
 * operands; the helpers for expression lists, field lists and signatures call back into it. No
 * parentheses are added for precedence: grouping shows only where the tree holds a ParenExpr.
 * Function bodies and the elements of composite literals are left out.
 */
#include "parser/visitor/source_form.h"

namespace parser {

namespace syn = golang::syntax;

namespace {

void appendExprList(std::string& out, syn::NodeList<syn::Expr> list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out.append(", ");
    appendSourceForm(out, list[i]);
  }
}

// Declared ahead because field lists and signatures call each other: an interface method holds a
// signature, whose parameters are again a field list.
void appendSignature(std::string& out, const syn::FuncType* sig);

// A field is its names separated by ", ", a blank and its type; a field
// without names is only its type. In an interface a method is its name
// followed directly by its signature.
void appendFieldList(std::string& out, const syn::FieldList* list, const char* sep, bool iface) {
  // A null list writes nothing, so a signature without parameters still gets its "()" from the
  // caller.
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->List.size(); ++i) {
    const syn::Field* f = list->List[i];
    if (i > 0) out.append(sep);
    for (std::size_t k = 0; k < f->Names.size(); ++k) {
      if (k > 0) out.append(", ");
      out.append(f->Names[k]->Name());
    }
    // Without this branch the method Close() error would come out as "Close func() error".
    // Embedded types and unions aren't FuncType nodes and fall through to the general form. In a
    // struct or parameter list iface is false, so a field of function type keeps its "func".
    if (iface) {
      if (const auto* sig = syn::as<syn::FuncType>(f->Type)) {
        appendSignature(out, sig);
        continue;
      }
    }
    if (!f->Names.empty()) out.push_back(' ');
    appendSourceForm(out, f->Type);
  }
}

// Writes no "func" keyword, since interface methods go without it; the FuncType case adds it
// first.
void appendSignature(std::string& out, const syn::FuncType* sig) {
  out.push_back('(');
  appendFieldList(out, sig->Params, ", ", false);
  out.push_back(')');
  const syn::FieldList* res = sig->Results;
  const int n = res == nullptr ? 0 : res->NumFields();
  if (n == 0) return;
  out.push_back(' ');
  // Only a single unnamed result goes without parentheses: "func() error". A named one keeps them,
  // as in "func() (err error)", and so does "(a, b int)", which is one list entry but counts as
  // two fields.
  if (n == 1 && res->List[0]->Names.empty()) {
    appendSourceForm(out, res->List[0]->Type);
    return;
  }
  out.push_back('(');
  appendFieldList(out, res, ", ", false);
  out.push_back(')');
}

}  // namespace

void appendSourceForm(std::string& out, const syn::Expr* expr) {
  // Null becomes a visible placeholder rather than a crash. Cases where a missing part is normal
  // Go syntax, such as slice bounds or an array length, test for null themselves so that the
  // placeholder doesn't appear there.
  if (expr == nullptr) {
    out.append("(ast: <nil>)");
    return;
  }
  switch (expr->kind) {
    case syn::NodeKind::Ident:
      out.append(syn::cast<syn::Ident>(expr)->Name());
      return;
    case syn::NodeKind::Ellipsis: {
      out.append("...");
      // Elt is set for a variadic parameter, "...int", and null for the length in "[...]int",
      // where the dots stand alone.
      if (const syn::Expr* elt = syn::cast<syn::Ellipsis>(expr)->Elt) appendSourceForm(out, elt);
      return;
    }
    case syn::NodeKind::BasicLit:
      out.append(syn::cast<syn::BasicLit>(expr)->Value());
      return;
    case syn::NodeKind::FuncLit:
      out.push_back('(');
      // Type is a FuncType, so the recursion supplies "func" and the signature: a literal taking
      // and returning an int gives "(func(x int) int literal)".
      appendSourceForm(out, syn::cast<syn::FuncLit>(expr)->Type);
      out.append(" literal)");
      return;
    case syn::NodeKind::CompositeLit: {
      const auto* lit = syn::cast<syn::CompositeLit>(expr);
      appendSourceForm(out, lit->Type);
      out.push_back('{');
      // The elements are reduced to one ellipsis character, written as its UTF-8 bytes: T{1, 2}
      // gives "T{…}" and T{} stays "T{}".
      if (!lit->Elts.empty()) out.append("\xE2\x80\xA6");  // "…"
      out.push_back('}');
      return;
    }
    case syn::NodeKind::ParenExpr:
      out.push_back('(');
      appendSourceForm(out, syn::cast<syn::ParenExpr>(expr)->X);
      out.push_back(')');
      return;
    case syn::NodeKind::SelectorExpr: {
      const auto* sel = syn::cast<syn::SelectorExpr>(expr);
      appendSourceForm(out, sel->X);
      out.push_back('.');
      out.append(sel->Sel->Name());
      return;
    }
    case syn::NodeKind::IndexExpr: {
      const auto* ix = syn::cast<syn::IndexExpr>(expr);
      appendSourceForm(out, ix->X);
      out.push_back('[');
      appendSourceForm(out, ix->Index);
      out.push_back(']');
      return;
    }
    case syn::NodeKind::IndexListExpr: {
      const auto* ix = syn::cast<syn::IndexListExpr>(expr);
      appendSourceForm(out, ix->X);
      out.push_back('[');
      appendExprList(out, ix->Indices);
      out.push_back(']');
      return;
    }
    case syn::NodeKind::SliceExpr: {
      const auto* s = syn::cast<syn::SliceExpr>(expr);
      appendSourceForm(out, s->X);
      out.push_back('[');
      if (s->Low != nullptr) appendSourceForm(out, s->Low);
      out.push_back(':');
      if (s->High != nullptr) appendSourceForm(out, s->High);
      // Slice3 decides on the second colon, not Max: s[1:2:3] gives "s[1:2:3]", while s[:] has
      // neither bound and gives "s[:]".
      if (s->Slice3) {
        out.push_back(':');
        if (s->Max != nullptr) appendSourceForm(out, s->Max);
      }
      out.push_back(']');
      return;
    }
    case syn::NodeKind::TypeAssertExpr: {
      const auto* ta = syn::cast<syn::TypeAssertExpr>(expr);
      appendSourceForm(out, ta->X);
      out.append(".(");
      appendSourceForm(out, ta->Type);
      out.push_back(')');
      return;
    }
    case syn::NodeKind::CallExpr: {
      const auto* call = syn::cast<syn::CallExpr>(expr);
      appendSourceForm(out, call->Fun);
      out.push_back('(');
      appendExprList(out, call->Args);
      // The position is the only sign that the last argument is spread, as in "f(a, b...)".
      if (call->EllipsisPos != syn::NoPos) out.append("...");
      out.push_back(')');
      return;
    }
    case syn::NodeKind::StarExpr:
      out.push_back('*');
      appendSourceForm(out, syn::cast<syn::StarExpr>(expr)->X);
      return;
    case syn::NodeKind::UnaryExpr: {
      const auto* u = syn::cast<syn::UnaryExpr>(expr);
      out.append(syn::tokenText(u->Op));
      appendSourceForm(out, u->X);
      return;
    }
    // Operands get no parentheses of their own, so the constraint ~int | ~string comes out as
    // written, with unary operators set directly against their operand.
    case syn::NodeKind::BinaryExpr: {
      const auto* b = syn::cast<syn::BinaryExpr>(expr);
      appendSourceForm(out, b->X);
      out.push_back(' ');
      out.append(syn::tokenText(b->Op));
      out.push_back(' ');
      appendSourceForm(out, b->Y);
      return;
    }
    case syn::NodeKind::ArrayType: {
      const auto* a = syn::cast<syn::ArrayType>(expr);
      out.push_back('[');
      // A null length means a slice, giving "[]T"; otherwise the length is rendered as an
      // expression, as in "[4]T" or "[n + 1]T".
      if (a->Len != nullptr) appendSourceForm(out, a->Len);
      out.push_back(']');
      appendSourceForm(out, a->Elt);
      return;
    }
    case syn::NodeKind::StructType:
      out.append("struct{");
      appendFieldList(out, syn::cast<syn::StructType>(expr)->Fields, "; ", false);
      out.push_back('}');
      return;
    case syn::NodeKind::FuncType:
      out.append("func");
      appendSignature(out, syn::cast<syn::FuncType>(expr));
      return;
    // Methods and embedded types share one list, joined by "; ", as in "interface{Close() error;
    // io.Reader}".
    case syn::NodeKind::InterfaceType:
      out.append("interface{");
      appendFieldList(out, syn::cast<syn::InterfaceType>(expr)->Methods, "; ", true);
      out.push_back('}');
      return;
    case syn::NodeKind::MapType: {
      const auto* m = syn::cast<syn::MapType>(expr);
      out.append("map[");
      appendSourceForm(out, m->Key);
      out.push_back(']');
      appendSourceForm(out, m->Value);
      return;
    }
    case syn::NodeKind::ChanType: {
      const auto* c = syn::cast<syn::ChanType>(expr);
      // Any direction other than plain send or plain receive is written as a two-way channel.
      if (c->Dir == syn::SEND) {
        out.append("chan<- ");
      } else if (c->Dir == syn::RECV) {
        out.append("<-chan ");
      } else {
        out.append("chan ");
      }
      appendSourceForm(out, c->Value);
      return;
    }
    default:
      // Placeholders of unparsable text and key-value pairs have no type form;
      // name their node kind the way the toolchain's printer does.
      out.append("(ast: *ast.");
      out.append(syn::nodeKindName(expr->kind));
      out.push_back(')');
      return;
  }
}

// Convenience form that returns a fresh string; use appendSourceForm to extend existing text
// without a temporary.
std::string sourceForm(const syn::Expr* expr) {
  std::string out;
  appendSourceForm(out, expr);
  return out;
}

}  // namespace parser
