// Declarations: checking package-level objects white -> grey -> black with
// cycle detection, constants (iota, inherited initialisers), variables
// (n:1 included), type definitions and aliases (generic ones too),
// functions and methods, and declarations inside function bodies.
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "golang/types/checker.h"
#include "golang/types/name_index.h"
#include "golang/types/predicates.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

// Yields the index of the object with the smallest position. The strict comparison keeps the lower
// index on a tie. An empty span also gives 0, which is then no valid index, so cycleError tests
// for an empty cycle before it uses the result.
std::size_t firstInSource(std::span<Object* const> objs) {
  std::size_t first = 0;
  for (std::size_t i = 1; i < objs.size(); ++i)
    if (objs[i]->pos < objs[first]->pos) first = i;
  return first;
}

// ScopeGuard opens a scope for a declaration and closes it on exit.
class ScopeGuard {
 public:
  ScopeGuard(Checker& check, syntax::Node* node, std::string_view comment) : check_(check) {
    Scope* s = check.newScope(check.env.scope, syntax::nodePos(node), syntax::nodeEnd(node), comment);
    check.recordScope(node, s);
    saved_ = check.env.scope;
    check.env.scope = s;
  }
  // Only the current-scope pointer goes back; the Scope itself stays recorded for its node. The
  // guard has to end before env is replaced as a whole, as objDecl does after typeDecl has
  // returned.
  ~ScopeGuard() { check_.env.scope = saved_; }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  Checker& check_;
  Scope* saved_;
};

}  // namespace

constant::Value iotaValue(std::int64_t n) { return constant::makeInt64(n); }

// A name already in the scope wins: the new object is reported, gets no scopePos and is not
// recorded as a definition of id. id may be null, in which case the object is inserted without a
// recorded definition.
void Checker::declare(Scope* scope, syntax::Ident* id, Object* obj, Pos scopePos) {
  // Blank identifiers are recorded but never inserted.
  if (obj->name != "_") {
    if (Object* alt = scope->insert(obj, arenaFor(scope))) {
      errorf(obj->pos, obj->name, " redeclared in this block");
      (void)alt;
      return;
    }
    obj->scopePos = scopePos;
  }
  if (id != nullptr) recordDef(id, obj);
}

// Resolves obj on demand, whichever declaration refers to it first. The grey test has to precede
// the test for a type, because types, functions and typed variables receive their type while still
// on the path; testing typ first would let their cycles pass unnoticed.
void Checker::objDecl(Object* obj) {
  // A grey object is on the path: a cycle, valid only through type definitions.
  if (obj->color == Color::Grey) {
    switch (obj->kind) {
      case ObjectKind::Const:
      case ObjectKind::Var:
        // A cycle made only of values counts as valid here, yet the object may have no type so
        // far. It then becomes invalid so that users of it find a type. A variable with a declared
        // type keeps it, since varDecl sets that before it checks the initialiser.
        if (!validCycle(obj) || obj->typ == nullptr) obj->typ = invalidType();
        break;
      case ObjectKind::TypeName:
        if (!validCycle(obj)) obj->typ = invalidType();
        break;
      case ObjectKind::Func:
        // Keep the (possibly empty) signature: functions always have one.
        validCycle(obj);
        break;
      default: break;
    }
    if (obj->typ == nullptr) obj->typ = invalidType();
    return;
  }
  if (obj->typ != nullptr) return;  // black
  auto it = objMap.find(obj);
  if (it == objMap.end()) return;
  DeclInfo* d = it->second;
  if (checked == nullptr) ++state.stats.declarationsResolved;

  push(obj);
  // The declaration is checked in its file's scope with a fresh environment, not in that of the
  // expression that led here. Otherwise the iota, the local scope or the type parameter flag of
  // the referring code would leak into it. The saved environment comes back once the object is
  // done.
  Environment saved = std::move(env);
  env = Environment{};
  env.scope = d->file;
  switch (obj->kind) {
    case ObjectKind::Const:
      env.decl = d;
      constDecl(static_cast<Const*>(obj), d->vtype, d->init, d->inherited);
      break;
    case ObjectKind::Var:
      env.decl = d;
      varDecl(static_cast<Var*>(obj), d->lhs, d->vtype, d->init);
      break;
    case ObjectKind::TypeName:
      typeDecl(static_cast<TypeName*>(obj), d->tdecl);
      attachLazyMethods(static_cast<TypeName*>(obj));
      // Needs obj->typ, which typeDecl has to set first, to find the type that receives the
      // methods.
      collectMethods(static_cast<TypeName*>(obj));
      break;
    case ObjectKind::Func:
      funcDecl(static_cast<Func*>(obj), d);
      break;
    default: break;
  }
  if (obj->typ == nullptr) obj->typ = invalidType();  // a declaration that went wrong still ends black
  env = std::move(saved);
  pop();
}

// Searches the path from its top for obj; the cycle is everything from there to the end. With the
// path A, B, C and obj B, the loop stops at start 2, the decrement makes it 1, and the cycle is B,
// C. Reports the cycle itself when it returns false.
bool Checker::validCycle(Object* obj) {
  std::size_t start = objPath.size();
  while (start > 0 && objPath[start - 1] != obj) --start;
  if (start == 0) return true;  // not on this checker's path
  --start;
  std::span<Object* const> cycle(objPath.data() + start, objPath.size() - start);
  // Functions count in neither number. So a variable and a function that need each other give nval
  // 1 in a cycle of 2 and are rejected, and so is a cycle of functions alone, with ndef 0.
  std::size_t nval = 0, ndef = 0;
  for (Object* o : cycle) {
    switch (o->kind) {
      case ObjectKind::Const:
      case ObjectKind::Var: ++nval; break;
      case ObjectKind::TypeName: {
        // Cycles through a type parameter list are fine (type T[P T[P]] ...).
        if (env.inTParamList && o->typ != nullptr && isGeneric(o->typ)) return true;
        auto* tn = static_cast<TypeName*>(o);
        // Aliases add nothing to ndef, so a cycle of aliases alone is an error: no defined type
        // breaks the expansion. A name without a type so far counts as a definition.
        bool alias = tn->typ != nullptr && tn->isAlias();
        if (!alias) ++ndef;
        break;
      }
      default: break;
    }
  }
  // Only values: reported as an initialisation cycle elsewhere.
  if (nval == cycle.size()) return true;
  // Only types (and functions) with at least one definition: a valid recursive type.
  if (nval == 0 && ndef > 0) return true;
  // Starting at the object that comes first in the source makes the message independent of which
  // member of the cycle was reached first.
  cycleError(cycle, firstInSource(cycle));
  return false;
}

// start is an index into cycle, and the object there selects the wording and the position. The
// modulo wraps the walk around: for the cycle B, C, A with start 2 the text ends in "A: A -> B ->
// C -> A".
void Checker::cycleError(std::span<Object* const> cycle, std::size_t start) {
  if (errors_ == nullptr || cycle.empty()) return;
  Object* obj = cycle[start];
  bool isType = obj->kind == ObjectKind::TypeName;
  if (cycle.size() == 1) {
    errorf(obj->pos, isType ? "invalid recursive type: " : "invalid cycle in declaration: ", obj->name,
           " refers to itself");
    return;
  }
  std::string msg = isType ? "invalid recursive type " : "invalid cycle in declaration of ";
  msg += obj->name;
  for (std::size_t i = 0; i < cycle.size(); ++i) {
    msg += i == 0 ? ": " : " -> ";
    msg += cycle[(start + i) % cycle.size()]->name;
  }
  msg += " -> ";
  msg += obj->name;
  report(obj->pos, std::move(msg), false);
}

void Checker::constDecl(Const* obj, syntax::Expr* typExpr, syntax::Expr* init, bool inherited) {
  constant::Value savedIota = env.iota;
  Pos savedErrpos = env.errpos;
  env.iota = obj->val;  // collected constants hold their iota until checked
  env.errpos = NoPos;
  // Cleared so that the iota stored here cannot pass for the constant's value while the
  // initialiser is being checked or after it has failed.
  obj->val = constant::Value{};

  bool ok = true;
  if (typExpr != nullptr) {
    Type* t = typ(typExpr);
    if (!isConstType(t)) {
      // An invalid underlying type gets no message of its own here. In both cases the initialiser
      // is skipped, and the constant ends up with the invalid type.
      if (isValid(underlying(t))) errorf(syntax::nodePos(typExpr), "invalid constant type ", t);
      obj->typ = invalidType();
      ok = false;
    } else {
      obj->typ = t;
    }
  }
  if (ok) {
    Operand x;
    if (init != nullptr) {
      // An inherited expression is written at an earlier specification, so errors need the
      // position of the constant that repeats it.
      if (inherited) env.errpos = obj->pos;
      expr(nullptr, x, init);
    }
    initConst(obj, x);
  }
  env.iota = std::move(savedIota);
  env.errpos = savedErrpos;
}

void Checker::varDecl(Var* obj, std::span<Var*> lhs, syntax::Expr* typExpr, syntax::Expr* init) {
  if (typExpr != nullptr) obj->typ = varType(typExpr);
  if (init == nullptr) {
    if (typExpr == nullptr) obj->typ = invalidType();
    return;
  }
  if (lhs.size() <= 1) {
    Operand x;
    Target target;
    Target* tp = nullptr;
    if (obj->typ != nullptr) {
      if (auto* sig = as<Signature>(underlying(obj->typ))) {
        target.sig = sig;
        target.desc = obj->name;
        tp = &target;
      }
    }
    expr(tp, x, init);
    if (!isUnreadAssertion(obj, x)) initVar(obj, x, "variable declaration");
    return;
  }
  // n:1: all variables are initialised together from one multi-valued expression.
  if (typExpr != nullptr)
    for (Var* v : lhs) v->typ = obj->typ;
  initVars(lhs, std::span<syntax::Expr*>(&init, 1), nullptr);
}

void Checker::typeDecl(TypeName* obj, syntax::TypeSpec* tdecl) {
  syntax::FieldList* tparamList =
      tdecl->TypeParams != nullptr && tdecl->TypeParams->NumFields() > 0 ? tdecl->TypeParams : nullptr;
  if (tdecl->Assign != NoPos) {
    // Aliases are materialised: type A = B makes an Alias that prints as A.
    Alias* alias = newAlias(obj, nullptr);
    {
      // Engaged only for a generic alias. The enclosing block ends the scope before the function
      // returns.
      std::optional<ScopeGuard> scope;
      if (tparamList != nullptr) {
        scope.emplace(*this, tdecl, "type parameters");
        collectTypeParams(&alias->typeParams, tdecl->TypeParams);
      }
      Type* rhs = declaredType(tdecl->Type, obj);
      alias->fromRHS = rhs != nullptr ? rhs : invalidType();
      // Only the alias's own type parameters are refused, as in type A[P any] = P. One that
      // belongs to an enclosing function passes, whereas a type definition below refuses every
      // type parameter.
      if (auto* tp = as<TypeParam>(rhs)) {
        if (std::find(alias->typeParams.begin(), alias->typeParams.end(), tp) != alias->typeParams.end()) {
          errorf(syntax::nodePos(tdecl->Type), "cannot use type parameter declared in alias declaration as RHS");
          alias->fromRHS = invalidType();
        }
      }
    }
    return;
  }

  // Created before the right-hand side is evaluated, so that a recursive type such as type T
  // struct { next *T } can refer to it.
  Named* named = newNamed(obj, nullptr);
  std::optional<ScopeGuard> scope;
  if (tdecl->TypeParams != nullptr) {
    scope.emplace(*this, tdecl, "type parameters");
    collectTypeParams(&named->typeParams, tdecl->TypeParams);
  }
  Type* rhs = declaredType(tdecl->Type, obj);
  named->fromRHS = rhs != nullptr ? rhs : invalidType();
  if (isTypeParam(rhs)) {
    errorf(syntax::nodePos(tdecl->Type), "cannot use a type parameter as RHS in type declaration");
    named->fromRHS = invalidType();
  }
}

void Checker::collectTypeParams(std::span<TypeParam*>* dst, syntax::FieldList* list) {
  // Declared up front with an invalid bound: the bounds may refer to any of
  // them, and to the generic type itself.
  std::vector<TypeParam*> tparams;
  Pos scopePos = syntax::nodePos(list);
  for (syntax::Field* f : list->List)
    for (syntax::Ident* name : f->Names) tparams.push_back(declareTypeParam(name, scopePos));
  for (std::size_t i = 0; i < tparams.size(); ++i) tparams[i]->index = static_cast<int>(i);
  *dst = copySpan(tparams);

  // The parameters are already published through dst, so a bound that mentions the generic type
  // sees its full list. The flag tells validCycle to accept cycles that run through these bounds.
  bool savedIn = env.inTParamList;
  env.inTParamList = true;
  std::size_t index = 0;
  for (syntax::Field* f : list->List) {
    Type* b = invalidType();
    if (f->Type != nullptr) {
      b = bound(f->Type);
      if (isTypeParam(b)) {
        errorf(syntax::nodePos(f->Type), "cannot use a type parameter as constraint");
        b = invalidType();
      }
    }
    // The names of one field share one bound, evaluated once. For [K comparable, V, W any] the
    // first field sets entry 0 and moves index to 1, and the second sets entries 1 and 2.
    for (std::size_t i = 0; i < f->Names.size() && index + i < tparams.size(); ++i) tparams[index + i]->bound = b;
    index += f->Names.size();
  }
  env.inTParamList = savedIn;
}

Type* Checker::bound(syntax::Expr* x) {
  // ~T and A|B are only valid as constraints: wrap them in an implicit interface.
  bool wrap = false;
  // Only the outermost operator matters: ~int | string is an OR at the top, so the whole union is
  // wrapped once.
  if (auto* u = syntax::as<syntax::UnaryExpr>(x)) wrap = u->Op == syntax::Token::TILDE;
  if (auto* b = syntax::as<syntax::BinaryExpr>(x)) wrap = b->Op == syntax::Token::OR;
  if (!wrap) return typ(x);
  auto* field = make<syntax::Field>();
  field->Type = x;
  auto* fields = make<syntax::FieldList>();
  // The one-element list is copied to the arena because field is a local variable, whose address
  // must not outlive this call.
  fields->List = state.arena.copy(std::span<syntax::Field* const>(&field, 1));
  auto* iface = make<syntax::InterfaceType>();
  iface->Methods = fields;
  Type* t = typ(iface);
  if (auto* it = as<Interface>(t)) it->implicit = true;
  return t;
}

// Declares into the current scope, so the caller must have opened the one for the type parameters.
TypeParam* Checker::declareTypeParam(syntax::Ident* name, Pos scopePos) {
  TypeName* tname = newTypeName(name->NamePos, name->Name(), nullptr);
  TypeParam* tpar = newTypeParam(tname, invalidType());  // sets tname's type
  declare(env.scope, name, tname, scopePos);
  return tpar;
}

namespace {

// methodNamed is the first of base's declared methods named name, or null:
// found by comparing with each while they are few, else through index, which
// the caller keeps across calls (it catches up as the methods grow).
const Func* methodNamed(const Named* base, std::string_view name, NameIndex& index) {
  const std::size_t count = base->methods.size();
  if (count <= NameIndex::kMinimum) {
    for (const Func* m : base->methods)
      if (m->name == name) return m;
    return nullptr;
  }
  const int k = index.first(name, count, [base](std::size_t i) { return base->methods[i]->name; });
  return k >= 0 ? base->methods[static_cast<std::size_t>(k)] : nullptr;
}

}  // namespace

void Checker::collectMethods(TypeName* obj) {
  auto it = methods.find(obj);
  if (it == methods.end()) return;
  std::vector<Func*> list = std::move(it->second);
  methods.erase(it);

  Named* base = as<Named>(obj->typ);
  if (base == nullptr) {
    // Not a defined type (an error reported elsewhere): only repeats to report.
    std::unordered_set<std::string_view> seen;
    for (Func* m : list) {
      if (!seen.insert(m->name).second) errorf(m->pos, "method ", obj->name, ".", m->name, " already declared");
    }
    return;
  }
  if (errors_ != nullptr) later([this, base] { checkFieldUniqueness(base); });
  // A name already among the type's methods is a repeat.
  NameIndex index;
  for (Func* m : list) {
    if (methodNamed(base, m->name, index) != nullptr) {
      errorf(m->pos, "method ", obj->name, ".", m->name, " already declared");
      continue;
    }
    base->methods.push_back(m);
  }
}

void Checker::checkFieldUniqueness(Named* base) {
  auto* s = as<Struct>(underlying(base));
  if (s == nullptr || base->methods.empty()) return;
  NameIndex index;
  for (Var* f : s->fields) {
    if (f->name == "_") continue;
    if (const Func* method = methodNamed(base, f->name, index))
      errorf(method->pos, "field and method with the same name ", f->name);
  }
}

void Checker::funcDecl(Func* obj, DeclInfo* decl) {
  Signature* sig = newSignature();
  obj->typ = sig;  // guards against cycles through the signature
  syntax::FuncDecl* fdecl = decl->fdecl;
  funcType(sig, fdecl->Recv, fdecl->Type);
  if (sig->scope != nullptr) {
    // Widens the signature's scope to the whole declaration, body included.
    sig->scope->pos = syntax::nodePos(fdecl);
    sig->scope->end = syntax::nodeEnd(fdecl);
  }
  if (fdecl->Type->TypeParams != nullptr && fdecl->Type->TypeParams->NumFields() > 0 && fdecl->Body == nullptr &&
      checkBodies)
    softErrorf(fdecl->Name->NamePos, "generic function is missing function body");
  if (checkBodies && fdecl->Body != nullptr) {
    // Deferred so that bodies are checked off the object path; checked here, two functions calling
    // each other would look like a declaration cycle. The empty constant means that no iota is in
    // effect in the body.
    later([this, decl, obj, sig, fdecl] { funcBody(decl, obj->name, sig, fdecl->Body, constant::Value{}); });
  }
}

void Checker::declStmt(syntax::GenDecl* d) {
  syntax::ValueSpec* last = nullptr;
  for (std::size_t iota = 0; iota < d->Specs.size(); ++iota) {
    syntax::Spec* spec = d->Specs[iota];
    if (auto* s = syntax::as<syntax::ValueSpec>(spec)) {
      if (d->Tok == syntax::Token::CONST) {
        const bool inherited = constantSource(s, last);
        std::size_t top = delayed.size();
        std::vector<Const*> lhs;
        for (std::size_t i = 0; i < s->Names.size(); ++i) {
          syntax::Ident* name = s->Names[i];
          Const* obj = newConst(name->NamePos, name->Name(), nullptr, iotaValue(static_cast<std::int64_t>(iota)));
          lhs.push_back(obj);
          constDecl(obj, last->Type, i < last->Values.size() ? last->Values[i] : nullptr, inherited);
        }
        processDelayed(top);
        // Constants are visible after their specification.
        Pos scopePos = syntax::nodeEnd(s);
        for (std::size_t i = 0; i < s->Names.size(); ++i) declare(env.scope, s->Names[i], lhs[i], scopePos);
      } else if (d->Tok == syntax::Token::VAR) {
        arityMatch(s, nullptr);
        std::size_t top = delayed.size();
        std::span<Var*> lhs0 = state.arena.array<Var*>(s->Names.size());
        for (std::size_t i = 0; i < s->Names.size(); ++i)
          lhs0[i] = newVar(VarKind::LocalVar, s->Names[i]->NamePos, s->Names[i]->Name(), nullptr);
        for (std::size_t i = 0; i < lhs0.size(); ++i) {
          std::span<Var*> lhs;
          syntax::Expr* init = nullptr;
          if (s->Values.size() == s->Names.size()) {
            init = s->Values[i];
          } else if (s->Values.size() == 1) {
            lhs = lhs0;
            init = s->Values[0];
          } else if (i < s->Values.size()) {
            init = s->Values[i];
          }
          varDecl(lhs0[i], lhs, s->Type, init);
          if (s->Values.size() == 1) break;  // n:1 initialised all of them
        }
        for (Var* v : lhs0)
          if (v->typ == nullptr) v->typ = invalidType();
        processDelayed(top);
        Pos scopePos = syntax::nodeEnd(s);
        for (std::size_t i = 0; i < s->Names.size(); ++i) declare(env.scope, s->Names[i], lhs0[i], scopePos);
      }
    } else if (auto* s = syntax::as<syntax::TypeSpec>(spec)) {
      TypeName* obj = newTypeName(s->Name->NamePos, s->Name->Name(), nullptr);
      // The scope of a local type starts at its name, so it may refer to itself.
      declare(env.scope, s->Name, obj, s->Name->NamePos);
      push(obj);
      typeDecl(obj, s);
      pop();
    }
  }
}

}  // namespace golang::types
