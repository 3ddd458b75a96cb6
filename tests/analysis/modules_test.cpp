// Whole-module checks: the declaration pass over every kind of declaration
// (tests/fixtures/analysis/declarations), references between packages of
// one module (tests/fixtures/analysis/packages), and a clean run on every
// example module.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "model_view.h"

namespace analysis_test {
namespace {

namespace fs = std::filesystem;
const std::string kFixtures = FIXTURES_DIR;

std::string num(std::int64_t n) { return std::to_string(n); }

TEST(Modules, DeclarationsOfEveryKind) {
  const std::string dir = kFixtures + "/declarations";
  const std::string io = goroot() + "/src/io/io.go";
  const std::int64_t reader = lineContaining(io, "type Reader interface");
  const std::string expected =
      "[\"Module\",\"example.com/decl\",\"" + dir + "\",[[\"Package\",\"decl\",\".\",\"example.com/decl\",["
      "[\"Source\",\"a.go\",["
      // Package-level variables print their checked type; "_" makes nothing.
      "[\"Variable\",1,\"v1\",5,[],[],\"int\"],"
      "[\"Variable\",2,\"v2\",5,[],[],\"int\"],"
      // One entry per field, not per name; no results is an empty list.
      "[\"FunctionWithBody\",3,\"noResults\",9,[],[\"int\",\"...string\"],[],[],\"\",2,0,0,0,1,1],"
      "[\"Function\",4,\"noBody\",11,[],[],[\"int\"],[],\"\",0],"
      "[\"Struct\",5,\"Set\",13,[],[[\"Variable\",6,\"m\",13,[],null,\"map[T]bool\"]],[\"comparable\"]],"
      // The receiver's type parameters stay in the receiver text.
      "[\"FunctionWithBody\",7,\"Add\",15,[[\"USES\",5,15]],[\"T\"],[],[],\"*Set[T]\",1,0,0,0,1,1],"
      "[\"FunctionWithBody\",8,\"generic\",17,[],[\"T\",\"U\"],[],[\"any\"],\"\",2,0,0,0,1,1],"
      "[\"TypeAlias\",9,\"B\",19,[],\"int\",[]],"
      "[\"TypeAlias\",10,\"A\",20,[[\"USES\",9,20]],\"B\",[]],"
      "[\"TypeAlias\",11,\"M\",21,[],\"map[string]int\",[]],"
      "[\"Struct\",12,\"Empty\",22,[],[],[]],"
      "[\"Interface\",13,\"None\",23,[],[],[]],"
      // Each name of a struct-typed field gets its own nested fields.
      "[\"Struct\",14,\"Pair\",25,[],["
      "[\"Variable\",15,\"a\",26,[],[[\"Variable\",16,\"X\",26,[],null,\"int\"]],\"struct{X int}\"],"
      "[\"Variable\",17,\"b\",26,[],[[\"Variable\",18,\"X\",26,[],null,\"int\"]],\"struct{X int}\"]],[]],"
      "[\"Struct\",19,\"Blank\",30,[],[],[]],"
      // Embedded interfaces and unions are entries; the embedded io.Reader
      // is used by the interface and made on demand (30) with its method.
      "[\"Interface\",20,\"R\",32,[[\"USES\",30,33]],["
      "[\"EmbeddedElement\",21,\"io.Reader\",33],"
      "[\"EmbeddedElement\",22,\"~int | ~string\",34],"
      "[\"Function\",23,\"Do\",35,[],[\"int\"],[\"int\",\"error\"],[],\"\",1]],[]],"
      // Declarations inside a package-level function literal belong to the file.
      "[\"Variable\",24,\"handler\",38,[[\"READ\",25,41]],[],\"func() int\"],"
      "[\"Constant\",25,\"inside\",39,[]],"
      "[\"Struct\",26,\"local\",40,[],[[\"Variable\",27,\"Y\",40,[],null,\"int\"]],[]],"
      "[\"TypeAlias\",28,\"K\",44,[],\"map[K2]V\",[\"comparable\",\"any\"]],"
      "[\"TypeAlias\",29,\"Ch\",46,[],\"chan\\u003c- int\",[]]"
      "]],"
      // Only a package clause and an import: no elements.
      "[\"Source\",\"b.go\",[]]"
      "]]],"
      "[[\"Module\",\"\",\"\",[[\"Package\",\"io\",\"\",\"io\",[[\"Source\",\"" + io + "\",["
      "[\"Interface\",30,\"Reader\"," + num(reader) + ",null,[[\"Function\",31,\"Read\"," + num(reader + 1) +
      ",null,[\"[]byte\"],[\"int\",\"error\"],[],\"\",1]],null]]]]]],null]]]";
  EXPECT_EQ(runGomodel(dir), expected);
}

TEST(Modules, ReferencesBetweenPackagesReachTheLoadedElements) {
  const std::string dir = kFixtures + "/packages";
  // b comes first, as the toolchain lists dependencies before their users;
  // a's references find b's own elements, so nothing is made on demand.
  const std::string expected =
      "[\"Module\",\"example.com/packages\",\"" + dir + "\",["
      "[\"Package\",\"b\",\"b\",\"example.com/packages/b\",[[\"Source\",\"b.go\",["
      "[\"Constant\",1,\"Limit\",3,[]],"
      "[\"Variable\",2,\"Count\",5,[],[],\"int\"],"
      "[\"Struct\",3,\"T\",7,[],[[\"Variable\",4,\"F\",7,[],null,\"int\"]],[]],"
      "[\"FunctionWithBody\",5,\"Do\",9,[[\"USES\",3,9],[\"READ\",4,9]],[\"T\"],[\"int\"],[],\"\",1,1,0,0,1,1]"
      "]]]],"
      "[\"Package\",\"a\",\"a\",\"example.com/packages/a\",[[\"Source\",\"a.go\",["
      "[\"FunctionWithBody\",6,\"UseB\",5,[[\"USES\",3,6],[\"WRITE\",4,7],[\"READ\",1,7],[\"CALL\",5,8],"
      "[\"READ\",2,8]],[],[\"int\"],[],\"\",0,3,0,0,1,1]"
      "]]]]],"
      "[[\"Module\",\"\",\"\",[],null]]]";
  EXPECT_EQ(runGomodel(dir), expected);
}

TEST(Modules, EveryExampleModuleGivesAModel) {
  int modules = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    if (!fs::exists(entry.path() / "go.mod")) continue;
    ++modules;
    const std::string dir = entry.path().string();
    SCOPED_TRACE(dir);
    ModelView model(runGomodel(dir));
    EXPECT_EQ(model.root().tag, "Module");
    const auto& top = model.root().children;
    EXPECT_TRUE(std::any_of(top.begin(), top.end(), [](const Record* r) { return r->tag == "Package"; }))
        << "the example's packages are missing";
  }
  EXPECT_GT(modules, 0) << "no module under " << EXAMPLES_DIR;
}

}  // namespace
}  // namespace analysis_test
