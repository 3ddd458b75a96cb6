// Internal to the type system core: lazy expansion hooks shared by
// type.cpp, instantiate.cpp and typeset.cpp. Not for the checker.
//
// Owns: nothing. Calls: type.h, arena.h.
#pragma once

#include "golang/source/arena.h"
#include "golang/types/type.h"

namespace golang::types {

// derivedArena holds data computed on demand where no Program arena is at
// hand: type sets, implicit constraint interfaces, scratch substitutions.
// Shared with threads while types are (shared_types.h): a thread with an
// arena of its own allocates there.
source::Arena& derivedArena();

// expandNamedUnderlying computes (and memoises) an instance's underlying type.
Type* expandNamedUnderlying(Named* inst);
// expandAliasRHS computes an alias instance's right-hand side by substitution.
Type* expandAliasRHS(Alias* inst);
// constraintInterface is a type parameter's underlying type: its constraint
// interface, wrapping a non-interface constraint in an implicit interface.
Interface* constraintInterface(TypeParam* tp);

}  // namespace golang::types
