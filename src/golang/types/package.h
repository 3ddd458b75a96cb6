// Package: one Go package as the type checker sees it.
//
// Owns: nothing (arena). Calls: scope.h, object.h.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "golang/types/scope.h"

namespace golang::load {
struct ListedPackage;
}

namespace golang::types {

// PartialPackage: a dependency known, while the listing still runs, from
// part of its files: the Go files of a cgo package, without those the
// listing will add (what cgo generates from the files that import "C").
// A lookup that the missing files could answer differently marks it
// observed, and a check that observed one is not kept.
struct PartialPackage {
  // Every top-level name (methods included) the cgo files declare.
  std::unordered_set<std::string> cgoNames;
  // Set by whichever thread checks (roots may be checked on several once
  // the listing is known), read once they are joined.
  std::atomic<bool> observed{false};

  // noteLookup records a lookup of name in the package's own scope or in a
  // method list of one of its types; found says whether the partial package
  // answered it. cgo generates declarations beside those of the cgo files,
  // so any name the partial package lacks may be among them.
  void noteLookup(std::string_view name, bool found) {
    if (!found || cgoNames.count(std::string(name)) != 0) observed = true;
  }
};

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
  PartialPackage* partial = nullptr;  // set while only part of its files is known
};

}  // namespace golang::types
