// Elements created on demand, through a real module
// (tests/fixtures/analysis/ondemand) that requires a local module ext with
// a package third, and imports a package of its own that "./..." does not
// match. Each function of main.go meets one case; the ids follow from the
// order in which main.go meets them (its 14 functions take 1 to 14).
#include <gtest/gtest.h>

#include "model_view.h"

namespace analysis_test {
namespace {

const std::string kDir = std::string(FIXTURES_DIR) + "/ondemand";

std::string num(std::int64_t n) { return std::to_string(n); }
std::string line(const std::string& file, const std::string& needle) {
  return num(lineContaining(kDir + "/" + file, needle));
}

const ModelView& model() {
  static const ModelView view(runGomodel(kDir));
  return view;
}

TEST(OnDemand, RequiredModuleHoldsWhatTheModuleReferred) {
  auto api = [](const std::string& needle) { return line("ext/api.go", needle); };
  const std::string expected =
      "[\"Module\",\"example.com/ext\",\"\",["
      "[\"Package\",\"ext\",\"\",\"example.com/ext\",[[\"Source\",\"" + kDir + "/ext/api.go\",["
      // A variadic parameter prints as a slice and counts once.
      "[\"Function\",15,\"Join\"," + api("func Join") + ",null,[\"string\",\"[]string\"],[\"string\"],[],\"\",2],"
      // Type parameters by name, without constraints.
      "[\"Function\",16,\"Pair\"," + api("func Pair") + ",null,[\"K\",\"V\"],[\"V\"],[\"K\",\"V\"],\"\",2],"
      // The method of the embedded error interface has no package.
      "[\"Interface\",17,\"Failure\"," + api("type Failure") + ",null,["
      "[\"Function\",18,\"Code\"," + api("Code() int") + ",null,[],[\"int\"],[],\"\",0]],null],"
      // Methods of an embedded interface of another package count too.
      "[\"Interface\",19,\"ReadCloser\"," + api("type ReadCloser") + ",null,["
      "[\"Function\",20,\"Close\"," + api("Close() error") + ",null,[],[\"error\"],[],\"\",0],"
      "[\"Function\",21,\"Read\"," + line("ext/third/third.go", "Read(p") +
      ",null,[\"[]byte\"],[\"int\",\"error\"],[],\"\",1]],null],"
      // Exported methods only, in byte order of their names.
      "[\"Interface\",22,\"Shape\"," + api("type Shape") + ",null,["
      "[\"Function\",23,\"Area\"," + api("Area()") + ",null,[],[\"float64\"],[],\"\",0],"
      "[\"Function\",24,\"Perimeter\"," + api("Perimeter()") + ",null,[],[\"float64\"],[],\"\",0]],null],"
      // Exported named fields only; an unnamed struct lists its own fields,
      // a named struct type none.
      "[\"Struct\",25,\"Options\"," + api("type Options") + ",null,["
      "[\"Variable\",26,\"Name\"," + api("Name   string") + ",null,null,\"string\"],"
      "[\"Variable\",27,\"Limits\"," + api("Limits struct") + ",null,["
      "[\"Variable\",28,\"Max\"," + api("Max int") + ",null,null,\"int\"]],\"struct{Max int; min int}\"],"
      "[\"Variable\",29,\"Inner\"," + api("Inner Inner") + ",null,null,\"example.com/ext.Inner\"]],null],"
      // A map-underlying named type is a TypeAlias of the printed map.
      "[\"TypeAlias\",30,\"Table\"," + api("type Table") + ",null,\"map[string]int\",null],"
      // Two instances, one generic element named without type arguments.
      "[\"Struct\",31,\"Box\"," + api("type Box") + ",null,["
      "[\"Variable\",32,\"Value\"," + api("type Box") + ",null,null,\"T\"]],null],"
      // A result *Thing creates Thing right after the function; []Other does not.
      "[\"Function\",33,\"NewThing\"," + api("func NewThing") +
      ",null,[],[\"*example.com/ext.Thing\"],[],\"\",0],"
      "[\"Struct\",34,\"Thing\"," + api("type Thing") + ",null,["
      "[\"Variable\",35,\"ID\"," + api("type Thing") + ",null,null,\"int\"]],null],"
      "[\"Function\",36,\"Others\"," + api("func Others") + ",null,[],[\"[]example.com/ext.Other\"],[],\"\",0],"
      // An alias takes the kind of the aliased type under its own name.
      "[\"Struct\",37,\"Alias\"," + api("type Alias") + ",null,["
      "[\"Variable\",38,\"V\"," + api("type Inner") + ",null,null,\"int\"]],null]"
      "]]]],"
      // Reached only through ReadCloser's methods: a package without files.
      "[\"Package\",\"third\",\"\",\"example.com/ext/third\",[]]"
      "],null]";
  EXPECT_EQ(model().importedModule("example.com/ext"), expected);
}

TEST(OnDemand, CatchAllHoldsUnsafeWithoutFilesAndTheModulesOwnPackage) {
  // unsafe.Pointer has no position: its package is made, then the element
  // fails. helper belongs to the module but is not loaded, so its function
  // lands in the catch-all under the file's full name.
  EXPECT_EQ(model().importedModule(""),
            "[\"Module\",\"\",\"\",["
            "[\"Package\",\"unsafe\",\"\",\"unsafe\",[]],"
            "[\"Package\",\"helper\",\"\",\"example.com/ondemand/testdata/helper\",[[\"Source\",\"" + kDir +
                "/testdata/helper/helper.go\",[[\"Function\",39,\"Do\"," +
                line("testdata/helper/helper.go", "func Do") + ",null,[],[],[],\"\",0]]]]]"
            "],null]");
}

TEST(OnDemand, DependenciesOnTheCreatedElements) {
  const std::string pkg = "example.com/ondemand";
  auto at = [](const std::string& needle) { return lineContaining(kDir + "/main.go", needle); };
  struct Case {
    std::string element;
    Deps expected;
  } cases[] = {
      {"variadic", {{"CALL", "ext.Join", at("func variadic")}}},
      {"generic", {{"CALL", "ext.Pair", at("func generic")}}},
      // error's own method is left out, so only Code can be called.
      {"failure", {{"USES", "ext.Failure", at("func failure")}, {"CALL", "ext.Failure.Code", at("func failure")}}},
      {"readCloser",
       {{"USES", "ext.ReadCloser", at("func readCloser")}, {"CALL", "ext.ReadCloser.Close", at("func readCloser")}}},
      {"shape", {{"USES", "ext.Shape", at("func shape")}, {"CALL", "ext.Shape.Area", at("func shape")}}},
      {"options", {{"USES", "ext.Options", at("func options")}, {"READ", "ext.Options.Name", at("func options")}}},
      {"table", {{"USES", "ext.Table", at("func table")}}},
      // Both instances name one element on one line: one dependency.
      {"box", {{"USES", "ext.Box", at("func box")}}},
      {"thing", {{"CALL", "ext.NewThing", at("func thing")}, {"READ", "ext.Thing.ID", at("func thing")}}},
      {"others", {{"CALL", "ext.Others", at("func others")}}},
      {"alias", {{"USES", "ext.Alias", at("func alias")}}},
      {"pointer", {}},
      {"self", {{"CALL", "helper.Do", at("func self")}}},
  };
  std::vector<std::string> named;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    EXPECT_EQ(model().deps(pkg, c.element), c.expected);
    named.push_back(c.element);
  }
  expectNoOtherDependencies(model(), pkg, named);
}

}  // namespace
}  // namespace analysis_test
