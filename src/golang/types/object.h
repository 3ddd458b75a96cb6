// Objects: what identifiers denote (package names, constants, type names,
// variables, functions and methods, labels, built-ins, nil).
//
// Objects live in the Program's arena. Package-level objects of dependencies
// are created when their package is first imported but checked only on
// demand: reading an object's type through type() asks the package's
// Resolver to complete the declaration first, so answers never depend on
// the order in which they are asked for.
//
// Owns: nothing. Calls: type.h, constant.h, shared_types.h; Resolver (implemented by the checker).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "golang/types/constant.h"
#include "golang/types/shared_types.h"
#include "golang/types/type.h"

namespace golang::types {

enum class ObjectKind : std::uint8_t { PkgName, Const, TypeName, Var, Func, Label, Builtin, Nil };

// Resolver completes declarations on demand; each package's checker is one.
class Resolver {
 public:
  virtual ~Resolver() = default;
  // resolveObject gives obj its type (and a constant its value).
  virtual void resolveObject(Object* obj) = 0;
  // resolveNamed computes the underlying type and methods of a Named.
  virtual void resolveNamed(Named* named) = 0;
  // loadDeclarationsOf makes sure the package scope holds name, if the
  // package declares it: a dependency parses its files as they are needed.
  virtual void loadDeclarationsOf(std::string_view name) = 0;
  // loadAllDeclarations fills the package scope with every name.
  virtual void loadAllDeclarations() = 0;
};

// Object colours for declaration checking: white (not started), grey (in
// progress, on the path), black (done).
enum class Color : std::uint8_t { White, Grey, Black };

struct Object {
  explicit Object(ObjectKind k) : kind(k) {}
  // A copy (an instance's parameter or method, made by substitution) reads
  // the parent atomically: the package declaring the original may at that
  // moment be giving the objects of its local scopes, parameters among
  // them, a stand-in parent (Checker::dropScratch), so the copy may keep the
  // scope being replaced; once a package is checked its objects' parents
  // are only ever compared, never followed. Every field is copied.
  Object(const Object& other)
      : kind(other.kind),
        color(other.color),
        order(other.order),
        parent(std::atomic_ref<Scope*>(const_cast<Object&>(other).parent).load(std::memory_order_relaxed)),
        pkg(other.pkg),
        name(other.name),
        pos(other.pos),
        scopePos(other.scopePos),
        typ(other.typ),
        modelElement(other.modelElement) {}
  Object& operator=(const Object&) = delete;
  // The small fields share the first word: objects are made by the hundred
  // thousand, and padding between fields would cost a word each.
  ObjectKind kind;
  Color color = Color::White;
  std::uint32_t order = 0;  // package-level declaration order, 1-based; 0 otherwise
  Scope* parent = nullptr;  // declaring scope; null for methods and fields
  Package* pkg = nullptr;   // null for objects of the universe scope
  std::string_view name;
  Pos pos = NoPos;          // declaring position; NoPos for universe and unsafe objects
  Pos scopePos = NoPos;     // start of the scope region where the object is visible
  Type* typ = nullptr;      // read through type(), which resolves lazily
  // The element the analysis made for this object (opaque here): a slot on
  // the object, since the analysis asks for one at every identifier it
  // walks. Left unused on objects that outlive a run (the universe's and
  // unsafe's), which the analysis keeps in a table it can forget.
  mutable void* modelElement = nullptr;

  // type returns the object's type, completing the declaration first if
  // needed: under the shared-types lock while threads share types, unless
  // the declaration is the thread's own or complete (shared_types.h).
  // Inline for what it mostly is: a type already there, on one thread or
  // on a declaration complete (black) for every thread.
  Type* type() {
    if (shared_types::active.load(std::memory_order_relaxed) == 0 ||
        std::atomic_ref<Color>(color).load(std::memory_order_acquire) == Color::Black) {
      if (typ != nullptr) return typ;
    }
    return typeCompleting();
  }
  // typeSoFar is typ as far as it is known, without completing the
  // declaration: null before it is begun (read under the lock while types
  // are shared, as for type()).
  Type* typeSoFar();
  bool exported() const;
  // sameId reports whether the object has the name name in package pkg
  // (exported names match in any package); foldCase ignores capitalisation
  // and packages (for "missing method, but have M" hints).
  bool sameId(const Package* p, std::string_view n, bool foldCase = false) const;

 private:
  // sharedUnderLock tells whether the declaration is read and completed
  // under the shared-types lock: while threads share types, one of another
  // package, not complete yet.
  bool sharedUnderLock();
  // typeCompleting is type() for a declaration not known to be complete.
  Type* typeCompleting();
};

// isExportedName: the first rune is an upper-case letter (Unicode Lu).
bool isExportedName(std::string_view name);
// samePackage compares packages by path; null (universe) equals only null.
bool samePackage(const Package* a, const Package* b);
// equalFoldNames is strings.EqualFold: equal under simple case folding.
bool equalFoldNames(std::string_view a, std::string_view b);
// compareObjects is the canonical method order: exported before unexported,
// then by name, then (unexported) by package path. Returns -1, 0 or +1.
int compareObjects(const Object* a, const Object* b);

template <class T>
inline bool isa(const Object* o) {
  return o != nullptr && o->kind == T::Kind;
}
template <class T>
inline T* as(Object* o) {
  return isa<T>(o) ? static_cast<T*>(o) : nullptr;
}
template <class T>
inline const T* as(const Object* o) {
  return isa<T>(o) ? static_cast<const T*>(o) : nullptr;
}

struct PkgName : Object {
  static constexpr ObjectKind Kind = ObjectKind::PkgName;
  PkgName() : Object(Kind) {}
  Package* imported = nullptr;
  bool used = false;
};

struct Const : Object {
  static constexpr ObjectKind Kind = ObjectKind::Const;
  Const() : Object(Kind) {}
  constant::Value val;
};

struct TypeName : Object {
  static constexpr ObjectKind Kind = ObjectKind::TypeName;
  TypeName() : Object(Kind) {}
  // isAlias reports whether the name was declared as an alias (type A = B),
  // or is a predeclared alias (byte, rune, any).
  bool isAlias();
};

enum class VarKind : std::uint8_t { PackageVar, LocalVar, RecvVar, ParamVar, ResultVar, FieldVar };

struct Var : Object {
  static constexpr ObjectKind Kind = ObjectKind::Var;
  Var() : Object(Kind) {}
  // Copies read used atomically, as Object's copy reads the parent: the
  // declaring package's bodies may be marking the original (markUsed).
  Var(const Var& other)
      : Object(other),
        varKind(other.varKind),
        embedded(other.embedded),
        used(std::atomic_ref<bool>(const_cast<Var&>(other).used).load(std::memory_order_relaxed)),
        origin(other.origin) {}
  VarKind varKind = VarKind::LocalVar;
  bool embedded = false;   // an embedded struct field; name is the type name
  bool used = false;       // written through markUsed where importers may copy the Var
  Var* origin = nullptr;   // the Var this one was instantiated from, or null
  bool isField() const { return varKind == VarKind::FieldVar; }
  Var* originVar() { return origin != nullptr ? origin : this; }
  // markUsed sets used for a variable of the package being checked, which
  // may be a parameter that importers copy meanwhile.
  void markUsed(bool value = true) { std::atomic_ref<bool>(used).store(value, std::memory_order_relaxed); }
};

struct Func : Object {
  static constexpr ObjectKind Kind = ObjectKind::Func;
  Func() : Object(Kind) {}
  Func* origin = nullptr;  // the generic function or method this instance came from, or null
  bool hasPtrRecv = false; // declared with a pointer receiver (valid before the type is known)
  Func* originFunc() { return origin != nullptr ? origin : this; }
  Signature* signature() { return as<Signature>(type()); }
};

struct Label : Object {
  static constexpr ObjectKind Kind = ObjectKind::Label;
  Label() : Object(Kind) {}
  bool used = false;
};

enum class BuiltinId : std::uint8_t {
  Append,
  Cap,
  Clear,
  Close,
  Complex,
  Copy,
  Delete,
  Imag,
  Len,
  Make,
  Max,
  Min,
  New,
  Panic,
  Print,
  Println,
  Real,
  Recover,
  // package unsafe
  Add,
  Alignof,
  Offsetof,
  Sizeof,
  Slice,
  SliceData,
  String,
  StringData,
  // testing support (not used)
  Assert,
  Trace,
};

struct Builtin : Object {
  static constexpr ObjectKind Kind = ObjectKind::Builtin;
  Builtin() : Object(Kind) {}
  BuiltinId id = BuiltinId::Len;
};

struct Nil : Object {
  static constexpr ObjectKind Kind = ObjectKind::Nil;
  Nil() : Object(Kind) {}
};

}  // namespace golang::types
