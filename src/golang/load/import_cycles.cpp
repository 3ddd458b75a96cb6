/*
 * Finds cycle-closing imports with a three-colour depth-first walk and answers lookups in the
 * resulting table. The table holds package pointers and views into their import strings, so the
 * graph must outlive it and its import lists must not change meanwhile.
 */
#include "golang/load/import_cycles.h"

#include <algorithm>
#include <cstdint>

namespace golang::load {

CycleImports importsClosingCycles(const PackageGraph& graph) {
  // White is unvisited, Grey is on the stack, Black is finished. White must stay the zero
  // enumerator, because color[...] value-initialises a missing entry.
  enum class Color : std::uint8_t { White, Grey, Black };
  std::unordered_map<const ListedPackage*, Color> color;
  color.reserve(graph.all.size());
  CycleImports cycles;

  // An explicit stack of (package, next import to follow), so that a long
  // chain of imports cannot exhaust the thread's stack.
  struct Frame {
    const ListedPackage* package;
    std::size_t next;
  };
  std::vector<Frame> stack;
  for (const ListedPackage* root : graph.roots) {
    if (color[root] != Color::White) continue;
    color[root] = Color::Grey;
    stack.push_back({root, 0});
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next == top.package->imports.size()) {
        color[top.package] = Color::Black;
        stack.pop_back();
        continue;
      }
      const std::string& path = top.package->imports[top.next++];
      const ListedPackage* imported = graph.find(path);
      if (imported == nullptr) continue;
      Color& seen = color[imported];
      // If a imports b and b imports a, a walk from a meets Grey a while at b, so b's import of a
      // is recorded.
      if (seen == Color::Grey) {
        cycles[top.package].push_back(path);
      } else if (seen == Color::White) {
        seen = Color::Grey;
        stack.push_back({imported, 0});  // invalidates top
      }
    }
  }
  return cycles;
}

bool closesCycle(const CycleImports& cycles, const ListedPackage* importer, std::string_view resolvedPath) {
  if (cycles.empty()) return false;
  auto it = cycles.find(importer);
  if (it == cycles.end()) return false;
  return std::find(it->second.begin(), it->second.end(), resolvedPath) != it->second.end();
}

}  // namespace golang::load
