// The types of Go: basic, composite, named, type parameters and aliases.
//
// Every type lives in the Program's arena for the whole run and is compared
// by identity of meaning (identical(), predicates.h), not by address, except
// where the language makes address identity enough (Basic, Named origins).
// Named and Alias types are resolved lazily: their underlying/actual types
// are computed on first request through the owning package's checker, so a
// dependency's declaration is checked only when something needs it.
//
// Threads: a package's types are written by the thread that checks it, and
// read by every thread once it is checked; what is computed on first
// request after that (underlying and actual types, instance methods, the
// interfaces a Named satisfies) is computed under the shared-types lock and
// read through settled() (shared_types.h).
//
// Owns: nothing (the Arena owns every type). Calls: nothing beyond the types
// layer; lazy resolution goes through the Resolver hook of the object.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/types/name_index.h"
#include "golang/types/shared_types.h"

namespace golang::types {

using source::NoPos;
using source::Pos;

struct Object;
struct TypeName;
struct Var;
struct Func;
struct Scope;
struct Package;
struct TypeSet;
struct Named;
struct TypeParam;
class Context;

enum class TypeKind : std::uint8_t {
  Basic,
  Pointer,
  Slice,
  Array,
  Map,
  Chan,
  Struct,
  Tuple,
  Signature,
  Interface,
  Union,
  Named,
  TypeParam,
  Alias,
};

struct Type {
  TypeKind kind;
  constexpr explicit Type(TypeKind k) : kind(k) {}
};

template <class T>
inline bool isa(const Type* t) {
  return t != nullptr && t->kind == T::Kind;
}
template <class T>
inline T* as(Type* t) {
  return isa<T>(t) ? static_cast<T*>(t) : nullptr;
}
template <class T>
inline const T* as(const Type* t) {
  return isa<T>(t) ? static_cast<const T*>(t) : nullptr;
}

#define GOMODEL_TYPE(name) \
  static constexpr TypeKind Kind = TypeKind::name;

// ---- Basic types -------------------------------------------------------------

enum class BasicKind : std::uint8_t {
  Invalid,
  Bool,
  Int,
  Int8,
  Int16,
  Int32,
  Int64,
  Uint,
  Uint8,
  Uint16,
  Uint32,
  Uint64,
  Uintptr,
  Float32,
  Float64,
  Complex64,
  Complex128,
  String,
  UnsafePointer,
  UntypedBool,
  UntypedInt,
  UntypedRune,
  UntypedFloat,
  UntypedComplex,
  UntypedString,
  UntypedNil,
};

enum BasicInfo : std::uint16_t {
  IsBoolean = 1 << 0,
  IsInteger = 1 << 1,
  IsUnsigned = 1 << 2,
  IsFloat = 1 << 3,
  IsComplex = 1 << 4,
  IsString = 1 << 5,
  IsUntyped = 1 << 6,
  IsOrdered = IsInteger | IsFloat | IsString,
  IsNumeric = IsInteger | IsFloat | IsComplex,
  IsConstType = IsBoolean | IsNumeric | IsString,
};

// Basic is a predeclared type. byte and rune are distinct Basic values with
// the kinds Uint8 and Int32 and their own names, so they print as written.
struct Basic : Type {
  GOMODEL_TYPE(Basic)
  constexpr Basic(BasicKind k, std::uint16_t i, std::string_view n)
      : Type(TypeKind::Basic), basicKind(k), info(i), name(n) {}
  BasicKind basicKind;
  std::uint16_t info;
  std::string_view name;
};

// ---- Composite types ---------------------------------------------------------

struct Pointer : Type {
  GOMODEL_TYPE(Pointer)
  explicit Pointer(Type* e) : Type(TypeKind::Pointer), elem(e) {}
  Type* elem;
};

struct Slice : Type {
  GOMODEL_TYPE(Slice)
  explicit Slice(Type* e) : Type(TypeKind::Slice), elem(e) {}
  Type* elem;
};

struct Array : Type {
  GOMODEL_TYPE(Array)
  Array(Type* e, std::int64_t n) : Type(TypeKind::Array), elem(e), len(n) {}
  Type* elem;
  std::int64_t len;  // negative if unknown (invalid length expression)
};

struct Map : Type {
  GOMODEL_TYPE(Map)
  Map(Type* k, Type* e) : Type(TypeKind::Map), key(k), elem(e) {}
  Type* key;
  Type* elem;
};

enum class ChanDir : std::uint8_t { SendRecv, SendOnly, RecvOnly };

struct Chan : Type {
  GOMODEL_TYPE(Chan)
  Chan(ChanDir d, Type* e) : Type(TypeKind::Chan), dir(d), elem(e) {}
  ChanDir dir;
  Type* elem;
};

// Struct: fields in declaration order; tags[i] is the unquoted tag of
// fields[i] (empty span when no field has a tag).
struct Struct : Type {
  GOMODEL_TYPE(Struct)
  Struct() : Type(TypeKind::Struct) {}
  std::span<Var*> fields;
  std::span<std::string_view> tags;
  std::string_view tag(std::size_t i) const { return i < tags.size() ? tags[i] : std::string_view(); }
  // For a struct of many fields (indexFields), the fields by name and the
  // positions of the embedded ones: a selector then finds its field, or
  // the embedded fields to look in, without reading every field.
  const NameIndex* fieldIndex = nullptr;
  std::span<std::uint32_t> embeddedFields;
};

// indexFields gives s its field index when it has many fields, once its
// fields are final and before other threads may see it.
void indexFields(Struct* s, source::Arena& arena);
// indexedField finds the field called name in a struct with a field index
// (hash is NameIndex::hashOf(name)), or -1; whether it is visible from a
// package is the caller's to ask (Object::sameId).
int indexedField(const Struct* s, std::string_view name, std::uint64_t hash);

// Tuple: an ordered list of variables (parameters, results, multi-values).
struct Tuple : Type {
  GOMODEL_TYPE(Tuple)
  Tuple() : Type(TypeKind::Tuple) {}
  std::span<Var*> vars;
  std::size_t size() const { return vars.size(); }
  Var* at(std::size_t i) const { return vars[i]; }
};

struct Signature : Type {
  GOMODEL_TYPE(Signature)
  Signature() : Type(TypeKind::Signature) {}
  Scope* scope = nullptr;               // function scope, for declared functions and literals
  Var* recv = nullptr;                  // receiver, or null
  std::span<TypeParam*> recvTypeParams; // receiver type parameters of a generic method
  std::span<TypeParam*> typeParams;     // type parameters of a generic function
  Tuple* params = nullptr;              // never null once built (may be empty)
  Tuple* results = nullptr;             // never null once built (may be empty)
  bool variadic = false;                // last parameter is ...T (its type is []T)
};

// Term of a union: ~T or T.
struct Term {
  bool tilde = false;
  Type* type = nullptr;
};

// Union is a constraint union A | ~B; it only appears in interfaces.
struct Union : Type {
  GOMODEL_TYPE(Union)
  Union() : Type(TypeKind::Union) {}
  std::span<Term> terms;
};

// Interface: explicit methods (in source order) and embedded types. The
// complete type set (all methods in canonical order, terms, comparable) is
// computed lazily by typeSet() (typeset.h).
struct Interface : Type {
  GOMODEL_TYPE(Interface)
  Interface() : Type(TypeKind::Interface) {}
  // A copy (made by substitution, its methods to be changed) has a type set
  // of its own to compute: the original's is not copied, and not read,
  // since another thread may be publishing it.
  Interface(const Interface& other)
      : Type(other),
        methods(other.methods),
        embeddeds(other.embeddeds),
        embedPos(other.embedPos),
        implicit(other.implicit),
        complete(other.complete),
        pkg(other.pkg) {}
  Interface& operator=(const Interface&) = delete;
  std::span<Func*> methods;      // explicitly declared methods, source order
  std::span<Type*> embeddeds;    // embedded types (interfaces, unions, terms)
  std::span<Pos> embedPos;       // positions of embeddeds, for errors; may be empty
  bool implicit = false;         // constraint written as a bare term list: [T ~int]
  bool complete = false;         // methods and embeddeds are final
  TypeSet* tset = nullptr;       // computed type set, or null until needed
  Package* pkg = nullptr;        // package where the interface literal was written, if any
};

// ---- Named types, type parameters, aliases ----------------------------------

// Named is a defined type. A generic type and each of its instances are
// distinct Named values; an instance's origin is the generic type.
struct Named : Type {
  GOMODEL_TYPE(Named)
  Named() : Type(TypeKind::Named) {}
  TypeName* obj = nullptr;               // the type name (for instances: the origin's)
  Named* orig = this;                    // generic type of an instance, else itself
  std::span<TypeParam*> typeParams;      // of the generic type (origin only)
  std::span<Type*> typeArgs;             // of an instance
  Type* fromRHS = nullptr;               // type of the declaration's right-hand side
  Type* underlyingType = nullptr;        // resolved underlying type, or null until resolved
  std::vector<Func*> methods;            // declared methods (origin); instances: expanded cache, read through method()
  std::uint8_t state = 0;                // resolution state, owned by the checker
  bool resolving = false;                // underlying being computed: re-entry means a cycle
  Context* ctxt = nullptr;               // instances: the context that made them (lazy expansion)
  std::unique_ptr<NameIndex> methodIndex;  // origin: methods by name, once there are many (lookup.cpp)
  // Interfaces this type was found to have every method of, each with bit 0
  // set when it was its pointer type that has them (hasAllMethods): the same
  // type meets the same interface at assignment after assignment, and a
  // large method set makes each check long. A type never loses a method.
  std::vector<std::uintptr_t> satisfies;
  bool isInstance() const { return orig != this; }
};

struct TypeParam : Type {
  GOMODEL_TYPE(TypeParam)
  TypeParam() : Type(TypeKind::TypeParam) {}
  TypeName* obj = nullptr;
  int index = -1;          // position in its type parameter list
  Type* bound = nullptr;   // constraint (an interface, possibly implicit)
  std::uint32_t id = 0;    // unique id, for printing in errors and unification
};

// Alias is a materialised alias type (Go 1.23 and later): type A = B, and
// generic aliases type A[P any] = ...; it prints under its own name.
struct Alias : Type {
  GOMODEL_TYPE(Alias)
  Alias() : Type(TypeKind::Alias) {}
  TypeName* obj = nullptr;
  Alias* orig = this;                  // generic alias of an instance, else itself
  std::span<TypeParam*> typeParams;
  std::span<Type*> typeArgs;
  Type* fromRHS = nullptr;             // right-hand side type (may be another alias)
  Type* actual = nullptr;              // fully unaliased type, or null until resolved
  bool resolving = false;              // actual type being computed: re-entry means a cycle
  Context* ctxt = nullptr;             // instances: the context that made them (lazy expansion)
  bool isInstance() const { return orig != this; }
};

#undef GOMODEL_TYPE

// ---- Basic accessors (type.cpp) ----------------------------------------------

// underlying returns the underlying type: for Named it resolves lazily
// (instances by substitution); for Alias it unaliases first; for a
// TypeParam it is its constraint interface, as in go/types; for everything
// else it is the type itself. Never null: invalid or cyclic types give
// invalidType().
// Inline: operands ask for it all the time, and for most types it is the
// type itself or the named type's settled underlying type.
inline Type* underlying(Type* t);
// unalias follows Alias chains to the actual type (lazily resolved; a cyclic
// alias gives invalidType()). Null stays null.
inline Type* unalias(Type* t);
// The out-of-line rest of both: an alias, a named type not yet resolved, a
// type parameter, or null.
Type* underlyingResolving(Type* t);
Type* unaliasResolving(Alias* a);

inline Type* underlying(Type* t) {
  // The kinds that resolve to something else come last.
  static_assert(TypeKind::Named > TypeKind::Union && TypeKind::TypeParam > TypeKind::Named &&
                TypeKind::Alias > TypeKind::Named);
  if (t != nullptr) {
    if (t->kind < TypeKind::Named) return t;
    if (t->kind == TypeKind::Named) {
      if (Type* u = settled(static_cast<Named*>(t)->underlyingType)) return u;
    }
  }
  return underlyingResolving(t);
}
inline Type* unalias(Type* t) {
  if (t == nullptr || t->kind != TypeKind::Alias) return t;
  return unaliasResolving(static_cast<Alias*>(t));
}
// asNamed returns unalias(t) as a Named, or null.
Named* asNamed(Type* t);

// numMethods and method give the declared methods of a Named; for an
// instance, method(i) is the instance method (origin = generic method,
// receiver and signature substituted), made on first request.
std::size_t numMethods(Named* n);
Func* method(Named* n, std::size_t i);
// typeParamsOf returns the type parameters of a generic Named or Alias (of
// the origin for instances), empty otherwise.
std::span<TypeParam*> typeParamsOf(Type* t);
// typeArgsOf returns the type arguments of a Named or Alias instance.
std::span<Type*> typeArgsOf(Type* t);

}  // namespace golang::types
