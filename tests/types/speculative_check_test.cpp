// SpeculativeCheck on a small module written to a temporary directory and
// listed by the real toolchain: the guess is kept exactly when the listing
// confirms it, whatever was guessed, waited for or completed.
#include "golang/types/speculative_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "golang/load/go_list.h"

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
    write("dep/go.mod", "module example.com/dep\n\ngo 1.22\n");
    write("dep/dep.go", "package dep\n\nconst D = 2\n");
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& relative, const std::string& content) {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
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
    return g;
  }

  // speculate runs the check while the listing is made, hands it edit(listing)
  // and tells whether the check's result would be kept.
  template <class Edit>
  bool speculate(Edit edit, std::vector<std::string>* checkedPaths = nullptr) {
    load::TargetPlatform target = load::listingTarget(root_.string());
    source::PositionTable positions;
    SpeculativeCheck check(target.goos, target.goarch);
    ParseAhead ahead;
    ahead.start(guide(), positions, [&] { check.run(ahead, positions); });
    load::ListResult listed = load::listPackages(root_.string());
    EXPECT_TRUE(listed.ok()) << listed.error;
    if (!listed.ok()) {
      check.deliver(nullptr);
      ahead.join();
      return false;
    }
    edit(*listed.graph);
    check.deliver(listed.graph.get());
    ahead.join();
    bool kept = check.matches(*listed.graph);
    if (checkedPaths != nullptr) {
      for (const CheckedPackage* cp : check.checked()) checkedPaths->push_back(cp->listed->importPath);
    }
    return kept;
  }

  fs::path root_;
};

TEST_F(SpeculativeCheckTest, KeptWhenTheListingConfirmsTheGuess) {
  if (!ParseAheadAvailable()) GTEST_SKIP() << "a single core: nothing is checked while listing";
  std::vector<std::string> paths;
  EXPECT_TRUE(speculate([](load::PackageGraph&) {}, &paths));
  // The roots in the listing's order, the test-only package among them.
  EXPECT_EQ(paths, (std::vector<std::string>{"example.com/m/b", "example.com/m/a", "example.com/m/c"}));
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

}  // namespace
}  // namespace golang::types
