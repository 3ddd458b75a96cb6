// Set: a generic set over any hashable member type, held as a hash map from
// member to an empty value.
//
// Owns: its members (copies of them; pointers are members by identity).
// Calls: the C++ runtime only.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>

namespace parser {

template <class T, class Hash = std::hash<T>>
class Set {
 public:
  // Add inserts member; adding a present member changes nothing.
  void Add(const T& member) { members_.try_emplace(member); }
  bool Contains(const T& member) const { return members_.contains(member); }
  std::size_t Size() const { return members_.size(); }

 private:
  struct Empty {};
  std::unordered_map<T, Empty, Hash> members_;
};

}  // namespace parser
