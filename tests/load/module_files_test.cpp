/*
 * Checks which Go files are taken for a target system and architecture, at three levels: by file
 * name alone, by the build lines in a file's text, and by a walk over a real directory tree. The
 * first two are tables in which each row is one call, and a failing row prints its input. The walk
 * runs on a tree that the fixture makes under /tmp and removes afterwards, and its result is
 * compared as an ordered list.
 */
#include "golang/load/module_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace golang::load {
namespace {

// Both name parts have to fit: file_linux_arm64.go is dropped on linux/amd64 although its system
// matches.
TEST(ModuleFiles, NameSuffixesFollowTheTarget) {
  struct Case {
    const char* name;
    const char* goos;
    const char* goarch;
    bool kept;
  } cases[] = {
      {"main.go", "linux", "amd64", true},
      {"file_linux.go", "linux", "amd64", true},
      {"file_windows.go", "linux", "amd64", false},
      {"file_amd64.go", "linux", "amd64", true},
      {"file_arm64.go", "linux", "amd64", false},
      {"file_linux_arm64.go", "linux", "amd64", false},
      {"file_linux_amd64.go", "linux", "amd64", true},
      {"file_linux_test.go", "windows", "amd64", false},  // the _test part is ignored for the suffix
      {"linux.go", "windows", "amd64", true},            // before the first '_' nothing counts
      {"file_other.go", "windows", "386", true},          // not a known system
      {"file_linux.go", "android", "arm64", true},        // android runs linux code
      {"file_android.go", "linux", "amd64", false},
      {"file_solaris.go", "illumos", "amd64", true},
      {"file_darwin_arm64.go", "ios", "arm64", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fileMatchesTarget(c.name, c.goos, c.goarch), c.kept) << c.name << " on " << c.goos << "/" << c.goarch;
}

// Every row is evaluated for linux/amd64. In the old form a space means "or" and a comma means
// "and", so "windows,amd64 !linux" asks for windows with amd64, or for anything but linux, and
// fails here on both sides.
TEST(ModuleFiles, BuildLinesAreEvaluatedForTheTarget) {
  struct Case {
    const char* content;
    bool kept;
  } cases[] = {
      {"package p\n", true},
      {"//go:build linux\n\npackage p\n", true},
      {"//go:build windows\n\npackage p\n", false},
      {"//go:build !windows && (amd64 || arm64)\n\npackage p\n", true},
      {"//go:build ignore\n\npackage main\n", false},
      {"//go:build unix\n\npackage p\n", true},
      {"//go:build go1.21 && !purego\n\npackage p\n", true},
      {"//go:build !go1.18\n\npackage p\n", false},
      {"// Copyright\n\n/* block\n   //go:build windows */\n//go:build linux\npackage p\n", true},
      {"/* licence */\n\n//go:build windows\npackage p\n", false},
      {"package p\n\n//go:build windows\n", true},  // after the package clause it is no constraint
      {"//go:build (linux\n\npackage p\n", true},     // malformed: the listing decides
      {"//go:buildlinux\n\npackage p\n", true},
      // Without a //go:build line, old "// +build" lines followed by a blank line decide.
      {"// +build ignore\n\npackage p\n", false},
      {"// +build linux darwin\n\npackage p\n", true},
      {"// +build windows,amd64 !linux\n\npackage p\n", false},
      {"// +build linux,amd64\n// +build !windows\n\npackage p\n", true},
      {"// +build linux\n// +build windows\n\npackage p\n", false},  // every line must hold
      {"//+build ignore\n\npackage p\n", false},
      {"// +build ignore\npackage p\n", true},  // no blank line after it: an ordinary comment
      {"//go:build linux\n// +build windows\n\npackage p\n", true},  // //go:build wins
  };
  for (const Case& c : cases) EXPECT_EQ(buildLineAllows(c.content, "linux", "amd64"), c.kept) << c.content;
}

class ModuleTree : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's in root_ in place, so path() gives usable names only after this has
  // run.
  void SetUp() override { ASSERT_NE(::mkdtemp(root_), nullptr); }
  void TearDown() override { std::system(("rm -rf " + std::string(root_)).c_str()); }
  std::string path(const std::string& relative) { return std::string(root_) + "/" + relative; }
  // Makes the parent directories one slash at a time. The search starts at index 1 because the
  // leading slash would give an empty name, and mkdir's failure on a directory that already exists
  // is ignored on purpose.
  void file(const std::string& relative) {
    std::string full = path(relative);
    for (std::size_t slash = full.find('/', 1); slash != std::string::npos; slash = full.find('/', slash + 1))
      ::mkdir(full.substr(0, slash).c_str(), 0755);
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the walk reads it.
    std::ofstream(full) << "package p\n";
  }
  char root_[40] = "/tmp/load_module_files_XXXXXX";
};

TEST_F(ModuleTree, WalkKeepsWhatGoListWouldMatch) {
  for (const char* f : {"go.mod", "b.go", "a.go", "a_test.go", "_skip.go", ".hidden.go", "a_windows.go",
                        "sub/c.go", "sub/testdata/t.go", "sub/vendor/v.go", "_under/u.go", ".dot/d.go",
                        "nested/go.mod", "nested/n.go", "sub/deeper/e.go", "notes.txt"})
    file(f);
  // If the walk followed this link, sub/c.go would turn up a second time as linked/c.go.
  ASSERT_EQ(::symlink(path("sub").c_str(), path("linked").c_str()), 0);

  // The order counts as well: b.go is created before a.go but must come after it. nested/n.go is
  // left out because its directory has a go.mod of its own.
  std::vector<std::string> expected = {path("a.go"), path("b.go"), path("sub/c.go"), path("sub/deeper/e.go")};
  EXPECT_EQ(moduleFileGuess(root_, "linux", "amd64"), expected);
}

}  // namespace
}  // namespace golang::load
