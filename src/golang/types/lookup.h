// Field and method lookup: selectors through embedding (promotion), method
// sets, and the missing-method test for interface satisfaction.
//
// Owns: nothing. Calls: type.h, object.h, typeset.h, predicates.h.
#pragma once

#include <string_view>
#include <vector>

#include "golang/types/object.h"
#include "golang/types/type.h"

namespace golang::types {

struct LookupResult {
  Object* obj = nullptr;   // the field (Var) or method (Func) found, or null
  std::vector<int> index;  // path of embedded field indices, then the field or method index
  bool indirect = false;   // a pointer indirection was on the path
  bool ambiguous = false;  // several at the same depth (obj null)
};

// lookupFieldOrMethod finds the field or method name (as seen from package
// pkg, for unexported names) in T, following embedded fields breadth-first.
// Methods of instantiated types are instance objects whose origin is the
// generic method.
LookupResult lookupFieldOrMethod(Type* T, bool addressable, Package* pkg, std::string_view name);

// missingMethod returns a method of interface T that V lacks (or has with the
// wrong type; *wrongType is set then), or null if V implements T's methods.
Func* missingMethod(Type* V, Interface* T, bool isStatic, bool* wrongType);

}  // namespace golang::types
