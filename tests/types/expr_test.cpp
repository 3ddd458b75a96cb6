// Expression checking driven through Program: the types expressions get
// (seen through the variables they initialise), constant values, and the
// objects recorded for selectors, qualified names, struct literal keys and
// methods of generic instances.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "golang/load/package_graph.h"
#include "golang/source/position_table.h"
#include "golang/types/constant.h"
#include "golang/types/object.h"
#include "golang/types/program.h"
#include "golang/types/type.h"
#include "golang/types/typestring.h"
#include "program_fixture.h"
#include "recorded_in_order.h"

namespace golang::types {
namespace {

// Runs Go source through Program and inspects what the checker recorded. Each test gives the text
// of one package to check(), which registers it, creates a Program over the fixture's graph and
// position table, and returns the checked package. The tests then read definitions with def(),
// recorded uses with usesOf() and messages from typeErrors. A dependency has to be added before
// check() is called, because the importing package is checked right there. Sources meant to be
// valid must give no errors, and the others have their errors counted or compared.
class ExprTest : public ProgramFixture {
 protected:
  // Wraps the source as the single file a.go and forwards to the fixture's function, which takes a
  // list of files.
  load::ListedPackage* addPackage(const std::string& importPath, const std::string& source, bool dependency = false) {
    return ProgramFixture::addPackage(importPath, {{"a.go", source}}, dependency);
  }

  CheckedPackage* check(const std::string& source) {
    auto* listed = addPackage("example.com/m", source);
    // The result is read after this function returns, so the Program is kept in the fixture and
    // not in a local. A second call in the same test would replace it.
    program_ = std::make_unique<Program>(graph_, positions_);
    return program_->checkPackage(*listed);
  }

  // Puts one message on each line in recorded order. The text serves as failure output and also as
  // the value compared when a test expects an exact list of errors.
  static std::string errors(const CheckedPackage* p) {
    std::string out;
    for (const TypeError& e : p->typeErrors) out += e.message + "\n";
    return out;
  }
};

TEST_F(ExprTest, ExpressionsGetTheToolchainsTypes) {
  // The blank assignments at the end use all 56 variables, since Go reports unused locals and this
  // source must check without errors. Each numbered variable takes its type from one expression,
  // except v55, which declares its type so that Ident is inferred from it.
  CheckedPackage* p = check(R"(package m

type Celsius float64
type Pair struct{ a, b int }
type Stack[T any] struct{ items []T }

func (s *Stack[T]) Push(v T) { s.items = append(s.items, v) }
func (s *Stack[T]) Top() T   { return s.items[len(s.items)-1] }
func (p Pair) Sum() int      { return p.a + p.b }

func two() (int, string)          { return 1, "" }
func Map[T, U any](xs []T, f func(T) U) []U { return nil }
func Zero[T any]() T              { var z T; return z }
func variadic(prefix string, xs ...int) bool { return len(xs) > 0 }
func Apply[T, U any](x T, f func(T) U) U     { return f(x) }
func Ident[V any](v V) V                     { return v }
func Pick[T any](a, b T) T                   { return a }

func f(c Celsius, ch chan int, m map[string][]byte, arr [4]uint8, ptr *[3]rune, iface any) {
	v01 := 1 + 2.5
	v02 := c * 2
	v03 := 1 << 3
	var n uint = 3
	v04 := 1 << n
	v05 := c > 0
	v06 := "a" + "b"
	v07 := -c
	v08 := ^arr[0]
	v09 := <-ch
	v10, v11 := <-ch
	v12, v13 := m["k"]
	v14 := m["k"][1:]
	v15 := arr[1:3]
	v16 := ptr[0]
	v17 := "hello"[1]
	v18 := "hello"[1:]
	v19 := iface.(Pair)
	v20, v21 := iface.(interface{ Sum() int })
	v22 := Pair{a: 1}.Sum
	v23 := Pair.Sum
	v24 := (*Stack[int]).Push
	v25 := &Stack[string]{}
	v26 := v25.Top()
	v27, v28 := two()
	v29 := Map([]int{1}, func(i int) string { return "" })
	v30 := Zero[float32]()
	v31 := variadic("", 1, 2, 3)
	v32 := len(arr)
	v33 := cap(ch)
	v34 := make([]Pair, 2)
	v35 := new(Celsius)
	v36 := append([]byte("x"), "yz"...)
	v37 := copy(make([]byte, 1), "s")
	v38 := complex(float32(1), 2)
	v39 := real(v38)
	v40 := min(1, 2.5, c)
	v41 := max("a", "b")
	v42 := []*Pair{{1, 2}, {a: 3}}
	v43 := map[string]Pair{"x": {1, 2}}
	v44 := [...]int{5: 1, 2}
	v45 := Celsius(3)
	v46 := string(rune(65))
	v47 := []rune("abc")
	v48 := func() {}
	v49 := struct{ x int }{1}.x
	v50 := 'a' * 2
	v51 := 1.0 << 2
	v52 := iface == nil
	v53 := recover()
	v54 := Apply(1, Ident)
	var v55 func(string) string = Ident
	v56 := Pick(1, 2.5)
	_, _, _, _, _, _, _, _, _, _ = v01, v02, v03, v04, v05, v06, v07, v08, v09, v10
	_, _, _, _, _, _, _, _, _, _ = v11, v12, v13, v14, v15, v16, v17, v18, v19, v20
	_, _, _, _, _, _, _, _, _, _ = v21, v22, v23, v24, v25, v26, v27, v28, v29, v30
	_, _, _, _, _, _, _, _, _, _ = v31, v32, v33, v34, v35, v36, v37, v38, v39, v40
	_, _, _, _, _, _, _, _, _, _ = v41, v42, v43, v44, v45, v46, v47, v48, v49, v50
	_, _, _, _, _, _ = v51, v52, v53, v54, v55, v56
}
)");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->typeErrors.empty()) << errors(p);

  // In v04 the shift count is a variable, so the untyped 1 takes the type it would have without
  // the shift, int. In v40 the constants convert to c's type. v44 puts 1 at index 5 and 2 at index
  // 6, which makes seven elements. v50 is a rune because a rune constant outranks an integer one,
  // and v51 is an int because shifting an untyped constant gives an integer. v56 mixes an untyped
  // integer and float, so T becomes float64.
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"v01", "float64"},
      {"v02", "example.com/m.Celsius"},
      {"v03", "int"},
      {"v04", "int"},
      {"v05", "bool"},
      {"v06", "string"},
      {"v07", "example.com/m.Celsius"},
      {"v08", "uint8"},
      {"v09", "int"},
      {"v10", "int"},
      {"v11", "bool"},
      {"v12", "[]byte"},
      {"v13", "bool"},
      {"v14", "[]byte"},
      {"v15", "[]uint8"},
      {"v16", "rune"},
      {"v17", "byte"},
      {"v18", "string"},
      {"v19", "example.com/m.Pair"},
      {"v20", "interface{Sum() int}"},
      {"v21", "bool"},
      {"v22", "func() int"},
      {"v23", "func(example.com/m.Pair) int"},
      {"v24", "func(s *example.com/m.Stack[int], v int)"},
      {"v25", "*example.com/m.Stack[string]"},
      {"v26", "string"},
      {"v27", "int"},
      {"v28", "string"},
      {"v29", "[]string"},
      {"v30", "float32"},
      {"v31", "bool"},
      {"v32", "int"},
      {"v33", "int"},
      {"v34", "[]example.com/m.Pair"},
      {"v35", "*example.com/m.Celsius"},
      {"v36", "[]byte"},
      {"v37", "int"},
      {"v38", "complex64"},
      {"v39", "float32"},
      {"v40", "example.com/m.Celsius"},
      {"v41", "string"},
      {"v42", "[]*example.com/m.Pair"},
      {"v43", "map[string]example.com/m.Pair"},
      {"v44", "[7]int"},
      {"v45", "example.com/m.Celsius"},
      {"v46", "string"},
      {"v47", "[]rune"},
      {"v48", "func()"},
      {"v49", "int"},
      {"v50", "rune"},
      {"v51", "int"},
      {"v52", "bool"},
      {"v53", "interface{}"},
      // Generic functions as arguments and assigned to typed variables are inferred too.
      {"v54", "int"},
      {"v55", "func(string) string"},
      {"v56", "float64"},
  };
  // The text also shows details that type identity would miss. v12 says byte and v15 says uint8,
  // each as its operand was declared. v24 keeps the names s and v because Push has a named
  // parameter, while v23 leaves the receiver of Sum unnamed.
  for (const Case& c : cases) EXPECT_EQ(typeOf(def(p, c.name)), c.type) << c.name;
}

TEST_F(ExprTest, ConstantExpressionsFoldLikeTheToolchain) {
  // Constants must keep full precision between steps: big is far wider than 64 bits, yet shifting
  // it back by 98 leaves 1 << 2 = 4. Monday has no expression of its own, so it repeats the one
  // above with iota at 1 and keeps the type Weekday.
  CheckedPackage* p = check(R"(package m

import "unsafe"

type Weekday int

const (
	Sunday Weekday = iota
	Monday
	big      = 1 << 100
	shifted  = big >> 98
	ratio    = 7 / 2
	exact    = 7 / 2.0
	word     = len("héllo")
	masked   = ^uint8(1)
	typedLen = len([3]int{})
	cmp      = "a" < "b"
	size     = unsafe.Sizeof(struct {
		a bool
		b int64
		c bool
	}{})
	offset = unsafe.Offsetof(pair{}.b)
	alnum  = string('A') + "1"
	cplx   = imag(2i * 2)
	least  = min(3, 1.5, 2)
)

type pair struct {
	a byte
	b int32
}
)");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->typeErrors.empty()) << errors(p);
  // ratio divides two integers and truncates to 3, while the 2.0 in exact makes it 3.5. word
  // counts UTF-8 bytes, and é takes two, so the length is 6. masked flips 1 within eight bits,
  // giving 254. For size, a sits at 0, b is aligned to 8 and c lands at 16, and the total of 17 is
  // rounded up to 24. least is 1.5 and has the float kind because one of its arguments does.
  struct Case {
    const char* name;
    const char* type;
    const char* value;
  } cases[] = {
      {"Monday", "example.com/m.Weekday", "1"},
      {"big", "untyped int", "1267650600228229401496703205376"},
      {"shifted", "untyped int", "4"},
      {"ratio", "untyped int", "3"},
      {"exact", "untyped float", "3.5"},
      {"word", "int", "6"},
      {"masked", "uint8", "254"},
      {"typedLen", "int", "3"},
      {"cmp", "untyped bool", "true"},
      {"size", "uintptr", "24"},
      {"offset", "uintptr", "4"},
      {"alnum", "string", "\"A1\""},
      {"cplx", "untyped float", "4"},
      {"least", "untyped float", "1.5"},
  };
  for (const Case& c : cases) {
    auto* k = as<Const>(def(p, c.name));
    ASSERT_NE(k, nullptr) << c.name;
    EXPECT_EQ(typeOf(k), c.type) << c.name;
    // Values are compared as text, because big would not fit a 64-bit integer. A string constant
    // comes with its quotes.
    EXPECT_EQ(k->val.string(), c.value) << c.name;
  }
}

TEST_F(ExprTest, SelectorsRecordTheFieldsAndMethodsTheyReach) {
  // The package is marked as a dependency, so its objects can be told from m's by their package
  // path. Ints() hands out a List[int], which lets m select a method on an instance without
  // writing the instantiation itself.
  addPackage("example.com/dep", R"(package dep

type Base struct{ ID int }

func (b *Base) Name() string { return "" }

type List[T any] struct{ head *T }

func (l *List[T]) Front() *T { return l.head }

func Ints() List[int] { return List[int]{} }

const Limit = 10
)",
             true);
  // Outer embeds *dep.Base, so ID and Name are reached by promotion. The keyed literal later names
  // the embedded field by its type name, Base.
  CheckedPackage* p = check(R"(package m

import "example.com/dep"

type Outer struct {
	*dep.Base
	label string
}

func use(o Outer) {
	_ = o.ID
	_ = o.Name()
	l := dep.Ints()
	_ = l.Front()
	_ = Outer{label: "x", Base: nil}
	_ = dep.Limit
}
)");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->typeErrors.empty()) << errors(p);

  // A promoted field and a promoted method are the dependency's objects.
  auto ids = usesOf(p, "ID");
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0]->kind, ObjectKind::Var);
  EXPECT_EQ(ids[0]->pkg->path, "example.com/dep");
  auto names = usesOf(p, "Name");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(typeOf(names[0]), "func() string");

  // A method selected on an instance is an instance whose origin is the generic method.
  auto fronts = usesOf(p, "Front");
  ASSERT_EQ(fronts.size(), 1u);
  auto* front = as<Func>(fronts[0]);
  ASSERT_NE(front, nullptr);
  ASSERT_NE(front->origin, nullptr);
  // The recorded use must not be the generic method itself. The instance has int in its result
  // where the origin still has T, and origin leads from one to the other.
  EXPECT_NE(front->origin, front);
  EXPECT_EQ(typeOf(front), "func() *int");
  EXPECT_EQ(typeOf(front->origin), "func() *T");
  EXPECT_EQ(typeOf(def(p, "l")), "example.com/dep.List[int]");

  // Struct literal keys are uses of the fields, embedded ones included.
  auto labels = usesOf(p, "label");
  ASSERT_EQ(labels.size(), 1u);
  // The key and the declaration lead to one Var object, so comparing pointers is enough.
  EXPECT_EQ(labels[0], def(p, "label"));
  auto bases = usesOf(p, "Base");
  ASSERT_EQ(bases.size(), 2u);  // the embedded type name and the literal key
  int fields = 0;
  // Adds 1 for each use that is a field. The embedded type in Outer is a type name and adds 0,
  // which leaves only the literal's key.
  for (Object* b : bases) fields += b->kind == ObjectKind::Var;
  EXPECT_EQ(fields, 1);

  // Qualified names record the package name and the object.
  EXPECT_EQ(usesOf(p, "dep").size(), 3u);
  auto limits = usesOf(p, "Limit");
  ASSERT_EQ(limits.size(), 1u);
  EXPECT_EQ(limits[0]->kind, ObjectKind::Const);
}

TEST_F(ExprTest, InvalidCodeKeepsWhatCanBeKnown) {
  // Eight of the nine initialisers are wrong, each in its own way, and only b is valid. They share
  // one function, so an error in one statement must not stop the checking of those after it.
  CheckedPackage* p = check(R"(package m

type T struct{ x int }

func g() (int, error) { return 0, nil }

func f(t T) {
	a := t.missing + 1
	b := t.x
	c := undefined(t.x)
	d := g()
	e := "s" - 1
	h := T{y: t.x}
	i := len(1)
	j := 1 << -1
	k := [2]int{}[5]
	_, _, _, _, _, _, _, _, _ = a, b, c, d, e, h, i, j, k
}
)");
  ASSERT_NE(p, nullptr);
  // This is a lower bound, one error for each broken initialiser, so further errors that follow
  // from these do not fail the test.
  EXPECT_GE(p->typeErrors.size(), 8u) << errors(p);
  EXPECT_EQ(typeOf(def(p, "b")), "int");
  // The literal names its type, so h is a T even though y is no field of it. The missing selector
  // gives nothing to build on, so a becomes invalid.
  EXPECT_EQ(typeOf(def(p, "h")), "example.com/m.T");
  EXPECT_EQ(typeOf(def(p, "a")), "invalid type");
  // Operands of broken expressions still record their uses.
  auto xs = usesOf(p, "x");
  // x is read for b, as the argument of the undefined call and as the value of the unknown key y.
  // The last two are recorded only if the checker goes on into the operands after it finds the
  // error.
  EXPECT_EQ(xs.size(), 3u);
  for (Object* x : xs) EXPECT_EQ(x, def(p, "x"));
}

// Struct fields keep their tags where some have none, and a repeated name is
// refused (and left out) in small structs and in big ones alike.
TEST_F(ExprTest, StructFieldsKeepTheirTagsAndRefuseRepeatedNames) {
  CheckedPackage* p = check(R"(package m

var tagged struct {
	A int
	B int `json:"b"`
	C, D string
}

var small struct {
	X int
	Y int
	X string
	_ int
	_ int
}

var big struct {
	F0, F1, F2, F3, F4, F5, F6, F7, F8, F9 int
	F10, F11, F12, F13, F14, F15, F16, F17 int
	F3 string
	_, _ bool
}
)");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(typeOf(def(p, "tagged")), "struct{A int; B int \"json:\\\"b\\\"\"; C string; D string}");
  EXPECT_EQ(typeOf(def(p, "small")), "struct{X int; Y int; _ int; _ int}");
  EXPECT_EQ(typeOf(def(p, "big")),
            "struct{F0 int; F1 int; F2 int; F3 int; F4 int; F5 int; F6 int; F7 int; F8 int; F9 int; F10 int; "
            "F11 int; F12 int; F13 int; F14 int; F15 int; F16 int; F17 int; _ bool; _ bool}");
  EXPECT_EQ(errors(p), "X redeclared\nF3 redeclared\n");
}

// A method declared twice, or named like a field, is reported, on types of
// few methods and of many (whose methods are looked up through an index).
TEST_F(ExprTest, RepeatedMethodsAndFieldMethodClashesAreReported) {
  CheckedPackage* p = check(R"(package m

type Small struct{ F int }

func (Small) A() {}
func (Small) A() {}
func (Small) F() {}

type Big struct{ M3 int }

func (Big) M0() {}
func (Big) M1() {}
func (Big) M2() {}
func (Big) M3() {}
func (Big) M4() {}
func (Big) M5() {}
func (Big) M6() {}
func (Big) M7() {}
func (Big) M8() {}
func (Big) M9() {}
func (Big) M10() {}
func (Big) M11() {}
func (Big) M12() {}
func (Big) M13() {}
func (Big) M7() {}
func (*Big) M0() {}
)");
  ASSERT_NE(p, nullptr);
  const std::string got = errors(p);
  for (const char* want : {"method Small.A already declared", "field and method with the same name F",
                           "method Big.M7 already declared", "method Big.M0 already declared",
                           "field and method with the same name M3"}) {
    EXPECT_NE(got.find(want), std::string::npos) << want << "\ngot:\n" << got;
  }
  EXPECT_EQ(p->typeErrors.size(), 5u) << got;
}

// An argument that does not fit its parameter names the call in the message
// ("argument to" and the callee as written), however the callee is spelled.
TEST_F(ExprTest, ArgumentErrorsNameTheCallee) {
  CheckedPackage* p = check(R"(package m

type T struct{}

func (T) m(s string) {}

func f(n int, s string) {}

func g(t T, fs []func(int)) {
	f("x", 1)
	t.m(2)
	fs[0]("y")
	f(1, "ok")
}
)");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(errors(p),
            "cannot use \"x\" (constant of type untyped string) as int value in argument to f\n"
            "cannot use 1 (constant of type untyped int) as string value in argument to f\n"
            "cannot use 2 (constant of type untyped int) as string value in argument to t.m\n"
            "cannot use \"y\" (constant of type untyped string) as int value in argument to fs[0]\n");
}

// Literal elements of tables take a short path (no untyped record); the
// conversions and their errors must be those of any other operand.
TEST_F(ExprTest, LiteralElementsOfTablesConvertLikeAnyOperand) {
  // Many rows put the largest value that fits beside the first that does not: int8 takes 127 and
  // 0x7f but refuses 0x80 and 128. The spelling varies on purpose, as 017 is octal 15, 0_1 is 1
  // and 0x1p-2 is 0.25. 'x' fits uint8 because its value is 120, while 1 and 'c' are refused as
  // strings because numeric constants do not convert to string implicitly.
  CheckedPackage* p = check(R"(package m

type Level uint8

var a = []uint8{1, 256, 'x', "s"}
var b = [...]Level{0: 1, 2: 300}
var c = []float32{1e40, 0x1p-2}
var d = []string{"a", 1, `raw`, "t\tab", 'c', "\u00e9"}
var e = []any{1, 2.5, "s"}
var f = []int8{127, 0x7f, 0x80, 128, 0_1, 0o17, 017, 0b1}
var g = []uint16{0xffff, 0XFFFF, 65535, 0x10000, 65_536}
var h = []int64{9223372036854775807, 0x7fffffffffffffff, 9223372036854775808}
var i = []uint64{18446744073709551615, 0xFFFFFFFFFFFFFFFF, 18446744073709551616, 0x10000000000000000}
var j = []uint32{00, 0, 4294967295, 4294967296}

type Name string

var k = []Name{"n", `m`, 2}
)");
  ASSERT_NE(p, nullptr);
  // One error for each element that does not convert, in source order.
  const std::vector<std::string> refused = {"256", "\"s\"", "300", "1e40", "1", "'c'",
                                            "0x80", "128", "0x10000", "65_536", "9223372036854775808",
                                            "18446744073709551616", "0x10000000000000000", "4294967296", "2"};
  // The loop below indexes both lists with one counter, so the sizes have to match before it
  // starts.
  ASSERT_EQ(p->typeErrors.size(), refused.size()) << errors(p);
  // rfind with start 0 matches only at the beginning, so the message has to open with, for
  // example, "cannot use 0x80 (". The literal is quoted as the source spells it, which tells 0x80
  // from 128 although both have the same value.
  for (std::size_t i = 0; i < refused.size(); ++i)
    EXPECT_EQ(p->typeErrors[i].message.rfind("cannot use " + refused[i] + " (", 0), 0u) << p->typeErrors[i].message;
  // The refused 300 still occupies index 2, so the array has three elements.
  EXPECT_EQ(typeOf(def(p, "b")), "[3]example.com/m.Level");
  EXPECT_EQ(typeOf(def(p, "e")), "[]any");
}

// Literal fields of struct tables, keyed or not, take the same short path;
// what they report, and the keys they record, must not change.
TEST_F(ExprTest, LiteralFieldsOfStructTablesCheckLikeAnyOperand) {
  CheckedPackage* p = check(R"(package m

type Small uint8

type Range struct {
	Lo, Hi uint16
	Name   string
	S      Small
}

var a = []Range{{0x41, 0x5a, "upper", 1}, {1, 0x10000, "x", 2}, {1, 2, 3, 256}, {1, 2, "y", 3, 4}}
var b = []Range{{Lo: 1, Hi: 2}, {Lo: 65536, Name: "n"}, {Lo: 1, Lo: 2}, {Missing: 1}, {Name: 'c', S: 255}}
var c = Range{Hi: 0xffff, S: 0_1}
var d = Range{1, 2, "z"}
)");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(errors(p),
            "cannot use 0x10000 (constant of type untyped int) as uint16 value in struct literal (overflows)\n"
            "cannot use 3 (constant of type untyped int) as string value in struct literal\n"
            "cannot use 256 (constant of type untyped int) as example.com/m.Small value in struct literal "
            "(overflows)\n"
            "too many values in struct literal of type example.com/m.Range\n"
            "cannot use 65536 (constant of type untyped int) as uint16 value in struct literal (overflows)\n"
            "duplicate field name Lo in struct literal\n"
            "unknown field Missing in struct literal of type example.com/m.Range\n"
            "cannot use 'c' (constant of type untyped rune) as string value in struct literal\n"
            "too few values in struct literal of type example.com/m.Range\n");
  EXPECT_EQ(usesOf(p, "Lo").size(), 4u);
  EXPECT_EQ(usesOf(p, "S").size(), 2u);
}

// Constant expressions of literals and the package's untyped integer
// constants, as generated tables write their keys and elements, are worked
// out in machine integers; what they report and the uses they record must
// be what the ordinary check gives, whatever stays out of that path.
TEST_F(ExprTest, ConstantExpressionsOfTablesCheckLikeAnyOperand) {
  CheckedPackage* p = check(R"(package m

const (
	jis0208       = 1
	jis0212       = 2
	big           = 1 << 40
	neg           = -3
	typed   uint8 = 7
	half          = 1.5
)

type Pair struct {
	Lo, Hi uint16
	Name   string
}

var a = [...]uint16{
	19968 - 19968: jis0208<<14 | 0x0F<<7 | 0x4B,
	19969 - 19968: jis0212<<14 | 0x22<<7 | 0x59,
	3 - 1:         jis0208 << 17,
	3:             -jis0208,
	4:             ^0 & 0xff,
	5:             (jis0208 + jis0212) * 3 &^ 1,
	6:             typed + 1,
	7:             big >> 30,
	8:             neg << 2,
	9:             1 << 70 >> 60,
	10:            missing | 1,
	2 - 1:         5,
	11:            half,
	12:            7 / 2,
	13:            big << 30,
	14:            big * big,
	-jis0208:      1,
	jis0212 << 40: 1,
}
var b = []int8{jis0208 << 6, jis0208 << 7, -jis0212 * 64, -(jis0212 * 65), +jis0208 ^ 1}
var c = []Pair{{jis0208, jis0212 << 8, ""}, {Lo: jis0208 << 16}, {Hi: jis0212 - 3}, {Hi: big >> 25}}

// Keys show the values worked out: 11, 16, 16 again, 15, 11 again, 5, 24 and 20.
var k = [...]int8{
	jis0212*5 + 1:       1,
	jis0212 << 3:        2,
	big >> 36:           3,
	0xff &^ 0xf0:        4,
	^-12:                5,
	6 ^ 3:               6,
	12&10 | 24:          7,
	(jis0208 - 2) * -20: 8,
}
)");
  ASSERT_NE(p, nullptr);
  const std::string array = " value in array or slice literal";
  EXPECT_EQ(errors(p),
            "cannot use (expression) (constant 131072 of type untyped int) as uint16" + array + " (overflows)\n"
            "cannot use (expression) (constant -1 of type untyped int) as uint16" + array + " (overflows)\n"
            "cannot use (expression) (constant 8 of type uint8) as uint16" + array + "\n"
            "cannot use (expression) (constant -12 of type untyped int) as uint16" + array + " (overflows)\n"
            "undefined: missing\n"
            "duplicate index 1 in array or slice literal\n"
            "cannot use half (constant 1.5 of type untyped float) as uint16" + array + " (truncated)\n"
            "cannot use (expression) (constant 1180591620717411303424 of type untyped int) as uint16" + array +
            " (overflows)\n"
            "cannot use (expression) (constant 1208925819614629174706176 of type untyped int) as uint16" + array +
            " (overflows)\n"
            "invalid argument: index (expression) must not be negative\n"
            "cannot use (expression) (constant 128 of type untyped int) as int8" + array + " (overflows)\n"
            "cannot use (expression) (constant -130 of type untyped int) as int8" + array + " (overflows)\n"
            "cannot use (expression) (constant 65536 of type untyped int) as uint16 value in struct literal "
            "(overflows)\n"
            "cannot use (expression) (constant -1 of type untyped int) as uint16 value in struct literal "
            "(overflows)\n"
            "duplicate index 16 in array or slice literal\n"
            "duplicate index 11 in array or slice literal\n");
  EXPECT_EQ(typeOf(def(p, "k")), "[25]int8");
  // Every name is recorded once, on either path.
  EXPECT_EQ(usesOf(p, "jis0208").size(), 11u);
  EXPECT_EQ(usesOf(p, "jis0212").size(), 9u);
  for (Object* use : usesOf(p, "jis0208")) EXPECT_EQ(use, def(p, "jis0208"));
  EXPECT_EQ(typeOf(def(p, "a")), "[2199023255553]uint16");
}

// Long sums of string literals are added up at once; their values, and what
// sums that are not only literals report, must be those of the ordinary way.
TEST_F(ExprTest, LongSumsOfStringLiteralsAreTheirConcatenation) {
  CheckedPackage* p = check(R"(package m

const long = "a" + "b\x00" + `c\n` + "d" + "\u00e9" + "f" + "g" + "h" + "i"
const short = "a" + "b"
const mixed = "a" + "b" + "c" + "d" + "e" + "f" + "g" + short + "h"
const grouped = ("a" + "b") + "c" + "d" + "e" + "f" + "g" + "h" + "i"

var n [len(long)]byte
var wrong = "z" + "y" + "x" + "w" + "v" + "u" + "t" + "s" + 1
)");
  ASSERT_NE(p, nullptr);
  auto value = [&](std::string_view name) { return constant::stringVal(static_cast<Const*>(def(p, name))->val); };
  EXPECT_EQ(value("long"), std::string("ab\0c\\nd\xc3\xa9" "fghi", 13));
  EXPECT_EQ(value("mixed"), "abcdefgabh");
  EXPECT_EQ(value("grouped"), "abcdefghi");
  EXPECT_EQ(typeOf(def(p, "n")), "[13]byte");
  EXPECT_EQ(errors(p), "invalid operation: (expression) (mismatched types untyped string and untyped int)\n");
}

// Keys of array and slice literals: bounds, duplicates and the length of
// [...] arrays, whatever form the key is written in.
TEST_F(ExprTest, KeyedTableElementsCheckTheirIndices) {
  // Keys are compared by value, whatever their spelling. In a, 010 is octal 8 and 1_0 is 10, both
  // beyond the last index 3, while 0x2 and 0X1 are fine. In b, 0b11 is 3 and 0x10 is 16, given
  // twice. In c, 0x0 repeats index 0.
  CheckedPackage* p = check(R"(package m

var a = [4]int8{3: 1, 4: 2, 0x2: 3, 010: 4, 1_0: 5, 3: 6, 0X1: 7}
var b = [...]uint8{0x10: 1, 0b11: 2, 0x10: 3, 2147483647: 4}
var c = []string{0: "a", 0x0: "b", 4294967296: "c"}
)");
  ASSERT_NE(p, nullptr);
  // The messages give the decimal value, so 010 is reported as 8. Since the whole list is
  // compared, the key 4294967296 in c must pass without an error: a slice literal has no fixed
  // length to exceed.
  EXPECT_EQ(errors(p),
            "invalid argument: index 4 out of bounds [0:4]\n"
            "invalid argument: index 8 out of bounds [0:4]\n"
            "invalid argument: index 10 out of bounds [0:4]\n"
            "duplicate index 3 in array or slice literal\n"
            "duplicate index 16 in array or slice literal\n"
            "duplicate index 0 in array or slice literal\n");
  // The length is the highest key plus one, 2147483647 + 1. That no longer fits a signed 32-bit
  // integer, so the count has to be kept in a wider type.
  EXPECT_EQ(typeOf(def(p, "b")), "[2147483648]uint8");
}

}  // namespace
}  // namespace golang::types
