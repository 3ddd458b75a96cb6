// The package graph as inline SVG.
//
// Owns: the choice of what Graphviz lays out and routes. A small graph is
// laid out whole. In a large one (std has 2,400 edges) the edges that a path
// of other edges implies would cost most of the layout time and hide the
// structure, so only the rest is laid out and routed; the implied edges are
// then drawn as straight lines between the placed nodes, with the class
// "implied" so that the page can show them on demand.
// May use: package_graph.h, graph_reduction.h, dot_writer.h, graph_layout.h.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/model.h"
#include "report/package_graph.h"

namespace report {

// Graphs with more edges than this are laid out without their implied edges.
inline constexpr std::size_t kRoutedEdgeLimit = 300;

struct DrawingResult {
  std::string svg;
  std::vector<bool> implied;     // per edge: drawn straight, outside the layout
  std::size_t impliedEdges = 0;  // how many are
  std::string error;
  bool ok() const { return error.empty(); }
};

DrawingResult DrawPackageGraph(const Model& model, const PackageGraph& graph);

}  // namespace report
