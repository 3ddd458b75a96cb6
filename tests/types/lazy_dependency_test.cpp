// Dependencies parsed declaration by declaration: only the files declaring
// what is used are opened, only those declarations parsed, and every answer
// (method lists, constants' iota and their order included) is the one the
// whole package gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "golang/types/object.h"
#include "golang/types/scope.h"
#include "golang/types/type.h"
#include "program_fixture.h"

namespace golang::types {
namespace {

using LazyDependencyTest = ProgramFixture;

// methodNames lists a dependency type's methods, in their order.
std::string methodNames(Package* pkg, std::string_view type) {
  Object* obj = pkg->scope->lookup(type);
  if (obj == nullptr) return "<no " + std::string(type) + ">";
  auto* named = as<Named>(obj->type());
  if (named == nullptr) return "<not named>";
  std::string out;
  for (Func* m : named->methods) out += std::string(m->name) + " ";
  return out;
}

TEST_F(LazyDependencyTest, OnlyFilesDeclaringWhatIsUsedAreParsed) {
  addPackage("example.com/dep",
             {{"a.go", "package dep\n\ntype T struct{ N int }\n\nfunc (T) A() {}\n"},
              {"b.go", "package dep\n\nfunc Helper() int { return 1 }\n"},
              {"c.go", "package dep\n\nimport \"example.com/never\"\n\nvar Unused = never.X\n"},
              {"d.go", "package dep\n\nfunc (t *T) D() int { return t.N }\n"}},
             true);
  auto* listed = addPackage("example.com/m", {{"m.go", R"(package m

import "example.com/dep"

var v = (&dep.T{}).D()
)"}});
  CheckedPackage* p = program().checkPackage(*listed);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->typeErrors.empty());
  EXPECT_EQ(typeOf(def(p, "v")), "int");
  EXPECT_EQ(program().stats().dependencyFilesIndexed, 4u);
  EXPECT_EQ(program().stats().dependencyFilesParsed, 2u);  // a.go and d.go

  // Asked for from outside, the package is there whole.
  Package* dep = program().importPackage("example.com/dep", listed);
  ASSERT_NE(dep, nullptr);
  EXPECT_EQ(program().stats().dependencyFilesParsed, 4u);
  EXPECT_NE(dep->scope->lookup("Unused"), nullptr);
  EXPECT_EQ(typeOf(dep->scope->lookup("Helper")), "func() int");
}

TEST_F(LazyDependencyTest, MethodsKeepSourceOrderWhateverParsesFirst) {
  // Methods of T in four files, one through an alias; each module asks for
  // the package through a different file first.
  const std::map<std::string, std::string> files = {
      {"a.go", "package dep\n\nfunc (T) A1() {}\nfunc (*T) A2() {}\n"},
      {"b.go", "package dep\n\nfunc Second() {}\n\ntype T int\n\nfunc (T) B1() {}\n"},
      {"c.go", "package dep\n\nvar Third T\n\nfunc ((*T)) C1() {}\n"},
      {"d.go", "package dep\n\ntype Alias = T\n\nfunc (Alias) D1() {}\n"},
      {"e.go", "package dep\n\nfunc Fifth() {}\n"},
  };
  for (const char* first : {"dep.Fifth()", "_ = dep.Third", "var _ dep.Alias", "dep.Second()"}) {
    SCOPED_TRACE(first);
    program_.reset();
    graph_ = load::PackageGraph();
    TearDown();
    SetUp();
    addPackage("example.com/dep", files, true);
    auto* listed = addPackage("example.com/m", {{"m.go", std::string("package m\n\nimport \"example.com/dep\"\n\n") +
                                                             "func f() {\n\t" + first + "\n\tdep.Second()\n}\n"}});
    CheckedPackage* p = program().checkPackage(*listed);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->typeErrors.empty()) << p->typeErrors.front().message;
    Package* dep = program().importPackage("example.com/dep", listed);
    EXPECT_EQ(methodNames(dep, "T"), "A1 A2 B1 C1 D1 ");
  }
}

TEST_F(LazyDependencyTest, FilesTheIndexCannotReadAreParsedFirst) {
  // a.go's odd receiver stops the index: the file is parsed at once, and
  // b.go's objects still come after a.go's.
  addPackage("example.com/dep",
             {{"a.go", "package dep\n\nfunc (r [2]int) Odd() {}\n\nfunc (T) A1() {}\n\nfunc (T) A2() {}\n"},
              {"b.go", "package dep\n\ntype T int\n\nfunc (T) B1() {}\n"},
              {"c.go", "package dep\n\nvar C int\n"}},
             true);
  auto* listed = addPackage("example.com/m", {{"m.go", "package m\n\nimport \"example.com/dep\"\n\nvar v dep.T\n"}});
  CheckedPackage* p = program().checkPackage(*listed);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(program().stats().dependencyFilesParsed, 2u);  // a.go at once, b.go for T
  Package* dep = program().importPackage("example.com/dep", listed);
  EXPECT_EQ(methodNames(dep, "T"), "A1 A2 B1 ");
}

TEST_F(LazyDependencyTest, PackagesTheIndexCannotSplitAreParsedWhole) {
  // The same name in two files: the first declaration wins, as in source order.
  addPackage("example.com/twice", {{"a.go", "package twice\n\nvar X = 1\n"},
                                   {"b.go", "package twice\n\nvar X = \"two\"\n\nvar Y = 2\n"}},
             true);
  // A dot import sees every exported name.
  addPackage("example.com/dot", {{"a.go", "package dot\n\nfunc A() int { return 1 }\n"},
                                 {"b.go", "package dot\n\nfunc B() string { return \"\" }\n"}},
             true);
  auto* listed = addPackage("example.com/m", {{"m.go", R"(package m

import (
	. "example.com/dot"
	"example.com/twice"
)

var x = twice.X
var b = B()
)"}});
  CheckedPackage* p = program().checkPackage(*listed);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->typeErrors.empty());
  EXPECT_EQ(typeOf(def(p, "x")), "int");
  EXPECT_EQ(typeOf(def(p, "b")), "string");
  EXPECT_EQ(program().stats().dependencyFilesParsed, 4u);
}

TEST_F(LazyDependencyTest, AFileChangedBeforeItsParseIsLeftOut) {
  auto* dep = addPackage("example.com/dep", {{"a.go", "package dep\n\nvar A = 1\n"},
                                             {"b.go", "package dep\n\nvar B = 2\n"}},
                         true);
  auto* listed = addPackage("example.com/m", {{"m.go", "package m\n\nimport \"example.com/dep\"\n\nvar a = dep.A\n"}});
  ASSERT_NE(program().checkPackage(*listed), nullptr);
  // b.go was indexed, not parsed; it then changes under the program.
  std::ofstream(dep->compiledGoFiles[1]) << "package dep\n\nvar B, C = 2, 3\n";
  Package* pkg = program().importPackage("example.com/dep", listed);
  ASSERT_NE(pkg, nullptr);
  EXPECT_NE(pkg->scope->lookup("A"), nullptr);
  EXPECT_EQ(pkg->scope->lookup("B"), nullptr);
  EXPECT_EQ(pkg->scope->lookup("C"), nullptr);
}

TEST_F(LazyDependencyTest, OnlyTheDeclarationsOfWhatIsUsedAreCollected) {
  addPackage("example.com/text", {{"u.go", "package text\n\nfunc Upper(s string) string { return s }\n"},
                                  {"v.go", "package text\n\nvar V = 1\n"}},
             true);
  addPackage("example.com/dep",
             {{"a.go", "package dep\n\nimport \"example.com/text\"\n\nconst (\n\tA = iota\n\tB\n\tC\n)\n\n"
                       "var S = text.Upper(\"s\")\n\nfunc F() {}\n\nvar Unused = 1\n"},
              {"b.go", "package dep\n\nvar Other = 2\n"}},
             true);
  auto* listed = addPackage("example.com/m", {{"m.go", "package m\n\nimport \"example.com/dep\"\n\n"
                                                       "const c = dep.C\n\nvar s = dep.S\n"}});
  CheckedPackage* p = program().checkPackage(*listed);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->typeErrors.empty());
  auto* c = as<Const>(def(p, "c"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->val.exactString(), "2");  // the group is collected whole, iota and all
  EXPECT_EQ(typeOf(def(p, "s")), "string");
  // A, B and C, S; Upper.
  EXPECT_EQ(program().stats().declarationsCollected, 5u);
  EXPECT_EQ(program().stats().dependencyFilesParsed, 2u);  // a.go and u.go

  // Asked for whole, the rest follows, each object once and in source order.
  Package* dep = program().importPackage("example.com/dep", listed);
  ASSERT_NE(dep, nullptr);
  std::string names;
  std::vector<Object*> objects(dep->scope->objects().begin(), dep->scope->objects().end());
  std::stable_sort(objects.begin(), objects.end(), [](Object* a, Object* b) { return a->order < b->order; });
  for (Object* obj : objects) names += std::string(obj->name) + " ";
  EXPECT_EQ(names, "A B C S F Unused Other ");
}

TEST_F(LazyDependencyTest, ADeclarationWithSyntaxErrorsTakesTheRestOfItsFileFromTheWholeParse) {
  // V's initialiser runs into the next line: the index takes W for part of
  // it, and the parse of the whole file recovers at W's var.
  addPackage("example.com/dep",
             {{"a.go", "package dep\n\nvar E1 = 1\n\nvar V = 1 +\n\nvar W = 2\n\nvar E2 = \"two\"\n"},
              {"b.go", "package dep\n\nvar Other = 2\n"}},
             true);
  auto* listed = addPackage("example.com/m", {{"m.go", "package m\n\nimport \"example.com/dep\"\n\n"
                                                       "var e1 = dep.E1\n\nvar v = dep.V\n\nvar e2 = dep.E2\n"}});
  CheckedPackage* p = program().checkPackage(*listed);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(typeOf(def(p, "e1")), "int");
  EXPECT_EQ(typeOf(def(p, "e2")), "string");
  Package* dep = program().importPackage("example.com/dep", listed);
  ASSERT_NE(dep, nullptr);
  Object* w = dep->scope->lookup("W");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(typeOf(w), "int");
  EXPECT_EQ(dep->scope->size(), 5u);  // E1, V, W, E2 and Other, once each
}

}  // namespace
}  // namespace golang::types
