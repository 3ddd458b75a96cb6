// The declaration index against the parser: on a table of shapes (and, in
// goroot_corpus_test, on every file of the Go distribution) a complete index
// lists exactly what the parsed tree declares; shapes it cannot read for
// certain make it incomplete, never wrong.
#include "golang/syntax/decl_index.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax_test_support.h"

namespace {

using namespace golang::syntax;

// One row of the table. The expected text is compared only when complete is true, so the rows
// marked false leave it empty.
struct IndexCase {
  const char* name;
  const char* source;
  bool complete;
  const char* expected;  // declarationsIndexed's text when complete
};

// The number that opens an expected text can exceed the names listed after it. The first row lists
// 14 names and says 15, the blank _ of the const group being counted but not named; in the second,
// 2 types, 13 methods and NoRecv make 16, while only T, G and NoRecv are listed.
const IndexCase cases[] = {
    {"every kind of declaration",
     "package p\n\nimport (\n\t\"fmt\"\n\tx \"os\"\n)\nimport \"io\"\n\n"
     "const (\n\tA, B = iota, 2\n\tC\n\t_\n)\n"
     "var v, w = func() int { return 1 }(), map[string]int{\"}\": 1}\n"
     "var (\n\tx1 [2]int\n\ty1 = struct{ a, b int }{1, 2}\n)\n"
     "type (\n\tT struct{ f int }\n\tA2 = T\n\tG[P any] struct{}\n\tGA[P any] = G[P]\n\tArr [4]int\n)\n"
     "func F[T any](x T) (r T) { return }\nfunc External(int) int\n",
     true, "15 names=A,B,C,v,w,x1,y1,T,A2,G,GA,Arr,F,External receivers= aliases=A2,GA"},
    {"receivers of every readable shape",
     "package p\n\ntype T int\ntype G[K any] int\n\n"
     "func (T) A() {}\nfunc (t T) B() {}\nfunc (t *T) C() {}\nfunc (*T) D() {}\nfunc (t (T)) E() {}\n"
     "func (t (*T)) F() {}\nfunc (t *(T)) G2() {}\nfunc (g G[K]) H() {}\nfunc (g *G[_]) I() {}\nfunc (G[K]) J() {}\n"
     "func (t T) _() {}\nfunc (x pkg.T) K() {}\nfunc (pkg.T) L() {}\nfunc () NoRecv() {}\n",
     true, "16 names=T,G,NoRecv receivers=T,G aliases="},
    {"init and main are refused by the scope",
     "package main\n\nvar init = 1\nconst main = 2\ntype _ int\nfunc init() {}\nfunc main() {}\nfunc _() {}\n",
     true, "4 names=main receivers= aliases="},
    {"array receiver", "package p\n\nfunc (r [4]int) M() {}\n", false, ""},
    {"several receivers", "package p\n\nfunc (a, b T) M() {}\n", false, ""},
    {"import after a declaration", "package p\n\nvar x int\nimport \"fmt\"\n", false, ""},
    {"statement at top level", "package p\n\nx := 1\n", false, ""},
    {"unclosed body", "package p\n\nfunc F() {\n", false, ""},
    {"missing comma in a call", "package p\n\nvar x = f(a\n)\n", false, ""},
    {"no package clause", "var x int\n", false, ""},
    {"unterminated string", "package p\n\nvar s = \"abc\n", false, ""},
};

TEST(DeclIndexTest, ShapesOfDeclarations) {
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = syntax_test::parse(c.source, ParseMode::SkipBodies);
    golang::source::Arena arena;
    // The index works on the buffer the parser has read, so both sides describe the same bytes.
    // The arena is declared first and therefore outlives the index built with it.
    DeclIndex index = indexDeclarations(*parsed->buffer, arena);
    EXPECT_EQ(index.complete, c.complete);
    // A row marked false asks only that the index admits to being incomplete; what it did list is
    // not looked at.
    if (!c.complete) continue;
    EXPECT_EQ(syntax_test::declarationsIndexed(index), c.expected);
    // The row's text fixes the result by hand; this second check holds it against the parser's
    // tree, so a row written to match a wrong index still fails.
    EXPECT_EQ(syntax_test::declarationsIndexed(index), syntax_test::declarationsParsed(*parsed->file));
  }
}

}  // namespace
