/*
 * A depth-first search with an explicit stack of frames assigns each node a component, and a
 * second pass over the nodes turns components into cycle numbers. Successors index the arrays
 * unchecked, so they must be below successors.size().
 */
#include "report/cycles.h"

#include <algorithm>

namespace report {

std::vector<int> CycleIds(const std::vector<std::vector<std::uint32_t>>& successors) {
  const std::size_t n = successors.size();
  constexpr std::uint32_t kUnvisited = UINT32_MAX;
  std::vector<std::uint32_t> order(n, kUnvisited), low(n, 0), component(n, kUnvisited);
  std::vector<bool> onStack(n, false);
  std::vector<std::uint32_t> stack;
  struct Frame {
    std::uint32_t node;
    std::size_t next;  // index of the next successor to visit
  };
  std::vector<Frame> frames;
  std::uint32_t counter = 0, components = 0;

  for (std::uint32_t start = 0; start < n; ++start) {
    if (order[start] != kUnvisited) continue;
    frames.push_back({start, 0});
    order[start] = low[start] = counter++;
    stack.push_back(start);
    onStack[start] = true;
    while (!frames.empty()) {
      // A push to frames may move its contents and leave this reference dangling, so next is
      // advanced before the push and frame is not used after it.
      Frame& frame = frames.back();
      const std::uint32_t v = frame.node;
      if (frame.next < successors[v].size()) {
        const std::uint32_t w = successors[v][frame.next++];
        if (order[w] == kUnvisited) {
          order[w] = low[w] = counter++;
          stack.push_back(w);
          onStack[w] = true;
          frames.push_back({w, 0});
        } else if (onStack[w]) {
          // An edge into a finished component must not lower low[v], or two separate components
          // would merge.
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      if (low[v] == order[v]) {
        std::uint32_t w;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[w] = false;
          component[w] = components;
        } while (w != v);
        ++components;
      }
      frames.pop_back();
      // Hands the finished node's low to its parent, as a return from recursion would.
      if (!frames.empty()) low[frames.back().node] = std::min(low[frames.back().node], low[v]);
    }
  }

  // Number the components of two or more nodes by their smallest node.
  std::vector<std::uint32_t> size(components, 0);
  for (std::uint32_t c : component) ++size[c];
  std::vector<int> cycleOfComponent(components, -1);
  std::vector<int> ids(n, -1);
  int cycles = 0;
  for (std::size_t v = 0; v < n; ++v) {
    std::uint32_t c = component[v];
    if (size[c] < 2) continue;
    // Components are numbered as they finish. With 0 and 1 on one cycle, 2 and 3 on another and an
    // edge 0 -> 2, {2, 3} finishes first, yet ids becomes 0, 0, 1, 1.
    if (cycleOfComponent[c] < 0) cycleOfComponent[c] = cycles++;
    ids[v] = cycleOfComponent[c];
  }
  return ids;
}

}  // namespace report
