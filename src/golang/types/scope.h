// Scopes: the universe, package, file, function and block scopes, mapping
// names to objects.
//
// Threads: a scope is written by one thread; a package scope is read by
// every thread once its package is checked, its name index complete.
//
// Owns: nothing; its name table and links live in the arena it is given.
// Calls: object.h, name_index.h, the arena.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "golang/source/arena.h"
#include "golang/types/name_index.h"
#include "golang/types/object.h"

namespace golang::types {

struct Scope {
  Scope(Scope* parent, Pos pos, Pos end, std::string_view comment, bool isFunc = false)
      : parent(parent), pos(pos), end(end), comment(comment), isFunc(isFunc) {}

  Scope* parent;
  Pos pos, end;               // extent; NoPos for universe and package scopes
  std::string_view comment;   // for debugging: "universe", "package p", "file", "function", ...
  bool isFunc;                // function scope (parameters, results, type parameters)
  // Made in a checker's scratch arena: a scope inside a package, freed once
  // the package is checked (its objects stay, and then name a lasting
  // stand-in as their parent).
  bool scratch = false;

  // lookup returns the object named name in this scope only, or null.
  Object* lookup(std::string_view name) const;
  // lookup with the name's hash kept across calls (0 until this computes
  // it): a walk out through nested scopes hashes the name once.
  Object* lookup(std::string_view name, std::uint64_t& hash) const { return lookupHashed(name, hash); }
  // insert adds obj unless an object with that name exists; it returns the
  // existing object, or null after inserting. Sets obj->parent when null.
  // The name table grows in arena.
  Object* insert(Object* obj, source::Arena& arena);
  // lookupParent searches this scope and its parents; objects declared after
  // pos in a block scope are invisible (pos NoPos disables that test).
  std::pair<Scope*, Object*> lookupParent(std::string_view name, Pos at) const;
  // names in insertion order.
  std::span<Object* const> objects() const { return {objects_, size_}; }
  std::size_t size() const { return size_; }

  // addChild links child as the last scope made inside this one.
  void addChild(Scope* child);
  // forgetScratchChildren unlinks the children made in a scratch arena,
  // before that arena is freed.
  void forgetScratchChildren();
  // forEachChild calls f on each child, in the order they were added.
  template <class F>
  void forEachChild(F&& f) const {
    for (Scope* c = firstChild_; c != nullptr; c = c->nextSibling_) f(c);
  }

 private:
  // lookupHashed is lookup with the name's hash (NameIndex::hashOf) at hand,
  // computed when 0: lookupParent computes it once for a chain of scopes.
  // Inline: a lookup walks out through several small block scopes, each
  // searched linearly; only the big ones call out to their index.
  Object* lookupHashed(std::string_view name, std::uint64_t& hash) const {
    if (size_ == 0) return nullptr;
    if (hash == 0) hash = NameIndex::hashOf(name);
    if (index_ != nullptr) return lookupIndexed(name, hash);
    const std::uint64_t* h = hashes();
    for (std::uint32_t i = 0; i < size_; ++i) {
      if (h[i] == hash && NameIndex::sameName(objects_[i]->name, name)) return objects_[i];
    }
    return nullptr;
  }
  Object* lookupIndexed(std::string_view name, std::uint64_t hash) const;
  // The names' hashes follow the objects in the same block, parallel to
  // them: a linear search compares a name only when its hash matches, so it
  // never touches an object it does not return.
  const std::uint64_t* hashes() const { return reinterpret_cast<const std::uint64_t*>(objects_ + capacity_); }
  std::uint64_t* hashes() { return reinterpret_cast<std::uint64_t*>(objects_ + capacity_); }

  // Block scopes are the most numerous records of a checked body, so the
  // scope keeps everything in its arena (nothing to destroy): the children
  // as a linked list, the names in one block that doubles when full.
  Scope* firstChild_ = nullptr;
  Scope* lastChild_ = nullptr;
  Scope* nextSibling_ = nullptr;
  Object** objects_ = nullptr;  // capacity_ objects, then capacity_ hashes
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  // Made once the scope outgrows a linear search (package and universe
  // scopes); complete before other threads read the scope.
  NameIndex* index_ = nullptr;
};

}  // namespace golang::types
