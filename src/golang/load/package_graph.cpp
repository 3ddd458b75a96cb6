/*
 * Stores listed packages in arrival order and looks them up by import path.
 */
#include "golang/load/package_graph.h"

namespace golang::load {

std::string_view ListedPackage::resolveImport(std::string_view path) const {
  // The map holds only renamed imports, rarely more than a handful.
  for (const auto& [source, resolved] : importMap)
    if (source == path) return resolved;
  return path;
}

void PackageGraph::add(std::unique_ptr<ListedPackage> package) {
  ListedPackage* record = package.get();
  all.push_back(std::move(package));
  if (!record->depOnly) roots.push_back(record);
  // The key views the record's own importPath, so that string must stay unchanged once indexed; a
  // later duplicate remains in all.
  byImportPath_.try_emplace(record->importPath, record);
}

const ListedPackage* PackageGraph::find(std::string_view importPath) const {
  auto it = byImportPath_.find(importPath);
  return it == byImportPath_.end() ? nullptr : it->second;
}

}  // namespace golang::load
