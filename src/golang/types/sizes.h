// Sizes: the memory layout the gc compiler gives Go types on one GOARCH
// (word size and maximum alignment), for unsafe.Sizeof, Alignof and
// Offsetof. It follows the toolchain's types.SizesFor("gc", GOARCH): strings
// and interfaces are two words, slices three, complex numbers align like
// their halves, and a struct whose last field has size zero is padded so
// that a pointer to that field stays inside the struct.
//
// Owns: a cache of computed sizes and alignments, keyed by type identity.
// Calls: type.h (underlying, asNamed), object.h (field types), package.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "golang/types/type.h"

namespace golang::types {

class Sizes {
 public:
  // forArch gives the gc sizes of a GOARCH ("amd64", "386", ...), or nullopt
  // for an architecture gc does not know.
  static std::optional<Sizes> forArch(std::string_view goarch);
  // forTarget gives the sizes a program checks with: goarch's (the host's
  // when empty), or amd64's for an architecture gc does not know.
  static Sizes forTarget(std::string_view goarch);
  // hostArch is the GOARCH of the machine this program was built for
  // ("amd64" when it cannot tell).
  static std::string_view hostArch();

  std::int64_t wordSize() const { return wordSize_; }
  std::int64_t maxAlign() const { return maxAlign_; }

  // sizeOf is the size in bytes; -1 when it exceeds int64 (a huge array)
  // or when the type has no size (a type parameter, an invalid recursive
  // type). Untyped basic types count as one word.
  std::int64_t sizeOf(Type* t);
  // alignOf is the alignment in bytes, at least 1.
  std::int64_t alignOf(Type* t);
  // offsetsOf gives the byte offset of every field; -1 from the first field
  // whose offset exceeds int64.
  std::vector<std::int64_t> offsetsOf(const Struct* s);

 private:
  Sizes(std::int64_t wordSize, std::int64_t maxAlign) : wordSize_(wordSize), maxAlign_(maxAlign) {}

  std::int64_t computeSize(Type* t);
  std::int64_t computeAlign(Type* t);

  std::int64_t wordSize_;
  std::int64_t maxAlign_;
  std::unordered_map<const Type*, std::int64_t> sizes_;
  std::unordered_map<const Type*, std::int64_t> aligns_;
  // Types whose size or alignment is being computed: meeting one again means
  // an invalid recursive type, which must not recurse forever.
  std::unordered_set<const Type*> sizing_;
  std::unordered_set<const Type*> aligning_;
};

}  // namespace golang::types
