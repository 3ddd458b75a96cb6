// The most complex functions of the analysed module.
//
// Owns: the choice and order of the hotspot list.
// May use: model.h. Pure function of the model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "report/model.h"

namespace report {

inline constexpr std::size_t kHotspotCount = 25;

// Hotspots returns up to `count` functions with body of the analysed module,
// by cyclomatic complexity, then modified complexity, then statements, all
// descending; equal ones keep model order. Values are element indices.
std::vector<std::uint32_t> Hotspots(const Model& model, std::size_t count = kHotspotCount);

}  // namespace report
