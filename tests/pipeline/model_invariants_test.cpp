// The model invariants checker must notice each kind of broken model, or
// the end-to-end and fuzz runs that rely on it check nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_invariants.h"

namespace {

// model wraps the children of one source file "a.go" (of this test's own
// directory, which has no such file: lines are checked only against files
// that exist, so the module's Path points at the fixture below).
std::string model(const std::string& children) {
  return R"(["Module","m",")" FIXTURE_MODULE R"(",[["Package","m",".","m",[["Source","a.go",[)" + children +
         R"(]]]]],[["Module","","",[],null]]])";
}

TEST(ModelInvariants, NoticeEachKindOfBrokenModel) {
  const std::string fn = R"(["FunctionWithBody",1,"F",3,[],[],[],[],"",0,1,0,0,1,1])";
  struct Case {
    std::string json;
    std::vector<std::string> violations;
  } cases[] = {
      {model(fn), {}},
      {"{}", {"the model is not a JSON array"}},
      {model(fn + "," + R"(["Constant",1,"C",2,[]])"), {FIXTURE_MODULE "/./a.go: Constant C #1: duplicate id"}},
      {model(R"(["Constant",1,"C",2,[["USES",7,2]]])"),
       {"element #1 depends on #7, which is not in the model"}},
      {model(R"(["Constant",1,"C",2,[["LIKES",1,2]]])"), {FIXTURE_MODULE "/./a.go: Constant C #1: dependency kind LIKES"}},
      {model(R"(["Constant",1,"C",99,[]])"),
       {FIXTURE_MODULE "/./a.go: Constant C #1: line 99 outside the file's 5"}},
      {model(R"(["Constant",1,"C",2,[["USES",1,0]]])"),
       {FIXTURE_MODULE "/./a.go: Constant C #1: dependency line 0 outside the file"}},
      {model(R"(["FunctionWithBody",1,"F",3,[],[],[],[],"",0])"),
       {FIXTURE_MODULE "/./a.go: FunctionWithBody F #1: 0 metrics"}},
      {model(R"(["FunctionWithBody",1,"F",3,[],[],[],[],"",0,1,0,0,0,1])"),
       {FIXTURE_MODULE "/./a.go: FunctionWithBody F #1: metrics out of range"}},
      {model(R"(["Struct",1,"S",2,[],[["Variable",1,"X",2,[],null,"int"]],[]])"),
       {FIXTURE_MODULE "/./a.go: Variable X #1: duplicate id"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(gomodel_check::modelViolations(c.json), c.violations);
  }
}

}  // namespace
