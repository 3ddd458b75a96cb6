// Body metrics of function bodies parsed from Go snippets.
#include "parser/metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/parser.h"

namespace {

using namespace golang;

// The numbers in a row follow the field order: statements, deepest level, logical operators, then
// the two complexities.
struct MetricsCase {
  const char* name;
  const char* body;  // statements of func f(xs []int, ch chan int, a, b, c bool) int
  std::int64_t statements, maxLevel, logical, cyclomatic, modifiedCyclomatic;
};

// Parses the body into a Function record as the declaration pass would.
class BodyParser {
 public:
  // Returns null when the text gives no function with a body. The record and its syntax tree live
  // in arena_, so this object must outlive the result.
  parser::Function* function(const std::string& body) {
    std::string text = "package p\n\nfunc f(xs []int, ch chan int, a, b, c bool) int {\n" + body + "\n}\n";
    const source::FileBuffer* buffer = table_.addFile("f.go", text);
    std::vector<syntax::SyntaxError> errors;
    syntax::File* file = syntax::parseFile(arena_, *buffer, syntax::ParseMode::Full, &errors);
    // EXPECT is used because ASSERT works only in functions that return void; the null check below
    // handles a failed parse.
    EXPECT_TRUE(errors.empty()) << body << "\n" << (errors.empty() ? "" : errors[0].message);
    auto* decl = file->Decls.empty() ? nullptr : syntax::as<syntax::FuncDecl>(file->Decls.back());
    if (decl == nullptr || decl->Body == nullptr) return nullptr;
    auto* function = arena_.make<parser::Function>();
    function->Body = decl->Body;
    return function;
  }

 private:
  source::PositionTable table_;
  source::Arena arena_;
};

// Blocks, loop headers and if initialisers count as statements, while case clauses do not, though
// select's clauses do. WorkedExample reaches 12 with the assignment, the for with its init, post
// and block, the if with its block and addition, the switch with its block, and two returns.
// Cyclomatic complexity starts at 1 and adds one for each if, plain for and switch clause, default
// included: 1 + 1 + 1 + 2 = 5. The modified figure adds one for the whole switch instead, giving
// 4, and nothing for a type switch.
const MetricsCase kCases[] = {
    {"WorkedExample",
     "total := 0\n"
     "for i := 0; i < len(xs); i++ {\n"
     "  if xs[i] > 0 && xs[i] < 10 {\n"
     "    total += xs[i]\n"
     "  }\n"
     "}\n"
     "switch {\n"
     "case total > 100:\n"
     "  return total\n"
     "default:\n"
     "}\n"
     "return total",
     12, 2, 1, 5, 4},
    {"EmptyBody", "", 0, 0, 0, 1, 1},
    {"IfWithEmptyBlock", "if a {}", 2, 1, 0, 2, 2},
    {"RangeLoopAddsNoComplexity", "for range xs { a = !a }", 3, 1, 0, 1, 1},
    {"SwitchWithDefault", "switch len(xs) {\ncase 0:\n  a = true\ncase 1:\n  b = true\ndefault:\n  c = true\n}",
     5, 1, 0, 4, 2},
    {"LogicalOperatorsInOneExpression", "return a && b || c", 1, 0, 2, 1, 1},
    {"FunctionLiteralBlockNests", "_ = func() { a = b }", 3, 1, 0, 1, 1},
    {"LabelledForLoop", "L:\nfor {}", 3, 1, 0, 2, 2},
    {"ElseIfAddsNoLevel", "if a {\n} else if b {\n} else {\n}", 5, 1, 0, 3, 3},
    {"TypeSwitchCountsClausesOnly", "var x any = a\nswitch v := x.(type) {\ncase int:\n  _ = v\ncase string:\n}",
     5, 1, 0, 3, 1},
    {"SelectAndCommClauses", "select {\ncase v := <-ch:\n  _ = v\ncase ch <- 1:\ndefault:\n}", 8, 1, 0, 1, 1},
    {"HeaderStatementsCount", "if n := len(xs); n > 0 {\n  {\n    for {\n    }\n  }\n}", 6, 3, 0, 3, 3},
    {"CaseBodiesSitAtSwitchLevel", "switch {\ncase a:\n  if b {\n  }\n}", 4, 2, 0, 3, 3},
    {"LogicalOperatorsInsideFunctionLiteral",
     "g := func(p, q bool) bool { return p || q && a }\n_ = g(a && b, c)", 4, 1, 3, 1, 1},
    {"EveryOtherStatementKind", "var y int\ngo close(ch)\ndefer close(ch)\nch <- 1\ny++\nxs[0] = y\ngoto L\nL:",
     9, 0, 0, 1, 1},
    {"FallthroughAndBreak",
     "for {\n  switch {\n  case a:\n    fallthrough\n  case b:\n    break\n  }\n  break\n}", 7, 2, 0, 4, 3},
};

class BodyMetricsTest : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(BodyMetricsTest, MatchesTheCountingRules) {
  const MetricsCase& c = GetParam();
  BodyParser bodies;
  parser::Function* function = bodies.function(c.body);
  // This has to stop the test, since the next line dereferences the pointer.
  ASSERT_NE(function, nullptr);
  parser::BodyMetrics m = parser::calculateBodyMetrics(*function);
  EXPECT_EQ(m.NumberOfStatements, c.statements);
  EXPECT_EQ(m.MaxIndentationLevel, c.maxLevel);
  EXPECT_EQ(m.LogicalAndOrOperations, c.logical);
  EXPECT_EQ(m.CyclomaticComplexity, c.cyclomatic);
  EXPECT_EQ(m.ModifiedCyclomaticComplexity, c.modifiedCyclomatic);

  // The visitor leaves the nesting level where it found it, and measuring
  // again gives the same figures.
  parser::BodyMetrics again = parser::calculateBodyMetrics(*function);
  EXPECT_EQ(again.NumberOfStatements, m.NumberOfStatements);
  EXPECT_EQ(again.CyclomaticComplexity, m.CyclomaticComplexity);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, which binds the name of every new row.
INSTANTIATE_TEST_SUITE_P(Bodies, BodyMetricsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MetricsVisitor, NestingLevelReturnsToStartAfterTheWalk) {
  BodyParser bodies;
  parser::Function* function = bodies.function("for {\n  if a {\n    { }\n  }\n}");
  ASSERT_NE(function, nullptr);
  parser::metricsVisitor visitor;
  golang::syntax::Walk(&visitor, function->Body);
  EXPECT_EQ(visitor.count.currentIndentation, -1);
  EXPECT_EQ(visitor.count.maxIndentation, 3);
}

}  // namespace
