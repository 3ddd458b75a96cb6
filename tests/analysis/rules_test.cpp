// Dependency rules no other fixture reaches (tests/fixtures/analysis/rules):
// go and defer calls, method values and expressions, type switches and
// assertions, dot imports, fields promoted from a struct of another module,
// several init functions, generic instances in composite literals. Every
// element of the module is checked, so an extra dependency fails too.
#include <gtest/gtest.h>

#include "model_view.h"

namespace analysis_test {
namespace {

const std::string kDir = std::string(FIXTURES_DIR) + "/rules";
const std::string kPkg = "example.com/rules";
const std::string kKinds = "example.com/rules/kinds";

const ModelView& model() {
  static const ModelView view(runGomodel(kDir));
  return view;
}

std::int64_t at(const std::string& file, const std::string& needle) { return lineContaining(kDir + "/" + file, needle); }

struct Case {
  std::string element;
  Deps expected;
};

void expectEveryElement(const std::string& pkgPath, const std::vector<Case>& cases) {
  std::vector<std::string> named;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    EXPECT_EQ(model().deps(pkgPath, c.element), c.expected);
    named.push_back(c.element);
  }
  expectNoOtherDependencies(model(), pkgPath, named);
}

TEST(DependencyRules, GoDeferMethodValuesAndExpressions) {
  const std::string c = "calls.go";
  expectEveryElement(kPkg, {
      {"Run", {{"USES", "Worker", at(c, ") Run()")}, {"WRITE", "Worker.n", at(c, ") Run()")}}},
      {"Name", {{"USES", "Worker", at(c, ") Name()")}}},
      {"finish", {{"USES", "Worker", at(c, "func finish")}}},
      // go and defer calls are calls; the deferred literal's call is not
      // (its function expression is a literal) but the call inside it is.
      {"spawn",
       {{"USES", "Worker", at(c, "func spawn")},
        {"CALL", "work", at(c, "go work()")},
        {"CALL", "finish", at(c, "defer finish(w)")},
        {"CALL", "Run", at(c, "go w.Run()")},
        {"CALL", "work", at(c, "defer func()")}}},
      // A method value or expression uses the method; calling the local
      // variable that holds it records nothing.
      {"values",
       {{"USES", "Worker", at(c, "func values")},
        {"USES", "Run", at(c, "f := w.Run")},
        {"USES", "Worker", at(c, "g := (*Worker).Run")},
        {"USES", "Run", at(c, "g := (*Worker).Run")},
        {"USES", "Worker", at(c, "h := Worker.Name")},
        {"USES", "Name", at(c, "h := Worker.Name")}}},
      // Each init function is an element of its own.
      {"init", {{"WRITE", "initialized", at("inits.go", "initialized = 1")}}},
      {"init#2", {{"CALL", "work", at("inits.go", "work()")}}},
      // Case types and asserted types are used; the switch's variable is
      // local; a method called through the interface case calls the
      // interface method's element.
      {"Area", {{"USES", "Square", at("types.go", ") Area()")}, {"READ", "Square.side", at("types.go", ") Area()")}}},
      {"classify",
       {{"USES", "Square", at("types.go", "case Square:")},
        {"READ", "Square.side", at("types.go", "\t\treturn s.side")},
        {"USES", "Shape", at("types.go", "case Shape:")},
        {"CALL", "Shape.Area", at("types.go", "return s.Area()")},
        {"USES", "Square", at("types.go", "v.(Square)")},
        {"READ", "Square.side", at("types.go", "return sq.side")}}},
      // Names of a dot-imported module package are its elements.
      {"dotted",
       {{"USES", "kinds.Kind", at("types.go", "var k Kind")},
        {"READ", "kinds.Small", at("types.go", "var k Kind")},
        {"CALL", "kinds.Describe", at("types.go", "return Describe(k)")}}},
      // The embedded struct of another module is made with its fields, so
      // its promoted fields are written and read.
      {"Record", {{"USES", "rext.Base", at("types.go", "rext.Base")}}},
      {"promoted",
       {{"USES", "Record", at("types.go", "func promoted")},
        {"WRITE", "rext.Base.ID", at("types.go", "r.ID = 3")},
        {"READ", "rext.Base.Name", at("types.go", "r.Name")},
        {"READ", "Record.Extra", at("types.go", "r.Extra")}}},
      // The keys of a literal of a generic instance are the instance's own
      // fields, which have no element: no WRITE.
      {"makePair", {{"USES", "Pair", at("types.go", "func makePair")}, {"USES", "Pair", at("types.go", "return Pair[")}}},
  });
}

TEST(DependencyRules, TheDotImportedPackage) {
  expectEveryElement(kKinds, {
      {"Small", {{"USES", "Kind", at("kinds/kinds.go", "const Small")}}},
      {"Describe", {{"USES", "Kind", at("kinds/kinds.go", "func Describe")}}},
  });
}

TEST(DependencyRules, StructOfAnotherModuleIsMadeUnderIt) {
  EXPECT_EQ(model().importedModule("example.com/rext").rfind("[\"Module\",\"example.com/rext\",\"\",[[\"Package\",\"rext\"", 0),
            0u);
  EXPECT_TRUE(model().hasElement("example.com/rext", "Base.ID"));
  EXPECT_TRUE(model().hasElement("example.com/rext", "Base.Name"));
}

}  // namespace
}  // namespace analysis_test
