/*
 * Serialises the model and the drawn graph into one JSON object, appended piece by piece to a
 * single string. Records refer to each other by position, so each list is written in the order of
 * the vector it comes from, and dropping or reordering entries would break the indices held by
 * other lists. Every list follows one protocol: each item leaves a trailing comma, and closeList
 * turns the last one into the closing bracket.
 */
#include "report/page_data.h"

#include <algorithm>

#include "report/labels.h"
#include "report/text_format.h"

namespace report {
namespace {

void appendNumber(std::string& out, std::uint64_t value) {
  out += std::to_string(value);
  out.push_back(',');
}

// An empty list ends in '[' rather than a comma, so nothing is removed and "[" becomes "[]", while
// "[1,2," becomes "[1,2]". The text must not be empty, since back() is read first.
void closeList(std::string& out) {
  if (out.back() == ',') out.pop_back();
  out.push_back(']');
}

}  // namespace

std::string PageData(const Model& model, const PackageGraph& graph, const std::vector<bool>& implied) {
  std::string out;
  // Only an estimate to spare reallocations; longer output still grows the string as needed.
  out.reserve(model.elements.size() * 40 + model.dependencies.size() * 12);
  out += "{\"module\":";
  AppendJsonString(out, model.modules[0].name);
  out += ",\"kinds\":[";
  for (std::size_t k = 0; k < kElementKindCount; ++k) {
    AppendJsonString(out, ElementKindTag(ElementKind(k)));
    out.push_back(',');
  }
  closeList(out);
  out += ",\"depKinds\":[";
  for (std::size_t k = 0; k < kDependencyKindCount; ++k) {
    AppendJsonString(out, DependencyKindTag(DependencyKind(k)));
    out.push_back(',');
  }
  closeList(out);

  out += ",\"modules\":[";
  for (std::uint32_t m = 0; m < model.modules.size(); ++m) {
    AppendJsonString(out, m == 0 ? model.modules[0].name : ModuleLabel(model, m));
    out.push_back(',');
  }
  closeList(out);

  // Signed, so that -1 can mark a package without a node of its own. Module nodes are skipped
  // below because their index points into the modules and would overwrite an unrelated package's
  // entry.
  std::vector<std::int64_t> nodeOfPackage(model.packages.size(), -1);
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    if (graph.nodes[n].kind == GraphNode::Kind::Package) nodeOfPackage[graph.nodes[n].index] = static_cast<std::int64_t>(n);
  }
  out += ",\"packages\":[";
  for (std::uint32_t p = 0; p < model.packages.size(); ++p) {
    out.push_back('[');
    AppendJsonString(out, PackageLabel(model, p));
    out.push_back(',');
    AppendJsonString(out, model.packages[p].importPath);
    out += "," + std::to_string(model.packages[p].module) + "," + std::to_string(nodeOfPackage[p]) + "],";
  }
  closeList(out);

  out += ",\"files\":[";
  for (std::uint32_t f = 0; f < model.files.size(); ++f) {
    AppendJsonString(out, FilePath(model, f));
    out.push_back(',');
    // Files take two slots each, so file f starts at position 2f; elements below take four, so
    // element e starts at 4e.
    appendNumber(out, model.files[f].package);
  }
  closeList(out);

  out += ",\"elements\":[";
  for (std::uint32_t e = 0; e < model.elements.size(); ++e) {
    const Element& element = model.elements[e];
    AppendJsonString(out, ElementName(model, e));
    out.push_back(',');
    appendNumber(out, static_cast<std::uint64_t>(element.kind));
    appendNumber(out, element.file);
    out += std::to_string(element.line);
    out.push_back(',');
  }
  closeList(out);

  // Dependencies come grouped by the depending element; merge each group by target.
  out += ",\"deps\":[";
  std::vector<std::pair<std::uint32_t, unsigned>> targets;
  // The inner loop advances i to the start of the next group. If one element's dependencies were
  // not adjacent, it would form several groups and the same pair could be written twice.
  for (std::size_t i = 0; i < model.dependencies.size();) {
    std::uint32_t from = model.dependencies[i].from;
    targets.clear();
    for (; i < model.dependencies.size() && model.dependencies[i].from == from; ++i) {
      const Dependency& dependency = model.dependencies[i];
      // Kinds 0 and 2 between the same two elements give 1 | 4 = 5, written as a single triple.
      unsigned bit = 1u << static_cast<unsigned>(dependency.kind);
      // A linear search over this element's targets, which also keeps them in the order they were
      // first met.
      auto found = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == dependency.to; });
      if (found == targets.end()) {
        targets.emplace_back(dependency.to, bit);
      } else {
        found->second |= bit;
      }
    }
    for (const auto& [to, bits] : targets) {
      appendNumber(out, from);
      appendNumber(out, to);
      appendNumber(out, bits);
    }
  }
  closeList(out);

  out += ",\"nodes\":[";
  for (const GraphNode& node : graph.nodes) {
    out += node.kind == GraphNode::Kind::Package ? "[0," : "[1,";
    out += std::to_string(node.index) + "," + std::to_string(node.cycle) + "],";
  }
  closeList(out);
  out += ",\"edges\":[";
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    const GraphEdge& edge = graph.edges[e];
    // `implied` runs parallel to graph.edges and needs an entry for each edge.
    out += "[" + std::to_string(edge.from) + "," + std::to_string(edge.to) + "," + std::to_string(edge.weight) + "," +
           (edge.inCycle ? "1" : "0") + "," + (implied[e] ? "1" : "0") + "],";
  }
  closeList(out);
  out += "}";
  return out;
}

}  // namespace report
