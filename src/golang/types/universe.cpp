// The universe scope and package unsafe, built once in a static arena.
#include "golang/types/universe.h"

#include <array>

#include "golang/source/arena.h"
#include "golang/types/typeset.h"

namespace golang::types {

namespace detail {

constinit Basic predeclaredBasics[kBasicKinds] = {
    Basic(BasicKind::Invalid, 0, "invalid type"),
    Basic(BasicKind::Bool, IsBoolean, "bool"),
    Basic(BasicKind::Int, IsInteger, "int"),
    Basic(BasicKind::Int8, IsInteger, "int8"),
    Basic(BasicKind::Int16, IsInteger, "int16"),
    Basic(BasicKind::Int32, IsInteger, "int32"),
    Basic(BasicKind::Int64, IsInteger, "int64"),
    Basic(BasicKind::Uint, IsInteger | IsUnsigned, "uint"),
    Basic(BasicKind::Uint8, IsInteger | IsUnsigned, "uint8"),
    Basic(BasicKind::Uint16, IsInteger | IsUnsigned, "uint16"),
    Basic(BasicKind::Uint32, IsInteger | IsUnsigned, "uint32"),
    Basic(BasicKind::Uint64, IsInteger | IsUnsigned, "uint64"),
    Basic(BasicKind::Uintptr, IsInteger | IsUnsigned, "uintptr"),
    Basic(BasicKind::Float32, IsFloat, "float32"),
    Basic(BasicKind::Float64, IsFloat, "float64"),
    Basic(BasicKind::Complex64, IsComplex, "complex64"),
    Basic(BasicKind::Complex128, IsComplex, "complex128"),
    Basic(BasicKind::String, IsString, "string"),
    Basic(BasicKind::UnsafePointer, 0, "Pointer"),
    Basic(BasicKind::UntypedBool, IsBoolean | IsUntyped, "untyped bool"),
    Basic(BasicKind::UntypedInt, IsInteger | IsUntyped, "untyped int"),
    Basic(BasicKind::UntypedRune, IsInteger | IsUntyped, "untyped rune"),
    Basic(BasicKind::UntypedFloat, IsFloat | IsUntyped, "untyped float"),
    Basic(BasicKind::UntypedComplex, IsComplex | IsUntyped, "untyped complex"),
    Basic(BasicKind::UntypedString, IsString | IsUntyped, "untyped string"),
    Basic(BasicKind::UntypedNil, IsUntyped, "untyped nil"),
};

}  // namespace detail

namespace {

struct BuiltinSpec {
  BuiltinId id;
  std::string_view name;
  bool unsafe;
};

constexpr std::array<BuiltinSpec, 26> kBuiltins = {{
    {BuiltinId::Append, "append", false},     {BuiltinId::Cap, "cap", false},
    {BuiltinId::Clear, "clear", false},       {BuiltinId::Close, "close", false},
    {BuiltinId::Complex, "complex", false},   {BuiltinId::Copy, "copy", false},
    {BuiltinId::Delete, "delete", false},     {BuiltinId::Imag, "imag", false},
    {BuiltinId::Len, "len", false},           {BuiltinId::Make, "make", false},
    {BuiltinId::Max, "max", false},           {BuiltinId::Min, "min", false},
    {BuiltinId::New, "new", false},           {BuiltinId::Panic, "panic", false},
    {BuiltinId::Print, "print", false},       {BuiltinId::Println, "println", false},
    {BuiltinId::Real, "real", false},         {BuiltinId::Recover, "recover", false},
    {BuiltinId::Add, "Add", true},            {BuiltinId::Alignof, "Alignof", true},
    {BuiltinId::Offsetof, "Offsetof", true},  {BuiltinId::Sizeof, "Sizeof", true},
    {BuiltinId::Slice, "Slice", true},        {BuiltinId::SliceData, "SliceData", true},
    {BuiltinId::String, "String", true},      {BuiltinId::StringData, "StringData", true},
}};

struct Universe {
  source::Arena arena;
  Scope* scope = nullptr;
  Package* unsafe = nullptr;
  Basic* byteType = nullptr;
  Basic* runeType = nullptr;
  Alias* any = nullptr;
  Interface* anyInterface = nullptr;
  Named* error = nullptr;
  Named* comparable = nullptr;
  Object* iota = nullptr;

  Universe() {
    scope = arena.make<Scope>(nullptr, NoPos, NoPos, "universe");
    unsafe = arena.make<Package>();
    unsafe->path = "unsafe";
    unsafe->name = "unsafe";
    unsafe->scope = arena.make<Scope>(scope, NoPos, NoPos, "package unsafe");
    for (Basic& b : detail::predeclaredBasics) {
      if (b.basicKind == BasicKind::UnsafePointer) {
        define(unsafe->scope, typeName(b.name, &b), unsafe);
      } else if (b.name.find(' ') == std::string_view::npos) {
        define(scope, typeName(b.name, &b), nullptr);
      }
    }
    byteType = arena.make<Basic>(BasicKind::Uint8, IsInteger | IsUnsigned, "byte");
    runeType = arena.make<Basic>(BasicKind::Int32, IsInteger, "rune");
    define(scope, typeName("byte", byteType), nullptr);
    define(scope, typeName("rune", runeType), nullptr);
    defineAny();
    defineError();
    defineComparable();
    defineConst("true", BasicKind::UntypedBool)->val = constant::makeBool(true);
    defineConst("false", BasicKind::UntypedBool)->val = constant::makeBool(false);
    Const* iotaConst = defineConst("iota", BasicKind::UntypedInt);
    iotaConst->val = constant::makeInt64(0);
    iota = iotaConst;
    auto* nil = arena.make<Nil>();
    nil->name = "nil";
    nil->typ = basicType(BasicKind::UntypedNil);
    define(scope, nil, nullptr);
    for (const BuiltinSpec& b : kBuiltins) {
      auto* obj = arena.make<Builtin>();
      obj->name = b.name;
      obj->id = b.id;
      obj->typ = invalidType();
      obj->color = Color::Black;
      define(b.unsafe ? unsafe->scope : scope, obj, b.unsafe ? unsafe : nullptr);
    }
  }

  TypeName* typeName(std::string_view name, Type* t) {
    auto* obj = arena.make<TypeName>();
    obj->name = name;
    obj->typ = t;
    return obj;
  }

  void define(Scope* s, Object* obj, Package* pkg) {
    obj->pkg = pkg;
    obj->color = Color::Black;
    s->insert(obj, arena);
  }

  Const* defineConst(std::string_view name, BasicKind k) {
    auto* c = arena.make<Const>();
    c->name = name;
    c->typ = basicType(k);
    define(scope, c, nullptr);
    return c;
  }

  Interface* completeInterface() {
    auto* iface = arena.make<Interface>();
    iface->complete = true;
    return iface;
  }

  void defineAny() {
    anyInterface = completeInterface();
    anyInterface->tset = arena.make<TypeSet>();
    auto* obj = typeName("any", nullptr);
    any = arena.make<Alias>();
    any->obj = obj;
    any->fromRHS = anyInterface;
    any->actual = anyInterface;
    obj->typ = any;
    define(scope, obj, nullptr);
  }

  void defineError() {
    auto* obj = typeName("error", nullptr);
    error = arena.make<Named>();
    error->obj = obj;
    obj->typ = error;
    auto* recv = arena.make<Var>();
    recv->varKind = VarKind::RecvVar;
    recv->typ = error;
    auto* result = arena.make<Var>();
    result->varKind = VarKind::ResultVar;
    result->typ = basicType(BasicKind::String);
    auto* sig = arena.make<Signature>();
    sig->recv = recv;
    sig->params = arena.make<Tuple>();
    sig->results = arena.make<Tuple>();
    Var* results[] = {result};
    sig->results->vars = arena.copy(std::span<Var* const>(results));
    auto* method = arena.make<Func>();
    method->name = "Error";
    method->typ = sig;
    method->color = Color::Black;
    auto* iface = completeInterface();
    Func* methods[] = {method};
    iface->methods = arena.copy(std::span<Func* const>(methods));
    error->fromRHS = iface;
    error->underlyingType = iface;
    define(scope, obj, nullptr);
  }

  void defineComparable() {
    auto* obj = typeName("comparable", nullptr);
    comparable = arena.make<Named>();
    comparable->obj = obj;
    obj->typ = comparable;
    auto* iface = completeInterface();
    iface->tset = arena.make<TypeSet>();
    iface->tset->comparable = true;
    comparable->fromRHS = iface;
    comparable->underlyingType = iface;
    define(scope, obj, nullptr);
  }
};

Universe& theUniverse() {
  static Universe u;
  return u;
}

}  // namespace

Scope* universe() { return theUniverse().scope; }
Basic* universeByte() { return theUniverse().byteType; }
Basic* universeRune() { return theUniverse().runeType; }
Type* universeAny() { return theUniverse().any; }
Interface* universeAnyInterface() { return theUniverse().anyInterface; }
Type* universeError() { return theUniverse().error; }
Type* universeComparable() { return theUniverse().comparable; }
Object* universeIota() { return theUniverse().iota; }
Package* unsafePackage() { return theUniverse().unsafe; }

}  // namespace golang::types
