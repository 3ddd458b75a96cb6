/*
 * Builds the DOT text as one string: shared defaults first, then a statement for each node and for
 * each edge that is let through. Positions in graph.nodes and graph.edges serve as names and ids,
 * and the drawing code relies on that to match the laid-out boxes to the graph and to number the
 * edges it draws itself.
 */
#include "report/dot_writer.h"

#include <cmath>
#include <cstdio>

#include "report/labels.h"
#include "report/text_format.h"

namespace report {
namespace {

// Colours of the legend (the page's stylesheet uses the same ones).
constexpr const char* kPackageFill = "#dbe8f7";
constexpr const char* kPackageLine = "#3d6a9e";
constexpr const char* kModuleFill = "#eeeeee";
constexpr const char* kModuleLine = "#888888";
constexpr const char* kCycle = "#c62828";
// The straight edges in graph_drawing.cpp spell out this same colour, so a change here has to be
// made there too.
constexpr const char* kEdge = "#7d8a99";

std::string penWidth(std::uint64_t weight) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", EdgePenWidth(weight));
  return buffer;
}

}  // namespace

// Each doubling of the weight adds 0.45: weight 1 gives 0.8, 2 gives 1.25 and 8 gives 2.15. The
// weight must be at least 1, as the logarithm of 0 is minus infinity.
double EdgePenWidth(std::uint64_t weight) { return 0.8 + 0.45 * std::log2(static_cast<double>(weight)); }

std::string PackageGraphDot(const Model& model, const PackageGraph& graph, const std::vector<bool>* include) {
  std::string dot = "digraph packages {\n";
  dot += "  graph [rankdir=LR, ranksep=0.9, nodesep=0.25, fontname=\"Helvetica\", bgcolor=\"transparent\"];\n";
  dot += "  node [shape=box, style=\"rounded,filled\", fontname=\"Helvetica\", fontsize=12, height=0.32, margin=\"0.12,0.04\"];\n";
  dot += "  edge [arrowsize=0.6, color=\"" + std::string(kEdge) + "\"];\n";
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    const GraphNode& node = graph.nodes[n];
    std::string name = "n" + std::to_string(n);
    bool isPackage = node.kind == GraphNode::Kind::Package;
    std::string label = isPackage ? PackageLabel(model, node.index) : ModuleLabel(model, node.index);
    std::string path = isPackage ? model.packages[node.index].importPath : model.modules[node.index].name;
    dot += "  " + name + " [id=" + DotString(name) + ", label=" + DotString(label);
    dot += isPackage ? ", class=\"pkg" : ", class=\"mod";
    // Closes the quote that the class value opened one line above, so the two lines must stay
    // together.
    dot += node.cycle >= 0 ? " cycle\"" : "\"";
    dot += isPackage ? ", package=" : ", module=";
    dot += DotString(path);
    if (isPackage) {
      dot += ", fillcolor=\"" + std::string(kPackageFill) + "\", color=\"" + kPackageLine + "\"";
    } else {
      dot += ", style=\"rounded,filled,dashed\", fillcolor=\"" + std::string(kModuleFill) + "\", color=\"" +
             kModuleLine + "\", fontcolor=\"#444444\"";
    }
    // Has to follow the fill and outline written above: when a DOT statement repeats an attribute
    // the last value holds, so red replaces the outline colour of the kind.
    if (node.cycle >= 0) dot += ", color=\"" + std::string(kCycle) + "\", penwidth=2";
    dot += "];\n";
  }
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    // Read without a bounds check, so include needs an entry for each edge of the graph.
    if (include != nullptr && !(*include)[e]) continue;
    const GraphEdge& edge = graph.edges[e];
    bool toModule = graph.nodes[edge.to].kind == GraphNode::Kind::Module ||
                    graph.nodes[edge.from].kind == GraphNode::Kind::Module;
    dot += "  n" + std::to_string(edge.from) + " -> n" + std::to_string(edge.to) + " [id=\"e" + std::to_string(e) +
           "\", class=\"" + (toModule ? "dep ext" : "dep") + (edge.inCycle ? " cycle\"" : "\"") +
           ", dependencies=" + std::to_string(edge.weight) + ", penwidth=" + penWidth(edge.weight);
    if (edge.inCycle) dot += ", color=\"" + std::string(kCycle) + "\"";
    if (toModule) dot += ", style=dashed";
    dot += "];\n";
  }
  dot += "}\n";
  return dot;
}

}  // namespace report
