// PointerMap: a hash map keyed by pointer identity, with open addressing
// (linear probing in one flat array). The front end and the analysis look up
// syntax nodes and objects by address millions of times per run; a
// node-based std::unordered_map costs a cache miss per bucket and per node,
// this one usually a single one.
//
// It offers the part of the std::unordered_map interface the project uses
// (find, count, contains, at, operator[], try_emplace, emplace, erase,
// iteration over (key, value) pairs, size). Unlike std::unordered_map,
// inserting may move entries: references and iterators into the map are
// invalidated by any insertion. Iteration order is unspecified. The key
// whose bits are all ones marks empty slots and cannot be stored; the null
// pointer is an ordinary key.
//
// Owns: its entries. Calls: the C++ runtime only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace golang::source {

template <class K, class V>
class PointerMap {
  static_assert(std::is_pointer_v<K>, "PointerMap keys are pointers");

 public:
  using key_type = K;
  using mapped_type = V;
  using Entry = std::pair<K, V>;
  using value_type = Entry;
  using size_type = std::size_t;

  template <bool Const>
  class Iterator {
    using Slot = std::conditional_t<Const, const Entry, Entry>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = Slot*;
    using reference = Slot&;

    Iterator() = default;
    Iterator(Slot* at, Slot* end) : at_(at), end_(end) { skipEmpty(); }
    template <bool C = Const, class = std::enable_if_t<C>>
    Iterator(const Iterator<false>& other) : at_(other.at_), end_(other.end_) {}

    reference operator*() const { return *at_; }
    pointer operator->() const { return at_; }
    Iterator& operator++() {
      ++at_;
      skipEmpty();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

   private:
    friend class PointerMap;
    template <bool>
    friend class Iterator;
    void skipEmpty() {
      while (at_ != end_ && at_->first == emptyKey()) ++at_;
    }
    Slot* at_ = nullptr;
    Slot* end_ = nullptr;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  PointerMap() = default;

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }

  iterator begin() { return {slots_.data(), slots_.data() + slots_.size()}; }
  iterator end() { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
  const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
  const_iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

  iterator find(K key) {
    std::size_t at = locate(key);
    return at == npos ? end() : iterator(slots_.data() + at, slots_.data() + slots_.size());
  }
  const_iterator find(K key) const {
    std::size_t at = locate(key);
    return at == npos ? end() : const_iterator(slots_.data() + at, slots_.data() + slots_.size());
  }
  bool contains(K key) const { return locate(key) != npos; }
  size_type count(K key) const { return contains(key) ? 1 : 0; }

  V& at(K key) {
    std::size_t at = locate(key);
    if (at == npos) throw std::out_of_range("PointerMap::at");
    return slots_[at].second;
  }
  const V& at(K key) const {
    std::size_t at = locate(key);
    if (at == npos) throw std::out_of_range("PointerMap::at");
    return slots_[at].second;
  }

  V& operator[](K key) { return try_emplace(key).first->second; }

  template <class... Args>
  std::pair<iterator, bool> try_emplace(K key, Args&&... args) {
    if ((size_ + 1) * 2 > slots_.size()) grow();
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slotOf(key);; i = (i + 1) & mask) {
      value_type& slot = slots_[i];
      if (slot.first == key) return {iterator(&slot, slots_.data() + slots_.size()), false};
      if (slot.first == emptyKey()) {
        slot.first = key;
        slot.second = V(std::forward<Args>(args)...);
        ++size_;
        return {iterator(&slot, slots_.data() + slots_.size()), true};
      }
    }
  }
  template <class M>
  std::pair<iterator, bool> emplace(K key, M&& value) {
    return try_emplace(key, std::forward<M>(value));
  }
  std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }

  // erase removes key, moving later entries of its run back (no tombstones).
  size_type erase(K key) {
    std::size_t hole = locate(key);
    if (hole == npos) return 0;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = (hole + 1) & mask; slots_[i].first != emptyKey(); i = (i + 1) & mask) {
      std::size_t home = slotOf(slots_[i].first);
      // The entry at i may fill the hole unless its home lies cyclically in (hole, i].
      bool homeBetween = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
      if (!homeBetween) {
        slots_[hole] = std::move(slots_[i]);
        hole = i;
      }
    }
    slots_[hole] = value_type(emptyKey(), V());
    --size_;
    return 1;
  }

  void clear() {
    slots_.clear();
    size_ = 0;
  }

  // reserve makes room for n entries without growing.
  void reserve(size_type n) {
    std::size_t want = 16;
    while (want < n * 2) want *= 2;
    if (want > slots_.size()) rehash(want);
  }

 private:
  static constexpr std::size_t npos = ~std::size_t{0};

  static K emptyKey() { return reinterpret_cast<K>(~std::uintptr_t{0}); }

  std::size_t slotOf(K key) const {
    // Fibonacci hashing of the address; the low bits of aligned pointers
    // carry nothing, the multiplication spreads the rest into the top bits.
    std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> shift_);
  }

  std::size_t locate(K key) const {
    if (size_ == 0) return npos;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slotOf(key);; i = (i + 1) & mask) {
      K k = slots_[i].first;
      if (k == key) return i;
      if (k == emptyKey()) return npos;
    }
  }

  void grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }

  void rehash(std::size_t capacity) {
    std::vector<value_type> old(capacity, value_type(emptyKey(), V()));
    old.swap(slots_);
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
    std::size_t mask = capacity - 1;
    for (value_type& entry : old) {
      if (entry.first == emptyKey()) continue;
      std::size_t i = slotOf(entry.first);
      while (slots_[i].first != emptyKey()) i = (i + 1) & mask;
      slots_[i] = std::move(entry);
    }
  }

  std::vector<value_type> slots_;
  std::size_t size_ = 0;
  unsigned shift_ = 64;
};

}  // namespace golang::source
