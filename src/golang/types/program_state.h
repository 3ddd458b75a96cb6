// Program::State: the run-wide state every package checker shares: the
// arena, the universe, packages by import path, the checkers, module files
// parsed ahead, counters and the target architecture.
//
// Owns: the checkers and the checked module packages. Calls: program.h,
// checker.h (only as an incomplete type here).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "golang/load/import_cycles.h"
#include "golang/types/instantiate.h"
#include "golang/types/parse_ahead.h"
#include "golang/types/program.h"

namespace golang::types {

class Checker;

struct Program::State {
  State(Program& program, const load::PackageGraph& graph, source::PositionTable& positions,
        source::Arena& arena, ProgramStats& stats);
  ~State();

  Program& program;
  const load::PackageGraph& graph;
  source::PositionTable& positions;
  source::Arena& arena;
  ProgramStats& stats;
  Scope* universe = nullptr;

  // packages by resolved import path: loaded, fake, and "unsafe".
  std::unordered_map<std::string_view, Package*> packages;
  // Imports that close an import cycle, left unresolved in their importer
  // (see import_cycles.h), and the fake package each importer gets instead.
  load::CycleImports cycleImports;
  std::map<std::pair<const load::ListedPackage*, std::string_view>, Package*> cycleFakes;
  // The checker of every package whose files were parsed (one each).
  std::unordered_map<const Package*, Checker*> checkerOf;
  std::vector<std::unique_ptr<Checker>> checkers;
  // Module packages: created when first imported or checked, completed by checkPackage.
  std::unordered_map<const load::ListedPackage*, std::unique_ptr<CheckedPackage>> checked;

  // Module packages whose files checkAll read and parsed ahead, in parallel;
  // their trees live in parseArenas (one per parsing thread).
  struct ParsedFiles {
    std::vector<syntax::File*> files;        // readable files, listing order
    std::vector<std::string> names;          // parallel to files
    std::vector<syntax::SyntaxError> errors; // in file order
  };
  std::unordered_map<const load::ListedPackage*, ParsedFiles> preparsed;
  // Module files parsed while the listing ran, by full name, until their
  // package is loaded (those the listing does not name stay unused).
  std::unordered_map<std::string, ParseAhead::ParsedFile> parsedAhead;
  // Dependencies' files parsed (without bodies) while the listing ran, by
  // full name, until their package is loaded.
  std::unordered_map<std::string, ParseAhead::ParsedFile> dependenciesAhead;
  std::vector<std::unique_ptr<source::Arena>> parseArenas;
  // The bytes of the files parsed before checking (preparseRoots): the
  // checker's objects take about one and a half times as many.
  std::size_t preparsedBytes = 0;

  // Dependencies handed out from part of their files (package.h), by record.
  std::unordered_map<const load::ListedPackage*, PartialPackage*> partials;

  // One instance per distinct (generic type, type arguments) for the whole run.
  std::unique_ptr<Context> instances;

  // Unique ids of type parameters (first valid id is 1); packages checked
  // in parallel draw from it at once.
  std::atomic<std::uint32_t> nextTypeParamId{1};

  // Target architecture for sizes: the one the graph was listed for, else
  // the host's (the toolchain's default).
  std::string goarch;
  // Its word size, asked for every constant of type int.
  std::int64_t wordSize = 8;

  // Whether anyone reads the type errors (Program::setTypeErrorsRead).
  bool typeErrorsRead = true;
};

// takeParsedAhead hands over the tree parsed while the listing ran for the
// module file path, counting it, or returns false when there is none.
bool takeParsedAhead(Program::State& st, const std::string& path, ParseAhead::ParsedFile& into);

// loadPackage makes, parses and collects a listed package at once (or
// returns the one loaded already): module packages, with their bodies, and
// dependencies whose name only their files tell.
Package* loadPackage(Program::State& st, const load::ListedPackage& listed, bool withBodies);

// checkRootsInParallel checks roots (in listing order) on up to threads
// threads, each once every root it imports has its declarations checked
// (bodies need not wait). Only roots that
// reach nothing but such roots, roots checked already (by import path) and,
// outside the standard library, standard packages are checked so; checkAll
// checks the others one by one afterwards. source, when set, settles each root before
// it is loaded, and keeps the check on one thread while its listing runs;
// returns the roots it settled (parallel_check.cpp).
std::unordered_set<const load::ListedPackage*> checkRootsInParallel(
    Program::State& st, const std::vector<const load::ListedPackage*>& roots,
    const std::unordered_set<std::string_view>& checked, load::PackageSource* source, unsigned threads);

// preparseRoots reads and parses the files of the roots not loaded yet into
// State::preparsed, on up to threads threads (preparse.cpp).
void preparseRoots(Program::State& st, const std::vector<load::ListedPackage*>& roots, unsigned threads);

}  // namespace golang::types
