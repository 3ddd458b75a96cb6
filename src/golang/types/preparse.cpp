// Reading and parsing the module's files ahead of checking, on a few
// threads. Files already parsed while the listing ran (ParseAhead) are taken
// as they are. The rest are read on the workers, added to the position table
// on the calling thread in listing order (so every position is the same
// whatever the thread count), then parsed on the workers, each into an arena
// of its own; checking starts afterwards.
#include <algorithm>
#include <memory>

#include "golang/load/package_graph.h"
#include "golang/load/read_file.h"
#include "golang/source/job_threads.h"
#include "golang/types/program_state.h"

namespace golang::types {

namespace {

// A parse arena expected to outgrow this takes huge pages from the start.
constexpr std::size_t kLargeArena = std::size_t{16} << 20;

struct FileJob {
  const load::ListedPackage* package = nullptr;
  const std::string* path = nullptr;
  load::FileContent content;
  const source::FileBuffer* buffer = nullptr;  // null when unreadable
  syntax::File* file = nullptr;
  std::vector<syntax::SyntaxError> errors;
  bool parsedAhead = false;  // taken from the files parsed while the listing ran
};

}  // namespace

bool takeParsedAhead(Program::State& st, const std::string& path, ParseAhead::ParsedFile& into) {
  auto ahead = st.parsedAhead.find(path);
  if (ahead == st.parsedAhead.end()) return false;
  into = std::move(ahead->second);
  st.parsedAhead.erase(ahead);
  ++st.stats.filesParsedAhead;
  return true;
}

void preparseRoots(Program::State& st, const std::vector<load::ListedPackage*>& roots, unsigned threads) {
  std::vector<FileJob> jobs;
  for (const load::ListedPackage* root : roots) {
    if (root->importPath == "unsafe" || st.packages.count(root->importPath) != 0) continue;
    if (st.preparsed.count(root) != 0) continue;
    for (const std::string& path : root->compiledGoFiles) {
      FileJob& job = jobs.emplace_back();
      job.package = root;
      job.path = &path;
      ParseAhead::ParsedFile ahead;
      if (takeParsedAhead(st, path, ahead)) {
        job.file = ahead.file;
        job.errors = std::move(ahead.errors);
        job.parsedAhead = true;
      }
    }
  }
  // Files of roots not in this batch (those checked after the listing, such
  // as cgo roots) stay for parsePackage; the rest are counted unused at the end.
  if (jobs.empty()) return;
  std::vector<std::size_t> toRead;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (!jobs[i].parsedAhead) toRead.push_back(i);
  }
  if (threads > toRead.size()) threads = std::max<unsigned>(1, static_cast<unsigned>(toRead.size()));

  source::forEachJob(toRead.size(), threads,
             [&](std::size_t i, unsigned) { jobs[toRead[i]].content = load::readFile(*jobs[toRead[i]].path); });
  for (std::size_t i : toRead) {
    FileJob& job = jobs[i];
    if (!job.content.ok()) continue;  // unreadable files are left out
    job.buffer = st.positions.addFile(*job.path, std::move(job.content.content));
  }
  // A tree takes about three times its source: arenas that will pass tens
  // of megabytes take huge pages from the start.
  std::size_t sourceBytes = 0;
  for (std::size_t i : toRead) {
    if (jobs[i].buffer != nullptr) sourceBytes += jobs[i].buffer->size();
  }
  const bool large = 3 * sourceBytes / threads >= kLargeArena;
  // The checker's objects and types take about one and a half times it.
  st.preparsedBytes += sourceBytes;
  if (3 * st.preparsedBytes / 2 >= kLargeArena) st.arena.growsLarge();
  std::size_t firstArena = st.parseArenas.size();
  for (unsigned w = 0; w < threads; ++w) {
    st.parseArenas.push_back(std::make_unique<source::Arena>(1 << 20));
    // Worth it only when the workers fault pages in at once.
    if (threads > 1) st.parseArenas.back()->prefault();
    if (large) st.parseArenas.back()->growsLarge();
  }
  source::forEachJob(toRead.size(), threads, [&](std::size_t i, unsigned worker) {
    FileJob& job = jobs[toRead[i]];
    if (job.buffer == nullptr) return;
    job.file = syntax::parseFile(*st.parseArenas[firstArena + worker], *job.buffer, syntax::ParseMode::Full,
                                 &job.errors);
    job.buffer->buildLineTable();
  });

  for (FileJob& job : jobs) {
    Program::State::ParsedFiles& parsed = st.preparsed[job.package];
    if (job.file == nullptr) continue;
    parsed.files.push_back(job.file);
    parsed.names.push_back(*job.path);
    parsed.errors.insert(parsed.errors.end(), std::make_move_iterator(job.errors.begin()),
                         std::make_move_iterator(job.errors.end()));
  }
}

}  // namespace golang::types
