// ParseAhead on a module laid out in a temporary directory, with a fake
// standard library and module cache: what is guessed and how it is parsed.
#include "golang/types/parse_ahead.h"

#include "golang/load/package_graph.h"
#include "golang/types/package_guess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace golang::types {
namespace {

namespace fs = std::filesystem;

// Each test lays out a small tree under a fresh temporary directory: mod holds the module, goroot
// the standard library, cache the downloaded modules. The paths returned by write are later
// compared with what was picked up.
class ParseAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/parse_ahead_XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so dir has to be a writable array, and root_ is set
    // only once the directory exists.
    ASSERT_NE(::mkdtemp(dir), nullptr);
    root_ = dir;
  }
  void TearDown() override { fs::remove_all(root_); }
  // Returns the full path, which the tests use as the key into files() and dependencyFiles(). The
  // temporary stream is closed at the end of its statement, so the content is on disk before the
  // caller goes on.
  std::string write(const std::string& relative, const std::string& content) {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
    return path.string();
  }
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }

  // Only builds paths, so it can be called before or after the files are written. The directory
  // names must match the prefixes the tests pass to write.
  ParseAhead::Guide guide(bool vendored) const {
    ParseAhead::Guide g;
    g.moduleDir = path("mod");
    g.modulePath = "example.com/mod";
    g.goos = "linux";
    g.goarch = "amd64";
    g.goroot = path("goroot");
    g.gomodcache = path("cache");
    g.vendored = vendored;
    // One path is a prefix of the other: example.com/Dep/sub must resolve to its own v0.1.0
    // module, not to a sub directory of Dep v1.2.0. The capital D is spelled !d in the module
    // cache.
    g.requirements = {{"example.com/Dep", "v1.2.0"}, {"example.com/Dep/sub", "v0.1.0"}};
    return g;
  }

  fs::path root_;
};

TEST_F(ParseAheadTest, ParsesTheModuleAndWhatItImports) {
  write("mod/go.mod", "module example.com/mod\n");
  std::string main = write("mod/main.go",
                           "package main\n\nimport (\n\t\"fmt\"\n\t\"example.com/Dep/pkg\"\n\t\"example.com/Dep/sub\"\n"
                           "\t\"example.com/mod/inner\"\n\t\"example.org/unknown\"\n)\n\nfunc main() { fmt.Println() }\n");
  std::string inner = write("mod/inner/inner.go", "package inner\n");
  std::string fmtFile = write("goroot/src/fmt/print.go", "package fmt\n\nfunc Println() { for {} }\n");
  // Neither this file nor the _test.go one may be picked up: goos is linux, and a dependency's
  // tests are not part of its package.
  write("goroot/src/fmt/print_windows.go", "package fmt\n");
  write("goroot/src/fmt/print_test.go", "package fmt\n");
  std::string dep = write("cache/example.com/!dep@v1.2.0/pkg/pkg.go", "package pkg\n");
  std::string sub = write("cache/example.com/!dep/sub@v0.1.0/sub.go", "package sub\n");

  source::PositionTable positions;
  ParseAhead ahead;
  ahead.start(guide(false), positions);
  ahead.join();
  if (ahead.files().empty()) GTEST_SKIP() << "a single core: nothing is parsed ahead";

  EXPECT_EQ(ahead.files().size(), 2u);
  EXPECT_TRUE(ahead.files().count(main) && ahead.files().count(inner));
  // Of the five imports, inner belongs to the module and example.org/unknown matches no
  // requirement, which leaves fmt, pkg and sub.
  ASSERT_EQ(ahead.dependencyFiles().size(), 3u);
  for (const std::string& name : {fmtFile, dep, sub}) EXPECT_EQ(ahead.dependencyFiles().count(name), 1u) << name;
  // Dependencies are indexed (and parsed only when needed), the module parsed with bodies.
  const ParseAhead::ParsedFile& fmtIndexed = ahead.dependencyFiles()[fmtFile];
  EXPECT_EQ(fmtIndexed.file, nullptr);
  ASSERT_NE(fmtIndexed.buffer, nullptr);
  EXPECT_TRUE(fmtIndexed.index.complete);
  ASSERT_EQ(fmtIndexed.index.names.size(), 1u);
  EXPECT_EQ(fmtIndexed.index.names[0], "Println");
  // The import declaration comes first, so the last declaration is main.
  EXPECT_NE(syntax::cast<syntax::FuncDecl>(ahead.files()[main].file->Decls.back())->Body, nullptr);
}

TEST_F(ParseAheadTest, VendoredRequirementsComeFromVendor) {
  write("mod/go.mod", "module example.com/mod\n");
  write("mod/main.go", "package main\n\nimport _ \"example.com/Dep/pkg\"\n");
  // The same package also exists in the cache, so the single result shows which copy was chosen.
  // The vendor path keeps the capital D and carries no version.
  std::string vendored = write("mod/vendor/example.com/Dep/pkg/pkg.go", "package pkg\n");
  write("cache/example.com/!dep@v1.2.0/pkg/pkg.go", "package pkg\n");

  source::PositionTable positions;
  ParseAhead ahead;
  ahead.start(guide(true), positions);
  ahead.join();
  if (ahead.files().empty()) GTEST_SKIP() << "a single core: nothing is parsed ahead";
  ASSERT_EQ(ahead.dependencyFiles().size(), 1u);
  EXPECT_EQ(ahead.dependencyFiles().begin()->first, vendored);
}

TEST_F(ParseAheadTest, AModuleWithoutGoModTakesTheVersionTheToolchainGoesBy) {
  // The module cache's copy of a module without go.mod has none; the
  // download cache holds the one the toolchain makes up for it, without a go line.
  write("cache/example.com/!dep@v1.2.0/pkg/pkg.go", "package pkg\n");
  EXPECT_EQ(PackageGuess(guide(false)).dependency("example.com/Dep/pkg"), nullptr);  // nothing to go by

  write("cache/cache/download/example.com/!dep/@v/v1.2.0.mod", "module example.com/Dep\n");
  std::unique_ptr<load::ListedPackage> made = PackageGuess(guide(false)).dependency("example.com/Dep/pkg");
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->module.has_value());
  EXPECT_EQ(made->module->goVersion, "");

  // Both module files now exist. Getting 1.21 rather than an empty version shows that the module's
  // own go.mod wins over the download cache's.
  write("cache/example.com/!dep@v1.2.0/go.mod", "module example.com/Dep\n\ngo 1.21\n");
  made = PackageGuess(guide(false)).dependency("example.com/Dep/pkg");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->module->goVersion, "1.21");
}

}  // namespace
}  // namespace golang::types
