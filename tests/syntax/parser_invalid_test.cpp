// Invalid snippets: the parser never fails; it reports go/parser's message,
// leaves go/parser's placeholder node and keeps a tree whose positions can
// all be computed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "syntax_test_support.h"

namespace {

using namespace golang::syntax;
using syntax_test::checkPositions;
using syntax_test::firstOfKind;
using syntax_test::parse;

// One snippet with the first message it must produce. Later errors that follow from the first are
// not compared, so a change in recovery may add or drop them without failing a row.
struct InvalidCase {
  std::string src;
  std::string firstError;
  // An empty value means that no placeholder is looked for, not that the tree must be free of
  // them.
  std::optional<NodeKind> placeholder;  // the Bad* node go/parser leaves, if any
};

TEST(ParserInvalidTest, ErrorsAndPlaceholders) {
  // Go's automatic semicolons explain several messages. In "[]int{1, 2\n}" the newline after 2
  // becomes a semicolon, hence the missing comma "before newline", while "f(1 2)" has no newline
  // and gets the plain wording. After "x." or "var x =" a newline inserts nothing, so the next
  // token found is EOF. In "func f()\n{}" the semicolon comes after the closing parenthesis and
  // cuts the body off from its declaration.
  const InvalidCase cases[] = {
      {"x", "expected 'package', found x", std::nullopt},
      {"package p\n1", "expected declaration, found 1", NodeKind::BadDecl},
      {"package p\nfunc f() { x := }", "expected operand, found '}'", NodeKind::BadExpr},
      {"package p\nvar x =\n", "expected operand, found 'EOF'", NodeKind::BadExpr},
      {"package p\nfunc f() {", "expected '}', found 'EOF'", std::nullopt},
      {"package p\nfunc f() { go x }", "expression in go must be function call", NodeKind::BadStmt},
      {"package p\nfunc f() { defer (g()) }", "expression in defer must not be parenthesized", std::nullopt},
      {"package p\nfunc f() { if x := 1 {} }",
       "expected boolean expression, found assignment (missing parentheses around composite literal?)",
       NodeKind::BadExpr},
      {"package p\nfunc f() { for a, b, c := range x {} }", "expected at most 2 expressions", NodeKind::BadStmt},
      {"package p\nfunc f() { x.y: }", "illegal label declaration", NodeKind::BadStmt},
      {"package p\nfunc f() { ) }", "expected statement, found ')'", NodeKind::BadStmt},
      {"package p\nfunc f() { if {} }", "missing condition in if statement", NodeKind::BadExpr},
      {"package p\nfunc f() { if x; {} }", "missing condition in if statement", NodeKind::BadExpr},
      {"package p\nfunc f() { if x\n {} }", "unexpected newline, expecting { after if clause", NodeKind::BadExpr},
      {"package p\nfunc f() { switch x = y.(type) {} }", "expected ':=', found '='", std::nullopt},
      {"package p\nfunc f()\n{}", "unexpected semicolon or newline before {", std::nullopt},
      {"package p\nfunc f[]() {}", "empty type parameter list", std::nullopt},
      {"package p\nfunc (r T) m[P any]() {}", "method must have no type parameters", std::nullopt},
      {"package p\ntype I interface { m[P any]() }", "interface method must have no type parameters", std::nullopt},
      {"package p\nvar f func[T any]()", "function type must have no type parameters", std::nullopt},
      {"package p\nfunc f(a int, b) {}", "missing parameter type", NodeKind::BadExpr},
      {"package p\nfunc f(a, b int, c) {}", "missing parameter type", NodeKind::BadExpr},
      {"package p\nfunc f(a ...int, b int) {}", "can only use ... with final parameter", NodeKind::BadExpr},
      {"package p\nfunc f() (a ...int) {}", "invalid use of ...", NodeKind::BadExpr},
      {"package p\ntype T[P, Q] int", "missing type constraint", std::nullopt},
      {"package p\nvar _ = a[1::]", "middle index required in 3-index slice", NodeKind::BadExpr},
      {"package p\nvar _ = a[]", "expected operand, found ']'", NodeKind::BadExpr},
      {"package p\nvar _ = x.\n", "expected selector or type assertion, found 'EOF'", std::nullopt},
      {"package p\nvar _ = []int{1, 2\n}", "missing ',' before newline in composite literal", std::nullopt},
      {"package p\nvar _ = f(1 2)", "missing ',' in argument list", std::nullopt},
      {"package p\nvar _ = (T){}", "cannot parenthesize type in composite literal", std::nullopt},
      {"package p\ntype T struct { (E) }", "cannot parenthesize embedded type", std::nullopt},
      {"package p\ntype T struct { 1 }", "expected '}', found 1", std::nullopt},
      {"package p\nimport \"a\"\nvar x int\nimport \"b\"", "imports must appear before other declarations",
       std::nullopt},
      {"package p\nimport 1", "import path must be a string", std::nullopt},
      {"package p\nvar _ = <-chan<- <-int(nil)", "expected 'chan', found int", std::nullopt},
      {"package p\nvar a [1,]int", "unexpected comma; expecting ]", std::nullopt},
      {"package p\nvar _ = \"unterminated\n", "string literal not terminated", std::nullopt},
  };
  for (const auto& c : cases) {
    auto p = parse(c.src);
    ASSERT_NE(p->file, nullptr) << c.src;
    // Even the snippet "x", which has no package clause, must give a file with a name node. A
    // failed ASSERT leaves the whole test, so the rows after it are not run; the EXPECT checks
    // below let the loop go on.
    ASSERT_NE(p->file->Name, nullptr) << c.src;
    // The full error list is printed on a mismatch, because the wanted message may be there but no
    // longer first.
    EXPECT_EQ(p->firstError(), c.firstError) << c.src << "\nall errors:\n" << p->allErrors();
    if (c.placeholder) {
      EXPECT_NE(firstOfKind(p->file, *c.placeholder), nullptr) << c.src;
    }
    // An empty string means that checkPositions found nothing to complain of; otherwise its text
    // appears in the failure. It runs for rows with and without a placeholder.
    EXPECT_EQ(checkPositions(*p), "") << c.src;
  }
}

// A broken declaration must not take its neighbours with it. The source gives three declarations:
// func a, the var with the stray parenthesis, and type c at index 2.
TEST(ParserInvalidTest, PartialTreeIsKept) {
  // recovery resumes at the next declaration keyword, as in go/parser
  auto p = parse("package p\nfunc a() {}\nvar x = )\ntype c int\n");
  // The size is asserted before errors[1] is read. Only the second message is compared; the first
  // belongs to the stray parenthesis.
  ASSERT_EQ(p->errors.size(), 2u);
  EXPECT_EQ(p->errors[1].message, "expected ';', found 'type'");
  ASSERT_EQ(p->file->Decls.size(), 3u);
  auto* c = as<GenDecl>(p->file->Decls[2]);
  ASSERT_NE(c, nullptr);
  // The token shows that the third entry really is the type declaration and not a leftover of the
  // broken var, which would be a GenDecl too.
  EXPECT_EQ(c->Tok, Token::TYPE);
}

// No message is expected here: returning at all, with a file node and computable positions, is
// what counts. A parser loop that consumes no token would show up as a test that never ends.
TEST(ParserInvalidTest, GarbageNeverCrashesOrHangs) {
  // Many inputs stop inside an open construct, where a list loop meets EOF instead of its closing
  // token; others pile up closers or operators where none fits. The empty string must still yield
  // a file node.
  const std::string inputs[] = {
      "",
      "package",
      "package p; func",
      "package p; func f(",
      "package p; type T[",
      "package p; type T[P",
      "package p; var _ = [",
      "package p; var _ = struct{",
      "package p; func f() { for",
      "package p; func f() { switch { case",
      "package p; func f() { select { case <-",
      "package p; import (",
      "package p; ((((((((((",
      "package p; }}}}}}))))]]]]",
      "package p; func f() { a[b:c:d:e] = f(g...)... }",
      "package p; type T interface { ~ | ~ }",
      "package p; func (",
      std::string("package p\x00\xff;\xef\xbb\xbf func"),
  };
  for (const auto& src : inputs) {
    auto p = parse(src);
    ASSERT_NE(p->file, nullptr) << src;
    EXPECT_EQ(checkPositions(*p), "") << src;
  }
}

}  // namespace
