// The module loader: reads go.mod, creates the module records, loads the
// module's packages, runs the declaration pass on every source file as soon
// as it exists and, once every package is loaded, the dependency pass over
// all files in load order.
//
// Owns: the global list `files`. Calls: parser_model, the visitors
// (visitor/state.h), the front end (front_end.h), golang_modfile.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parser/loaded_package.h"
#include "parser/model/model.h"

namespace parser {

// files lists every source file made from a syntax tree, in load order.
extern std::vector<SourceFile*> files;

struct ParseResult {
  Module* module = nullptr;  // set on success
  std::string error;         // one line on failure
  bool ok() const { return module != nullptr; }
};

// Parse analyses the module whose root is directory.
ParseResult Parse(std::string_view directory);

// loadPackages loads the packages of module->Path and appends them to
// module->Packages; it returns an error message, or an empty string.
std::string loadPackages(Module* module);

// addSourceFilesToPackage makes the SourceFiles of one loaded package, runs
// the declaration pass on each and appends them to target->Files and files.
std::string addSourceFilesToPackage(Package* target, LoadedPackage* pkg);

}  // namespace parser
