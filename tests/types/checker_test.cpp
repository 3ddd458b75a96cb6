// The checker driven through Program: declarations and what Info records
// for them, lazy loading of dependencies, and cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "golang/load/package_graph.h"
#include "golang/source/position_table.h"
#include "golang/types/program.h"
#include "golang/types/scope.h"
#include "golang/types/type.h"
#include "golang/types/typestring.h"
#include "program_fixture.h"
#include "recorded_in_order.h"

namespace golang::types {
namespace {

using CheckerTest = ProgramFixture;

// One package mixes iota constants, a generic type, an alias, embedded and tagged fields and calls
// with two results. Several variables are initialised from functions declared further down, so the
// answers must not depend on source order.
TEST_F(CheckerTest, DeclarationsGetTheToolchainsTypes) {
  auto* listed = addPackage("example.com/m", {{"m.go", R"(package m

type Kind int

const (
	A Kind = iota
	B
	C
)

type Node struct {
	Kind
	next *Node
	Tag  string `json:"tag"`
}

type Shape interface {
	Perimeter() float64
	Area() float64
}

type List[T any] struct{ items []T }

func (l *List[T]) Push(v T) {}

type Ints = List[int]

var first, second Kind = pair()

var nodes, count = split()

func split() ([]Node, int) { return nil, 0 }

func pair() (Kind, Kind) { return A, B }

func (n *Node) Len() int { return 0 }
)"}});
  CheckedPackage* p = program().checkPackage(*listed);
  // ASSERT stops the test here, since the lines below dereference p.
  ASSERT_NE(p, nullptr);

  // B has no type of its own in the source and repeats Kind from A. count has no declared type and
  // takes the second result of split. Ints is expected under its alias name here, and what it
  // stands for is checked further down. List prints with its constraint because it is the generic
  // declaration itself.
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"Kind", "example.com/m.Kind"},
      {"B", "example.com/m.Kind"},
      {"Node", "example.com/m.Node"},
      {"next", "*example.com/m.Node"},
      {"Tag", "string"},
      {"Area", "func() float64"},
      {"List", "example.com/m.List[T any]"},
      {"Push", "func(v T)"},
      {"Ints", "example.com/m.Ints"},
      {"second", "example.com/m.Kind"},
      {"count", "int"},
      {"nodes", "[]example.com/m.Node"},
      {"pair", "func() (example.com/m.Kind, example.com/m.Kind)"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the streamed name says which one
  // failed.
  for (const Case& c : cases) EXPECT_EQ(typeOf(def(p, c.name)), c.type) << c.name;

  // Struct layout, tags and canonical interface method order.
  EXPECT_EQ(typeString(underlying(def(p, "Node")->type())),
            "struct{example.com/m.Kind; next *example.com/m.Node; Tag string \"json:\\\"tag\\\"\"}");
  // The source declares Perimeter before Area, so this passes only if the methods are sorted by
  // name.
  EXPECT_EQ(typeString(underlying(def(p, "Shape")->type())), "interface{Area() float64; Perimeter() float64}");
  EXPECT_EQ(typeString(unalias(def(p, "Ints")->type())), "example.com/m.List[int]");

  // Methods are attached to their receiver base type.
  auto* node = as<Named>(def(p, "Node")->type());
  ASSERT_NE(node, nullptr);
  // The size must be asserted first, because the next line indexes element 0.
  ASSERT_EQ(node->methods.size(), 1u);
  EXPECT_EQ(node->methods[0]->name, "Len");
  // Push has a pointer receiver on a generic type. Its receiver type is List applied to the
  // method's own type parameter, hence List[T] and not List[T any], as the declaration prints.
  auto* push = as<Func>(def(p, "Push"));
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(typeString(push->signature()->recv->type()), "*example.com/m.List[T]");

  // The streamed part is evaluated only when the expectation fails, so front is not called on an
  // empty vector.
  EXPECT_TRUE(p->typeErrors.empty()) << p->typeErrors.front().message;
}

// Covers the places where identifiers and objects do not pair up one to one: an identifier with no
// object, one with both a definition and a use, and objects without an identifier, which are
// recorded in implicits under their syntax node.
TEST_F(CheckerTest, RecordsDefinitionsAndUsesWhereTheToolchainDoes) {
  // The final true enters dep as a dependency, not as a root to be checked itself.
  auto* dep = addPackage("example.com/dep", {{"dep.go", "package dep\n\ntype Logger struct{}\n"}}, true);
  (void)dep;
  auto* listed = addPackage("example.com/m", {{"m.go", R"(package m

import "example.com/dep"

type Server struct {
	dep.Logger
	*Config
}

type Config struct{}

func (Server) Run(int) {}

type Box[T any] struct{ v T }

func (b Box[E]) Get() E { return b.v }
)"}});
  CheckedPackage* p = program().checkPackage(*listed);
  ASSERT_NE(p, nullptr);
  const syntax::File* file = p->files.at(0);

  // The package clause name defines nothing; an unnamed import is implicit.
  EXPECT_EQ(p->info.defOf(file->Name), nullptr);
  ASSERT_EQ(file->Imports.size(), 1u);
  // The key is the import's own node. Testing count first turns a missing entry into a null
  // pointer that the next assertion reports, where at alone would throw.
  Object* implicitPkg = p->info.implicits.count(file->Imports[0]) ? p->info.implicits.at(file->Imports[0]) : nullptr;
  ASSERT_NE(implicitPkg, nullptr);
  EXPECT_EQ(implicitPkg->kind, ObjectKind::PkgName);

  // An embedded field's identifier is a definition (the field) and a use (the type).
  Object* loggerField = def(p, "Logger");
  ASSERT_NE(loggerField, nullptr);
  EXPECT_EQ(loggerField->kind, ObjectKind::Var);
  EXPECT_TRUE(static_cast<Var*>(loggerField)->embedded);
  // The same spelling leads to two objects: the field belongs to Server in m, while the use
  // resolves to the type name declared in dep.
  auto loggerUses = usesOf(p, "Logger");
  ASSERT_EQ(loggerUses.size(), 1u);
  EXPECT_EQ(loggerUses[0]->kind, ObjectKind::TypeName);
  EXPECT_EQ(loggerUses[0]->pkg->path, "example.com/dep");
  // The qualifier records a use of the package name.
  auto depUses = usesOf(p, "dep");
  ASSERT_EQ(depUses.size(), 1u);
  // Compares pointers: the qualifier must lead to the very object recorded for the import.
  EXPECT_EQ(depUses[0], implicitPkg);

  // Config names both a type and an embedded field in this file, so a search by name alone could
  // find either. The loop keeps the variable, whose type retains the star although its name does
  // not.
  Object* configField = nullptr;
  for (auto [id, obj] : test_support::defsInOrder(*p))
    if (id->Name() == "Config" && obj->kind == ObjectKind::Var) configField = obj;
  ASSERT_NE(configField, nullptr);
  EXPECT_EQ(typeOf(configField), "*example.com/m.Config");

  // Anonymous receiver and parameter are implicit objects.
  std::size_t recvs = 0, params = 0;
  for (auto [node, obj] : p->info.implicits) {
    // Skips implicit objects that are not variables, such as the package name of the import above.
    if (auto* v = as<Var>(obj)) {
      // Each comparison adds 0 or 1. Run, with its unnamed Server receiver and int parameter,
      // accounts for one of each; the receiver of Get is named b and so is not among the implicit
      // objects.
      recvs += v->varKind == VarKind::RecvVar;
      params += v->varKind == VarKind::ParamVar;
    }
  }
  EXPECT_EQ(recvs, 1u);
  EXPECT_EQ(params, 1u);

  // A receiver type parameter is both declared and used by its identifier.
  Object* e = def(p, "E");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, ObjectKind::TypeName);
  auto eUses = usesOf(p, "E");
  EXPECT_EQ(std::count(eUses.begin(), eUses.end(), e), 2);  // the receiver and the result
  // Box[E] introduces E as this method's own name for the type parameter, so the result prints as
  // E although the type declares T.
  EXPECT_EQ(typeOf(def(p, "Get")), "func() E");
}

// Tells two stages apart through the program's statistics: collecting a dependency's declarations,
// which covers the whole package, and resolving them, which happens on demand.
TEST_F(CheckerTest, DependenciesAreResolvedOnlyWhereUsed) {
  addPackage("example.com/dep", {{"dep.go", R"(package dep

type Used struct{ Next *Other }
type Other struct{ X int }
type Unused1 map[string]int
type Unused2 struct{}
var Unused3 = 1
func Unused4() {}
)"}},
             true);
  auto* listed = addPackage("example.com/m", {{"m.go", R"(package m

import "example.com/dep"

var v dep.Used
)"}});
  CheckedPackage* p = program().checkPackage(*listed);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->typeErrors.empty());
  EXPECT_EQ(typeOf(def(p, "v")), "example.com/dep.Used");
  // dep declares six package-level names: Used, Other and the four Unused ones. The variable v of
  // m adds nothing to this count.
  EXPECT_EQ(program().stats().declarationsCollected, 6u);
  std::size_t before = program().stats().declarationsResolved;
  // An upper bound, since Other may or may not be needed at this stage; resolving all six would
  // exceed it.
  EXPECT_LE(before, 2u);  // Used (and at most Other through its fields)

  // Asking for more completes it on demand, with the same answer whatever the order.
  Package* dep = program().importPackage("example.com/dep", listed);
  ASSERT_NE(dep, nullptr);
  EXPECT_EQ(typeString(underlying(dep->scope->lookup("Used")->type())), "struct{Next *example.com/dep.Other}");
  // Nothing in m needed Unused1, so its type is worked out when asked for here.
  EXPECT_EQ(typeString(underlying(dep->scope->lookup("Unused1")->type())), "map[string]int");
  // Still 1: the parse made while checking m also serves importPackage.
  EXPECT_EQ(program().stats().dependencyFilesParsed, 1u);
}

// The type of v is found along a chain: F in a returns b.T, T embeds Base, Base is declared in d,
// and its field N is an int. Each step leads into one more package.
TEST_F(CheckerTest, ImportsOfDependenciesAreParsedOnlyWhenLookedInto) {
  // a's signature leads into b, whose dot import of d must still work; a's
  // import of c is never looked into, so c is never parsed.
  addPackage("example.com/c", {{"c.go", "package c\n\ntype Never int\n"}}, true);
  addPackage("example.com/d", {{"d.go", "package d\n\ntype Base struct{ N int }\n"}}, true);
  // Base is written without a qualifier, so T can be resolved only through the names the dot
  // import brings in from d.
  addPackage("example.com/b", {{"b.go", "package b\n\nimport . \"example.com/d\"\n\ntype T struct{ Base }\n"}}, true);
  addPackage("example.com/a", {{"a.go", R"(package a

import (
	"example.com/b"
	"example.com/c"
)

func F() b.T { return b.T{} }

var G c.Never
)"}},
             true);
  auto* listed = addPackage("example.com/m", {{"m.go", R"(package m

import "example.com/a"

var v = a.F().N
)"}});
  CheckedPackage* p = program().checkPackage(*listed);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->typeErrors.empty());
  EXPECT_EQ(typeOf(def(p, "v")), "int");
  // In a, only G mentions c, and m asks for F alone.
  EXPECT_EQ(program().stats().dependencyFilesParsed, 3u);  // a, b and d

  // Importing from outside the checker loads the package at once.
  Package* c = program().importPackage("example.com/c", listed);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->scope->lookup("Never"), nullptr);
  // The three files parsed before plus c.go.
  EXPECT_EQ(program().stats().dependencyFilesParsed, 4u);
  Package* a = program().importPackage("example.com/a", listed);
  // G was not needed by the check of m, so its type is completed by this request and leads into c.
  EXPECT_EQ(typeString(a->scope->lookup("G")->type()), "example.com/c.Never");
}

// checkSummary checks graph's roots on threads threads and lists everything
// the check tells, positions as raw offsets: they agree between two runs
// only if files were added to the position table in the same order.
std::vector<std::string> checkSummary(const load::PackageGraph& graph, unsigned threads) {
  // Each call gets its own table and Program, so nothing kept from one run can hide a difference
  // in the next; the runs share only the const graph.
  source::PositionTable positions;
  Program program(graph, positions);
  program.setParseThreads(threads);
  std::vector<std::string> lines;
  // Packages, files and errors are listed in the order they arrive, so a change in that order also
  // counts as a difference. Only definitions and uses are sorted.
  for (CheckedPackage* p : program.checkAll()) {
    lines.push_back("package " + std::string(p->pkg->path));
    for (std::size_t i = 0; i < p->files.size(); ++i)
      lines.push_back(p->fileNames[i] + " at " + std::to_string(p->files[i]->FileStart));
    for (const auto& e : p->syntaxErrors) lines.push_back(std::to_string(e.pos) + " syntax: " + e.message);
    for (const TypeError& e : p->typeErrors) lines.push_back(std::to_string(e.pos) + " type: " + e.message);
    // An identifier can be recorded with a null object, which gets a placeholder so that its
    // presence is still compared.
    std::vector<std::string> defs;
    for (auto [id, obj] : test_support::defsInOrder(*p))
      defs.push_back(std::to_string(id->NamePos) + " " + std::string(id->Name()) + " " +
                     (obj == nullptr ? "<no object>" : typeString(obj->type())));
    // Sorts as text, so offset 10 comes before 9. It is enough that both runs use the same order.
    std::sort(defs.begin(), defs.end());
    lines.insert(lines.end(), defs.begin(), defs.end());
    std::vector<std::string> uses;
    for (auto [id, obj] : test_support::usesInOrder(*p))
      uses.push_back(std::to_string(id->NamePos) + " uses " + (obj == nullptr ? "<no object>" : typeString(obj->type())));
    std::sort(uses.begin(), uses.end());
    lines.insert(lines.end(), uses.begin(), uses.end());
  }
  return lines;
}

// Used to show that the compared summaries contain the errors and definitions a test is about,
// since two summaries that both lacked them would also be equal.
bool mentions(const std::vector<std::string>& lines, std::string_view text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

// The run on one thread is the reference. The packages include two with two files each, an
// undefined name and a syntax error, so file order and both kinds of error take part in the
// comparison.
TEST_F(CheckerTest, ParsingThreadsChangeNoPositionNorAnswer) {
  addPackage("example.com/dep", {{"dep.go", "package dep\n\ntype T struct{ N int }\n"}}, true);
  addPackage("example.com/m/a", {{"a1.go", "package a\n\nimport \"example.com/dep\"\n\nvar A = dep.T{N: 1}\n"},
                                 {"a2.go", "package a\n\nfunc F() int { return A.N + missing }\n"}});
  addPackage("example.com/m/b", {{"b1.go", "package b\n\nimport \"example.com/m/a\"\n\nvar B = a.F()\n"},
                                 {"b2.go", "package b\n\nfunc G() { x := ; _ = x }\n"}});
  addPackage("example.com/m/c", {{"c.go", "package c\n\nconst C = len(\"abc\")\n"}});

  std::vector<std::string> one = checkSummary(graph_, 1);
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(checkSummary(graph_, 2), one);
  EXPECT_EQ(checkSummary(graph_, 4), one);
  EXPECT_TRUE(mentions(one, "syntax: "));
  EXPECT_TRUE(mentions(one, "type: undefined: missing"));
  // Matches a definition line of the form offset, name, type. B gets its int from a.F, which is
  // declared in another root.
  EXPECT_TRUE(mentions(one, " B int"));
}

TEST_F(CheckerTest, CheckingThreadsChangeNoAnswer) {
  // Roots importing only roots are checked on several threads at once: they
  // share one generic type's instances, a type with many methods, an
  // interface's type set and the interfaces a type satisfies, all made on
  // first request. The listing names no import for y and z: y imports a
  // dependency and is left to the one-by-one check, and so is z through y.
  std::string methods;
  // For i = 3 this adds a method M3 of Big that returns 3, and the loop below adds M3 to Many.
  // Both run from 0 to 19, so Big has all the methods of Many.
  for (int i = 0; i < 20; ++i) methods += "func (Big) M" + std::to_string(i) + "() int { return " + std::to_string(i) + " }\n";
  std::string iface = "type Many interface {\n";
  for (int i = 0; i < 20; ++i) iface += "\tM" + std::to_string(i) + "() int\n";
  iface += "}\n";
  addPackage("example.com/dep", {{"dep.go", "package dep\n\ntype D struct{ N int }\n"}}, true);
  auto* base = addPackage("example.com/m/base", {{"base.go", R"(package base

type List[T any] struct {
	items []T
}

func (l *List[T]) Push(v T)   { l.items = append(l.items, v) }
func (l *List[T]) At(i int) T { return l.items[i] }

type Pair[K comparable, V any] struct {
	Key K
	Val V
}

type Ints = List[int]

type Big struct{}

type Sized interface{ Len() int }

type Both interface {
	Sized
	comparable
}

func Map[T, U any](xs []T, f func(T) U) []U {
	out := make([]U, 0, len(xs))
	for _, x := range xs {
		out = append(out, f(x))
	}
	return out
}
)" + methods + iface}});
  std::vector<load::ListedPackage*> users;
  // The packages u0 to u5 differ only in name and ask base for the same instances, such as
  // List[int] and Pair[string, List[string]]. Whichever of them asks first, the answers must be
  // the same.
  for (int u = 0; u < 6; ++u) {
    std::string name = "u" + std::to_string(u);
    users.push_back(addPackage("example.com/m/" + name, {{name + ".go", "package " + name + R"(

import "example.com/m/base"

var L base.List[int]
var P = base.Pair[string, base.List[string]]{Key: "k"}
var S []string = base.Map([]int{1, 2}, func(i int) string { return "x" })

func Use() int {
	var l base.Ints
	l.Push(1)
	var m base.Many = base.Big{}
	var n base.Many = &base.Big{}
	var i interface{ M3() int } = base.Big{}
	L.Push(m.M7() + n.M19() + i.M3())
	P.Val.Push("v")
	return l.At(0) + L.At(0) + len(P.Val.At(0)) + base.Big{}.M11()
}
)"}}));
    // The import is set on the listing entry by hand, to match the import in the source text.
    users.back()->imports = {"example.com/m/base"};
  }
  // Wrong returns an int as a string on purpose, so that an error text is part of the comparison.
  // Q assigns a Pair with Ints to one with List[int], which is valid only because the alias and
  // the instance are the same type.
  auto* top = addPackage("example.com/m/top", {{"top.go", R"(package top

import (
	"example.com/m/base"
	"example.com/m/u0"
	"example.com/m/u5"
)

var T = u0.Use() + u5.Use() + u0.L.At(0)
var Q base.Pair[int, base.List[int]] = base.Pair[int, base.Ints]{}

func Wrong() string { return u0.L.At(0) }
)"}});
  // This makes three layers of roots: base, then the packages that use it, then top.
  top->imports = {"example.com/m/base", "example.com/m/u0", "example.com/m/u5"};
  addPackage("example.com/m/y", {{"y.go", "package y\n\nimport \"example.com/dep\"\n\nvar Y = dep.D{N: 2}.N\n"}});
  auto* z = addPackage("example.com/m/z", {{"z.go", "package z\n\nimport \"example.com/m/y\"\n\nvar Z = y.Y\n"}});
  // z lists its import of y, while the entry of y stays without its import of dep.
  z->imports = {"example.com/m/y"};
  (void)base;

  std::vector<std::string> one = checkSummary(graph_, 1);
  ASSERT_FALSE(one.empty());
  // Thread timing varies between runs, so both thread counts are tried three times against the
  // same reference.
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(checkSummary(graph_, 2), one);
    EXPECT_EQ(checkSummary(graph_, 4), one);
  }
  // The ellipsis belongs to the expected message, which shortens the arguments of the call.
  EXPECT_TRUE(mentions(one, "type: cannot use u0.L.At(…) (value of type int) as string value in return statement"));
  EXPECT_TRUE(mentions(one, " T int"));
  EXPECT_TRUE(mentions(one, " Z int"));
  EXPECT_TRUE(mentions(one, " Q example.com/m/base.Pair[int, example.com/m/base.List[int]]"));
}

TEST_F(CheckerTest, CheckingThreadsShareStandardDependencies) {
  // Roots importing standard-library packages are checked on several
  // threads too: whichever asks first parses a dependency, completes its
  // declarations, loads what they import and indexes its types' methods,
  // while the others read them.
  std::string methods;
  for (int i = 0; i < 20; ++i) methods += "func (b *Buf) W" + std::to_string(i) + "() int { return len(b.data) }\n";
  addPackage("stdbase", {{"base.go", "package stdbase\n\ntype Item struct{ N int }\n\ntype Seq[T any] []T\n\n"
                                    "func (s Seq[T]) First() T { return s[0] }\n"}},
             true)
      ->standard = true;
  // One file per root, parsed when that root first names what it declares.
  std::map<std::string, std::string> bufFiles;
  for (int u = 0; u < 8; ++u) {
    std::string k = std::to_string(u);
    bufFiles["extra" + k + ".go"] = "package stdbuf\n\nfunc Extra" + k + "() *Buf { return New(" + k + ") }\n";
  }
  bufFiles["buf.go"] = R"(package stdbuf

import "stdbase"

type Buf struct {
	data []byte
	stdbase.Item
}

type Writer interface{ W3() int }

var Default = &Buf{}

func New(n int) *Buf { return &Buf{data: make([]byte, n)} }

func Items() stdbase.Seq[stdbase.Item] { return nil }

const Size = 1 << 10
)" + methods;
  addPackage("stdbuf", bufFiles, true)->standard = true;
  for (int u = 0; u < 8; ++u) {
    const std::string k = std::to_string(u);
    const std::string source = "package s" + k + R"(

import "stdbuf"

var B = stdbuf.New(stdbuf.Size)
var W stdbuf.Writer = stdbuf.Default

func Use() int {
	first := stdbuf.Items().First()
	return B.W0() + B.W19() + W.W3() + B.N + first.N + stdbuf.Default.Item.N + stdbuf.Extra)" + k + R"(().N
}

func Wrong() string { return stdbuf.Size }
)";
    load::ListedPackage* root = addPackage("example.com/m/s" + k, {{"s" + k + ".go", source}});
    root->imports = {"stdbuf"};
  }

  std::vector<std::string> one = checkSummary(graph_, 1);
  ASSERT_FALSE(one.empty());
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(checkSummary(graph_, 2), one);
    EXPECT_EQ(checkSummary(graph_, 4), one);
  }
  EXPECT_TRUE(mentions(one, " B *stdbuf.Buf"));
  EXPECT_TRUE(mentions(one, " first stdbase.Item"));
  EXPECT_TRUE(mentions(one, "type: cannot use stdbuf.Size (constant 1024 of type untyped int) as string value"));
}

TEST_F(CheckerTest, AProgramCheckedOnThreadsLeavesNothingOfItsOwnInTheProcess) {
  // What outlives a program (recover's and panic's interface{}, the empty
  // constraint, the universe's error) must hold nothing made in its arenas: gomodel drops a check made on a wrong guess of the
  // listing and checks again. Run in a fresh process, so that this is the
  // first check to need them; a dangling set is a use after free (seen by
  // the sanitizer builds).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  addPackage("stdfail", {{"fail.go", "package stdfail\n\ntype Failure interface{ Error() string }\n"}}, true)
      ->standard = true;
  for (int u = 0; u < 4; ++u) {
    const std::string k = std::to_string(u);
    load::ListedPackage* root = addPackage("example.com/m/s" + k, {{"s" + k + ".go", "package s" + k + R"(

import "stdfail"

type Err interface{ Error() string }

func Check(err error) stdfail.Failure {
	var e Err = err
	if e != nil {
		panic(e)
	}
	defer func() { _ = recover() }()
	return err
}
)"}});
    root->imports = {"stdfail"};
  }
  EXPECT_EXIT(
      {
        std::vector<std::string> first = checkSummary(graph_, 2);
        std::vector<std::string> again = checkSummary(graph_, 2);
        std::exit(first == again && !first.empty() && !mentions(first, "type:") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// List and F refer to themselves through a pointer and a function type, which Go allows. A with B
// and P with Q only name each other and never reach an actual type, and x and y each take their
// type from the other.
TEST_F(CheckerTest, CyclesEndWithAnInvalidTypeOrAValidRecursiveOne) {
  auto* listed = addPackage("example.com/m", {{"m.go", R"(package m

type List struct{ next *List }
type A = B
type B = A
type P Q
type Q P
var x = y
var y = x
type F func(F) F
)"}});
  CheckedPackage* p = program().checkPackage(*listed);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(typeString(underlying(def(p, "List")->type())), "struct{next *example.com/m.List}");
  EXPECT_EQ(typeString(underlying(def(p, "F")->type())), "func(example.com/m.F) example.com/m.F");
  // One name stands for each cycle: A for the aliases, P for the defined types, x for the
  // variables.
  for (const char* name : {"A", "P", "x"}) EXPECT_EQ(typeString(unalias(def(p, name)->type())), "invalid type") << name;
  // A lower bound leaves room for a further error about x and y.
  EXPECT_GE(p->typeErrors.size(), 2u);  // the alias cycle and the direct type cycle
}

// No package is added for the import, yet the check must go on: v, which needs it, becomes
// invalid, while w still gets its type.
TEST_F(CheckerTest, MissingImportsBecomeFakePackages) {
  auto* listed = addPackage("example.com/m", {{"m.go", R"(package m

import "example.com/missing"

var v missing.T
var w int
)"}});
  CheckedPackage* p = program().checkPackage(*listed);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(typeOf(def(p, "v")), "invalid type");
  EXPECT_EQ(typeOf(def(p, "w")), "int");
  ASSERT_FALSE(p->typeErrors.empty());
  // The failed import must be the first error in the list, ahead of whatever else is reported.
  EXPECT_NE(p->typeErrors[0].message.find("could not import example.com/missing"), std::string::npos);
  // The qualifier in missing.T still resolves to a package name, so its use is recorded like that
  // of a package that was found.
  EXPECT_EQ(usesOf(p, "missing").size(), 1u);
}

// Some of the check makes errors and nothing else: whether a value that is
// dropped afterwards may be assigned (var _ I = v, which asserts that v's
// type implements I, an argument, an element of a literal, a variable's
// initial value); an untyped expression's final type, known once its
// context is (a shifted operand that must be an integer, a constant that
// does not fit); a missing return; variables declared and not used;
// duplicate or impossible switch cases. When no one reads type errors that
// work is left out: only the errors go, and uses and types stay. A body
// that ends in a panic needs no return either way.
TEST_F(CheckerTest, WorkThatOnlyMakesErrorsIsLeftOutUnread) {
  const std::string source = R"(package m

type I interface{ M() }
type T struct{}

var _ I = (*T)(nil)
var x I = (*T)(nil)
var _ int = "s"

func k() { var _ I = T{} }

func take(int8) {}

func args() {
	take(1000)
	take(s)
	_ = []int8{1000}
}

var s uint
var f float64 = 1 << s
var b byte = 256 << s

func g() (int8, bool) {
	var i int8 = 1000 << s
	return i, 1<<s == 2.5
}

func h(k int) int {
	unused := s
	switch k {
	case 1, 2, 1:
	case "x":
	}
	var e any = k
	switch e.(type) {
	case int, int:
	}
	if k > 0 {
		return k
	}
}

func p() int { panic("no return needed") }
)";
  for (bool read : {true, false}) {
    SCOPED_TRACE(read ? "errors read" : "errors unread");
    program_.reset();
    graph_ = load::PackageGraph();
    TearDown();
    SetUp();
    auto* listed = addPackage("example.com/m", {{"m.go", source}});
    program().setTypeErrorsRead(read);
    CheckedPackage* p = program().checkPackage(*listed);
    ASSERT_NE(p, nullptr);
    std::string errors;
    for (const TypeError& e : p->typeErrors) errors += e.message + "\n";
    EXPECT_EQ(p->typeErrors.size(), read ? 16u : 0u) << errors;
    EXPECT_EQ(usesOf(p, "s").size(), 6u);
    EXPECT_EQ(usesOf(p, "T").size(), 3u);
    EXPECT_EQ(usesOf(p, "I").size(), 3u);
    EXPECT_EQ(usesOf(p, "take").size(), 2u);
    EXPECT_EQ(typeOf(def(p, "x")), "example.com/m.I");
    EXPECT_EQ(typeOf(def(p, "f")), "float64");
    EXPECT_EQ(typeOf(def(p, "b")), "byte");
    EXPECT_EQ(typeOf(def(p, "i")), "int8");
  }
}

}  // namespace
}  // namespace golang::types
