// The report page.
//
// Owns: the HTML of the page (summary, graph, package table, hotspots,
// element finder) with its stylesheet, script and data inlined, so that the
// one file opens offline. The tables are written here, so they read without
// the script; the script adds sorting, details, tooltips and the finder.
// May use: every figure of the report (summary.h, package_metrics.h,
// hotspots.h, graph_drawing.h, page_data.h), labels.h, text_format.h,
// report_assets.h. Pure function.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/graph_drawing.h"
#include "report/model.h"
#include "report/package_graph.h"
#include "report/package_metrics.h"

namespace report {

struct ReportInputs {
  const Model& model;
  const PackageGraph& graph;
  const std::vector<PackageMetrics>& table;
  const DrawingResult& drawing;
  std::string_view version;
};

std::string HtmlReport(const ReportInputs& inputs);

}  // namespace report
