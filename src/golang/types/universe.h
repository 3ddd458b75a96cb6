// The universe scope and the unsafe package: predeclared types (byte and
// rune as their own Basic values, any as a materialised alias of
// interface{}, error, comparable), constants (true, false, iota), nil and
// the built-in functions.
//
// Owns: the universe objects (a static arena, created once, read-only after).
// Calls: type.h, object.h, scope.h, package.h.
#pragma once

#include "golang/types/package.h"
#include "golang/types/scope.h"
#include "golang/types/type.h"

namespace golang::types {

// universe returns the universe scope, creating it on first call.
Scope* universe();
namespace detail {
inline constexpr std::size_t kBasicKinds = static_cast<std::size_t>(BasicKind::UntypedNil) + 1;
// The predeclared Basic types, one per kind in kind order, built before the
// program starts: operands are compared with them all the time, and naming
// one this way costs no call and no check that the universe exists.
extern Basic predeclaredBasics[kBasicKinds];
}  // namespace detail

// basicType returns the predeclared Basic of a kind (Typ[kind] in go/types).
inline Basic* basicType(BasicKind k) { return &detail::predeclaredBasics[static_cast<std::size_t>(k)]; }
Basic* universeByte();   // "byte"
Basic* universeRune();   // "rune"
Type* universeAny();     // the Alias any (prints "any")
Interface* universeAnyInterface();  // its actual type, interface{}
Type* universeError();   // the Named error
Type* universeComparable();  // the Named comparable
Object* universeIota();
// unsafePackage returns the unsafe package (objects without positions).
Package* unsafePackage();
// invalidType is basicType(BasicKind::Invalid).
inline Basic* invalidType() { return basicType(BasicKind::Invalid); }

}  // namespace golang::types
