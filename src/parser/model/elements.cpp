// Element operations: AddDependency and its duplicate index.
#include "parser/model/elements.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace parser {

std::string_view elementKindName(ElementKind kind) {
  switch (kind) {
#define ELEMENT_KIND(name) \
  case ElementKind::name:  \
    return #name;
#include "parser/model/element_kinds.def"
  }
  return "?";
}

namespace {

// Below this many entries a scan is cheaper than keeping a hash index.
constexpr std::size_t dependencyScanLimit = 8;
// The room a list of dependencies starts with.
constexpr std::size_t initialDependencyRoom = 8;

// The slot of a (target, line) pair in the index. Fully mixed: an element
// of a table writes one field on line after line, and keys that differ in
// a few low bits must not fall into one run of slots (linear probing would
// then walk the run on every insert).
std::size_t slotHash(const ProgrammingElement* to, std::int64_t line) {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(to) ^ (static_cast<std::uint64_t>(line) * 0x9e3779b97f4a7c15ULL);
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return static_cast<std::size_t>(h);
}

// lastingDependencyType returns type as text that lives until the process
// ends: one of the four kinds' constants, or a copy kept for good.
DependencyType lastingDependencyType(std::string_view type) {
  for (std::string_view known : {DependencyUses, DependencyRead, DependencyWrite, DependencyCall}) {
    if (type == known) return known;
  }
  static std::unordered_set<std::string> others;  // nodes never move, so views of them stay valid
  return *others.emplace(type).first;
}

bool isSameDependency(const Dependency& d, const ProgrammingElement* to, std::int64_t line,
                      std::string_view type) {
  return d.To == to && d.LineNumber == line && d.Type == type;
}

}  // namespace

// Open addressing over the positions of the entries (position + 1; 0 is
// empty), hashed by target and line; the type is compared on the entries
// met. A flat table: elements with many dependencies are common, and a node
// per entry cost an allocation each. `covered` counts the entries indexed,
// so entries appended to Dependencies directly are picked up too.
struct BasicProgrammingElement::DependencyIndex {
  std::vector<std::uint32_t> slots;
  std::size_t covered = 0;

  void place(const List<Dependency>& dependencies, std::size_t position) {
    const Dependency& d = dependencies[position];
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = slotHash(d.To, d.LineNumber) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<std::uint32_t>(position + 1);
  }
  void catchUp(const List<Dependency>& dependencies) {
    if (covered > dependencies.size() || 2 * dependencies.size() + 2 > slots.size()) {
      // The list was replaced by a shorter one, or outgrew the table: index it all anew.
      std::size_t size = 32;
      while (size < 4 * (dependencies.size() + 1)) size *= 2;
      slots.assign(size, 0);
      covered = 0;
    }
    for (; covered < dependencies.size(); ++covered) place(dependencies, covered);
  }
  bool contains(const List<Dependency>& dependencies, const ProgrammingElement* to, std::int64_t line,
                std::string_view type) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = slotHash(to, line) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
      if (isSameDependency(dependencies[slots[slot] - 1], to, line, type)) return true;
    }
    return false;
  }
};

BasicProgrammingElement::BasicProgrammingElement(ElementKind k) : ProgrammingElement(k) {}
BasicProgrammingElement::~BasicProgrammingElement() = default;

void BasicProgrammingElement::CompactDependencies() {
  dependencyIndex_.reset();
  Dependencies.shrinkToFit();
}

void BasicProgrammingElement::AddDependency(ProgrammingElement* to, std::int64_t lineNumber,
                                            std::string_view dependencyType) {
  if (dependencyIndex_ == nullptr && Dependencies.size() < dependencyScanLimit) {
    for (const Dependency& d : Dependencies) {
      if (isSameDependency(d, to, lineNumber, dependencyType)) return;
    }
  } else {
    if (dependencyIndex_ == nullptr) dependencyIndex_ = std::make_unique<DependencyIndex>();
    dependencyIndex_->catchUp(Dependencies);
    if (dependencyIndex_->contains(Dependencies, to, lineNumber, dependencyType)) return;
  }
  // Elements that have dependencies mostly have several: room for a few at
  // once (the list is fitted to its size when the element is complete).
  if (Dependencies.empty()) Dependencies.reserve(initialDependencyRoom);
  Dependencies.push_back(Dependency{lastingDependencyType(dependencyType), to, lineNumber});
}

}  // namespace parser
