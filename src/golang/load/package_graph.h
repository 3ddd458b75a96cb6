// PackageGraph: what `go list -deps` reported about a module's packages and
// everything they import, indexed by import path for lazy loading.
//
// Owns: the ListedPackage records and the import-path index.
// Calls: nothing but the C++ runtime.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace golang::load {

// ModuleInfo is the module a package belongs to (absent for the standard library).
struct ModuleInfo {
  std::string path, version, dir, goVersion;
  bool main = false;
};

// ListedPackage is one package of the listing. File lists are in listing order.
struct ListedPackage {
  std::string name, importPath, dir;  // dir is absolute (empty if the package was not found)
  std::vector<std::string> goFiles;   // absolute paths
  // The files the compiler sees: cgo packages get generated files from the build
  // cache here. compiledGoFiles holds absolute paths, compiledGoFileNames the
  // names as listed (relative to dir, or absolute for generated files).
  std::vector<std::string> compiledGoFiles, compiledGoFileNames;
  // The files that import "C" (absolute paths, listing order). cgo turns
  // them, as SWIG does its files, into Go files that only a listing asked
  // for compiled files names.
  std::vector<std::string> cgoFiles;
  bool swigFiles = false;  // has SWIG files
  bool generatesGoFiles() const { return !cgoFiles.empty() || swigFiles; }
  // generatedFilesUnknown: the listing was made without compiled files and
  // the package generates some, so compiledGoFiles and imports lack what
  // the generated files add (completeGeneratedFiles fills them in).
  bool generatedFilesUnknown = false;
  std::vector<std::string> imports;  // resolved import paths
  std::vector<std::pair<std::string, std::string>> importMap;  // path in source -> resolved path
  bool depOnly = false, standard = false, goroot = false, incomplete = false;
  std::optional<ModuleInfo> module;
  // Texts of the package's own Error ("pos: message") followed by its DepsErrors.
  std::vector<std::string> errors;

  // resolveImport maps an import path as written in this package's source to the
  // listed package it denotes (vendoring, std-internal renames); unmapped paths
  // are returned unchanged.
  std::string_view resolveImport(std::string_view path) const;
};

struct PackageGraph {
  std::vector<std::unique_ptr<ListedPackage>> all;  // listing order
  std::vector<ListedPackage*> roots;                // matched by the pattern (not DepOnly), listing order
  // The platform the toolchain listed for (its file selection follows it);
  // empty when no setting names it and the toolchain's built-in default holds.
  std::string goos, goarch;

  // add takes a package in listing order; the first package of an import path wins the index.
  void add(std::unique_ptr<ListedPackage> package);
  // find returns the package listed under importPath, or nullptr.
  const ListedPackage* find(std::string_view importPath) const;

 private:
  std::unordered_map<std::string_view, ListedPackage*> byImportPath_;  // keys view into the records
};

// PackageSource answers lookups by import path in place of a graph's own
// index: a loader that guesses packages before the listing has ended
// (types/speculative_check.h) stands behind it.
class PackageSource {
 public:
  virtual ~PackageSource() = default;
  // find returns the package under importPath, or nullptr when there is none.
  virtual const ListedPackage* find(std::string_view importPath) = 0;
  // settle is called before a root is checked: the source may complete the
  // record in place first (a guess that had to wait for the listing).
  virtual void settle(const ListedPackage& root) { (void)root; }
  // deepen is called before a dependency that find handed out is first
  // looked into: the source may complete the record in place first (one
  // that only named the package).
  virtual void deepen(const ListedPackage& dependency) { (void)dependency; }
  // mustWait tells whether settling root now would wait: such a root, and
  // every root that imports it, may be checked after the others.
  virtual bool mustWait(const ListedPackage& root) {
    (void)root;
    return false;
  }
  // listingRuns tells whether the listing the source stands in for is still
  // running: the check then leaves the other cores to it.
  virtual bool listingRuns() { return false; }
};

// ListResult is a graph, or a one-line error when there is none.
struct ListResult {
  std::unique_ptr<PackageGraph> graph;
  std::string error;
  bool ok() const { return graph != nullptr; }
};

}  // namespace golang::load
