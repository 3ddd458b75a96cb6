// The package table: size, complexity and Martin's package metrics.
//
// Owns: the figures of each package of the analysed module.
// May use: model.h, package_graph.h. Pure function of its inputs.
//
// Ca (afferent coupling) is the number of other packages, of any module,
// with an element that depends on an element of the package; Ce (efferent
// coupling) the number of other packages, of any module, holding an element
// that an element of the package depends on. Imported packages count one by
// one, not per module.
//   I = Ce / (Ca + Ce), and undefined when Ca + Ce = 0: a package linked to
//       nothing is neither stable nor unstable.
//   A = interfaces / (structs + interfaces), and 0 when the package declares
//       neither: a package of functions and values is concrete.
//   D = |A + I - 1|, undefined when I is.
// Undefined figures are NaN here; the writers print them as empty or null.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "report/model.h"
#include "report/package_graph.h"

namespace report {

struct PackageMetrics {
  std::uint32_t package = 0;
  std::array<std::uint32_t, kElementKindCount> elements{};  // by kind, children included
  std::uint32_t files = 0;
  double meanCyclomatic = 0;  // over functions with body; NaN when there are none
  std::int64_t maxCyclomatic = 0;
  std::uint32_t afferent = 0;
  std::uint32_t efferent = 0;
  double instability = 0;
  double abstractness = 0;
  double distance = 0;

  std::uint32_t functionsWithBody() const {
    return elements[static_cast<std::size_t>(ElementKind::FunctionWithBody)];
  }
};

// PackageTable gives one row per package of the analysed module, in model order.
std::vector<PackageMetrics> PackageTable(const Model& model, const std::vector<PackageEdge>& packageEdges);

}  // namespace report
