// Program: the front end's entry point. It turns a go list package graph into
// type-checked packages.
//
// The module's packages (the graph's roots) are parsed with their function
// bodies and checked completely, recording Info. Every other package is
// loaded lazily: importing it only names it (path and name come from the
// listing); its files are read and indexed the first time something looks
// into its scope (a qualified identifier, a dot import), and each is parsed,
// without function bodies, when a name it declares (or a method of a type)
// is asked for; package-level objects are checked only when something asks
// for them. So a dependency's own imports cost nothing until used.
//
// Threads: one thread calls the Program; checkAll may parse and check on
// helper threads of its own, each with an arena kept by the program, and
// returns once they are done.
//
// Owns: the arena of every type, object, scope and syntax tree it makes, and
// the packages. Calls: golang_load (graph, file reading), golang_syntax
// (parser), and the checker.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/ast.h"
#include "golang/syntax/parser.h"
#include "golang/types/info.h"
#include "golang/types/package.h"

namespace golang::load {
struct PackageGraph;
struct ListedPackage;
class PackageSource;
}  // namespace golang::load

namespace golang::types {

struct TypeError {
  Pos pos = NoPos;
  std::string message;
  bool soft = false;  // an error that does not invalidate types (unused variable...)
};

// CheckedPackage: a module package after parsing and checking.
struct CheckedPackage {
  const load::ListedPackage* listed = nullptr;
  Package* pkg = nullptr;
  std::vector<syntax::File*> files;          // compiled Go files, listing order; unreadable files left out
  std::vector<std::string> fileNames;        // absolute names, parallel to files
  Info info;
  std::vector<syntax::SyntaxError> syntaxErrors;
  std::vector<TypeError> typeErrors;
};

struct ProgramStats {
  std::size_t filesParsed = 0;        // all files parsed, module and dependencies
  std::size_t dependencyFilesParsed = 0;
  std::size_t packagesLoaded = 0;     // packages whose files were parsed
  std::size_t declarationsResolved = 0;  // package-level objects of dependencies checked
  std::size_t declarationsCollected = 0; // package-level objects of dependencies collected
  std::size_t filesParsedAhead = 0;   // module files parsed while the listing ran and used
  std::size_t filesGuessedUnused = 0; // files parsed while the listing ran that it did not name
  std::size_t dependencyFilesIndexed = 0;     // dependencies' files read and indexed (parsed as needed)
  std::size_t dependencyFilesReadAhead = 0;   // of dependencyFilesIndexed, those read while the listing ran
  std::size_t dependencyFilesAheadUnused = 0; // dependencies' files read while the listing ran, not (yet) used
  bool checkedWhileListing = false;  // the check ran on a guess of the listing, which the listing confirmed
};

class Program {
 public:
  Program(const load::PackageGraph& graph, source::PositionTable& positions);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // checkPackage parses and fully checks one package of the graph (normally
  // a root), bodies included, and returns it; calling it twice returns the
  // same result. Never fails: errors are recorded in the result.
  CheckedPackage* checkPackage(const load::ListedPackage& listed);

  // checkAll checks every root in listing order, except that roots the
  // package source must wait for, and the roots that import them, go after
  // the others; every root is still checked after all it imports. It first
  // reads and parses the roots' files on up to parseThreads() threads; files
  // are added to the position table in listing order, so positions and every
  // answer are the same whatever the thread count. Roots that import only
  // roots are then checked on as many threads (parallel_check.cpp). Returns
  // the roots in listing order.
  std::vector<CheckedPackage*> checkAll();

  // adoptParsedAhead takes the trees a ParseAhead made while the listing ran
  // (after its join): checkAll uses those of the files the listing names.
  void adoptParsedAhead(class ParseAhead& ahead);

  // takeParsedAhead is adoptParsedAhead without the join, for the thread
  // that ran the ParseAhead itself.
  void takeParsedAhead(class ParseAhead& ahead);

  // setPackageSource makes source answer every lookup by import path that
  // would go to the graph's index; the graph's roots and platform still hold.
  void setPackageSource(load::PackageSource* source) { source_ = source; }

  // The threads checkAll parses and checks with: by default as many as the
  // machine has cores; 1 works on the calling thread alone.
  unsigned parseThreads() const { return parseThreads_; }
  void setParseThreads(unsigned threads) { parseThreads_ = threads == 0 ? 1 : threads; }

  // importPackage returns the package for an import path as seen from the
  // package from (the import map applies), all its objects collected
  // (checked lazily); null if it is unknown to the graph and cannot be faked. An
  // import that closes an import cycle (load/import_cycles.h) gets a fake
  // package of its own, so its importer resolves nothing through it.
  Package* importPackage(std::string_view path, const load::ListedPackage* from);

  // importPackageLazily is importPackage for import declarations: a
  // dependency comes back pending (see Package::pending), named from the
  // listing, and is parsed only when loadImported is called for it.
  Package* importPackageLazily(std::string_view path, const load::ListedPackage* from);

  // loadImported parses and collects a pending package; a no-op for any
  // other package.
  void loadImported(Package* pkg);

  // loadImportedWhole is loadImported, then every file of a dependency
  // parsed as needed is parsed: its scope holds every name.
  void loadImportedWhole(Package* pkg);

  // notePartial marks the packages made from record as known from part of
  // their files only; the checker then reports to partial every lookup the
  // missing files could answer differently. Before the record is imported.
  void notePartial(const load::ListedPackage& record, PartialPackage* partial);

  // completePartial adds the files record lists beyond its first knownFiles
  // to its package, when that was loaded, as if they had been there from the
  // start, and ends its partial state; record already lists every file.
  void completePartial(const load::ListedPackage& record, std::size_t knownFiles);

  // setTypeErrorsRead(false) tells that no one reads the checked packages'
  // type errors: a check whose only product is an error may then be left
  // out (the static assertion var _ I = v, assignments of values the caller
  // drops, the final types of untyped expressions, missing returns, unused
  // variables, switch cases checked against their tag or guard). Every
  // other answer stays the same. Before checking starts.
  void setTypeErrorsRead(bool read);

  // noteCheckedWhileListing records in the stats that the check ran before the listing ended.
  void noteCheckedWhileListing() { stats_.checkedWhileListing = true; }

  source::PositionTable& positions() { return positions_; }
  source::Arena& arena() { return *arena_; }
  ProgramStats stats() const;

  // Internal state of the checker, defined in the checker's own files.
  struct State;
  State& state() { return *state_; }

 private:
  // reachesAny tells whether package imports, directly or through records
  // the graph knows, a root waiting to be checked; reaches keeps the
  // answers by import path.
  // checkInOrder checks the roots at the given indices, in that order (each
  // after all it imports), into result; on several threads where it can.
  void checkInOrder(const std::vector<std::size_t>& roots, std::vector<CheckedPackage*>& result);
  // warmImportsOf loads and resolves, while the listing still runs, the
  // declarations that the files parsed ahead of the roots at the given
  // indices name through their imports (pkg.Name), so that checking them
  // once the listing has ended finds those done (warm_imports.cpp).
  void warmImportsOf(const std::vector<std::size_t>& roots);
  bool reachesAny(const load::ListedPackage& package, const std::unordered_set<std::string_view>& waiting,
                  std::unordered_map<std::string_view, bool>& reaches) const;

  const load::PackageGraph& graph_;
  load::PackageSource* source_ = nullptr;
  source::PositionTable& positions_;
  std::unique_ptr<source::Arena> arena_;
  std::unique_ptr<State> state_;
  ProgramStats stats_;
  unsigned parseThreads_;
};

}  // namespace golang::types
