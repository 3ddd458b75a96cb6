// PackageGuess: the records `go list -deps ./...` will print for a module's
// packages and for the packages they import, worked out without the
// toolchain while the listing still runs, so that checking can start early
// (speculative_check.h). Only the fields the checker reads are guessed: name,
// import path, directory, compiled files, import map, whether the package is
// a dependency, the module's go version; and the imports, for the order.
//
// A guess is only ever a guess: when something is beyond it (cgo files, a
// replaced or unknown module, a package clause that does not parse), it
// answers "unsure" (null or false), and the caller waits for the listing.
// A wrong guess costs time, never an answer: every guessed record is
// compared with the listing's before a result made from it is kept.
//
// Owns: the memo of module go versions. Calls: golang_load (module_files,
// read_file, package_graph), golang_syntax (the parser, imports only; the
// declaration index), parse_ahead.h (the guide and the directory of an
// import). Used by one thread at a time, as the check's lookups are.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "golang/load/package_graph.h"
#include "golang/types/package.h"
#include "golang/types/parse_ahead.h"

namespace golang::types {

// directoriesImportingC counts the directories of files (in directory
// order) with a file that the build for goos and goarch may take (by its
// build line, other tags guessed) and that imports "C", looking at the
// first bytes of each file; files that cannot be read or parsed there count
// as not importing it.
std::size_t directoriesImportingC(const std::vector<std::string>& files, std::string_view goos,
                                  std::string_view goarch);

class PackageGuess {
 public:
  // guide's goos and goarch must be set (the target the guess follows).
  explicit PackageGuess(ParseAhead::Guide guide);

  // guessRoots adds the module's packages to graph, made from the files
  // parsed ahead (moduleFiles in the guess's order, trees in parsed; and
  // testFiles for the directories that hold tests alone), in the
  // order go list lists them: depth first from the packages in import path
  // order, each package after its imports (taken in sorted order). False
  // when unsure; graph may then hold part of the guess. Packages with cgo
  // files (their compiled files come from the build cache) are added
  // without files, their import paths put in unsure: only the listing can
  // complete them.
  bool guessRoots(const std::vector<std::string>& moduleFiles, const std::vector<std::string>& testFiles,
                  const std::unordered_map<std::string, ParseAhead::ParsedFile>& parsed, load::PackageGraph& graph,
                  std::vector<std::string>& unsure);

  // dependency guesses the record of a package the module's packages depend
  // on; null when unsure. With cgo, a package with files that import "C" is
  // unsure, unless partial is given: the record then lists its other files
  // only, and *partial is set to the names its cgo files declare (the
  // listing will add what cgo generates from them, after the others).
  //
  // With into, each file read for its header is also indexed into it (its
  // bytes given back), for a check about to look into the package.
  struct IndexInto {
    source::PositionTable& positions;
    source::Arena& arena;
    std::unordered_map<std::string, ParseAhead::ParsedFile>& files;
  };
  std::unique_ptr<load::ListedPackage> dependency(std::string_view importPath,
                                                  std::unique_ptr<PartialPackage>* partial = nullptr,
                                                  const IndexInto* into = nullptr);

  // namedDependency guesses only what naming a dependency takes, its name
  // among the rest, from the first of its files that the build allows and
  // that does not import "C": enough for an import that nothing looks into
  // yet (dependency guesses the whole record when something does). Its
  // compiled files are that one file. Null when unsure.
  std::unique_ptr<load::ListedPackage> namedDependency(std::string_view importPath);

  // useDependencyFiles gives the dependencies' files indexed ahead, by full
  // name (ParseAhead::dependencyFiles, later the check's own copy), so that
  // dependency reads their headers from the indexes instead of the files.
  using AheadFiles = std::unordered_map<std::string, ParseAhead::ParsedFile>;
  void useDependencyFiles(const AheadFiles* files) { dependencyFiles_ = files; }
  // useExcludedFiles takes the names of the dependencies' files that the
  // read ahead found the build leaving out (under this guess's guide), so
  // that dependency does not read them again.
  void useExcludedFiles(std::unordered_set<std::string> files) { excludedAhead_ = std::move(files); }
  // useDirectoryFiles takes the guesses of directories' files made ahead
  // (under this guess's guide), so that no directory is read twice.
  void useDirectoryFiles(ParseAhead::DirectoryFiles directories) { directoryFiles_ = std::move(directories); }

  // declaredNames adds the top-level names (methods too) that files declare;
  // false when one cannot be read or parsed cleanly.
  bool declaredNames(const std::vector<std::string>& files, std::unordered_set<std::string>& names) const;

 private:
  // resolveImports fills a record's imports and import map from the paths
  // its files import.
  void resolveImports(load::ListedPackage& record, const std::vector<std::string>& imported) const;
  // goVersionOf is the go version a dependency's module declares; false when unsure.
  bool goVersionOf(std::string_view importPath, bool standard, std::string& version);
  // readVendorManifest learns the go version of every vendored package's module.
  void readVendorManifest();
  bool standardTree(std::string_view importPath) const;
  // takeModuleGraph replaces the requirements by the whole module graph's
  // modules, once, when the guide can tell them; false when it cannot.
  bool takeModuleGraph();
  // dependencyRecord starts the record of a dependency: import path,
  // directory, module go version; null when unsure.
  std::unique_ptr<load::ListedPackage> dependencyRecord(std::string_view importPath);
  // aheadFile is a dependency file read ahead, or null.
  const ParseAhead::ParsedFile* aheadFile(const std::string& file) const;
  bool excludedAhead(const std::string& file) const;
  // filesIn is load::packageFileGuess for dir under the guide's target, read once.
  const std::vector<std::string>& filesIn(const std::string& dir);
  bool cgoEnabled() const;
  // rootImportPath is the import path of a directory of the module; empty when it is none.
  std::string rootImportPath(const std::string& dir) const;
  std::unique_ptr<load::ListedPackage> newRoot(const std::string& importPath, const std::string& name,
                                               const std::string& dir) const;

  ParseAhead::Guide guide_;
  std::unordered_map<std::string, std::string> moduleGoVersions_;   // module directory -> go line
  std::unordered_map<std::string, std::string> vendoredGoVersions_;  // vendored package -> its module's go line
  bool vendorManifestRead_ = false;
  bool moduleGraphTaken_ = false;
  const AheadFiles* dependencyFiles_ = nullptr;
  std::unordered_set<std::string> excludedAhead_;
  ParseAhead::DirectoryFiles directoryFiles_;
};

// sameListing tells whether a guessed record says what the listing's says, in
// every field the checker reads.
bool sameListing(const load::ListedPackage& guessed, const load::ListedPackage& listed);

// sameNamedListing is sameListing for a record that only names a package
// (PackageGuess::namedDependency): what naming it took, and compiled files
// in the listing too.
bool sameNamedListing(const load::ListedPackage& named, const load::ListedPackage& listed);

// samePartialListing is sameListing for a record guessed from part of a cgo
// package's files: the listing must name those files first, in the same
// order, then at least one more, none of them in the package's directory
// (cgo's output, in the build cache).
bool samePartialListing(const load::ListedPackage& guessed, const load::ListedPackage& listed);

}  // namespace golang::types
