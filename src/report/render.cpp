/*
 * Computes the package edges once, then only what the requested output needs: the graph for DOT,
 * the metrics table for CSV and JSON, and both plus a drawing for HTML.
 */
#include "report/render.h"

#include "report/dot_writer.h"
#include "report/graph_drawing.h"
#include "report/html_report.h"
#include "report/package_graph.h"
#include "report/package_metrics.h"
#include "report/table_writers.h"

namespace report {

RenderResult Render(const Model& model, OutputKind kind, std::string_view version) {
  RenderResult result;
  std::vector<PackageEdge> edges = PackageEdges(model);
  switch (kind) {
    case OutputKind::Dot:
      result.text = PackageGraphDot(model, BuildPackageGraph(model, edges));
      return result;
    case OutputKind::MetricsCsv:
      result.text = PackageTableCsv(model, PackageTable(model, edges));
      return result;
    case OutputKind::MetricsJson:
      result.text = PackageTableJson(model, PackageTable(model, edges));
      return result;
    case OutputKind::Html:
      // HTML leaves the switch because it needs several results together, and its drawing step can
      // fail.
      break;
  }
  PackageGraph graph = BuildPackageGraph(model, edges);
  DrawingResult drawing = DrawPackageGraph(model, graph);
  // On failure the text stays empty and the drawing's error is passed on, so callers must check
  // ok() before using the text.
  if (!drawing.ok()) {
    result.error = drawing.error;
    return result;
  }
  std::vector<PackageMetrics> table = PackageTable(model, edges);
  result.text = HtmlReport({model, graph, table, drawing, version});
  return result;
}

}  // namespace report
