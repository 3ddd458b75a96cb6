// libFuzzer target for the whole pipeline: every input (one Go file, or two
// files of two packages split at a line "-- b.go --", see
// fuzz/harness/pipeline_harness.h) goes through the parser, the checker,
// both analysis passes and the JSON writer. The analysis must succeed, the
// writer must write, and the model must keep its invariants; a crash, a
// sanitizer report or a hang (-timeout) is a finding.
//
// Run it with scripts/fuzz pipeline MINUTES; a crash-* file replays with
//   build-fuzz/fuzz/pipeline/pipeline_fuzz crash-<hash>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "pipeline_harness.h"

namespace {

gomodel_check::PipelineHarness* harness = nullptr;

void removeModule() { delete harness; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  harness = new gomodel_check::PipelineHarness;
  if (!harness->error().empty()) {
    std::fprintf(stderr, "pipeline_fuzz: %s\n", harness->error().c_str());
    std::exit(1);
  }
  std::atexit(removeModule);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  gomodel_check::PipelineHarness::Outcome outcome = harness->run(input);
  if (!outcome.error.empty()) {
    std::fprintf(stderr, "analysis failed: %s\n", outcome.error.c_str());
    std::abort();
  }
  if (!outcome.violations.empty()) {
    for (const auto& v : outcome.violations) std::fprintf(stderr, "model invariant broken: %s\n", v.c_str());
    std::abort();
  }
  return 0;
}
