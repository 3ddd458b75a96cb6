// The module loader: reads go.mod, creates the module records, loads the
// module's packages, runs the declaration pass on every source file as soon
// as it exists and, once every package is loaded, the dependency pass over
// all files in load order.
//
// Owns: the global list `files`. Calls: parser_model, the visitors
// (visitor/state.h), the front end (front_end.h), golang_modfile, and
// golang_load for the package graph a harness lists once (ParseListed).
// Threads: Parse may run both passes on the front end's checking thread
// while it waits for go list (loadModulePackages); the model, `files` and
// the visitors' state are that thread's until the load returns, and the
// caller's again afterwards; so is the JSON text it may write there. Passes
// run after the load go on a thread of their own while the caller waits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "golang/load/package_graph.h"
#include "parser/loaded_package.h"
#include "parser/model/model.h"

namespace parser {

// files lists every source file made from a syntax tree, in load order.
extern std::vector<SourceFile*> files;

// jsonPieceSize is about the size of each piece of the model's JSON text.
inline constexpr std::size_t jsonPieceSize = 256 << 10;

struct ParseResult {
  ParseResult() = default;
  ParseResult(Module* module, std::string error, std::vector<std::string> jsonAhead = {})
      : module(module), error(std::move(error)), jsonAhead(std::move(jsonAhead)) {}

  Module* module = nullptr;  // set on success
  std::string error;         // one line on failure
  // The module's JSON text (Module::WriteJSON's pieces), when it was written
  // while go list still ran, the analysis done and the listing awaited;
  // empty otherwise, and whenever writing it met an error.
  std::vector<std::string> jsonAhead;
  bool ok() const { return module != nullptr; }
};

// Parse analyses the module whose root is directory.
ParseResult Parse(std::string_view directory);

// ParseListed is Parse for a module whose packages were listed before (the
// graph, which must outlive the next resetAnalysisState), without reading
// go.mod or running go list: harnesses list once and analyse many inputs.
// The module imports no required modules, only the catch-all one.
ParseResult ParseListed(std::string_view moduleName, std::string_view moduleDir,
                        const golang::load::PackageGraph& graph);

// resetAnalysisState forgets everything the last Parse made (model records,
// ids, tables, trees and checker) so that the next one starts as in a fresh
// process. gomodel analyses one module and never calls it.
void resetAnalysisState();

// addSourceFilesToPackage makes the SourceFiles of one loaded package, runs
// the declaration pass on each and appends them to target->Files and files.
std::string addSourceFilesToPackage(Package* target, LoadedPackage* pkg);

}  // namespace parser
