// Sizes for the unsafe built-ins and for int, uint and uintptr, taken from
// the gc layout of the target architecture (sizes.h).
#include "golang/types/expr_internal.h"
#include "golang/types/program_state.h"
#include "golang/types/sizes.h"

namespace golang::types {

namespace {

Sizes sizesFor(Checker& check) { return Sizes::forTarget(check.state.goarch); }

}  // namespace

std::int64_t wordSize(Checker& check) {
  // Asked for every constant of type int: the program keeps the answer.
  return check.state.wordSize;
}

// The unsafe functions are rare, so each call gets a fresh layout cache.
std::int64_t sizeofType(Checker& check, Type* t) { return sizesFor(check).sizeOf(t); }

std::int64_t alignofType(Checker& check, Type* t) { return sizesFor(check).alignOf(t); }

std::int64_t offsetofField(Checker& check, Type* base, std::span<const int> index) {
  Sizes sizes = sizesFor(check);
  std::int64_t offs = 0;
  Type* t = base;
  for (int i : index) {
    auto* s = as<Struct>(underlying(t));
    if (s == nullptr || i < 0 || static_cast<std::size_t>(i) >= s->fields.size()) return -1;
    std::vector<std::int64_t> offsets = sizes.offsetsOf(s);
    std::int64_t o = offsets[static_cast<std::size_t>(i)];
    if (o < 0) return -1;
    offs += o;
    t = s->fields[static_cast<std::size_t>(i)]->type();
  }
  return offs;
}

}  // namespace golang::types
