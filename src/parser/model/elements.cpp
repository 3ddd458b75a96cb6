// Element operations: AddDependency and its duplicate index.
#include "parser/model/elements.h"

#include <cstddef>
#include <functional>
#include <unordered_map>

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

struct TargetAndLine {
  const ProgrammingElement* to;
  std::int64_t line;
  bool operator==(const TargetAndLine&) const = default;
};

struct TargetAndLineHash {
  std::size_t operator()(const TargetAndLine& key) const {
    std::size_t h = std::hash<const void*>()(key.to);
    return h ^ (std::hash<std::int64_t>()(key.line) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
};

bool isSameDependency(const Dependency& d, const ProgrammingElement* to, std::int64_t line,
                      std::string_view type) {
  return d.To == to && d.LineNumber == line && d.Type == type;
}

}  // namespace

// Maps (target, line) to the positions of the entries holding them; the type
// is compared on the few entries found. `covered` counts the entries indexed,
// so entries appended to Dependencies directly are picked up too.
struct BasicProgrammingElement::DependencyIndex {
  std::unordered_multimap<TargetAndLine, std::size_t, TargetAndLineHash> positions;
  std::size_t covered = 0;

  void catchUp(const List<Dependency>& dependencies) {
    if (covered > dependencies.size()) {  // the list was replaced by a shorter one
      positions.clear();
      covered = 0;
    }
    for (; covered < dependencies.size(); ++covered) {
      const Dependency& d = dependencies[covered];
      positions.emplace(TargetAndLine{d.To, d.LineNumber}, covered);
    }
  }

  bool contains(const List<Dependency>& dependencies, const ProgrammingElement* to,
                std::int64_t line, std::string_view type) const {
    auto [first, last] = positions.equal_range(TargetAndLine{to, line});
    for (auto it = first; it != last; ++it) {
      if (dependencies[it->second].Type == type) return true;
    }
    return false;
  }
};

BasicProgrammingElement::BasicProgrammingElement(ElementKind k) : ProgrammingElement(k) {}
BasicProgrammingElement::~BasicProgrammingElement() = default;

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
  Dependencies.push_back(Dependency{DependencyType(dependencyType), to, lineNumber});
}

}  // namespace parser
