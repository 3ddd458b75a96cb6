// Instantiation and substitution of type parameters.
//
// A Context owns the arena that instances and substituted types are made in
// and a table that keeps one instance per distinct (origin, type arguments)
// pair, compared with identical(). Instances are lazy: a Named instance
// computes its underlying type and its methods by substitution only when
// asked (underlying(), method()), so recursive generic types never expand
// further than what is used.
//
// One Context per Program: keys are pointers into the Program's arena.
//
// Threads: while roots are checked on several threads, lookup and record
// hold the shared-types lock (shared_types.h), and so does the expansion
// of an instance's underlying type and methods.
//
// Owns: the instance table (its entries live in the arena it was given).
// Calls: type.h, object.h, predicates.h, universe.h.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "golang/source/arena.h"
#include "golang/types/object.h"
#include "golang/types/type.h"

namespace golang::types {

class Context {
 public:
  explicit Context(source::Arena& arena) : arena_(arena) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  source::Arena& arena() { return arena_; }

  // lookup returns the recorded instance orig[targs], or null.
  Type* lookup(Type* orig, std::span<Type* const> targs);
  // record remembers inst as orig[targs] and returns it, or returns the
  // instance recorded earlier for identical arguments.
  Type* record(Type* orig, std::span<Type* const> targs, Type* inst);
  std::size_t instanceCount() const { return count_; }

 private:
  struct Entry {
    Type* orig;
    std::span<Type*> targs;
    Type* inst;
  };
  source::Arena& arena_;
  std::unordered_map<std::uint64_t, std::vector<Entry>> table_;
  std::size_t count_ = 0;
};

// SubstMap maps type parameters (from[i]) to types (to[i]).
struct SubstMap {
  std::span<TypeParam* const> from;
  std::span<Type* const> to;
  bool empty() const { return from.empty(); }
  // lookup returns the replacement of p, or p itself.
  Type* lookup(TypeParam* p) const;
};

// subst replaces the type parameters of smap in t. Types that contain none
// come back unchanged (same pointer); new composite types, fields (Var with
// origin) and interface methods (Func with origin) are made in ctxt's arena.
Type* subst(Context& ctxt, Type* t, const SubstMap& smap);

// replaceRecvType gives each method whose receiver has type old a copy
// (origin set) whose receiver has type repl, in place.
void replaceRecvType(Context& ctxt, std::span<Func*> methods, Type* old, Type* repl);

// instantiate returns orig[targs] for a generic Named, Alias or Signature.
// Named and Alias instances are deduplicated in ctxt; a wrong number of
// type arguments gives an instance whose underlying type is invalid (Named)
// or invalidType() (Alias, Signature). A signature instance has no type
// parameters. Type arguments are not checked against their constraints
// (that is the checker's job: see satisfies below).
Type* instantiate(Context& ctxt, Type* orig, std::span<Type* const> targs);

// instanceMethod returns the method of a Named instance that corresponds to
// the generic method m (searched by name in the instance's origin), or m.
Func* instanceMethod(Named* inst, Func* m);

// implements reports whether V implements (satisfies, when constraint is
// set) the interface T, the way instantiation verifies type arguments.
bool implements(Type* V, Type* T, bool constraint);

// hashType is a structural hash consistent with identical(): identical
// types hash alike. It looks at most a few levels deep.
std::uint64_t hashType(Type* t);

}  // namespace golang::types
