// Type argument inference for generic function calls and generic function
// values: unification of parameter and argument types, then of type
// parameters with the core types and methods of their constraints, then
// default types for untyped constant arguments, and finally substitution
// of the inferred types into each other.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "golang/types/checker.h"
#include "golang/types/instantiate.h"
#include "golang/types/lookup.h"
#include "golang/types/typeset.h"
#include "golang/types/typestring.h"
#include "golang/types/universe.h"
#include "golang/types/unify.h"

namespace golang::types {

namespace {

// IsParameterized finds whether a type mentions any of a list of type
// parameters; seen cuts cycles through interfaces.
class IsParameterized {
 public:
  explicit IsParameterized(std::span<TypeParam* const> tparams) : tparams_(tparams) {}

  bool operator()(Type* t) {
    if (t == nullptr) return false;
    auto [it, fresh] = seen_.emplace(t, false);
    if (!fresh) return it->second;
    bool res = walk(t);
    seen_[t] = res;
    return res;
  }

 private:
  bool vars(std::span<Var*> list) {
    for (Var* v : list)
      if ((*this)(v->typ)) return true;
    return false;
  }

  bool walk(Type* t) {
    switch (t->kind) {
      case TypeKind::Alias: return (*this)(unalias(t));
      case TypeKind::Array: return (*this)(as<Array>(t)->elem);
      case TypeKind::Slice: return (*this)(as<Slice>(t)->elem);
      case TypeKind::Pointer: return (*this)(as<Pointer>(t)->elem);
      case TypeKind::Chan: return (*this)(as<Chan>(t)->elem);
      case TypeKind::Map: return (*this)(as<Map>(t)->key) || (*this)(as<Map>(t)->elem);
      case TypeKind::Struct: return vars(as<Struct>(t)->fields);
      case TypeKind::Tuple: return vars(as<Tuple>(t)->vars);
      case TypeKind::Signature: {
        auto* s = as<Signature>(t);
        return (s->params != nullptr && vars(s->params->vars)) || (s->results != nullptr && vars(s->results->vars));
      }
      case TypeKind::Interface: {
        TypeSet* ts = typeSet(as<Interface>(t));
        for (Func* m : ts->methods)
          if ((*this)(m->type())) return true;
        // Terms count only when every one of them is parameterized.
        if (!ts->hasTerms()) return false;
        for (const Term& term : ts->terms)
          if (!(*this)(term.type)) return false;
        return true;
      }
      case TypeKind::Named:
        for (Type* a : as<Named>(t)->typeArgs)
          if ((*this)(a)) return true;
        return false;
      case TypeKind::TypeParam:
        for (TypeParam* p : tparams_)
          if (p == t) return true;
        return false;
      default: return false;
    }
  }

  std::span<TypeParam* const> tparams_;
  std::unordered_map<Type*, bool> seen_;
};

bool isParameterized(std::span<TypeParam* const> tparams, Type* t) { return IsParameterized(tparams)(t); }

int indexOf(std::span<TypeParam* const> tparams, const Type* t) {
  for (std::size_t i = 0; i < tparams.size(); ++i)
    if (tparams[i] == t) return static_cast<int>(i);
  return -1;
}

// CycleFinder clears the inferred type of every type parameter whose
// inferred type refers back to itself (such as T ➞ []T): substitution
// could never finish, and inference fails for it instead.
class CycleFinder {
 public:
  CycleFinder(std::span<TypeParam* const> tparams, std::vector<Type*>& inferred)
      : tparams_(tparams), inferred_(inferred) {}

  void typ(Type* t) {
    t = unalias(t);
    if (t == nullptr) return;
    for (Type* s : stack_) {
      if (s != t) continue;
      if (int i = indexOf(tparams_, t); i >= 0) inferred_[static_cast<std::size_t>(i)] = nullptr;
      return;
    }
    stack_.push_back(t);
    walk(t);
    stack_.pop_back();
  }

 private:
  void vars(std::span<Var*> list) {
    for (Var* v : list) typ(v->typ);
  }

  void walk(Type* t) {
    switch (t->kind) {
      case TypeKind::Array: typ(as<Array>(t)->elem); break;
      case TypeKind::Slice: typ(as<Slice>(t)->elem); break;
      case TypeKind::Pointer: typ(as<Pointer>(t)->elem); break;
      case TypeKind::Chan: typ(as<Chan>(t)->elem); break;
      case TypeKind::Map:
        typ(as<Map>(t)->key);
        typ(as<Map>(t)->elem);
        break;
      case TypeKind::Struct: vars(as<Struct>(t)->fields); break;
      case TypeKind::Tuple: vars(as<Tuple>(t)->vars); break;
      case TypeKind::Signature: {
        auto* s = as<Signature>(t);
        if (s->params != nullptr) vars(s->params->vars);
        if (s->results != nullptr) vars(s->results->vars);
        break;
      }
      case TypeKind::Union:
        for (const Term& term : as<Union>(t)->terms) typ(term.type);
        break;
      case TypeKind::Interface: {
        auto* i = as<Interface>(t);
        for (Func* m : i->methods) typ(m->typ);
        for (Type* e : i->embeddeds) typ(e);
        break;
      }
      case TypeKind::Named:
        for (Type* a : as<Named>(t)->typeArgs) typ(a);
        break;
      case TypeKind::TypeParam:
        if (int i = indexOf(tparams_, t); i >= 0 && inferred_[static_cast<std::size_t>(i)] != nullptr)
          typ(inferred_[static_cast<std::size_t>(i)]);
        break;
      default: break;
    }
  }

  std::span<TypeParam* const> tparams_;
  std::vector<Type*>& inferred_;
  std::vector<Type*> stack_;
};

// CoreTerm is the core type of a constraint as inference uses it: the
// single term of the type set (single), or a term with the common
// underlying type of all terms (tilde if any term has one).
struct CoreTerm {
  Type* type = nullptr;
  bool tilde = false;
  bool single = false;
};

CoreTerm coreTerm(TypeParam* tpar) {
  std::span<Term> terms = specificTerms(tpar);
  if (terms.empty()) return {};
  if (terms.size() == 1) return {terms[0].type, terms[0].tilde, true};
  bool tilde = false;
  for (const Term& t : terms) tilde = tilde || t.tilde;
  if (Type* cu = commonUnderlying(tpar)) return {cu, tilde, false};
  return {};
}

// The unifier that method comparisons in constraint checks go through;
// findMissingMethod takes a plain function.
thread_local Unifier* methodUnifier = nullptr;
bool unifyMethodTypes(Type* x, Type* y) { return methodUnifier->unify(x, y, UnifyExact); }

Pos argPos(const Operand& x) { return x.expr != nullptr ? syntax::nodePos(x.expr) : NoPos; }

std::string typeParamsString(std::span<TypeParam* const> list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += list.size() == 2 ? " and " : (i + 1 == list.size() ? ", and " : ", ");
    out += list[i]->obj->name;
  }
  return out;
}

std::string missingMethodCause(const MissingMethodResult& m) {
  if (m.method == nullptr) return {};
  switch (m.reason) {
    case MissingReason::WrongSig: return "(wrong type for method " + std::string(m.method->name) + ")";
    case MissingReason::PtrRecv: return "(method " + std::string(m.method->name) + " has pointer receiver)";
    case MissingReason::WrongName:
    case MissingReason::Unexported:
    case MissingReason::Field:
    case MissingReason::AmbigSel:
    case MissingReason::NotFound:
    case MissingReason::None: break;
  }
  return "(missing method " + std::string(m.method->name) + ")";
}

}  // namespace

std::vector<Type*> Checker::infer(Pos pos, std::span<TypeParam*> tparamList, std::span<Type*> targList,
                                  Tuple* params, std::span<Operand> args, bool reverse, syntax::Expr* inCall) {
  std::span<TypeParam* const> tparams(tparamList.data(), tparamList.size());
  const std::size_t n = tparams.size();
  if (n == 0) return {};

  auto fail = [&](Pos at, std::string msg) -> std::vector<Type*> {
    if (inCall != nullptr) {
      errorf(at, "in call to ", static_cast<const syntax::Node*>(inCall), ", ", msg);
    } else {
      errorf(at, msg);
    }
    return {};
  };

  // Everything given: nothing to infer.
  std::vector<Type*> targs(targList.begin(), targList.end());
  bool complete = targs.size() >= n;
  for (Type* t : targs) complete = complete && t != nullptr;
  if (complete) {
    targs.resize(n);
    return targs;
  }
  for (const Operand& arg : args)
    if (arg.invalid()) return {};
  targs.resize(n, nullptr);

  // Substitute the type arguments given so far into the parameters; the
  // rest is inferred from them.
  std::size_t nargs = params != nullptr ? std::min(params->size(), args.size()) : 0;
  std::vector<TypeParam*> known;
  std::vector<Type*> knownTypes;
  for (std::size_t i = 0; i < n; ++i) {
    if (targs[i] == nullptr) continue;
    known.push_back(tparams[i]);
    knownTypes.push_back(targs[i]);
  }
  if (nargs > 0 && !known.empty())
    params = as<Tuple>(subst(*state.instances, params, SubstMap{known, knownTypes}));

  Unifier u(tparams, targs);
  Unifier* savedUnifier = methodUnifier;  // inference may nest through lazy declarations

  auto mismatch = [&](Type* tpar, Type* targ, Operand& arg) -> std::vector<Type*> {
    if (!reportsErrors()) return {};
    std::vector<Type*> sofar = u.inferred(tparams);
    bool allFailed = true;
    for (Type* t : sofar) allFailed = allFailed && t == nullptr;
    std::string what;
    appendErrorPart(what, static_cast<const syntax::Node*>(arg.expr));
    if (allFailed)
      return fail(argPos(arg), "type " + typeString(targ) + " of " + what + " does not match " + typeString(tpar) +
                                       " (cannot infer " + typeParamsString(tparams) + ")");
    std::vector<TypeParam*> from;
    std::vector<Type*> to;
    for (std::size_t i = 0; i < n; ++i)
      if (sofar[i] != nullptr) {
        from.push_back(tparams[i]);
        to.push_back(sofar[i]);
      }
    Type* inferred = from.empty() ? tpar : subst(*state.instances, tpar, SubstMap{from, to});
    if (inferred != tpar) {
      if (reverse)
        return fail(argPos(arg), "inferred type " + typeString(inferred) + " for " + typeString(tpar) +
                                         " does not match type " + typeString(targ) + " of " + what);
      return fail(argPos(arg), "type " + typeString(targ) + " of " + what + " does not match inferred type " +
                                       typeString(inferred) + " for " + typeString(tpar));
    }
    return fail(argPos(arg), "type " + typeString(targ) + " of " + what + " does not match " + typeString(tpar));
  };

  // 1. Unify the types of typed arguments with their parameters; untyped
  // constants passed to a bare type parameter wait for step 3.
  std::vector<std::size_t> untypedArgs;
  for (std::size_t i = 0; i < nargs; ++i) {
    Operand& arg = args[i];
    Type* par = params->at(i)->typ;
    if (arg.type == nullptr) continue;
    if (!isParameterized(tparams, par) && !isParameterized(tparams, arg.type)) continue;
    if (isTyped(arg.type)) {
      if (!u.unify(par, arg.type, UnifyAssign)) return mismatch(par, arg.type, arg);
    } else if (isa<TypeParam>(par) && arg.type != basicType(BasicKind::UntypedNil)) {
      untypedArgs.push_back(i);
    }
  }

  // 2. Use the constraints: a type parameter with a core type unifies with
  // it (or, for a single non-tilde term, takes it), and one with a known
  // type must have the constraint's methods. Repeat while that helps.
  for (;;) {
    std::size_t before = u.unknowns();
    for (TypeParam* tpar : tparams) {
      Type* tx = u.at(tpar);
      CoreTerm core = coreTerm(tpar);
      if (core.type != nullptr) {
        if (tx != nullptr) {
          if (!u.unify(tx, core.type, UnifyInexact))
            return fail(pos, typeString(tpar) + " (type " + typeString(tx) + ") does not satisfy " +
                                 typeString(tpar->bound));
        } else if (core.single && !core.tilde) {
          u.set(tpar, core.type);
        }
      }
      // Nothing is known about the methods of an invalid type: no follow-on error.
      if (tx != nullptr && isValid(tx) && !isParameterized(tparams, tx)) {
        if (auto* constraint = as<Interface>(underlying(tpar))) {
          methodUnifier = &u;
          MissingMethodResult missing = findMissingMethod(tx, constraint, true, unifyMethodTypes);
          methodUnifier = savedUnifier;
          if (missing.method != nullptr && !hasInvalidEmbeddedFields(tx))
            return fail(pos, typeString(tpar) + " (type " + typeString(tx) + ") does not satisfy " +
                                 typeString(tpar->bound) + " " + missingMethodCause(missing));
        }
      }
    }
    if (u.unknowns() == before) break;  // no progress
  }

  // 3. Untyped constants: a type parameter still unknown gets the default
  // type of the "largest" untyped kind passed for it (int < rune < float < complex).
  std::vector<std::pair<TypeParam*, Type*>> maxUntyped;
  for (std::size_t index : untypedArgs) {
    auto* tpar = as<TypeParam>(params->at(index)->typ);
    if (u.at(tpar) != nullptr) continue;
    Operand& arg = args[index];
    auto it = std::find_if(maxUntyped.begin(), maxUntyped.end(), [&](auto& e) { return e.first == tpar; });
    if (it == maxUntyped.end()) {
      maxUntyped.emplace_back(tpar, arg.type);
      continue;
    }
    Type* m = maxType(it->second, arg.type);
    if (m == nullptr)
      return fail(argPos(arg), "mismatched types " + typeString(it->second) + " and " + typeString(arg.type) +
                                       " (cannot infer " + std::string(tpar->obj->name) + ")");
    it->second = m;
  }
  for (auto& [tpar, typ] : maxUntyped) u.set(tpar, defaultType(typ));

  // 4. Inferred types may mention type parameters: substitute until
  // nothing changes, after breaking cycles (which could never settle).
  std::vector<Type*> inferred = u.inferred(tparams);
  CycleFinder cycles(tparams, inferred);
  for (TypeParam* t : tparams) cycles.typ(t);

  std::vector<std::size_t> dirty;
  for (std::size_t i = 0; i < n; ++i)
    if (inferred[i] != nullptr && targs[i] == nullptr) dirty.push_back(i);
  // Without cycles this settles in at most n rounds; the bound is a guard.
  for (std::size_t round = 0; !dirty.empty() && round <= n + 1; ++round) {
    std::vector<TypeParam*> from;
    std::vector<Type*> to;
    for (std::size_t i = 0; i < n; ++i)
      if (inferred[i] != nullptr) {
        from.push_back(tparams[i]);
        to.push_back(inferred[i]);
      }
    SubstMap smap{from, to};
    std::size_t kept = 0;
    for (std::size_t index : dirty) {
      Type* t0 = inferred[index];
      Type* t1 = subst(*state.instances, t0, smap);
      if (t1 == t0) continue;
      // A generic function value whose type parameters were all inferred
      // is no longer generic.
      if (auto* sig = as<Signature>(t1); sig != nullptr && !sig->typeParams.empty() && !isParameterized(tparams, sig))
        sig->typeParams = {};
      inferred[index] = t1;
      dirty[kept++] = index;
    }
    dirty.resize(kept);
  }

  for (std::size_t i = 0; i < n; ++i) {
    if (inferred[i] != nullptr && !isParameterized(tparams, inferred[i])) continue;
    TypeName* obj = tparams[i]->obj;
    source::Position declared = where(obj->pos);
    return fail(pos, "cannot infer " + std::string(obj->name) + " (declared at " + std::string(declared.filename) +
                         ":" + std::to_string(declared.line) + ":" + std::to_string(declared.column) + ")");
  }
  return inferred;
}

std::pair<std::vector<TypeParam*>, Type*> Checker::renameTParams(std::span<TypeParam* const> tparams, Type* typ) {
  if (tparams.empty()) return {{}, typ};
  std::vector<TypeParam*> renamed;
  renamed.reserve(tparams.size());
  for (TypeParam* tp : tparams) {
    TypeName* tname = make<TypeName>();
    tname->pos = tp->obj->pos;
    tname->pkg = tp->obj->pkg;
    tname->name = tp->obj->name;
    TypeParam* copy = newTypeParam(tname, nullptr);
    copy->index = tp->index;
    renamed.push_back(copy);
  }
  std::vector<Type*> to(renamed.begin(), renamed.end());
  SubstMap smap{tparams, to};
  for (std::size_t i = 0; i < tparams.size(); ++i) renamed[i]->bound = subst(*state.instances, tparams[i]->bound, smap);
  return {std::move(renamed), subst(*state.instances, typ, smap)};
}

}  // namespace golang::types
