// Scopes: small ones are searched linearly, big ones through an index.
#include "golang/types/scope.h"

namespace golang::types {

namespace {
// Below this size a linear scan beats hashing (most block scopes are tiny).
constexpr std::size_t kIndexThreshold = 16;
}  // namespace

std::uint64_t Scope::nameHash(std::string_view name) {
  // FNV-1a: identifiers are short, and the hash is computed once per lookup chain.
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h | 1;  // never 0, which means "not computed"
}

Object* Scope::lookupHashed(std::string_view name, std::uint64_t& hash) const {
  if (entries_.empty()) return nullptr;
  if (hash == 0) hash = nameHash(name);
  if (index_.empty()) {
    // Hashes first: a name is only compared when its hash matches.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].hash == hash && entries_[i].name == name) return ordered_[i];
    }
    return nullptr;
  }
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    std::uint32_t entry = index_[slot];
    if (entry == 0) return nullptr;
    const Entry& e = entries_[entry - 1];
    if (e.hash == hash && e.name == name) return ordered_[entry - 1];
  }
}

Object* Scope::lookup(std::string_view name) const {
  std::uint64_t hash = 0;
  return lookupHashed(name, hash);
}

void Scope::indexEntry(std::uint32_t entry) {
  const Entry& e = entries_[entry];
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = e.hash & mask;
  while (index_[slot] != 0) slot = (slot + 1) & mask;
  index_[slot] = entry + 1;
}

Object* Scope::insert(Object* obj) {
  std::uint64_t hash = 0;
  if (Object* existing = lookupHashed(obj->name, hash)) return existing;
  if (hash == 0) hash = nameHash(obj->name);
  ordered_.push_back(obj);
  entries_.push_back({obj->name, hash});
  const std::size_t count = entries_.size();
  if (count > kIndexThreshold && index_.size() < 2 * count) {
    // (Re)build with room to spare, so probes stay short.
    std::size_t size = 64;
    while (size < 4 * count) size *= 2;
    index_.assign(size, 0);
    for (std::size_t i = 0; i < count; ++i) indexEntry(static_cast<std::uint32_t>(i));
  } else if (!index_.empty()) {
    indexEntry(static_cast<std::uint32_t>(count - 1));
  }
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
