// List: the list type of every model record field, with three states:
// absent (never assigned), empty and non-empty.
//
// Owns: its entries. Calls: the C++ runtime only.
//
// Only the JSON form tells absent from empty (null versus []); everything
// else treats them alike. Appending to an absent list makes it a list, and a
// list never returns to the absent state. Only a List made without entries
// (`List<T> l;` or `List<T> l{}`) is absent; every assignment, `l = {}`
// included, makes it a list.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace parser {

template <class T>
class List {
 public:
  List() = default;  // absent
  List(std::vector<T> items) : items_(std::move(items)), assigned_(true) {}
  List(std::initializer_list<T> items) : items_(items), assigned_(true) {}

  List& operator=(std::vector<T> items) {
    items_ = std::move(items);
    assigned_ = true;
    return *this;
  }

  List& operator=(std::initializer_list<T> items) {
    items_.assign(items);
    assigned_ = true;
    return *this;
  }

  bool absent() const { return !assigned_; }
  void assignEmpty() {
    items_.clear();
    assigned_ = true;
  }

  void push_back(T item) {
    items_.push_back(std::move(item));
    assigned_ = true;
  }
  void reserve(std::size_t n) { items_.reserve(n); }
  // shrinkToFit gives back the room growth left beyond the entries.
  void shrinkToFit() { items_.shrink_to_fit(); }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T& back() { return items_.back(); }
  const T& back() const { return items_.back(); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  const std::vector<T>& items() const { return items_; }

 private:
  std::vector<T> items_;
  bool assigned_ = false;
};

}  // namespace parser
