/*
 * Prepares a small Go module on disk once and then reuses its package graph for each input. The
 * constructor writes the module, lists it and stores the graph; run overwrites the two source
 * files, parses them against that graph, writes the JSON and passes it to modelViolations. A
 * failure during construction stays in error_, and run then returns it without touching the disk.
 */
#include "pipeline_harness.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "golang/load/go_list.h"
#include "model_invariants.h"
#include "parser/parser.h"

namespace gomodel_check {
namespace {

namespace fs = std::filesystem;

// go.mod, the import of b in a.go and the call to ParseListed have to agree on this path.
constexpr std::string_view kModulePath = "fuzz.example/m";
constexpr std::string_view kSecondFile = "-- b.go --";

bool writeFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return static_cast<bool>(out);
}

std::string importBlock() {
  std::string text = "import (\n";
  // The blank name lets the packages be imported without being used, which Go otherwise rejects.
  for (const std::string& path : PipelineHarness::standardImports()) text += "\t_ \"" + path + "\"\n";
  return text + ")\n";
}

}  // namespace

const std::vector<std::string>& PipelineHarness::standardImports() {
  static const std::vector<std::string> paths = {
      "bytes", "context", "errors", "fmt", "io", "math", "os", "reflect", "sort",
      "strconv", "strings", "sync", "sync/atomic", "time", "unicode/utf8", "unsafe"};
  return paths;
}

PipelineHarness::PipelineHarness() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/gomodel-pipeline-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. dir_ is set only
  // then, which leaves the destructor nothing to remove when this fails.
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "cannot make a temporary directory";
    return;
  }
  dir_ = pattern;
  std::error_code ec;
  fs::create_directories(dir_ + "/b", ec);
  if (ec || !writeFile(dir_ + "/go.mod", "module " + std::string(kModulePath) + "\n\ngo 1.22\n") ||
      !writeFile(dir_ + "/a.go", "package m\n\n" + importBlock() + "import _ \"" + std::string(kModulePath) + "/b\"\n") ||
      !writeFile(dir_ + "/b/b.go", "package b\n\n" + importBlock())) {
    error_ = "cannot write the module in " + dir_;
    return;
  }
  golang::load::ListResult listed = golang::load::listPackages(dir_);
  if (!listed.ok()) {
    error_ = listed.error;
    return;
  }
  graph_ = std::move(listed.graph);
  if (graph_->roots.size() != 2) error_ = "the listing does not have the module's two packages";
}

PipelineHarness::~PipelineHarness() {
  if (!dir_.empty()) {
    // Passing an error code keeps remove_all from throwing a file system error out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

PipelineHarness::Outcome PipelineHarness::run(std::string_view input) {
  Outcome outcome;
  if (!error_.empty()) {
    outcome.error = error_;
    return outcome;
  }
  std::string_view first = input;
  std::string_view second = "package b\n";
  // Only a whole line equal to the marker splits the input. "package m\n-- b.go --\npackage b\n"
  // matches at 10, so first is "package m\n" and second is "package b\n".
  for (std::size_t at = 0; at <= input.size();) {
    std::size_t end = input.find('\n', at);
    std::string_view line = input.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line == kSecondFile) {
      first = input.substr(0, at);
      // A marker that ends the input without a newline makes b.go empty, not the default "package
      // b".
      second = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
      break;
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (!writeFile(dir_ + "/a.go", first) || !writeFile(dir_ + "/b/b.go", second)) {
    outcome.error = "cannot write the input files";
    return outcome;
  }
  parser::ParseResult parsed = parser::ParseListed(kModulePath, dir_, *graph_);
  if (!parsed.ok()) {
    outcome.error = parsed.error;
  } else {
    parser::JsonText json = parsed.module->MarshalJSON();
    if (json.ok()) {
      outcome.json = std::move(json.text);
      outcome.violations = modelViolations(outcome.json);
    } else {
      outcome.error = json.error;
    }
  }
  // This runs after a failed parse as well as a successful one, so that no analysis state carries
  // over to the next input.
  parser::resetAnalysisState();
  return outcome;
}

}  // namespace gomodel_check
