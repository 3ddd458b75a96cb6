// Scopes: small ones are searched linearly, big ones through a NameIndex.
#include "golang/types/scope.h"

namespace golang::types {

Object* Scope::lookupHashed(std::string_view name, std::uint64_t& hash) const {
  if (ordered_.empty()) return nullptr;
  if (hash == 0) hash = NameIndex::hashOf(name);
  if (ordered_.size() <= NameIndex::kMinimum) {
    for (std::size_t i = 0; i < ordered_.size(); ++i) {
      if (hashes_[i] == hash && ordered_[i]->name == name) return ordered_[i];
    }
    return nullptr;
  }
  if (index_ == nullptr) index_ = std::make_unique<NameIndex>();
  int i = index_->first(
      name, hash, ordered_.size(), [this](std::size_t k) { return ordered_[k]->name; },
      [this](std::size_t k) { return hashes_[k]; });
  return i < 0 ? nullptr : ordered_[static_cast<std::size_t>(i)];
}

Object* Scope::lookup(std::string_view name) const {
  std::uint64_t hash = 0;
  return lookupHashed(name, hash);
}

Object* Scope::insert(Object* obj) {
  std::uint64_t hash = 0;
  if (Object* existing = lookupHashed(obj->name, hash)) return existing;
  if (hash == 0) hash = NameIndex::hashOf(obj->name);
  ordered_.push_back(obj);
  hashes_.push_back(hash);
  if (obj->parent == nullptr) obj->parent = this;
  return nullptr;
}

std::pair<Scope*, Object*> Scope::lookupParent(std::string_view name, Pos at) const {
  std::uint64_t hash = 0;
  for (const Scope* s = this; s != nullptr; s = s->parent) {
    Object* obj = s->lookupHashed(name, hash);
    if (obj != nullptr && (at == NoPos || obj->scopePos <= at)) return {const_cast<Scope*>(s), obj};
  }
  return {nullptr, nullptr};
}

}  // namespace golang::types
