// Import cycles as a package loader that walks the graph depth first sees
// them: roots in listing order, each package's imports in listing order. An
// import that reaches a package still being visited closes a cycle; the
// loader leaves it unresolved in the importer, so the package it names is
// seen complete everywhere else and the graph the checker follows stays
// acyclic.
//
// Owns: nothing beyond the returned table. Calls: package_graph.h.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "golang/load/package_graph.h"

namespace golang::load {

// CycleImports maps an importing package to the resolved import paths it
// must leave unresolved. Empty for every graph without a cycle.
using CycleImports = std::unordered_map<const ListedPackage*, std::vector<std::string_view>>;

// importsClosingCycles walks the graph from its roots and returns the imports
// that close a cycle. Imports of packages missing from the graph are not
// followed (they fail on their own).
CycleImports importsClosingCycles(const PackageGraph& graph);

// closesCycle reports whether importer's import of resolvedPath is in cycles.
bool closesCycle(const CycleImports& cycles, const ListedPackage* importer, std::string_view resolvedPath);

}  // namespace golang::load
