// ParseAhead: reads and parses the module's own files on a background thread
// while `go list` still runs, so that the listing's wall time also covers
// most of the parsing; then it reads and indexes (syntax/decl_index.h) the
// files of the packages those files import (from the standard library, the
// module cache or vendor/), which the checker nearly always looks into and
// parses file by file as it needs them. Which files to take is guessed (load/module_files.h); the
// listing stays the authority: Program::adoptParsedAhead keeps the trees of
// the files the listing names, and files it names that were not guessed are
// read and parsed when needed, as before.
//
// Files are added to the position table in the guess's fixed order, so
// positions never depend on timing or thread count. The module's files are
// parsed as they are read, on as many threads as aheadParseThreads allows,
// each into an arena of its own.
//
// Threads: between start and join the worker thread owns the position table
// and the arenas; the caller must not touch either. The worker alone reads
// files and adds them to the table; the helpers it starts only parse the
// buffers it hands them, each into its own arena, and are joined before the
// worker goes on. After join everything belongs to the caller's thread again.
//
// Owns: the worker thread, the arena of the trees, the parsed files' records.
// Calls: golang_load (module_files, read_file), golang_syntax (parser),
// golang_source (deep_stack).
#pragma once

#include <fcntl.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/deep_stack.h"
#include "golang/source/position_table.h"
#include "golang/syntax/ast.h"
#include "golang/syntax/decl_index.h"
#include "golang/syntax/parser.h"

namespace golang::types {

// aheadParseThreads is how many threads parse the module's files while go
// list runs: one on up to two cores, where go list takes about one and a
// half and a second parsing thread only slows it down; else one fewer than
// the cores, at most eight.
unsigned aheadParseThreads();

// importPathHasPrefix tells whether path is prefix or lies below it.
bool importPathHasPrefix(std::string_view path, std::string_view prefix);

class ParseAhead {
 public:
  // ParsedFile: a module file's tree and errors; or a dependency's file,
  // read and indexed (its bytes dropped), but not parsed.
  struct ParsedFile {
    syntax::File* file = nullptr;
    std::vector<syntax::SyntaxError> errors;
    source::FileBuffer* buffer = nullptr;
    syntax::DeclIndex index;
  };

  ParseAhead() = default;
  ParseAhead(const ParseAhead&) = delete;
  ParseAhead& operator=(const ParseAhead&) = delete;
  ~ParseAhead();

  // Requirement: a required module's path and version.
  using Requirement = std::pair<std::string, std::string>;

  // Guide: what the guess goes by.
  struct Guide {
    std::string moduleDir;     // absolute and clean, as given to go list
    std::string modulePath;    // the module's own path (its imports are its files)
    std::string moduleGoVersion;  // the go line of its go.mod; empty without one
    std::string goos, goarch;  // the target; empty: the host's
    std::string goroot;        // the standard library's installation; empty: none parsed ahead
    std::string gomodcache;    // where required modules are; empty: none parsed ahead
    // The tags that hold besides the platform's, as the toolchain reported
    // them (see load::buildContext); when unknown they are guessed.
    std::vector<std::string> tags;
    bool tagsKnown = false;
    bool vendored = false;     // required modules come from moduleDir/vendor
    // Required modules (path, version) that no replace directive redirects.
    std::vector<Requirement> requirements;
    // When set, the modules of the whole module graph, each at its selected
    // version (empty when unknown): asked for once, when a package's module
    // is not among requirements.
    std::function<std::vector<Requirement>()> moduleGraph;
  };

  // start begins guessing, reading and parsing the module's files and then
  // its files' direct imports. It does nothing on a single core, where the
  // guess would only compete with go list.
  //
  // then, when given, runs on the same thread once the parsing is done (a
  // speculative check); it may take the trees (files(), takeArenas()).
  void start(Guide guide, source::PositionTable& positions, std::function<void()> then = {});

  // setParseThreads sets how many threads parse the module's files, before
  // start; by default (aheadParseThreads) as many as the cores that go list
  // leaves free.
  void setParseThreads(unsigned threads) { parseThreads_ = threads == 0 ? 1 : threads; }

  // join waits for the worker; afterwards files() and takeArenas() may be used.
  void join();

  // files maps a module file's full name to its tree (after join);
  // dependencyFiles likewise for the dependencies' files, indexed.
  std::unordered_map<std::string, ParsedFile>& files() { return files_; }
  std::unordered_map<std::string, ParsedFile>& dependencyFiles() { return dependencyFiles_; }
  // excludedDependencyFiles names the dependencies' files read ahead whose
  // build line leaves them out of the guide's build (after join, or on the
  // worker once the reading is done): a guess need not read them again.
  std::unordered_set<std::string>& excludedDependencyFiles() { return excludedDependencyFiles_; }
  // DirectoryFiles maps a directory to its package's files as guessed
  // (load::packageFileGuess under the guide's target).
  using DirectoryFiles = std::unordered_map<std::string, std::vector<std::string>>;
  // dependencyDirectories has the guesses made for the directories read
  // ahead (as excludedDependencyFiles, after join or on the worker).
  DirectoryFiles& dependencyDirectories() { return dependencyDirectories_; }
  // takeArenas hands over the arenas of the trees, the worker's first.
  std::vector<std::unique_ptr<source::Arena>> takeArenas();
  // moduleFiles lists the module files guessed, in the guess's order (after join).
  const std::vector<std::string>& moduleFiles() const { return moduleFiles_; }
  // moduleTestFiles lists the _test.go files of the module's directories, in the same order.
  const std::vector<std::string>& moduleTestFiles() const { return moduleTestFiles_; }
  // guide is the guide the worker went by, the build context filled in (after join, or on the worker).
  const Guide& guide() const { return guide_; }
  // started tells whether a worker runs or ran.
  bool started() const { return worker_ != nullptr; }

  // importDirectory guesses the directory of an imported package; empty when unknown.
  static std::string importDirectory(std::string_view path, const Guide& guide);
  // owningRequirement is the required module with the longest path that
  // provides the package at path; null when none does.
  static const Requirement* owningRequirement(std::string_view path, const Guide& guide);
  // moduleCacheRoot is the module cache's directory of a required module;
  // empty when no module cache is known.
  static std::string moduleCacheRoot(const Requirement& requirement, const Guide& guide);
  // moduleCacheModFile is the module cache's copy of a required module's
  // go.mod, as the toolchain reads it (made up, with no go line, for a
  // module without one); empty when no module cache is known.
  static std::string moduleCacheModFile(const Requirement& requirement, const Guide& guide);

 private:
  void run(Guide guide, source::PositionTable* positions);
  // parseModuleFiles reads the guessed module files into the position table
  // in the guess's order and parses them, on parseThreads_ threads.
  void parseModuleFiles(const Guide& guide, source::PositionTable& positions);
  void parseImports(const std::vector<std::string>& moduleFiles, const Guide& guide,
                    source::PositionTable& positions);
  // readFile reads a guessed file the build line allows into the position
  // table, moving content (a buffer to read into) there; null when it is not
  // one, content kept, and excluded set when the build line left it out.
  // With dirfd, the file's directory open, it is opened by its last name.
  source::FileBuffer* readFile(const std::string& path, const Guide& guide, std::string& content,
                               source::PositionTable& positions, bool* excluded = nullptr, int dirfd = AT_FDCWD);

  std::unique_ptr<source::DeepStackThread> worker_;  // deep: module files may nest as go/parser allows
  std::unique_ptr<source::Arena> arena_;  // the worker's: its trees and the dependency indexes
  std::vector<std::unique_ptr<source::Arena>> helperArenas_;  // one per helper parsing module files
  unsigned parseThreads_ = aheadParseThreads();
  std::unordered_map<std::string, ParsedFile> files_;
  std::unordered_map<std::string, ParsedFile> dependencyFiles_;
  std::unordered_set<std::string> excludedDependencyFiles_;
  DirectoryFiles dependencyDirectories_;
  std::vector<std::string> moduleFiles_, moduleTestFiles_;
  Guide guide_;
  std::function<void()> then_;
};

}  // namespace golang::types
