// Type sets of interfaces: the complete method set in canonical order
// (exported names first, then by name, then by package path), the term list
// of unions and ~ terms, and whether the set is restricted to comparable types.
//
// Owns: the type sets (arena). Calls: type.h, object.h, predicates.h.
#pragma once

#include <span>

#include "golang/types/type.h"

namespace golang::types {

struct TypeSet {
  std::span<Func*> methods;  // all methods, embedded ones included, canonical order
  std::span<Term> terms;     // empty span with allTypes: every type
  bool allTypes = true;      // no term restriction
  bool comparable = false;   // restricted to comparable types
  bool empty() const { return !allTypes && terms.empty(); }
};

// typeSet computes (once) and returns the type set of an interface.
TypeSet* typeSet(Interface* iface);
// allMethods is typeSet(iface)->methods.
std::span<Func*> allMethods(Interface* iface);

// commonUnderlying returns the common underlying type of t's type set (t
// itself when it is not a type parameter), or null when there is none.
Type* commonUnderlying(Type* t);

}  // namespace golang::types
