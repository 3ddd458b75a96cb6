#include "golang/load/go_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "golang/load/child_process.h"
#include "golang/load/listing_reader.h"

extern char** environ;

namespace golang::load {
namespace {

const std::string kFixtures = LOAD_FIXTURES;

// Keeps the order of graph.roots, so callers can check listing order as well as membership.
std::vector<std::string> rootImportPaths(const PackageGraph& graph) {
  std::vector<std::string> paths;
  for (const ListedPackage* package : graph.roots) paths.push_back(package->importPath);
  return paths;
}

// EnvironmentWithPath copies this process's environment with PATH replaced.
class EnvironmentWithPath {
 public:
  // Every inherited PATH entry is dropped before the new one is added, so the child cannot see
  // two. The pointers are collected only after the last push_back: growing entries_ can move the
  // strings, and short strings keep their characters inside the object.
  explicit EnvironmentWithPath(const std::string& path) {
    for (char** entry = environ; *entry != nullptr; ++entry)
      if (std::string_view(*entry).rfind("PATH=", 0) != 0) entries_.emplace_back(*entry);
    entries_.push_back("PATH=" + path);
    for (std::string& entry : entries_) pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
  }
  char* const* get() const { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

TEST(GoList, ListsModulePackagesAndTheirDependencies) {
  const std::string dir = kFixtures + "/twopkgs";
  ListResult result = listPackages(dir);
  ASSERT_TRUE(result.ok()) << result.error;
  const PackageGraph& graph = *result.graph;

  // Dependencies come first (post-order), so util precedes main.
  EXPECT_EQ(rootImportPaths(graph), (std::vector<std::string>{"example.com/twopkgs/util", "example.com/twopkgs"}));
  // roots[0] is util because of the order checked just above; the reads below rely on that check.
  const ListedPackage& util = *graph.roots[0];
  EXPECT_EQ(util.name, "util");
  EXPECT_EQ(util.dir, dir + "/util");
  // Test files are not listed.
  EXPECT_EQ(util.compiledGoFiles, (std::vector<std::string>{dir + "/util/util.go"}));
  EXPECT_EQ(util.compiledGoFileNames, (std::vector<std::string>{"util.go"}));
  ASSERT_TRUE(util.module.has_value());
  EXPECT_EQ(util.module->path, "example.com/twopkgs");
  EXPECT_EQ(util.module->goVersion, "1.22");
  EXPECT_TRUE(util.module->main);
  EXPECT_TRUE(util.errors.empty());

  const ListedPackage& main = *graph.roots[1];
  EXPECT_EQ(main.name, "main");
  EXPECT_EQ(main.imports, (std::vector<std::string>{"example.com/twopkgs/util", "fmt"}));

  // The whole dependency graph is indexed, the standard library included.
  for (const char* path : {"fmt", "strings", "unsafe", "runtime"}) {
    // Only packages matched by the module's own pattern are roots. Anything pulled in through
    // imports is marked depOnly and reached through find.
    const ListedPackage* package = graph.find(path);
    ASSERT_NE(package, nullptr) << path;
    EXPECT_TRUE(package->depOnly && package->standard && package->goroot) << path;
    EXPECT_FALSE(package->module.has_value()) << path;
  }
  const ListedPackage* strings = graph.find("strings");
  // Guards the index in the next check, which would be undefined on an empty list.
  ASSERT_FALSE(strings->compiledGoFiles.empty());
  EXPECT_EQ(strings->compiledGoFiles[0].rfind(strings->dir + "/", 0), 0u);
}

// go list runs with -e, so a syntax error and an unresolvable import are reported inside package
// records and the listing as a whole still succeeds.
TEST(GoList, PackageErrorsStayInsideTheRecords) {
  ListResult result = listPackages(kFixtures + "/syntaxerr");
  ASSERT_TRUE(result.ok()) << result.error;
  const PackageGraph& graph = *result.graph;
  ASSERT_EQ(graph.roots.size(), 1u);
  const ListedPackage& broken = *graph.roots[0];
  EXPECT_EQ(broken.name, "broken");
  EXPECT_TRUE(broken.incomplete);
  EXPECT_FALSE(broken.errors.empty());
  // The failed build step leaves no CompiledGoFiles; the file must not get lost.
  EXPECT_EQ(broken.compiledGoFileNames, (std::vector<std::string>{"broken.go"}));

  // The package that cannot be found still has a record of its own. Being depOnly it is not a
  // root, which is why the root count above is 1.
  const ListedPackage* missing = graph.find("example.com/nowhere");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->depOnly);
  ASSERT_EQ(missing->errors.size(), 1u);
  EXPECT_NE(missing->errors[0].find("example.com/nowhere"), std::string::npos);
}

// A module with no packages is a success with an empty graph, so callers must not read empty roots
// as a failure.
TEST(GoList, ModuleWithoutPackagesIsAnEmptyList) {
  ListResult result = listPackages(kFixtures + "/empty");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_TRUE(result.graph->roots.empty());
  EXPECT_TRUE(result.graph->all.empty());
}

TEST(GoList, FailuresAreOneLine) {
  char emptyDir[] = "/tmp/load_test_path_XXXXXX";
  ASSERT_NE(::mkdtemp(emptyDir), nullptr);
  // The directory exists but holds no go, while noPath below covers a PATH that is set but empty.
  // Both must give the same message.
  EnvironmentWithPath noGo(emptyDir);
  EnvironmentWithPath noPath("");

  // A null environment still finds a go to run: the badmod cases get as far as go's own message.
  // That message spans two lines, so one case checks its start and the next checks that the second
  // line, "go.mod:5: ...", was folded into the same error.
  struct Case {
    const char* label;
    std::string dir;
    char* const* environment;
    std::string expectedFragment;
  };
  const Case cases[] = {
      {"go.mod rejected", kFixtures + "/badmod", nullptr,
       "go list failed with exit status 1: go: errors parsing go.mod: "},
      {"go.mod message folded in", kFixtures + "/badmod", nullptr, "go.mod:5: unknown directive: frobnicate"},
      {"no go on PATH", kFixtures + "/twopkgs", noGo.get(),
       "cannot run go list: \"go\" executable file not found in $PATH"},
      {"empty PATH", kFixtures + "/twopkgs", noPath.get(),
       "cannot run go list: \"go\" executable file not found in $PATH"},
      {"missing directory", kFixtures + "/no-such-module", nullptr,
       "cannot list packages in " + kFixtures + "/no-such-module: No such file or directory"},
      {"file, not directory", kFixtures + "/twopkgs/go.mod", nullptr,
       "cannot list packages in " + kFixtures + "/twopkgs/go.mod: not a directory"},
  };
  for (const Case& c : cases) {
    ListResult result = listPackages(c.dir, {c.environment});
    EXPECT_FALSE(result.ok()) << c.label;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << c.label << ": " << result.error;
    // go indents continuation lines with tabs, so tabs must be folded away as well as newlines.
    EXPECT_EQ(result.error.find('\t'), std::string::npos) << c.label << ": " << result.error;
    EXPECT_NE(result.error.find(c.expectedFragment), std::string::npos) << c.label << ": " << result.error;
  }
  ::rmdir(emptyDir);
}

// FakeGo puts a shell script named go first on a private PATH, to drive the
// runner through answers the real toolchain rarely gives.
class FakeGo {
 public:
  explicit FakeGo(const std::string& body) {
    if (::mkdtemp(dir_) == nullptr) return;
    script_ = std::string(dir_) + "/go";
    std::ofstream(script_) << "#!/bin/sh\n" << body << "\n";
    ::chmod(script_.c_str(), 0755);
    environment_ = std::make_unique<EnvironmentWithPath>(std::string(dir_) + ":/bin:/usr/bin");
  }
  ~FakeGo() {
    ::unlink(script_.c_str());
    ::rmdir(dir_);
  }
  ListResult list(const std::string& dir) const { return listPackages(dir, {environment_->get()}); }
  char* const* environment() const { return environment_->get(); }

 private:
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir_[32] = "/tmp/load_fake_go_XXXXXX";
  std::string script_;
  std::unique_ptr<EnvironmentWithPath> environment_;
};

// describe spells out every field of every record, in listing order.
std::string describe(const PackageGraph& graph) {
  std::string out;
  auto list = [&out](const char* label, const std::vector<std::string>& items) {
    out += label;
    for (const std::string& item : items) out += " " + item;
    out += "\n";
  };
  for (const auto& p : graph.all) {
    out += "package " + p->importPath + " name " + p->name + " dir " + p->dir + (p->depOnly ? " depOnly" : "") +
           (p->standard ? " standard" : "") + (p->goroot ? " goroot" : "") + (p->incomplete ? " incomplete" : "") +
           "\n";
    list("  goFiles", p->goFiles);
    list("  compiled", p->compiledGoFiles);
    list("  compiledNames", p->compiledGoFileNames);
    list("  imports", p->imports);
    for (const auto& [from, to] : p->importMap) out += "  importMap " + from + " " + to + "\n";
    if (p->module)
      out += "  module " + p->module->path + " " + p->module->version + " " + p->module->dir + " " +
             p->module->goVersion + (p->module->main ? " main" : "") + "\n";
    list("  errors", p->errors);
  }
  return out;
}

TEST(GoList, TheFieldsAskedForGiveTheWholeListingsRecords) {
  // Only the fields the reader takes are asked for: the records must be
  // those of the full listing, errors, replaced modules and the standard
  // library's internal renames included.
  auto go = findExecutable("go", environmentValue(environ, "PATH").value_or(""));
  ASSERT_TRUE(go.has_value());
  const std::vector<std::string> full = {"go", "list", "-e", "-json", "-compiled", "-deps", "-test=false",
                                         "-export=false", "-find=false", "-pgo=off", "--", "./..."};
  for (const std::string& dir : {kFixtures + "/twopkgs", kFixtures + "/syntaxerr", kFixtures + "/../e2e/requires",
                                kFixtures + "/../e2e/broken", kFixtures + "/../nethttp"}) {
    ListResult asked = listPackages(dir);
    ASSERT_TRUE(asked.ok()) << dir << ": " << asked.error;
    ChildRun run = runChild(*go, full, dir, environ);
    ListResult whole = readPackageListing(run.out);
    ASSERT_TRUE(whole.ok()) << dir << ": " << whole.error;
    EXPECT_EQ(describe(*asked.graph), describe(*whole.graph)) << dir;

    // Listed without the files cgo generates, then given them apart: the
    // same records (net and runtime/cgo have cgo files, when cgo is on).
    ListOptions deferring;
    deferring.deferGeneratedFiles = true;
    ListResult deferred = listPackages(dir, deferring);
    ASSERT_TRUE(deferred.ok()) << dir << ": " << deferred.error;
    for (const auto& p : deferred.graph->all) EXPECT_EQ(p->generatedFilesUnknown, !p->cgoFiles.empty()) << p->importPath;
    ASSERT_TRUE(completeGeneratedFiles(dir, *deferred.graph)) << dir;
    EXPECT_FALSE(hasUnknownGeneratedFiles(*deferred.graph)) << dir;
    EXPECT_EQ(describe(*deferred.graph), describe(*whole.graph)) << dir;
  }
}

TEST(GoList, ListsGeneratedFilesAtOnceWhenTheyAreWanted) {
  // The listing without generated files is stopped, unread, when they turn
  // out to be wanted while it runs; the one with them is made instead.
  FakeGo go(R"(case "$*" in *-compiled*) printf '{"ImportPath": "whole"}' ;; *) sleep 30 ;; esac)");
  const std::string dir = kFixtures + "/twopkgs";
  bool asked = false;
  ListOptions options{go.environment()};
  options.deferGeneratedFiles = true;
  options.generatedFilesWanted = [&asked] { return asked = true; };
  ListResult result = listPackages(dir, options);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_TRUE(asked);
  ASSERT_EQ(result.graph->all.size(), 1u);
  EXPECT_EQ(result.graph->all[0]->importPath, "whole");

  FakeGo deferring(R"(printf '{"ImportPath": "%s", "CgoFiles": ["c.go"]}' "$*")");
  options = ListOptions{deferring.environment()};
  options.deferGeneratedFiles = true;
  options.generatedFilesWanted = [] { return false; };
  result = listPackages(dir, options);
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.graph->all.size(), 1u);
  EXPECT_EQ(result.graph->all[0]->importPath,
            "list -e -json=ImportPath,Dir,Name,GoFiles,CompiledGoFiles,Imports,ImportMap,DepOnly,Standard,Goroot,"
            "Incomplete,Module,Error,DepsErrors,CgoFiles,SwigFiles,SwigCXXFiles -deps -test=false -export=false "
            "-find=false -pgo=off -- ./...");
  EXPECT_TRUE(result.graph->all[0]->generatedFilesUnknown);
}

TEST(GoList, RunsExactlyTheListCommandInTheModuleDirectory) {
  FakeGo go(R"(printf '{"ImportPath": "%s", "Dir": "%s"}' "$*" "$PWD")");
  const std::string dir = kFixtures + "/twopkgs";
  ListResult result = go.list(dir);
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.graph->roots.size(), 1u);
  EXPECT_EQ(result.graph->roots[0]->importPath,
            "list -e -json=ImportPath,Dir,Name,GoFiles,CompiledGoFiles,Imports,ImportMap,DepOnly,Standard,Goroot,"
            "Incomplete,Module,Error,DepsErrors -compiled -deps -test=false -export=false -find=false -pgo=off -- ./...");
  EXPECT_EQ(result.graph->roots[0]->dir, dir);
}

TEST(GoList, JudgesTheToolchainsAnswer) {
  struct Case {
    const char* label;
    const char* script;
    std::string expectedError;  // empty: the listing is used
  };
  // A readable listing wins over a failing exit, and the late stderr text is then dropped. With no
  // usable listing, the exit status and the folded stderr are reported rather than the parse
  // error, so "echo garbage" with exit 3 names status 3. The parse error appears only when go
  // itself exited with 0. Empty output with a failing exit is a failure, not an empty module.
  const Case cases[] = {
      {"listing despite a failing exit", "echo '{\"ImportPath\": \"a\"}'; echo 'late failure' >&2; exit 1", ""},
      {"failure with stderr", "printf 'go: first\\n\\tsecond\\n' >&2; exit 1",
       "go list failed with exit status 1: go: first second"},
      {"failure without stderr", "exit 2", "go list failed with exit status 2"},
      {"failure with unreadable stdout", "echo garbage; echo 'go: broken' >&2; exit 3",
       "go list failed with exit status 3: go: broken"},
      {"unreadable answer", "echo garbage", "cannot read go list output: expected a JSON object at byte 0"},
      {"killed", "kill -9 $$", "go list was killed by signal 9 (Killed)"},
  };
  for (const Case& c : cases) {
    FakeGo go(c.script);
    ListResult result = go.list(kFixtures + "/twopkgs");
    EXPECT_EQ(result.error, c.expectedError) << c.label;
    EXPECT_EQ(result.ok(), c.expectedError.empty()) << c.label;
  }
}

}  // namespace
}  // namespace golang::load
