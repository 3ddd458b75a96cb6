// Scopes: small ones are searched linearly, big ones through a NameIndex.
#include "golang/types/scope.h"

#include <type_traits>

namespace golang::types {

// Scopes are made by the hundred thousand: none may need a destructor call.
static_assert(std::is_trivially_destructible_v<Scope>);

Object* Scope::lookupIndexed(std::string_view name, std::uint64_t hash) const {
  int i = index_->first(
      name, hash, size_, [this](std::size_t k) { return objects_[k]->name; },
      [this](std::size_t k) { return hashes()[k]; });
  return i < 0 ? nullptr : objects_[static_cast<std::size_t>(i)];
}

Object* Scope::lookup(std::string_view name) const {
  std::uint64_t hash = 0;
  return lookupHashed(name, hash);
}

Object* Scope::insert(Object* obj, source::Arena& arena) {
  std::uint64_t hash = 0;
  if (Object* existing = lookupHashed(obj->name, hash)) return existing;
  if (hash == 0) hash = NameIndex::hashOf(obj->name);
  if (size_ == capacity_) {
    // Double into a new block; the old one stays in the arena, so the waste
    // is at most what the scope holds.
    std::uint32_t capacity = capacity_ == 0 ? 4 : 2 * capacity_;
    auto* grown = static_cast<Object**>(arena.allocate(capacity * (sizeof(Object*) + sizeof(std::uint64_t)),
                                                       alignof(std::uint64_t)));
    auto* grownHashes = reinterpret_cast<std::uint64_t*>(grown + capacity);
    for (std::uint32_t i = 0; i < size_; ++i) {
      grown[i] = objects_[i];
      grownHashes[i] = hashes()[i];
    }
    objects_ = grown;
    capacity_ = capacity;
  }
  objects_[size_] = obj;
  hashes()[size_] = hash;
  ++size_;
  if (index_ == nullptr && size_ > NameIndex::kMinimum) index_ = arena.make<NameIndex>();
  if (obj->parent == nullptr) obj->parent = this;
  return nullptr;
}

void Scope::addChild(Scope* child) {
  if (lastChild_ == nullptr) {
    firstChild_ = child;
  } else {
    lastChild_->nextSibling_ = child;
  }
  lastChild_ = child;
}

void Scope::forgetScratchChildren() {
  Scope* first = nullptr;
  Scope* last = nullptr;
  for (Scope* c = firstChild_; c != nullptr; c = c->nextSibling_) {
    if (c->scratch) continue;
    if (last == nullptr) {
      first = c;
    } else {
      last->nextSibling_ = c;
    }
    last = c;
  }
  if (last != nullptr) last->nextSibling_ = nullptr;
  firstChild_ = first;
  lastChild_ = last;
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
