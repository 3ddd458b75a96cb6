// Lazy resolution of underlying and actual types.
#include "golang/types/type.h"

#include <vector>

#include "golang/types/instantiate_internal.h"
#include "golang/types/object.h"
#include "golang/types/package.h"
#include "golang/types/shared_types.h"
#include "golang/types/typeset.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

Resolver* resolverOf(TypeName* obj) {
  if (obj == nullptr || obj->pkg == nullptr) return nullptr;
  return obj->pkg->resolver;
}

// askResolverForNamed lets the declaring package's checker complete n, unless
// n's declaration is already under way (then the checker owns the cycle).
void askResolverForNamed(Named* n) {
  Resolver* r = resolverOf(n->obj);
  if (r == nullptr || n->resolving) return;
  n->resolving = true;
  r->resolveNamed(n);
  n->resolving = false;
}

void askResolverForAlias(Alias* a) {
  Resolver* r = resolverOf(a->obj);
  if (r == nullptr || a->resolving || a->obj->color == Color::Black) return;
  a->resolving = true;
  r->resolveObject(a->obj);
  a->resolving = false;
}

// resolveNamedChain follows the right-hand sides of declared Named types
// (type A B; type B C; ...) to the first type literal, and memoises the
// result along the chain when no declaration on it was still incomplete.
Type* resolveNamedChain(Named* start) {
  std::vector<Named*> path;
  bool settled = true;
  Type* u = nullptr;
  Type* rhs = start;
  while (u == nullptr) {
    if (rhs == nullptr) {
      u = invalidType();
      settled = false;
      break;
    }
    switch (rhs->kind) {
      case TypeKind::Alias:
        rhs = unalias(rhs);
        break;
      case TypeKind::Named: {
        auto* t = static_cast<Named*>(rhs);
        if (t->underlyingType != nullptr) {
          u = t->underlyingType;
          break;
        }
        if (t->isInstance()) {
          u = underlying(t);
          break;
        }
        if (t->resolving) {  // a cycle, or a declaration still being checked
          u = invalidType();
          settled = false;
          break;
        }
        if (t->fromRHS == nullptr) askResolverForNamed(t);
        if (t->underlyingType != nullptr) {
          u = t->underlyingType;
          break;
        }
        if (t->fromRHS == nullptr) {
          u = invalidType();
          settled = false;
          break;
        }
        t->resolving = true;
        path.push_back(t);
        rhs = t->fromRHS;
        break;
      }
      case TypeKind::TypeParam:  // type T[P any] P is invalid
        u = invalidType();
        break;
      default:
        u = rhs;
        break;
    }
  }
  for (Named* t : path) {
    t->resolving = false;
    if (settled && t->underlyingType == nullptr) publish(t->underlyingType, u);
  }
  return u;
}

Type* resolveAliasChain(Alias* start) {
  std::vector<Alias*> path;
  bool settled = true;
  Type* u = nullptr;
  Type* rhs = start;
  while (u == nullptr) {
    if (rhs == nullptr) {
      u = invalidType();
      settled = false;
      break;
    }
    auto* a = as<Alias>(rhs);
    if (a == nullptr) {
      u = rhs;
      break;
    }
    if (a->actual != nullptr) {
      u = a->actual;
      break;
    }
    if (a->resolving) {
      u = invalidType();
      settled = false;
      break;
    }
    if (a->fromRHS == nullptr) {
      if (a->isInstance()) {
        a->resolving = true;
        a->fromRHS = expandAliasRHS(a);
        a->resolving = false;
      } else {
        askResolverForAlias(a);
      }
      if (a->actual != nullptr) {
        u = a->actual;
        break;
      }
    }
    if (a->fromRHS == nullptr) {
      u = invalidType();
      settled = false;
      break;
    }
    a->resolving = true;
    path.push_back(a);
    rhs = a->fromRHS;
  }
  for (Alias* a : path) {
    a->resolving = false;
    if (settled && a->actual == nullptr) publish(a->actual, u);
  }
  return u;
}

// The slow paths of unalias and underlying, out of line so that their
// fast paths stay small.
[[gnu::noinline]] Type* resolveAliasLocked(Alias* a) {
  SharedTypesLock hold;
  return resolveAliasChain(a);
}

[[gnu::noinline]] Type* resolveNamedLocked(Named* n) {
  if (n->isInstance()) return expandNamedUnderlying(n);  // which locks itself
  SharedTypesLock hold;
  return resolveNamedChain(n);
}

}  // namespace

Type* unaliasResolving(Alias* a) {
  if (Type* actual = settled(a->actual)) return actual;
  return resolveAliasLocked(a);
}

Named* asNamed(Type* t) { return as<Named>(unalias(t)); }

Type* underlyingResolving(Type* t) {
  if (t == nullptr) return invalidType();
  switch (t->kind) {
    case TypeKind::Alias:
      return underlying(unalias(t));
    case TypeKind::Named: {
      auto* n = static_cast<Named*>(t);
      if (Type* u = settled(n->underlyingType)) return u;
      return resolveNamedLocked(n);
    }
    case TypeKind::TypeParam:
      return constraintInterface(static_cast<TypeParam*>(t));
    default:
      return t;
  }
}

std::span<TypeParam*> typeParamsOf(Type* t) {
  if (auto* n = as<Named>(t)) {
    Named* o = n->orig;
    if (o->typeParams.empty() && o->fromRHS == nullptr && settled(o->underlyingType) == nullptr) {
      SharedTypesLock hold;
      askResolverForNamed(o);
    }
    return o->typeParams;
  }
  if (auto* a = as<Alias>(t)) return a->orig->typeParams;
  if (auto* s = as<Signature>(t)) return s->typeParams;
  return {};
}

std::span<Type*> typeArgsOf(Type* t) {
  if (auto* n = as<Named>(t)) return n->typeArgs;
  if (auto* a = as<Alias>(t)) return a->typeArgs;
  return {};
}

}  // namespace golang::types
