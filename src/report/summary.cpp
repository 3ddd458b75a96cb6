/*
 * Counts packages, files, elements and dependencies in single passes over the model, then
 * condenses the per-module tallies into the list of modules used.
 */
#include "report/summary.h"

namespace report {

Summary Summarize(const Model& model) {
  Summary summary;
  for (std::uint32_t p = 0; p < model.packages.size(); ++p) summary.packages += model.IsOwnPackage(p) ? 1 : 0;
  for (const File& file : model.files) summary.files += model.IsOwnPackage(file.package) ? 1 : 0;
  for (std::uint32_t e = 0; e < model.elements.size(); ++e) {
    auto& counts = model.IsOwnPackage(model.PackageOf(e)) ? summary.ownElements : summary.importedElements;
    ++counts[static_cast<std::size_t>(model.elements[e].kind)];
  }

  std::vector<ModuleUse> uses(model.modules.size());
  std::vector<bool> packageReached(model.packages.size(), false);
  for (const Dependency& dependency : model.dependencies) {
    // Counted before the filter below, so these totals include dependencies of every origin, not
    // just those leaving the analysed module.
    ++summary.dependencies[static_cast<std::size_t>(dependency.kind)];
    std::uint32_t from = model.PackageOf(dependency.from), to = model.PackageOf(dependency.to);
    if (!model.IsOwnPackage(from) || model.IsOwnPackage(to)) continue;
    ModuleUse& use = uses[model.packages[to].module];
    ++use.dependencies;
    // Ten dependencies into one package add ten to the module's dependencies but one to its
    // packages.
    if (!packageReached[to]) {
      packageReached[to] = true;
      ++use.packages;
    }
  }
  // Starts at 1 because module 0 is the analysed module.
  for (std::uint32_t m = 1; m < uses.size(); ++m) {
    if (uses[m].dependencies == 0) continue;
    uses[m].module = m;
    summary.modulesUsed.push_back(uses[m]);
  }
  return summary;
}

}  // namespace report
