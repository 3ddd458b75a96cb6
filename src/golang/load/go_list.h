// go list runner: runs the Go toolchain's package listing in a module
// directory and returns the package graph it reports.
//
// Owns: nothing beyond the call.
// Calls: child_process (to run `go`), listing_reader, go_env, one_line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "golang/load/go_env.h"
#include "golang/load/package_graph.h"

namespace golang::load {

struct ListOptions {
  // The toolchain's environment, environ-style; nullptr passes this process's
  // own environment through. Its PATH is where `go` is looked up.
  char* const* environment = nullptr;
  // deferGeneratedFiles leaves the files cgo and SWIG generate unlisted
  // (the records say so: generatedFilesUnknown), for completeGeneratedFiles
  // to add when they are needed.
  bool deferGeneratedFiles = false;
  // generatedFilesWanted, with deferGeneratedFiles, is called while that
  // listing runs; true has it stopped and one with compiled files made
  // instead (for a module many of whose own packages have cgo files).
  std::function<bool()> generatedFilesWanted = {};
};

// goListArguments is the argument vector run in the module directory: every
// package matched by ./... and everything it depends on, with compiled file
// lists and errors kept inside the records, no tests, no export data, no PGO;
// the records carry only the fields the listing reader takes.
const std::vector<std::string>& goListArguments();
// goListArgumentsWithoutGenerated lists the same packages without compiled
// file lists, naming each package's cgo and SWIG files instead.
const std::vector<std::string>& goListArgumentsWithoutGenerated();

// listPackages runs `go list` in moduleDir (the working directory when empty).
// It fails, with one line that carries the toolchain's own message, only when
// go cannot be found or run, or its answer is missing or unreadable; errors
// inside packages are kept in their records. The graph carries the target
// platform the toolchain listed for.
ListResult listPackages(const std::string& moduleDir, const ListOptions& options = {});

// hasUnknownGeneratedFiles tells whether some record of graph lacks the files
// cgo or SWIG generate.
bool hasUnknownGeneratedFiles(const PackageGraph& graph);

// completeGeneratedFiles asks the toolchain, in moduleDir, for the compiled
// files of every package of graph whose generated files are unknown, and
// puts them, with the imports and errors they bring, into the records: the
// graph is then what a listing with compiled files would have said. False,
// with the graph unchanged, when the toolchain did not answer for each.
bool completeGeneratedFiles(const std::string& moduleDir, PackageGraph& graph, const ListOptions& options = {});

// listingTarget is the target platform listPackages will list for, worked
// out before it runs (fields empty where the toolchain's built-in default
// applies, or when go cannot be found).
TargetPlatform listingTarget(const std::string& moduleDir, const ListOptions& options = {});

// BuildContext is the toolchain's file selection in one module directory:
// the platform, and every build tag that holds besides the platform's own
// (compiler, cgo when enabled, tool tags such as goexperiment.*, release
// tags, and the -tags of GOFLAGS).
struct BuildContext {
  std::string goos, goarch;
  std::vector<std::string> tags;
  bool known = false;  // false when the toolchain could not be asked
};

// buildContext asks the toolchain (a tiny `go list` of package unsafe,
// about 10 ms) for the build context it lists moduleDir with.
BuildContext buildContext(const std::string& moduleDir, const ListOptions& options = {});

}  // namespace golang::load
