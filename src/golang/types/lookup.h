// Field and method lookup: selectors through embedding (promotion), method
// sets, and the missing-method test for interface satisfaction.
//
// Owns: nothing. Calls: type.h, object.h, typeset.h, predicates.h, instantiate.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "golang/types/object.h"
#include "golang/types/type.h"

namespace golang::types {

// IndexPath: the path of embedded field indices of a lookup, then the field
// or method index. Lookups run for every selector, and their paths are
// short: up to a depth real code never exceeds, the path is kept in place.
class IndexPath {
 public:
  IndexPath() = default;
  explicit IndexPath(std::size_t size) : size_(size) {
    if (size > kInPlace) spilled_.resize(size);
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int* data() { return size_ > kInPlace ? spilled_.data() : inPlace_; }
  const int* data() const { return size_ > kInPlace ? spilled_.data() : inPlace_; }
  int& operator[](std::size_t i) { return data()[i]; }
  int operator[](std::size_t i) const { return data()[i]; }
  operator std::span<const int>() const { return {data(), size_}; }
  std::vector<int> vector() const { return {data(), data() + size_}; }

 private:
  static constexpr std::size_t kInPlace = 6;
  int inPlace_[kInPlace] = {};
  std::size_t size_ = 0;
  std::vector<int> spilled_;  // beyond kInPlace
};

struct LookupResult {
  Object* obj = nullptr;   // the field (Var) or method (Func) found, or null
  IndexPath index;         // path of embedded field indices, then the field or method index
  bool indirect = false;   // a pointer indirection was on the path; with obj null:
                           // the method needs a pointer receiver and T is not addressable
  bool ambiguous = false;  // several at the same depth (obj null, index set)
};

// lookupFieldOrMethod finds the field or method name (as seen from package
// pkg, for unexported names) in T, following embedded fields breadth-first.
// Methods of instantiated types are instance objects whose origin is the
// generic method. A type parameter finds the methods of its constraint
// (not the fields of a common underlying struct, as go/types). foldCase
// ignores capitalisation (for "did you mean" hints).
LookupResult lookupFieldOrMethod(Type* T, bool addressable, Package* pkg, std::string_view name,
                                 bool foldCase = false);

// Why missingMethod failed, for the checker's error messages.
enum class MissingReason : std::uint8_t {
  None,        // V has all methods
  NotFound,    // no such method
  WrongName,   // V has it with different capitalisation (found is set)
  Unexported,  // V has it, but unexported from another package (found is set)
  WrongSig,    // V has it with another signature (found is set)
  AmbigSel,    // ambiguous selector
  PtrRecv,     // only *V has it
  Field,       // V has a field of that name
};

struct MissingMethodResult {
  Func* method = nullptr;  // the method of T that V lacks
  Func* found = nullptr;   // V's method of that name, if any
  MissingReason reason = MissingReason::None;
  bool wrongType() const { return reason == MissingReason::WrongSig || reason == MissingReason::PtrRecv; }
};

// findMissingMethod is missingMethod with the reason. With isStatic false, an
// interface V may lack methods (a type assertion can still succeed).
// equivalent compares method types (identical by default; inference passes
// its unifier).
MissingMethodResult findMissingMethod(Type* V, Interface* T, bool isStatic,
                                      bool (*equivalent)(Type*, Type*) = nullptr);

// missingMethod returns a method of interface T that V lacks (or has with the
// wrong type; *wrongType is set then), or null if V implements T's methods.
Func* missingMethod(Type* V, Interface* T, bool isStatic, bool* wrongType);

// hasAllMethods: V has every method of T (an invalid V, or one with invalid
// embedded fields, is assumed to have them).
bool hasAllMethods(Type* V, Interface* T, bool isStatic);

// hasInvalidEmbeddedFields: T (or *T) is a struct with an embedded field of
// invalid type, directly or through embedded structs. Such a type may have
// any method, so a missing method is no error.
bool hasInvalidEmbeddedFields(Type* T);

// hasPtrRecv: the method is declared with a pointer receiver.
bool hasPtrRecv(Func* f);


}  // namespace golang::types
