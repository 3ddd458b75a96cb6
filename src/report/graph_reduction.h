// Which edges of the package graph a path of other edges already implies.
//
// Owns: the transitive-reduction test used to keep large graphs legible and
// quick to lay out.
// May use: package_graph.h. Pure function.
#pragma once

#include <vector>

#include "report/package_graph.h"

namespace report {

// ImpliedEdges marks each edge u -> v for which v can also be reached from u
// over two or more edges. Edges on a cycle are never marked, so cycles are
// always drawn whole.
std::vector<bool> ImpliedEdges(const PackageGraph& graph);

}  // namespace report
