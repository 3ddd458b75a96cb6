// PipelineHarness: runs one Go source text (optionally with a second package
// it imports) through the whole of gomodel in process: parser, checker, the
// declaration and dependency passes and the JSON writer, then checks the
// model's invariants. `go list` runs once, when the harness is made, on a
// small module whose packages import a fixed set of standard packages; each
// input then only replaces the module's two files, so thousands of inputs
// cost no child process.
//
// Input layout: the text up to a line "-- b.go --" is the file a.go of
// package fuzz.example/m; the text after it is b/b.go of package
// fuzz.example/m/b, which a.go may import (without the line, b.go is
// "package b").
//
// Owns: the temporary module directory (removed on destruction) and the
// package graph listed for it. Calls: parser (ParseListed,
// resetAnalysisState), golang_load (listPackages), model_invariants.
// Not thread-safe: the analysis state it resets is process-wide.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "golang/load/package_graph.h"

namespace gomodel_check {

class PipelineHarness {
 public:
  // The standard packages the module imports, and so the only ones its
  // inputs can import.
  static const std::vector<std::string>& standardImports();

  PipelineHarness();
  ~PipelineHarness();
  PipelineHarness(const PipelineHarness&) = delete;
  PipelineHarness& operator=(const PipelineHarness&) = delete;

  // error is set when the module could not be made or listed.
  const std::string& error() const { return error_; }

  struct Outcome {
    std::string json;                     // the model, when the analysis succeeded
    std::string error;                    // the analysis' or the writer's error
    std::vector<std::string> violations;  // broken model invariants
  };
  // run analyses one input and resets the analysis state afterwards.
  Outcome run(std::string_view input);

 private:
  std::string dir_;
  std::string error_;
  std::unique_ptr<golang::load::PackageGraph> graph_;
};

}  // namespace gomodel_check
