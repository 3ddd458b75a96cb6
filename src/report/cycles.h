// Cycles of a directed graph, found as strongly connected components.
//
// Owns: Tarjan's algorithm over an adjacency list, run without recursion so
// that graphs of any depth fit the stack.
// May use: the C++ runtime only. Pure function of its input.
#pragma once

#include <cstdint>
#include <vector>

namespace report {

// CycleIds returns, for each node, the number of the cycle it lies on, or -1.
// A cycle here is a strongly connected component of two or more nodes; they
// are numbered 0, 1, ... in the order of their smallest node. Self-loops are
// ignored.
std::vector<int> CycleIds(const std::vector<std::vector<std::uint32_t>>& successors);

}  // namespace report
