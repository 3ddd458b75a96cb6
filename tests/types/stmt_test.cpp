// Statements and inference through the whole checker: the objects Info
// records in function bodies (scopes and shadowing, type-switch clause
// objects, labels, range variables), the types inferred for generic calls,
// and the errors statements report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "golang/load/package_graph.h"
#include "golang/source/position_table.h"
#include "golang/types/object.h"
#include "golang/types/program.h"
#include "golang/types/typestring.h"
#include "recorded_in_order.h"

namespace golang::types {
namespace {

namespace fs = std::filesystem;

// One identifier that Info knows, in source order.
struct Occurrence {
  // Points into the syntax tree of the checked package, so it is usable only while that package
  // lives; the lookups below return null here when nothing matches.
  const syntax::Ident* id;
  Object* obj;
  // True when the entry came from the recorded definitions, false when it came from the uses.
  bool isDef;
};

// Fixture that writes Go source to disk, checks it as a one-file package and indexes the
// identifiers recorded for it. The lookup helpers and errors() answer for the latest check()
// alone, so a test has to call check() first and read its results before calling it again.
class StmtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate
    // processes from sharing a directory.
    dir_ = fs::temp_directory_path() / ("gomodel_stmt_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // check type-checks src as package p (a module package, bodies included).
  CheckedPackage* check(const std::string& src) {
    // The record is built by hand in place of a real listing: import path, package name, directory
    // and one file are all that is filled in.
    auto listed = std::make_unique<load::ListedPackage>();
    // The graph's size numbers the packages, so every check() in a test adds one with its own path
    // and directory. The first is example.com/p0, the path that the inference test expects in its
    // type names.
    listed->importPath = "example.com/p" + std::to_string(graph_.all.size());
    listed->name = "p";
    listed->dir = (dir_ / listed->importPath).string();
    fs::create_directories(listed->dir);
    std::string path = listed->dir + "/p.go";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the checker reads it.
    std::ofstream(path) << src;
    listed->compiledGoFiles.push_back(path);
    // Taken before the move below, which leaves listed null; the record itself stays at the same
    // address, now owned by the graph.
    load::ListedPackage* record = listed.get();
    graph_.add(std::move(listed));
    // Created on the first check() and reused afterwards, so a test with a table of cases checks
    // them all as separate packages of one program.
    if (!program_) program_ = std::make_unique<Program>(graph_, positions_);
    pkg_ = program_->checkPackage(*record);
    // The entries of the previous package must go, or nth() and count() would mix identifiers of
    // two sources.
    occurrences_.clear();
    for (auto [id, obj] : test_support::defsInOrder(*pkg_)) occurrences_.push_back({id, obj, true});
    for (auto [id, obj] : test_support::usesInOrder(*pkg_)) occurrences_.push_back({id, obj, false});
    // Definitions and uses were appended as two separate runs; sorting by position merges them,
    // which is what lets nth() and at() count in source order. Entries with equal positions may
    // end up in either order.
    std::sort(occurrences_.begin(), occurrences_.end(),
              [](const Occurrence& a, const Occurrence& b) { return a.id->NamePos < b.id->NamePos; });
    return pkg_;
  }

  // nth is the n-th (0-based) occurrence of name that Info records.
  Occurrence nth(std::string_view name, std::size_t n) const {
    // The short circuit matters: n is decremented only when the name matches. With n = 1 the first
    // match sees 1, fails and leaves 0, and the second match is returned.
    for (const Occurrence& o : occurrences_)
      if (o.id->Name() == name && n-- == 0) return o;
    // Fewer than n + 1 matches end here with null pointers, so a test that is unsure of the count
    // has to look at id or obj before dereferencing it.
    return {nullptr, nullptr, false};
  }
  // at is the index-th occurrence of name on a line.
  Occurrence at(std::string_view name, int line, int index) const {
    // The index counts definitions and uses together, from 0 and left to right on that line. On
    // "if x := 1.5; x > 0" index 0 is the definition and index 1 the use.
    for (const Occurrence& o : occurrences_)
      if (o.id->Name() == name && positions_.line(o.id->NamePos) == line && index-- == 0) return o;
    return {nullptr, nullptr, false};
  }
  // Counts definitions and uses alike; objects recorded only as implicits have no identifier in
  // the index and are not counted.
  std::size_t count(std::string_view name) const {
    return std::count_if(occurrences_.begin(), occurrences_.end(), [&](auto& o) { return o.id->Name() == name; });
  }
  // typeOfDef is the type of the object defined by the first definition of name.
  std::string typeOfDef(std::string_view name) const {
    // Uses are skipped, and since the index is in source order a name defined in several scopes
    // gives the type of its earliest definition.
    for (const Occurrence& o : occurrences_)
      if (o.id->Name() == name && o.isDef) return typeString(o.obj->type());
    // No Go type is spelled like this, so a missing definition shows up as a readable mismatch in
    // the caller's comparison.
    return "<no definition>";
  }
  // Gives one "line: message" entry per error, hard and soft alike, and an empty string when there
  // are none. Tests may search for the line number too, as in "7: cannot use T(".
  std::string errors() const {
    std::string out;
    for (const TypeError& e : pkg_->typeErrors) out += std::to_string(positions_.line(e.pos)) + ": " + e.message + "\n";
    return out;
  }

  // Root of this test's files; each checked package gets a subdirectory named after its import
  // path.
  fs::path dir_;
  load::PackageGraph graph_;
  source::PositionTable positions_;
  // Built from graph_ and positions_ and declared after them: members are destroyed in reverse
  // order, so the program goes before the two objects it was given.
  std::unique_ptr<Program> program_;
  // Not owned; null until the first check(), and errors() dereferences it without looking.
  CheckedPackage* pkg_ = nullptr;
  // Definitions and uses of the package in pkg_, sorted by position and rebuilt by each check().
  std::vector<Occurrence> occurrences_;
};

TEST_F(StmtTest, EveryBlockAndClauseHasItsOwnScope) {
  check(R"(package p

func f(x int) string {
	y := x
	{
		x, z := "s", x
		_ = z
		if x := 1.5; x > 0 {
			_ = x
		} else if x := 'r'; x > 0 {
			_ = x
		}
		for x := 0; x < 1; x++ {
			_ = x
		}
		switch x := true; x {
		case true:
			x := y
			_ = x
		}
		_ = x
	}
	_ = x
	return ""
}
)");
  ASSERT_EQ(errors(), "");
  // Each use of x refers to the innermost declaration before it.
  struct Case {
    int useLine, useIndex;  // the useIndex-th x on useLine
    int defLine, defIndex;
    const char* type;
  };
  // Row {6, 1, 3, 0} is the right-hand x of "x, z := "s", x": the new x is in scope only after its
  // statement, so this one is still the int parameter. In {21, 0, 6, 0} the if, for and switch
  // scopes have closed, and x is the block's string again.
  const Case cases[] = {
      {4, 0, 3, 0, "int"},     {6, 1, 3, 0, "int"},      {8, 1, 8, 0, "float64"}, {9, 0, 8, 0, "float64"},
      {10, 1, 10, 0, "rune"},  {11, 0, 10, 0, "rune"},   {13, 1, 13, 0, "int"},   {13, 2, 13, 0, "int"},
      {14, 0, 13, 0, "int"},   {16, 1, 16, 0, "bool"},   {19, 0, 18, 0, "int"},   {21, 0, 6, 0, "string"},
      {23, 0, 3, 0, "int"},
  };
  for (const Case& c : cases) {
    Occurrence use = at("x", c.useLine, c.useIndex), def = at("x", c.defLine, c.defIndex);
    ASSERT_NE(use.id, nullptr) << c.useLine;
    ASSERT_NE(def.id, nullptr) << c.defLine;
    EXPECT_FALSE(use.isDef) << c.useLine;
    EXPECT_TRUE(def.isDef) << c.defLine;
    EXPECT_EQ(use.obj, def.obj) << "x at line " << c.useLine << " should be the one of line " << c.defLine;
    EXPECT_EQ(typeString(def.obj->type()), c.type) << c.defLine;
  }
}

TEST_F(StmtTest, TypeSwitchClausesDeclareImplicitObjectsOnly) {
  check(R"(package p

type S struct{}

func (S) Error() string { return "" }

func f(a any) {
	switch v := a.(type) {
	case int:
		_ = v
	case string, error:
		_ = v
	case nil:
		_ = v
	case S:
	default:
		_ = v
	}
	switch a.(type) {
	}
}
)");
  ASSERT_EQ(errors(), "");
  // The symbolic variable is in neither map; each clause has its own object.
  EXPECT_EQ(count("v"), 4u);
  // (Anonymous parameters are implicits too: count the clauses only.)
  std::size_t clauses = std::count_if(pkg_->info.implicits.begin(), pkg_->info.implicits.end(),
                                      [](auto& e) { return e.first->kind == syntax::NodeKind::CaseClause; });
  // The five are int, "string, error", nil, S and default. The S clause counts although its body
  // never mentions v; the second switch names no variable and has no clauses, so it adds nothing.
  EXPECT_EQ(clauses, 5u);
  std::vector<std::string> clauseTypes;
  // Only four clauses use v, and in source order use i belongs to the i-th of them: int, "string,
  // error", nil, default.
  for (std::size_t i = 0; i < 4; ++i) {
    Occurrence use = nth("v", i);
    ASSERT_NE(use.obj, nullptr);
    EXPECT_EQ(as<Var>(use.obj)->varKind, VarKind::LocalVar);
    clauseTypes.push_back(typeString(use.obj->type()));
    // Implicits are keyed by syntax node, so finding an object means searching the values.
    bool implicit = std::any_of(pkg_->info.implicits.begin(), pkg_->info.implicits.end(),
                                [&](auto& e) { return e.second == use.obj; });
    EXPECT_TRUE(implicit) << i;
  }
  // A clause listing exactly one type gives v that type. With several types, with nil or in
  // default, v keeps the type of the switched operand, here any.
  EXPECT_EQ(clauseTypes, (std::vector<std::string>{"int", "any", "any", "any"}));
  EXPECT_NE(nth("v", 0).obj, nth("v", 1).obj);
}

TEST_F(StmtTest, LabelsAreDefinedAndUsed) {
  check(R"(package p

func f(n int) {
outer:
	for i := 0; i < n; i++ {
		switch {
		case i > 2:
			break outer
		case i > 1:
			continue outer
		}
	}
	goto end
end:
}
)");
  ASSERT_EQ(errors(), "");
  // In source order the label itself comes first, then "break outer" (1) and "continue outer" (2);
  // all three must share one object.
  Occurrence outer = nth("outer", 0);
  ASSERT_TRUE(outer.isDef);
  EXPECT_EQ(outer.obj->kind, ObjectKind::Label);
  // Declared in the body's label scope, as in go/types; once the package is
  // checked that scope is freed, and a stand-in says the label is local.
  ASSERT_NE(outer.obj->parent, nullptr);
  // A parent other than the package scope is what marks an object as local.
  EXPECT_NE(outer.obj->parent, pkg_->pkg->scope);
  EXPECT_EQ(nth("outer", 1).obj, outer.obj);
  EXPECT_EQ(nth("outer", 2).obj, outer.obj);
  // A forward goto is resolved when its label turns up.
  EXPECT_EQ(nth("end", 0).obj, nth("end", 1).obj);
  // The goto stands before its label, so here occurrence 0 is the use and occurrence 1 the
  // definition, the reverse of outer.
  EXPECT_FALSE(nth("end", 0).isDef);
  EXPECT_EQ(nth("end", 0).obj->kind, ObjectKind::Label);
}

TEST_F(StmtTest, RangeClausesGiveTheirVariablesTheirTypes) {
  // Covers each kind of range operand: integers, a string, an array and a pointer to one, a slice,
  // a map, a channel, iterator functions and type parameters. "for range each" declares nothing,
  // and k13 is assigned rather than defined, so for both the check is that no error appears.
  check(R"(package p

type Ints []int
type Seq2[K, V any] func(yield func(K, V) bool)
type Num interface{ ~int }

func pairs(yield func(string, float64) bool) {}
func each(yield func() bool)                 {}

func f[N Num, S ~[]byte](m map[string]bool, c <-chan rune, a [3]int8, pa *[2]uint, s Ints, it Seq2[int, error], n N, bs S) {
	for k1 := range 10 {
		_ = k1
	}
	for k2 := range int64(3) {
		_ = k2
	}
	for k3, v3 := range "go" {
		_, _ = k3, v3
	}
	for k4, v4 := range a {
		_, _ = k4, v4
	}
	for k5, v5 := range pa {
		_, _ = k5, v5
	}
	for k6, v6 := range s {
		_, _ = k6, v6
	}
	for k7, v7 := range m {
		_, _ = k7, v7
	}
	for k8 := range c {
		_ = k8
	}
	for k9, v9 := range pairs {
		_, _ = k9, v9
	}
	for range each {
	}
	for k10, v10 := range it {
		_, _ = k10, v10
	}
	for k11 := range n {
		_ = k11
	}
	for k12, v12 := range bs {
		_, _ = k12, v12
	}
	var k13 int64
	for k13 = range 5 {
	}
	_ = k13
}
)");
  ASSERT_EQ(errors(), "");
  struct Case {
    const char* name;
    const char* type;
  };
  // An untyped 10 gives int while int64(3) keeps its type, and ranging over n of type parameter N
  // gives N itself. A string yields int offsets and rune values, and bs, constrained by ~[]byte,
  // yields int and byte.
  for (auto [name, type] : {Case{"k1", "int"}, Case{"k2", "int64"}, Case{"k3", "int"}, Case{"v3", "rune"},
                            Case{"k4", "int"}, Case{"v4", "int8"}, Case{"k5", "int"}, Case{"v5", "uint"},
                            Case{"k6", "int"}, Case{"v6", "int"}, Case{"k7", "string"}, Case{"v7", "bool"},
                            Case{"k8", "rune"}, Case{"k9", "string"}, Case{"v9", "float64"}, Case{"k10", "int"},
                            Case{"v10", "error"}, Case{"k11", "N"}, Case{"k12", "int"}, Case{"v12", "byte"}})
    EXPECT_EQ(typeOfDef(name), type) << name;
  // Range variables are local (their scopes are freed once the package is
  // checked; a stand-in says so).
  Occurrence k1 = nth("k1", 0);
  // Has to come before the next check: a null parent would also differ from the package scope and
  // pass unnoticed.
  ASSERT_NE(k1.obj->parent, nullptr);
  EXPECT_NE(k1.obj->parent, pkg_->pkg->scope);
}

TEST_F(StmtTest, InferenceFindsTheToolchainsTypeArguments) {
  // Each call leaves some type argument to be inferred from a different source: untyped constants,
  // a constraint such as ~[]E, a generic function passed as an argument, a method's signature, or
  // the type of the variable assigned to.
  check(R"(package p

type Number interface{ ~int | ~float64 }
type MySlice []int
type List[T any] struct{ head *T }
type Stringer interface{ String() string }
type Name string

func (Name) String() string { return "" }

func Max[T Number](a, b T) T                    { return a }
func Pair[T any](a, b T) T                      { return a }
func First[S ~[]E, E any](s S) E                 { var e E; return e }
func Clip[S ~[]E, E any](s S) S                  { return s }
func Map[F, T any](s []F, f func(F) T) []T      { return nil }
func Keys[M ~map[K]V, K comparable, V any](m M) []K { return nil }
func Ptr[T any](v T) *T                          { return &v }
func Head[T any](l List[T]) T                    { var t T; return t }
func Recv[T any](c <-chan T) T                   { return <-c }
func Str[T Stringer](v T) T                      { return v }
func Ident[T any](v T) T                         { return v }
func Apply[T any](f func(T) T, v T) T            { return f(v) }
func Zero[T any, P interface{ *T }]() P          { return new(T) }
func Get[T any](x interface{ Get() T }) T        { return x.Get() }

type Box struct{}

func (Box) Get() complex64 { return 0 }

func f(ch chan string, l List[bool]) {
	ra := Max(1, 2.5)
	rb := Pair(3, 'x')
	rc := First([]string{"x"})
	rd := Clip(MySlice{1})
	re := Map([]int{1}, func(i int) string { return "" })
	rg := Keys(map[Name]int{})
	rh := Ptr(Ptr(7))
	ri := Head(l)
	rj := Recv(ch)
	rk := Str(Name("n"))
	rm := Apply(Ident, 4.5)
	rn := Zero[uint8]()
	var ro func(rune) rune = Ident
	rp := Get(Box{})
	rq := Map[int8]([]int8{}, Ident[int8])
	_, _, _, _, _, _, _, _, _, _, _, _, _, _, _ = ra, rb, rc, rd, re, rg, rh, ri, rj, rk, rm, rn, ro, rp, rq
}
)");
  ASSERT_EQ(errors(), "");
  struct Case {
    const char* name;
    const char* type;
  };
  // For ra the untyped 1 and 2.5 settle on float64, the later kind, and for rb 3 and 'x' settle on
  // rune. Clip returns S, so rd stays MySlice instead of []int. Ptr(Ptr(7)) goes from int to *int
  // to **int, and Zero[uint8] finds P = *uint8 through its constraint. ro is left out because its
  // type is written in the source; there the empty error list is the test.
  for (auto [name, type] :
       {Case{"ra", "float64"}, Case{"rb", "rune"}, Case{"rc", "string"}, Case{"rd", "example.com/p0.MySlice"},
        Case{"re", "[]string"}, Case{"rg", "[]example.com/p0.Name"}, Case{"rh", "**int"}, Case{"ri", "bool"},
        Case{"rj", "string"}, Case{"rk", "example.com/p0.Name"}, Case{"rm", "float64"}, Case{"rn", "*uint8"},
        Case{"rp", "complex64"}, Case{"rq", "[]int8"}})
    EXPECT_EQ(typeOfDef(name), type) << name;
}

// Each case is a few declarations that must give an error containing the
// text, or no error at all when the text is empty.
TEST_F(StmtTest, StatementErrors) {
  struct Case {
    const char* src;
    const char* error;
  };
  const Case cases[] = {
      {"func f() int { for {}; }\nfunc g(x int) int { switch x { case 1: return 1; default: panic(2) } }\n"
       "func h(c chan int) int { for { select { case <-c: return 1 } } }\nfunc k() int { for { for { break } } }",
       ""},
      {"func g() int { if true { return 1 } }", "missing return"},
      {"func f() int { for { break }; }", "missing return"},
      {"func h() int { L: for { for { break L } } }", "missing return"},
      {"func h(x int) int { switch x { case 1: return 1 } }", "missing return"},
      {"func f() { x := 1 }", "declared and not used: x"},
      {"func f(a any) { switch v := a.(type) { case int: } }", "v declared and not used"},
      {"func f() { break }", "break not in for, switch, or select statement"},
      {"func f() { for { switch { case true: continue } } ; continue }", "continue not in for statement"},
      {"func f(x int) { switch x { case 1: fallthrough } }", "cannot fallthrough final case in switch"},
      {"func f(a any) { switch a.(type) { case int: fallthrough; case bool: } }", "cannot fallthrough in type switch"},
      {"func f(x int) { switch x { case 1, 2, 1: } }", "duplicate case"},
      {"func f(a any) { switch a.(type) { case int, string, int: } }", "duplicate case int in type switch"},
      {"func f(x int) { switch x { default: ; default: } }", "multiple defaults"},
      {"func f(x int) { switch x.(type) {} }", "is not an interface"},
      {"func f() { L: for {} }", "label L declared and not used"},
      {"func f() { goto M }", "label M not declared"},
      {"func f() { goto L; { L: } }", "goto L jumps into block"},
      {"func f() { goto L; x := 1; _ = x; L: }", "goto L jumps over variable declaration"},
      {"func f() { L: { for { break L } } }", "invalid break label L"},
      {"func f() { L: switch { default: continue L } }", "invalid continue label L"},
      {"func f(x int) { if x {} }", "non-boolean condition in if statement"},
      {"func f() { for i := 0; i < 3; j := 1 {} }", "cannot declare in post statement"},
      {"func f() (x int) { { x := 2; _ = x; return } }", "result parameter x not in scope at return"},
      {"func f(c chan<- int) { for range c {} }", "receive from send-only channel"},
      {"func f() { a, b, a := 1, 2, 3; _, _ = a, b }", "a repeated on left side of :="},
      {"func f() { a, _, _ := 1, 2, 3; _ = a }", ""},
      {"func f() { a, b, c, d, e, g, h, i, j, a := 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n"
       "_, _, _, _, _, _, _, _, _ = a, b, c, d, e, g, h, i, j }",
       "a repeated on left side of :="},
      {"func f() { a, b, c, d, e, g, h, i, j, k := 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n"
       "_, _, _, _, _, _, _, _, _, _ = a, b, c, d, e, g, h, i, j, k\n"
       "a, b, c, d, e, g, h, i, j, k := 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }",
       "no new variables on left side of :="},
      {"func f() { x := 1; x, y := 2, 3; _, _ = x, y }", ""},
      {"func f(s struct{}) { for range s {} }", "cannot range over"},
      {"func f() { for i, j := range 3 { _, _ = i, j } }", "permits only one iteration variable"},
      {"func f(it func(func(int) int)) { for range it {} }", "yield func does not return bool"},
      {"func f() { 1 + 2 }", "is not used"},
      {"func f() { len }", "must be called"},
      {"func f() { defer int(1) }", "requires function call, not conversion"},
      {"func f(x int) { x++; x += \"s\" }", "mismatched types"},
      {"func f(s string) { s++ }", "non-numeric type string"},
      {"func f(c <-chan int) { select { case c <- 1: } }", "send to receive-only"},
      {"func f(x int) { select { case x > 1: } }", "select case must be send or receive"},
      {"func Max[T int | float64](a, b T) T { return a }\nfunc f() { _ = Max(1, \"s\") }",
       "mismatched types untyped int and untyped string (cannot infer T)"},
      {"func Z[T any]() T { var t T; return t }\nfunc f() { _ = Z() }", "cannot infer T"},
      {"func Two[T any](a, b T) {}\nfunc f(a int, b string) { Two(a, b) }", "type string of b does not match inferred type int for T"},
      {"type S interface{ M() }\nfunc G[T S](v T) {}\nfunc f() { G(1) }", "does not satisfy"},
  };
  for (const Case& c : cases) {
    check(std::string("package p\n\n") + c.src + "\n");
    if (*c.error == '\0') {
      EXPECT_EQ(errors(), "") << c.src;
    } else {
      EXPECT_NE(errors().find(c.error), std::string::npos) << c.src << "\nwant: " << c.error << "\ngot:\n" << errors();
    }
  }
}

// The number of hard errors is what go/types reports (soft errors, such as
// unused imports, invalidate nothing); the text must be among them.
TEST_F(StmtTest, HardErrorsAreTheToolchainsHardErrors) {
  // Sources here carry their own package clause, since the package name and imports are part of
  // what is tested.
  struct Case {
    const char* src;
    std::size_t hard, soft;
    const char* text;
  };
  // Repeating a method within one interface is an error even with the same signature, as in "m();
  // m()". A method that also arrives through embedding is accepted when the signatures agree, as
  // the last case shows, and rejected when they differ, as with "m() int" against "m()".
  const Case cases[] = {
      {"package p\nimport \"unsafe\"", 0, 1, "\"unsafe\" imported and not used"},
      {"package p\nimport u \"unsafe\"", 0, 1, "\"unsafe\" imported as u and not used"},
      {"package p\nimport . \"unsafe\"", 0, 1, "\"unsafe\" imported and not used"},
      {"package _\nvar x int", 1, 0, "invalid package name _"},
      // Calling a non-function checks no argument: undefined g goes unreported.
      {"package p\nfunc f() { n := 1; n(g()) }", 1, 0, "cannot call non-function n"},
      // A callee of invalid type was reported where its type broke.
      {"package p\ntype F[A, B any] func()\nvar c struct{ f F[int] }\nfunc f() { c.f() }", 1, 0,
       "not enough type arguments"},
      // A method whose signature mentions an invalid type was reported where it broke.
      {"package p\ntype I interface{ m() int }\ntype T int\nfunc (T) m(b xxxx) int { return 0 }\nvar _ I = T(0)\n"
       "type J interface{ n() int }\nvar _ J = T(0)\nfunc (T) n() {}",
       2, 0, "7: cannot use T("},
      {"package p\ntype I interface{ m(); m() }", 1, 0, "2: duplicate method m"},
      {"package p\ntype M interface{ m() int }\ntype I interface{ M; m() }", 1, 0, "duplicate method m"},
      {"package p\ntype A interface{ m() }\ntype B interface{ m() }\ntype I interface{ A; B; m() }", 0, 0, ""},
  };
  for (const Case& c : cases) {
    check(std::string(c.src) + "\n");
    std::size_t hard = 0, soft = 0;
    // The conditional yields the chosen counter itself, not a copy, so the increment lands in soft
    // or hard.
    for (const TypeError& e : pkg_->typeErrors) ++(e.soft ? soft : hard);
    // The counts are exact: a follow-on error caused by one already reported fails the case even
    // when the expected text is present.
    EXPECT_EQ(hard, c.hard) << c.src << "\n" << errors();
    EXPECT_EQ(soft, c.soft) << c.src << "\n" << errors();
    if (*c.text != '\0') {
      EXPECT_NE(errors().find(c.text), std::string::npos) << c.src << "\nwant: " << c.text << "\ngot:\n" << errors();
    }
  }
  // The same with more methods than are compared pair by pair: a repeated
  // method that agrees is no error, one that differs is.
  std::string big = "package p\ntype Big interface{";
  for (int k = 0; k < 20; ++k) big += " m" + std::to_string(k) + "() int;";
  big += " }\ntype Same interface{ m7() int }\ntype I interface{ Big; Same; m19() string }\n";
  check(big);
  // Exactly one error, which must be the one about m19, also shows that the agreeing m7 was
  // accepted.
  EXPECT_EQ(pkg_->typeErrors.size(), 1u) << errors();
  EXPECT_NE(errors().find("duplicate method m19"), std::string::npos) << errors();
  // The arguments of a non-function call record no use, as in go/types.
  check("package p\nfunc f(x int) { n := 1; n(x, x) }\n");
  // The one occurrence is the parameter's definition; recording the two arguments would make it 3.
  EXPECT_EQ(count("x"), 1u);
}

// Broken or odd code must give errors, never a crash or a hang.
TEST_F(StmtTest, InvalidCodeNeverCrashes) {
  // The first four leave gaps in the syntax, such as a range without an operand. Among the rest,
  // T, R and the constraint *T refer to themselves, so inference that followed them without a stop
  // would not end.
  const char* sources[] = {
      "func f() { for x := range { } }",
      "func f() { switch x := ; x.(type) { case } }",
      "func f() { select { case x := <-: } }",
      "func f() { goto; break; L: L: for {} }",
      "type T[P any] []T[P]\nfunc G[P any](x T[P]) {}\nfunc f() { G(nil); G(T[int]{}) }",
      "type R[P any] func(R[P]) R[P]\nfunc G[P any](R[P]) {}\nfunc f(r R[int]) { G(r) }",
      "func G[A any, B []A, C []B](c C) {}\nfunc f() { G([][]int{}) }",
      "func G[T interface{ *T }](x T) {}\nfunc f() { var p *int; G(p) }",
      "func f() { return 1 }\nfunc g() (int, int) { return }",
      "func f(x interface{ M() }) { switch y := x.(type) { case interface{ M() }: _ = y } }",
  };
  for (const char* src : sources) {
    CheckedPackage* p = check(std::string("package p\n\n") + src + "\n");
    // Coming back with a package is what counts. The errors are not compared because some sources,
    // such as the last, are unusual but valid Go.
    ASSERT_NE(p, nullptr) << src;
  }
}

}  // namespace
}  // namespace golang::types
