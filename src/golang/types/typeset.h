// Type sets of interfaces: the complete method set in canonical order
// (exported names first, then by name, then by package path), the term list
// of unions and ~ terms, and whether the set is restricted to comparable types.
//
// Threads: a type set is computed under the shared-types lock and published
// complete, its method index built (shared_types.h).
//
// Owns: the type sets (a process-wide arena for derived data). Calls: type.h,
// object.h, predicates.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "golang/types/predicates.h"
#include "golang/types/type.h"

namespace golang::types {

struct TypeSet {
  std::span<Func*> methods;  // all methods, embedded ones included, canonical order
  std::span<Term> terms;     // empty span with allTypes: every type
  bool allTypes = true;      // no term restriction
  bool comparable = false;   // restricted to comparable types
  std::unique_ptr<NameIndex> methodIndex;  // methods by name, made complete with a set of many (lookupMethod)
  bool empty() const { return !allTypes && terms.empty(); }
  // isAll: no methods and no restriction (interface{}, any).
  bool isAll() const { return allTypes && !comparable && methods.empty(); }
  // isMethodSet: described by its methods alone (an ordinary interface).
  bool isMethodSet() const { return allTypes && !comparable; }
  // hasTerms: a proper, non-empty term restriction.
  bool hasTerms() const { return !allTypes && !terms.empty(); }
};

// MethodsById collects methods, each id (name, and package for unexported
// names) once, the first met kept: by a scan while they are few, through a
// table by name beyond, since interfaces that embed interfaces can hold
// hundreds of methods.
class MethodsById {
 public:
  // find returns the first held method with m's id, or null.
  Func* find(const Func* m) const;
  // add holds m after the others (the explicit methods of an interface may
  // repeat an id: find then answers with the first).
  void add(Func* m);
  std::vector<Func*>& methods() { return methods_; }

 private:
  static constexpr std::size_t scanLimit = 16;
  // A slot of the table: a position in methods_ plus one (0: empty) and the
  // low bits of the name's hash. Names may repeat (unexported names of
  // several packages): a lookup reads every slot of its run.
  struct Slot {
    std::uint32_t position = 0;
    std::uint32_t hash = 0;
  };
  void place(std::size_t k);
  std::vector<Func*> methods_;
  std::vector<Slot> slots_;  // a power of two, at most half full; empty until past scanLimit
};

// typeSet computes (once) and returns the type set of an interface. An
// interface that embeds itself (invalid) sees the set of everything for the
// cycle; an incomplete interface gets that set without it being stored.
TypeSet* typeSet(Interface* iface);
// newLastingEmptyInterface makes an interface{} for the whole process, its
// type set made with it: one computed on demand would be made in the arena
// of the program that asked first, and left dangling once that program is
// gone (a check dropped for a wrong guess of the listing, say).
Interface* newLastingEmptyInterface();
// allMethods is typeSet(iface)->methods.
std::span<Func*> allMethods(Interface* iface);
// lookupMethod finds the method name of pkg in a type set (exported names
// in any package); index is set to its position. Null if absent.
Func* lookupMethod(TypeSet* ts, const Package* pkg, std::string_view name, bool foldCase, int* index);
// isComparableSet: every type of the set is (strictly) comparable.
bool isComparableSet(TypeSet* ts);
// termsInclude: t is in the set's terms (all types when unrestricted).
bool termsInclude(TypeSet* ts, Type* t);
// termsSubsetOf: the terms of x are a subset of the terms of y.
bool termsSubsetOf(TypeSet* x, TypeSet* y);
// termsEqual: x and y describe the same terms.
bool termsEqual(TypeSet* x, TypeSet* y);
// unionTermsEqual: two unions describe the same terms.
bool unionTermsEqual(Union* x, Union* y);

// specificTerms: for a type parameter, the terms of its constraint (empty
// when it has none); for any other type, empty.
std::span<Term> specificTerms(Type* t);

// underIs: for a type parameter, whether f holds for the underlying type of
// every specific term (f(nullptr) when there is none); for any other type,
// f(underlying(t)).
template <class F>
bool underIs(Type* t, F&& f);

// commonUnderlying returns the common underlying type of t's type set (t
// itself when it is not a type parameter), or null when there is none. For
// channels it keeps the most restricted direction, as go/types does.
Type* commonUnderlying(Type* t);

// ---- inline ------------------------------------------------------------------

template <class F>
bool underIs(Type* t, F&& f) {
  if (!isTypeParam(t)) return f(underlying(t));
  std::span<Term> terms = specificTerms(t);
  if (terms.empty()) return f(nullptr);
  for (const Term& term : terms) {
    Type* u = unalias(term.type);
    if (!term.tilde) u = underlying(u);
    if (!f(u)) return false;
  }
  return true;
}

}  // namespace golang::types
