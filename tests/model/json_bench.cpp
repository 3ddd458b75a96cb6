// Benchmark, not a test: prints how fast the model is written as JSON and
// how AddDependency scales on one long list. Run build-*/tests/model/model_json_bench.
#include <chrono>
#include <cstdio>
#include <string>

#include "golang/source/arena.h"
#include "parser/model/model.h"

using namespace parser;

namespace {

// steady_clock never runs backwards, so a change of the system time cannot distort a measurement.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A module shaped like the standard library's model: many packages and
// files, functions with parameters and a few dependencies each.
Module* buildModule(golang::source::Arena& arena, int packages, int filesPerPackage, int functionsPerFile) {
  Module* module = arena.make<Module>();
  module->Name = "example.com/big";
  module->Path = "/src/big";
  // assignEmpty makes the list present but empty, so it is written as [] and not as null.
  module->Packages.assignEmpty();
  Module* catchAll = arena.make<Module>();
  catchAll->Packages.assignEmpty();
  module->ImportedModules = {catchAll};
  // Ids run on across all files and packages, so each function has its own, and dependencies are
  // written by id.
  std::int64_t nextId = 1;
  ProgrammingElement* previous = nullptr;
  for (int p = 0; p < packages; ++p) {
    Package* pkg = arena.make<Package>();
    pkg->Name = "pkg" + std::to_string(p);
    pkg->PkgPath = module->Name + "/" + pkg->Name;
    pkg->Path = pkg->Name;
    pkg->Files.assignEmpty();
    module->Packages.push_back(pkg);
    for (int f = 0; f < filesPerPackage; ++f) {
      SourceFile* file = arena.make<SourceFile>();
      file->Path = "file" + std::to_string(f) + ".go";
      file->Children.assignEmpty();
      pkg->Files.push_back(file);
      for (int i = 0; i < functionsPerFile; ++i) {
        Function* fn = arena.make<Function>();
        fn->Id = nextId++;
        fn->Name = "Function" + std::to_string(i);
        fn->LineNumber = 10 * i + 1;
        fn->Dependencies.assignEmpty();
        fn->Parameters = {"ctx context.Context", "items []map[string]*Item", "opts ...Option"};
        fn->ReturnTypes = {"<-chan Result", "error"};
        fn->TypeParameters.assignEmpty();
        fn->NumberOfParameters = 3;
        fn->Metrics = arena.make<BodyMetrics>(BodyMetrics{12, 3, 2, 5, 4});
        if (previous != nullptr) {
          for (int d = 0; d < 5; ++d) fn->AddDependency(previous, fn->LineNumber + d, DependencyCall);
        }
        file->AddChild(fn);
        previous = fn;
      }
    }
  }
  return module;
}

}  // namespace

int main() {
  golang::source::Arena arena;
  auto start = std::chrono::steady_clock::now();
  // 400 packages of 10 files with 50 functions each give the 200000 that the next line prints as
  // fixed text, so the two must change together.
  Module* module = buildModule(arena, 400, 10, 50);
  std::printf("build model:     %.3f s (200000 functions)\n", secondsSince(start));

  start = std::chrono::steady_clock::now();
  JsonText json = module->MarshalJSON();
  double jsonSeconds = secondsSince(start);
  std::printf("MarshalJSON:     %.3f s, %.1f MB, %.0f MB/s\n", jsonSeconds, json.text.size() / 1e6,
              json.text.size() / 1e6 / jsonSeconds);

  // The clock starts before reserve, so this figure includes the one allocation but no copying as
  // the text grows.
  start = std::chrono::steady_clock::now();
  std::string again;
  again.reserve(json.text.size());
  JsonWriter writer(again);
  module->MarshalJSON(writer);
  jsonSeconds = secondsSince(start);
  std::printf("  into a buffer of the right size: %.3f s, %.0f MB/s\n", jsonSeconds,
              again.size() / 1e6 / jsonSeconds);

  start = std::chrono::steady_clock::now();
  std::string text = module->String();
  double textSeconds = secondsSince(start);
  std::printf("String:          %.3f s, %.1f MB, %.0f MB/s\n", textSeconds, text.size() / 1e6,
              text.size() / 1e6 / textSeconds);

  // The sizes are ten times apart to show the growth: linear cost takes about ten times as long, a
  // scan of the list per call about a hundred times. Target and kind stay the same, so the line
  // alone tells entries apart.
  for (int count : {10000, 100000}) {
    Function* fn = arena.make<Function>();
    Constant* target = arena.make<Constant>();
    start = std::chrono::steady_clock::now();
    for (int round = 0; round < 2; ++round) {  // the second round finds only duplicates
      for (int line = 0; line < count; ++line) fn->AddDependency(target, line, DependencyRead);
    }
    std::printf("AddDependency:   %d distinct x2 on one element in %.3f s\n", count, secondsSince(start));
  }
  // The exit status reports whether the first MarshalJSON call succeeded, so a model that cannot
  // be written does not pass for a fast one.
  return json.ok() ? 0 : 1;
}
