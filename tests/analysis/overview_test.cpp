// Whole-output checks on small modules: the typical run, the order of ids
// in the declaration pass, and body metrics through a real module. The
// expected JSON is written out from the rules, element by element.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "model_view.h"

namespace analysis_test {
namespace {

namespace fs = std::filesystem;
const std::string kFixtures = FIXTURES_DIR;

std::string num(std::int64_t n) { return std::to_string(n); }

struct Declaration {
  std::string file;
  std::int64_t line = 0;
};

// findDeclaration finds the standard library file of a package directory
// that declares something, since declarations move between files and lines
// between Go releases.
Declaration findDeclaration(const std::string& packageDir, const std::string& lineStart) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(packageDir)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".go") && !name.ends_with("_test.go")) names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& file : names) {
    std::ifstream in(file);
    std::string line;
    for (std::int64_t n = 1; std::getline(in, line); ++n) {
      if (line.rfind(lineStart, 0) == 0) return {file, n};
    }
  }
  ADD_FAILURE() << "nothing in " << packageDir << " starts with " << lineStart;
  return {};
}

TEST(Overview, TypicalRunCallsStrconvItoaAndReadsTheConstant) {
  const std::string dir = kFixtures + "/typical";
  const Declaration itoa = findDeclaration(goroot() + "/src/strconv", "func Itoa(");
  // limit is Constant 1 and main Function 2 from the first pass; the call
  // creates strconv and Itoa (3) in the catch-all before limit is read.
  const std::string expected =
      "[\"Module\",\"example.com/typical\",\"" + dir + "\","
      "[[\"Package\",\"main\",\".\",\"example.com/typical\",[[\"Source\",\"main.go\",["
      "[\"Constant\",1,\"limit\",3,[]],"
      "[\"FunctionWithBody\",2,\"main\",4,[[\"CALL\",3,4],[\"READ\",1,4]],[],[],[],\"\",0,1,0,0,1,1]"
      "]]]]],"
      "[[\"Module\",\"\",\"\",[[\"Package\",\"strconv\",\"\",\"strconv\",[[\"Source\",\"" + itoa.file + "\",["
      "[\"Function\",3,\"Itoa\"," + num(itoa.line) + ",null,[\"int\"],[\"string\"],[],\"\",1]"
      "]]]]],null]]]";
  EXPECT_EQ(runGomodel(dir), expected);
}

TEST(Overview, DeclarationIdsAreTakenInPreOrder) {
  const std::string dir = kFixtures + "/idorder";
  // The struct takes its id before its fields, a named field before its
  // nested fields; *Base is listed but not registered, and the method's
  // lists take no ids. Base, in the next file, is 10.
  const std::string expected =
      "[\"Module\",\"example.com/idorder\",\"" + dir + "\","
      "[[\"Package\",\"idorder\",\".\",\"example.com/idorder\",["
      "[\"Source\",\"a.go\",["
      "[\"Constant\",1,\"A\",4,[]],"
      "[\"Constant\",2,\"B\",5,[]],"
      "[\"Struct\",3,\"T\",8,[[\"USES\",10,10]],["
      "[\"Variable\",4,\"x\",9,[],null,\"int\"],"
      "[\"Variable\",5,\"y\",9,[],null,\"int\"],"
      "[\"Variable\",6,\"*Base\",10,[],[],\"*Base\"],"
      "[\"Variable\",7,\"inner\",11,[],[[\"Variable\",8,\"z\",11,[],null,\"string\"]],\"struct{z string}\"]"
      "],[]],"
      "[\"FunctionWithBody\",9,\"Sum\",14,[[\"USES\",3,14]],[\"int\",\"...string\"],[\"int\",\"error\"],[],"
      "\"*T\",2,1,0,0,1,1]"
      "]],"
      "[\"Source\",\"base.go\",[[\"Struct\",10,\"Base\",3,[],[],[]]]]"
      "]]],"
      "[[\"Module\",\"\",\"\",[],null]]]";
  EXPECT_EQ(runGomodel(dir), expected);
}

TEST(Overview, ValueNamesTakeIdsBeforeTheConstantsInTheirValues) {
  const std::string dir = kFixtures + "/valuespecs";
  // A specification's names take their ids first, then the constants
  // declared in the function literals of its values; blank names and local
  // variables make nothing.
  const std::string expected =
      "[\"Module\",\"example.com/valuespecs\",\"" + dir + "\","
      "[[\"Package\",\"valuespecs\",\".\",\"example.com/valuespecs\",["
      "[\"Source\",\"a.go\",["
      "[\"Variable\",1,\"F\",4,[[\"READ\",3,8]],[],\"int\"],"
      "[\"Variable\",2,\"G\",4,[],[],\"int\"],"
      "[\"Constant\",3,\"inner\",5,[]],"
      "[\"Variable\",4,\"H\",10,[],[],\"struct{A int}\"],"
      "[\"Constant\",5,\"K\",14,[]],"
      "[\"Constant\",6,\"L\",16,[]],"
      "[\"Variable\",7,\"T\",19,[[\"READ\",5,19],[\"READ\",8,19]],[],\"[1]int\"],"
      "[\"Constant\",8,\"deep\",19,[]]"
      "]]]]],"
      "[[\"Module\",\"\",\"\",[],null]]]";
  EXPECT_EQ(runGomodel(dir), expected);
}

TEST(Overview, BodyMetricsOfTheWorkedExample) {
  const std::string dir = kFixtures + "/metrics";
  const std::string file = dir + "/sum.go";
  ModelView model(runGomodel(dir));
  // 12 statements, nesting 2, one &&, cyclomatic 5, modified 4.
  EXPECT_EQ(model.element("example.com/metrics", "Sum").json,
            "[\"FunctionWithBody\",1,\"Sum\"," + num(lineContaining(file, "func Sum(")) +
                ",[],[\"[]int\"],[\"int\"],[],\"\",1,12,2,1,5,4]");
  EXPECT_EQ(model.element("example.com/metrics", "Empty").json,
            "[\"FunctionWithBody\",2,\"Empty\"," + num(lineContaining(file, "func Empty(")) +
                ",[],[],[],[],\"\",0,0,0,0,1,1]");
  // A declaration without a body gets no metrics and keeps the short form.
  EXPECT_EQ(model.element("example.com/metrics", "External").json,
            "[\"Function\",3,\"External\"," + num(lineContaining(file, "func External(")) +
                ",[],[\"int\"],[\"int\"],[],\"\",1]");
}

}  // namespace
}  // namespace analysis_test
