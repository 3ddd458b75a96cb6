// The figures of the report's summary.
//
// Owns: counts of packages, files, elements by kind and dependencies by
// kind, and the imported modules the analysed module refers to.
// May use: model.h. Pure function of the model.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "report/model.h"

namespace report {

struct ModuleUse {
  std::uint32_t module = 0;
  std::uint32_t packages = 0;      // its packages that some dependency reaches
  std::uint64_t dependencies = 0;  // dependencies from the analysed module into it
};

struct Summary {
  std::uint32_t packages = 0;  // of the analysed module
  std::uint32_t files = 0;
  // Elements by kind, declared in the analysed module and created on demand for imported ones.
  std::array<std::uint64_t, kElementKindCount> ownElements{};
  std::array<std::uint64_t, kElementKindCount> importedElements{};
  std::array<std::uint64_t, kDependencyKindCount> dependencies{};
  std::vector<ModuleUse> modulesUsed;  // in model order; only those referred to
};

Summary Summarize(const Model& model);

}  // namespace report
