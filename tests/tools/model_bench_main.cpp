// model_bench: runs gomodel's whole pipeline on one module (go.mod, go list,
// parsing and checking, both analysis passes, the JSON text) and prints one
// line of figures instead of the model, for scripts/bench-e2e.
//
// Usage: model_bench MODULE_DIR
//
// Output (one line, key=value):
//   self_cpu     our process's CPU time (user+sys) in seconds, go list excluded
//   analyse_cpu  of which Parse (go.mod, front end, analysis passes)
//   json_cpu     of which the JSON text
//   list_cpu     CPU time of the go list child (user+sys)
//   wall         elapsed seconds of the whole run
//   max_rss_kb   peak resident set of our process (go list excluded), from
//                VmHWM: getrusage's figure keeps the high-water mark of the
//                process that forked us across exec (a Python driver's, say)
//   output_bytes size of the JSON text
//   files_parsed, dependency_files_parsed, packages_loaded,
//   declarations_resolved, declarations_collected, files_parsed_ahead,
//   files_guessed_unused, dependency_files_parsed_ahead,
//   dependency_files_ahead_unused: the front end's counters
//   checked_while_listing  1 when the check ran on a guess of the listing
//                that the listing then confirmed, 0 when it ran after
//
// Calls: the parser layer only, as src/main.cpp does.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "parser/front_end.h"
#include "parser/parser.h"

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

struct Usage {
  double cpu = 0;  // user + sys
};

Usage usageOf(int who) {
  rusage r{};
  getrusage(who, &r);
  return {seconds(r.ru_utime) + seconds(r.ru_stime)};
}

// peakRssKb reads VmHWM, the peak resident set of this address space.
long peakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: model_bench MODULE_DIR\n");
    return 2;
  }
  auto wallStart = std::chrono::steady_clock::now();
  Usage start = usageOf(RUSAGE_SELF);
  parser::ParseResult parsed = parser::Parse(argv[1]);
  if (!parsed.ok()) {
    std::fprintf(stderr, "model_bench: %s\n", parsed.error.c_str());
    return 1;
  }
  Usage analysed = usageOf(RUSAGE_SELF);
  // The text goes out as gomodel sends it: checked by a dry run, then in
  // pieces, counted here instead of printed; or as written while go list
  // ran. Meanwhile the load is freed, as gomodel frees it.
  std::size_t outputBytes = 0;
  {
    parser::LoadRelease releasing = parser::releaseLoad();
    for (const std::string& piece : parsed.jsonAhead) outputBytes += piece.size();
    if (parsed.jsonAhead.empty()) {
      if (std::string error = parsed.module->JsonError(); !error.empty()) {
        std::fprintf(stderr, "model_bench: %s\n", error.c_str());
        return 1;
      }
      parsed.module->WriteJSON(
          [&outputBytes](std::string_view text) {
            outputBytes += text.size();
            return true;
          },
          parser::jsonPieceSize);
    }
  }
  Usage done = usageOf(RUSAGE_SELF);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  Usage children = usageOf(RUSAGE_CHILDREN);
  golang::types::ProgramStats stats = parser::loadStats();
  std::printf(
      "self_cpu=%.3f analyse_cpu=%.3f json_cpu=%.3f list_cpu=%.3f wall=%.3f max_rss_kb=%ld output_bytes=%zu "
      "files_parsed=%zu dependency_files_parsed=%zu dependency_files_indexed=%zu packages_loaded=%zu "
      "declarations_resolved=%zu declarations_collected=%zu files_parsed_ahead=%zu files_guessed_unused=%zu "
      "dependency_files_read_ahead=%zu dependency_files_ahead_unused=%zu checked_while_listing=%d\n",
      done.cpu - start.cpu, analysed.cpu - start.cpu, done.cpu - analysed.cpu, children.cpu, wall, peakRssKb(),
      outputBytes, stats.filesParsed, stats.dependencyFilesParsed, stats.dependencyFilesIndexed, stats.packagesLoaded,
      stats.declarationsResolved, stats.declarationsCollected, stats.filesParsedAhead, stats.filesGuessedUnused,
      stats.dependencyFilesReadAhead, stats.dependencyFilesAheadUnused, stats.checkedWhileListing ? 1 : 0);
  return 0;
}
