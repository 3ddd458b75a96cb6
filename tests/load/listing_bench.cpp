// Prints how long `go list` takes on a module and how long reading its
// listing takes. Usage: listing_bench <module dir> [repetitions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "golang/load/child_process.h"
#include "golang/load/go_list.h"
#include "golang/load/listing_reader.h"

extern char** environ;

namespace {

// The steady clock never goes backwards, so a change of the system time cannot distort a
// measurement.
double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace golang::load;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <module dir> [repetitions]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // atoi yields 0 for text that is not a number, and max raises that to 1. At least one run is
  // therefore made, and front() and the median below have an element to read.
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;

  auto goBinary = findExecutable("go", environmentValue(environ, "PATH").value_or(""));
  if (!goBinary) {
    std::fprintf(stderr, "go not found on PATH\n");
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  // The output is kept in memory and parsed again in each repetition, so the read times contain no
  // process or pipe cost.
  ChildRun run = runChild(*goBinary, goListArguments(), dir, environ);
  double listMs = millisecondsSince(start);
  if (!run.exitedCleanly()) {
    std::fprintf(stderr, "go list failed: %s%s\n", run.error.c_str(), run.err.c_str());
    return 1;
  }

  std::vector<double> readMs;
  std::size_t packages = 0;
  for (int i = 0; i < repetitions; ++i) {
    start = std::chrono::steady_clock::now();
    ListResult result = readPackageListing(run.out);
    // The time is taken before the result is checked, and the graph is destroyed only at the end
    // of the iteration, so neither is counted.
    readMs.push_back(millisecondsSince(start));
    if (!result.ok()) {
      std::fprintf(stderr, "%s\n", result.error.c_str());
      return 1;
    }
    packages = result.graph->all.size();
  }
  // Sorting puts the best time first and the median at size / 2; for 50 runs that is index 25, the
  // upper of the two middle values.
  std::sort(readMs.begin(), readMs.end());
  std::printf("go list: %.1f ms, %zu bytes, %zu packages\n", listMs, run.out.size(), packages);
  std::printf("read listing: best %.3f ms, median %.3f ms over %d runs\n", readMs.front(),
              readMs[readMs.size() / 2], repetitions);
  return 0;
}
