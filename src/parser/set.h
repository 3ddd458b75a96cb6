// Set: a generic set over any hashable member type, held as a hash map from
// member to an empty value (a flat PointerMap for pointers, which the
// analysis tests for every identifier it visits).
//
// Owns: its members (copies of them; pointers are members by identity).
// Calls: the C++ runtime, golang/source/pointer_map.h.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <unordered_map>

#include "golang/source/pointer_map.h"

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
  std::conditional_t<std::is_pointer_v<T>, golang::source::PointerMap<T, Empty>, std::unordered_map<T, Empty, Hash>>
      members_;
};

}  // namespace parser
