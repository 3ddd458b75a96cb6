// Figures of the report on a hand-made model whose values are worked out by
// hand. The model (fixtures/cycle.json):
//   module ex.com/m: a {interface I with method M, struct S, func F (CC 3)},
//                    b {method (*T).G (CC 5)}, c {constant K}
//   module ex.com/lib: x.X; the catch-all module: fmt.Println
//   F calls G twice (a->b, weight 2); G calls x.X once and fmt.Println twice;
//   x.X calls F, closing the cycle a -> b -> ex.com/lib -> a.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "report/graph_reduction.h"
#include "report/hotspots.h"
#include "report/labels.h"
#include "report/package_graph.h"
#include "report/package_metrics.h"
#include "report/summary.h"
#include "report/table_writers.h"

namespace report {
namespace {

struct Expected {
  const char* package;
  std::uint32_t ca, ce;
  double instability, abstractness, distance;  // NaN: undefined
  double meanCyclomatic;
  std::int64_t maxCyclomatic;
};

TEST(PackageMetricsTest, WorkedOutByHand) {
  Model model = fixtureModel("cycle.json");
  std::vector<PackageMetrics> table = PackageTable(model, PackageEdges(model));
  const double undefined = NAN;
  const Expected expected[] = {
      {"a", 1, 1, 0.5, 0.5, 0.0, 3.0, 3},
      {"b", 1, 2, 2.0 / 3, 0.0, 1.0 / 3, 5.0, 5},
      {"c", 0, 0, undefined, 0.0, undefined, undefined, 0},
  };
  ASSERT_EQ(table.size(), std::size(expected));
  for (std::size_t r = 0; r < table.size(); ++r) {
    const Expected& want = expected[r];
    const PackageMetrics& got = table[r];
    SCOPED_TRACE(want.package);
    EXPECT_EQ(PackageLabel(model, got.package), want.package);
    EXPECT_EQ(got.afferent, want.ca);
    EXPECT_EQ(got.efferent, want.ce);
    auto near = [](double got, double want) { return std::isnan(want) ? std::isnan(got) : std::fabs(got - want) < 1e-9; };
    EXPECT_TRUE(near(got.instability, want.instability)) << got.instability;
    EXPECT_TRUE(near(got.abstractness, want.abstractness)) << got.abstractness;
    EXPECT_TRUE(near(got.distance, want.distance)) << got.distance;
    EXPECT_TRUE(near(got.meanCyclomatic, want.meanCyclomatic)) << got.meanCyclomatic;
    EXPECT_EQ(got.maxCyclomatic, want.maxCyclomatic);
  }
  // Interface methods count as functions without body, inside their package.
  EXPECT_EQ(table[0].elements[std::size_t(ElementKind::Function)], 1u);
  EXPECT_EQ(table[0].elements[std::size_t(ElementKind::Interface)], 1u);
  EXPECT_EQ(table[0].elements[std::size_t(ElementKind::Struct)], 1u);
}

TEST(PackageGraphTest, EdgeWeightsAndCycleThroughAModule) {
  Model model = fixtureModel("cycle.json");
  std::vector<PackageEdge> packageEdges = PackageEdges(model);
  std::vector<std::tuple<std::string, std::string, std::uint64_t>> pairs;
  for (const PackageEdge& e : packageEdges) {
    pairs.emplace_back(model.packages[e.from].importPath, model.packages[e.to].importPath, e.weight);
  }
  // S -> I stays inside package a and is left out.
  EXPECT_EQ(pairs, (decltype(pairs){{"ex.com/m/a", "ex.com/m/b", 2},
                                    {"ex.com/m/b", "ex.com/lib/x", 1},
                                    {"ex.com/m/b", "fmt", 2},
                                    {"ex.com/lib/x", "ex.com/m/a", 1}}));

  PackageGraph graph = BuildPackageGraph(model, packageEdges);
  // Nodes: a, b, c, then the two imported modules.
  ASSERT_EQ(graph.nodes.size(), 5u);
  EXPECT_EQ(graph.nodes[3].kind, GraphNode::Kind::Module);
  EXPECT_EQ(ModuleLabel(model, graph.nodes[3].index), "ex.com/lib");
  EXPECT_EQ(ModuleLabel(model, graph.nodes[4].index), "standard library");
  EXPECT_EQ(graph.cycles, 1);
  std::vector<int> cycles;
  for (const GraphNode& node : graph.nodes) cycles.push_back(node.cycle);
  EXPECT_EQ(cycles, (std::vector<int>{0, 0, -1, 0, -1}));
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint64_t, bool>> edges;
  for (const GraphEdge& e : graph.edges) edges.emplace_back(e.from, e.to, e.weight, e.inCycle);
  EXPECT_EQ(edges, (decltype(edges){{0, 1, 2, true}, {1, 3, 1, true}, {1, 4, 2, false}, {3, 0, 1, true}}));
}

TEST(PackageGraphTest, ImpliedEdgesSpareCycles) {
  // 0 -> 1 -> 2 and 0 -> 2: the last is implied. 3 <-> 4 is a cycle, 3 -> 5 -> 4 too.
  PackageGraph graph;
  graph.nodes.resize(6);
  graph.edges = {{0, 1, 1, false}, {0, 2, 1, false}, {1, 2, 1, false},
                 {3, 4, 1, true},  {3, 5, 1, true},  {4, 3, 1, true}, {5, 4, 1, true}};
  EXPECT_EQ(ImpliedEdges(graph), (std::vector<bool>{false, true, false, false, false, false, false}));
}

TEST(SummaryTest, CountsAndModulesReferredTo) {
  Model model = fixtureModel("cycle.json");
  Summary summary = Summarize(model);
  EXPECT_EQ(summary.packages, 3u);
  EXPECT_EQ(summary.files, 3u);
  EXPECT_EQ(summary.ownElements[std::size_t(ElementKind::FunctionWithBody)], 2u);
  EXPECT_EQ(summary.importedElements[std::size_t(ElementKind::Function)], 2u);
  EXPECT_EQ(summary.dependencies[std::size_t(DependencyKind::Call)], 6u);
  EXPECT_EQ(summary.dependencies[std::size_t(DependencyKind::Uses)], 2u);
  ASSERT_EQ(summary.modulesUsed.size(), 2u);
  EXPECT_EQ(summary.modulesUsed[1].packages, 1u);
  EXPECT_EQ(summary.modulesUsed[1].dependencies, 2u);
}

TEST(HotspotsTest, MostComplexFirstAndOnlyTheModule) {
  Model model = fixtureModel("cycle.json");
  std::vector<std::string> names;
  for (std::uint32_t e : Hotspots(model)) names.push_back(ElementName(model, e));
  EXPECT_EQ(names, (std::vector<std::string>{"(*T).G", "F"}));
  EXPECT_EQ(Hotspots(model, 1).size(), 1u);
}

TEST(TableWritersTest, UndefinedFiguresAreEmptyOrNull) {
  Model model = fixtureModel("cycle.json");
  std::vector<PackageMetrics> table = PackageTable(model, PackageEdges(model));
  std::string csv = PackageTableCsv(model, table);
  EXPECT_NE(csv.find("\nb,ex.com/m/b,1,0,0,0,1,0,0,0,0,5.0000,5,1,2,0.6667,0.0000,0.3333\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\nc,ex.com/m/c,1,0,0,0,0,0,1,0,0,,0,0,0,,0.0000,\n"), std::string::npos) << csv;
  std::string json = PackageTableJson(model, table);
  EXPECT_NE(json.find("\"mean_cyclomatic\":null,\"max_cyclomatic\":0,\"ca\":0,\"ce\":0,\"instability\":null,"
                      "\"abstractness\":0.0000,\"distance\":null}"),
            std::string::npos)
      << json;
}

}  // namespace
}  // namespace report
