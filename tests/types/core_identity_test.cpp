// Type identity, comparability, nil-ness and default types.
#include <gtest/gtest.h>

#include "golang/types/predicates.h"
#include "golang/types/typestring.h"
#include "type_builder.h"

namespace golang::types {
namespace {

using testing::TypeBuilder;

// Supplies a type builder and two packages to every test below. The framework creates a new
// fixture for each test, so types built in one test are not reused by another. The builder must
// stay the first member: members are initialized in the order of their declaration, and p and q
// are made with it.
class IdentityTest : public ::testing::Test {
 protected:
  TypeBuilder b;
  Package* p = b.package("p", "p");
  Package* q = b.package("q", "q");
};

TEST_F(IdentityTest, StructuralIdentity) {
  Type* i = b.intT();
  Named* T = b.named(p, "T", i);
  // Each row holds two separately built types that differ in one respect, named by what. An array
  // length of -1 stands for an unknown length and matches 3, and a field with an empty name is
  // embedded, which makes it different from a field named T of the same type.
  struct Case {
    const char* what;
    Type* x;
    Type* y;
    bool want;
  } cases[] = {
      {"byte is uint8", universeByte(), basicType(BasicKind::Uint8), true},
      {"rune is int32", universeRune(), basicType(BasicKind::Int32), true},
      {"named is not its underlying", T, i, false},
      {"alias is its target", b.alias(p, "A", T), T, true},
      {"unknown array length matches", b.array(i, -1), b.array(i, 3), true},
      {"array lengths differ", b.array(i, 2), b.array(i, 3), false},
      {"channel directions differ", b.chan(ChanDir::SendRecv, i), b.chan(ChanDir::RecvOnly, i), false},
      {"parameter names ignored", b.func(p, {{"a", i}}, {{"r", i}}), b.func(p, {{"b", i}}, {{"", i}}), true},
      {"variadic matters", b.func(p, {{"", b.slice(i)}}, {}, true), b.func(p, {{"", b.slice(i)}}, {}), false},
      {"tags matter", b.structOf(p, {{"F", i, "x"}}), b.structOf(p, {{"F", i}}), false},
      {"exported fields match across packages", b.structOf(p, {{"F", i}}), b.structOf(q, {{"F", i}}), true},
      {"unexported fields differ across packages", b.structOf(p, {{"f", i}}), b.structOf(q, {{"f", i}}), false},
      {"embedded differs from named field", b.structOf(p, {{"", T}}), b.structOf(p, {{"T", T}}), false},
      {"method order irrelevant",
       b.iface({b.method(p, "A", b.func(p, {}, {})), b.method(p, "B", b.func(p, {}, {}))}),
       b.iface({b.method(p, "B", b.func(p, {}, {})), b.method(p, "A", b.func(p, {}, {}))}), true},
      {"embedded interface flattens",
       b.iface({}, {b.iface({b.method(p, "A", b.func(p, {}, {}))})}),
       b.iface({b.method(p, "A", b.func(p, {}, {}))}), true},
      {"unions compare as sets", b.unionOf({{false, i}, {true, b.stringT()}}),
       b.unionOf({{true, b.stringT()}, {false, i}}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(identical(c.x, c.y), c.want) << c.what;
    // Identity has to be symmetric. Swapping the operands catches a rule applied to one side only,
    // for instance following an alias or accepting an unknown length just on the left.
    EXPECT_EQ(identical(c.y, c.x), c.want) << c.what << " (swapped)";
  }
  // The same pair of structs is reported as different by the row on tags above, so the tag is all
  // that this function leaves out.
  EXPECT_TRUE(identicalIgnoreTags(b.structOf(p, {{"F", i, "x"}}), b.structOf(p, {{"F", i}})));
}

TEST_F(IdentityTest, GenericSignaturesAreIdenticalModuloRenaming) {
  TypeParam* P = b.typeParam(p, "P", universeAny());
  TypeParam* Q = b.typeParam(p, "Q", universeAny());
  Signature* f = b.func(p, {{"x", P}}, {{"", b.slice(P)}});
  // The signature is built first and gets its type parameters afterwards. P and Q are different
  // objects, so the comparison has to pair them by position and carry that pairing into the
  // parameters and the slice results.
  f->typeParams = b.params({P});
  Signature* g = b.func(p, {{"y", Q}}, {{"", b.slice(Q)}});
  g->typeParams = b.params({Q});
  EXPECT_TRUE(identical(f, g));
  // h has the same shape as f and differs just in the constraint of its type parameter, comparable
  // instead of any.
  TypeParam* R = b.typeParam(p, "R", universeComparable());
  Signature* h = b.func(p, {{"y", R}}, {{"", b.slice(R)}});
  h->typeParams = b.params({R});
  EXPECT_FALSE(identical(f, h)) << "constraints differ";
}

TEST_F(IdentityTest, SelfReferentialInterfacesTerminate) {
  // type I1 interface{ m() interface{I1} } and the same as I2: the method
  // results are identical, and comparing them must not recurse forever.
  auto makeSelfRef = [&](std::string_view name) {
    // The named type starts without a definition because the cycle needs it first: inner embeds n,
    // outer has a method returning inner, and only then can n be defined as outer.
    Named* n = b.named(p, name, nullptr);
    Interface* inner = b.iface({}, {n});
    Interface* outer = b.iface({b.method(p, "m", b.func(p, {}, {{"", inner}}))});
    n->fromRHS = outer;
    n->underlyingType = outer;
    return std::pair<Named*, Interface*>{n, inner};
  };
  auto [n1, inner1] = makeSelfRef("I1");
  auto [n2, inner2] = makeSelfRef("I2");
  // The comparison goes from the outer interfaces to the results of m, from there to the embedded
  // I1 and I2, and so back to the outer interfaces. It can end only if a pair already being
  // compared counts as identical.
  EXPECT_TRUE(identical(underlying(n1), underlying(n2)));
  // Declared types are identical only when they come from the same declaration, however alike
  // their definitions are. The inner interfaces embed these two different types and still match,
  // because what counts is the flattened method set.
  EXPECT_FALSE(identical(n1, n2));
  EXPECT_TRUE(identical(inner1, inner2));
}

TEST_F(IdentityTest, ComparableAndHasNil) {
  Type* i = b.intT();
  Type* fn = b.func(p, {}, {});
  Interface* onlyInts = b.iface({}, {b.unionOf({{true, i}})});
  TypeParam* ordered = b.typeParam(p, "O", onlyInts);
  TypeParam* anyP = b.typeParam(p, "A", universeAny());
  // A property of a type parameter must hold for each type in its set. Pointers and slices both
  // have nil, but slices cannot be compared, so this one has nil and is not comparable.
  TypeParam* ptrs = b.typeParam(p, "P", b.iface({}, {b.unionOf({{false, b.ptr(i)}, {false, b.slice(i)}})}));
  struct Case {
    const char* what;
    Type* t;
    bool comparable;
    bool hasNil;
  } cases[] = {
      {"int", i, true, false},
      {"pointer", b.ptr(i), true, true},
      {"slice", b.slice(i), false, true},
      {"func", fn, false, true},
      {"map", b.map(i, i), false, true},
      {"struct with slice", b.structOf(p, {{"s", b.slice(i)}}), false, false},
      {"array of funcs", b.array(fn, 2), false, false},
      {"interface", b.iface({}), true, true},
      {"unsafe.Pointer", basicType(BasicKind::UnsafePointer), true, true},
      {"untyped nil", basicType(BasicKind::UntypedNil), false, false},
      {"type parameter of ~int", ordered, true, false},
      {"type parameter of any", anyP, false, false},
      {"type parameter of pointers and slices", ptrs, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(comparable(c.t), c.comparable) << c.what;
    EXPECT_EQ(hasNil(c.t), c.hasNil) << c.what;
  }
  // The one-argument call in the loop accepts interfaces, whose comparison may still panic at run
  // time; passing false demands strict comparability.
  EXPECT_FALSE(comparable(b.iface({}), false)) << "an interface is not strictly comparable";
  // The lenient mode does not help a type parameter: it is judged by its type set, and any also
  // admits slices and functions.
  EXPECT_TRUE(comparable(anyP, true) == false);
}

TEST_F(IdentityTest, BasicPropertiesLookThroughTypeSets) {
  TypeParam* ints = b.typeParam(p, "I", b.iface({}, {b.unionOf({{true, b.intT()}, {false, universeByte()}})}));
  // Integers and strings can both be ordered, but strings are not integers, so the set passes
  // allOrdered and fails allInteger.
  TypeParam* mixed = b.typeParam(p, "M", b.iface({}, {b.unionOf({{true, b.intT()}, {false, b.stringT()}})}));
  EXPECT_TRUE(allInteger(ints));
  EXPECT_FALSE(isInteger(ints)) << "isX does not look inside type parameters";
  EXPECT_FALSE(allInteger(mixed));
  EXPECT_TRUE(allOrdered(mixed));
  // any names no specific types, and this must not make the "all" question true for want of a
  // counterexample.
  EXPECT_FALSE(allNumeric(b.typeParam(p, "A", universeAny())));
  EXPECT_TRUE(isInterface(mixed));
  EXPECT_FALSE(isNonTypeParamInterface(mixed));

  // These checks compare pointers, so the result has to be the very object that universeRune()
  // returns; a type merely identical to it would not do.
  EXPECT_EQ(defaultType(basicType(BasicKind::UntypedRune)), universeRune());
  EXPECT_EQ(defaultType(basicType(BasicKind::UntypedFloat)), basicType(BasicKind::Float64));
  EXPECT_EQ(defaultType(basicType(BasicKind::UntypedNil)), basicType(BasicKind::UntypedNil));
  Type* ui = basicType(BasicKind::UntypedInt);
  Type* uf = basicType(BasicKind::UntypedFloat);
  // Of two untyped numeric types the larger kind wins, here float over int. A pair of an untyped
  // and a typed operand has no such maximum and gives null.
  EXPECT_EQ(maxType(ui, uf), uf);
  EXPECT_EQ(maxType(ui, b.intT()), nullptr);
}

}  // namespace
}  // namespace golang::types
