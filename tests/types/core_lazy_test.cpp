// Lazy resolution through the package's Resolver: objects and Named types
// are completed on first use, cycles end in invalid types, never in a hang.
#include <gtest/gtest.h>

#include <functional>
#include <unordered_map>

#include "golang/types/predicates.h"
#include "golang/types/typestring.h"
#include "type_builder.h"

namespace golang::types {
namespace {

using testing::TypeBuilder;

// ScriptedResolver completes objects with the actions a test gives it.
class ScriptedResolver : public Resolver {
 public:
  std::unordered_map<Object*, std::function<void()>> objects;
  std::unordered_map<Named*, std::function<void()>> named;
  int objectCalls = 0;
  int namedCalls = 0;

  void resolveObject(Object* obj) override {
    ++objectCalls;
    if (auto it = objects.find(obj); it != objects.end()) it->second();
    obj->color = Color::Black;
  }
  void resolveNamed(Named* n) override {
    ++namedCalls;
    if (auto it = named.find(n); it != named.end()) it->second();
  }
  void loadDeclarationsOf(std::string_view) override {}
  void loadAllDeclarations() override {}
};

class LazyTest : public ::testing::Test {
 protected:
  TypeBuilder b;
  ScriptedResolver resolver;
  Package* p = b.package("p", "p");
  void SetUp() override { p->resolver = &resolver; }

  TypeName* lazyName(std::string_view name) {
    TypeName* obj = b.typeName(p, name);
    obj->color = Color::White;
    return obj;
  }
  Named* lazyNamed(std::string_view name) {
    Named* n = b.named(p, name, nullptr);
    n->obj->color = Color::White;
    return n;
  }
  Alias* lazyAlias(std::string_view name) {
    Alias* a = b.alias(p, name, nullptr);
    a->obj->color = Color::White;
    return a;
  }
};

TEST_F(LazyTest, ObjectTypesResolveOnceAndOnlyAtPackageLevel) {
  auto* v = b.var(p, "V", nullptr, VarKind::PackageVar);
  p->scope->insert(v, b.arena);
  resolver.objects[v] = [&] { v->typ = b.intT(); };
  EXPECT_EQ(v->type(), b.intT());
  EXPECT_EQ(v->type(), b.intT());
  EXPECT_EQ(resolver.objectCalls, 1);

  auto* local = b.var(p, "l", nullptr, VarKind::LocalVar);
  EXPECT_EQ(local->type(), invalidType()) << "a local without a type is not the resolver's";
  EXPECT_EQ(resolver.objectCalls, 1);
}

TEST_F(LazyTest, NamedChainsResolveOnDemand) {
  // type A B; type B C; type C []int, each completed only when asked for.
  Named* a = lazyNamed("A");
  Named* bb = lazyNamed("B");
  Named* c = lazyNamed("C");
  resolver.named[a] = [&] { a->fromRHS = bb; };
  resolver.named[bb] = [&] { bb->fromRHS = c; };
  resolver.named[c] = [&] { c->fromRHS = b.slice(b.intT()); };
  EXPECT_EQ(typeString(underlying(a)), "[]int");
  EXPECT_EQ(resolver.namedCalls, 3);
  EXPECT_EQ(underlying(bb), underlying(a));
  EXPECT_EQ(resolver.namedCalls, 3) << "memoised along the chain";
}

TEST_F(LazyTest, CyclesGiveInvalidTypes) {
  // type A B; type B A
  Named* a = lazyNamed("A");
  Named* bb = lazyNamed("B");
  resolver.named[a] = [&] { a->fromRHS = bb; };
  resolver.named[bb] = [&] { bb->fromRHS = a; };
  EXPECT_EQ(underlying(a), invalidType());
  EXPECT_EQ(underlying(bb), invalidType());

  // type X = Y; type Y = X
  Alias* x = lazyAlias("X");
  Alias* y = lazyAlias("Y");
  resolver.objects[x->obj] = [&] { x->fromRHS = y; };
  resolver.objects[y->obj] = [&] { y->fromRHS = x; };
  EXPECT_EQ(unalias(x), invalidType());
  EXPECT_FALSE(isValid(y));

  // type T [len(T{})]int: the checker asks for T's underlying type while
  // declaring T; the inner request sees no type, the outer one completes.
  Named* t = lazyNamed("T");
  Type* innerAnswer = nullptr;
  resolver.named[t] = [&] {
    innerAnswer = underlying(t);
    t->fromRHS = b.array(b.intT(), -1);
  };
  EXPECT_EQ(innerAnswer, nullptr);
  EXPECT_EQ(typeString(underlying(t)), "[-1]int");
  EXPECT_EQ(innerAnswer, invalidType());
  EXPECT_EQ(typeString(underlying(t)), "[-1]int") << "the inner invalid answer was not memoised";
}

TEST_F(LazyTest, AliasesOfAliasesAndGenericOrigins) {
  // type A = B; type B = map[string]int, and a generic origin whose type
  // parameters appear only once it is resolved.
  Alias* a = lazyAlias("A");
  Alias* bb = lazyAlias("B");
  resolver.objects[a->obj] = [&] { a->fromRHS = bb; };
  resolver.objects[bb->obj] = [&] { bb->fromRHS = b.map(b.stringT(), b.intT()); };
  EXPECT_EQ(typeString(a), "p.A");
  EXPECT_EQ(typeString(unalias(a)), "map[string]int");
  EXPECT_TRUE(a->obj->isAlias());

  Named* g = lazyNamed("G");
  TypeParam* P = b.typeParam(p, "P", universeAny());
  resolver.named[g] = [&] {
    g->typeParams = b.params({P});
    g->fromRHS = b.slice(P);
  };
  Type* gi = b.inst(g, {b.intT()});
  EXPECT_EQ(typeString(underlying(gi)), "[]int");
  EXPECT_EQ(typeString(g), "p.G[P any]");
  EXPECT_FALSE(g->obj->isAlias());
}

TEST(ObjectNames, ExportedIsUnicodeUpperCase) {
  struct Case {
    const char* name;
    bool exported;
  } cases[] = {
      {"X", true},          {"x", false},  {"_X", false},       {"", false},
      {"\xc3\x84rger", true},                // Ä
      {"\xc3\xa4", false},                   // ä
      {"\xc7\x85", false},                   // ǅ is title case, not upper case
      {"\xff", false},                       // not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(isExportedName(c.name), c.exported) << c.name;
  EXPECT_TRUE(equalFoldNames("Stra\xc3\x9f" "e", "stra\xc3\x9f" "E"));
  EXPECT_FALSE(equalFoldNames("ab", "abc"));
}

}  // namespace
}  // namespace golang::types
