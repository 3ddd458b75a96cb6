// Assignments: assignability, initialisation of constants and variables,
// assignment statements (n:n and n:1) and short variable declarations.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "golang/types/expr_internal.h"
#include "golang/types/instantiate.h"
#include "golang/types/lookup.h"
#include "golang/types/typestring.h"

namespace golang::types {

namespace {

// Lets assignableTo send a pointer-to-interface target through the interface branch, where a
// failed implements test settles the answer for a V that is not a type parameter.
bool isInterfacePtr(Type* t) {
  auto* p = as<Pointer>(underlying(t));
  return p != nullptr && isInterface(p->elem);
}

}  // namespace

// Tries Go's assignability rules in order and returns at the first that decides. cause may be
// null; it gets text for a missing or mismatched method or a needed type assertion, so false with
// an empty cause is a normal result.
bool assignableTo(Checker& check, Operand& x, Type* T, std::string* cause) {
  if (x.invalid() || !isValid(T)) return true;  // avoid follow-up errors
  // Kept as the caller gave it, before alias resolution, for the recursive call on V's terms
  // below.
  Type* origT = T;
  Type* V = unalias(x.type);
  T = unalias(T);
  if (identical(V, T)) return true;

  Type* Vu = underlying(V);
  Type* Tu = underlying(T);
  auto* Vp = as<TypeParam>(V);
  auto* Tp = as<TypeParam>(T);

  // An untyped value is assignable when it converts implicitly.
  if (isUntyped(Vu)) {
    // The value must convert to the terms of T one by one: an untyped string constant fits a
    // string term but fails on an int term. A null term carries no type to convert to and counts
    // as failure.
    if (Tp != nullptr) {
      return typeParamTerms(Tp, [&](const Term* t) {
        if (t == nullptr) return false;
        ConvertError code;
        return implicitTypeAndValue(check, x, t->type, nullptr, &code) != nullptr;
      });
    }
    ConvertError code;
    return implicitTypeAndValue(check, x, T, nullptr, &code) != nullptr;
  }

  // Identical underlying types, and at least one is not a named type.
  if (identical(Vu, Tu) && (!hasName(V) || !hasName(T)) && Vp == nullptr && Tp == nullptr) return true;

  // T is an interface (not a type parameter) and V implements it.
  if ((isa<Interface>(Tu) && Tp == nullptr) || isInterfacePtr(Tu)) {
    if (implements(V, T, false)) return true;
    // For an ordinary V the failed interface test is final. A type parameter V goes on, since its
    // terms may still be assignable one by one.
    if (Vp == nullptr) {
      if (cause != nullptr && check.reportsErrors()) {
        // Null when T is a pointer to an interface; the result is then false with no cause.
        if (auto* iface = as<Interface>(Tu)) {
          MissingMethodResult r = findMissingMethod(V, iface, true);
          if (r.method != nullptr && r.reason == MissingReason::WrongSig && r.found != nullptr) {
            // Both signatures, as go/types gives them: one that mentions an
            // invalid type makes the error a follow-on that is not reported.
            *cause = "wrong type for method ";
            *cause += r.method->name;
            // The method found on V is written first and the one the interface asks for second,
            // each on its own indented line.
            for (auto [label, f] : {std::pair{"\n\t\thave ", r.found}, std::pair{"\n\t\twant ", r.method}}) {
              *cause += label;
              *cause += f->name;
              if (auto* sig = as<Signature>(f->type())) writeSignature(*cause, sig);
            }
          } else if (r.method != nullptr) {
            *cause = "missing method ";
            *cause += r.method->name;
          }
        }
      }
      return false;
    }
    if (cause != nullptr) cause->clear();
  }

  // An interface value is not assignable to a non-interface, even when it could hold it.
  if (auto* Vi = as<Interface>(Vu); Vi != nullptr && Vp == nullptr) {
    // The roles are swapped here: T implementing V means the interface value might hold a T, which
    // earns the hint about a type assertion. Otherwise the later rules still run.
    if (implements(T, V, false)) {
      if (cause != nullptr) *cause = "need type assertion";
      return false;
    }
  }

  // A bidirectional channel is assignable to a channel type of the same element.
  if (auto* Vc = as<Chan>(Vu); Vc != nullptr && Vc->dir == ChanDir::SendRecv) {
    // With identical elements this answer is final: chan int goes to <-chan int, but two
    // differently named channel types are refused.
    if (auto* Tc = as<Chan>(Tu); Tc != nullptr && identical(Vc->elem, Tc->elem)) return !hasName(V) || !hasName(T);
  }

  if (Vp == nullptr && Tp == nullptr) return false;

  // Type parameters: the relation must hold for every type of the type set.
  if (!hasName(V) && Tp != nullptr) {
    bool ok = false;
    // The answer is taken from ok, which holds the result for the last term tried; it starts
    // false, so a null first term means not assignable.
    typeParamTerms(Tp, [&](const Term* t) {
      if (t == nullptr) return false;
      ok = assignableTo(check, x, t->type, cause);
      return ok;
    });
    return ok;
  }
  if (Vp != nullptr && !hasName(T)) {
    // The copy takes each term's type in turn, leaving x with its type parameter type for the
    // caller's messages.
    Operand y = x;
    bool ok = false;
    typeParamTerms(Vp, [&](const Term* t) {
      if (t == nullptr) return false;
      y.type = t->type;
      ok = assignableTo(check, y, origT, cause);
      return ok;
    });
    return ok;
  }
  // The side facing the type parameter has a name here, and the identity test at the top was the
  // one rule that could have accepted such a pair.
  return false;
}

void Checker::appendErrorPart(std::string& out, const AssignContext& context) {
  out += context.text;
  if (context.of != nullptr) {
    out += " to ";
    appendErrorPart(out, context.of);
  }
}

void Checker::assignment(Operand& x, Type* T, AssignContext context) {
  singleValue(x);
  switch (x.mode) {
    case OperandMode::Invalid: return;
    case OperandMode::Constant:
    case OperandMode::Variable:
    case OperandMode::MapIndex:
    case OperandMode::Value:
    case OperandMode::NilValue:
    case OperandMode::CommaOk:
    case OperandMode::CommaErr: break;
    default:
      errorf(operandPos(x), "cannot assign ", x.expr, " to ", T, " in ", context);
      x.mode = OperandMode::Invalid;
      return;
  }

  if (isUntyped(x.type)) {
    Type* target = T;
    // An untyped value assigned to an interface or without a target takes its default type.
    if (T == nullptr || isNonTypeParamInterface(T)) {
      if (T == nullptr && x.type == basicType(BasicKind::UntypedNil)) {
        errorf(operandPos(x), "use of untyped nil in ", context);
        x.mode = OperandMode::Invalid;
        return;
      }
      target = defaultType(x.type);
    }
    constant::Value val;
    ConvertError code = ConvertError::None;
    Type* newType = implicitTypeAndValue(*this, x, target, &val, &code);
    if (code != ConvertError::None) {
      const char* suffix = code == ConvertError::Truncated ? " (truncated)"
                           : code == ConvertError::Overflow ? " (overflows)"
                                                             : "";
      if (reportsErrors()) errorf(operandPos(x), "cannot use ", describe(x), " as ", target, " value in ", context, suffix);
      x.mode = OperandMode::Invalid;
      return;
    }
    if (val.known()) {
      x.val = val;
      updateExprVal(x.expr, val);
    }
    if (newType != x.type) {
      x.type = newType;
      updateExprType(x.expr, newType, false);
    }
  }

  // A generic function cannot be assigned without instantiation.
  if (auto* sig = as<Signature>(underlying(x.type)); sig != nullptr && !sig->typeParams.empty()) {
    errorf(operandPos(x), "cannot use generic function ", x.expr, " without instantiation in ", context);
    x.mode = OperandMode::Invalid;
    return;
  }
  if (T == nullptr) return;

  std::string cause;
  if (!assignableTo(*this, x, T, &cause)) {
    if (reportsErrors()) {
      if (!cause.empty())
        errorf(operandPos(x), "cannot use ", describe(x), " as ", T, " value in ", context, ": ", cause);
      else
        errorf(operandPos(x), "cannot use ", describe(x), " as ", T, " value in ", context);
    }
    x.mode = OperandMode::Invalid;
  }
}

// Leaves lhs with a type on every path, the invalid type if none could be found, while lhs->val is
// set on success alone.
void Checker::initConst(Const* lhs, Operand& x) {
  if (x.invalid() || !isValid(x.type) || (lhs->typ != nullptr && !isValid(lhs->typ))) {
    if (lhs->typ == nullptr) lhs->typ = invalidType();
    return;
  }
  if (x.mode != OperandMode::Constant) {
    errorf(operandPos(x), describe(x), " is not constant");
    if (lhs->typ == nullptr) lhs->typ = invalidType();
    return;
  }
  // The untyped type is kept, unlike in initVar: const c = 1 stays an untyped int constant.
  if (lhs->typ == nullptr) lhs->typ = x.type;
  assignment(x, lhs->typ, "constant declaration");
  if (x.invalid()) return;
  lhs->val = x.val;
}

bool Checker::isUnreadAssertion(const Var* lhs, const Operand& x) const {
  // var _ I = v, most often the static assertion that v's type implements
  // I: with a declared type and a typed value, initVar's only product is
  // whether v is assignable, an error at most, and x is dropped after it.
  return !state.typeErrorsRead && lhs->name == "_" && lhs->typ != nullptr && isValid(lhs->typ) && !x.invalid() &&
         x.type != nullptr && isValid(x.type) && !isUntyped(x.type);
}

void Checker::initVar(Var* lhs, Operand& x, std::string_view context) {
  if (x.invalid() || !isValid(x.type) || (lhs->typ != nullptr && !isValid(lhs->typ))) {
    if (lhs->typ == nullptr) lhs->typ = invalidType();
    x.mode = OperandMode::Invalid;
    return;
  }
  // Without a declared type the variable takes the value's (default) type.
  if (lhs->typ == nullptr) {
    Type* t = x.type;
    if (isUntyped(t)) {
      if (t == basicType(BasicKind::UntypedNil)) {
        errorf(operandPos(x), "use of untyped nil in ", context);
        lhs->typ = invalidType();
        x.mode = OperandMode::Invalid;
        return;
      }
      t = defaultType(t);
    }
    lhs->typ = t;
  }
  assignDiscarded(x, lhs->typ, context);  // every caller drops x
}

namespace {

// l counts variables and r counts values, which may differ from rhs.size(): for a, b = f() with
// three results the text is "2 variables but f returns 3 values".
void assignError(Checker& check, std::span<syntax::Expr*> rhs, std::size_t l, std::size_t r) {
  if (!check.reportsErrors() || rhs.empty()) return;
  std::string vars = std::to_string(l) + (l == 1 ? " variable" : " variables");
  std::string vals = std::to_string(r) + (r == 1 ? " value" : " values");
  syntax::Expr* rhs0 = rhs[0];
  if (rhs.size() == 1) {
    if (auto* call = syntax::as<syntax::CallExpr>(unparen(rhs0))) {
      check.errorf(syntax::nodePos(rhs0), "assignment mismatch: ", vars, " but ", call->Fun, " returns ", vals);
      return;
    }
  }
  check.errorf(syntax::nodePos(rhs0), "assignment mismatch: ", vars, " but ", vals);
}

// Call this with l and r unequal; anything but r > l is reported as too few.
void returnError(Checker& check, syntax::ReturnStmt* ret, std::size_t l, std::size_t r) {
  if (!check.reportsErrors()) return;
  check.errorf(ret->Return, r > l ? "too many return values" : "not enough return values");
}

// Variables with a declared type keep it; the others get the invalid type, which later checks
// treat as already reported.
void invalidateUntyped(std::span<Var*> lhs) {
  for (Var* v : lhs)
    if (v->typ == nullptr) v->typ = invalidType();
}

// A lone call, even in parentheses, may yield any number of values, so equal counts of expressions
// prove nothing and it must go through multiExpr.
bool isCallExpr(std::span<syntax::Expr*> rhs) {
  return rhs.size() == 1 && syntax::isa<syntax::CallExpr>(unparen(rhs[0]));
}

}  // namespace

void Checker::initVars(std::span<Var*> lhs, std::span<syntax::Expr*> origRhs, syntax::ReturnStmt* returnStmt) {
  std::string_view context = returnStmt != nullptr ? "return statement" : "assignment";
  std::size_t l = lhs.size(), r = origRhs.size();

  // One value per variable (a lone call may return several).
  if (l == r && !isCallExpr(origRhs)) {
    for (std::size_t i = 0; i < l; ++i) {
      Target target;
      Target* tp = nullptr;
      if (lhs[i]->typ != nullptr) {
        if (auto* sig = as<Signature>(underlying(lhs[i]->typ))) {
          target.sig = sig;
          target.desc = lhs[i]->name.empty() && returnStmt != nullptr ? "result variable" : lhs[i]->name;
          tp = &target;
        }
      }
      Operand x;
      expr(tp, x, origRhs[i]);
      if (isUnreadAssertion(lhs[i], x)) continue;
      initVar(lhs[i], x, context);
    }
    return;
  }

  if (r != 1) {
    if (use(origRhs)) {
      if (returnStmt != nullptr)
        returnError(*this, returnStmt, l, r);
      else
        assignError(*this, origRhs, l, r);
    }
    invalidateUntyped(lhs);
    return;
  }

  bool commaOk = false;
  OperandList results;
  multiExpr(origRhs[0], l == 2 && returnStmt == nullptr, &commaOk, results);
  std::pmr::vector<Operand>& rhs = results.items;
  r = rhs.size();
  if (l == r) {
    for (std::size_t i = 0; i < l; ++i) initVar(lhs[i], rhs[i], context);
    if (commaOk && !rhs[0].invalid() && !rhs[1].invalid()) recordCommaOkTypes(origRhs[0], rhs[0].type, rhs[1].type);
    return;
  }
  if (!rhs[0].invalid()) {
    if (returnStmt != nullptr)
      returnError(*this, returnStmt, l, r);
    else
      assignError(*this, origRhs, l, r);
  }
  invalidateUntyped(lhs);
}

namespace {

// lhsVar checks an assignment target and returns its type (null for _).
Type* lhsVar(Checker& check, syntax::Expr* lhs) {
  auto* ident = syntax::as<syntax::Ident>(unparen(lhs));
  if (ident != nullptr && ident->Name() == "_") {
    check.recordDef(ident, nullptr);
    return nullptr;
  }
  // Assigning to a variable does not use it.
  Var* v = nullptr;
  bool vUsed = false;
  if (ident != nullptr) {
    if (auto* w = as<Var>(check.lookup(ident->Name())); w != nullptr && w->pkg == check.pkg) {
      v = w;
      vUsed = w->used;
    }
  }
  Operand x;
  check.expr(nullptr, x, lhs);
  if (v != nullptr) v->markUsed(vUsed);
  if (x.invalid() || !isValid(x.type)) return invalidType();

  if (x.mode != OperandMode::Variable && x.mode != OperandMode::MapIndex) {
    if (auto* sel = syntax::as<syntax::SelectorExpr>(x.expr)) {
      Operand op;
      check.expr(nullptr, op, sel->X);
      if (op.mode == OperandMode::MapIndex) {
        check.errorf(operandPos(x), "cannot assign to struct field ", x.expr, " in map");
        return invalidType();
      }
    }
    check.errorf(operandPos(x), "cannot assign to ", x.expr, " (neither addressable nor a map index expression)");
    return invalidType();
  }
  return x.type;
}

}  // namespace

// assignVar checks lhs = rhs, or lhs = x when the value is already checked.
void Checker::assignVar(syntax::Expr* lhs, syntax::Expr* rhs, Operand* x, std::string_view context) {
  Type* T = lhsVar(*this, lhs);
  if (T != nullptr && !isValid(T)) {
    if (x != nullptr)
      x->mode = OperandMode::Invalid;
    else
      use(std::span<syntax::Expr* const>(&rhs, 1));
    return;
  }
  Operand value;
  if (x == nullptr) {
    Target target;
    Target* tp = nullptr;
    if (T != nullptr) {
      if (auto* sig = as<Signature>(underlying(T))) {
        target.sig = sig;
        target.desc = "variable";
        tp = &target;
      }
    }
    expr(tp, value, rhs);
    x = &value;
  }
  if (T == nullptr && context == "assignment") context = "assignment to _ identifier";
  assignDiscarded(*x, T, context);  // every caller drops x, or reads it for an error
}

void Checker::assignVars(std::span<syntax::Expr*> lhs, std::span<syntax::Expr*> origRhs) {
  std::size_t l = lhs.size(), r = origRhs.size();
  if (l == r && !isCallExpr(origRhs)) {
    for (std::size_t i = 0; i < l; ++i) assignVar(lhs[i], origRhs[i], nullptr, "assignment");
    return;
  }
  if (r != 1) {
    bool okLHS = useLHS(lhs);
    bool okRHS = use(origRhs);
    if (okLHS && okRHS) assignError(*this, origRhs, l, r);
    return;
  }
  bool commaOk = false;
  OperandList results;
  multiExpr(origRhs[0], l == 2, &commaOk, results);
  std::pmr::vector<Operand>& rhs = results.items;
  r = rhs.size();
  if (l == r) {
    for (std::size_t i = 0; i < l; ++i) assignVar(lhs[i], nullptr, &rhs[i], "assignment");
    if (commaOk && !rhs[0].invalid() && !rhs[1].invalid()) recordCommaOkTypes(origRhs[0], rhs[0].type, rhs[1].type);
    return;
  }
  if (!rhs[0].invalid()) assignError(*this, origRhs, l, r);
  useLHS(lhs);
}

void Checker::shortVarDecl(Pos pos, std::span<syntax::Expr*> lhs, std::span<syntax::Expr*> rhs) {
  std::size_t top = delayed.size();
  Scope* scope = env.scope;

  // Short lists (nearly all) are kept on the stack: there is one for every :=.
  constexpr std::size_t kShort = 8;
  Var* shortLists[2 * kShort];
  std::vector<Var*> longLists;
  std::span<Var*> lhsVars, newVarSlots;
  if (lhs.size() <= kShort) {
    lhsVars = std::span<Var*>(shortLists, lhs.size());
    newVarSlots = std::span<Var*>(shortLists + kShort, lhs.size());
  } else {
    longLists.resize(2 * lhs.size());
    lhsVars = std::span<Var*>(longLists.data(), lhs.size());
    newVarSlots = std::span<Var*>(longLists.data() + lhs.size(), lhs.size());
  }
  std::fill(lhsVars.begin(), lhsVars.end(), nullptr);
  std::size_t newCount = 0;
  std::unordered_set<std::string_view> seen;  // names met, for long lists
  auto repeated = [&](std::size_t i, std::string_view name) {
    if (lhs.size() > kShort) return !seen.insert(name).second;
    for (std::size_t j = 0; j < i; ++j) {
      auto* earlier = syntax::as<syntax::Ident>(lhs[j]);
      if (earlier != nullptr && earlier->Name() == name) return true;
    }
    return false;
  };
  bool hasErr = false;
  for (std::size_t i = 0; i < lhs.size(); ++i) {
    auto* ident = syntax::as<syntax::Ident>(lhs[i]);
    if (ident == nullptr) {
      useLHS(std::span<syntax::Expr* const>(&lhs[i], 1));
      errorf(syntax::nodePos(lhs[i]), "non-name ", lhs[i], " on left side of :=");
      hasErr = true;
      continue;
    }
    std::string_view name = ident->Name();
    if (name != "_") {
      if (repeated(i, name)) {
        errorf(ident->NamePos, name, " repeated on left side of :=");
        hasErr = true;
        continue;
      }
    }
    // A name already declared in this scope is assigned, not redeclared.
    if (Object* alt = scope->lookup(name)) {
      recordUse(ident, alt);
      if (auto* v = as<Var>(alt)) {
        lhsVars[i] = v;
      } else {
        errorf(ident->NamePos, "cannot assign to ", lhs[i]);
        hasErr = true;
      }
      continue;
    }
    Var* obj = newVar(VarKind::LocalVar, ident->NamePos, name, nullptr);
    lhsVars[i] = obj;
    if (name != "_") newVarSlots[newCount++] = obj;
    recordDef(ident, obj);
  }
  std::span<Var*> newVars = newVarSlots.first(newCount);
  // Placeholders keep the n:1 shape for names in error.
  for (std::size_t i = 0; i < lhsVars.size(); ++i) {
    if (lhsVars[i] == nullptr) lhsVars[i] = newVar(VarKind::LocalVar, syntax::nodePos(lhs[i]), "_", nullptr);
  }

  initVars(lhsVars, rhs, nullptr);
  processDelayed(top);

  if (newVars.empty() && !hasErr) {
    softErrorf(pos, "no new variables on left side of :=");
    return;
  }
  // The new variables are visible after the statement.
  Pos scopePos = rhs.empty() ? pos : syntax::nodeEnd(rhs.back());
  for (Var* obj : newVars) declare(scope, nullptr, obj, scopePos);
}

}  // namespace golang::types
