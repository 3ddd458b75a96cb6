// Instances of generic types and functions: deduplication, lazy expansion of
// underlying types and methods, and constraint satisfaction.
#include "golang/types/instantiate.h"

#include <vector>

#include "golang/types/instantiate_internal.h"
#include "golang/types/lookup.h"
#include "golang/types/predicates.h"
#include "golang/types/shared_types.h"
#include "golang/types/typeset.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

// The shifted copy of h feeds the running hash back in, so order counts: map[int]string and
// map[string]int generally hash differently.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

// The cast to unsigned char stops bytes of 0x80 and above from being sign-extended where char is
// signed, which would change the hash from one platform to another.
std::uint64_t hashString(std::string_view s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return h;
}

// Aliases are stripped at every level, so an alias hashes like the type it stands for. Whatever is
// left out here only costs extra collisions; anything added must agree with identical(), or equal
// instances land in different buckets and are made twice.
std::uint64_t hashDepth(Type* t, int depth) {
  t = unalias(t);
  if (t == nullptr) return 0;
  std::uint64_t h = static_cast<std::uint64_t>(t->kind) + 1;
  // Below this depth only the kind counts. In [][][][]int the four slices sit at depths 0 to 3 and
  // int at depth 4, so it hashes the same as [][][][]string; sameArgs tells them apart.
  if (depth > 3) return h;
  switch (t->kind) {
    case TypeKind::Basic:
      return mix(h, static_cast<std::uint64_t>(static_cast<Basic*>(t)->basicKind));
    case TypeKind::Named: {
      auto* n = static_cast<Named*>(t);
      // The origin's object is hashed, not the instance's own address, so two separately made
      // instances with identical arguments still hash alike.
      h = mix(h, reinterpret_cast<std::uintptr_t>(n->orig->obj));
      for (Type* a : n->typeArgs) h = mix(h, hashDepth(a, depth + 1));
      return h;
    }
    case TypeKind::TypeParam:
      return mix(h, reinterpret_cast<std::uintptr_t>(t));
    case TypeKind::Pointer:
      return mix(h, hashDepth(static_cast<Pointer*>(t)->elem, depth + 1));
    case TypeKind::Slice:
      return mix(h, hashDepth(static_cast<Slice*>(t)->elem, depth + 1));
    case TypeKind::Array:  // lengths are not hashed: an unknown length matches any
      return mix(h, hashDepth(static_cast<Array*>(t)->elem, depth + 1));
    case TypeKind::Map:
      h = mix(h, hashDepth(static_cast<Map*>(t)->key, depth + 1));
      return mix(h, hashDepth(static_cast<Map*>(t)->elem, depth + 1));
    case TypeKind::Chan:
      h = mix(h, static_cast<std::uint64_t>(static_cast<Chan*>(t)->dir));
      return mix(h, hashDepth(static_cast<Chan*>(t)->elem, depth + 1));
    case TypeKind::Struct: {
      auto* s = static_cast<Struct*>(t);
      h = mix(h, s->fields.size());
      // Field types are left out, so struct{a int} and struct{a string} share a hash and are
      // separated by comparison.
      for (Var* f : s->fields) h = mix(h, hashString(f->name));
      return h;
    }
    case TypeKind::Tuple:
      return mix(h, static_cast<Tuple*>(t)->size());
    case TypeKind::Signature: {
      auto* s = static_cast<Signature*>(t);
      // Only the counts and the variadic flag enter the hash: func(int) and func(string) collide.
      h = mix(h, s->params != nullptr ? s->params->size() : 0);
      h = mix(h, s->results != nullptr ? s->results->size() : 0);
      return mix(h, s->variadic ? 1 : 0);
    }
    default:  // interfaces and unions: identity is by type set
      return h;
  }
}

// The key starts from the origin's address, so it means something only within one run. Equal keys
// do not prove equal instances.
std::uint64_t instanceKey(Type* orig, std::span<Type* const> targs) {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(orig);
  for (Type* a : targs) h = mix(h, hashType(a));
  return h;
}

bool sameArgs(std::span<Type* const> a, std::span<Type* const> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!identical(a[i], b[i])) return false;
  }
  return true;
}

// ensureMethods makes sure a declared Named has its methods collected.
Named* resolvedOrigin(Named* n) {
  Named* o = n->orig;
  // The result is dropped: underlying() is called for what it leaves on the origin, and skipped
  // once the underlying type has settled.
  if (settled(o->underlyingType) == nullptr) underlying(o);
  return o;
}

Func* expandMethod(Named* inst, Func* origm) {
  auto* sig = as<Signature>(origm->type());
  if (sig == nullptr || sig->recv == nullptr || inst->ctxt == nullptr) return origm;
  Type* rbase = unalias(sig->recv->type());
  if (auto* p = as<Pointer>(rbase)) rbase = p->elem;
  if (rbase == inst) return origm;  // instantiated with its own receiver type parameters
  Context& ctxt = *inst->ctxt;
  Signature* nsig = sig;
  std::span<TypeParam*> tparams = sig->recvTypeParams;
  if (tparams.size() != inst->typeArgs.size()) tparams = typeParamsOf(inst->orig);
  if (tparams.size() == inst->typeArgs.size()) {
    nsig = as<Signature>(subst(ctxt, sig, SubstMap{tparams, inst->typeArgs}));
  }
  if (nsig == nullptr) return origm;
  if (nsig == sig) nsig = ctxt.arena().make<Signature>(*sig);
  Type* rtyp = inst;
  if (hasPtrRecv(origm)) rtyp = ctxt.arena().make<Pointer>(inst);
  auto* recv = ctxt.arena().make<Var>(*sig->recv);
  recv->typ = rtyp;
  recv->origin = sig->recv->originVar();
  nsig->recv = recv;
  auto* m = ctxt.arena().make<Func>(*origm);
  m->typ = nsig;
  m->origin = origm->originFunc();
  return m;
}

}  // namespace

std::uint64_t hashType(Type* t) { return hashDepth(t, 0); }

Type* Context::lookup(Type* orig, std::span<Type* const> targs) {
  SharedTypesLock hold;
  auto it = table_.find(instanceKey(orig, targs));
  if (it == table_.end()) return nullptr;
  // Entries in a bucket share only a hash, so origin and arguments are compared in full.
  for (const Entry& e : it->second) {
    if (e.orig == orig && sameArgs(e.targs, targs)) return e.inst;
  }
  return nullptr;
}

// The bucket is searched again because instantiate releases the lock between lookup and record,
// and another thread may have recorded the same instance meanwhile. The first one recorded wins,
// so callers must go on with the returned pointer, not the one they passed in.
Type* Context::record(Type* orig, std::span<Type* const> targs, Type* inst) {
  SharedTypesLock hold;
  auto& bucket = table_[instanceKey(orig, targs)];
  for (const Entry& e : bucket) {
    if (e.orig == orig && sameArgs(e.targs, targs)) return e.inst;
  }
  // The arguments are copied into the arena because the entry outlives the call, while the
  // caller's span may not.
  bucket.push_back(Entry{orig, arena_.copy(targs), inst});
  ++count_;
  return inst;
}

Type* instantiate(Context& ctxt, Type* orig, std::span<Type* const> targs) {
  if (orig == nullptr) return invalidType();
  switch (orig->kind) {
    case TypeKind::Named: {
      Named* generic = static_cast<Named*>(orig)->orig;
      if (Type* inst = ctxt.lookup(generic, targs)) return inst;
      // Nothing is expanded here, and the argument count is not checked: expandNamedUnderlying
      // does both on first use.
      auto* inst = ctxt.arena().make<Named>();
      inst->obj = generic->obj;
      inst->orig = generic;
      inst->typeArgs = ctxt.arena().copy(targs);
      inst->ctxt = &ctxt;
      return ctxt.record(generic, targs, inst);
    }
    case TypeKind::Alias: {
      Alias* generic = static_cast<Alias*>(orig)->orig;
      if (generic->typeParams.size() != targs.size()) return invalidType();
      if (targs.empty()) return generic;
      if (Type* inst = ctxt.lookup(generic, targs)) return inst;
      auto* inst = ctxt.arena().make<Alias>();
      inst->obj = generic->obj;
      inst->orig = generic;
      inst->typeArgs = ctxt.arena().copy(targs);
      inst->ctxt = &ctxt;
      return ctxt.record(generic, targs, inst);
    }
    case TypeKind::Signature: {
      auto* sig = static_cast<Signature*>(orig);
      if (sig->typeParams.size() != targs.size()) return invalidType();
      if (targs.empty()) return sig;
      if (Type* inst = ctxt.lookup(sig, targs)) return inst;
      auto* res = as<Signature>(subst(ctxt, sig, SubstMap{sig->typeParams, targs}));
      // An unchanged signature is copied first; clearing typeParams on the original would make the
      // generic function look non-generic.
      if (res == sig) res = ctxt.arena().make<Signature>(*sig);
      res->typeParams = {};
      return ctxt.record(sig, targs, res);
    }
    default:
      return invalidType();
  }
}

Type* expandNamedUnderlying(Named* inst) {
  if (Type* u = settled(inst->underlyingType)) return u;
  SharedTypesLock hold;
  // Checked again under the lock, since another thread may have finished the expansion while this
  // one waited.
  if (inst->underlyingType != nullptr) return inst->underlyingType;
  // A set resolving flag means the expansion has come back to inst through a cycle. The invalid
  // answer is not stored, so the outer call can still publish the real one.
  if (inst->resolving || inst->ctxt == nullptr) return invalidType();
  Named* orig = resolvedOrigin(inst);
  std::span<TypeParam*> tparams = typeParamsOf(orig);
  if (tparams.size() != inst->typeArgs.size()) {
    publish(inst->underlyingType, invalidType());
    return inst->underlyingType;
  }
  if (orig->underlyingType == invalidType()) {  // e.g. an invalid recursive generic type
    publish(inst->underlyingType, invalidType());
    return inst->underlyingType;
  }
  // The right-hand side as written is preferred: for type A[P any] B[P], A[int] gets B[int] as its
  // fromRHS, and underlying() follows it from there.
  Type* rhs = orig->fromRHS != nullptr ? orig->fromRHS : orig->underlyingType;
  if (rhs == nullptr) return invalidType();  // origin still being declared
  // type T[P any] T[*P] expands forever through ever new instances; the
  // checker reports it, and here the nesting is cut off.
  static thread_local int expansionDepth = 0;
  constexpr int kMaxExpansionDepth = 100;
  // The first 100 nested expansions on a thread proceed and the next is refused. The refusal is
  // not stored on the instance.
  if (expansionDepth >= kMaxExpansionDepth) return invalidType();
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(expansionDepth);
  inst->resolving = true;
  Context& ctxt = *inst->ctxt;
  Type* s = subst(ctxt, rhs, SubstMap{tparams, inst->typeArgs});
  if (auto* iface = as<Interface>(s)) {
    // Interface methods take the instance, not the generic type, as receiver.
    bool needsCopy = false;
    for (Func* m : iface->methods) {
      auto* sig = as<Signature>(m->type());
      needsCopy |= sig != nullptr && sig->recv != nullptr && sig->recv->typ == orig;
    }
    if (needsCopy) {
      // If subst changed nothing, s is still the generic type's interface. It and its method list
      // are copied first, because replaceRecvType writes into the list in place.
      if (s == rhs) {
        auto* crafted = ctxt.arena().make<Interface>(*iface);
        crafted->tset = nullptr;
        crafted->implicit = false;
        crafted->methods = ctxt.arena().copy(std::span<Func* const>(iface->methods));
        iface = crafted;
        s = crafted;
      }
      replaceRecvType(ctxt, iface->methods, orig, inst);
      iface->tset = nullptr;
    }
  }
  inst->fromRHS = s;
  Type* u = underlying(s);
  inst->resolving = false;
  // An invalid result may only reflect a cycle or the depth limit, so it is left unpublished and a
  // later request computes it again.
  if (u != invalidType()) publish(inst->underlyingType, u);
  return u;
}

Type* expandAliasRHS(Alias* inst) {
  Alias* orig = inst->orig;
  // unalias() is called to get the origin's right-hand side filled in; if it is still unset, the
  // caller gets null.
  if (orig->fromRHS == nullptr) unalias(orig);
  if (orig->fromRHS == nullptr || inst->ctxt == nullptr) return nullptr;
  if (orig->typeParams.size() != inst->typeArgs.size()) return invalidType();
  return subst(*inst->ctxt, orig->fromRHS, SubstMap{orig->typeParams, inst->typeArgs});
}

std::size_t numMethods(Named* n) { return resolvedOrigin(n)->methods.size(); }

// Index i means the same method in the origin and in each of its instances. An instance's slot
// stays null until requested, then keeps its Func, so repeated calls return the same pointer.
Func* method(Named* n, std::size_t i) {
  Named* o = resolvedOrigin(n);
  if (i >= o->methods.size()) return nullptr;
  if (!n->isInstance()) return n->methods[i];
  SharedTypesLock hold;  // instance methods are made on first request
  if (n->methods.size() < o->methods.size()) n->methods.resize(o->methods.size(), nullptr);
  if (n->methods[i] == nullptr) n->methods[i] = expandMethod(n, o->methods[i]);
  return n->methods[i];
}

Func* instanceMethod(Named* inst, Func* m) {
  Named* o = resolvedOrigin(inst);
  for (std::size_t i = 0; i < o->methods.size(); ++i) {
    if (o->methods[i] == m || o->methods[i]->name == m->name) return method(inst, i);
  }
  return m;
}

bool implements(Type* V, Type* T, bool constraint) {
  Type* Vu = underlying(V);
  Type* Tu = underlying(T);
  if (!isValid(Vu) || !isValid(Tu)) return true;  // avoid follow-on errors
  if (auto* p = as<Pointer>(Vu); p != nullptr && !isValid(underlying(p->elem))) return true;
  auto* Ti = as<Interface>(Tu);
  if (Ti == nullptr) return false;
  TypeSet* Ts = typeSet(Ti);
  if (Ts->isAll()) return true;
  auto* Vi = as<Interface>(Vu);
  // An empty type set is contained in every other, so this test must come before the one that
  // rejects an empty Ts.
  if (Vi != nullptr && typeSet(Vi)->empty()) return true;
  if (Ts->empty()) return false;
  if (!hasAllMethods(V, Ti, true)) return false;
  // Constraint satisfaction also accepts the looser comparable(V, true), following Go's rule that
  // any satisfies comparable although it does not implement it.
  auto comparableOk = [&] {
    if (!isComparableSet(Ts)) return true;
    return comparable(V, false) || (constraint && comparable(V, true));
  };
  if (!Ts->hasTerms()) return comparableOk();
  // An interface V must have its whole type set within T's terms; another type only has to be
  // included in them itself.
  if (Vi != nullptr) return termsSubsetOf(typeSet(Vi), Ts) && comparableOk();
  return termsInclude(Ts, V) && comparableOk();
}

}  // namespace golang::types
