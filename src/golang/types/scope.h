// Scopes: the universe, package, file, function and block scopes, mapping
// names to objects.
//
// Owns: its name table. Calls: object.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "golang/types/name_index.h"
#include "golang/types/object.h"

namespace golang::types {

struct Scope {
  Scope(Scope* parent, Pos pos, Pos end, std::string_view comment, bool isFunc = false)
      : parent(parent), pos(pos), end(end), comment(comment), isFunc(isFunc) {}

  Scope* parent;
  std::vector<Scope*> children;
  Pos pos, end;               // extent; NoPos for universe and package scopes
  std::string_view comment;   // for debugging: "universe", "package p", "file", "function", ...
  bool isFunc;                // function scope (parameters, results, type parameters)

  // lookup returns the object named name in this scope only, or null.
  Object* lookup(std::string_view name) const;
  // insert adds obj unless an object with that name exists; it returns the
  // existing object, or null after inserting. Sets obj->parent when null.
  Object* insert(Object* obj);
  // lookupParent searches this scope and its parents; objects declared after
  // pos in a block scope are invisible (pos NoPos disables that test).
  std::pair<Scope*, Object*> lookupParent(std::string_view name, Pos at) const;
  // names in insertion order.
  const std::vector<Object*>& objects() const { return ordered_; }
  std::size_t size() const { return ordered_.size(); }

 private:
  // lookupHashed is lookup with the name's hash (NameIndex::hashOf) at hand,
  // computed when 0: lookupParent computes it once for a chain of scopes.
  Object* lookupHashed(std::string_view name, std::uint64_t& hash) const;

  std::vector<Object*> ordered_;
  // The names' hashes, parallel to ordered_: a linear search compares a name
  // only when its hash matches, so it never touches an object it does not return.
  std::vector<std::uint64_t> hashes_;
  // Built by the first lookup in a big scope; a scope is used by one thread at a time.
  mutable std::unique_ptr<NameIndex> index_;
};

}  // namespace golang::types
