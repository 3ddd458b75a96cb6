/*
 * Gathers the indices of the candidate functions and sorts just the leading places that are kept,
 * so a large model is not ordered in full.
 */
#include "report/hotspots.h"

#include <algorithm>
#include <tuple>

namespace report {

std::vector<std::uint32_t> Hotspots(const Model& model, std::size_t count) {
  std::vector<std::uint32_t> functions;
  for (std::uint32_t e = 0; e < model.elements.size(); ++e) {
    if (model.elements[e].kind == ElementKind::FunctionWithBody && model.IsOwnPackage(model.PackageOf(e))) {
      functions.push_back(e);
    }
  }
  auto key = [&](std::uint32_t e) {
    const BodyMetrics& m = model.elements[e].metrics;
    // Negation puts larger figures first under an ascending comparison. The index makes each key
    // distinct, which fixes the order of ties although partial_sort is not stable.
    return std::make_tuple(-m.cyclomatic, -m.modifiedCyclomatic, -m.statements, e);
  };
  std::size_t kept = std::min(count, functions.size());
  std::partial_sort(functions.begin(), functions.begin() + static_cast<std::ptrdiff_t>(kept), functions.end(),
                    [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
  functions.resize(kept);
  return functions;
}

}  // namespace report
