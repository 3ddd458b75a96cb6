/*
 * Divides the edges into routed and implied ones and draws each set its own way. The routed edges
 * go through the DOT text to Graphviz, which returns an SVG and the box of each node; the implied
 * ones are then computed as lines between those boxes and spliced into that SVG. The layout must
 * therefore come first, and both sets keep the edge numbering of the whole graph.
 */
#include "report/graph_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "report/dot_writer.h"
#include "report/graph_layout.h"
#include "report/graph_reduction.h"

namespace report {
namespace {

struct Point {
  double x, y;
};

// boundary is where the line from the centre of `box` towards `towards`
// leaves the box.
Point boundary(const NodeBox& box, Point towards) {
  double dx = towards.x - box.x, dy = towards.y - box.y;
  // A line with no horizontal movement cannot leave through the left or right side, so infinity
  // lets the other axis decide.
  double tx = dx == 0 ? INFINITY : box.width / 2 / std::fabs(dx);
  double ty = dy == 0 ? INFINITY : box.height / 2 / std::fabs(dy);
  // t is the share of the way at which the nearer side is met. For a box of 40 by 20 at (0, 0) and
  // a target at (100, 20), tx is 0.2 and ty is 0.5, so the point is (20, 4). The cap of 1 keeps
  // the point from passing a target inside the box, and covers equal centres, where both are
  // infinite.
  double t = std::min({tx, ty, 1.0});
  return {box.x + dx * t, box.y + dy * t};
}

std::string straightEdges(const PackageGraph& graph, const std::vector<bool>& implied,
                          const std::vector<NodeBox>& boxes) {
  std::unordered_map<std::string, const NodeBox*> byName;
  for (const NodeBox& box : boxes) byName.emplace(box.name, &box);
  std::string out =
      "<defs><marker id=\"implied-arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"5\" "
      "markerHeight=\"5\" orient=\"auto\"><path d=\"M0,0L10,5L0,10z\" fill=\"#7d8a99\"/></marker></defs>\n"
      "<g class=\"implied-edges\">\n";
  char buffer[256];
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    if (!implied[e]) continue;
    const GraphEdge& edge = graph.edges[e];
    auto from = byName.find("n" + std::to_string(edge.from));
    auto to = byName.find("n" + std::to_string(edge.to));
    if (from == byName.end() || to == byName.end()) continue;
    Point a = boundary(*from->second, {to->second->x, to->second->y});
    Point b = boundary(*to->second, {from->second->x, from->second->y});
    bool external = graph.nodes[edge.from].kind == GraphNode::Kind::Module ||
                    graph.nodes[edge.to].kind == GraphNode::Kind::Module;
    std::snprintf(buffer, sizeof buffer,
                  "<g id=\"e%zu\" class=\"edge dep implied%s\"><path fill=\"none\" stroke=\"#7d8a99\" "
                  "stroke-width=\"%.2f\"%s marker-end=\"url(#implied-arrow)\" d=\"M%.2f,%.2fL%.2f,%.2f\"/></g>\n",
                  e, external ? " ext" : "", EdgePenWidth(edge.weight), external ? " stroke-dasharray=\"5,2\"" : "",
                  a.x, a.y, b.x, b.y);
    out += buffer;
  }
  out += "</g>\n";
  return out;
}

}  // namespace

DrawingResult DrawPackageGraph(const Model& model, const PackageGraph& graph) {
  DrawingResult result;
  std::vector<bool>& implied = result.implied;
  implied.assign(graph.edges.size(), false);
  // A graph of exactly 300 edges is still routed whole; at 301 the reduction starts.
  if (graph.edges.size() > kRoutedEdgeLimit) implied = ImpliedEdges(graph);
  std::vector<bool> routed(graph.edges.size());
  for (std::size_t e = 0; e < routed.size(); ++e) routed[e] = !implied[e];
  result.impliedEdges = static_cast<std::size_t>(std::count(implied.begin(), implied.end(), true));

  SvgResult layout = LayoutSvg(PackageGraphDot(model, graph, &routed));
  if (!layout.ok()) {
    result.error = layout.error;
    return result;
  }
  // Moves out the text alone; layout.nodes stays intact for the straight edges below.
  result.svg = std::move(layout.svg);
  if (result.impliedEdges == 0) return result;
  // Implied edges go first inside the top group, so the routed ones and the nodes paint over them.
  std::size_t group = result.svg.find("<g id=\"graph0\"");
  // A failed first search passes npos on, so the one test below covers both searches.
  std::size_t open = group == std::string::npos ? group : result.svg.find('>', group);
  if (open == std::string::npos) {
    // svg is already filled at this point, so a caller has to test ok() and not whether svg is
    // empty.
    result.error = "graphviz wrote an SVG without its top group";
    return result;
  }
  // Inside the group, its transform applies to the lines as well, which is needed because the
  // boxes are given in the group's coordinates.
  result.svg.insert(open + 1, "\n" + straightEdges(graph, implied, layout.nodes));
  return result;
}

}  // namespace report
