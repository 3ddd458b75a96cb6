// The dependency pass through a real module (tests/fixtures/analysis/deps):
// for each declaration, the dependencies it must carry, in order, with the
// line of each reference. Targets are named, lines are found by the text of
// the fixture line, so the table reads like the rules it checks.
#include <gtest/gtest.h>

#include "model_view.h"

namespace analysis_test {
namespace {

const std::string kDir = std::string(FIXTURES_DIR) + "/deps";
const std::string kPkg = "example.com/deps";

const ModelView& model() {
  static const ModelView view(runGomodel(kDir));
  return view;
}

// at is the line in a fixture file of the nth line that holds needle.
std::int64_t at(const std::string& file, const std::string& needle, int nth = 1) {
  std::int64_t line = 0;
  for (int i = 0; i < nth; ++i) line = lineContaining(kDir + "/" + file, needle, line + 1);
  return line;
}

struct Case {
  std::string element;
  Deps expected;
};

void expectDeps(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    EXPECT_EQ(model().deps(kPkg, c.element), c.expected);
  }
}

std::vector<Case> casesWritesAndReadsOfVariablesAndFields() {
  const std::string w = "writes.go";
  return {
      // The target of a statement is handled before the walk reaches it, so
      // the identifier marked there reads nothing more.
      {"bump",
       {{"WRITE", "counter", at(w, "counter++")},
        {"WRITE", "total", at(w, "total = total + n")},
        {"READ", "total", at(w, "total = total + n")},
        {"WRITE", "total", at(w, "total += n")}}},
      {"configure",
       {{"USES", "Config", at(w, "func configure")},
        {"WRITE", "Config.Port", at(w, "cfg.Port = 80")},
        {"READ", "cfg", at(w, "cfg.Port = 80")},
        {"USES", "Config", at(w, "return Config{")},
        {"WRITE", "Config.Port", at(w, "return Config{")}}},
      // Every key of a key-value pair goes through the target rule; a
      // constant key is no variable and is read instead.
      {"index",
       {{"USES", "Node", at(w, "m := map")},
        {"WRITE", "root", at(w, "m := map")},
        {"READ", "rootKey", at(w, "k := map")}}},
      {"indirect",
       {{"READ", "p", at(w, "*p = v")},
        {"WRITE", "arr", at(w, "arr[1] = v")},
        {"WRITE", "Store.items", at(w, "st.items")},
        {"READ", "st", at(w, "st.items")},
        {"WRITE", "grid", at(w, "grid[")}}},
      {"cfg", {{"USES", "Config", at(w, "var cfg")}}},
      {"st", {{"USES", "Store", at(w, "var st")}}},
      {"Node", {{"USES", "Node", at(w, "type Node")}}},
      {"root", {{"USES", "Node", at(w, "var root")}}},
      {"Store", {}},
  };
}

TEST(Dependencies, WritesAndReadsOfVariablesAndFields) {
  expectDeps(casesWritesAndReadsOfVariablesAndFields());
}

std::vector<Case> casesCallsAndReferencesToFunctions() {
  const std::string c = "calls.go";
  return {
      {"callAndRefer", {{"CALL", "run", at(c, "\trun()")}, {"USES", "run", at(c, "h := run")}}},
      // The receiver's type is walked before the body; the receiver itself
      // records nothing.
      {"Start", {{"USES", "Server", at(c, ") Start()")}, {"CALL", "stop", at(c, ") Start()")}}},
      {"stop", {{"USES", "Server", at(c, ") stop()")}, {"WRITE", "Server.running", at(c, ") stop()")}}},
      // A conversion to a module type is a call; to an outside type it uses
      // the type until its element exists, then calls it.
      {"convert",
       {{"CALL", "Celsius", at(c, "Celsius(x)")},
        {"USES", "time.Duration", at(c, "d := time.Duration")},
        {"CALL", "time.Duration", at(c, "e := time.Duration")}}},
      {"itoa", {{"CALL", "strconv.Itoa", at(c, "func itoa")}}},
      // The parameter's interface is created with its exported methods
      // before the body calls one of them.
      {"emit", {{"USES", "io.Writer", at(c, "func emit")}, {"CALL", "io.Writer.Write", at(c, "func emit")}}},
      // A method of an outside struct is never created: no CALL.
      {"buffer", {{"USES", "bytes.Buffer", at(c, "func buffer")}}},
      // An outside variable of function type is read when first met, called later.
      {"usage", {{"READ", "flag.Usage", at(c, "flag.Usage()")}, {"CALL", "flag.Usage", at(c, "flag.Usage()", 2)}}},
      // Explicit instantiation and parentheses hide the callee from the call rule.
      {"instantiate", {{"USES", "f", at(c, "f[int](1)")}, {"USES", "plain", at(c, "(plain)(2)")}}},
      // A method of a generic instance resolves to the generic method.
      {"pushAll", {{"USES", "List", at(c, "func pushAll")}, {"CALL", "Push", at(c, "func pushAll")}}},
      // Inside a generic method the receiver's fields are copies made for
      // its own type parameters, which have no element: no WRITE items.
      {"Push", {{"USES", "List", at(c, ") Push(")}}},
      {"handler", {{"CALL", "notify", at(c, "var handler")}}},
      {"fire", {{"CALL", "onEvent", at(c, "onEvent(1)")}}},
      // A field of an outside struct is written only once its struct has an
      // element: reading Min makes Point, so the first X is read, the second written.
      {"rect",
       {{"USES", "image.Rectangle", at(c, "func rect")},
        {"CALL", "image.Rect", at(c, "image.Rect(")},
        {"READ", "image.Rectangle.Min", at(c, "r.Min.X = 5")},
        {"READ", "image.Point.X", at(c, "r.Min.X = 5")},
        {"WRITE", "image.Point.X", at(c, "r.Min.X = 6")},
        {"READ", "image.Rectangle.Min", at(c, "r.Min.X = 6")}}},
      // Type parameters and their constraints record nothing.
      {"f", {}},
  };
}

TEST(Dependencies, CallsAndReferencesToFunctions) {
  expectDeps(casesCallsAndReferencesToFunctions());
}

std::vector<Case> casesLinesRecursionAndLocalDeclarations() {
  const std::string l = "lines.go";
  return {
      {"twice", {{"CALL", "run", at(l, "func twice")}}},
      {"twoLines", {{"CALL", "run", at(l, "\trun()")}, {"CALL", "run", at(l, "\trun()", 2)}}},
      // A call spanning lines takes the line where its function expression begins.
      {"fetch", {{"CALL", "Fetch", at(l, "return client.")}, {"READ", "client", at(l, "return client.")}}},
      {"client", {{"USES", "Client", at(l, "var client")}}},
      {"Fetch", {{"USES", "Client", at(l, ") Fetch()")}}},
      {"fact", {{"CALL", "fact", at(l, "fact(n-1)")}}},
      // A type, its fields and a constant declared in a body get no element.
      {"local", {}},
      {"identity", {}},
  };
}

TEST(Dependencies, LinesRecursionAndLocalDeclarations) {
  expectDeps(casesLinesRecursionAndLocalDeclarations());
}

std::vector<Case> casesPackageLevelValueSpecifications() {
  const std::string v = "valuespecs.go";
  return {
      // The type of a multi-name specification is marked during the first name's walk.
      {"a", {{"USES", "Config", at(v, "var a, b")}}},
      {"b", {}},
      // The value is walked before the type.
      {"x", {{"CALL", "newConfig", at(v, "var x")}, {"USES", "Config", at(v, "var x")}}},
      // The result type and the literal in the body share a line: one USES.
      {"newConfig", {{"USES", "Config", at(v, "func newConfig")}}},
      {"s1", {{"CALL", "split", at(v, "var s1")}}},
      {"s2", {}},
      {"KA", {{"USES", "Kind", at(v, "KA Kind")}}},
      {"KB", {}},
      {"KC", {}},
  };
}

TEST(Dependencies, PackageLevelValueSpecifications) {
  expectDeps(casesPackageLevelValueSpecifications());
  // var _ = check() is not walked at all.
  EXPECT_EQ(model().dependents(model().element(kPkg, "check")), std::vector<std::string>{});
}

TEST(Dependencies, NoOtherElementOfTheFixtureHasAny) {
  std::vector<std::string> named;
  for (const auto& table : {casesWritesAndReadsOfVariablesAndFields(), casesCallsAndReferencesToFunctions(),
                            casesLinesRecursionAndLocalDeclarations(), casesPackageLevelValueSpecifications()}) {
    for (const Case& c : table) named.push_back(c.element);
  }
  expectNoOtherDependencies(model(), kPkg, named);
}

// Table literals (tests/fixtures/analysis/tables): elements that are basic
// literals, or keys and values that both are, are not walked; the others
// keep their dependencies, in order.
TEST(Dependencies, OnlyTableElementsThatReferToSomethingRecordIt) {
  const std::string dir = std::string(FIXTURES_DIR) + "/tables";
  const std::string pkg = "example.com/tables";
  const ModelView tables(runGomodel(dir));
  auto line = [&](const std::string& needle) { return lineContaining(dir + "/tables.go", needle, 1); };
  EXPECT_EQ(tables.deps(pkg, "digits"), (Deps{{"READ", "limit", line("var digits")}}));
  EXPECT_EQ(tables.deps(pkg, "names"), (Deps{{"READ", "limit", line("limit: \"seven\"")}}));
  EXPECT_EQ(tables.deps(pkg, "pairs"), (Deps{{"USES", "Pair", line("func pairs")},
                                             {"USES", "Pair", line("return []Pair")},
                                             {"WRITE", "Pair.A", line("{A: limit}")},
                                             {"READ", "limit", line("{A: limit}")},
                                             {"READ", "limit", line("{3, limit}")}}));
  EXPECT_EQ(tables.deps(pkg, "nested"), (Deps{{"READ", "limit", line("var nested")}}));
  expectNoOtherDependencies(tables, pkg, {"digits", "names", "pairs", "nested"});
}

std::string num(std::int64_t n) { return std::to_string(n); }

TEST(Dependencies, StandardLibraryElementsMadeOnDemand) {
  const std::string src = goroot() + "/src/";
  // io.Writer comes with its one method, which takes the next id.
  const Record& writer = model().element("io", "Writer");
  const std::int64_t writerLine = lineContaining(src + "io/io.go", "type Writer interface");
  EXPECT_EQ(writer.json, "[\"Interface\"," + num(writer.id) + ",\"Writer\"," + num(writerLine) +
                             ",null,[[\"Function\"," + num(writer.id + 1) + ",\"Write\"," +
                             num(writerLine + 1) + ",null,[\"[]byte\"],[\"int\",\"error\"],[],\"\",1]],null]");
  const Record& duration = model().element("time", "Duration");
  EXPECT_EQ(duration.json, "[\"TypeAlias\"," + num(duration.id) + ",\"Duration\"," +
                               num(lineContaining(src + "time/time.go", "type Duration int64")) +
                               ",null,\"int64\",null]");
  const Record& usage = model().element("flag", "Usage");
  EXPECT_EQ(usage.json, "[\"Variable\"," + num(usage.id) + ",\"Usage\"," +
                            num(lineContaining(src + "flag/flag.go", "var Usage = func()")) +
                            ",null,null,\"func()\"]");
  // bytes.Buffer has no exported field; its methods are never made.
  const Record& buffer = model().element("bytes", "Buffer");
  EXPECT_EQ(buffer.json, "[\"Struct\"," + num(buffer.id) + ",\"Buffer\"," +
                             num(lineContaining(src + "bytes/buffer.go", "type Buffer struct")) + ",null,[],null]");
}

}  // namespace
}  // namespace analysis_test
