// Type predicates and relations: identity, comparability, default types,
// and the helpers that test basic-type properties through type sets.
//
// Owns: nothing. Calls: type.h, typeset.h, universe.h.
#pragma once

#include "golang/types/type.h"
#include "golang/types/universe.h"

namespace golang::types {

inline bool isValid(Type* t) { return unalias(t) != invalidType(); }
bool isBoolean(Type* t);   // underlying is a Basic with the property
bool isInteger(Type* t);
bool isUnsigned(Type* t);
bool isFloat(Type* t);
bool isComplex(Type* t);
bool isNumeric(Type* t);
bool isString(Type* t);
bool isConstType(Type* t);
bool isIntegerOrFloat(Type* t);
// allX: for a type parameter, whether every type of its type set has the property.
bool allBoolean(Type* t);
bool allInteger(Type* t);
bool allUnsigned(Type* t);
bool allNumeric(Type* t);
bool allString(Type* t);
bool allOrdered(Type* t);
bool allNumericOrString(Type* t);

bool hasName(Type* t);      // Basic, Named or TypeParam (after unalias)
bool isTypeLit(Type* t);    // neither Named nor TypeParam (after unalias)
bool isTyped(Type* t);
bool isUntyped(Type* t);
bool isUntypedNumeric(Type* t);
bool isInterface(Type* t);  // underlying is an Interface
bool isNonTypeParamInterface(Type* t);
bool isTypeParam(Type* t);
bool isGeneric(Type* t);    // a generic Named or Alias that is not instantiated
bool hasNil(Type* t);
// comparable: values of t can be compared with ==; with dynamic, every
// ordinary interface counts (the comparison may panic at run time).
bool comparable(Type* t, bool dynamic = true);

// identical reports whether x and y are identical types. Most calls compare
// a type with itself, answered inline; identicalCompared compares the rest.
bool identicalCompared(Type* x, Type* y);
inline bool identical(Type* x, Type* y) { return x == y || identicalCompared(x, y); }
// identicalIgnoreTags is identical but ignores struct tags (conversions).
bool identicalIgnoreTags(Type* x, Type* y);

// defaultType returns the default type of an untyped type (untyped int -> int, ...).
Type* defaultType(Type* t);
// maxType: of two untyped numeric types the later in int, rune, float,
// complex; x if x == y; null otherwise.
Type* maxType(Type* x, Type* y);

}  // namespace golang::types
