// The whole pipeline run in process on one Go file (or two packages), as the
// pipeline fuzz target runs it: the analysis must succeed and the model keep
// its invariants, and a run must not depend on the runs before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline_harness.h"

namespace {

using gomodel_check::PipelineHarness;

PipelineHarness& harness() {
  static PipelineHarness h;  // its temporary module goes when the test ends
  return h;
}

// sourceRecord is the JSON of a.go's Source record in the model.
std::string sourceRecord(const std::string& json) {
  const std::string start = "[\"Source\",\"a.go\",";
  std::size_t from = json.find(start);
  if (from == std::string::npos) return "no a.go in " + json;
  int depth = 0;
  bool inString = false;
  for (std::size_t i = from; i < json.size(); ++i) {
    char c = json[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']' && --depth == 0) {
      return json.substr(from, i + 1 - from);
    }
  }
  return "unterminated a.go in " + json;
}

PipelineHarness::Outcome analyse(const std::string& input) {
  EXPECT_EQ(harness().error(), "");
  PipelineHarness::Outcome outcome = harness().run(input);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.violations, std::vector<std::string>{}) << outcome.json;
  return outcome;
}

TEST(Pipeline, InputsThatOnceBrokeIt) {
  // Each input is the smallest one found to crash, hang or break an
  // invariant; it must now give a sound model.
  const std::vector<std::string> inputs = {
      "",
      "package",
      std::string("package m\x00\xff", 12),
      // An interface embedding an ever deeper instance of itself: type sets nested without end.
      "package p\ntype X[T any] interface {\n\tX[*T]\n}\n",
      "package m\nimport \"fuzz.example/m/b\"\nvar _ = b.X\n-- b.go --\npackage b\nimport \"fuzz.example/m\"\nvar X = m.Y\n",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    analyse(input);
  }
}

TEST(Pipeline, SyntaxErrorsKeepTheElementsThatSurvive) {
  // A file with syntax errors keeps the declarations the parser could make,
  // with their dependencies and, for bodies, their metrics.
  struct Case {
    std::string input, source;
  } cases[] = {
            // G is swallowed by the unfinished call, as go/parser does.
      {"package m\n\nfunc F() { missing.Call( }\n\nfunc G() int { return 1 }\n",
       R"(["Source","a.go",[["FunctionWithBody",1,"F",3,[],[],[],[],"",0,1,0,0,1,1]]])"},
      {"package m\n\ntype T struct { X int; Y }\n\nvar V T = T{X: 1\n\nfunc H() { V.X = 2; if true { return } }\n",
       R"(["Source","a.go",[["Struct",1,"T",3,[],[["Variable",2,"X",3,[],null,"int"],)"
       R"(["Variable",3,"Y",3,[],[],"Y"]],[]],["Variable",4,"V",5,[["USES",1,5],["WRITE",2,5]],[],)"
       R"("fuzz.example/m.T"]]])"},
      // The constant's value runs on into the method, which is lost.
      {"package m\n\nconst C = 1 +\n\nfunc (t *T) M() {}\ntype T int\nfunc K() { for { switch { case C > 0: } } }\n",
       R"(["Source","a.go",[["Constant",1,"C",3,[["USES",2,5]]],["TypeAlias",2,"T",6,[],"int",[]],)"
       R"(["FunctionWithBody",3,"K",7,[["READ",1,7]],[],[],[],"",0,4,2,0,3,3]]])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(sourceRecord(analyse(c.input).json), c.source);
  }
}

TEST(Pipeline, RunsDoNotDependOnTheRunsBefore) {
  // Ids start at 1 and elements made on demand are made again in every run.
  const std::string input =
      "package m\nimport (\"fmt\"; \"strings\")\ntype S struct{ A int }\n"
      "func F(s S) string { return fmt.Sprint(s.A) + strings.ToUpper(\"x\") }\n";
  const std::string first = analyse(input).json;
  analyse("package m\nfunc G() {}\nfunc H() { G() }\n");
  EXPECT_EQ(analyse(input).json, first);
  EXPECT_NE(first.find("[\"Struct\",1,\"S\",3,"), std::string::npos) << first;
}

}  // namespace
