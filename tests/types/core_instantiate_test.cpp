// Instantiation: one instance per argument list, lazy substituted
// underlying types, instance fields and methods with origins.
#include <gtest/gtest.h>

#include "golang/types/lookup.h"
#include "golang/types/predicates.h"
#include "golang/types/typeset.h"
#include "golang/types/typestring.h"
#include "type_builder.h"

namespace golang::types {
namespace {

using testing::TypeBuilder;

// Provides a builder, a package and a recursive generic list type. Each call of makeList declares
// a new List, so instances must be compared within one call. The builder has to be declared before
// p, which is created from it.
class InstantiateTest : public ::testing::Test {
 protected:
  TypeBuilder b;
  Package* p = b.package("p", "p");

  // type List[E any] struct{ next *List[E]; val E }
  // func (l *List[E]) Push(v E) *List[E]   (receiver type parameter E2)
  Named* makeList() {
    // The list needs its type parameters before its body, because the body already refers to an
    // instance of the list with its own E.
    TypeParam* E = b.typeParam(p, "E", universeAny());
    Named* list = b.named(p, "List", nullptr);
    list->typeParams = b.params({E});
    list->fromRHS = b.structOf(p, {{"next", b.ptr(b.inst(list, {E}))}, {"val", E}});
    // The receiver declares a type parameter of its own that is also called E but is a different
    // object. Expanding Push therefore has to replace this one, not the E of the type declaration.
    TypeParam* E2 = b.typeParam(p, "E", universeAny());
    Type* recvList = b.inst(list, {E2});
    b.addMethod(list, "Push", b.func(p, {{"v", E2}}, {{"", b.ptr(recvList)}}), true, b.params({E2}));
    return list;
  }
};

TEST_F(InstantiateTest, OneInstancePerDistinctArgumentList) {
  Named* list = makeList();
  Type* a = b.inst(list, {b.basic(BasicKind::Uint8)});
  // Instances are compared by pointer here, so asking again with an identical argument must return
  // the existing object.
  EXPECT_EQ(a, b.inst(list, {universeByte()})) << "byte and uint8 are identical arguments";
  EXPECT_NE(a, b.inst(list, {b.intT()}));
  // The slice type is built twice, so existing instances have to be found by type identity and not
  // by the address of the argument.
  EXPECT_EQ(b.inst(list, {b.slice(b.intT())}), b.inst(list, {b.slice(b.intT())}));
  EXPECT_TRUE(identical(a, b.inst(list, {universeByte()})));
  EXPECT_FALSE(identical(a, list));
  EXPECT_EQ(typeString(a), "p.List[uint8]");
}

TEST_F(InstantiateTest, UnderlyingFieldsAndMethodsBySubstitution) {
  Named* list = makeList();
  auto* inst = as<Named>(b.inst(list, {b.stringT()}));
  ASSERT_NE(inst, nullptr);
  auto* s = as<Struct>(underlying(inst));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(typeString(s), "struct{next *p.List[string]; val string}");
  // Substituting string for E in the field next asks for List[string] while that instance is being
  // expanded. Getting the same object back is what closes the cycle.
  EXPECT_EQ(as<Pointer>(s->fields[0]->type())->elem, inst) << "the recursive reference is the same instance";
  auto* origStruct = as<Struct>(underlying(list));
  // Field 1 is val. The substituted field is a new object that points back to the field of the
  // generic type it was made from.
  EXPECT_EQ(s->fields[1]->origin, origStruct->fields[1]);

  // Methods of an instance are created on request, with the same index as in the methods of the
  // generic type. The second request returns the same object, so pointers to it can be compared,
  // as the lookup below does.
  Func* push = method(inst, 0);
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push->origin, list->methods[0]);
  EXPECT_EQ(method(inst, 0), push) << "expanded once";
  EXPECT_EQ(typeString(push->type()), "func(v string) *p.List[string]");
  EXPECT_EQ(as<Pointer>(push->signature()->recv->type())->elem, inst);

  LookupResult r = lookupFieldOrMethod(b.ptr(inst), false, p, "Push");
  EXPECT_EQ(r.obj, push);
  LookupResult f = lookupFieldOrMethod(inst, false, p, "val");
  ASSERT_NE(f.obj, nullptr);
  EXPECT_EQ(as<Var>(f.obj)->origin, origStruct->fields[1]);
}

TEST_F(InstantiateTest, GenericInterfacesSignaturesAndBadArity) {
  // type Getter[T any] interface{ Get() T }
  TypeParam* T = b.typeParam(p, "T", universeAny());
  Named* getter = b.named(p, "Getter", nullptr);
  getter->typeParams = b.params({T});
  // The method is created with the generic type as its receiver before the interface that holds it
  // exists. Instantiation later has to replace that receiver along with the result type.
  Func* get = b.method(p, "Get", b.func(p, {}, {{"", T}}), getter);
  getter->fromRHS = b.iface({get});
  auto* gi = as<Named>(b.inst(getter, {b.intT()}));
  auto* iface = as<Interface>(underlying(gi));
  ASSERT_NE(iface, nullptr);
  Func* instGet = allMethods(iface)[0];
  EXPECT_EQ(instGet->origin, get);
  EXPECT_EQ(typeString(instGet->type()), "func() int");
  EXPECT_EQ(instGet->signature()->recv->type(), gi) << "interface methods take the instance as receiver";

  // func F[P any](x P) []P instantiated with int.
  TypeParam* P = b.typeParam(p, "P", universeAny());
  Signature* f = b.func(p, {{"x", P}}, {{"", b.slice(P)}});
  f->typeParams = b.params({P});
  // A signature is instantiated directly: the result is a new signature with int in place of P.
  Type* fi = b.inst(f, {b.intT()});
  EXPECT_EQ(typeString(fi), "func(x int) []int");
  EXPECT_TRUE(typeString(f).starts_with("func[P any]")) << "the generic signature is untouched";

  // A wrong number of arguments shows up differently: for a declared type the test finds it when
  // asking for the underlying type, whereas the signature gives the invalid type as the result of
  // inst itself.
  EXPECT_EQ(underlying(b.inst(getter, {b.intT(), b.stringT()})), invalidType()) << "too many type arguments";
  EXPECT_EQ(b.inst(f, {}), invalidType());
}

TEST_F(InstantiateTest, InfinitelyExpandingTypeStaysLazy) {
  // type T[P any] struct{ f *T[*P] }: every expansion makes a new instance.
  TypeParam* P = b.typeParam(p, "P", universeAny());
  Named* t = b.named(p, "T", nullptr);
  t->typeParams = b.params({P});
  t->fromRHS = b.structOf(p, {{"f", b.ptr(b.inst(t, {b.ptr(P)}))}});
  Type* ti = b.inst(t, {b.intT()});
  // Expansion stops after one level: T[int] mentions T[*int] without needing its fields.
  EXPECT_EQ(typeString(underlying(ti)), "struct{f *p.T[*int]}");
  // Pointers are comparable whatever they point to, so the answer does not depend on T[*int] and
  // the check ends.
  EXPECT_TRUE(comparable(ti));
  EXPECT_TRUE(identical(ti, b.inst(t, {b.intT()})));

  // type U[P any] U[*P] is invalid: its underlying type never ends.
  TypeParam* Q = b.typeParam(p, "Q", universeAny());
  Named* u = b.named(p, "U", nullptr);
  u->typeParams = b.params({Q});
  // U[int] leads to U[*int], then to U[**int] and so on. No instance ever comes up twice, so
  // looking for a repeated one would not end the search.
  u->fromRHS = b.inst(u, {b.ptr(Q)});
  EXPECT_EQ(underlying(b.inst(u, {b.intT()})), invalidType());
}

TEST_F(InstantiateTest, ConstraintSatisfaction) {
  // MyInt is a declared type with int underneath, so it belongs to ~int although it is not
  // identical to int.
  Named* myInt = b.named(p, "MyInt", b.intT());
  Interface* tildeInt = b.iface({}, {b.unionOf({{true, b.intT()}})});
  Interface* stringer = b.iface({b.method(p, "String", b.func(p, {}, {{"", b.stringT()}}))});
  struct Case {
    const char* what;
    Type* v;
    Type* t;
    bool want;
  } cases[] = {
      {"int is comparable", b.intT(), universeComparable(), true},
      {"slice is not comparable", b.slice(b.intT()), universeComparable(), false},
      {"any satisfies comparable", universeAny(), universeComparable(), true},
      {"MyInt is in ~int", myInt, tildeInt, true},
      {"string is not in ~int", b.stringT(), tildeInt, false},
      {"int lacks String", b.intT(), stringer, false},
      {"everything implements any", b.slice(b.intT()), universeAny(), true},
      {"not an interface", b.intT(), b.intT(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(implements(c.v, c.t, true), c.want) << c.what;
  // Only the last argument differs from the row for any in the table. With true, an interface may
  // satisfy comparable even though comparing its values can panic; with false, it may not.
  EXPECT_FALSE(implements(universeAny(), universeComparable(), false)) << "implementing needs strict comparability";
}

}  // namespace
}  // namespace golang::types
