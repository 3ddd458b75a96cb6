// Laying out a DOT graph with Graphviz and rendering it to SVG in memory.
//
// Owns: one Graphviz context per call, with the `dot` layered layout and
// the core SVG renderer linked in (no plugin configuration is read at run
// time), and the trimming of the SVG text to an element that can stand
// inline in an HTML page.
// May use: libgvc, libcgraph and Graphviz's dot-layout and core plugins.
// Graphviz keeps global state, so calls must come from one thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

// Where the layout put a node, in the coordinates of the SVG's top group
// (Graphviz's "graph0": x to the right, y downwards, in points).
struct NodeBox {
  std::string name;
  double x = 0, y = 0;           // centre
  double width = 0, height = 0;  // in points
};

struct SvgResult {
  std::string svg;  // starts with "<svg"; no XML prologue, no comments, no <title>
  std::vector<NodeBox> nodes;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

SvgResult LayoutSvg(std::string_view dot);

}  // namespace report
