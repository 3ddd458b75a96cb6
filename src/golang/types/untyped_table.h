// UntypedTable: the checker's untyped expressions whose final type is not
// known yet (go/types' untyped map). Every operand of the module is probed
// here, and table literals keep a hundred thousand entries live, so the keys
// sit in a flat PointerMap of small indices and the records in one vector
// whose freed slots are reused.
//
// Owns: the records. Calls: pointer_map.h. Used by one checker on its thread.
#pragma once

#include <cstdint>
#include <vector>

#include "golang/source/pointer_map.h"
#include "golang/syntax/ast.h"

namespace golang::types {

template <class Info>
class UntypedTable {
 public:
  // find returns the record of e, or null. Any insertion may move records.
  Info* find(const syntax::Expr* e) {
    auto it = index_.find(e);
    return it == index_.end() ? nullptr : &records_[it->second];
  }

  // set inserts or overwrites the record of e.
  void set(const syntax::Expr* e, Info info) {
    auto [it, inserted] = index_.try_emplace(e, 0u);
    if (!inserted) {
      records_[it->second] = std::move(info);
      return;
    }
    if (!free_.empty()) {
      it->second = free_.back();
      free_.pop_back();
      records_[it->second] = std::move(info);
    } else {
      it->second = static_cast<std::uint32_t>(records_.size());
      records_.push_back(std::move(info));
    }
  }

  void erase(const syntax::Expr* e) {
    auto it = index_.find(e);
    if (it == index_.end()) return;
    std::uint32_t slot = it->second;
    index_.erase(e);
    records_[slot] = Info();  // drop what the record holds now
    free_.push_back(slot);
  }

  // forEach calls f(expr, record) for every entry, in no particular order.
  template <class F>
  void forEach(F f) {
    for (auto& [e, slot] : index_) f(e, records_[slot]);
  }

  std::size_t size() const { return index_.size(); }

  // clear drops every entry and gives the memory back.
  void clear() {
    // Assigning {} would keep the vectors' capacity.
    index_ = decltype(index_)();
    records_ = decltype(records_)();
    free_ = decltype(free_)();
  }

 private:
  source::PointerMap<const syntax::Expr*, std::uint32_t> index_;
  std::vector<Info> records_;
  std::vector<std::uint32_t> free_;
};

}  // namespace golang::types
