// Parse modes (skipping bodies, imports only) and the nesting bound.
#include <gtest/gtest.h>

#include <string>

#include "syntax_test_support.h"

namespace {

using namespace golang::syntax;
using syntax_test::checkPositions;
using syntax_test::parse;
using syntax_test::shape;

const char* kSource =
    "package p\n"
    "import \"fmt\"\n"
    "func a(x int) (int, error) {\n"
    "  s := \"}\" + `}` + string('}') // }\n"
    "  /* { */ if x > 0 { return len(s), nil }\n"
    "  return 0, fmt.Errorf(\"no\")\n"
    "}\n"
    "var f = func() int { return 1 }\n"
    "func (T) b[P any]() {}\n"
    "func c()\n"
    "type T struct{ x int }\n";

// Parses the same text twice and walks both declaration lists in step, which the size check makes
// possible.
TEST(ParserModesTest, SkipBodiesKeepsDeclarationsExact) {
  auto full = parse(kSource);
  auto skipped = parse(kSource, ParseMode::SkipBodies);
  ASSERT_EQ(full->file->Decls.size(), skipped->file->Decls.size());
  for (std::size_t i = 0; i < full->file->Decls.size(); ++i) {
    Decl* d = full->file->Decls[i];
    Decl* s = skipped->file->Decls[i];
    if (auto* fd = as<FuncDecl>(d)) {
      auto* sd = as<FuncDecl>(s);
      ASSERT_NE(sd, nullptr);
      EXPECT_EQ(sd->Body, nullptr);
      // The shape of a whole FuncDecl would differ by its body, so only the signature is compared,
      // together with the start of the declaration and the end of its type.
      EXPECT_EQ(shape(sd->Type), shape(fd->Type));
      EXPECT_EQ(nodePos(sd), nodePos(fd));
      EXPECT_EQ(nodeEnd(sd->Type), nodeEnd(fd->Type));
    } else {
      EXPECT_EQ(shape(s), shape(d));  // function literals outside functions are kept
      EXPECT_EQ(nodePos(s), nodePos(d));
      EXPECT_EQ(nodeEnd(s), nodeEnd(d));
    }
  }
  // the same errors outside bodies: the method with type parameters
  ASSERT_EQ(skipped->errors.size(), 1u);
  EXPECT_EQ(skipped->errors[0].message, "method must have no type parameters");

  // The tree holds its own names and literals: the file's bytes can go, and
  // lines and columns stay known.
  const std::string before = shape(skipped->file);
  // The position and its line and column are read before the content is dropped, so the checks
  // below compare the state after with the state before.
  const Pos typePos = nodePos(skipped->file->Decls.back());
  const auto line = skipped->table.position(typePos).line, column = skipped->table.position(typePos).column;
  skipped->buffer->dropContent();
  EXPECT_TRUE(skipped->buffer->content().empty());
  EXPECT_EQ(shape(skipped->file), before);
  EXPECT_EQ(skipped->table.position(typePos).line, line);
  EXPECT_EQ(skipped->table.position(typePos).column, column);
  // The checks above compare the table only with itself; this pins the true value, type T being
  // the eleventh line of kSource.
  EXPECT_EQ(line, 11);
}

// The method with type parameters is an error in the other modes. Having none here, and a single
// declaration, shows that parsing ended before it.
TEST(ParserModesTest, ImportsOnlyStopsAfterImports) {
  auto p = parse(kSource, ParseMode::ImportsOnly);
  EXPECT_TRUE(p->errors.empty());
  ASSERT_EQ(p->file->Decls.size(), 1u);
  ASSERT_EQ(p->file->Imports.size(), 1u);
  // The path literal keeps its quotes, as written in the source.
  EXPECT_EQ(p->file->Imports[0]->Path->Value(), "\"fmt\"");
  EXPECT_EQ(p->file->Name->Name(), "p");
}

// Returns s written n times. n must not be negative: the cast would turn it into a huge size for
// reserve().
std::string repeat(std::string_view s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// An identifier keeps its name whatever its length: names of 65535 bytes
// and more take another form than shorter ones, in both modes, also once
// the file's bytes are gone.
TEST(ParserModesTest, LongIdentifiersKeepTheirNames) {
  // The sizes stand just below, at and just above the point where the form changes, and far beyond
  // it. The name is one x and size - 1 times y, so it has exactly size bytes.
  for (std::size_t size : {65534u, 65535u, 65536u, 200000u}) {
    const std::string name = "x" + std::string(size - 1, 'y');
    const std::string source = "package p\nvar " + name + " = 1\nfunc f() { " + name + "++ }\n";
    for (ParseMode mode : {ParseMode::Full, ParseMode::SkipBodies}) {
      auto p = parse(source, mode);
      EXPECT_TRUE(p->errors.empty()) << size;
      auto* decl = as<GenDecl>(p->file->Decls[0]);
      ASSERT_NE(decl, nullptr);
      Ident* var = as<ValueSpec>(decl->Specs[0])->Names[0];
      // Dropping the bytes before Name() is called proves that the name does not depend on them.
      if (mode == ParseMode::SkipBodies) p->buffer->dropContent();
      EXPECT_EQ(var->Name(), name) << size;
      EXPECT_EQ(nodeEnd(var) - nodePos(var), size);
      // With SkipBodies the Body of f is null, so its statement can be reached only in full mode.
      if (mode == ParseMode::Full) {
        auto* inc = as<IncDecStmt>(as<FuncDecl>(p->file->Decls[1])->Body->List[0]);
        ASSERT_NE(inc, nullptr);
        EXPECT_EQ(as<Ident>(inc->X)->Name(), name) << size;
      }
    }
  }
}

// The cases nest in different ways: brackets and prefix operators, chains such as x.y.y or x+y+y
// that grow to the left, and nested types, blocks, else branches and labels. Each must hit the
// bound by its own route, or deep input could exhaust the stack.
TEST(ParserModesTest, DeepNestingIsReportedNotOverflowed) {
  const int deep = 200000;
  const std::string cases[] = {
      "package p\nvar _ = " + repeat("(", deep) + "x" + repeat(")", deep),
      "package p\nvar _ = " + repeat("!", deep) + "x",
      "package p\nvar _ = " + repeat("*", deep) + "x",
      "package p\nvar _ = x" + repeat(".y", deep),
      "package p\nvar _ = x" + repeat("+y", deep),
      "package p\nvar _ = " + repeat("[]", deep) + "int{}",
      "package p\nvar _ = T" + repeat("{", deep),
      "package p\nvar _ " + repeat("func(", deep),
      "package p\nvar _ " + repeat("struct{ f ", deep),
      "package p\nvar _ " + repeat("map[int]", deep) + "int",
      "package p\nfunc f() " + repeat("{", deep) + repeat("}", deep),
      "package p\nfunc f() { " + repeat("if x {} else ", deep) + "{} }",
      "package p\nfunc f() { " + repeat("L: ", deep) + "}",
      "package p\nvar _ = " + repeat("func() { _ = ", deep),
  };
  for (const auto& src : cases) {
    auto p = parse(src);
    bool reported = false;
    // The message may stand anywhere in the list, since unclosed input also brings other errors.
    for (const auto& e : p->errors) reported |= e.message == "exceeded max nesting depth";
    // The snippets run to hundreds of thousands of bytes, so a failure prints only the first 40.
    EXPECT_TRUE(reported) << src.substr(0, 40);
    EXPECT_EQ(checkPositions(*p), "") << src.substr(0, 40);
  }
}

// The counterpart of the test above: the bound must leave room for this much. A chain of 2000
// selectors or additions passes, while 200000 is refused.
TEST(ParserModesTest, OrdinaryDepthIsAccepted) {
  const std::string cases[] = {
      "package p\nvar _ = " + repeat("(", 500) + "x" + repeat(")", 500),
      "package p\nvar _ = x" + repeat(" + y", 2000),
      "package p\nvar _ = x" + repeat(".y", 2000),
      "package p\nfunc f() " + repeat("{", 300) + repeat("}", 300),
  };
  for (const auto& src : cases) {
    auto p = parse(src);
    EXPECT_TRUE(p->errors.empty()) << src.substr(0, 40) << ": " << p->firstError();
  }
}

}  // namespace
