/*
 * Holds the help text and turns the argument list into an Options value. Parsing is one pass from
 * left to right that neither prints nor exits: a problem is stored as text in options.error, so
 * the caller must check that before using the other fields.
 */
#include "report/command_line.h"

namespace report {

// Option names and the csv and json values are repeated by hand in ParseOptions, so change both
// together.
const char* UsageText() {
  return "Usage: gomodel-report [OPTION]... [MODEL]\n"
         "Turn the model that gomodel prints into a self-contained HTML report of the\n"
         "module's architecture. MODEL is a file holding gomodel's output; without it,\n"
         "or when it is -, the model is read from standard input:\n"
         "\n"
         "  gomodel DIR | gomodel-report > report.html\n"
         "\n"
         "Options:\n"
         "  -o, --output FILE   write to FILE (replaced only once the output is complete)\n"
         "      --dot           write the package graph in Graphviz's DOT language\n"
         "      --metrics csv|json\n"
         "                      write the package table as CSV or JSON\n"
         "      --help          show this help and exit\n"
         "      --version       show the version and exit\n"
         "\n"
         "On bad input nothing is written, one line starting 'gomodel-report: ' goes\n"
         "to standard error, and the exit status is 1.\n";
}

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool formatChosen = false;
  // formatChosen tells an explicit choice from the default output kind. Repeating the same kind is
  // accepted.
  auto choose = [&](OutputKind kind) {
    if (formatChosen && options.output != kind) options.error = "--dot and --metrics exclude each other";
    options.output = kind;
    formatChosen = true;
  };
  bool inputSeen = false, onlyOperands = false;
  // The loop ends at the first error, so later arguments can't replace its message.
  for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the next argument whatever it looks like and advances i past it: "-o --dot" names a
    // file "--dot".
    auto value = [&](const std::string& name) -> std::string {
      if (i + 1 >= arguments.size()) {
        options.error = "option " + name + " needs a value";
        return {};
      }
      return arguments[++i];
    };
    // A lone "-" is an operand, not an option. The empty check must come before argument[0] is
    // read.
    if (onlyOperands || argument == "-" || argument.empty() || argument[0] != '-') {
      if (inputSeen) {
        // Built before options.input is overwritten, so the message can name both files.
        options.error = "expected at most one model file, got '" + options.input + "' and '" + argument + "'";
      }
      options.input = argument;
      inputSeen = true;
    } else if (argument == "--") {
      onlyOperands = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "-o" || argument == "--output") {
      options.outputFile = value(argument);
      if (options.error.empty() && options.outputFile.empty()) options.error = "option -o needs a file name";
    } else if (argument.starts_with("--output=")) {
      // 9 is the length of "--output="; the 10 below is that of "--metrics=".
      options.outputFile = argument.substr(9);
    } else if (argument == "--dot") {
      choose(OutputKind::Dot);
    } else if (argument == "--metrics" || argument.starts_with("--metrics=")) {
      std::string format = argument == "--metrics" ? value(argument) : argument.substr(10);
      // Keeps the missing-value message, which the check of the empty format would otherwise
      // overwrite.
      if (!options.error.empty()) break;
      if (format == "csv") {
        choose(OutputKind::MetricsCsv);
      } else if (format == "json") {
        choose(OutputKind::MetricsJson);
      } else {
        options.error = "--metrics takes csv or json, not '" + format + "'";
      }
    } else {
      options.error = "unknown option '" + argument + "' (see --help)";
    }
  }
  return options;
}

}  // namespace report
