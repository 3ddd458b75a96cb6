// Canonical type text. The expected texts are what go/types prints for
// tests/oracle/typestrings/testdata/p.go (run: cd tests/oracle && go run
// ./typestrings typestrings/testdata/p.go); the types here are built by hand
// to mirror that file.
#include <gtest/gtest.h>

#include "golang/types/typestring.h"
#include "type_builder.h"

namespace golang::types {
namespace {

using testing::TypeBuilder;

// Checks the exact text typeString() gives for hand-built types, from basic names to generic
// signatures. Each test builds a type, prints it and compares the whole string, so spacing,
// parentheses and quoting all count. Types declared in a package print as path and name, and
// generic ones add their parameters or arguments. Where the text of a definition is wanted, the
// tests call underlying() or unalias() first. The fixture's named types come from two packages, so
// qualified names also occur inside larger types.
class TypeStringTest : public ::testing::Test {
 protected:
  TypeBuilder b;
  Package* io = b.package("io", "io");
  Package* p = b.package("p", "p");
  // The empty interface is enough here, because a named type prints as its name and not as its
  // methods.
  Named* reader = b.named(io, "Reader", b.iface({}));
  Named* closer = b.named(io, "Closer", b.iface({}));
  Named* T = b.named(p, "T", b.intT());
};

TEST_F(TypeStringTest, StructWithEveryKindOfField) {
  Type* errorT = universeError();
  // A field with an empty name is embedded and prints as its type alone. A third value is the
  // field's tag. In field f the final true makes the signature variadic, which is why ys is built
  // as []string but printed as ...string.
  auto* s = b.structOf(
      p, {{"a", b.intT(), "json:\"b\""},
          {"B", b.intT(), "json:\"b\""},
          {"", reader},
          {"", b.ptr(T)},
          {"c", b.chan(ChanDir::SendRecv, b.chan(ChanDir::RecvOnly, b.intT()))},
          {"d", b.chan(ChanDir::SendOnly, b.slice(universeByte()))},
          {"e", b.chan(ChanDir::RecvOnly, universeRune())},
          {"f", b.func(p, {{"x", b.intT()}, {"ys", b.slice(b.stringT())}}, {{"n", b.intT()}, {"err", errorT}}, true)},
          {"g", b.func(p, {{"", b.intT()}}, {{"", errorT}})},
          {"h", b.map(b.stringT(), b.array(b.basic(BasicKind::Float64), 2))},
          {"u", basicType(BasicKind::UnsafePointer)},
          {"q", b.structOf(p, {}), "tab\there \"quoted\" \xc3\xa9\x01"},
          {"an", universeAny()}});
  // The inner channel needs its parentheses, since without them the arrow would bind to the outer
  // chan. Tags print as quoted Go strings: a tab becomes \t and the byte 0x01 becomes \x01, while
  // the two bytes of é stay as they are.
  EXPECT_EQ(typeString(s),
            "struct{a int \"json:\\\"b\\\"\"; B int \"json:\\\"b\\\"\"; io.Reader; *p.T; c chan (<-chan int); "
            "d chan<- []byte; e <-chan rune; f func(x int, ys ...string) (n int, err error); g func(int) error; "
            "h map[string][2]float64; u unsafe.Pointer; q struct{} \"tab\\there \\\"quoted\\\" \xc3\xa9\\x01\"; an any}");
}

TEST_F(TypeStringTest, InterfacesPrintMethodsInCanonicalOrderThenEmbeddeds) {
  // Declared as b(), A(): printed A first, as the toolchain sorts them.
  Interface* i = b.iface({b.method(p, "b", b.func(p, {}, {})), b.method(p, "A", b.func(p, {}, {}))},
                         {closer, universeError(), universeComparable()});
  // Embedded types keep the order they were given in and print by name, not as the methods they
  // bring.
  EXPECT_EQ(typeString(i), "interface{A(); b(); io.Closer; error; comparable}");
  EXPECT_EQ(typeString(b.iface({})), "interface{}");
  EXPECT_EQ(typeString(underlying(universeComparable())), "interface{comparable}");
  // The shared interface behind any prints as any, while an empty interface built separately
  // prints as interface{}. The text depends on which object it is, not only on its content.
  EXPECT_EQ(typeString(universeAnyInterface()), "any");
  Union* num = b.unionOf({{true, b.intT()}, {true, b.basic(BasicKind::Int8)}, {false, b.stringT()}});
  EXPECT_EQ(typeString(b.iface({}, {num})), "interface{~int | ~int8 | string}");
  // An implicit interface ([P ~int]) prints as its one term.
  Interface* implicit = b.iface({}, {b.unionOf({{true, b.intT()}})});
  implicit->implicit = true;
  EXPECT_EQ(typeString(implicit), "~int");
}

TEST_F(TypeStringTest, GenericTypesInstancesAndAliases) {
  TypeParam* E = b.typeParam(p, "E", universeAny());
  // List refers to itself, so the order matters: the bare name first, then its parameter E, then
  // the instance List[E], and last the struct whose next field points to that instance.
  Named* list = b.named(p, "List", nullptr);
  list->typeParams = b.params({E});
  Type* listE = b.inst(list, {E});
  list->fromRHS = b.structOf(p, {{"next", b.ptr(listE)}, {"val", E}});
  EXPECT_EQ(typeString(list), "p.List[E any]");
  // Inside the body List[E] is an instance and shows only its argument. The declaration above
  // shows the constraint too.
  EXPECT_EQ(typeString(underlying(list)), "struct{next *p.List[E]; val E}");

  // A shared constraint is written once: [A, B any]; distinct ones each time.
  Named* pair = b.named(p, "Pair", b.structOf(p, {}));
  pair->typeParams = b.params({b.typeParam(p, "K", universeComparable()), b.typeParam(p, "V", universeAny(), 1)});
  EXPECT_EQ(typeString(pair), "p.Pair[K comparable, V any]");
  // A and B must be given this very object, because the test is about two parameters that share
  // one constraint.
  Interface* bound = b.iface({});
  Named* p2 = b.named(p, "P2", b.structOf(p, {}));
  p2->typeParams = b.params({b.typeParam(p, "A", bound), b.typeParam(p, "B", bound, 1)});
  EXPECT_EQ(typeString(p2), "p.P2[A, B interface{}]");

  Alias* a = b.alias(p, "A", b.inst(list, {b.intT()}));
  EXPECT_EQ(typeString(a), "p.A");
  // Replacing E by int has to reach the nested instance as well as the val field, so next points
  // to List[int].
  EXPECT_EQ(typeString(underlying(a)), "struct{next *p.List[int]; val int}");

  TypeParam* T = b.typeParam(p, "T", universeAny());
  Alias* ga = b.alias(p, "GA", b.map(b.stringT(), T));
  ga->typeParams = b.params({T});
  EXPECT_EQ(typeString(ga), "p.GA[T any]");
  Type* gai = b.inst(ga, {b.intT()});
  // An instantiated alias keeps its own name with the argument added. Only unalias() uncovers the
  // map, with int in place of T.
  EXPECT_EQ(typeString(gai), "p.GA[int]");
  EXPECT_EQ(typeString(unalias(gai)), "map[string]int");

  // A type parameter named like a predeclared type is marked.
  Named* shadow = b.named(p, "Shadow", nullptr);
  TypeParam* intParam = b.typeParam(p, "int", universeAny());
  shadow->typeParams = b.params({intParam});
  shadow->fromRHS = b.structOf(p, {{"x", intParam}});
  EXPECT_EQ(typeString(shadow), "p.Shadow[int/* type parameter */ any]");
}

TEST_F(TypeStringTest, Signatures) {
  Named* num = b.named(p, "Num", b.iface({}));
  TypeParam* T = b.typeParam(p, "T", num);
  Interface* sliceOfT = b.iface({}, {b.unionOf({{true, b.slice(T)}})});
  // The flag makes U's constraint print as ~[]T instead of with interface{...} around it.
  sliceOfT->implicit = true;
  TypeParam* U = b.typeParam(p, "U", sliceOfT, 1);
  Signature* g = b.func(p, {{"t", T}, {"u", U}}, {{"", T}, {"", basicType(BasicKind::Bool)}});
  g->typeParams = b.params({T, U});
  EXPECT_EQ(typeString(g), "func[T p.Num, U ~[]T](t T, u U) (T, bool)");

  Signature* variadic = b.func(p, {{"prefix", b.stringT()}, {"args", b.slice(universeAny())}}, {}, true);
  EXPECT_EQ(typeString(variadic), "func(prefix string, args ...any)");
  std::string text;
  writeSignature(text, variadic);
  // The word func is left out, which is the form a method needs inside an interface, as in A().
  EXPECT_EQ(text, "(prefix string, args ...any)");

  Signature* f = b.func(p, {{"", b.func(p, {}, {{"", b.intT()}})}},
                        {{"", b.func(p, {}, {{"", b.intT()}, {"", b.stringT()}})}});
  // A single unnamed result takes no parentheses, even when it is itself a function. Two results
  // do, as in the function returned here.
  EXPECT_EQ(typeString(f), "func(func() int) func() (int, string)");
  // A variadic whose last parameter is not a slice (append([]byte, string...)).
  Signature* odd = b.func(nullptr, {{"", b.slice(universeByte())}, {"", b.stringT()}}, {}, true);
  // The usual form takes the element type of the final slice and writes the dots before it. A
  // string is not a slice, so its type stays whole and the dots follow it.
  EXPECT_EQ(typeString(odd), "func([]byte, string...)");
  // Being variadic belongs to the signature, so the parameter list printed alone shows a plain
  // string.
  EXPECT_EQ(typeString(odd->params), "([]byte, string)");
}

TEST_F(TypeStringTest, BasicAndPredeclaredNames) {
  EXPECT_EQ(typeString(universeByte()), "byte");
  EXPECT_EQ(typeString(basicType(BasicKind::Uint8)), "uint8");
  EXPECT_EQ(typeString(basicType(BasicKind::UntypedFloat)), "untyped float");
  EXPECT_EQ(typeString(invalidType()), "invalid type");
  EXPECT_EQ(typeString(universeError()), "error");
  EXPECT_EQ(typeString(b.array(b.intT(), -1)), "[-1]int");
  // A null type is accepted and has a text of its own, different from that of the invalid type.
  EXPECT_EQ(typeString(nullptr), "<nil>");
}

}  // namespace
}  // namespace golang::types
