// Reading and parsing the guessed module files while go list runs: on one
// thread where the cores are few, else on several. The worker reads every
// file in the guess's order (so every position is the same whatever the
// thread count) and hands each, once read, to the helpers, which parse it
// into arenas of their own; the worker parses too once all are read.
#include <algorithm>
#include <atomic>
#include <exception>

#include "golang/source/deep_stack.h"
#include "golang/source/job_threads.h"
#include "golang/types/parse_ahead.h"

namespace golang::types {

unsigned aheadParseThreads() {
  const unsigned cores = source::availableCores();
  if (cores <= 2) return 1;
  return std::min(cores - 1, 8u);
}

namespace {

// ReadFiles tells the helpers how many files are read, and when the reading
// is over: the count with kAllRead set. Every change is a new value, so a
// helper waiting on the old one always wakes.
constexpr std::size_t kAllRead = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

struct ModuleFileJob {
  const std::string* path = nullptr;
  source::FileBuffer* buffer = nullptr;
  ParseAhead::ParsedFile parsed;
};

void parseJob(ModuleFileJob& job, source::Arena& arena) {
  job.parsed.file = syntax::parseFile(arena, *job.buffer, syntax::ParseMode::Full, &job.parsed.errors);
  job.buffer->buildLineTable();
}

}  // namespace

std::vector<std::unique_ptr<source::Arena>> ParseAhead::takeArenas() {
  std::vector<std::unique_ptr<source::Arena>> arenas;
  if (arena_ != nullptr) arenas.push_back(std::move(arena_));
  for (auto& arena : helperArenas_) arenas.push_back(std::move(arena));
  helperArenas_.clear();
  return arenas;
}

void ParseAhead::parseModuleFiles(const Guide& guide, source::PositionTable& positions) {
  const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(parseThreads_, moduleFiles_.size()));
  // Chunks mapped whole cost less than their pages faulted in one by one as
  // the trees fill them; with several threads the faults contend besides.
  arena_->prefault();
  if (threads <= 1) {
    for (const std::string& path : moduleFiles_) {
      std::string content;
      source::FileBuffer* buffer = readFile(path, guide, content, positions);
      if (buffer == nullptr) continue;
      ModuleFileJob job{&path, buffer, {}};
      parseJob(job, *arena_);
      files_.emplace(path, std::move(job.parsed));
    }
    return;
  }

  std::vector<ModuleFileJob> jobs(moduleFiles_.size());
  std::atomic<std::size_t> read{0};  // jobs[0, read & ~kAllRead) are read
  std::atomic<std::size_t> next{0};  // the next job to parse
  std::atomic<bool> failed{false};
  // Small chunks: each helper's last one is mapped whole however little of
  // it is used, and on many cores that added up to megabytes.
  for (unsigned w = 1; w < threads; ++w) {
    helperArenas_.push_back(std::make_unique<source::Arena>(1 << 18));
    helperArenas_.back()->prefault();
  }
  auto parseAll = [&](source::Arena& arena) {
    for (std::size_t i = next++;; i = next++) {
      std::size_t state = read.load(std::memory_order_acquire);
      while (i >= (state & ~kAllRead)) {
        if ((state & kAllRead) != 0) return;
        read.wait(state, std::memory_order_acquire);
        state = read.load(std::memory_order_acquire);
      }
      parseJob(jobs[i], arena);
    }
  };

  std::vector<std::unique_ptr<source::DeepStackThread>> helpers;
  {
    // Whatever ends the reading, the helpers learn it is over before they are joined.
    struct ReadingOver {
      std::atomic<std::size_t>& read;
      ~ReadingOver() {
        read.fetch_or(kAllRead, std::memory_order_release);
        read.notify_all();
      }
    } over{read};
    for (unsigned w = 1; w < threads; ++w) {
      source::Arena* arena = helperArenas_[w - 1].get();
      auto helper = std::make_unique<source::DeepStackThread>([&parseAll, &failed, arena] {
        try {
          parseAll(*arena);
        } catch (...) {
          failed = true;  // out of memory: the guess ends, as on the worker
        }
      });
      if (!helper->started()) break;  // no more threads to be had: the others parse it all
      helpers.push_back(std::move(helper));
    }
    std::size_t count = 0;
    for (const std::string& path : moduleFiles_) {
      std::string content;
      source::FileBuffer* buffer = readFile(path, guide, content, positions);
      if (buffer == nullptr) continue;
      jobs[count].path = &path;
      jobs[count].buffer = buffer;
      read.store(++count, std::memory_order_release);
      read.notify_all();
    }
  }
  std::exception_ptr error;
  try {
    parseAll(*arena_);
  } catch (...) {
    error = std::current_exception();
    // The jobs the worker took unparsed are left so; the helpers finish theirs.
    next = jobs.size();
  }
  for (auto& helper : helpers) helper->join();
  if (error) std::rethrow_exception(error);
  if (failed) throw std::bad_alloc();
  for (ModuleFileJob& job : jobs) {
    if (job.buffer == nullptr) break;
    files_.emplace(*job.path, std::move(job.parsed));
  }
}

}  // namespace golang::types
