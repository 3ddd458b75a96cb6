// Unification of types for type argument inference (see unify.h).
#include "golang/types/unify.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "golang/types/lookup.h"
#include "golang/types/object.h"
#include "golang/types/predicates.h"
#include "golang/types/typeset.h"

namespace golang::types {

namespace {

// Deeper than this, types are taken not to unify: only pathological
// (recursive) types get here, and it keeps the walk finite.
constexpr int kUnificationDepthLimit = 50;

// asInterface is the underlying interface of x, unless x is a type parameter.
Interface* asInterface(Type* x) {
  if (isa<TypeParam>(unalias(x))) return nullptr;
  return as<Interface>(underlying(x));
}

Type* typeOf(Var* v) { return v->typ != nullptr ? v->typ : v->type(); }

bool sameMethodId(const Func* a, const Func* b) { return a->sameId(b->pkg, b->name); }

}  // namespace

// IfacePair remembers the interface pairs being compared, to cut cycles.
struct Unifier::IfacePair {
  Interface* x;
  Interface* y;
  const IfacePair* prev;
  bool sameAs(const IfacePair* q) const { return (x == q->x && y == q->y) || (x == q->y && y == q->x); }
};

Unifier::Unifier(std::span<TypeParam* const> tparams, std::span<Type* const> targs)
    : tparams_(tparams.begin(), tparams.end()) {
  handle_.resize(tparams_.size());
  slots_.resize(tparams_.size());
  for (std::size_t i = 0; i < tparams_.size(); ++i) {
    handle_[i] = i;
    slots_[i] = i < targs.size() ? targs[i] : nullptr;
  }
}

int Unifier::handleOf(const TypeParam* x) const {
  for (std::size_t i = 0; i < tparams_.size(); ++i)
    if (tparams_[i] == x) return static_cast<int>(i);
  return -1;
}

Type* Unifier::at(TypeParam* x) const {
  int i = handleOf(x);
  return i < 0 ? nullptr : slots_[handle_[static_cast<std::size_t>(i)]];
}

void Unifier::set(TypeParam* x, Type* t) {
  int i = handleOf(x);
  if (i >= 0 && t != nullptr) slots_[handle_[static_cast<std::size_t>(i)]] = t;
}

std::size_t Unifier::unknowns() const {
  std::size_t n = 0;
  for (std::size_t h : handle_)
    if (slots_[h] == nullptr) ++n;
  return n;
}

std::vector<Type*> Unifier::inferred(std::span<TypeParam* const> tparams) const {
  std::vector<Type*> list;
  list.reserve(tparams.size());
  for (TypeParam* x : tparams) list.push_back(at(x));
  return list;
}

TypeParam* Unifier::asBoundTypeParam(Type* x) const {
  auto* tp = as<TypeParam>(unalias(x));
  return tp != nullptr && handleOf(tp) >= 0 ? tp : nullptr;
}

// join makes x and y share one handle; false if both already have types.
bool Unifier::join(TypeParam* x, TypeParam* y) {
  std::size_t hx = handle_[static_cast<std::size_t>(handleOf(x))];
  std::size_t hy = handle_[static_cast<std::size_t>(handleOf(y))];
  if (hx == hy) return true;
  if (slots_[hx] != nullptr && slots_[hy] != nullptr) return false;
  // Everything on the handle without a type moves to the one with a type.
  std::size_t from = slots_[hx] != nullptr ? hy : hx;
  std::size_t to = from == hx ? hy : hx;
  for (std::size_t& h : handle_)
    if (h == from) h = to;
  return true;
}

bool Unifier::unify(Type* x, Type* y, unsigned mode) { return nify(x, y, mode, nullptr); }

bool Unifier::nify(Type* x, Type* y, unsigned mode, const IfacePair* p) {
  if (x == nullptr || y == nullptr) return x == y;
  if (x == y || unalias(x) == unalias(y)) return true;
  struct DepthGuard {
    int& d;
    explicit DepthGuard(int& depth) : d(depth) { ++d; }
    ~DepthGuard() { --d; }
  } guard(depth_);
  if (depth_ > kUnificationDepthLimit) return false;

  // A defined type goes to the right, a bound type parameter to the left.
  if (asNamed(x) != nullptr || asBoundTypeParam(y) != nullptr) std::swap(x, y);

  // Inexactly, a defined type matches a type literal by its underlying type
  // (interfaces excepted: their methods are unified below).
  if (Named* ny = asNamed(y); (mode & UnifyExact) == 0 && ny != nullptr && isTypeLit(x) && !isInterface(x)) {
    y = underlying(ny);
    if (x == y || unalias(x) == unalias(y)) return true;
  }

  TypeParam* px = asBoundTypeParam(x);
  TypeParam* py = asBoundTypeParam(y);
  if (px != nullptr && py != nullptr) {
    if (join(px, py)) return true;
    return nify(at(px), at(py), mode, p);  // both have types: they must unify
  }
  if (px != nullptr) return nifyBound(px, y, mode, p);

  if ((mode & UnifyExact) == 0) {
    bool handled = false;
    bool ok = nifyInterfaces(x, y, p, &handled);
    if (handled) return ok;
  }

  // An unbound type parameter goes to the left.
  if (isTypeParam(y)) std::swap(x, y);
  return nifyStructure(x, y, mode, p);
}

// nifyBound unifies the bound type parameter px with y.
bool Unifier::nifyBound(TypeParam* px, Type* y, unsigned mode, const IfacePair* p) {
  Type* x = at(px);
  if (x == nullptr) {
    set(px, y);
    return true;
  }
  if (!nify(x, y, mode, p)) return false;
  // Both unify. With interfaces involved only identical interfaces (or
  // same-size method sets of type literals) are accepted; otherwise the
  // inferred type may move to a more precise one: a defined type, or a
  // directional channel.
  Interface* xi = asInterface(x);
  Interface* yi = asInterface(y);
  bool xn = asNamed(x) != nullptr;
  bool yn = asNamed(y) != nullptr;
  if (xi != nullptr && yi != nullptr) {
    if (xn && yn) return identical(x, y);
    if (allMethods(xi).size() != allMethods(yi).size()) return false;
  } else if (xi != nullptr || yi != nullptr) {
    return false;
  }
  if ((mode & UnifyExact) == 0 && !xn) {
    if (yn) {
      set(px, y);
    } else if (auto* yc = as<Chan>(underlying(y)); yc != nullptr && yc->dir != ChanDir::SendRecv) {
      set(px, y);
    }
  }
  return true;
}

// nifyInterfaces unifies inexactly when x or y is an interface: two
// interfaces by their methods, an interface and another type by the
// methods the other type must have. *handled is false when neither is one.
bool Unifier::nifyInterfaces(Type* x, Type* y, const IfacePair* p, bool* handled) {
  Interface* xi = asInterface(x);
  Interface* yi = asInterface(y);
  if (xi == nullptr && yi == nullptr) return false;
  *handled = true;
  if (xi != nullptr && yi != nullptr) {
    TypeSet* xset = typeSet(xi);
    TypeSet* yset = typeSet(yi);
    if (xset->comparable != yset->comparable || !termsEqual(xset, yset)) return false;
    IfacePair q{xi, yi, p};
    for (const IfacePair* r = p; r != nullptr; r = r->prev)
      if (r->sameAs(&q)) return true;  // this pair is being compared already
    std::span<Func*> xmethods = xset->methods;
    std::span<Func*> ymethods = yset->methods;
    if (xmethods.size() > ymethods.size()) std::swap(xmethods, ymethods);
    // The smaller method set must be part of the larger one.
    for (Func* xm : xmethods) {
      auto it = std::find_if(ymethods.begin(), ymethods.end(), [&](Func* ym) { return sameMethodId(ym, xm); });
      if (it == ymethods.end() || !nify(xm->type(), (*it)->type(), UnifyExact, &q)) return false;
    }
    return true;
  }
  // One interface: the other type must have its methods.
  Type* other = y;
  if (yi != nullptr) {
    xi = yi;
    other = x;
  }
  for (Func* xm : allMethods(xi)) {
    LookupResult r = lookupFieldOrMethod(other, false, xm->pkg, xm->name);
    auto* ym = as<Func>(r.obj);
    if (ym == nullptr || !nify(xm->type(), ym->type(), UnifyExact, p)) return false;
  }
  return true;
}

// nifyStructure unifies x and y by their structure.
bool Unifier::nifyStructure(Type* xorig, Type* yorig, unsigned mode, const IfacePair* p) {
  // Inside an assignment, element types must match exactly.
  unsigned emode = (mode & UnifyAssign) != 0 ? (mode | UnifyExact) : mode;
  Type* x = unalias(xorig);
  Type* y = unalias(yorig);
  if (x == nullptr || y == nullptr) return false;

  switch (x->kind) {
    case TypeKind::Basic:
      if (auto* yb = as<Basic>(y)) return as<Basic>(x)->basicKind == yb->basicKind;
      return false;
    case TypeKind::Array:
      if (auto* ya = as<Array>(y)) {
        auto* xa = as<Array>(x);
        return (xa->len < 0 || ya->len < 0 || xa->len == ya->len) && nify(xa->elem, ya->elem, emode, p);
      }
      return false;
    case TypeKind::Slice:
      if (auto* ys = as<Slice>(y)) return nify(as<Slice>(x)->elem, ys->elem, emode, p);
      return false;
    case TypeKind::Pointer:
      if (auto* yp = as<Pointer>(y)) return nify(as<Pointer>(x)->elem, yp->elem, emode, p);
      return false;
    case TypeKind::Map:
      if (auto* ym = as<Map>(y)) {
        auto* xm = as<Map>(x);
        return nify(xm->key, ym->key, emode, p) && nify(xm->elem, ym->elem, emode, p);
      }
      return false;
    case TypeKind::Chan:
      if (auto* yc = as<Chan>(y)) {
        auto* xc = as<Chan>(x);
        return ((mode & UnifyExact) == 0 || xc->dir == yc->dir) && nify(xc->elem, yc->elem, emode, p);
      }
      return false;
    case TypeKind::Struct:
      if (auto* ys = as<Struct>(y)) {
        auto* xs = as<Struct>(x);
        if (xs->fields.size() != ys->fields.size()) return false;
        for (std::size_t i = 0; i < xs->fields.size(); ++i) {
          Var* f = xs->fields[i];
          Var* g = ys->fields[i];
          if (f->embedded != g->embedded || xs->tag(i) != ys->tag(i) || !f->sameId(g->pkg, g->name) ||
              !nify(typeOf(f), typeOf(g), emode, p))
            return false;
        }
        return true;
      }
      return false;
    case TypeKind::Tuple:
      if (auto* yt = as<Tuple>(y)) {
        auto* xt = as<Tuple>(x);
        if (xt->size() != yt->size()) return false;
        for (std::size_t i = 0; i < xt->size(); ++i)
          if (!nify(typeOf(xt->at(i)), typeOf(yt->at(i)), mode, p)) return false;
        return true;
      }
      return false;
    case TypeKind::Signature:
      if (auto* ys = as<Signature>(y)) {
        auto* xs = as<Signature>(x);
        return xs->variadic == ys->variadic && nify(xs->params, ys->params, emode, p) &&
               nify(xs->results, ys->results, emode, p);
      }
      return false;
    case TypeKind::Interface:
      // Exact mode only: inexact interfaces were handled by nifyInterfaces.
      if (auto* yi = as<Interface>(y)) {
        auto* xi = as<Interface>(x);
        TypeSet* xset = typeSet(xi);
        TypeSet* yset = typeSet(yi);
        if (xset->comparable != yset->comparable || !termsEqual(xset, yset)) return false;
        if (xset->methods.size() != yset->methods.size()) return false;
        IfacePair q{xi, yi, p};
        for (const IfacePair* r = p; r != nullptr; r = r->prev)
          if (r->sameAs(&q)) return true;
        for (std::size_t i = 0; i < xset->methods.size(); ++i) {
          Func* f = xset->methods[i];
          Func* g = yset->methods[i];
          if (!sameMethodId(f, g) || !nify(f->type(), g->type(), UnifyExact, &q)) return false;
        }
        return true;
      }
      return false;
    case TypeKind::Named:
      if (Named* yn = asNamed(y)) {
        auto* xn = as<Named>(x);
        std::span<Type*> xargs = xn->typeArgs;
        std::span<Type*> yargs = yn->typeArgs;
        if (xargs.size() != yargs.size()) return false;
        for (std::size_t i = 0; i < xargs.size(); ++i)
          if (!nify(xargs[i], yargs[i], mode, p)) return false;
        return xn->orig == yn->orig;
      }
      return false;
    case TypeKind::TypeParam:
      // A type parameter that is not being inferred unifies through its
      // core type, if it has one.
      if (Type* cx = commonUnderlying(x)) return nify(cx, yorig, UnifyAssign, p);
      return false;
    default: return false;
  }
}

}  // namespace golang::types
