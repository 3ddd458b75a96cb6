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
#include <cstring>
#include <string_view>
#include <vector>

namespace golang::types {

class NameIndex {
 public:
  // Lists up to this long are searched linearly by their owners.
  static constexpr std::size_t kMinimum = 12;

  // hashOf is the hash names are indexed by; never 0. It reads a name a
  // word at a time (a short one in two overlapping loads) and folds each
  // word in with a wide multiply: hashing every identifier byte by byte
  // cost more than the lookups themselves.
  static std::uint64_t hashOf(std::string_view name) {
    const char* p = name.data();
    std::size_t n = name.size();
    std::uint64_t h = kSeed ^ n;
    if (n >= 8) {
      for (; n > 8; p += 8, n -= 8) h = fold(h, load64(p));
      h = fold(h, load64(p + n - 8));  // the last word, overlapping the one before
    } else if (n >= 4) {
      h = fold(h, load32(p) | (std::uint64_t{load32(p + n - 4)} << 32));
    } else if (n > 0) {
      const auto* b = reinterpret_cast<const unsigned char*>(p);
      h = fold(h, std::uint64_t{b[0]} | std::uint64_t{b[n / 2]} << 8 | std::uint64_t{b[n - 1]} << 16);
    }
    return fold(h, kSeed) | 1;
  }

  // sameName is a == b without a call to memcmp: names whose hashes match
  // are compared to confirm, and most are a few bytes long.
  static bool sameName(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (load64(p + i) != load64(q + i)) return false;
      }
      return load64(p + n - 8) == load64(q + n - 8);
    }
    if (n >= 4) return load32(p) == load32(q) && load32(p + n - 4) == load32(q + n - 4);
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] != q[i]) return false;
    }
    return true;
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
      if (s.hash == static_cast<std::uint32_t>(hash) && sameName(nameOf(s.position - 1), name))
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
        if (s.hash == static_cast<std::uint32_t>(hash) && sameName(nameOf(s.position - 1), name)) {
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

  static constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ull;
  // fold mixes w into h: the two halves of their 128-bit product, xored.
  static std::uint64_t fold(std::uint64_t h, std::uint64_t w) {
    const unsigned __int128 m = static_cast<unsigned __int128>(h ^ w) * 0xD6E8FEB86659FD93ull;
    return static_cast<std::uint64_t>(m) ^ static_cast<std::uint64_t>(m >> 64);
  }
  static std::uint64_t load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  static std::uint32_t load32(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }

  std::vector<Slot> slots_;
  std::size_t indexed_ = 0;
};

}  // namespace golang::types
