// SpeculativeCheck on a small module written to a temporary directory and
// listed by the real toolchain: the guess is kept exactly when the listing
// confirms it, whatever was guessed, waited for or completed.
#include "golang/types/speculative_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "golang/load/go_list.h"
#include "golang/types/object.h"
#include "golang/types/program_state.h"
#include "golang/types/type.h"
#include "golang/types/typestring.h"

namespace golang::types {
namespace {

namespace fs = std::filesystem;

// The check runs on the parse-ahead worker, which a single core goes without.
bool ParseAheadAvailable() { return std::thread::hardware_concurrency() >= 2; }

class SpeculativeCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/speculative_check_XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    root_ = dir;
    // a imports b, b the standard library; c holds tests alone; b imports a
    // module replaced by a directory, which only the listing can place.
    write("go.mod", "module example.com/m\n\ngo 1.22\n\nrequire example.com/dep v0.0.0\n\n"
                    "replace example.com/dep => ./dep\n");
    write("a/a.go", "package a\n\nimport \"example.com/m/b\"\n\nvar A = b.B + 1\n");
    write("b/b.go", "package b\n\nimport (\n\t\"strings\"\n\n\t\"example.com/dep\"\n)\n\n"
                    "var B = len(strings.ToUpper(\"x\")) + dep.D\n");
    write("b/b_other.go", "//go:build ignore\n\npackage b\n\nvar B = 0\n");
    write("c/c_test.go", "package c_test\n");
    // e imports encoding/csv, which nothing looks into.
    write("e/e.go", "package e\n\nimport _ \"encoding/csv\"\n");
    write("dep/go.mod", "module example.com/dep\n\ngo 1.22\n");
    write("dep/dep.go", "package dep\n\nconst D = 2\n");
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& relative, const std::string& content) {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
  }

  // requireVendoredCdep starts the module afresh, requiring a vendored
  // example.com/cdep whose files the test writes.
  void requireVendoredCdep() {
    fs::remove_all(root_);
    write("go.mod", "module example.com/m\n\ngo 1.22\n\nrequire example.com/cdep v0.1.0\n");
    requirements_ = {{"example.com/cdep", "v0.1.0"}};
    write("vendor/modules.txt", "# example.com/cdep v0.1.0\n## explicit; go 1.22\nexample.com/cdep\n");
  }

  bool cgoEnabled() const {
    load::BuildContext context = load::buildContext(root_.string());
    return std::find(context.tags.begin(), context.tags.end(), "cgo") != context.tags.end();
  }

  ParseAhead::Guide guide() const {
    ParseAhead::Guide g;
    g.moduleDir = root_.string();
    g.modulePath = "example.com/m";
    g.moduleGoVersion = "1.22";
    load::TargetPlatform host = load::hostPlatform();
    g.goos = host.goos;
    g.goarch = host.goarch;
    load::TargetPlatform target = load::listingTarget(root_.string());
    g.goroot = target.goroot;
    g.gomodcache = target.gomodcache;
    g.vendored = fs::exists(root_ / "vendor" / "modules.txt");
    g.requirements = requirements_;
    return g;
  }

  // listAndCheck runs the check while the listing is made and hands it
  // edit(listing); false when the listing failed.
  template <class Edit>
  bool listAndCheck(Edit edit) {
    load::TargetPlatform target = load::listingTarget(root_.string());
    check_.reset();
    positions_ = std::make_unique<source::PositionTable>();
    check_ = std::make_unique<SpeculativeCheck>(target.goos, target.goarch);
    ParseAhead ahead;
    ahead.start(guide(), *positions_, [&] { check_->run(ahead, *positions_); });
    load::ListResult listed = load::listPackages(root_.string());
    EXPECT_TRUE(listed.ok()) << listed.error;
    if (!listed.ok()) {
      check_->deliver(nullptr);
      ahead.join();
      return false;
    }
    listing_ = std::move(listed.graph);
    edit(*listing_);
    check_->deliver(listing_.get());
    ahead.join();
    return true;
  }

  // speculate tells whether the check made while listing would be kept.
  template <class Edit>
  bool speculate(Edit edit, std::vector<std::string>* checkedPaths = nullptr) {
    if (!listAndCheck(edit)) return false;
    bool kept = check_->matches(*listing_);
    if (checkedPaths != nullptr) {
      for (const CheckedPackage* cp : check_->checked()) checkedPaths->push_back(cp->listed->importPath);
    }
    return kept;
  }

  fs::path root_;
  std::vector<ParseAhead::Requirement> requirements_;  // what go.mod requires, for the guess
  // The last check and the listing it was given; the check refers to both.
  std::unique_ptr<source::PositionTable> positions_;
  std::unique_ptr<load::PackageGraph> listing_;
  std::unique_ptr<SpeculativeCheck> check_;
};

TEST_F(SpeculativeCheckTest, KeptWhenTheListingConfirmsTheGuess) {
  if (!ParseAheadAvailable()) GTEST_SKIP() << "a single core: nothing is checked while listing";
  std::vector<std::string> paths;
  EXPECT_TRUE(speculate([](load::PackageGraph&) {}, &paths));
  // The roots in the listing's order, the test-only package among them.
  EXPECT_EQ(paths, (std::vector<std::string>{"example.com/m/b", "example.com/m/a", "example.com/m/c", "example.com/m/e"}));
}

TEST_F(SpeculativeCheckTest, DroppedWhenTheListingSaysOtherwise) {
  if (!ParseAheadAvailable()) GTEST_SKIP() << "a single core: nothing is checked while listing";
  struct Case {
    const char* what;
    void (*edit)(load::PackageGraph&);
  };
  const Case cases[] = {
      {"a root's files", [](load::PackageGraph& g) { g.roots[0]->compiledGoFiles.pop_back(); }},
      {"a root's name", [](load::PackageGraph& g) { g.roots[1]->name = "other"; }},
      {"the roots' order", [](load::PackageGraph& g) { std::swap(g.roots[0], g.roots[1]); }},
      {"a guessed dependency", [](load::PackageGraph& g) {
         for (auto& p : g.all)
           if (p->importPath == "strings") p->compiledGoFiles.clear();
       }},
      {"the platform", [](load::PackageGraph& g) { g.goarch = g.goarch == "arm64" ? "amd64" : "arm64"; }},
  };
  for (const Case& c : cases) EXPECT_FALSE(speculate(c.edit)) << c.what;
}

// A dependency imported and never looked into is guessed from one file,
// for its name: the listing must agree on what naming it took, and nothing
// else of it counts.
TEST_F(SpeculativeCheckTest, AnImportNothingLooksIntoCountsForItsNameAlone) {
  if (!ParseAheadAvailable()) GTEST_SKIP() << "a single core: nothing is checked while listing";
  struct Case {
    const char* what;
    void (*edit)(load::ListedPackage&);
    bool kept;
  };
  const Case cases[] = {
      {"as listed", [](load::ListedPackage&) {}, true},
      {"another file list", [](load::ListedPackage& p) { p.compiledGoFiles.pop_back(); }, true},
      {"other imports", [](load::ListedPackage& p) { p.imports.clear(); }, true},
      {"another name", [](load::ListedPackage& p) { p.name = "other"; }, false},
      {"no files", [](load::ListedPackage& p) { p.compiledGoFiles.clear(); }, false},
      {"another directory", [](load::ListedPackage& p) { p.dir += "x"; }, false},
  };
  for (const Case& c : cases) {
    bool found = false;
    const bool kept = speculate([&](load::PackageGraph& g) {
      for (auto& p : g.all)
        if (p->importPath == "encoding/csv" && p->compiledGoFiles.size() > 1) {
          c.edit(*p);
          found = true;
        }
    });
    ASSERT_TRUE(found) << "encoding/csv has fewer files than the test takes";
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

// A dependency with cgo files is checked from its other files while the
// listing runs (cgo's output is the listing's to name). The result is kept
// when nothing the cgo files declare was looked up, and dropped otherwise.
TEST_F(SpeculativeCheckTest, ACgoDependencyIsCheckedFromItsOtherFiles) {
  if (!ParseAheadAvailable()) GTEST_SKIP() << "a single core: nothing is checked while listing";
  if (!cgoEnabled()) GTEST_SKIP() << "cgo is disabled here";
  requireVendoredCdep();
  write("vendor/example.com/cdep/pure.go",
        "package cdep\n\ntype T struct{ X int }\n\nfunc (T) Pure() int { return 1 }\n\n"
        "func Make() T { return T{} }\n");
  write("vendor/example.com/cdep/native.go",
        "package cdep\n\n// int twice(int x) { return 2 * x; }\nimport \"C\"\n\n"
        "func (T) Native() int { return int(C.twice(1)) }\n\nfunc Twice(x int) int { return int(C.twice(C.int(x))) }\n");
  struct Case {
    const char* use;
    bool kept;
  };
  const Case cases[] = {
      {"cdep.Make().Pure() + cdep.Make().X", true},
      {"cdep.Twice(2)", false},          // a function of the cgo file
      {"cdep.Make().Native()", false},   // a method of the cgo file
  };
  for (const Case& c : cases) {
    write("a/a.go", std::string("package a\n\nimport \"example.com/cdep\"\n\nvar A = ") + c.use + "\n");
    EXPECT_EQ(speculate([](load::PackageGraph&) {}), c.kept) << c.use;
  }

  // Kept, the program gets cgo's files: the package has its whole scope,
  // and the type checked from the other files has its cgo method after them.
  write("a/a.go", std::string("package a\n\nimport \"example.com/cdep\"\n\nvar A = ") + cases[0].use + "\n");
  ASSERT_TRUE(listAndCheck([](load::PackageGraph&) {}));
  ASSERT_TRUE(check_->matches(*listing_));
  std::unique_ptr<Program> program = check_->takeProgram();
  Package* cdep = program->importPackage("example.com/cdep", nullptr);
  ASSERT_NE(cdep, nullptr);
  EXPECT_EQ(cdep->partial, nullptr);
  EXPECT_NE(cdep->scope->lookup("Twice"), nullptr);
  auto* t = as<Named>(cdep->scope->lookup("T")->type());
  ASSERT_NE(t, nullptr);
  std::vector<std::string> methods;
  for (Func* m : t->methods) methods.emplace_back(m->name);
  EXPECT_EQ(methods, (std::vector<std::string>{"Pure", "Native"}));
}

TEST_F(SpeculativeCheckTest, ACgoDependencyParsedAsNeededGetsCgosFilesLast) {
  // Files besides the cgo one: the dependency is parsed file by file, and
  // cgo's files, added once the listing confirms the check, come last. A
  // file first parsed after that is read again by the name it was listed
  // under, though the listing's record has replaced the guessed one.
  if (!ParseAheadAvailable()) GTEST_SKIP() << "a single core: nothing is checked while listing";
  if (!cgoEnabled()) GTEST_SKIP() << "cgo is disabled here";
  requireVendoredCdep();
  write("vendor/example.com/cdep/more.go", "package cdep\n\nfunc (T) More() int { return 2 }\n\nvar Unused = 3\n");
  write("vendor/example.com/cdep/later.go", "package cdep\n\nvar Later = 4\n");
  write("vendor/example.com/cdep/pure.go", "package cdep\n\ntype T struct{ X int }\n\nfunc Make() T { return T{} }\n");
  write("vendor/example.com/cdep/native.go",
        "package cdep\n\n// int twice(int x) { return 2 * x; }\nimport \"C\"\n\n"
        "func (T) Native() int { return int(C.twice(1)) }\n");
  write("a/a.go", "package a\n\nimport \"example.com/cdep\"\n\nvar A = cdep.Make().More()\n");
  ASSERT_TRUE(listAndCheck([](load::PackageGraph&) {}));
  ASSERT_TRUE(check_->matches(*listing_));
  std::unique_ptr<Program> program = check_->takeProgram();
  Package* cdep = program->importPackage("example.com/cdep", nullptr);
  ASSERT_NE(cdep, nullptr);
  auto* t = as<Named>(cdep->scope->lookup("T")->type());
  ASSERT_NE(t, nullptr);
  std::vector<std::string> methods;
  for (Func* m : t->methods) methods.emplace_back(m->name);
  EXPECT_EQ(methods, (std::vector<std::string>{"More", "Native"}));
  EXPECT_NE(cdep->scope->lookup("Unused"), nullptr);
  EXPECT_NE(cdep->scope->lookup("Later"), nullptr);
}

// A root with cgo files waits for the listing, which names cgo's output; its
// other files, parsed while the listing ran, are still the ones checked:
// only the cgo file itself goes unused.
TEST_F(SpeculativeCheckTest, ACgoRootTakesItsOtherFilesParsedAhead) {
  if (!ParseAheadAvailable()) GTEST_SKIP() << "a single core: nothing is checked while listing";
  if (!cgoEnabled()) GTEST_SKIP() << "cgo is disabled here";
  fs::remove_all(root_);
  write("go.mod", "module example.com/m\n\ngo 1.22\n");
  write("n/pure.go", "package n\n\nfunc Pure() int { return 1 }\n");
  write("n/native.go", "package n\n\n// int one(void) { return 1; }\nimport \"C\"\n\n"
                       "func Native() int { return int(C.one()) }\n");
  write("u/u.go", "package u\n\nimport \"example.com/m/n\"\n\nvar U = n.Pure() + n.Native()\n");
  ASSERT_TRUE(listAndCheck([](load::PackageGraph&) {}));
  ASSERT_TRUE(check_->matches(*listing_));
  std::unique_ptr<Program> program = check_->takeProgram();
  ProgramStats stats = program->stats();
  EXPECT_EQ(stats.filesParsedAhead, 2u);    // n/pure.go and u/u.go
  EXPECT_EQ(stats.filesGuessedUnused, 1u);  // n/native.go: the listing names cgo's output instead
  Package* n = program->importPackage("example.com/m/n", nullptr);
  ASSERT_NE(n, nullptr);
  EXPECT_NE(n->scope->lookup("Pure"), nullptr);
  EXPECT_NE(n->scope->lookup("Native"), nullptr);
}

// A source that answers from the listing but has one root wait: checkAll
// puts it off with every root that reaches it, through roots or through a
// dependency, and checks the others first. With listing set, the listing
// runs until the waiting root is settled, and onSettle sees the program then.
class WaitingSource final : public load::PackageSource {
 public:
  WaitingSource(const load::PackageGraph& listing, std::string waiting, bool listing_runs = false)
      : listing_(listing), waiting_(std::move(waiting)), listingRuns_(listing_runs) {}
  const load::ListedPackage* find(std::string_view importPath) override { return listing_.find(importPath); }
  bool mustWait(const load::ListedPackage& root) override { return root.importPath == waiting_; }
  void settle(const load::ListedPackage& root) override {
    if (root.importPath == waiting_ && onSettle) onSettle();
    if (root.importPath == waiting_) listingRuns_ = false;
    settled.push_back(root.importPath);
  }
  bool listingRuns() override { return listingRuns_; }
  std::vector<std::string> settled;
  std::function<void()> onSettle;

 private:
  const load::PackageGraph& listing_;
  std::string waiting_;
  bool listingRuns_;
};

TEST_F(SpeculativeCheckTest, RootsThatMustWaitAreCheckedAfterTheOthers) {
  fs::remove_all(root_);
  // c waits; d imports it, e reaches it through a dependency that imports
  // the module back, f through d; a and b reach nothing that waits.
  write("go.mod", "module example.com/m\n\ngo 1.22\n\nrequire example.com/dep v0.1.0\n");
  write("vendor/modules.txt", "# example.com/dep v0.1.0\n## explicit; go 1.22\nexample.com/dep\n");
  write("vendor/example.com/dep/dep.go", "package dep\n\nimport \"example.com/m/c\"\n\nvar D = c.C\n");
  write("a/a.go", "package a\n\nvar A = 1\n");
  write("b/b.go", "package b\n\nimport \"example.com/m/a\"\n\nvar B = a.A\n");
  write("c/c.go", "package c\n\nvar C = 3\n");
  write("d/d.go", "package d\n\nimport \"example.com/m/c\"\n\nvar D = c.C\n");
  write("e/e.go", "package e\n\nimport \"example.com/dep\"\n\nvar E = dep.D\n");
  write("f/f.go", "package f\n\nimport (\n\t\"example.com/m/b\"\n\t\"example.com/m/d\"\n)\n\nvar F = b.B + d.D\n");
  write("g/g.go", "package g\n\nimport \"example.com/m/b\"\n\nvar G = b.B\n");
  load::ListResult listed = load::listPackages(root_.string());
  ASSERT_TRUE(listed.ok()) << listed.error;
  source::PositionTable positions;
  Program program(*listed.graph, positions);
  WaitingSource source(*listed.graph, "example.com/m/c");
  program.setPackageSource(&source);
  std::vector<CheckedPackage*> checked = program.checkAll();

  std::vector<std::string> inOrder;
  for (const load::ListedPackage* root : listed.graph->roots) inOrder.push_back(root->importPath);
  std::vector<std::string> paths;
  for (const CheckedPackage* cp : checked) {
    ASSERT_NE(cp, nullptr);
    paths.push_back(cp->listed->importPath);
    // Every package's one variable is an int: each import was complete.
    std::string var(1, static_cast<char>(std::toupper(static_cast<unsigned char>(cp->listed->importPath.back()))));
    Object* object = cp->pkg->scope->lookup(var);
    ASSERT_NE(object, nullptr) << var;
    EXPECT_EQ(typeString(object->type()), "int") << var;
  }
  EXPECT_EQ(paths, inOrder);  // returned in the listing's order
  // Those that reach nothing that waits first, then the others, each once
  // and after all it imports; e, which reaches c through a dependency, may
  // come after f when f is checked on several threads.
  ASSERT_EQ(source.settled.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(source.settled.begin(), source.settled.begin() + 3),
            (std::vector<std::string>{"example.com/m/a", "example.com/m/b", "example.com/m/g"}));
  std::vector<std::string> waited(source.settled.begin() + 3, source.settled.end());
  auto at = [&](const char* path) { return std::find(waited.begin(), waited.end(), path) - waited.begin(); };
  EXPECT_EQ(at("example.com/m/c"), 0);
  EXPECT_LT(at("example.com/m/d"), at("example.com/m/f"));
  EXPECT_LT(at("example.com/m/e"), 4);
}

// While a root waits for the listing, the standard-library declarations its
// files name are resolved: checking it once the listing has come finds them
// done. A dependency outside the standard library (which may import the
// module back) is left alone, and so is a name the files never qualify.
TEST_F(SpeculativeCheckTest, RootsThatMustWaitHaveTheirStandardImportsResolvedMeanwhile) {
  fs::remove_all(root_);
  write("go.mod", "module example.com/m\n\ngo 1.22\n\nrequire example.com/dep v0.1.0\n");
  write("vendor/modules.txt", "# example.com/dep v0.1.0\n## explicit; go 1.22\nexample.com/dep\n");
  write("vendor/example.com/dep/dep.go", "package dep\n\nvar D = 1\n");
  write("a/a.go", "package a\n\nvar A = 1\n");
  write("w/w.go",
        "package w\n\nimport (\n\t\"strings\"\n\t\"example.com/dep\"\n\ttext \"text/template\"\n)\n\n"
        "var W = len(strings.ToUpper(\"x\")) + dep.D\n\nvar T *text.Template\n");
  load::ListResult listed = load::listPackages(root_.string());
  ASSERT_TRUE(listed.ok()) << listed.error;
  source::PositionTable positions;
  Program program(*listed.graph, positions);
  WaitingSource source(*listed.graph, "example.com/m/w", true);
  // nullptr: never loaded; else whether name has its type.
  auto resolved = [&program](std::string_view path, std::string_view name) -> std::optional<bool> {
    auto it = program.state().packages.find(path);
    if (it == program.state().packages.end() || it->second->pending) return std::nullopt;
    Object* obj = it->second->scope->lookup(name);
    return obj != nullptr && obj->typeSoFar() != nullptr;
  };
  bool sawSettle = false;
  source.onSettle = [&] {
    sawSettle = true;
    EXPECT_EQ(resolved("strings", "ToUpper"), true);
    EXPECT_EQ(resolved("text/template", "Template"), true);  // through the import's own name
    EXPECT_NE(resolved("strings", "ToLower"), true);
    EXPECT_EQ(resolved("example.com/dep", "D"), std::nullopt);
  };
  program.setPackageSource(&source);
  std::vector<CheckedPackage*> checked = program.checkAll();
  EXPECT_TRUE(sawSettle);
  for (const CheckedPackage* cp : checked) EXPECT_TRUE(cp->typeErrors.empty()) << cp->listed->importPath;
}

}  // namespace
}  // namespace golang::types
