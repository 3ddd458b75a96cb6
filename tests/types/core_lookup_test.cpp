// Field and method lookup through embedding, and missing methods.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "golang/types/lookup.h"
#include "type_builder.h"

namespace golang::types {
namespace {

using testing::TypeBuilder;

// Each case runs on plain structs and on structs of many fields, which
// lookups search by name (the padding adds fields no case names).
class LookupTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override { b.padding = GetParam(); }
  TypeBuilder b;
  Package* p = b.package("p", "p");
  Package* q = b.package("q", "q");
  Signature* nullary() { return b.func(p, {}, {}); }
};

TEST_P(LookupTest, FieldsAndMethodsThroughEmbedding) {
  // type Inner struct{ X int; y int }; func (*Inner) PM(); func (Inner) VM()
  // type Mid struct{ *Inner }
  // type Outer struct{ Mid; X string }
  Named* inner = b.named(p, "Inner", b.structOf(p, {{"X", b.intT()}, {"y", b.intT()}}));
  Func* pm = b.addMethod(inner, "PM", nullary(), true);
  Func* vm = b.addMethod(inner, "VM", nullary());
  Named* mid = b.named(p, "Mid", b.structOf(p, {{"", b.ptr(inner)}}));
  Named* outer = b.named(p, "Outer", b.structOf(p, {{"", mid}, {"X", b.stringT()}}));

  LookupResult x = lookupFieldOrMethod(outer, false, p, "X");
  ASSERT_NE(x.obj, nullptr);
  EXPECT_EQ(x.obj->type(), b.stringT()) << "the shallower field hides the deeper one";
  EXPECT_EQ(x.index.vector(), (std::vector<int>{1}));

  LookupResult y = lookupFieldOrMethod(outer, false, p, "y");
  EXPECT_EQ(y.index.vector(), (std::vector<int>{0, 0, 1}));
  EXPECT_TRUE(y.indirect);
  EXPECT_EQ(lookupFieldOrMethod(outer, false, q, "y").obj, nullptr) << "unexported from another package";

  LookupResult m = lookupFieldOrMethod(outer, false, p, "PM");
  EXPECT_EQ(m.obj, pm) << "pointer method reached through an embedded pointer";
  EXPECT_EQ(m.index.vector(), (std::vector<int>{0, 0, 0}));

  // A pointer method on a non-addressable value of Inner is not callable.
  LookupResult direct = lookupFieldOrMethod(inner, false, p, "PM");
  EXPECT_EQ(direct.obj, nullptr);
  EXPECT_TRUE(direct.indirect);
  EXPECT_EQ(lookupFieldOrMethod(inner, true, p, "PM").obj, pm);
  EXPECT_EQ(lookupFieldOrMethod(b.ptr(inner), false, p, "VM").obj, vm);
  EXPECT_EQ(lookupFieldOrMethod(outer, false, p, "_").obj, nullptr);
}

TEST_P(LookupTest, DeepEmbeddingKeepsTheWholePath) {
  // type L0 struct{ Deep int }; type L1 struct{ x int; L0 }; ... type L9 struct{ x int; L8 }:
  // paths past the few steps a lookup keeps in place.
  Named* level = b.named(p, "L0", b.structOf(p, {{"Deep", b.intT()}}));
  std::vector<int> expected = {0};
  for (int i = 1; i <= 9; ++i) {
    std::string_view name = b.arena.string("L" + std::to_string(i));
    level = b.named(p, name, b.structOf(p, {{"x", b.intT()}, {"", level}}));
    expected.insert(expected.begin(), 1);
    LookupResult deep = lookupFieldOrMethod(level, false, p, "Deep");
    ASSERT_NE(deep.obj, nullptr) << i;
    EXPECT_EQ(deep.index.vector(), expected) << i;
    EXPECT_EQ(std::span<const int>(deep.index).size(), expected.size()) << i;
  }

  // type Wide struct{ E0; ...; E11 }, each Ek struct{ Fk int; Shared int }:
  // more embedded types at one depth than a lookup keeps in place.
  std::vector<testing::Field> embedded;
  for (int k = 0; k < 12; ++k) {
    std::string_view field = b.arena.string("F" + std::to_string(k));
    std::string_view name = b.arena.string("E" + std::to_string(k));
    embedded.push_back({"", b.named(p, name, b.structOf(p, {{field, b.intT()}, {"Shared", b.intT()}}))});
  }
  Named* wide = b.named(p, "Wide", b.structOf(p, embedded));
  EXPECT_EQ(lookupFieldOrMethod(wide, false, p, "F11").index.vector(), (std::vector<int>{11, 0}));
  LookupResult shared = lookupFieldOrMethod(wide, false, p, "Shared");
  EXPECT_EQ(shared.obj, nullptr);
  EXPECT_TRUE(shared.ambiguous);
}

TEST_P(LookupTest, AmbiguityCyclesAndSpecialReceivers) {
  Named* a = b.named(p, "A", b.structOf(p, {{"F", b.intT()}}));
  Named* c = b.named(p, "C", b.structOf(p, {{"F", b.intT()}}));
  Named* both = b.named(p, "Both", b.structOf(p, {{"", a}, {"", c}}));
  LookupResult f = lookupFieldOrMethod(both, false, p, "F");
  EXPECT_EQ(f.obj, nullptr);
  EXPECT_TRUE(f.ambiguous);

  // type R struct{ *R; G int }: embedding itself must not loop.
  Named* r = b.named(p, "R", nullptr);
  auto* rs = b.structOf(p, {{"", b.ptr(r)}, {"G", b.intT()}});
  r->fromRHS = rs;
  r->underlyingType = rs;
  EXPECT_EQ(lookupFieldOrMethod(r, false, p, "Missing").obj, nullptr);
  EXPECT_EQ(lookupFieldOrMethod(r, false, p, "G").index.vector(), (std::vector<int>{1}));

  // type P *S: fields of S, but no methods.
  Named* s = b.named(p, "S", b.structOf(p, {{"H", b.intT()}}));
  b.addMethod(s, "M", nullary());
  Named* ptrS = b.named(p, "P", b.ptr(s));
  EXPECT_NE(lookupFieldOrMethod(ptrS, false, p, "H").obj, nullptr);
  EXPECT_EQ(lookupFieldOrMethod(ptrS, false, p, "M").obj, nullptr);

  // Interface methods, also through a type parameter's constraint; a
  // pointer to an interface has none.
  Func* im = b.method(p, "IM", nullary());
  Named* iface = b.named(p, "I", b.iface({im}));
  EXPECT_EQ(lookupFieldOrMethod(iface, false, p, "IM").obj, im);
  EXPECT_EQ(lookupFieldOrMethod(b.typeParam(p, "T", iface), false, p, "IM").obj, im);
  EXPECT_EQ(lookupFieldOrMethod(b.ptr(iface), false, p, "IM").obj, nullptr);
  EXPECT_EQ(lookupFieldOrMethod(iface, false, p, "im", true).obj, im) << "fold case";
}

TEST_P(LookupTest, MissingMethods) {
  Func* m = b.method(p, "M", b.func(p, {}, {{"", b.intT()}}));
  Interface* want = b.iface({m});
  Named* good = b.named(p, "Good", b.structOf(p, {}));
  b.addMethod(good, "M", b.func(p, {}, {{"", b.intT()}}));
  Named* ptrOnly = b.named(p, "PtrOnly", b.structOf(p, {}));
  b.addMethod(ptrOnly, "M", b.func(p, {}, {{"", b.intT()}}), true);
  Named* wrong = b.named(p, "Wrong", b.structOf(p, {}));
  b.addMethod(wrong, "M", b.func(p, {}, {{"", b.stringT()}}));
  Named* lower = b.named(p, "Lower", b.structOf(p, {}));
  b.addMethod(lower, "m", b.func(p, {}, {{"", b.intT()}}));
  Named* field = b.named(p, "Field", b.structOf(p, {{"M", b.intT()}}));

  struct Case {
    const char* what;
    Type* v;
    MissingReason reason;
  } cases[] = {
      {"has it", good, MissingReason::None},
      {"pointer has it", b.ptr(ptrOnly), MissingReason::None},
      {"value lacks pointer method", ptrOnly, MissingReason::PtrRecv},
      {"wrong signature", wrong, MissingReason::WrongSig},
      {"wrong capitalisation", lower, MissingReason::WrongName},
      {"field, not method", field, MissingReason::Field},
      {"nothing", b.intT(), MissingReason::NotFound},
  };
  for (const Case& c : cases) {
    MissingMethodResult r = findMissingMethod(c.v, want, true);
    EXPECT_EQ(r.reason, c.reason) << c.what;
    EXPECT_EQ(r.method, c.reason == MissingReason::None ? nullptr : m) << c.what;
  }
  // A type remembers the interfaces it has all methods of, apart from its
  // pointer type's: asked again, in either order, the answers stay.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(hasAllMethods(b.ptr(ptrOnly), want, true)) << round;
    EXPECT_FALSE(hasAllMethods(ptrOnly, want, true)) << round;
    EXPECT_TRUE(hasAllMethods(good, want, false)) << round;
    EXPECT_FALSE(hasAllMethods(wrong, want, true)) << round;
  }
  // An interface V need not have all methods for a type assertion.
  EXPECT_EQ(missingMethod(b.iface({}), want, false, nullptr), nullptr);
  bool wrongType = false;
  EXPECT_EQ(missingMethod(b.iface({}), want, true, &wrongType), m);
  EXPECT_FALSE(wrongType);
  EXPECT_TRUE(hasAllMethods(invalidType(), want, true));
}

INSTANTIATE_TEST_SUITE_P(FieldCounts, LookupTest, ::testing::Values(std::size_t{0}, std::size_t{16}));

}  // namespace
}  // namespace golang::types
