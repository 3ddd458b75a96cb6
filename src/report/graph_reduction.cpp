#include "report/graph_reduction.h"

#include <cstdint>

namespace report {

std::vector<bool> ImpliedEdges(const PackageGraph& graph) {
  const std::size_t n = graph.nodes.size();
  std::vector<std::vector<std::uint32_t>> successors(n);
  for (const GraphEdge& edge : graph.edges) successors[edge.from].push_back(edge.to);

  std::vector<bool> implied(graph.edges.size(), false);
  std::vector<std::uint32_t> seenBy(n, UINT32_MAX);  // the start node of the last search that reached it
  std::vector<std::uint32_t> stack;
  std::size_t e = 0;  // edges are sorted by `from`
  for (std::uint32_t u = 0; u < n; ++u) {
    // Everything reachable over two or more edges: start from the successors' successors.
    stack.clear();
    for (std::uint32_t w : successors[u]) {
      for (std::uint32_t x : successors[w]) {
        if (seenBy[x] != u) {
          seenBy[x] = u;
          stack.push_back(x);
        }
      }
    }
    while (!stack.empty()) {
      std::uint32_t x = stack.back();
      stack.pop_back();
      for (std::uint32_t y : successors[x]) {
        if (seenBy[y] != u) {
          seenBy[y] = u;
          stack.push_back(y);
        }
      }
    }
    for (; e < graph.edges.size() && graph.edges[e].from == u; ++e) {
      implied[e] = !graph.edges[e].inCycle && seenBy[graph.edges[e].to] == u;
    }
  }
  return implied;
}

}  // namespace report
