// Scopes: the universe, package, file, function and block scopes, mapping
// names to objects.
//
// Owns: its name table. Calls: object.h.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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
  // nameHash is the hash big scopes index names by (lookupParent computes it
  // once for a whole chain of scopes).
  static std::uint64_t nameHash(std::string_view name);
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
  // lookupHashed is lookup with the name's hash at hand (computed when 0).
  Object* lookupHashed(std::string_view name, std::uint64_t& hash) const;
  void indexEntry(std::uint32_t entry);

  // Names sit next to their objects, so a linear search never touches an
  // object it does not return.
  struct Entry {
    std::string_view name;
    std::uint64_t hash;  // nameHash(name)
  };
  std::vector<Object*> ordered_;
  std::vector<Entry> entries_;  // parallel to ordered_
  // Open addressing over entries_ (entry index + 1; 0 is empty), built once
  // the scope grows; its size is a power of two at least twice the entries.
  std::vector<std::uint32_t> index_;
};

}  // namespace golang::types
