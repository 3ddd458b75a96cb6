// Interface types: explicit methods (kept in canonical order), embedded
// interfaces and type-set terms (unions of T and ~T).
#include <algorithm>

#include "golang/types/checker.h"
#include "golang/types/predicates.h"
#include "golang/types/typeset.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

constexpr std::size_t maxTermCount = 100;  // the toolchain's limit on union terms

// flattenUnion lists the terms of A | B | C left to right.
void flattenUnion(syntax::Expr* x, std::vector<syntax::Expr*>& terms) {
  // Left-nested: walk down the left spine, then emit right operands.
  std::vector<syntax::Expr*> rights;
  // A | B | C parses as (A | B) | C, so the walk collects C, then B, and stops at A. Emitting A
  // and then the reversed list restores source order.
  while (auto* b = syntax::as<syntax::BinaryExpr>(x)) {
    if (b->Op != syntax::Token::OR) break;
    rights.push_back(b->Y);
    x = b->X;
  }
  terms.push_back(x);
  for (auto it = rights.rbegin(); it != rights.rend(); ++it) terms.push_back(*it);
}

}  // namespace

Type* Checker::unionType(syntax::Expr* uexpr) {
  std::vector<syntax::Expr*> tlist;
  flattenUnion(uexpr, tlist);
  std::vector<Term> terms;
  bool overflow = false;
  for (syntax::Expr* tx : tlist) {
    syntax::Expr* x = tx;
    bool tilde = false;
    if (auto* u = syntax::as<syntax::UnaryExpr>(x); u != nullptr && u->Op == syntax::Token::TILDE) {
      x = u->X;
      tilde = true;
    }
    Type* t = typ(x);
    if (isTypeParam(t)) {
      if (tilde) {
        errorf(syntax::nodePos(x), "type in term ", tx, " cannot be a type parameter");
      } else {
        errorf(syntax::nodePos(x), "term cannot be a type parameter");
      }
      t = invalidType();
    }
    if (tlist.size() == 1 && !tilde) return t;
    if (terms.size() >= maxTermCount) {
      if (!overflow) errorf(syntax::nodePos(x), "cannot handle more than 100 union terms (implementation limitation)");
      overflow = true;
      continue;
    }
    terms.push_back(Term{tilde, t});
  }
  if (overflow) return invalidType();
  Union* u = make<Union>();
  u->terms = copySpan(terms);
  if (errors_ != nullptr) {
    later([this, u, tlist = copySpan(tlist)] {
      for (std::size_t i = 0; i < u->terms.size() && i < tlist.size(); ++i) {
        const Term& t = u->terms[i];
        if (!isValid(t.type)) continue;
        Type* under = underlying(t.type);
        auto* f = as<Interface>(under);
        if (t.tilde) {
          if (f != nullptr) {
            errorf(syntax::nodePos(tlist[i]), "invalid use of ~ (", t.type, " is an interface)");
            continue;
          }
          if (!identical(under, t.type)) {
            errorf(syntax::nodePos(tlist[i]), "invalid use of ~ (underlying type of ", t.type, " is ", under, ")");
            continue;
          }
        }
        if (f != nullptr) {
          TypeSet* ts = typeSet(f);
          if (!ts->methods.empty()) {
            errorf(syntax::nodePos(tlist[i]), "cannot use ", t.type, " in union (", t.type, " contains methods)");
          } else if (t.type == universeComparable()) {
            errorf(syntax::nodePos(tlist[i]), "cannot use comparable in union");
          } else if (ts->comparable) {
            errorf(syntax::nodePos(tlist[i]), "cannot use ", t.type, " in union (", t.type, " embeds comparable)");
          }
        }
      }
    });
  }
  return u;
}

// Fills in an Interface the caller has already made. Type set work is deferred, because embedded
// types may still be incomplete.
void Checker::interfaceType(Interface* ityp, syntax::InterfaceType* iface, TypeName* def) {
  std::vector<Func*> methods;
  std::vector<Type*> embeddeds;
  std::vector<Pos> embedPos;
  if (iface->Methods != nullptr) {
    for (syntax::Field* f : iface->Methods->List) {
      if (f->Names.empty()) {
        if (f->Type == nullptr) continue;
        // embeddeds and embedPos grow together, so an index into one finds the matching position
        // in the other.
        embeddeds.push_back(unionType(f->Type));
        embedPos.push_back(syntax::nodePos(f->Type));
        continue;
      }
      syntax::Ident* name = f->Names[0];
      if (name->Name() == "_") {
        errorf(name->NamePos, "methods must have a unique non-blank name");
        continue;
      }
      Type* t = f->Type != nullptr ? typ(f->Type) : invalidType();
      auto* sig = as<Signature>(t);
      if (sig == nullptr) {
        if (isValid(t)) errorf(syntax::nodePos(f->Type), t, " is not a method signature");
        continue;
      }
      if (!sig->typeParams.empty()) errorf(syntax::nodePos(f->Type), "methods cannot have type parameters");
      // The receiver is the named interface when there is one.
      Type* recvType = ityp;
      if (def != nullptr)
        if (auto* named = as<Named>(def->typ)) recvType = named;
      sig->recv = newVar(VarKind::RecvVar, name->NamePos, "", recvType);
      Func* m = newFunc(name->NamePos, name->Name(), sig);
      recordDef(name, m);
      // A duplicate is reported once but still appended, so methods may hold two entries of the
      // same name.
      for (Func* other : methods) {
        if (other->name == m->name) {
          errorf(name->NamePos, "duplicate method ", m->name);
          break;
        }
      }
      methods.push_back(m);
    }
  }
  // Explicit methods are kept in the canonical order, as the toolchain does.
  std::stable_sort(methods.begin(), methods.end(),
                   [](const Func* a, const Func* b) { return compareObjects(a, b) < 0; });
  ityp->methods = copySpan(methods);
  ityp->embeddeds = copySpan(embeddeds);
  ityp->embedPos = copySpan(embedPos);
  // Set only after the methods and embedded types are in place.
  ityp->complete = true;
  if (errors_ != nullptr && (!methods.empty() || !embeddeds.empty())) {
    later([this, ityp] {
      typeSet(ityp);
      duplicateEmbeddedMethods(ityp);
    });
  }
}

// duplicateEmbeddedMethods reports, as go/types does once all types are
// known, a method that an embedded interface brings in under the name of an
// earlier one (explicit or embedded) with a different signature.
void Checker::duplicateEmbeddedMethods(Interface* ityp) {
  // Explicit methods go in first, so they are what embedded ones are compared with; after that the
  // first method seen under an identity stays the reference.
  MethodsById seen;
  for (Func* m : ityp->methods) seen.add(m);
  for (std::size_t i = 0; i < ityp->embeddeds.size(); ++i) {
    Type* typ = ityp->embeddeds[i];
    if (typ == nullptr || isTypeParam(typ)) continue;
    auto* embedded = as<Interface>(underlying(typ));
    if (embedded == nullptr) continue;
    for (Func* m : typeSet(embedded)->methods) {
      Func* other = seen.find(m);
      if (other == nullptr) {
        seen.add(m);
      } else if (!identical(m->type(), other->type())) {
        errorf(i < ityp->embedPos.size() ? ityp->embedPos[i] : NoPos, "duplicate method ", m->name);
      }
    }
  }
}

}  // namespace golang::types
