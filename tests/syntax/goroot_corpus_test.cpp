// The Go distribution as a corpus: every file of $(go env GOROOT)/src outside
// testdata compiles, so it must parse without errors in every mode; every
// file of GOROOT/src and GOROOT/test must parse without crashing and with
// computable positions. Every compiling file indexes completely; a
// complete declaration index lists exactly what the tree declares, and on a
// file with syntax errors at least that. Skipped when no Go toolchain is found.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "syntax_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace golang::syntax;

std::string goroot() {
  if (const char* env = std::getenv("GOROOT"); env != nullptr && *env != '\0') return env;
  std::string out;
  if (FILE* pipe = popen("go env GOROOT 2>/dev/null", "r")) {
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::vector<fs::path> goFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".go") files.push_back(it->path());
  }
  return files;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool inTestdata(const fs::path& path) {
  for (const auto& part : path)
    if (part == "testdata") return true;
  return false;
}

TEST(GorootCorpusTest, EveryFileParses) {
  std::string root = goroot();
  if (root.empty() || !fs::is_directory(fs::path(root) / "src")) GTEST_SKIP() << "no Go toolchain";
  int compiled = 0;
  int rejected = 0;
  int indexed = 0;
  for (const char* sub : {"src", "test"}) {
    for (const auto& path : goFiles(fs::path(root) / sub)) {
      const std::string text = readFile(path);
      const bool mustCompile = std::string(sub) == "src" && !inTestdata(path);
      for (ParseMode mode : {ParseMode::Full, ParseMode::SkipBodies}) {
        auto p = syntax_test::parse(text, mode);
        ASSERT_NE(p->file, nullptr) << path;
        EXPECT_EQ(syntax_test::checkPositions(*p), "") << path;
        if (mustCompile) {
          EXPECT_TRUE(p->errors.empty()) << path << ": " << p->firstError();
          compiled += mode == ParseMode::Full;
        } else if (mode == ParseMode::Full && !p->errors.empty()) {
          ++rejected;
        }
        if (mode == ParseMode::SkipBodies) {
          golang::source::Arena names;
          DeclIndex index = indexDeclarations(*p->buffer, names);
          if (mustCompile) {
            EXPECT_TRUE(index.complete) << path;
          }
          if (index.complete) {
            ++indexed;
            if (p->errors.empty()) {
              EXPECT_EQ(syntax_test::declarationsIndexed(index), syntax_test::declarationsParsed(*p->file)) << path;
            } else {
              // A file the parser rejects: the index may list more, never less.
              EXPECT_EQ(syntax_test::declarationsMissed(index, *p->file), "") << path;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compiled, 1000);
  std::printf("corpus: %d compiling files parsed clean; %d test files rejected; %d files indexed completely\n",
              compiled, rejected, indexed);
}

}  // namespace
