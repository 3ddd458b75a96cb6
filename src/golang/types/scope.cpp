// Scopes: small ones are searched linearly, big ones through an index.
#include "golang/types/scope.h"

namespace golang::types {

namespace {
// Below this size a linear scan beats hashing (most block scopes are tiny).
constexpr std::size_t kIndexThreshold = 16;
}  // namespace

Object* Scope::lookup(std::string_view name) const {
  if (!index_.empty()) {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
  }
  for (Object* obj : ordered_) {
    if (obj->name == name) return obj;
  }
  return nullptr;
}

Object* Scope::insert(Object* obj) {
  if (Object* existing = lookup(obj->name)) return existing;
  ordered_.push_back(obj);
  if (!index_.empty()) {
    index_.emplace(obj->name, obj);
  } else if (ordered_.size() > kIndexThreshold) {
    index_.reserve(ordered_.size() * 2);
    for (Object* o : ordered_) index_.emplace(o->name, o);
  }
  if (obj->parent == nullptr) obj->parent = this;
  return nullptr;
}

std::pair<Scope*, Object*> Scope::lookupParent(std::string_view name, Pos at) const {
  for (const Scope* s = this; s != nullptr; s = s->parent) {
    Object* obj = s->lookup(name);
    if (obj != nullptr && (at == NoPos || obj->scopePos <= at)) return {const_cast<Scope*>(s), obj};
  }
  return {nullptr, nullptr};
}

}  // namespace golang::types
