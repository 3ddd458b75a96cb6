// Two packages of one module that import each other
// (tests/fixtures/analysis/cycle). go list lists b before a; a depth-first
// loader starting at b follows b's import into a, where a's import of b
// closes the cycle and stays unresolved. So b's references into a resolve
// and carry dependencies, and a's references into b have no object: no
// dependency, and a variable of type b.T has an invalid type.
#include <gtest/gtest.h>

#include "model_view.h"

namespace analysis_test {
namespace {

TEST(ImportCycle, TheImporterEnteredSecondSeesTheCycleUnresolved) {
  const std::string dir = std::string(FIXTURES_DIR) + "/cycle";
  const std::string json = runGomodel(dir);
  EXPECT_EQ(json,
            "[\"Module\",\"example.com/cycle\",\"" + dir + "\",["
            "[\"Package\",\"b\",\"b\",\"example.com/cycle/b\",[[\"Source\",\"b.go\",["
            "[\"Struct\",1,\"T\",5,[],[],[]],"
            "[\"FunctionWithBody\",2,\"B\",7,[[\"CALL\",6,7]],[],[\"int\"],[],\"\",0,1,0,0,1,1],"
            "[\"FunctionWithBody\",3,\"Other\",9,[[\"CALL\",5,9]],[],[\"int\"],[],\"\",0,1,0,0,1,1]]]]],"
            "[\"Package\",\"a\",\"a\",\"example.com/cycle/a\",[[\"Source\",\"a.go\",["
            "[\"Variable\",4,\"V\",8,[],[],\"invalid type\"],"
            "[\"FunctionWithBody\",5,\"A\",10,[],[],[\"int\"],[],\"\",0,1,0,0,1,1],"
            "[\"FunctionWithBody\",6,\"Local\",12,[],[],[\"int\"],[],\"\",0,1,0,0,1,1]]]]]],"
            "[[\"Module\",\"\",\"\",[],null]]]");
  const ModelView view(json);
  EXPECT_EQ(view.deps("example.com/cycle/b", "B"), (Deps{{"CALL", "a.Local", 7}}));
  EXPECT_EQ(view.deps("example.com/cycle/b", "Other"), (Deps{{"CALL", "a.A", 9}}));
  EXPECT_EQ(view.deps("example.com/cycle/a", "A"), Deps{});
}

}  // namespace
}  // namespace analysis_test
