// Unification of types for type argument inference. Internal to golang_types.
//
// A Unifier holds, for each type parameter being inferred, a handle to its
// inferred type (null while unknown). Unifying two types walks them side by
// side; where one side is a type parameter of the unifier, the other side
// becomes (or must agree with) its inferred type. Two type parameters unified
// with each other share one handle. The walk is bounded in depth, so
// recursive types cannot make it loop.
//
// Modes: inexact unification (the default) lets a defined type match a type
// literal with its underlying type and ignores channel directions, as
// assignability does; UnifyAssign makes nested types match exactly, as in
// an assignment of the outer types; UnifyExact matches exactly throughout.
//
// Owns: the handles. Calls: type.h, typeset.h, predicates.h, lookup.h.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "golang/types/type.h"

namespace golang::types {

enum UnifyMode : unsigned {
  UnifyInexact = 0,
  UnifyAssign = 1u << 0,
  UnifyExact = 1u << 1,
};

class Unifier {
 public:
  // The first targs.size() type parameters start out with those types
  // (null entries are unknown).
  Unifier(std::span<TypeParam* const> tparams, std::span<Type* const> targs);

  // unify reports whether x and y unify, recording inferred types.
  bool unify(Type* x, Type* y, unsigned mode);
  // at returns the type inferred for x so far, or null.
  Type* at(TypeParam* x) const;
  // set records t (not null) as the type of x.
  void set(TypeParam* x, Type* t);
  // unknowns counts the type parameters without an inferred type.
  std::size_t unknowns() const;
  // inferred lists the types inferred for tparams (null where unknown).
  std::vector<Type*> inferred(std::span<TypeParam* const> tparams) const;

 private:
  struct IfacePair;
  int handleOf(const TypeParam* x) const;  // -1 if x is not one of ours
  TypeParam* asBoundTypeParam(Type* x) const;
  bool join(TypeParam* x, TypeParam* y);
  bool nify(Type* x, Type* y, unsigned mode, const IfacePair* p);
  bool nifyBound(TypeParam* px, Type* y, unsigned mode, const IfacePair* p);
  bool nifyInterfaces(Type* x, Type* y, const IfacePair* p, bool* handled);
  bool nifyStructure(Type* x, Type* y, unsigned mode, const IfacePair* p);

  std::vector<TypeParam*> tparams_;
  std::vector<std::size_t> handle_;  // tparams_[i] uses slots_[handle_[i]]
  std::vector<Type*> slots_;
  int depth_ = 0;
};

}  // namespace golang::types
