// usesInOrder lists the identifiers of a checked package that refer to an
// object, with the object, in source order: the checker keeps uses on the
// identifiers only, so tests that want them all walk the trees.
#pragma once

#include <utility>
#include <vector>

#include "golang/syntax/walk.h"
#include "golang/types/program.h"

namespace golang::types::test_support {

inline std::vector<std::pair<const syntax::Ident*, Object*>> usesInOrder(const CheckedPackage& pkg) {
  struct Collector : syntax::Visitor {
    std::vector<std::pair<const syntax::Ident*, Object*>> found;
    Visitor* Visit(syntax::Node* n) override {
      if (auto* id = syntax::as<syntax::Ident>(n); id != nullptr && id->useObject != nullptr)
        found.emplace_back(id, UseTable::find(id));
      return this;
    }
  } collector;
  for (syntax::File* file : pkg.files) syntax::Walk(&collector, file);
  return std::move(collector.found);
}

}  // namespace golang::types::test_support
