// TypeBuilder: hand-made types, objects and packages for tests of the type
// system core, all in one arena.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "golang/source/arena.h"
#include "golang/types/instantiate.h"
#include "golang/types/object.h"
#include "golang/types/package.h"
#include "golang/types/scope.h"
#include "golang/types/type.h"
#include "golang/types/universe.h"

namespace golang::types::testing {

// One row of structOf's input. An embedded field leaves name empty and structOf works the name out
// from type.
struct Field {
  std::string_view name;  // empty: embedded
  Type* type;
  std::string_view tag = {};
};

struct Param {
  std::string_view name;
  Type* type;
};

class TypeBuilder {
 public:
  source::Arena arena;
  // Has to stay below arena: members are initialized in declaration order, and this one is
  // constructed from arena.
  Context ctxt{arena};

  Type* basic(BasicKind k) { return basicType(k); }
  Type* intT() { return basicType(BasicKind::Int); }
  Type* stringT() { return basicType(BasicKind::String); }
  Type* ptr(Type* t) { return arena.make<Pointer>(t); }
  Type* slice(Type* t) { return arena.make<Slice>(t); }
  Type* array(Type* t, std::int64_t n) { return arena.make<Array>(t, n); }
  Type* map(Type* k, Type* v) { return arena.make<Map>(k, v); }
  Type* chan(ChanDir d, Type* t) { return arena.make<Chan>(d, t); }

  Package* package(std::string_view path, std::string_view name) {
    auto* p = arena.make<Package>();
    p->path = path;
    p->name = name;
    p->scope = arena.make<Scope>(universe(), NoPos, NoPos, "package");
    return p;
  }

  // Builds the variable only; it is not entered in any scope. The default kind suits parameters,
  // and the other helpers here pass their own kind.
  Var* var(Package* pkg, std::string_view name, Type* t, VarKind k = VarKind::ParamVar) {
    auto* v = arena.make<Var>();
    v->pkg = pkg;
    v->name = name;
    v->typ = t;
    v->varKind = k;
    return v;
  }

  // padding is a number of unexported int fields structOf adds to every
  // struct, so that a test can run on structs searched by name (indexFields).
  std::size_t padding = 0;
  Struct* structOf(Package* pkg, std::initializer_list<Field> fields) {
    return structOf(pkg, std::span<const Field>(fields.begin(), fields.size()));
  }
  Struct* structOf(Package* pkg, std::span<const Field> fields) {
    auto* s = arena.make<Struct>();
    std::vector<Var*> vars;
    std::vector<std::string_view> tags;
    bool anyTag = false;
    for (const Field& f : fields) {
      Var* v = var(pkg, f.name, f.type, VarKind::FieldVar);
      if (f.name.empty()) {
        v->embedded = true;
        Type* base = f.type;
        if (auto* p = as<Pointer>(base)) base = p->elem;
        if (auto* n = as<Named>(base)) v->name = n->obj->name;
        if (auto* a = as<Alias>(base)) v->name = a->obj->name;
      }
      vars.push_back(v);
      tags.push_back(f.tag);
      anyTag |= !f.tag.empty();
    }
    // Filler fields after the others (see padding) leave every field's
    // index as it was.
    for (std::size_t i = 0; i < padding; ++i) {
      vars.push_back(var(pkg, *arena.make<std::string>("pad" + std::to_string(i)), intT(), VarKind::FieldVar));
      tags.push_back({});
    }
    s->fields = arena.copy(std::span<Var* const>(vars));
    if (anyTag) s->tags = arena.copy(std::span<const std::string_view>(tags));
    indexFields(s, arena);
    return s;
  }

  Tuple* tuple(Package* pkg, std::initializer_list<Param> params, VarKind k) {
    auto* t = arena.make<Tuple>();
    std::vector<Var*> vars;
    for (const Param& p : params) vars.push_back(var(pkg, p.name, p.type, k));
    t->vars = arena.copy(std::span<Var* const>(vars));
    return t;
  }

  // An empty list still yields a Tuple with no vars, not a null pointer. The variadic flag does
  // not alter the last parameter, whose type is stored exactly as passed.
  Signature* func(Package* pkg, std::initializer_list<Param> params, std::initializer_list<Param> results,
                  bool variadic = false) {
    auto* s = arena.make<Signature>();
    s->params = tuple(pkg, params, VarKind::ParamVar);
    s->results = tuple(pkg, results, VarKind::ResultVar);
    s->variadic = variadic;
    return s;
  }

  // Writes the receiver into sig itself, so each method with a receiver needs its own Signature; a
  // shared one would keep only the last receiver. Without recv, sig->recv is left untouched.
  Func* method(Package* pkg, std::string_view name, Signature* sig, Type* recv = nullptr) {
    auto* f = arena.make<Func>();
    f->pkg = pkg;
    f->name = name;
    f->typ = sig;
    if (recv != nullptr) {
      sig->recv = var(pkg, "", recv, VarKind::RecvVar);
      f->hasPtrRecv = isa<Pointer>(recv);
    }
    return f;
  }

  Interface* iface(std::initializer_list<Func*> methods, std::initializer_list<Type*> embeddeds = {}) {
    return iface(std::span<Func* const>(methods.begin(), methods.size()), embeddeds);
  }
  Interface* iface(std::span<Func* const> methods, std::initializer_list<Type*> embeddeds = {}) {
    auto* i = arena.make<Interface>();
    // Copied into the arena because the array behind a caller's initializer list dies with the
    // calling expression.
    i->methods = arena.copy(methods);
    i->embeddeds = arena.copy(std::span<Type* const>(embeddeds.begin(), embeddeds.size()));
    i->complete = true;
    return i;
  }

  Union* unionOf(std::initializer_list<Term> terms) {
    auto* u = arena.make<Union>();
    u->terms = arena.copy(std::span<const Term>(terms.begin(), terms.size()));
    return u;
  }

  TypeName* typeName(Package* pkg, std::string_view name) {
    auto* obj = arena.make<TypeName>();
    obj->pkg = pkg;
    obj->name = name;
    obj->color = Color::Black;
    // A null pkg skips the scope, giving an object that lookup by name in a package cannot reach.
    if (pkg != nullptr) pkg->scope->insert(obj, arena);
    return obj;
  }

  // named declares type name U (underlying may be null to set later).
  Named* named(Package* pkg, std::string_view name, Type* under) {
    auto* n = arena.make<Named>();
    n->obj = typeName(pkg, name);
    n->obj->typ = n;
    n->fromRHS = under;
    // Resolves through the right-hand side: for B declared as A, where A is a struct type, fromRHS
    // is A but underlyingType is the struct. With a null under, a recursive type can be built
    // around the returned pointer, and the caller then sets both fields.
    if (under != nullptr) n->underlyingType = underlying(under);
    return n;
  }

  Alias* alias(Package* pkg, std::string_view name, Type* rhs) {
    auto* a = arena.make<Alias>();
    a->obj = typeName(pkg, name);
    a->obj->typ = a;
    a->fromRHS = rhs;
    return a;
  }

  // Makes its TypeName directly instead of through typeName, so the parameter never enters the
  // package scope. Callers building a list pass index 0, 1 and so on themselves, since params does
  // not number them.
  TypeParam* typeParam(Package* pkg, std::string_view name, Type* bound, int index = 0) {
    auto* tp = arena.make<TypeParam>();
    tp->obj = arena.make<TypeName>();
    tp->obj->pkg = pkg;
    tp->obj->name = name;
    tp->obj->typ = tp;
    tp->bound = bound;
    tp->index = index;
    return tp;
  }

  std::span<TypeParam*> params(std::initializer_list<TypeParam*> list) {
    return arena.copy(std::span<TypeParam* const>(list.begin(), list.size()));
  }

  Type* inst(Type* generic, std::initializer_list<Type*> targs) {
    return instantiate(ctxt, generic, std::span<Type* const>(targs.begin(), targs.size()));
  }

  // addMethod declares a method on named type recv (by value or pointer).
  Func* addMethod(Named* recv, std::string_view name, Signature* sig, bool pointer = false,
                  std::span<TypeParam*> recvTypeParams = {}) {
    Type* rt = recv;
    if (!recvTypeParams.empty()) {
      std::vector<Type*> args(recvTypeParams.begin(), recvTypeParams.end());
      // A generic receiver is instantiated with the method's own type parameters: for List and P,
      // rt becomes List[P], and with pointer set the receiver is *List[P].
      rt = instantiate(ctxt, recv, args);
      sig->recvTypeParams = recvTypeParams;
    }
    Func* f = method(recv->obj->pkg, name, sig, pointer ? ptr(rt) : rt);
    // Recorded on the type passed in, not on the instance made above for the receiver.
    recv->methods.push_back(f);
    return f;
  }
};

}  // namespace golang::types::testing
