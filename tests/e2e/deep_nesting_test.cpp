// Declarations nested as deep as go/parser accepts (it stops at 100,000
// levels) get the type go/types gives them, and every pass after the parser
// (checker, both analysis passes, body metrics, JSON) survives them. Past
// go/parser's bound the file is what go/parser returns: an empty file with
// one syntax error, and the rest of the module is still modelled.
//
// The fixture (tests/fixtures/e2e/deepnesting) holds what the nested
// declarations refer to; each case writes deep.go beside a copy of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "e2e_support.h"

namespace {

using e2e_test::gomodel;
using e2e_test::jsonLine;
using e2e_test::TempDir;

const std::string kFixture = std::string(FIXTURES_DIR) + "/deepnesting";

std::string repeat(std::string_view s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string readFixture(const std::string& name) {
  std::ifstream in(kFixture + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// shallowSource is the model of shallow.go, its elements numbered from first.
std::string shallowSource(int first) {
  auto id = [&](int i) { return std::to_string(first + i); };
  return "[\"Source\",\"shallow.go\",["
         "[\"FunctionWithBody\"," + id(0) + ",\"f\",5,[],[\"int\"],[\"int\"],[],\"\",1,1,0,0,1,1],"
         "[\"Variable\"," + id(1) + ",\"a\",7,[],[],\"[]int\"],"
         "[\"FunctionWithBody\"," + id(2) + ",\"g\",9,[],[\"T\"],[\"T\"],[\"any\"],\"\",1,1,0,0,1,1],"
         "[\"Variable\"," + id(3) + ",\"y\",11,[],[],\"any\"],"
         "[\"Struct\"," + id(4) + ",\"T\",13,[],[],[]],"
         "[\"FunctionWithBody\"," + id(5) + ",\"M\",15,[[\"USES\"," + id(4) + ",15]],[],[\"T\"],[],\"T\",0,1,0,0,1,1]]]";
}

// modelWithDeepFile runs gomodel on the fixture with deep.go holding decl.
std::string modelWithDeepFile(const std::string& decl) {
  TempDir dir;
  dir.write("go.mod", readFixture("go.mod"));
  dir.write("shallow.go", readFixture("shallow.go"));
  dir.write("deep.go", "package deep\n\n" + decl + "\n");
  std::string json = jsonLine(gomodel({dir.path()}));
  std::string prefix = "[\"Module\",\"example.com/deep\",\"" + dir.path() + "\",";
  if (json.rfind(prefix, 0) == 0) json.replace(0, prefix.size(), "[\"Module\",\"example.com/deep\",DIR,");
  return json;
}

std::string expectedModel(const std::string& deepSource, int firstShallowId) {
  return "[\"Module\",\"example.com/deep\",DIR,[[\"Package\",\"deep\",\".\",\"example.com/deep\",[" + deepSource +
         "," + shallowSource(firstShallowId) + "]]],[[\"Module\",\"\",\"\",[],null]]]";
}

std::string variableX(const std::string& deps, const std::string& type) {
  return "[\"Source\",\"deep.go\",[[\"Variable\",1,\"X\",3," + deps + ",[],\"" + type + "\"]]]";
}

struct NestKind {
  std::string name;
  int levelsPerStep;  // go/parser nesting levels one step adds (at least)
  std::function<std::string(int)> decl;    // deep.go's declaration, nested n steps
  std::function<std::string(int)> source;  // deep.go's model when accepted
};

const NestKind kKinds[] = {
    {"parentheses", 1, [](int n) { return "var X = " + repeat("(", n) + "1" + repeat(")", n); },
     [](int) { return variableX("[]", "int"); }},
    {"unary operators", 1, [](int n) { return "var X = " + repeat("- ", n) + "1"; },
     [](int) { return variableX("[]", "int"); }},
    {"binary operator chain", 1, [](int n) { return "var X = 1" + repeat("+1", n); },
     [](int) { return variableX("[]", "int"); }},
    {"composite literals", 3, [](int n) { return "var X = " + repeat("[]any{", n) + repeat("}", n); },
     [](int) { return variableX("[]", "[]any"); }},
    // Without identifiers inside: resolving one in the innermost literal
    // looks through every enclosing scope, as go/types does.
    {"function literals", 2,
     [](int n) { return "var X = " + repeat("func() struct{} { return ", n) + "struct{}{}" + repeat(" }()", n); },
     [](int) { return variableX("[]", "struct{}"); }},
    {"blocks", 1, [](int n) { return "var X = func() int { " + repeat("{", n) + repeat("}", n) + "; return 1 }()"; },
     [](int) { return variableX("[]", "int"); }},
    {"slice types", 1, [](int n) { return "var X " + repeat("[]", n) + "int"; },
     [](int n) { return variableX("[]", repeat("[]", n) + "int"); }},
    {"pointer types", 1, [](int n) { return "var X " + repeat("*", n) + "int"; },
     [](int n) { return variableX("[]", repeat("*", n) + "int"); }},
    {"struct types", 1, [](int n) { return "var X " + repeat("struct{ f ", n) + "int" + repeat(" }", n); },
     [](int n) { return variableX("[]", repeat("struct{f ", n) + "int" + repeat("}", n)); }},
    {"function types", 1, [](int n) { return "var X " + repeat("func(", n) + repeat(")", n); },
     [](int n) { return variableX("[]", repeat("func(", n) + repeat(")", n)); }},
    {"calls", 2, [](int n) { return "var X = " + repeat("f(", n) + "1" + repeat(")", n); },
     [](int) { return variableX("[[\"CALL\",2,3]]", "int"); }},
    {"generic calls", 2, [](int n) { return "var X = " + repeat("g(", n) + "1" + repeat(")", n); },
     [](int) { return variableX("[[\"CALL\",4,3]]", "int"); }},
    {"index expressions", 2, [](int n) { return "var X = " + repeat("a[", n) + "0" + repeat("]", n); },
     [](int) { return variableX("[[\"READ\",3,3]]", "int"); }},
    {"method call chain", 2, [](int n) { return "var X = T{}" + repeat(".M()", n); },
     [](int) { return variableX("[[\"CALL\",7,3],[\"USES\",6,3]]", "example.com/deep.T"); }},
    {"type assertion chain", 1, [](int n) { return "var X = y" + repeat(".(any)", n); },
     [](int) { return variableX("[[\"READ\",5,3]]", "any"); }},
    // Each loop is a statement and a block: two statements, one level.
    {"loops in a body", 1, [](int n) { return "func F() { " + repeat("for { ", n) + repeat("}", n) + " }"; },
     [](int n) {
       return "[\"Source\",\"deep.go\",[[\"FunctionWithBody\",1,\"F\",3,[],[],[],[],\"\",0," + std::to_string(2 * n) +
              "," + std::to_string(n) + ",0," + std::to_string(n + 1) + "," + std::to_string(n + 1) + "]]]";
     }},
};

TEST(DeepNesting, TwentyThousandLevelsAreCheckedLikeShallowCode) {
  for (const NestKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    int steps = 20000 / kind.levelsPerStep;
    EXPECT_EQ(modelWithDeepFile(kind.decl(steps)), expectedModel(kind.source(steps), 2));
  }
}

TEST(DeepNesting, BeyondGoParsersBoundTheFileIsEmptyAndTheRestModelled) {
  for (const NestKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(modelWithDeepFile(kind.decl(100001)), expectedModel("[\"Source\",\"deep.go\",[]]", 1));
  }
}

TEST(DeepNesting, NoPassOverflowsAtGoParsersBound) {
  // As deep as each kind gets under the bound: whatever the tree, every
  // pass runs to the end on its stack.
  for (const NestKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::string json = modelWithDeepFile(kind.decl(99990 / kind.levelsPerStep));
    EXPECT_NE(json.find(shallowSource(2)), std::string::npos) << json.substr(0, 300);
  }
}

TEST(DeepNesting, GoParsersBoundIsExact) {
  // One level of nesting for the declaration, one per parenthesis: go/parser
  // accepts 99,998 parentheses and rejects 99,999.
  auto parens = [](int n) { return "var X = " + repeat("(", n) + "1" + repeat(")", n); };
  EXPECT_EQ(modelWithDeepFile(parens(99998)), expectedModel(variableX("[]", "int"), 2));
  EXPECT_EQ(modelWithDeepFile(parens(99999)), expectedModel("[\"Source\",\"deep.go\",[]]", 1));
}

}  // namespace
