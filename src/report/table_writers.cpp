/*
 * Prints the finished metrics table in two forms that share the column names from
 * ElementKindColumn and the same number of decimals. Rows keep the order of the table, and each
 * refers to its package by index, so the model passed in must be the one the table was computed
 * from.
 */
#include "report/table_writers.h"

#include "report/labels.h"
#include "report/text_format.h"

namespace report {
namespace {

// At four decimals, 2/3 prints as 0.6667.
constexpr int kDecimals = 4;

}  // namespace

std::string PackageTableCsv(const Model& model, const std::vector<PackageMetrics>& table) {
  std::string out = "package,import_path,files";
  // The kind columns follow the enum order, which is also the index order of row.elements; the
  // values below line up with the header only while both hold.
  for (std::size_t k = 0; k < kElementKindCount; ++k) out += "," + std::string(ElementKindColumn(ElementKind(k)));
  out += ",mean_cyclomatic,max_cyclomatic,ca,ce,instability,abstractness,distance\n";
  for (const PackageMetrics& row : table) {
    out += CsvField(PackageLabel(model, row.package)) + "," + CsvField(model.packages[row.package].importPath) + "," +
           std::to_string(row.files);
    for (std::uint32_t count : row.elements) out += "," + std::to_string(count);
    // A package linked to nothing ends in "0,0,,0.0000," when it declares no interfaces:
    // instability and distance are empty, but the separators stay so the columns do not shift.
    out += "," + Ratio(row.meanCyclomatic, kDecimals, "") + "," + std::to_string(row.maxCyclomatic) + "," +
           std::to_string(row.afferent) + "," + std::to_string(row.efferent) + "," +
           Ratio(row.instability, kDecimals, "") + "," + Ratio(row.abstractness, kDecimals, "") + "," +
           Ratio(row.distance, kDecimals, "") + "\n";
  }
  return out;
}

std::string PackageTableJson(const Model& model, const std::vector<PackageMetrics>& table) {
  std::string out = "{\"module\":";
  AppendJsonString(out, model.modules[0].name);
  out += ",\"packages\":[";
  for (std::size_t r = 0; r < table.size(); ++r) {
    const PackageMetrics& row = table[r];
    // The comma goes before each row but the first, so no trailing comma arises and an empty table
    // still gives a valid empty array.
    out += r == 0 ? "\n{\"package\":" : ",\n{\"package\":";
    AppendJsonString(out, PackageLabel(model, row.package));
    out += ",\"import_path\":";
    AppendJsonString(out, model.packages[row.package].importPath);
    out += ",\"files\":" + std::to_string(row.files);
    for (std::size_t k = 0; k < kElementKindCount; ++k) {
      // The column name goes between the quotes unescaped, so it must hold no character that JSON
      // needs escaped.
      out += ",\"" + std::string(ElementKindColumn(ElementKind(k))) + "\":" + std::to_string(row.elements[k]);
    }
    // The placeholder is the bare word null, without quotes, so readers get a JSON null and not a
    // string.
    out += ",\"mean_cyclomatic\":" + Ratio(row.meanCyclomatic, kDecimals, "null") +
           ",\"max_cyclomatic\":" + std::to_string(row.maxCyclomatic) + ",\"ca\":" + std::to_string(row.afferent) +
           ",\"ce\":" + std::to_string(row.efferent) + ",\"instability\":" + Ratio(row.instability, kDecimals, "null") +
           ",\"abstractness\":" + Ratio(row.abstractness, kDecimals, "null") +
           ",\"distance\":" + Ratio(row.distance, kDecimals, "null") + "}";
  }
  out += "\n]}\n";
  return out;
}

}  // namespace report
