// Range clauses: what a range expression yields (integers, strings, arrays
// and pointers to arrays, slices, maps, channels, iterator functions) and
// the declaration of or assignment to the iteration variables.
#include <array>
#include <string>

#include "golang/types/expr_internal.h"
#include "golang/types/stmt_internal.h"
#include "golang/types/typestring.h"

namespace golang::types {

namespace {

// The answer of rangeKeyVal. When ok is false, cause may be empty, and checkRangeStmt then reports
// the failure without a reason. When ok is true, a null key or val is a limit, not an error, until
// the statement names a variable in that place.
struct RangeTypes {
  Type* key = nullptr;  // null: no key variable permitted
  Type* val = nullptr;  // null: no value variable permitted
  std::string cause;    // why ranging is not permitted, if known
  bool ok = false;
};

// Both types are invalidType rather than null, and checkRangeStmt treats the two alike when it
// sets up variables: neither gives a variable a type.
RangeTypes bad(std::string cause) { return {invalidType(), invalidType(), std::move(cause), false}; }

// commonUnderForRange is the common underlying type of t's type set; a
// channel in it must permit receiving. On failure cause says why.
Type* commonUnderForRange(Type* t, bool receive, std::string* cause) {
  // cu is the common type so far and ct the type set member it came from, kept so that messages
  // can name both sides of a mismatch. If no member is visited, cu stays null and the caller gets
  // null with an empty cause.
  Type* ct = nullptr;
  Type* cu = nullptr;
  bool failed = false;
  typeSetMembers(t, [&](Type* tt, Type* u) {
    if (receive) {
      if (auto* ch = as<Chan>(u); ch != nullptr && ch->dir == ChanDir::SendOnly) {
        *cause = "receive from send-only channel " + typeString(tt);
        failed = true;
        return false;
      }
    }
    if (u == nullptr) {
      *cause = "no specific type";
      failed = true;
      return false;
    }
    if (cu == nullptr) {
      ct = tt;
      cu = u;
      return true;
    }
    // Two channel types need not be identical: the same element type is enough if the directions
    // agree or one of them is bidirectional. For chan int and then <-chan int, cu moves to <-chan
    // int; in the opposite order it stays <-chan int.
    auto* chu = as<Chan>(cu);
    auto* ch = as<Chan>(u);
    if (chu != nullptr && ch != nullptr) {
      if (!identical(chu->elem, ch->elem)) {
        *cause = "channels " + typeString(ct) + " and " + typeString(tt) + " have different element types";
        failed = true;
        return false;
      }
      if (chu->dir == ch->dir) return true;
      if (chu->dir == ChanDir::SendRecv) {
        ct = tt;  // keep the restricted direction
        cu = u;
        return true;
      }
      if (ch->dir != ChanDir::SendRecv) {
        *cause = "channels " + typeString(ct) + " and " + typeString(tt) + " have conflicting directions";
        failed = true;
        return false;
      }
      return true;
    }
    if (!identical(cu, u)) {
      *cause = typeString(ct) + " and " + typeString(tt) + " have different underlying types";
      failed = true;
      return false;
    }
    return true;
  });
  return failed ? nullptr : cu;
}

// Only one pointer level is removed, and only when an array lies under it: *[3]int becomes [3]int,
// while *[]int and **[3]int come back unchanged and end up in the default case of rangeKeyVal.
Type* arrayPtrDeref(Type* t) {
  if (auto* p = as<Pointer>(t))
    if (auto* a = as<Array>(underlying(p->elem))) return a;
  return t;
}

// rangeKeyVal gives the key and value types a range over orig produces.
RangeTypes rangeKeyVal(Type* orig) {
  std::string cause;
  Type* rtyp = commonUnderForRange(orig, true, &cause);
  if (rtyp == nullptr) return bad(std::move(cause));

  const std::string wantIter = "func must be func(yield func(...) bool): ";
  Type* t = arrayPtrDeref(rtyp);
  switch (t->kind) {
    case TypeKind::Basic:
      if (isString(t)) return {basicType(BasicKind::Int), universeRune(), {}, true};
      // The key is orig, not its underlying type, so ranging over a value of a defined integer
      // type yields that defined type. An untyped constant stays untyped here; checkRangeStmt
      // settles its type through the variable.
      if (isInteger(t)) return {orig, nullptr, {}, true};
      break;
    case TypeKind::Array: return {basicType(BasicKind::Int), as<Array>(t)->elem, {}, true};
    case TypeKind::Slice: return {basicType(BasicKind::Int), as<Slice>(t)->elem, {}, true};
    case TypeKind::Map: return {as<Map>(t)->key, as<Map>(t)->elem, {}, true};
    case TypeKind::Chan: return {as<Chan>(t)->elem, nullptr, {}, true};
    case TypeKind::Signature: {
      auto* sig = as<Signature>(t);
      if (sig->params->size() != 1) return bad(wantIter + "wrong argument count");
      if (sig->results->size() != 0) return bad(wantIter + "unexpected results");
      std::string yieldCause;
      // The yield parameter may itself have a type set, so its common type is sought too. Nothing
      // is received from it, hence receive is false; a channel is turned down just below as not
      // being a func.
      Type* u = commonUnderForRange(sig->params->at(0)->type(), false, &yieldCause);
      auto* cb = as<Signature>(u);
      if (cb == nullptr) {
        if (u == nullptr && !yieldCause.empty()) return bad(wantIter + "in yield type, " + yieldCause);
        return bad(wantIter + "argument is not func");
      }
      if (cb->params->size() > 2) return bad(wantIter + "yield func has too many parameters");
      // The result must be identical to the predeclared bool. A defined type such as type B bool
      // fails as well, but gets its own message.
      if (cb->results->size() != 1 || !identical(cb->results->at(0)->type(), basicType(BasicKind::Bool))) {
        if (cb->results->size() == 1 && isBoolean(cb->results->at(0)->type()))
          return bad(wantIter + "yield func returns user-defined boolean, not bool");
        return bad(wantIter + "yield func does not return bool");
      }
      // The yield parameters become the iteration variables: func(yield func(int) bool) gives key
      // int and a null val, and func(yield func() bool) leaves both null, which still permits a
      // range without variables.
      RangeTypes r;
      r.ok = true;
      if (cb->params->size() >= 1) r.key = cb->params->at(0)->type();
      if (cb->params->size() >= 2) r.val = cb->params->at(1)->type();
      return r;
    }
    default: break;
  }
  return {};
}

}  // namespace

void checkRangeStmt(Checker& check, unsigned inner, syntax::RangeStmt* s) {
  syntax::Expr* sKey = s->Key;
  syntax::Expr* sValue = s->Value;
  bool isDef = s->Tok == syntax::Token::DEFINE;

  Operand x;
  check.env.hasCallOrRecv = false;
  if (s->X != nullptr) check.expr(nullptr, x, s->X);

  Type* key = nullptr;
  Type* val = nullptr;
  if (!x.invalid()) {
    // All the errors below are soft and none returns early, so the variables are still declared
    // and the body is still checked.
    RangeTypes r = rangeKeyVal(x.type);
    Pos xpos = operandPos(x);
    if (!r.ok && !r.cause.empty()) {
      check.softErrorf(xpos, "cannot range over ", describe(x), ": ", r.cause);
    } else if (!r.ok) {
      check.softErrorf(xpos, "cannot range over ", describe(x));
    } else if (r.key == nullptr && sKey != nullptr) {
      check.softErrorf(syntax::nodePos(sKey), "range over ", describe(x), " permits no iteration variables");
    } else if (r.val == nullptr && sValue != nullptr) {
      check.softErrorf(syntax::nodePos(sValue), "range over ", describe(x), " permits only one iteration variable");
    }
    key = r.key;
    val = r.val;
  }

  // The block scope opens after the range clause: := variables live in it.
  check.openScope(s, "range");
  std::array<syntax::Expr*, 2> lhs{sKey, sValue};
  std::array<Type*, 2> rhs{key, val};
  // An integer range hands x itself to the variable instead of a made-up operand, so that an
  // untyped constant is converted by the usual rules: in for i := range 10, i becomes int.
  bool rangeOverInt = !x.invalid() && isInteger(x.type);

  if (isDef) {
    std::vector<Var*> vars;
    for (std::size_t i = 0; i < 2; ++i) {
      if (lhs[i] == nullptr) continue;
      Var* obj = nullptr;
      if (auto* ident = syntax::as<syntax::Ident>(lhs[i])) {
        obj = check.newVar(VarKind::LocalVar, ident->NamePos, ident->Name(), nullptr);
        check.recordDef(ident, obj);
        if (ident->Name() != "_") vars.push_back(obj);  // _ is never new
      } else {
        check.errorf(syntax::nodePos(lhs[i]), "cannot declare ", lhs[i]);
        obj = check.newVar(VarKind::LocalVar, syntax::nodePos(lhs[i]), "_", nullptr);
      }
      Type* typ = rhs[i];
      if (typ == nullptr || typ == invalidType()) {
        obj->typ = invalidType();
        obj->used = true;  // no "declared and not used" after an error
        continue;
      }
      if (rangeOverInt) {
        check.initVar(obj, x, "range clause");
      } else {
        Operand y;
        y.mode = OperandMode::Value;
        y.expr = lhs[i];  // no better expression for the value
        y.type = typ;
        check.initVar(obj, y, "assignment");  // the error is about the variable
      }
      // Later uses of the variable rely on a non-null type, even if its initialization set none.
      if (obj->typ == nullptr) obj->typ = invalidType();
    }
    if (!vars.empty()) {
      // Declaring waits until both variables have their types, and their scope starts at the body,
      // so neither is visible in the range clause itself.
      Pos scopePos = s->Body != nullptr ? syntax::nodePos(s->Body) : syntax::nodeEnd(s);
      for (Var* obj : vars) check.declare(check.env.scope, nullptr, obj, scopePos);
    } else {
      check.errorf(s->TokPos, "no new variables on left side of :=");
    }
  } else if (sKey != nullptr) {
    for (std::size_t i = 0; i < 2; ++i) {
      if (lhs[i] == nullptr) continue;
      Type* typ = rhs[i];
      // A missing or invalid type has been reported above, so the assignment is skipped rather
      // than causing a second error.
      if (typ == nullptr || typ == invalidType()) continue;
      if (rangeOverInt) {
        // This may change x: with a float64 variable and range 10, x ends up as float64, which the
        // check below rejects.
        check.assignVar(lhs[i], nullptr, &x, "range clause");
        // An untyped x got its type from the variable; it must be an integer.
        if (!x.invalid() && !isInteger(x.type))
          check.softErrorf(syntax::nodePos(lhs[i]), "cannot use iteration variable of type ", x.type);
      } else {
        Operand y;
        y.mode = OperandMode::Value;
        y.expr = lhs[i];
        y.type = typ;
        check.assignVar(lhs[i], nullptr, &y, "assignment");
      }
    }
  } else if (rangeOverInt) {
    // Without variables an untyped x must still convert to its default type.
    check.assignment(x, nullptr, "range clause");
  }

  // The body is checked before closeScope because it must see the iteration variables, and even
  // after a bad range clause, so that its own errors are reported too.
  if (s->Body != nullptr) checkStmt(check, inner, s->Body);
  check.closeScope();
}

}  // namespace golang::types
