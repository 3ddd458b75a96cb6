// Which imports a depth-first loader leaves unresolved: the walk starts at
// the roots in listing order and follows each package's imports in order,
// so the import that closes a cycle depends on where the walk entered it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "golang/load/import_cycles.h"

namespace {

using golang::load::CycleImports;
using golang::load::ListedPackage;
using golang::load::PackageGraph;

struct Listed {
  std::string path;
  std::vector<std::string> imports;
  bool depOnly = false;
};

PackageGraph graphOf(const std::vector<Listed>& listing) {
  PackageGraph graph;
  for (const Listed& l : listing) {
    auto p = std::make_unique<ListedPackage>();
    p->importPath = l.path;
    p->imports = l.imports;
    p->depOnly = l.depOnly;
    graph.add(std::move(p));
  }
  return graph;
}

// cutImports renders the table as importer -> unresolved imports.
std::map<std::string, std::vector<std::string>> cutImports(const PackageGraph& graph) {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& [importer, paths] : golang::load::importsClosingCycles(graph))
    for (std::string_view path : paths) out[importer->importPath].emplace_back(path);
  return out;
}

TEST(ImportCycles, TheImportBackToAPackageStillBeingVisitedIsCut) {
  struct Case {
    std::string name;
    std::vector<Listed> listing;
    std::map<std::string, std::vector<std::string>> cut;
  } cases[] = {
      {"no cycle", {{"d", {}}, {"c", {"d"}}, {"b", {"c", "d"}}}, {}},
      // go list lists b before a: the walk enters b first.
      {"two packages", {{"b", {"a"}}, {"a", {"b"}}}, {{"a", {"b"}}}},
      {"three packages entered at c", {{"c", {"a"}}, {"a", {"b"}}, {"b", {"c"}}}, {{"b", {"c"}}}},
      {"three packages entered at a", {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}, {{"c", {"a"}}}},
      // A root outside the cycle leads into it through a dependency.
      {"entered from outside",
       {{"x", {"y"}, true}, {"y", {"x"}, true}, {"m", {"missing", "y"}}},
       {{"x", {"y"}}}},
      // The first import finishes z; only the import back to the root is cut.
      {"cycle behind a finished package", {{"r", {"z", "s"}}, {"z", {}}, {"s", {"z", "r"}}}, {{"s", {"r"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackageGraph graph = graphOf(c.listing);
    EXPECT_EQ(cutImports(graph), c.cut);
  }
}

TEST(ImportCycles, ClosesCycleAnswersForOneImporter) {
  PackageGraph graph = graphOf({{"b", {"a"}}, {"a", {"b"}}});
  CycleImports cycles = golang::load::importsClosingCycles(graph);
  EXPECT_TRUE(golang::load::closesCycle(cycles, graph.find("a"), "b"));
  EXPECT_FALSE(golang::load::closesCycle(cycles, graph.find("b"), "a"));
  EXPECT_FALSE(golang::load::closesCycle(cycles, nullptr, "b"));
}

}  // namespace
