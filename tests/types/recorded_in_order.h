// usesInOrder and defsInOrder list the identifiers of a checked package that
// refer to an object, or define one, with the object, in source order: the
// checker keeps both on the identifiers, so tests that want them all walk
// the trees.
#pragma once

#include <utility>
#include <vector>

#include "golang/syntax/walk.h"
#include "golang/types/program.h"

namespace golang::types::test_support {

using Recorded = std::vector<std::pair<const syntax::Ident*, Object*>>;

template <class Find>
Recorded recordedInOrder(const CheckedPackage& pkg, Find find) {
  struct Collector : syntax::Visitor {
    Find find;
    Recorded found;
    explicit Collector(Find f) : find(f) {}
    Visitor* Visit(syntax::Node* n) override {
      if (auto* id = syntax::as<syntax::Ident>(n))
        if (Object* obj = find(id)) found.emplace_back(id, obj);
      return this;
    }
  } collector(find);
  for (syntax::File* file : pkg.files) syntax::Walk(&collector, file);
  return std::move(collector.found);
}

inline Recorded usesInOrder(const CheckedPackage& pkg) {
  return recordedInOrder(pkg, [](const syntax::Ident* id) { return Info::useOf(id); });
}

inline Recorded defsInOrder(const CheckedPackage& pkg) {
  return recordedInOrder(pkg, [&pkg](const syntax::Ident* id) { return pkg.info.defOf(id); });
}

}  // namespace golang::types::test_support
