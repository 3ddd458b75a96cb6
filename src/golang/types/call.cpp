// Calls and selectors: function calls with argument passing (variadic,
// f(g()) multi-values), conversions, built-in calls, generic function
// instantiation (explicit and inferred), method values and expressions,
// field and method selectors through embedding, and use().
#include <algorithm>
#include <string>
#include <vector>

#include "golang/types/expr_internal.h"
#include "golang/types/instantiate.h"
#include "golang/types/lookup.h"

namespace golang::types {

namespace {

// A lone index is viewed in place as a span of length one, so both index forms can be handled as a
// list. The span points into the syntax tree and owns nothing; an expression without an index
// gives an empty span.
std::span<syntax::Expr*> indicesOf(syntax::Expr* e) {
  if (auto* ix = syntax::as<syntax::IndexExpr>(e)) return std::span<syntax::Expr*>(&ix->Index, 1);
  if (auto* il = syntax::as<syntax::IndexListExpr>(e)) return il->Indices;
  return {};
}

bool isIndexed(syntax::Expr* e) {
  return syntax::isa<syntax::IndexExpr>(e) || syntax::isa<syntax::IndexListExpr>(e);
}

Pos lbrackOf(syntax::Expr* e) {
  if (auto* ix = syntax::as<syntax::IndexExpr>(e)) return ix->Lbrack;
  if (auto* il = syntax::as<syntax::IndexListExpr>(e)) return il->Lbrack;
  return syntax::nodePos(e);
}

// Built-ins that can only stand as statements (their calls yield no value
// usable in expressions, or are conventionally statements).
bool builtinIsStatement(BuiltinId id) {
  switch (id) {
    case BuiltinId::Clear:
    case BuiltinId::Close:
    case BuiltinId::Copy:
    case BuiltinId::Delete:
    case BuiltinId::Panic:
    case BuiltinId::Print:
    case BuiltinId::Println:
    case BuiltinId::Recover:
    case BuiltinId::Assert:
    case BuiltinId::Trace: return true;
    default: return false;
  }
}

}  // namespace

// ---- instantiation --------------------------------------------------------------------

Signature* Checker::instantiateSignature(Pos pos, syntax::Expr* expr, Signature* typ, std::span<Type*> targs) {
  // The instance comes from the shared instance table. If the result is not a signature, the
  // generic typ is returned as it was, so a caller can tell from remaining type parameters that
  // nothing was instantiated.
  auto* inst = as<Signature>(types::instantiate(*state.instances, typ, std::span<Type* const>(targs.data(), targs.size())));
  if (inst == nullptr) return typ;
  recordInstance(expr, targs, inst);
  if (reportsErrors()) {
    // Type arguments are verified once every type involved is complete.
    std::span<TypeParam*> tparams = typ->typeParams;
    // The check below runs after this call has returned, when the caller's targs may be gone. The
    // closure therefore holds an arena copy, and captures pos and tparams by value.
    std::span<Type*> args = state.arena.copy(std::span<Type* const>(targs.data(), targs.size()));
    later([this, pos, tparams, args]() {
      SubstMap smap{tparams, std::span<Type* const>(args.data(), args.size())};
      // Checking stops at the first type argument that fails, so one instantiation gives at most
      // one of these errors. The bound is substituted first because it may mention other type
      // parameters, as in [S ~[]E, E any].
      for (std::size_t i = 0; i < tparams.size() && i < args.size(); ++i) {
        // The constraint as an interface: a bare bound like *T is implicit interface{*T}.
        Type* bound = subst(*state.instances, underlying(tparams[i]), smap);
        if (!implements(args[i], bound, true)) {
          softErrorf(pos, args[i], " does not satisfy ", tparams[i]->bound);
          return;
        }
      }
    });
  }
  return inst;
}

// Instantiates the generic function in x with the type arguments in ix, inferring missing ones if
// infer is set. A non-empty result comes back only when infer is false and some are missing:
// f[int] for a function with two type parameters returns {int} and leaves x generic. An empty
// result covers both success and failure, so callers must look at x.mode.
std::vector<Type*> Checker::funcInst(Target* T, Pos pos, Operand& x, syntax::Expr* ix, bool infer) {
  std::vector<Type*> targs;
  std::span<syntax::Expr*> xlist;
  if (ix != nullptr) {
    xlist = indicesOf(ix);
    // From here on x stands for the whole index expression, so that the instance is recorded under
    // f[int] and not under f alone.
    x.expr = ix;
    targs = typeList(xlist);
    if (targs.empty()) {
      x.mode = OperandMode::Invalid;
      return {};
    }
  }
  auto* sig = as<Signature>(x.type);
  if (sig == nullptr) {
    x.mode = OperandMode::Invalid;
    return {};
  }
  std::size_t got = targs.size(), want = sig->typeParams.size();
  if (got > want) {
    // More arguments than wanted means at least one was written, so xlist is not empty here and
    // its last entry can carry the position.
    errorf(syntax::nodePos(xlist[got - 1]), "got ", got, " type arguments but want ", want);
    x.mode = OperandMode::Invalid;
    return {};
  }
  if (got < want) {
    if (!infer) return targs;
    // Infer the rest, from the assignment target if there is one.
    std::vector<Operand> args;
    // Without a target, params and args both stay empty, and inference has only the given type
    // arguments and the type parameters themselves to work from.
    Tuple* params = newTuple({});
    bool reverse = false;
    if (T != nullptr && T->sig != nullptr) {
      // Inference runs backwards here: the function's own shape becomes the type of a single
      // parameter, and the target type is passed as its argument. For var g func(int) = f with f[P
      // any](P), matching func(P) against func(int) gives P = int.
      Signature* gsig = newSignature();
      gsig->params = sig->params;
      gsig->results = sig->results;
      gsig->variadic = sig->variadic;
      Var* param = newVar(VarKind::ParamVar, syntax::nodePos(x.expr), "", gsig);
      params = newTuple(std::span<Var* const>(&param, 1));
      Operand target;
      target.mode = OperandMode::Value;
      target.expr = x.expr;
      target.type = T->sig;
      args.push_back(std::move(target));
      reverse = true;
    }
    // Fresh type parameters keep a recursive call apart from the function's own.
    auto [tparams, renamed] = renameTParams(sig->typeParams, params);
    auto* renamedParams = as<Tuple>(renamed);
    std::vector<Type*> inferred =
        this->infer(pos, tparams, targs, renamedParams != nullptr ? renamedParams : params, args, reverse);
    // At least one type parameter is wanted at this point, so an empty list can only mean that
    // inference failed.
    if (inferred.empty()) {
      x.mode = OperandMode::Invalid;
      return {};
    }
    targs = std::move(inferred);
  }
  std::span<Type*> args = copySpan(targs);
  x.type = instantiateSignature(syntax::nodePos(x.expr), x.expr, sig, args);
  x.mode = OperandMode::Value;
  return {};
}

// ---- calls -----------------------------------------------------------------------------

namespace {

// genericExprList checks call arguments, allowing generic functions (they
// may be inferred from the parameters); partial holds any explicit type
// arguments of a partially instantiated generic argument.
void genericExprList(Checker& check, std::span<syntax::Expr*> elist, std::vector<std::vector<Type*>>* partial,
                     OperandList& out) {
  std::pmr::vector<Operand>& res = out.items;
  auto one = [&](syntax::Expr* e, std::size_t i) {
    Operand x;
    if (isIndexed(e) && check.indexExpr(x, e)) {
      std::vector<Type*> targs = check.funcInst(nullptr, syntax::nodePos(e), x, e, false);
      if (!targs.empty()) {
        if (partial->size() <= i) partial->resize(i + 1);
        (*partial)[i] = std::move(targs);
        x.expr = e;
      } else {
        check.record(x);
      }
      return x;
    }
    if (elist.size() == 1) {
      check.rawExpr(nullptr, x, e, nullptr, true);
      check.exclude(x, modeBit(OperandMode::NoValue) | modeBit(OperandMode::Builtin) | modeBit(OperandMode::TypeExpr));
    } else {
      check.genericExpr(x, e);
    }
    return x;
  };
  if (elist.size() == 1) {
    Operand x = one(elist[0], 0);
    // f(g()): the results of g are the arguments.
    if (auto* t = as<Tuple>(x.type); t != nullptr && !x.invalid()) {
      res.resize(t->size());
      for (std::size_t i = 0; i < t->size(); ++i) {
        res[i].mode = OperandMode::Value;
        res[i].expr = elist[0];
        res[i].type = t->at(i)->type();
      }
      return;
    }
    res.push_back(std::move(x));
    return;
  }
  res.reserve(elist.size());
  for (std::size_t i = 0; i < elist.size(); ++i) res.push_back(one(elist[i], i));
}

Signature* argumentsImpl(Checker& check, syntax::CallExpr* call, Signature* sig, std::span<Type*> explicitTargs,
                         std::span<Operand> args, const std::vector<std::vector<Type*>>* partial) {
  Signature* rsig = sig;
  std::size_t nargs = args.size();
  std::size_t npars = sig->params->size();
  bool ddd = hasDots(call);

  // With a variadic function and no "...", the last parameter stands for
  // as many parameters of the element type as there are extra arguments.
  Tuple* sigParams = sig->params;
  bool adjusted = false;
  if (sig->variadic) {
    if (ddd) {
      if (call->Args.size() == 1 && nargs > 1) {
        check.errorf(call->EllipsisPos, "cannot use ... with ", nargs, "-valued ", call->Args[0]);
        return rsig;
      }
    } else if (npars > 0) {
      if (nargs + 1 >= npars) {
        // The adjusted parameters are made in place (a variadic call is common).
        auto* adjustedParams = check.make<Tuple>();
        adjustedParams->vars = check.state.arena.array<Var*>(nargs);
        std::span<Var*> vars = adjustedParams->vars;
        std::copy(sig->params->vars.begin(), sig->params->vars.end() - 1, vars.begin());
        Var* last = sig->params->vars[npars - 1];
        Type* elem = invalidType();
        if (auto* s = as<Slice>(last->type())) elem = s->elem;
        for (std::size_t i = npars - 1; i < nargs; ++i) {
          Var* v = check.newVar(VarKind::ParamVar, last->pos, last->name, elem);
          v->pkg = last->pkg;
          vars[i] = v;
        }
        sigParams = adjustedParams;
        adjusted = true;
        npars = nargs;
      } else {
        --npars;  // for the message below
      }
    }
  } else if (ddd) {
    check.errorf(call->EllipsisPos, "cannot use ... in call to non-variadic ", call->Fun);
    return rsig;
  }

  if (nargs != npars) {
    if (nargs > npars)
      check.errorf(operandPos(args[npars]), "too many arguments in call to ", call->Fun);
    else
      check.errorf(call->Rparen, "not enough arguments in call to ", call->Fun);
    return rsig;
  }

  // Type parameters to infer: the callee's, then those of generic function
  // arguments, all renamed so that a recursive call does not confuse them
  // with the enclosing function's own.
  std::size_t n = sig->typeParams.size();
  std::vector<TypeParam*> tparams;
  if (n > 0) {
    auto [renamed, renamedParams] = check.renameTParams(sig->typeParams, sigParams);
    tparams = std::move(renamed);
    if (auto* t = as<Tuple>(renamedParams)) sigParams = t;
  }
  std::vector<Type*> targs(explicitTargs.begin(), explicitTargs.end());
  if (n > 0) targs.resize(n, nullptr);
  std::vector<std::size_t> genericArgs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto* asig = as<Signature>(args[i].type);
    if (asig == nullptr || asig->typeParams.empty() || args[i].invalid()) continue;
    auto [atparams, renamedSig] = check.renameTParams(asig->typeParams, asig);
    auto* rs = as<Signature>(renamedSig);
    if (rs == nullptr) continue;
    // A new signature object: the argument gets its own type identity.
    Signature* copy = check.make<Signature>(*rs);
    copy->typeParams = check.copySpan(atparams);
    args[i].type = copy;
    tparams.insert(tparams.end(), atparams.begin(), atparams.end());
    if (partial != nullptr && i < partial->size())
      targs.insert(targs.end(), (*partial)[i].begin(), (*partial)[i].end());
    targs.resize(tparams.size(), nullptr);
    genericArgs.push_back(i);
  }

  if (!tparams.empty()) {
    std::vector<Type*> inferred =
        check.infer(syntax::nodePos(call), tparams, targs, sigParams, args, false, call->Fun);
    if (inferred.empty()) return rsig;
    if (n > 0) {
      std::span<Type*> calleeTargs = check.copySpan(std::vector<Type*>(inferred.begin(), inferred.begin() + n));
      rsig = check.instantiateSignature(syntax::nodePos(call), call->Fun, sig, calleeTargs);
      if (adjusted) {
        SubstMap smap{std::span<TypeParam* const>(tparams.data(), n), std::span<Type* const>(calleeTargs.data(), n)};
        if (auto* t = as<Tuple>(subst(*check.state.instances, sigParams, smap))) sigParams = t;
      } else {
        sigParams = rsig->params;
      }
    }
    // Generic function arguments are instantiated with what was inferred for them.
    std::size_t j = n;
    for (std::size_t i : genericArgs) {
      auto* asig = as<Signature>(args[i].type);
      std::size_t k = j + asig->typeParams.size();
      std::span<Type*> atargs = check.copySpan(std::vector<Type*>(inferred.begin() + j, inferred.begin() + k));
      args[i].type = check.instantiateSignature(operandPos(args[i]), args[i].expr, asig, atargs);
      check.record(args[i]);
      j = k;
    }
  }

  if (!args.empty()) {
    const Checker::AssignContext context("argument", call->Fun);
    for (std::size_t i = 0; i < args.size() && i < sigParams->size(); ++i)
      check.assignDiscarded(args[i], sigParams->vars[i]->type(), context);
  }
  return rsig;
}

}  // namespace

Signature* Checker::arguments(syntax::CallExpr* call, Signature* sig, std::span<Type*> targs,
                              std::span<syntax::Expr*>, std::span<Operand> args) {
  return argumentsImpl(*this, call, sig, targs, args, nullptr);
}

void Checker::exprList(std::span<syntax::Expr*> elist, OperandList& list) {
  if (elist.size() == 1) return multiExpr(elist[0], false, nullptr, list);
  list.items.clear();
  list.items.resize(elist.size());
  for (std::size_t i = 0; i < elist.size(); ++i) expr(nullptr, list.items[i], elist[i]);
}

ExprKind Checker::callExpr(Operand& x, syntax::CallExpr* call) {
  syntax::Expr* ix = isIndexed(call->Fun) ? call->Fun : nullptr;
  if (ix != nullptr) {
    // f[T](...): a generic function with (some) type arguments.
    if (!indexExpr(x, ix)) ix = nullptr;
    x.expr = call->Fun;
    record(x);
  } else {
    exprOrType(x, call->Fun, true);
  }

  switch (x.mode) {
    case OperandMode::Invalid:
      use(call->Args);
      x.expr = call;
      return ExprKind::Statement;
    case OperandMode::TypeExpr: {
      // A conversion T(x).
      if (isGeneric(x.type)) {
        errorf(operandPos(x), "cannot use generic type ", x.expr, " without instantiation");
        x.mode = OperandMode::Invalid;
        x.expr = call;
        return ExprKind::Conversion;
      }
      Type* T = x.type;
      x.mode = OperandMode::Invalid;
      switch (call->Args.size()) {
        case 0: errorf(call->Rparen, "missing argument in conversion to ", T); break;
        case 1:
          expr(nullptr, x, call->Args[0]);
          if (!x.invalid()) {
            if (hasDots(call)) {
              errorf(syntax::nodePos(call->Args[0]), "invalid use of ... in conversion to ", T);
              break;
            }
            if (auto* t = as<Interface>(underlying(T)); t != nullptr && !isTypeParam(T)) {
              if (!typeSet(t)->isMethodSet()) {
                errorf(syntax::nodePos(call), "cannot use interface ", T,
                       " in conversion (contains specific type constraints or is comparable)");
                x.mode = OperandMode::Invalid;
                break;
              }
            }
            conversion(x, T);
          }
          break;
        default:
          use(call->Args);
          errorf(syntax::nodePos(call->Args.back()), "too many arguments in conversion to ", T);
          break;
      }
      x.expr = call;
      return ExprKind::Conversion;
    }
    case OperandMode::Builtin: {
      BuiltinId id = x.id;
      if (!builtin(x, call, id)) x.mode = OperandMode::Invalid;
      x.expr = call;
      // A call to a built-in with a non-constant result counts as a call.
      if (x.mode != OperandMode::Invalid && x.mode != OperandMode::Constant) env.hasCallOrRecv = true;
      return builtinIsStatement(id) ? ExprKind::Statement : ExprKind::Expression;
    }
    default: break;
  }

  // A function call: the callee's type set must consist of signatures.
  Signature* sig = nullptr;
  bool isFunc = typeSetMembers(x.type, [&](Type*, Type* u) {
    if (u == nullptr) return false;
    auto* s = as<Signature>(u);
    if (s == nullptr) return false;
    if (sig != nullptr && !identical(sig, s)) return false;
    sig = s;
    return true;
  });
  if (!isFunc || sig == nullptr) {
    // Like go/types: the arguments stay unchecked, and an operand of invalid
    // type (or of a type whose underlying type is invalid) was reported already.
    if (underlying(x.type) != invalidType())
      errorf(operandPos(x), "invalid operation: cannot call non-function ", x.expr);
    x.mode = OperandMode::Invalid;
    x.expr = call;
    return ExprKind::Statement;
  }

  bool wasGeneric = !sig->typeParams.empty();
  std::vector<Type*> targs;
  if (ix != nullptr) {
    std::span<syntax::Expr*> xlist = indicesOf(ix);
    targs = typeList(xlist);
    if (targs.empty()) {
      use(call->Args);
      x.mode = OperandMode::Invalid;
      x.expr = call;
      return ExprKind::Statement;
    }
    std::size_t got = targs.size(), want = sig->typeParams.size();
    if (got > want) {
      errorf(syntax::nodePos(xlist[want]), "got ", got, " type arguments but want ", want);
      use(call->Args);
      x.mode = OperandMode::Invalid;
      x.expr = call;
      return ExprKind::Statement;
    }
    // All type arguments given: instantiate now.
    if (got == want && want > 0) {
      sig = instantiateSignature(lbrackOf(ix), ix, sig, copySpan(targs));
      targs.clear();
    }
  }

  std::vector<std::vector<Type*>> partial;
  OperandList args;
  genericExprList(*this, call->Args, &partial, args);
  std::span<Type*> explicitTargs = targs.empty() ? std::span<Type*>() : copySpan(targs);
  sig = argumentsImpl(*this, call, sig, explicitTargs, args.items, &partial);
  if (wasGeneric && sig->typeParams.empty()) recordTypeAndValue(call->Fun, OperandMode::Value, sig, {});

  switch (sig->results->size()) {
    case 0: x.mode = OperandMode::NoValue; break;
    case 1:
      x.mode = OperandMode::Value;
      x.type = sig->results->vars[0]->type();
      break;
    default:
      x.mode = OperandMode::Value;
      x.type = sig->results;
      break;
  }
  x.expr = call;
  env.hasCallOrRecv = true;
  // Inference failed: the result types are unknown.
  if (x.mode == OperandMode::Value && !sig->typeParams.empty()) x.mode = OperandMode::Invalid;
  return ExprKind::Statement;
}

// ---- selectors ---------------------------------------------------------------------------

void Checker::selector(Operand& x, syntax::SelectorExpr* e, bool wantType) {
  // Package-qualified names such as fmt.Println come first, because a package name is not an
  // operand and could not be evaluated as one below.
  if (qualifiedIdent(x, e, wantType)) return;

  auto fail = [&]() {
    x.mode = OperandMode::Invalid;
    x.type = invalidType();
    x.expr = e;
  };
  std::string_view sel = e->Sel->Name();

  exprOrType(x, e->X, false);
  switch (x.mode) {
    case OperandMode::Builtin:
      errorf(e->Sel->NamePos, "invalid use of ", x.expr, " in selector expression");
      return fail();
    case OperandMode::Invalid: return fail();
    default: break;
  }
  // A type can be selected only from a package, which was dealt with above; what remains is a
  // field or method.
  if (wantType) {
    errorf(e->Sel->NamePos, e, " is not a type");
    return fail();
  }

  // Whether x is addressable decides if methods with pointer receivers may be selected on it, and
  // pkg decides which unexported names are visible.
  LookupResult found = lookupFieldOrMethod(x.type, x.mode == OperandMode::Variable, pkg, sel);
  if (found.obj == nullptr) {
    // An invalid operand type has been reported where it arose, so this fails without a second
    // error.
    if (!isValid(underlying(x.type))) return fail();
    if (found.ambiguous) {
      errorf(e->Sel->NamePos, "ambiguous selector ", e);
    } else if (found.indirect) {
      if (x.mode == OperandMode::TypeExpr)
        errorf(e->Sel->NamePos, "invalid method expression ", e, " (needs pointer receiver (*", x.type, ").", sel, ")");
      else
        errorf(e->Sel->NamePos, "cannot call pointer method ", sel, " on ", x.type);
    } else {
      errorf(e->Sel->NamePos, e, " undefined (type ", x.type, " has no field or method ", sel, ")");
    }
    return fail();
  }

  if (x.mode == OperandMode::TypeExpr) {
    // A method expression T.m: a function with the receiver as first parameter.
    auto* m = as<Func>(found.obj);
    // The lookup also finds fields, but T.f through a type has no value to read from, so only
    // methods are accepted.
    if (m == nullptr) {
      errorf(e->Sel->NamePos, e, " undefined (type ", x.type, " has no method ", sel, ")");
      return fail();
    }
    recordUse(e->Sel, m);
    // Must run before x.type is replaced by the new function type, as the selection records the
    // receiver type. The other two branches keep the same order.
    recordSelection(e, 2, x.type, m, found.index, found.indirect);
    auto* sig = as<Signature>(m->type());
    if (sig == nullptr || sig->recv == nullptr) {
      errorf(syntax::nodePos(e), "illegal cycle in method declaration");
      return fail();
    }
    std::string_view name;
    // Go parameter lists are either fully named or fully unnamed, so the receiver follows the
    // first parameter. func (T) M(a int) becomes func(_ T, a int), and func (t T) M(int) becomes
    // func(T, int).
    if (!sig->params->vars.empty() && !sig->params->vars[0]->name.empty()) {
      name = sig->recv->name;
      if (name.empty()) name = "_";
    }
    std::vector<Var*> params;
    params.reserve(sig->params->size() + 1);
    // The parameter gets the type written before the dot, not the declared receiver type. If Outer
    // embeds Inner and Inner has M, then Outer.M takes an Outer.
    Var* recv = newVar(VarKind::ParamVar, sig->recv->pos, name, x.type);
    recv->pkg = sig->recv->pkg;
    params.push_back(recv);
    params.insert(params.end(), sig->params->vars.begin(), sig->params->vars.end());
    Signature* fn = newSignature();
    fn->typeParams = sig->typeParams;
    fn->params = newTuple(params);
    fn->results = sig->results;
    fn->variadic = sig->variadic;
    x.mode = OperandMode::Value;
    x.type = fn;
  } else if (auto* field = as<Var>(found.obj)) {
    recordUse(e->Sel, field);
    recordSelection(e, 0, x.type, field, found.index, found.indirect);
    // A field is addressable if its operand is, or if the path to it goes through a pointer. So
    // f().x can be assigned when f returns a pointer to a struct, but not when it returns the
    // struct itself.
    x.mode = x.mode == OperandMode::Variable || found.indirect ? OperandMode::Variable : OperandMode::Value;
    x.type = field->type();
  } else if (auto* m = as<Func>(found.obj)) {
    // A method value: the method's signature without the receiver.
    recordUse(e->Sel, m);
    recordSelection(e, 1, x.type, m, found.index, found.indirect);
    auto* sig = as<Signature>(m->type());
    if (sig == nullptr) return fail();
    // The signature is copied because the declared method still needs its receiver; clearing it in
    // place would change the method for other users.
    Signature* fn = make<Signature>(*sig);
    fn->recv = nullptr;
    x.mode = OperandMode::Value;
    x.type = fn;
  } else {
    return fail();
  }
  x.expr = e;
}

// ---- use ------------------------------------------------------------------------------------

namespace {

bool useOne(Checker& check, syntax::Expr* e, bool lhs) {
  if (e == nullptr) return true;
  Operand x;
  syntax::Expr* n = unparen(e);
  if (auto* id = syntax::as<syntax::Ident>(n)) {
    if (id->Name() == "_") return true;
    // An assignment target is not a use of the variable.
    Var* v = nullptr;
    bool vUsed = false;
    if (lhs) {
      if (auto* w = as<Var>(check.lookup(id->Name())); w != nullptr && w->pkg == check.pkg) {
        v = w;
        vUsed = w->used;
      }
    }
    check.exprOrType(x, id, true);
    if (v != nullptr) v->markUsed(vUsed);
  } else {
    check.rawExpr(nullptr, x, e, nullptr, true);
  }
  return !x.invalid();
}

}  // namespace

bool Checker::use(std::span<syntax::Expr* const> args) {
  bool ok = true;
  // useOne stands to the left of && so that it runs for each expression even after one has failed.
  // The other way round, later arguments would be skipped and their variables reported as unused.
  for (syntax::Expr* e : args) ok = useOne(*this, e, false) && ok;
  return ok;
}

bool Checker::useLHS(std::span<syntax::Expr* const> args) {
  bool ok = true;
  // Only plain identifiers, with or without parentheses, keep their used flag. In a target such as
  // a[i], both a and i are evaluated normally.
  for (syntax::Expr* e : args) ok = useOne(*this, e, true) && ok;
  return ok;
}

}  // namespace golang::types
