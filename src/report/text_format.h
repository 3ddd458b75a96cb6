// Escaping and number formatting shared by the report's writers.
//
// Owns: the quoting rules of HTML, JSON (safe inside a <script> element),
// CSV and DOT, and the printed form of the report's ratios.
// May use: the C++ runtime only. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace report {

// AppendHtml escapes & < > " ' so the text fits both element content and
// quoted attribute values.
void AppendHtml(std::string& out, std::string_view text);
std::string Html(std::string_view text);

// AppendJsonString writes a quoted JSON string; < > & and U+2028/U+2029 are
// escaped too, so the JSON text can stand inside a <script> element. The text
// is valid UTF-8 (the model reader only accepts that).
void AppendJsonString(std::string& out, std::string_view text);

// CsvField quotes a field when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);

// DotString writes a quoted DOT string.
std::string DotString(std::string_view text);

// Ratio prints a figure with `decimals` decimals, and NaN (undefined) as
// `undefined`.
std::string Ratio(double value, int decimals, std::string_view undefined);

}  // namespace report
