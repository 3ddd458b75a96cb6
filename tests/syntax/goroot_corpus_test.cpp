// The Go distribution as a corpus: every file of $(go env GOROOT)/src outside
// testdata compiles, so it must parse without errors in every mode; every
// file of GOROOT/src and GOROOT/test must parse without crashing and with
// computable positions. Every compiling file indexes completely; a
// complete declaration index lists exactly what the tree declares (each
// declaration, parsed alone at the offset the index gives, as the file's
// parse has it), and on a file with syntax errors at least that. Skipped when no Go toolchain is found.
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

// declarationsAlone parses each declaration the index lists on its own and
// returns the first that differs from the file's parse there ("" if none).
std::string declarationsAlone(syntax_test::Parsed& p, const DeclIndex& index) {
  std::size_t k = 0;
  for (Decl* decl : p.file->Decls) {
    if (auto* gd = as<GenDecl>(decl); gd != nullptr && gd->Tok == Token::IMPORT) continue;
    if (k == index.decls.size()) return "more declarations than indexed";
    std::vector<SyntaxError> errors;
    Decl* alone = parseDeclarationAt(p.arena, *p.buffer, index.decls[k].offset, ParseMode::SkipBodies, &errors);
    if (!errors.empty()) return "declaration " + std::to_string(k) + ": " + errors.front().message;
    if (nodePos(alone) != nodePos(decl) || nodeEnd(alone) != nodeEnd(decl) ||
        syntax_test::shape(alone) != syntax_test::shape(decl))
      return "declaration " + std::to_string(k) + " differs";
    ++k;
  }
  return k == index.decls.size() ? "" : "fewer declarations than indexed";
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
              EXPECT_EQ(declarationsAlone(*p, index), "") << path;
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
