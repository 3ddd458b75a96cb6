// Package: one Go package as the type checker sees it.
//
// Owns: nothing (arena). Calls: scope.h, object.h.
#pragma once

#include <string_view>
#include <vector>

#include "golang/types/scope.h"

namespace golang::load {
struct ListedPackage;
}

namespace golang::types {

struct Package {
  std::string_view path;  // import path ("unsafe" for the unsafe package)
  std::string_view name;  // package name from the package clause
  Scope* scope = nullptr; // package scope (parent: the universe)
  std::vector<Package*> imports;
  std::string_view goVersion;  // language version of the package's module ("go1.22"), or empty
  bool fake = false;           // stands in for a package that could not be loaded
  // A dependency imported but not parsed yet: its scope is empty until
  // Program::loadImported fills it, the first time something looks into it.
  bool pending = false;
  Resolver* resolver = nullptr;  // completes declarations on demand (null for unsafe)
  const load::ListedPackage* listed = nullptr;  // the go list record, null for unsafe
};

}  // namespace golang::types
