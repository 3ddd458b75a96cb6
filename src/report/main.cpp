// gomodel-report: read the model gomodel prints and write an HTML report of
// the module's architecture, its package graph in DOT, or its package table.
// Output is built whole before anything is written; on failure one line
// "gomodel-report: ..." goes to standard error and the status is 1.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "report/command_line.h"
#include "report/file_io.h"
#include "report/model_reader.h"
#include "report/render.h"

namespace {

int fail(const std::string& message) {
  std::string line = "gomodel-report: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return 1;
}

int run(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  report::Options options = report::ParseOptions(arguments);
  if (!options.error.empty()) return fail(options.error);
  if (options.help) {
    std::fputs(report::UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("gomodel-report %s\n", GOMODEL_VERSION);
    return 0;
  }
  std::string input, error;
  if (!report::ReadAll(options.input, input, error)) return fail(error);
  report::ReadResult model = report::ReadModel(input);
  if (!model.ok()) return fail(model.error);
  input = std::string();
  report::RenderResult output = report::Render(model.model, options.output, GOMODEL_VERSION);
  if (!output.ok()) return fail(output.error);
  if (!report::WriteAll(options.outputFile, output.text, error)) return fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  } catch (const std::exception& e) {
    return fail(std::string("internal error: ") + e.what());
  }
}
