/*
 * Builds one row per package of the analysed module by tallying files, elements and package edges
 * in turn, then derives the ratios from the finished counts. The vector `row` ties the passes
 * together: it maps a package index to its table row, and kNone there makes every pass skip an
 * imported package. The ratios come last because they divide by totals that are complete only
 * after all edges are counted.
 */
#include "report/package_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

std::vector<PackageMetrics> PackageTable(const Model& model, const std::vector<PackageEdge>& packageEdges) {
  constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::uint32_t> row(model.packages.size(), kNone);
  std::vector<PackageMetrics> table;
  for (std::uint32_t p = 0; p < model.packages.size(); ++p) {
    if (!model.IsOwnPackage(p)) continue;
    row[p] = static_cast<std::uint32_t>(table.size());
    table.push_back({});
    table.back().package = p;
  }

  for (const File& file : model.files) {
    if (row[file.package] != kNone) ++table[row[file.package]].files;
  }
  // Kept beside the table because a row publishes only the mean; the sum is divided by the number
  // of bodies at the end.
  std::vector<std::int64_t> cyclomaticSum(table.size(), 0);
  for (std::uint32_t e = 0; e < model.elements.size(); ++e) {
    std::uint32_t r = row[model.PackageOf(e)];
    if (r == kNone) continue;
    const Element& element = model.elements[e];
    ++table[r].elements[static_cast<std::size_t>(element.kind)];
    if (element.kind == ElementKind::FunctionWithBody) {
      cyclomaticSum[r] += element.metrics.cyclomatic;
      table[r].maxCyclomatic = std::max(table[r].maxCyclomatic, element.metrics.cyclomatic);
    }
  }
  // Each PackageEdge is a distinct pair of packages, so counting edges counts packages.
  for (const PackageEdge& edge : packageEdges) {
    // An edge between two own packages raises Ce in one row and Ca in the other; an edge to an
    // imported package touches only the own side.
    if (row[edge.from] != kNone) ++table[row[edge.from]].efferent;
    if (row[edge.to] != kNone) ++table[row[edge.to]].afferent;
  }

  for (std::size_t r = 0; r < table.size(); ++r) {
    PackageMetrics& m = table[r];
    std::uint32_t bodies = m.functionsWithBody();
    m.meanCyclomatic = bodies == 0 ? kUndefined : static_cast<double>(cyclomaticSum[r]) / bodies;
    std::uint32_t coupling = m.afferent + m.efferent;
    m.instability = coupling == 0 ? kUndefined : static_cast<double>(m.efferent) / coupling;
    std::uint32_t interfaces = m.elements[static_cast<std::size_t>(ElementKind::Interface)];
    std::uint32_t types = interfaces + m.elements[static_cast<std::size_t>(ElementKind::Struct)];
    m.abstractness = types == 0 ? 0.0 : static_cast<double>(interfaces) / types;
    // With Ca = 1, Ce = 3, one interface and three structs, I = 0.75 and A = 0.25, so D = |0.25 +
    // 0.75 - 1| = 0.
    m.distance = std::isnan(m.instability) ? kUndefined : std::fabs(m.abstractness + m.instability - 1.0);
  }
  return table;
}

}  // namespace report
