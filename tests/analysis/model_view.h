// Test support for end-to-end runs of the gomodel binary: runs it on a
// module directory, checks the two-line success shape, and reads the JSON
// back into a small tree so tests can pick out one element, its JSON text
// or its dependencies by name instead of by id.
//
// Owns: the parsed tree of one run. Calls: the gomodel binary (through
// golang_load's child runner), simdjson, model_invariants.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include <simdjson.h>

namespace analysis_test {

// goroot is `go env GOROOT`, asked once per test process.
const std::string& goroot();

// runGomodel runs the binary on dir and returns the JSON line after "OK",
// with gtest failures when the output does not have the success shape or
// the model breaks one of its invariants (fuzz/harness/model_invariants.h).
std::string runGomodel(const std::string& dir);

// lineContaining is the 1-based line of the first line of file, at or after
// line `from`, that holds needle; 0 (and a test failure) when there is none.
std::int64_t lineContaining(const std::string& file, const std::string& needle, std::int64_t from = 1);

// A dependency as a test states it: the target by its readable name (its
// parents' names joined with dots, prefixed with the target's package name
// when that package is not the depending element's own).
struct Dep {
  std::string kind;
  std::string target;
  std::int64_t line = 0;
  bool operator==(const Dep&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Dep& dep);
using Deps = std::vector<Dep>;

// expectNoOtherDependencies fails for every element of the package at pkgPath
// that is not among named yet has dependencies: with the named elements'
// dependencies compared whole, no extra dependency goes unnoticed.
class ModelView;
void expectNoOtherDependencies(const ModelView& model, const std::string& pkgPath,
                               const std::vector<std::string>& named);

struct Record {
  std::string tag;
  std::int64_t id = 0;       // elements only
  std::string name;          // element name, package name, module name or file path
  std::string pkgPath;       // of the package that holds the record
  std::string pkgName;
  std::string json;          // the record's own array, minified
  std::vector<std::int64_t> depIds;
  std::vector<std::string> depKinds;
  std::vector<std::int64_t> depLines;
  std::vector<Record*> children;
  Record* parent = nullptr;
};

class ModelView {
 public:
  explicit ModelView(const std::string& json);

  // element finds an element by package path and dotted name ("T.x"),
  // searching the analysed module first, then the imported modules.
  const Record& element(const std::string& pkgPath, const std::string& dottedName) const;
  bool hasElement(const std::string& pkgPath, const std::string& dottedName) const;
  // elementNames lists the dotted name of every element of the package at
  // pkgPath, in model order; the second and later elements of one name are
  // "name#2", "name#3"..., which element and deps accept too.
  std::vector<std::string> elementNames(const std::string& pkgPath) const;
  // deps renders an element's dependencies with readable targets.
  Deps deps(const std::string& pkgPath, const std::string& dottedName) const;
  // dependents lists "name" of every element with a dependency on target.
  std::vector<std::string> dependents(const Record& target) const;
  // importedModule is the JSON text of the imported module with that name.
  std::string importedModule(const std::string& name) const;
  const Record& root() const { return *root_; }

 private:
  Record* read(simdjson::dom::array record, Record* parent);
  const Record* find(const std::string& pkgPath, const std::string& dottedName) const;
  std::string readableName(const Record& target, const Record& from) const;

  std::deque<Record> records_;
  Record* root_ = nullptr;
};

}  // namespace analysis_test
