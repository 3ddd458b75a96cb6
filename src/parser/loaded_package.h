// LoadedPackage: the package loader's record of one loaded package, as the
// analysis sees it: name, import path, absolute directory, syntax trees, the
// position table shared by every package of the load, and the type
// information (definitions and uses).
//
// Owns: nothing (trees and type information belong to the front end's
// Program, which lives for the run). Calls: golang_syntax, golang_types.
#pragma once

#include <string>
#include <vector>

#include "golang/source/position_table.h"
#include "golang/syntax/ast.h"
#include "golang/types/info.h"

namespace parser {

struct LoadedPackage {
  std::string Name;
  std::string PkgPath;
  std::string Dir;  // absolute
  std::vector<golang::syntax::File*> Syntax;  // compiled Go files, listing order
  golang::source::PositionTable* Fset = nullptr;
  const golang::types::Info* TypesInfo = nullptr;  // null when the package was not type-checked
};

}  // namespace parser
