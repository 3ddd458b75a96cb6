// Scopes and the predeclared universe.
#include <gtest/gtest.h>

#include <string>

#include "golang/types/name_index.h"
#include "golang/types/predicates.h"
#include "golang/types/typeset.h"
#include "golang/types/typestring.h"
#include "type_builder.h"

namespace golang::types {
namespace {

using testing::TypeBuilder;

// Names are compared a word at a time, in overlapping loads: a difference
// at any byte of any length tells them apart, and so does the length.
TEST(NameIndex, SameNameSeesEveryByte) {
  for (std::size_t n = 0; n <= 20; ++n) {
    std::string a;
    for (std::size_t i = 0; i < n; ++i) a.push_back(static_cast<char>('a' + i));
    const std::string copy = a;
    EXPECT_TRUE(NameIndex::sameName(a, copy)) << n;
    for (std::size_t k = 0; k < n; ++k) {
      std::string b = a;
      b[k] = 'Z';
      EXPECT_FALSE(NameIndex::sameName(a, b)) << n << " at " << k;
    }
    EXPECT_FALSE(NameIndex::sameName(a, a + "x")) << n;
  }
}

// Follows a name through nested scopes and then inspects the predeclared objects that such a
// search can end in. The first test fills a block whose parent is a package scope and asks for one
// name at several positions, so the answer moves from the block to the package scope and, for a
// name neither declares, to the universe. The second test reads the universe and the unsafe
// package directly. The objects checked in both have no position, but those of unsafe do name
// their package.
TEST(Scope, InsertLookupAndVisibilityByPosition) {
  TypeBuilder b;
  Package* p = b.package("p", "p");
  auto* block = b.arena.make<Scope>(p->scope, Pos(100), Pos(200), "block");
  // Enough names that the scope switches to its index.
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("v" + std::to_string(i));
  for (int i = 0; i < 40; ++i) {
    Var* v = b.var(p, names[i], b.intT(), VarKind::LocalVar);
    // Gives each variable its own start of visibility inside the block's range of 100 to 200. The
    // last one, v39, gets 149, so the whole block is visible at position 150.
    v->scopePos = Pos(110 + i);
    EXPECT_EQ(block->insert(v, b.arena), nullptr);
    EXPECT_EQ(v->parent, block);
  }
  Var* dup = b.var(p, "v3", b.intT(), VarKind::LocalVar);
  // The return value signals a clash: null means that the object went in. The refused object must
  // not change the count, which stays at 40.
  EXPECT_NE(block->insert(dup, b.arena), nullptr) << "existing object returned";
  EXPECT_EQ(block->size(), 40u);
  EXPECT_EQ(block->objects()[39]->name, "v39") << "insertion order kept";

  Var* outer = b.var(p, "v5", b.stringT(), VarKind::PackageVar);
  p->scope->insert(outer, b.arena);
  // v5 is declared at 115: before that, the package-level v5 is visible.
  EXPECT_EQ(block->lookupParent("v5", Pos(112)).second, outer);
  EXPECT_EQ(block->lookupParent("v5", Pos(116)).first, block);
  // NoPos switches the position test off, so the block's own v5 is found.
  EXPECT_EQ(block->lookupParent("v5", NoPos).first, block);
  EXPECT_EQ(block->lookupParent("int", Pos(150)).first, universe());
  EXPECT_EQ(block->lookupParent("nothing", NoPos).second, nullptr);
}

TEST(Universe, PredeclaredObjects) {
  Scope* u = universe();
  for (const char* name : {"bool", "int", "uintptr", "string", "byte", "rune", "any", "error", "comparable", "true",
                           "false", "iota", "nil", "append", "clear", "min", "max", "len", "recover"}) {
    Object* obj = u->lookup(name);
    ASSERT_NE(obj, nullptr) << name;
    EXPECT_EQ(obj->pkg, nullptr) << name;
    EXPECT_EQ(obj->pos, NoPos) << name;
  }
  EXPECT_EQ(u->lookup("Pointer"), nullptr);
  EXPECT_EQ(u->lookup("assert"), nullptr);

  // byte and uint8 are separate objects that count as one type. Comparing pointers therefore tells
  // them apart, and type equality has to go through identical().
  EXPECT_NE(universeByte(), basicType(BasicKind::Uint8));
  EXPECT_TRUE(identical(universeByte(), basicType(BasicKind::Uint8)));
  EXPECT_TRUE(as<TypeName>(u->lookup("byte"))->isAlias());
  EXPECT_FALSE(as<TypeName>(u->lookup("int"))->isAlias());
  EXPECT_TRUE(as<TypeName>(u->lookup("any"))->isAlias());
  // any is an alias for one shared interface object, so once the alias is removed plain pointer
  // comparison works.
  EXPECT_EQ(unalias(universeAny()), universeAnyInterface());
  EXPECT_EQ(typeString(u->lookup("any")->type()), "any");

  auto* errorIface = as<Interface>(underlying(universeError()));
  ASSERT_NE(errorIface, nullptr);
  ASSERT_EQ(allMethods(errorIface).size(), 1u);
  Func* errorMethod = allMethods(errorIface)[0];
  EXPECT_EQ(errorMethod->pkg, nullptr);
  EXPECT_EQ(typeString(errorMethod->type()), "func() string");
  // comparable is a property of the computed type set and not a method, so it is read through
  // typeSet() instead of allMethods().
  EXPECT_TRUE(typeSet(as<Interface>(underlying(universeComparable())))->comparable);
  EXPECT_EQ(as<Const>(universeIota())->typ, basicType(BasicKind::UntypedInt));
  EXPECT_EQ(as<Const>(universeIota())->val.kind(), constant::Kind::Int);
  EXPECT_EQ(as<Const>(u->lookup("true"))->val.kind(), constant::Kind::Bool);

  Package* unsafe = unsafePackage();
  EXPECT_EQ(unsafe->path, "unsafe");
  for (const char* name : {"Pointer", "Sizeof", "Alignof", "Offsetof", "Add", "Slice", "SliceData", "String",
                           "StringData"}) {
    Object* obj = unsafe->scope->lookup(name);
    ASSERT_NE(obj, nullptr) << name;
    EXPECT_EQ(obj->pkg, unsafe) << name;
    EXPECT_EQ(obj->pos, NoPos) << name;
  }
  auto* pointer = as<TypeName>(unsafe->scope->lookup("Pointer"));
  EXPECT_FALSE(pointer->isAlias());
  EXPECT_EQ(typeString(pointer->type()), "unsafe.Pointer");
  EXPECT_EQ(as<Builtin>(unsafe->scope->lookup("Sizeof"))->id, BuiltinId::Sizeof);
}

}  // namespace
}  // namespace golang::types
