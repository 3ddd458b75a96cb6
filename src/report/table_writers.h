// The package table for tools: CSV and JSON.
//
// Owns: the column names and the printed form of the table. Undefined
// figures (see package_metrics.h) are an empty CSV field and JSON null.
// May use: model.h, package_metrics.h, labels.h, text_format.h. Pure functions.
#pragma once

#include <string>
#include <vector>

#include "report/model.h"
#include "report/package_metrics.h"

namespace report {

std::string PackageTableCsv(const Model& model, const std::vector<PackageMetrics>& table);
std::string PackageTableJson(const Model& model, const std::vector<PackageMetrics>& table);

}  // namespace report
