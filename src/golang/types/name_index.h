// NameIndex: finds the first entry of a list with a given name in constant
// time, for the long method lists of big types. Selecting a method, or
// checking that a type implements an interface, looked names up one by one
// in those lists, which made checking code over types with hundreds of
// methods quadratic.
//
// The index is built lazily from the list once it is long enough, and
// catches up when the list has grown. It holds positions, never objects.
// Scopes use it too, for their big ones (package and universe scopes).
//
// Owns: its slots. Calls: nothing but the C++ runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace golang::types {

class NameIndex {
 public:
  // Lists up to this long are searched linearly by their owners.
  static constexpr std::size_t kMinimum = 12;

  // hashOf is the hash names are indexed by (FNV-1a: names are short); never 0.
  static std::uint64_t hashOf(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h | 1;
  }

  // complete indexes the first count entries now, so that later lookups of
  // that many entries only read the index (as other threads may).
  template <class NameOf>
  void complete(std::size_t count, NameOf nameOf) {
    if (count != indexed_) catchUp(count, nameOf, [&nameOf](std::size_t i) { return hashOf(nameOf(i)); });
  }
  // completeUnique is complete for an index made empty, telling whether
  // the entries' names are all distinct.
  template <class NameOf>
  bool completeUnique(std::size_t count, NameOf nameOf) {
    return catchUp(count, nameOf, [&nameOf](std::size_t i) { return hashOf(nameOf(i)); });
  }

  // find is first for an index complete for all its entries (complete):
  // it only reads, so any thread may call it.
  template <class NameOf>
  int find(std::string_view name, std::uint64_t hash, NameOf nameOf) const {
    if (slots_.empty()) return -1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const Slot& s = slots_[slot];
      if (s.position == 0) return -1;
      if (s.hash == static_cast<std::uint32_t>(hash) && nameOf(s.position - 1) == name)
        return static_cast<int>(s.position - 1);
    }
  }

  // first returns the position of the first of the count entries whose
  // name (nameOf(i)) is name, or -1.
  template <class NameOf>
  int first(std::string_view name, std::size_t count, NameOf nameOf) {
    return first(name, hashOf(name), count, nameOf, [&nameOf](std::size_t i) { return hashOf(nameOf(i)); });
  }

  // first with the name's hash at hand, for owners that keep their entries'
  // hashes (hashAt(i)).
  template <class NameOf, class HashAt>
  int first(std::string_view name, std::uint64_t hash, std::size_t count, NameOf nameOf, HashAt hashAt) {
    if (count != indexed_) catchUp(count, nameOf, hashAt);
    return find(name, hash, nameOf);
  }

 private:
  struct Slot {
    std::uint32_t position = 0;  // entry + 1; 0 is empty
    std::uint32_t hash = 0;      // low bits of the entry's hash
  };

  // catchUp indexes the entries up to count; false when one of those it
  // indexed now has the name of an entry before it.
  template <class NameOf, class HashAt>
  bool catchUp(std::size_t count, NameOf nameOf, HashAt hashAt) {
    bool distinct = true;
    if (count < indexed_ || slots_.size() < 2 * count) {
      // A list that shrank (never expected) or outgrew the table: start over.
      std::size_t size = 32;
      while (size < 4 * count) size *= 2;
      slots_.assign(size, Slot{});
      indexed_ = 0;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = indexed_; i < count; ++i) {
      std::string_view name = nameOf(i);
      const std::uint64_t hash = hashAt(i);
      std::size_t slot = hash & mask;
      bool present = false;
      for (; slots_[slot].position != 0; slot = (slot + 1) & mask) {
        const Slot& s = slots_[slot];
        if (s.hash == static_cast<std::uint32_t>(hash) && nameOf(s.position - 1) == name) {
          present = true;  // the first entry of a name keeps it
          break;
        }
      }
      if (present) {
        distinct = false;
      } else {
        slots_[slot] = Slot{static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(hash)};
      }
    }
    indexed_ = count;
    return distinct;
  }

  std::vector<Slot> slots_;
  std::size_t indexed_ = 0;
};

}  // namespace golang::types
