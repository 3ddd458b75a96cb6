// The options of gomodel-report.
//
// Owns: parsing argv into Options, and the usage text.
// May use: the C++ runtime only. Pure functions.
#pragma once

#include <string>
#include <vector>

namespace report {

enum class OutputKind { Html, Dot, MetricsCsv, MetricsJson };

struct Options {
  OutputKind output = OutputKind::Html;
  std::string input;       // empty or "-": standard input
  std::string outputFile;  // empty: standard output
  bool help = false;
  bool version = false;
  std::string error;  // set when the arguments make no sense
};

Options ParseOptions(const std::vector<std::string>& arguments);
const char* UsageText();

}  // namespace report
