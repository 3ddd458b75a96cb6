// parse_bench: our half of scripts/bench-parse. Reads every file named on the
// command line (or on stdin, one per line) into memory, then parses them all
// on one thread, several times, keeping each round's trees alive in one
// arena as the loader does, and prints the best round as one line:
//   ours files=F bytes=B seconds=S wall=W arena_used=U arena_allocated=A rejected=R
// seconds is the process's CPU time, so other load on a shared machine does
// not skew the comparison; wall is the elapsed time of the same round.
// --skip-bodies parses as dependencies are parsed: without function bodies.
// --index only indexes the files' declarations, as dependencies are first read.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/decl_index.h"
#include "golang/syntax/parser.h"

namespace {

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  auto mode = golang::syntax::ParseMode::Full;
  bool indexOnly = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--rounds=", 0) == 0) {
      rounds = std::max(1, std::atoi(arg.c_str() + 9));
    } else if (arg == "--index") {
      indexOnly = true;
    } else if (arg == "--skip-bodies") {
      mode = golang::syntax::ParseMode::SkipBodies;  // as dependencies are parsed
    } else {
      paths.push_back(std::move(arg));
    }
  }
  if (paths.empty()) {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty()) paths.push_back(line);
    }
  }

  golang::source::PositionTable table;
  std::vector<const golang::source::FileBuffer*> buffers;
  std::size_t totalBytes = 0;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;  // the Go side skips unreadable files too
    std::ostringstream content;
    content << in.rdbuf();
    buffers.push_back(table.addFile(path, std::move(content).str()));
    totalBytes += buffers.back()->size();
  }

  double bestSeconds = 0, bestWall = 0;
  std::size_t arenaUsed = 0, arenaAllocated = 0, rejected = 0;
  std::vector<golang::syntax::SyntaxError> errors;
  for (int round = 0; round < rounds; ++round) {
    golang::source::Arena arena(1 << 20);
    std::size_t roundRejected = 0;
    auto start = std::chrono::steady_clock::now();
    double cpuStart = cpuSeconds();
    for (const golang::source::FileBuffer* buffer : buffers) {
      if (indexOnly) {
        if (!golang::syntax::indexDeclarations(*buffer, arena).complete) ++roundRejected;
        continue;
      }
      errors.clear();
      golang::syntax::parseFile(arena, *buffer, mode, &errors);
      if (!errors.empty()) ++roundRejected;
    }
    double seconds = cpuSeconds() - cpuStart;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (round == 0 || seconds < bestSeconds) {
      bestSeconds = seconds;
      bestWall = wall;
    }
    arenaUsed = arena.bytesUsed();
    arenaAllocated = arena.bytesAllocated();
    rejected = roundRejected;
  }
  std::printf("ours files=%zu bytes=%zu seconds=%.6f wall=%.6f arena_used=%zu arena_allocated=%zu rejected=%zu\n",
              buffers.size(), totalBytes, bestSeconds, bestWall, arenaUsed, arenaAllocated, rejected);
  return 0;
}
