// The package loader as the analysis sees it: it lists the module's packages
// with the Go toolchain and hands back one LoadedPackage per package matched
// by "./...", in the listing's order, with syntax trees and type information.
//
// Owns: the front end's state for the run (package graph, position table,
// syntax trees, checker); it lives until the process ends (or resetFrontEnd),
// because the model refers to trees and objects, except that the trees and
// checker of an analysis that ran ahead are freed as soon as it is done
// (see loadModulePackages). Calls: golang_load,
// golang_modfile (the requirements, for parsing ahead), golang_syntax,
// golang_types.
// Threads: while go list runs, a worker reads, parses and checks (and may
// run the caller's analysis); it owns the position table, the trees and
// whatever the analysis touches until loadModulePackages joins it, before
// returning.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "golang/types/program.h"
#include "parser/loaded_package.h"

namespace parser {

struct LoadResult {
  std::vector<LoadedPackage*> packages;
  std::string error;  // one line; the loader failed when set
  // analysed: the packages went through the analysis given to
  // loadModulePackages already. analysisDropped: an analysis ran on a load
  // that was then dropped; what it made must be undone before analysing.
  bool analysed = false;
  bool analysisDropped = false;
  bool ok() const { return error.empty(); }
};

// AnalyseAhead analyses the packages of a load; false when it did not
// complete. It may throw (a load dropped under it), leaving what it made.
using AnalyseAhead = std::function<bool(const LoadResult&)>;

// loadModulePackages loads the packages matched by "./..." in moduleDir.
// Errors inside packages never fail the load. When the packages are checked
// while go list still runs, analyse runs on them at once, on the same
// worker thread, while the main thread waits for the listing; its work is
// kept when the listing confirms the check (see LoadResult).
//
// afterAnalysis, when given, says the caller needs nothing of the load but
// what the analysis made: when that analysis completes before the listing
// ends, the trees and the checker are freed there and then (the syntax
// trees the model points to, files' Root and functions' Body, with them),
// and afterAnalysis runs on the same thread, the caller's use of the wait;
// the result then has no packages. Its work is the caller's to keep or
// drop, by the result's analysed and analysisDropped.
LoadResult loadModulePackages(const std::string& moduleDir, const AnalyseAhead& analyse = {},
                              const std::function<void()>& afterAnalysis = {});

// loadMissedGeneratedFiles tells, after the caller's analysis of what
// loadModulePackages returned, whether that load missed files cgo generates
// that could have changed it (a lookup into a dependency with cgo files,
// checked from its others, that they could have answered): the analysis is
// then to be dropped and made again on reloadWithGeneratedFiles.
bool loadMissedGeneratedFiles();
// reloadWithGeneratedFiles checks the module's packages again, on a listing
// that names every generated file.
LoadResult reloadWithGeneratedFiles(const std::string& moduleDir);

// checkListedPackages is loadModulePackages for a graph listed before, on
// the calling thread: harnesses that analyse many inputs list once. The graph
// must outlive the next resetFrontEnd.
LoadResult checkListedPackages(const golang::load::PackageGraph& graph);

// resetFrontEnd frees the trees, objects and checker of the last load.
// gomodel never calls it: the model refers into them until the process ends.
void resetFrontEnd();

// LoadRelease: the freeing of a load's trees and checker on a thread of its
// own (releaseLoad); destroying it waits for that thread.
class LoadRelease {
 public:
  LoadRelease() = default;
  explicit LoadRelease(std::thread thread) : thread_(std::move(thread)) {}
  LoadRelease(LoadRelease&&) = default;
  LoadRelease& operator=(LoadRelease&&) = delete;
  ~LoadRelease() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// releaseLoad frees the last load's trees, checker and package graph while
// the caller goes on (writing the model out), so that the process does not
// end with them still to tear down; on the calling thread when no other can
// be had. Afterwards nothing may read the load's packages, trees or
// checker: the model made from them stands alone. loadStats stays readable.
[[nodiscard]] LoadRelease releaseLoad();

// loadStats tells how much of the dependency closure the last load parsed
// and resolved so far (zeros before any load); for benchmarks.
golang::types::ProgramStats loadStats();

}  // namespace parser
