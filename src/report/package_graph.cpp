/*
 * Condenses element dependencies into weighted edges between packages, then into a graph whose
 * nodes are the analysed module's packages and whole imported modules. BuildPackageGraph expects
 * edges whose indices belong to the same model, as PackageEdges returns them.
 */
#include "report/package_graph.h"

#include <algorithm>
#include <map>
#include <utility>

#include "report/cycles.h"

namespace report {

std::vector<PackageEdge> PackageEdges(const Model& model) {
  // The ordered map merges repeats and sorts edges by from, then to, so the output is stable.
  // Three dependencies from package 0 to package 2 become one edge of weight 3.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint64_t> weights;
  for (const Dependency& dependency : model.dependencies) {
    std::uint32_t from = model.PackageOf(dependency.from);
    std::uint32_t to = model.PackageOf(dependency.to);
    if (from != to) ++weights[{from, to}];
  }
  std::vector<PackageEdge> edges;
  edges.reserve(weights.size());
  for (const auto& [pair, weight] : weights) edges.push_back({pair.first, pair.second, weight});
  return edges;
}

PackageGraph BuildPackageGraph(const Model& model, const std::vector<PackageEdge>& packageEdges) {
  PackageGraph graph;
  std::vector<std::uint32_t> nodeOfPackage(model.packages.size(), kNone);
  for (std::uint32_t p = 0; p < model.packages.size(); ++p) {
    if (!model.IsOwnPackage(p)) continue;
    nodeOfPackage[p] = static_cast<std::uint32_t>(graph.nodes.size());
    // The -1 holds the place until the cycle ids are known.
    graph.nodes.push_back({GraphNode::Kind::Package, p, -1});
  }

  // Imported modules get a node only if an edge crosses their border.
  std::vector<bool> moduleReached(model.modules.size(), false);
  for (const PackageEdge& edge : packageEdges) {
    std::uint32_t fromModule = model.packages[edge.from].module, toModule = model.packages[edge.to].module;
    if (fromModule == toModule) continue;
    moduleReached[fromModule] = moduleReached[toModule] = true;
  }
  std::vector<std::uint32_t> nodeOfModule(model.modules.size(), kNone);
  for (std::uint32_t m = 1; m < model.modules.size(); ++m) {
    if (!moduleReached[m]) continue;
    nodeOfModule[m] = static_cast<std::uint32_t>(graph.nodes.size());
    graph.nodes.push_back({GraphNode::Kind::Module, m, -1});
  }
  auto nodeOf = [&](std::uint32_t package) {
    return model.IsOwnPackage(package) ? nodeOfPackage[package] : nodeOfModule[model.packages[package].module];
  };

  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint64_t> weights;
  for (const PackageEdge& edge : packageEdges) {
    std::uint32_t from = nodeOf(edge.from), to = nodeOf(edge.to);
    // Edges inside one imported module end here: both ends map to the same node, or both to kNone
    // if the module has none.
    if (from != to) weights[{from, to}] += edge.weight;
  }
  std::vector<std::vector<std::uint32_t>> successors(graph.nodes.size());
  for (const auto& [pair, weight] : weights) {
    graph.edges.push_back({pair.first, pair.second, weight, false});
    successors[pair.first].push_back(pair.second);
  }

  std::vector<int> cycle = CycleIds(successors);
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    graph.nodes[n].cycle = cycle[n];
    // Ids -1, 0 and 1 give a count of 2.
    graph.cycles = std::max(graph.cycles, cycle[n] + 1);
  }
  // The test for >= 0 matters, as two nodes outside any cycle share the id -1.
  for (GraphEdge& edge : graph.edges) edge.inCycle = cycle[edge.from] >= 0 && cycle[edge.from] == cycle[edge.to];
  return graph;
}

}  // namespace report
