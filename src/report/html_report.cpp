/*
 * Assembles the whole page as one string. HtmlReport writes the head, then lets a writer for each
 * section append to the same Page in the order of the navigation links, and ends with the JSON
 * data and the script. Names and labels go through the escaping methods of Page, while finished
 * markup, such as the SVG and the fixed table heads, goes in unchanged. Figures in tables carry a
 * separate sort key, so what is shown can be rounded without changing the order.
 */
#include "report/html_report.h"

#include <cmath>
#include <cstdio>

#include "report/hotspots.h"
#include "report/labels.h"
#include "report/page_data.h"
#include "report/report_assets.h"
#include "report/summary.h"
#include "report/text_format.h"

namespace report {
namespace {

// Page is a small writer for the HTML text.
class Page {
 public:
  // Appends without escaping, so the argument must be finished markup. Names that come from the
  // model belong in text instead. Like the other writers it returns the page, so calls can be
  // chained.
  Page& raw(std::string_view text) {
    out_.append(text);
    return *this;
  }
  Page& text(std::string_view text) {
    AppendHtml(out_, text);
    return *this;
  }
  Page& number(std::uint64_t value) {
    out_ += std::to_string(value);
    return *this;
  }
  // cell writes a table cell whose sort key is `key` (empty for undefined).
  Page& cell(std::string_view shown, std::string_view key, std::string_view style = {}) {
    out_ += "<td class=\"num\" data-v=\"";
    AppendHtml(out_, key);
    out_ += "\"";
    // style is not escaped, unlike the key and the shown text, so it must not contain a double
    // quote. An empty style leaves the attribute out.
    if (!style.empty()) out_.append(" style=\"").append(style).append("\"");
    out_ += ">";
    AppendHtml(out_, shown);
    out_ += "</td>";
    return *this;
  }
  // Shows plain digits, since the same string serves as the sort key and a thousands separator
  // would spoil it as a number.
  Page& count(std::uint64_t value) {
    std::string v = std::to_string(value);
    return cell(v, v);
  }
  // Leaves the page without usable content, so it has to be the last call.
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

std::string grouped(std::uint64_t value) {
  std::string digits = std::to_string(value), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits from there to the end are a multiple of three.
    // For 1234567 that holds at i = 1 and i = 4, giving 1,234,567; the test for i > 0 keeps 123456
    // from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// distanceStyle shades D from green (on the main sequence) to red (far off it).
std::string distanceStyle(double distance) {
  // An undefined distance gets no colour; the empty string makes cell omit the style attribute.
  if (std::isnan(distance)) return {};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "background:hsl(%.0f,70%%,88%%)", 120.0 * (1.0 - distance));
  return buffer;
}

void writeSummary(Page& page, const Model& model, const PackageGraph& graph) {
  Summary summary = Summarize(model);
  // The cards show these sums and the tables below show the same arrays kind by kind, so the two
  // agree.
  std::uint64_t ownElements = 0, importedElements = 0, dependencies = 0;
  for (std::uint64_t n : summary.ownElements) ownElements += n;
  for (std::uint64_t n : summary.importedElements) importedElements += n;
  for (std::uint64_t n : summary.dependencies) dependencies += n;

  page.raw("<section id=\"summary\"><h2>Summary</h2><div class=\"cards\">");
  auto card = [&](std::string_view label, std::uint64_t value, std::string_view tip) {
    page.raw("<div class=\"card\" title=\"").text(tip).raw("\"><b>").text(grouped(value)).raw("</b><span>");
    page.text(label).raw("</span></div>");
  };
  card("packages", summary.packages, "packages of the analysed module");
  card("files", summary.files, "source files of the analysed module");
  card("elements", ownElements, "elements declared in the module (types, functions, fields, variables, constants)");
  card("imported elements", importedElements, "elements of other modules that the module refers to");
  card("dependencies", dependencies, "element dependencies: uses, reads, writes and calls");
  // The number of cycles comes from the package graph and not from the summary, which is why this
  // function takes both.
  card("package cycles", static_cast<std::uint64_t>(graph.cycles), "groups of packages or modules that depend on each other in a circle");
  page.raw("</div><div class=\"columns\">");

  page.raw("<table class=\"small\"><caption>Elements by kind</caption><thead><tr><th>kind</th><th class=\"num\">"
           "module</th><th class=\"num\">imported</th></tr></thead><tbody>");
  // Turns the counter into the enum, so the kinds must be numbered from 0 without gaps, in the
  // order in which the summary arrays are filled.
  for (std::size_t k = 0; k < kElementKindCount; ++k) {
    page.raw("<tr><td>").text(ElementKindLabel(ElementKind(k))).raw("</td>");
    page.count(summary.ownElements[k]).count(summary.importedElements[k]).raw("</tr>");
  }
  page.raw("</tbody></table>");

  page.raw("<table class=\"small\"><caption>Dependencies by kind</caption><thead><tr><th>kind</th><th class=\"num\">"
           "count</th></tr></thead><tbody>");
  // Indexed by dependency kind: the texts must follow the order of the enum, with one for each
  // kind.
  static constexpr std::string_view kMeaning[] = {"uses a type or function", "reads a constant or variable",
                                                  "assigns a variable or field", "calls a function"};
  for (std::size_t k = 0; k < kDependencyKindCount; ++k) {
    page.raw("<tr><td title=\"").text(kMeaning[k]).raw("\">").text(DependencyKindTag(DependencyKind(k))).raw("</td>");
    page.count(summary.dependencies[k]).raw("</tr>");
  }
  page.raw("</tbody></table>");

  page.raw("<table class=\"small\"><caption>Imported modules referred to</caption><thead><tr><th>module</th>"
           "<th class=\"num\">packages</th><th class=\"num\">dependencies</th></tr></thead><tbody>");
  for (const ModuleUse& use : summary.modulesUsed) {
    page.raw("<tr><td>").text(ModuleLabel(model, use.module)).raw("</td>");
    page.count(use.packages).count(use.dependencies).raw("</tr>");
  }
  // Keeps the table from ending in an empty body; the cell spans its three columns.
  if (summary.modulesUsed.empty()) page.raw("<tr><td colspan=\"3\" class=\"muted\">none</td></tr>");
  page.raw("</tbody></table></div></section>\n");
}

void writeGraph(Page& page, const DrawingResult& drawing, bool hasModules) {
  page.raw("<section id=\"graph\"><h2>Package graph</h2><div class=\"toolbar\">");
  if (hasModules) {
    page.raw("<label title=\"packages of other modules, one node per module\"><input type=\"checkbox\" "
             "id=\"show-modules\" checked> other modules</label>");
  }
  // Without implied edges, as in a graph small enough to be routed whole, the checkbox would have
  // no effect and is left out. It starts unchecked, while the one for other modules starts
  // checked.
  if (drawing.impliedEdges > 0) {
    page.raw("<label title=\"dependencies that a path through other packages already implies; they are drawn "
             "straight and shown for the selected package anyway\"><input type=\"checkbox\" id=\"show-implied\"> "
             "implied edges (")
        .number(drawing.impliedEdges)
        .raw(")</label>");
  }
  page.raw("<span class=\"zoom\"><button id=\"zoom-out\" title=\"zoom out\">&minus;</button><button id=\"zoom-fit\" "
           "title=\"fit to width\">fit</button><button id=\"zoom-in\" title=\"zoom in\">+</button></span>");
  page.raw("<span class=\"legend\"><span class=\"swatch pkg\"></span>package of the module <span class=\"swatch "
           "mod\"></span>other module <span class=\"swatch cyc\"></span>on a cycle <span class=\"line\"></span>depends "
           "on (thicker: more dependencies)</span></div>");
  // The SVG is markup already and must not be escaped. drawing.error is not looked at here, so the
  // caller has to deal with a failed drawing beforehand.
  page.raw("<div class=\"graph-area\"><div id=\"graph-view\">").raw(drawing.svg).raw("</div>");
  page.raw("<aside id=\"details\"><p class=\"muted\">Click a package to see its figures and neighbours; hover an "
           "edge for its weight.</p></aside></div></section>\n");
}

void writePackageTable(Page& page, const Model& model, const std::vector<PackageMetrics>& table) {
  page.raw("<section id=\"packages\"><h2>Packages</h2><div class=\"scroll\"><table id=\"package-table\" "
           "class=\"sortable\"><thead><tr><th data-type=\"text\">package</th><th title=\"source files\">files</th>");
  static constexpr std::string_view kShort[] = {"structs", "interfaces", "funcs (no body)", "funcs", "vars",
                                                "consts",  "other types", "embedded"};
  // Catches a kind that is added without a column head. It cannot notice a changed order, so the
  // heads have to be kept in the order of the enum by hand.
  static_assert(std::size(kShort) == kElementKindCount);
  for (std::size_t k = 0; k < kElementKindCount; ++k) {
    page.raw("<th title=\"").text(ElementKindLabel(ElementKind(k))).raw("\">").text(kShort[k]).raw("</th>");
  }
  page.raw("<th title=\"mean cyclomatic complexity of the functions with body\">mean CC</th>"
           "<th title=\"highest cyclomatic complexity\">max CC</th>"
           "<th title=\"afferent coupling: packages that depend on this one\">Ca</th>"
           "<th title=\"efferent coupling: packages this one depends on\">Ce</th>"
           "<th title=\"instability Ce / (Ca + Ce)\">I</th>"
           "<th title=\"abstractness: interfaces / (structs + interfaces)\">A</th>"
           "<th title=\"distance from the main sequence |A + I - 1|\">D</th></tr></thead><tbody>");
  for (const PackageMetrics& row : table) {
    std::string label = PackageLabel(model, row.package);
    // The row carries the package's index in the model, while the link and the sort key use its
    // label.
    page.raw("<tr data-p=\"").number(row.package).raw("\"><td data-v=\"").text(label).raw("\"><a href=\"#pkg=");
    page.text(label).raw("\" class=\"pkg-link\">").text(label).raw("</a></td>");
    page.count(row.files);
    // Must yield as many cells as there are kind columns in the head, in the same order, or the
    // figures after them would shift under the wrong titles.
    for (std::uint32_t n : row.elements) page.count(n);
    // Two decimals are shown and six are used for sorting, so means of 3.141 and 3.144 both read
    // 3.14 but still sort apart. An undefined value shows a dash and has an empty key.
    page.cell(Ratio(row.meanCyclomatic, 2, "–"), Ratio(row.meanCyclomatic, 6, ""));
    page.count(static_cast<std::uint64_t>(row.maxCyclomatic)).count(row.afferent).count(row.efferent);
    page.cell(Ratio(row.instability, 2, "–"), Ratio(row.instability, 6, ""));
    page.cell(Ratio(row.abstractness, 2, "–"), Ratio(row.abstractness, 6, ""));
    page.cell(Ratio(row.distance, 2, "–"), Ratio(row.distance, 6, ""), distanceStyle(row.distance));
    page.raw("</tr>\n");
  }
  page.raw("</tbody></table></div><p class=\"note\">Ca and Ce count packages of any module, imported ones one by "
           "one. I is undefined (–) for a package linked to no other, and so is D; A is 0 for a package that "
           "declares neither structs nor interfaces. Click a column to sort.</p></section>\n");
}

void writeHotspots(Page& page, const Model& model) {
  page.raw("<section id=\"hotspots\"><h2>Hotspots</h2><div class=\"scroll\"><table id=\"hotspot-table\" "
           "class=\"sortable\"><thead><tr><th>#</th><th data-type=\"text\">function</th><th data-type=\"text\">"
           "package</th><th data-type=\"text\">file</th><th>line</th><th title=\"statements in the body\">statements"
           "</th><th title=\"deepest nesting of blocks\">nesting</th><th title=\"cyclomatic complexity\">cyclomatic"
           "</th><th title=\"cyclomatic complexity counting a switch as one decision\">modified</th></tr></thead><tbody>");
  // Raised before it is written, so the first row shows 1. If it is still 0 after the loop, the
  // list was empty and a sentence says so below the table.
  std::uint64_t rank = 0;
  // Called without a count, so the table has at most kHotspotCount rows, already in their final
  // order.
  for (std::uint32_t e : Hotspots(model)) {
    const Element& element = model.elements[e];
    std::string name = ElementName(model, e), package = PackageLabel(model, model.PackageOf(e));
    std::string file = FilePath(model, element.file);
    page.raw("<tr>").count(++rank).raw("<td data-v=\"").text(name).raw("\"><a class=\"find-link\" href=\"#find=");
    page.text(name).raw("\">").text(name).raw("</a></td><td data-v=\"").text(package).raw("\">").text(package);
    page.raw("</td><td data-v=\"").text(file).raw("\">").text(file).raw("</td>");
    page.count(static_cast<std::uint64_t>(element.line));
    const BodyMetrics& m = element.metrics;
    page.count(static_cast<std::uint64_t>(m.statements)).count(static_cast<std::uint64_t>(m.maxNesting));
    page.count(static_cast<std::uint64_t>(m.cyclomatic)).count(static_cast<std::uint64_t>(m.modifiedCyclomatic));
    page.raw("</tr>\n");
  }
  page.raw("</tbody></table></div>");
  if (rank == 0) page.raw("<p class=\"muted\">The module has no function with a body.</p>");
  page.raw("</section>\n");
}

void writeFinder(Page& page) {
  // Writes the search field and two empty holders for the count and the results, which is why no
  // model is passed in.
  page.raw("<section id=\"finder\"><h2>Find an element</h2><div class=\"toolbar\"><input id=\"find\" type=\"search\" "
           "placeholder=\"name, e.g. Area or Circle.Area\" autocomplete=\"off\" spellcheck=\"false\">"
           "<span id=\"find-count\" class=\"muted\"></span></div><div id=\"find-results\"></div>"
           "<p class=\"note\">The address bar keeps the query (#find=…), so a link shares it.</p></section>\n");
}

}  // namespace

// The graph, table and drawing must have been made from this same model, because the indices they
// hold are looked up in it. The model needs at least one module, as modules[0] is read without a
// check; its name may be empty, and the heading then shows a substitute.
std::string HtmlReport(const ReportInputs& in) {
  const Model& model = in.model;
  Page page;
  page.raw("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>");
  page.text(model.modules[0].name).raw(" · gomodel report</title><style>").raw(kReportCss).raw("</style></head>\n");
  page.raw("<body><header><h1>").text(model.modules[0].name.empty() ? "(unnamed module)" : model.modules[0].name);
  page.raw("</h1><nav><a href=\"#summary\">Summary</a><a href=\"#graph\">Graph</a><a href=\"#packages\">Packages</a>"
           "<a href=\"#hotspots\">Hotspots</a><a href=\"#finder\">Finder</a></nav></header><main>\n");
  bool hasModules = false;
  // A single module node is enough for the checkbox that hides other modules to be offered.
  for (const GraphNode& node : in.graph.nodes) hasModules = hasModules || node.kind == GraphNode::Kind::Module;
  writeSummary(page, model, in.graph);
  writeGraph(page, in.drawing, hasModules);
  writePackageTable(page, model, in.table);
  writeHotspots(page, model);
  writeFinder(page);
  page.raw("</main><footer>Made by gomodel-report ").text(in.version).raw(" from the model that gomodel prints."
                                                                          "</footer><div id=\"tip\" hidden></div>\n");
  // Browsers do not decode character references inside a script element, so the JSON goes in
  // unescaped, and it must not contain a closing script tag, which would end the element early.
  // The data and the sections stand before the script because an inline script runs as soon as it
  // is parsed and finds just the elements above it.
  page.raw("<script type=\"application/json\" id=\"report-data\">")
      .raw(PageData(model, in.graph, in.drawing.implied))
      .raw("</script>\n<script>")
      .raw(kReportJs)
      .raw("</script></body></html>\n");
  return page.take();
}

}  // namespace report
