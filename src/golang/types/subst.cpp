// Substitution of type parameters.
#include <vector>

#include "golang/types/instantiate.h"
#include "golang/types/universe.h"

namespace golang::types {

Type* SubstMap::lookup(TypeParam* p) const {
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
    if (from[i] == p) return to[i] != nullptr ? to[i] : p;
  }
  return p;
}

namespace {

class Substituter {
 public:
  Substituter(Context& ctxt, const SubstMap& smap) : ctxt_(ctxt), smap_(smap) {}

  Type* type(Type* t) {
    if (t == nullptr) return invalidType();
    switch (t->kind) {
      case TypeKind::Basic:
        return t;
      case TypeKind::TypeParam:
        return smap_.lookup(static_cast<TypeParam*>(t));
      case TypeKind::Array: {
        auto* a = static_cast<Array*>(t);
        Type* elem = type(a->elem);
        return elem == a->elem ? t : make<Array>(elem, a->len);
      }
      case TypeKind::Slice: {
        auto* s = static_cast<Slice*>(t);
        Type* elem = type(s->elem);
        return elem == s->elem ? t : make<Slice>(elem);
      }
      case TypeKind::Pointer: {
        auto* p = static_cast<Pointer*>(t);
        Type* elem = type(p->elem);
        return elem == p->elem ? t : make<Pointer>(elem);
      }
      case TypeKind::Map: {
        auto* m = static_cast<Map*>(t);
        Type* key = type(m->key);
        Type* elem = type(m->elem);
        return key == m->key && elem == m->elem ? t : make<Map>(key, elem);
      }
      case TypeKind::Chan: {
        auto* c = static_cast<Chan*>(t);
        Type* elem = type(c->elem);
        return elem == c->elem ? t : make<Chan>(c->dir, elem);
      }
      case TypeKind::Struct: {
        auto* s = static_cast<Struct*>(t);
        std::span<Var*> fields = vars(s->fields);
        if (fields.data() == s->fields.data()) return t;
        auto* out = make<Struct>();
        out->fields = fields;
        out->tags = s->tags;
        // The same names in the same places: the index is shared.
        out->fieldIndex = s->fieldIndex;
        out->embeddedFields = s->embeddedFields;
        return out;
      }
      case TypeKind::Tuple:
        return tuple(static_cast<Tuple*>(t));
      case TypeKind::Signature: {
        auto* s = static_cast<Signature*>(t);
        Tuple* params = tuple(s->params);
        Tuple* results = tuple(s->results);
        if (params == s->params && results == s->results) return t;
        auto* out = make<Signature>(*s);
        out->params = params;
        out->results = results;
        return out;
      }
      case TypeKind::Union: {
        auto* u = static_cast<Union*>(t);
        std::vector<Term> terms(u->terms.begin(), u->terms.end());
        bool changed = false;
        for (Term& term : terms) {
          Type* r = type(term.type);
          changed |= r != term.type;
          term.type = r;
        }
        if (!changed) return t;
        auto* out = make<Union>();
        out->terms = ctxt_.arena().copy(std::span<const Term>(terms.data(), terms.size()));
        return out;
      }
      case TypeKind::Interface:
        return interface(static_cast<Interface*>(t));
      case TypeKind::Named: {
        auto* n = static_cast<Named*>(t);
        std::span<TypeParam*> tparams = typeParamsOf(n->orig);
        if (tparams.empty()) return t;  // not parameterised
        if (n->typeArgs.size() != tparams.size()) return invalidType();
        std::vector<Type*> targs;
        if (!list(n->typeArgs, targs)) return t;
        return instantiate(ctxt_, n->orig, targs);
      }
      case TypeKind::Alias: {
        auto* a = static_cast<Alias*>(t);
        if (a->orig->typeParams.empty()) return t;
        if (a->typeArgs.size() != a->orig->typeParams.size()) return invalidType();
        std::vector<Type*> targs;
        if (!list(a->typeArgs, targs)) return t;
        return instantiate(ctxt_, a->orig, targs);
      }
    }
    return t;
  }

  Func* func(Func* f) {
    Type* typ = type(f->type());
    if (typ == f->typ) return f;
    auto* out = make<Func>(*f);
    out->typ = typ;
    out->origin = f->originFunc();
    return out;
  }

 private:
  template <class T, class... Args>
  T* make(Args&&... args) {
    return ctxt_.arena().make<T>(std::forward<Args>(args)...);
  }

  // list substitutes in; false when nothing changed.
  bool list(std::span<Type*> in, std::vector<Type*>& out) {
    bool changed = false;
    out.reserve(in.size());
    for (Type* t : in) {
      Type* r = type(t);
      changed |= r != t;
      out.push_back(r);
    }
    return changed;
  }

  Var* var(Var* v) {
    Type* typ = type(v->type());
    if (typ == v->typ) return v;
    auto* out = make<Var>(*v);
    out->typ = typ;
    out->origin = v->originVar();
    return out;
  }

  // vars returns in itself when nothing changed, else a new span.
  std::span<Var*> vars(std::span<Var*> in) {
    std::span<Var*> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
      Var* r = var(in[i]);
      if (r != in[i] && out.empty()) out = ctxt_.arena().copy(std::span<Var* const>(in.data(), in.size()));
      if (!out.empty()) out[i] = r;
    }
    return out.empty() ? in : out;
  }

  Tuple* tuple(Tuple* t) {
    if (t == nullptr) return t;
    std::span<Var*> v = vars(t->vars);
    if (v.data() == t->vars.data()) return t;
    auto* out = make<Tuple>();
    out->vars = v;
    return out;
  }

  Type* interface(Interface* t) {
    std::vector<Func*> methods(t->methods.begin(), t->methods.end());
    bool changed = false;
    for (Func*& m : methods) {
      Func* r = func(m);
      changed |= r != m;
      m = r;
    }
    std::vector<Type*> embeddeds;
    changed |= list(t->embeddeds, embeddeds);
    if (!changed) return t;
    auto* out = make<Interface>(*t);
    out->tset = nullptr;
    out->embeddeds = ctxt_.arena().copy(std::span<Type* const>(embeddeds.data(), embeddeds.size()));
    out->methods = ctxt_.arena().copy(std::span<Func* const>(methods.data(), methods.size()));
    replaceRecvType(out->methods, t, out);
    return out;
  }

 public:
  // replaceRecvType gives methods whose receiver has type old a receiver of
  // type repl (interface methods take the interface as receiver).
  void replaceRecvType(std::span<Func*> methods, Type* old, Type* repl) {
    for (Func*& m : methods) {
      auto* sig = as<Signature>(m->type());
      if (sig == nullptr || sig->recv == nullptr || sig->recv->typ != old) continue;
      auto* nsig = make<Signature>(*sig);
      auto* recv = make<Var>(*sig->recv);
      recv->typ = repl;
      recv->origin = sig->recv->originVar();
      nsig->recv = recv;
      auto* nm = make<Func>(*m);
      nm->typ = nsig;
      nm->origin = m->originFunc();
      m = nm;
    }
  }

 private:
  Context& ctxt_;
  const SubstMap& smap_;
};

}  // namespace

Type* subst(Context& ctxt, Type* t, const SubstMap& smap) {
  if (smap.empty() || t == nullptr) return t;
  return Substituter(ctxt, smap).type(t);
}

void replaceRecvType(Context& ctxt, std::span<Func*> methods, Type* old, Type* repl) {
  SubstMap none;
  Substituter(ctxt, none).replaceRecvType(methods, old, repl);
}

}  // namespace golang::types
