// The package graph in Graphviz's DOT language.
//
// Owns: the DOT text of a PackageGraph: node and edge names, labels, styles
// (colours of the legend, cycles in red, pen width growing with the weight)
// and the id/class attributes that the page's script finds in the SVG.
// The same text is what `--dot` prints and what the layout reads.
// May use: model.h, package_graph.h, labels.h, text_format.h. Pure function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/model.h"
#include "report/package_graph.h"

namespace report {

// Node i is named n<i> with id "n<i>"; edge j gets id "e<j>". Each node
// carries `package` or `module` (its import or module path), each edge
// `dependencies` (its weight); Graphviz keeps such attributes and ignores them.
// When `include` is given, only the edges it marks are written (their ids
// stay those of the whole graph).
// EdgePenWidth is the stroke width of an edge of `weight` dependencies.
double EdgePenWidth(std::uint64_t weight);

std::string PackageGraphDot(const Model& model, const PackageGraph& graph,
                            const std::vector<bool>* include = nullptr);

}  // namespace report
