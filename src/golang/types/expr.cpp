// Expressions: the dispatch over expression kinds, unary and binary
// operators, shifts, comparisons, untyped operands and the delayed update
// of their final types, type assertions, and the single/multi-value entry
// points.
#include <string>

#include "golang/types/expr_internal.h"
#include "golang/types/lookup.h"

namespace golang::types {

using syntax::Token;

namespace {

bool isShift(Token op) { return op == Token::SHL || op == Token::SHR; }

// binary() hands these six operators to comparison(), and updateExprType stops at them because a
// comparison's result type says nothing about its operands.
bool isComparison(Token op) {
  switch (op) {
    case Token::EQL:
    case Token::NEQ:
    case Token::LSS:
    case Token::LEQ:
    case Token::GTR:
    case Token::GEQ: return true;
    default: return false;
  }
}

// A binary expression is located at its operator, so an overflow in a constant a * b points at the
// * and not at the node's own position.
Pos opPos(syntax::Expr* e) {
  if (e == nullptr) return NoPos;
  if (auto* b = syntax::as<syntax::BinaryExpr>(e)) return b->OpPos;
  return syntax::nodePos(e);
}

// AND and ARROW are absent because unary() returns for them before asking; TILDE arrives here
// already rewritten as XOR.
bool unaryOpAllowed(Token op, Type* t) {
  switch (op) {
    case Token::ADD:
    case Token::SUB: return allNumeric(t);
    case Token::XOR: return allInteger(t);
    case Token::NOT: return allBoolean(t);
    default: return false;
  }
}

// One type is enough because binary() asks after it has found both operand types identical. Shifts
// and comparisons have been handed off by then, so they fall to the default.
bool binaryOpAllowed(Token op, Type* t) {
  switch (op) {
    case Token::ADD: return allNumericOrString(t);
    case Token::SUB:
    case Token::MUL:
    case Token::QUO: return allNumeric(t);
    case Token::REM:
    case Token::AND:
    case Token::OR:
    case Token::XOR:
    case Token::AND_NOT: return allInteger(t);
    case Token::LAND:
    case Token::LOR: return allBoolean(t);
    default: return false;
  }
}

bool isPointerType(Type* t) { return isa<Pointer>(underlying(t)); }

// Null means there is no kind word and the type itself should be printed. The test looks through
// names: for type T []int the answer is "slice".
const char* compositeKind(Type* t) {
  switch (underlying(t)->kind) {
    case TypeKind::Basic: return nullptr;
    case TypeKind::Array: return "array";
    case TypeKind::Slice: return "slice";
    case TypeKind::Struct: return "struct";
    case TypeKind::Pointer: return "pointer";
    case TypeKind::Signature: return "func";
    case TypeKind::Interface: return "interface";
    case TypeKind::Map: return "map";
    case TypeKind::Chan: return "chan";
    case TypeKind::Tuple: return "tuple";
    case TypeKind::Union: return "union";
    default: return nullptr;
  }
}

}  // namespace

// ---- entry points ----------------------------------------------------------------

ExprKind Checker::rawExpr(Target* T, Operand& x, syntax::Expr* e, Type* hint, bool allowGeneric) {
  // The entry points below all come through here, so uninstantiated generics are caught and
  // results recorded in one place. The checks that follow may still turn x Invalid, but the
  // returned kind stays the one exprInternal gave.
  ExprKind kind = exprInternal(T, x, e, hint);
  if (!allowGeneric && x.mode != OperandMode::Invalid && x.mode != OperandMode::NoValue) {
    const char* what = nullptr;
    if (isa<Named>(x.type) || isa<Alias>(x.type)) {
      if (isGeneric(x.type)) what = "type";
    } else if (auto* sig = as<Signature>(x.type); sig != nullptr && !sig->typeParams.empty()) {
      // A target supplies the type a generic function is assigned to, as in var f func(int) = g,
      // and the type arguments are inferred from it. Without a target nothing supplies them here,
      // so the use is an error.
      if (T != nullptr) {
        funcInst(T, syntax::nodePos(x.expr), x, nullptr, true);
      } else {
        what = "function";
      }
    }
    if (what != nullptr) {
      errorf(operandPos(x), "cannot use generic ", what, " ", x.expr, " without instantiation");
      x.mode = OperandMode::Invalid;
      x.type = invalidType();
    }
  }
  // Recording comes after the generic check, so a rejected operand is recorded as Invalid and not
  // with its uninstantiated type.
  record(x);
  return kind;
}

void Checker::expr(Target* T, Operand& x, syntax::Expr* e) {
  // The order matters: exclude turns no-value, built-in and type operands Invalid with their own
  // message, and singleValue then ignores them, so one mistake gives one error.
  rawExpr(T, x, e, nullptr, false);
  exclude(x, modeBit(OperandMode::NoValue) | modeBit(OperandMode::Builtin) | modeBit(OperandMode::TypeExpr));
  singleValue(x);
}

void Checker::genericExpr(Operand& x, syntax::Expr* e) {
  // An uninstantiated function value passes through for the caller to deal with. A generic type
  // gets past rawExpr too, but is then refused as a type expression.
  rawExpr(nullptr, x, e, nullptr, true);
  exclude(x, modeBit(OperandMode::NoValue) | modeBit(OperandMode::Builtin) | modeBit(OperandMode::TypeExpr));
  singleValue(x);
}

void Checker::exprWithHint(Operand& x, syntax::Expr* e, Type* hint) {
  // exprInternal passes the hint to compositeLit alone, and a parenthesised expression drops it.
  rawExpr(nullptr, x, e, hint, false);
  exclude(x, modeBit(OperandMode::NoValue) | modeBit(OperandMode::Builtin) | modeBit(OperandMode::TypeExpr));
  singleValue(x);
}

void Checker::exprOrType(Operand& x, syntax::Expr* e, bool allowGeneric) {
  // Types and built-ins stay allowed: for *X, the caller learns from the resulting mode whether X
  // is a type or a pointer value.
  rawExpr(nullptr, x, e, nullptr, allowGeneric);
  exclude(x, modeBit(OperandMode::NoValue));
  singleValue(x);
}

void Checker::multiExpr(syntax::Expr* e, bool allowCommaOk, bool* commaOk, OperandList& out) {
  if (commaOk != nullptr) *commaOk = false;
  std::pmr::vector<Operand>& list = out.items;
  list.clear();
  Operand x;
  rawExpr(nullptr, x, e, nullptr, false);
  exclude(x, modeBit(OperandMode::NoValue) | modeBit(OperandMode::Builtin) | modeBit(OperandMode::TypeExpr));
  if (auto* t = as<Tuple>(x.type); t != nullptr && x.mode != OperandMode::Invalid) {
    list.resize(t->size());
    for (std::size_t i = 0; i < t->size(); ++i) {
      list[i].mode = OperandMode::Value;
      list[i].expr = e;
      list[i].type = t->at(i)->type();
    }
    return;
  }
  OperandMode mode = x.mode;
  list.push_back(std::move(x));
  if (allowCommaOk &&
      (mode == OperandMode::MapIndex || mode == OperandMode::CommaOk || mode == OperandMode::CommaErr)) {
    Operand ok;
    ok.mode = OperandMode::Value;
    ok.expr = e;
    ok.type = mode == OperandMode::CommaErr ? universeError() : basicType(BasicKind::UntypedBool);
    list.push_back(std::move(ok));
    if (commaOk != nullptr) *commaOk = true;
  }
}

// modeset is a set of bits made with modeBit. Just the mode is changed on a match; type and
// expression stay, so later code has to look at the mode before it relies on the type.
void Checker::exclude(Operand& x, unsigned modeset) {
  if ((modeset & modeBit(x.mode)) == 0) return;
  switch (x.mode) {
    case OperandMode::NoValue:
      // Where types are banned as well, the message asks for a value; where a type would have
      // done, it says so.
      if ((modeset & modeBit(OperandMode::TypeExpr)) != 0)
        errorf(operandPos(x), x.expr, " (no value) used as value");
      else
        errorf(operandPos(x), x.expr, " (no value) used as value or type");
      break;
    case OperandMode::Builtin: errorf(operandPos(x), x.expr, " (built-in) must be called"); break;
    case OperandMode::TypeExpr: errorf(operandPos(x), x.expr, " (type) is not an expression"); break;
    default: break;
  }
  x.mode = OperandMode::Invalid;
}

void Checker::singleValue(Operand& x) {
  // A call with several results arrives as one operand of tuple type. multiExpr takes it apart;
  // the single-value entry points reject it here.
  if (x.mode == OperandMode::Value && isa<Tuple>(x.type)) {
    errorf(operandPos(x), "multiple-value ", x.expr, " in single-value context");
    x.mode = OperandMode::Invalid;
  }
}

// ---- dispatch -----------------------------------------------------------------------

ExprKind Checker::exprInternal(Target* T, Operand& x, syntax::Expr* e, Type* hint) {
  using namespace syntax;
  // Resetting everything first keeps an early return from leaving the type or constant value of an
  // earlier use of x behind.
  x.mode = OperandMode::Invalid;
  x.type = invalidType();
  x.val = constant::Value{};
  // The expression is set even on failure, so callers can still name and locate the operand.
  auto fail = [&]() {
    x.mode = OperandMode::Invalid;
    x.expr = e;
    return ExprKind::Statement;  // avoid follow-up errors
  };
  if (e == nullptr) return fail();

  switch (e->kind) {
    case NodeKind::BadExpr: return fail();
    case NodeKind::Ident: ident(x, cast<Ident>(e), false); break;
    case NodeKind::Ellipsis: errorf(nodePos(e), "invalid use of ..."); return fail();
    case NodeKind::BasicLit:
      basicLit(x, cast<BasicLit>(e));
      if (x.invalid()) return fail();
      break;
    case NodeKind::FuncLit:
      funcLit(x, cast<FuncLit>(e));
      if (x.invalid()) return fail();
      break;
    case NodeKind::CompositeLit:
      compositeLit(x, cast<CompositeLit>(e), hint);
      if (x.invalid()) return fail();
      break;
    case NodeKind::ParenExpr: {
      // The inner kind is passed on, so (<-c) may stand as a statement just as <-c may. The inner
      // node has been recorded on its own by now; updateExprType later walks through the
      // parentheses to reach it.
      ExprKind kind = rawExpr(nullptr, x, cast<ParenExpr>(e)->X, nullptr, false);
      x.expr = e;
      return kind;
    }
    case NodeKind::SelectorExpr: selector(x, cast<SelectorExpr>(e), false); break;
    case NodeKind::IndexExpr:
    case NodeKind::IndexListExpr:
      // A true result means x is a generic function that still needs instantiating; funcInst does
      // that with the given type arguments and may use T for the rest.
      if (indexExpr(x, e)) funcInst(T, nodePos(e), x, e, true);
      if (x.invalid()) return fail();
      break;
    case NodeKind::SliceExpr:
      sliceExpr(x, cast<SliceExpr>(e));
      if (x.invalid()) return fail();
      break;
    case NodeKind::TypeAssertExpr: {
      auto* ta = cast<TypeAssertExpr>(e);
      expr(nullptr, x, ta->X);
      if (x.invalid()) return fail();
      if (ta->Type == nullptr) {
        errorf(nodePos(e), "use of .(type) outside type switch");
        return fail();
      }
      // This has to come before the interface test: a type parameter's underlying type is an
      // interface, so that test would let it through.
      if (isTypeParam(x.type)) {
        errorf(operandPos(x), "invalid operation: cannot use type assertion on type parameter value ", x.expr);
        return fail();
      }
      if (!isa<Interface>(underlying(x.type))) {
        errorf(operandPos(x), "invalid operation: ", x.expr, " is not an interface");
        return fail();
      }
      Type* t = varType(ta->Type);
      if (!isValid(t)) return fail();
      // An impossible assertion is reported, but x still gets type t, so the code using the result
      // can be checked further. CommaOk mode is what lets multiExpr add the ok value.
      typeAssertion(e, x, t, false);
      x.mode = OperandMode::CommaOk;
      x.type = t;
      break;
    }
    // callExpr decides whether the call may stand as a statement, and this return skips the x.expr
    // assignment after the switch.
    case NodeKind::CallExpr: return callExpr(x, cast<CallExpr>(e));
    case NodeKind::StarExpr: {
      auto* star = cast<StarExpr>(e);
      // *X is a pointer type or a dereference, and only checking X tells which.
      exprOrType(x, star->X, false);
      switch (x.mode) {
        case OperandMode::Invalid: return fail();
        case OperandMode::TypeExpr:
          validVarType(star->X, x.type);
          x.type = make<Pointer>(x.type);
          break;
        default: {
          // For a type parameter each type in its set is visited, and all must be pointers to one
          // base type: *int | *string fails on the second because its base differs from the first.
          // base still null means no pointer was found.
          Type* base = nullptr;
          bool ok = underIs(x.type, [&](Type* u) {
            auto* p = as<Pointer>(u);
            if (p == nullptr) {
              errorf(operandPos(x), "invalid operation: cannot indirect ", x.expr);
              return false;
            }
            if (base != nullptr && !identical(p->elem, base)) {
              errorf(operandPos(x), "invalid operation: pointers of ", x.expr, " must have identical base types");
              return false;
            }
            base = p->elem;
            return true;
          });
          if (!ok || base == nullptr) return fail();
          // A dereference can be assigned to and have its address taken, which unary() permits for
          // Variable mode.
          x.mode = OperandMode::Variable;
          x.type = base;
        }
      }
      break;
    }
    case NodeKind::UnaryExpr: {
      auto* u = cast<UnaryExpr>(e);
      unary(x, u);
      if (x.invalid()) return fail();
      if (u->Op == Token::ARROW) {
        // Set by hand because this return skips the assignment after the switch.
        x.expr = e;
        return ExprKind::Statement;  // receives may stand as statements
      }
      break;
    }
    case NodeKind::BinaryExpr: {
      auto* b = cast<BinaryExpr>(e);
      binary(x, e, b->X, b->Y, b->Op, b->OpPos);
      if (x.invalid()) return fail();
      break;
    }
    case NodeKind::KeyValueExpr: errorf(nodePos(e), "no key:value expected"); return fail();
    case NodeKind::ArrayType:
    case NodeKind::StructType:
    case NodeKind::FuncType:
    case NodeKind::InterfaceType:
    case NodeKind::MapType:
    case NodeKind::ChanType:
      x.mode = OperandMode::TypeExpr;
      x.type = typ(e);
      break;
    default: errorf(nodePos(e), "unexpected expression"); return fail();
  }
  // Untyped entries are looked up by node, so x must name this node before rawExpr records it.
  x.expr = e;
  return ExprKind::Expression;
}

// ---- unary ----------------------------------------------------------------------------

void Checker::unary(Operand& x, syntax::UnaryExpr* e) {
  expr(nullptr, x, e->X);
  if (x.invalid()) return;
  Token op = e->Op;
  switch (op) {
    case Token::AND:
      // &T{} is legal although a composite literal is no variable, and unparen extends that to
      // &(T{}). Everything else needs Variable mode, so &m[k] is refused: a map element has mode
      // MapIndex.
      if (!syntax::isa<syntax::CompositeLit>(unparen(e->X)) && x.mode != OperandMode::Variable) {
        errorf(operandPos(x), "invalid operation: cannot take address of ", x.expr);
        x.mode = OperandMode::Invalid;
        return;
      }
      x.mode = OperandMode::Value;
      x.type = make<Pointer>(x.type);
      return;
    case Token::ARROW:
      if (Type* elem = chanElem(operandPos(x), x, true)) {
        x.mode = OperandMode::CommaOk;
        x.type = elem;
        // Notes that a receive took place, which matters to rules such as len of an array being
        // constant only without calls or receives.
        env.hasCallOrRecv = true;
        return;
      }
      x.mode = OperandMode::Invalid;
      return;
    case Token::TILDE:
      if (!allInteger(x.type)) {
        errorf(syntax::nodePos(e), "cannot use ~ outside of interface or type constraint");
        x.mode = OperandMode::Invalid;
        return;
      }
      // An integer operand gets the error with a hint and then continues as ^, so x keeps a usable
      // type and value.
      errorf(syntax::nodePos(e), "cannot use ~ outside of interface or type constraint (use ^ for bitwise complement)");
      op = Token::XOR;
      break;
    default: break;
  }
  if (!unaryOpAllowed(op, x.type)) {
    errorf(operandPos(x), "invalid operation: operator ", syntax::tokenText(op), " not defined on ", x.expr,
           " (", x.type, ")");
    x.mode = OperandMode::Invalid;
    return;
  }
  if (x.mode == OperandMode::Constant) {
    // An unknown constant keeps its mode and type, and no value is computed.
    if (!x.val.known()) return;
    unsigned prec = 0;
    // Complementing an unsigned constant needs the width of its type: ^uint8(1) is 254, while an
    // unlimited complement would be -2 and not fit. A precision of 0 sets no limit.
    if (isUnsigned(x.type)) prec = sizeInBits(*this, as<Basic>(underlying(x.type)));
    x.val = constant::unaryOp(op, x.val, prec).value;
    x.expr = e;
    overflow(x, opPos(x.expr));
    return;
  }
  x.mode = OperandMode::Value;
}

// Returns the element type, or null once an error has been reported. Each channel type in a type
// parameter's set must permit the direction and share one element type: chan int | <-chan int can
// be received from and gives int, but sending fails with "receive-only channel".
Type* Checker::chanElem(Pos pos, Operand& x, bool recv) {
  const char* cause = nullptr;
  Type* cu = nullptr;
  bool ok = typeSetMembers(x.type, [&](Type*, Type* u) {
    if (u == nullptr) {
      cause = "no specific channel type";
      return false;
    }
    auto* ch = as<Chan>(u);
    if (ch == nullptr) {
      cause = "non-channel";
      return false;
    }
    if (recv && ch->dir == ChanDir::SendOnly) {
      cause = "send-only channel";
      return false;
    }
    if (!recv && ch->dir == ChanDir::RecvOnly) {
      cause = "receive-only channel";
      return false;
    }
    if (cu == nullptr) {
      cu = u;
      return true;
    }
    auto* cch = as<Chan>(cu);
    if (!identical(cch->elem, ch->elem)) {
      cause = "channels with different element types";
      return false;
    }
    // A bidirectional channel gives way to the next member, so a directional one is kept if the
    // set has any. The element type is the same either way.
    if (cch->dir == ChanDir::SendRecv) cu = u;
    return true;
  });
  if (ok && cu != nullptr) return as<Chan>(cu)->elem;
  // Covers a walk that found neither a channel nor a reason to stop.
  if (cause == nullptr) cause = "no specific channel type";
  if (recv)
    errorf(pos, "invalid operation: cannot receive from ", cause, " ", x.expr);
  else
    errorf(pos, "invalid operation: cannot send to ", cause, " ", x.expr);
  return nullptr;
}

// ---- untyped operands -------------------------------------------------------------------

void Checker::updateExprType(syntax::Expr* x, Type* type, bool final) {
  using namespace syntax;
  // Nodes typed from the start, or already given their final type, have no entry, so repeating a
  // final update does nothing.
  const UntypedInfo* found = untyped.find(x);
  if (found == nullptr) return;
  // Copied because the recursion below may change the table and leave the pointer stale.
  UntypedInfo old = *found;

  switch (x->kind) {
    case NodeKind::CallExpr:
    case NodeKind::Ident:
    case NodeKind::BasicLit:
    case NodeKind::SelectorExpr: break;
    case NodeKind::ParenExpr: updateExprType(cast<ParenExpr>(x)->X, type, final); break;
    case NodeKind::UnaryExpr:
      // A constant's operands keep their own types; only the root changes.
      if (old.mode == OperandMode::Constant) break;
      updateExprType(cast<UnaryExpr>(x)->X, type, final);
      break;
    case NodeKind::BinaryExpr: {
      if (old.mode == OperandMode::Constant) break;
      auto* b = cast<BinaryExpr>(x);
      if (isComparison(b->Op)) {
        // The result is untyped bool whatever the operands are.
      } else if (isShift(b->Op)) {
        // A shift takes its type from the left operand, so the count is left out: when 1 << n is
        // used as an int64, the 1 becomes int64 and n keeps its type.
        updateExprType(b->X, type, final);
      } else {
        updateExprType(b->X, type, final);
        updateExprType(b->Y, type, final);
      }
      break;
    }
    default: return;  // never untyped
  }

  // An untyped target just changes the stored kind, for example from untyped int to untyped float;
  // the entry stays until a final type arrives.
  if (!final && isUntyped(type)) {
    if (UntypedInfo* u = untyped.find(x)) u->type = as<Basic>(underlying(type));  // found again: recursion may have moved it
    return;
  }
  // The entry goes before the checks below, so a failure is reported once and a nested update of
  // the same node returns at once.
  untyped.erase(x);

  // shift() set isLhs for an untyped constant shifted by a variable count. In var f float64 = 1 <<
  // n the 1 would become a float64, which cannot be shifted, and that is known only now.
  if (old.isLhs && !allInteger(type)) {
    errorf(nodePos(x), "invalid operation: shifted operand ", x, " (type ", type, ") must be integer");
    return;
  }
  if (old.mode == OperandMode::Constant) {
    // A scratch operand carries the stored constant through the conversion, so its value is
    // checked against the final type. 300 does not fit a uint8; c then turns Invalid and nothing
    // is recorded.
    Operand c;
    c.mode = old.mode;
    c.expr = x;
    c.type = old.type;
    c.val = old.val;
    convertUntyped(c, type);
    if (c.invalid()) return;
    recordTypeAndValue(x, old.mode, type, c.val);
    return;
  }
  recordTypeAndValue(x, old.mode, type, old.val);
}

void Checker::updateExprVal(syntax::Expr* x, const constant::Value& val) {
  // Brings the stored value up to date while the node is still untyped; nodes without an entry are
  // ignored.
  if (UntypedInfo* u = untyped.find(x)) u->val = val;
}

Type* implicitTypeAndValue(Checker& check, Operand& x, Type* target, constant::Value* val, ConvertError* code) {
  *code = ConvertError::None;
  // Works out the type x would take where target is expected, without changing x. Null means
  // failure, with the reason in *code. Operands that are invalid or already typed, and invalid
  // targets, come back with x.type and no error.
  if (x.invalid() || isTyped(x.type) || !isValid(target)) return x.type;
  if (isUntyped(target)) {
    // Two untyped numeric kinds meet at the larger one: for 1 and 2.5 that is untyped float. Kinds
    // with nothing in common, such as bool and string, fail.
    if (Type* m = maxType(x.type, target)) return m;
    *code = ConvertError::Invalid;
    return nullptr;
  }
  Type* u = underlying(target);
  switch (u->kind) {
    case TypeKind::Basic: {
      if (x.mode == OperandMode::Constant) {
        constant::Value v;
        // For a constant the value decides and not just its kind: 2.0 can become an int, 2.5
        // cannot. The converted value goes out through val if the caller asked for it.
        ConvertError c = representation(check, x, static_cast<Basic*>(u), &v);
        if (c != ConvertError::None) {
          *code = c;
          return nullptr;
        }
        if (val != nullptr) *val = std::move(v);
        return target;
      }
      // A non-constant untyped operand, such as the bool from a comparison of variables, has no
      // value to test, so its kind alone is matched with the target.
      auto* xb = as<Basic>(x.type);
      bool ok = false;
      switch (xb != nullptr ? xb->basicKind : BasicKind::Invalid) {
        case BasicKind::UntypedBool: ok = isBoolean(target); break;
        case BasicKind::UntypedInt:
        case BasicKind::UntypedRune:
        case BasicKind::UntypedFloat:
        case BasicKind::UntypedComplex: ok = isNumeric(target); break;
        case BasicKind::UntypedString: ok = isString(target); break;
        case BasicKind::UntypedNil:
          // unsafe.Pointer is a basic type that accepts nil; the operand stays untyped nil.
          if (!hasNil(target)) break;
          return basicType(BasicKind::UntypedNil);
        default: break;
      }
      if (!ok) {
        *code = ConvertError::Invalid;
        return nullptr;
      }
      return target;
    }
    case TypeKind::Interface: {
      if (isTypeParam(target)) {
        // Every type in the set must accept x: a parameter constrained by int | string refuses 1
        // because string does. A set without specific types yields null and fails too.
        bool ok = underIs(target, [&](Type* t) {
          if (t == nullptr) return false;
          ConvertError c;
          return implicitTypeAndValue(check, x, t, nullptr, &c) != nullptr;
        });
        if (!ok) {
          *code = ConvertError::Invalid;
          return nullptr;
        }
        if (isNil(x)) return basicType(BasicKind::UntypedNil);
        return target;
      }
      if (isNil(x)) return basicType(BasicKind::UntypedNil);
      // Only an empty interface takes an untyped value; it gets the default type.
      if (!typeSet(static_cast<Interface*>(u))->isAll()) {
        *code = ConvertError::Invalid;
        return nullptr;
      }
      // An interface needs a value with a concrete type inside, so 1 stored in an any becomes an
      // int, and that type is returned in place of target.
      return defaultType(x.type);
    }
    case TypeKind::Pointer:
    case TypeKind::Signature:
    case TypeKind::Slice:
    case TypeKind::Map:
    case TypeKind::Chan:
      // Of the untyped values these types accept just nil, which keeps its untyped type.
      if (!isNil(x)) {
        *code = ConvertError::Invalid;
        return nullptr;
      }
      return basicType(BasicKind::UntypedNil);
    default: *code = ConvertError::Invalid; return nullptr;
  }
}

void Checker::matchTypes(Operand& x, Operand& y) {
  auto mayConvert = [](Operand& a, Operand& b) {
    if (isTyped(a.type) && isTyped(b.type)) return false;
    if (allNumeric(a.type) != allNumeric(b.type)) return false;
    if (isNonTypeParamInterface(a.type) || isNonTypeParamInterface(b.type)) return true;
    if (allBoolean(a.type) != allBoolean(b.type)) return false;
    if (allString(a.type) != allString(b.type)) return false;
    if (isNil(a)) return hasNil(b.type);
    if (isNil(b)) return hasNil(a.type);
    if (isPointerType(a.type) || isPointerType(b.type)) return false;
    return true;
  };
  // Operands that may not convert stay as they are, leaving a mismatch for the caller to report
  // with both original types.
  if (!mayConvert(x, y)) return;
  // The second conversion uses the type x has after the first, so both end up alike: 1 and 2.5
  // become untyped float in either order. Failure on either side is left in x, the operand
  // binary() tests.
  convertUntyped(x, y.type);
  if (x.invalid()) return;
  convertUntyped(y, x.type);
  if (y.invalid()) x.mode = OperandMode::Invalid;
}

// ---- binary -------------------------------------------------------------------------------

void Checker::comparison(Operand& x, Operand& y, Token op, bool switchCase) {
  if (!isValid(x.type) || !isValid(y.type)) {
    x.mode = OperandMode::Invalid;
    return;
  }
  // A case clause tests for equality, whatever operator was passed in.
  if (switchCase) op = Token::EQL;

  Operand* errOp = &x;
  std::string cause;
  // One direction is enough: a concrete value can be compared with an interface it implements,
  // although the interface is not assignable to the concrete type.
  bool ok = assignableTo(*this, x, y.type, nullptr) || assignableTo(*this, y, x.type, nullptr);
  if (!ok) {
    errOp = &y;
    if (reportsErrors()) {
      cause = "mismatched types ";
      appendErrorPart(cause, x.type);
      cause += " and ";
      appendErrorPart(cause, y.type);
    }
  } else if (op == Token::EQL || op == Token::NEQ) {
    // nil is handled before comparable(), which refuses slices, maps and functions even though
    // each may be compared with nil.
    if (isNil(x) || isNil(y)) {
      Type* t = isNil(x) ? y.type : x.type;
      if (!hasNil(t)) {
        errOp = &y;
        ok = false;
      }
    } else if (!comparable(x.type)) {
      errOp = &x;
      ok = false;
    } else if (!comparable(y.type)) {
      errOp = &y;
      ok = false;
    }
    if (!ok && cause.empty() && reportsErrors() && !isNil(*errOp)) {
      Type* eu = underlying(errOp->type);
      // These three kinds have a nil but no equality, so the message can be more precise.
      // compositeKind has a word for each, so the assignment below does not get a null pointer.
      if (isa<Slice>(eu) || isa<Signature>(eu) || isa<Map>(eu)) {
        cause = compositeKind(errOp->type);
        cause += " can only be compared to nil";
      }
    }
  } else {
    // Being comparable is not enough for an ordering: bools work with == but not with <.
    if (!allOrdered(x.type)) {
      errOp = &x;
      ok = false;
    } else if (!allOrdered(y.type)) {
      errOp = &y;
      ok = false;
    }
  }

  if (!ok) {
    if (reportsErrors()) {
      if (cause.empty()) {
        if (isTypeParam(x.type) || isTypeParam(y.type)) {
          // The message speaks of a type parameter, so it must name the operand that is one.
          if (!isTypeParam(x.type)) errOp = &y;
          cause = "type parameter ";
          appendErrorPart(cause, errOp->type);
          cause += " cannot use operator ";
          cause += syntax::tokenText(op);
        } else {
          cause = "operator ";
          cause += syntax::tokenText(op);
          cause += " not defined on ";
          if (const char* what = compositeKind(errOp->type))
            cause += what;
          else
            appendErrorPart(cause, errOp->type);
        }
      }
      // In a switch, x is the case value and y is the tag.
      if (switchCase)
        errorf(operandPos(x), "invalid case ", x.expr, " in switch on ", y.expr, " (", cause, ")");
      else
        errorf(operandPos(*errOp), "invalid operation: ", x.expr, " ", syntax::tokenText(op), " ", y.expr, " (",
               cause, ")");
    }
    x.mode = OperandMode::Invalid;
    return;
  }

  // Two constants fold, so 1 < 2 is the constant true, and their entries need no final type.
  // Otherwise the operands are evaluated at run time, and those still untyped must settle on their
  // default types now.
  if (x.mode == OperandMode::Constant && y.mode == OperandMode::Constant) {
    x.val = constant::makeBool(constant::compare(x.val, op, y.val));
  } else {
    x.mode = OperandMode::Value;
    // The operands now have their final (default) types.
    updateExprType(x.expr, defaultType(x.type), true);
    updateExprType(y.expr, defaultType(y.type), true);
  }
  // The result is untyped even for typed operands, so it can serve as any boolean type.
  x.type = basicType(BasicKind::UntypedBool);
}

void Checker::shift(Operand& x, Operand& y, syntax::Expr* e, Token op) {
  constant::Value xval;
  // 1.0 turns into the integer 1 here, which makes 1.0 << 3 legal; 1.5 has no integer form and
  // fails the test below unless its type is an integer one.
  if (x.mode == OperandMode::Constant) xval = constant::toInt(x.val);

  if (!(allInteger(x.type) || (isUntyped(x.type) && xval.kind() == constant::Kind::Int))) {
    errorf(operandPos(x), "invalid operation: shifted operand ", x.expr, " must be integer");
    x.mode = OperandMode::Invalid;
    return;
  }

  constant::Value yval;
  if (y.mode == OperandMode::Constant) {
    yval = constant::toInt(y.val);  // -1 and 1.0 count, -1.1 does not
    if (yval.kind() == constant::Kind::Int && constant::sign(yval) < 0) {
      errorf(operandPos(y), "invalid operation: negative shift count ", y.expr);
      x.mode = OperandMode::Invalid;
      return;
    }
    if (isUntyped(y.type)) {
      // The count must fit a uint even where the shift is not constant.
      representable(y, basicType(BasicKind::Uint));
      if (y.invalid()) {
        x.mode = OperandMode::Invalid;
        return;
      }
    }
  } else if (allInteger(y.type)) {
    // Signed counts are fine since go1.13.
  } else if (isUntyped(y.type)) {
    convertUntyped(y, basicType(BasicKind::Uint));
    if (y.invalid()) {
      x.mode = OperandMode::Invalid;
      return;
    }
  } else {
    errorf(operandPos(y), "invalid operation: shift count ", y.expr, " must be integer");
    x.mode = OperandMode::Invalid;
    return;
  }

  if (x.mode == OperandMode::Constant) {
    if (y.mode == OperandMode::Constant) {
      // An unknown operand makes the result unknown without another error, but the type still has
      // to become an integer one.
      if (!x.val.known() || !y.val.known()) {
        x.val = constant::makeUnknown();
        if (!isInteger(x.type)) x.type = basicType(BasicKind::UntypedInt);
        return;
      }
      bool exact = false;
      // An inexact result means the count does not fit 64 bits. The bound keeps a constant such as
      // 1 << 1000000000 from building an enormous number.
      std::uint64_t s = constant::uint64Val(yval, &exact);
      if (!exact || s > constant::kShiftBound) {
        errorf(operandPos(y), "invalid operation: invalid shift count ", y.expr);
        x.mode = OperandMode::Invalid;
        return;
      }
      // 1.0 << 3 gives the untyped int 8, not an untyped float.
      if (!isInteger(x.type)) x.type = basicType(BasicKind::UntypedInt);
      x.val = constant::shift(xval, op, s).value;
      x.expr = e;
      // A typed constant must still fit its type: uint8(1) << 8 is 256, which is out of range.
      // x.expr was set to the whole shift first, so opPos finds the operator.
      overflow(x, opPos(x.expr));
      return;
    }
    if (isUntyped(x.type)) {
      // A non-constant shift of an untyped constant: the constant takes the
      // type the whole shift gets later, which must be an integer type.
      if (UntypedInfo* u = untyped.find(x.expr)) u->isLhs = true;
      x.mode = OperandMode::Value;
      return;
    }
  }

  if (!allInteger(x.type)) {
    errorf(operandPos(x), "invalid operation: shifted operand ", x.expr, " must be integer");
    x.mode = OperandMode::Invalid;
    return;
  }
  // The type stays that of the left operand; the count's type plays no part.
  x.mode = OperandMode::Value;
}

bool Checker::stringSum(Operand& x, syntax::Expr* e, syntax::Expr* lhs, syntax::Expr* rhs) {
  // The sum, as parsed, leans left: its literals are the right operands down
  // the left spine, then the operand that ends it. Short sums, and sums of
  // anything else, go the ordinary way (one operand after the other, through
  // a recursion as deep as the sum is long).
  constexpr std::size_t kShortest = 8;
  auto stringLit = [](syntax::Expr* operand) {
    auto* lit = syntax::as<syntax::BasicLit>(operand);
    return lit != nullptr && lit->LitKind == Token::STRING ? lit : nullptr;
  };
  std::vector<syntax::BasicLit*> lastFirst;
  syntax::BasicLit* lit = stringLit(rhs);
  if (lit == nullptr) return false;
  lastFirst.push_back(lit);
  syntax::Expr* left = lhs;
  for (auto* sum = syntax::as<syntax::BinaryExpr>(left); sum != nullptr && sum->Op == Token::ADD;
       sum = syntax::as<syntax::BinaryExpr>(left)) {
    if ((lit = stringLit(sum->Y)) == nullptr) return false;
    lastFirst.push_back(lit);
    left = sum->X;
  }
  if ((lit = stringLit(left)) == nullptr) return false;
  lastFirst.push_back(lit);
  if (lastFirst.size() < kShortest) return false;
  std::string sum;
  for (auto it = lastFirst.rbegin(); it != lastFirst.rend(); ++it) {
    // Malformed, or too long: reported the ordinary way.
    if (!constant::appendStringLiteral(sum, (*it)->Value())) return false;
    if (sum.size() > constant::kMaxStringBytes) return false;
  }
  x.mode = OperandMode::Constant;
  x.type = basicType(BasicKind::UntypedString);
  x.val = constant::makeString(std::move(sum));
  x.expr = e;
  return true;
}

void Checker::binary(Operand& x, syntax::Expr* e, syntax::Expr* lhs, syntax::Expr* rhs, Token op, Pos oPos) {
  if (op == Token::ADD && e != nullptr && stringSum(x, e, lhs, rhs)) return;
  Operand y;
  expr(nullptr, x, lhs);
  expr(nullptr, y, rhs);
  if (x.invalid()) return;
  if (y.invalid()) {
    x.mode = OperandMode::Invalid;
    x.expr = y.expr;
    return;
  }
  if (isShift(op)) {
    shift(x, y, e, op);
    return;
  }
  matchTypes(x, y);
  if (x.invalid()) return;
  if (isComparison(op)) {
    comparison(x, y, op, false);
    return;
  }
  if (!identical(x.type, y.type)) {
    if (isValid(x.type) && isValid(y.type)) {
      if (e != nullptr)
        errorf(syntax::nodePos(e), "invalid operation: ", e, " (mismatched types ", x.type, " and ", y.type, ")");
      else
        errorf(operandPos(x), "invalid operation: ", lhs, " ", syntax::tokenText(op), "= ", rhs, " (mismatched types ",
               x.type, " and ", y.type, ")");
    }
    x.mode = OperandMode::Invalid;
    return;
  }
  if (!binaryOpAllowed(op, x.type)) {
    errorf(operandPos(x), "invalid operation: operator ", syntax::tokenText(op), " not defined on ", x.expr, " (",
           x.type, ")");
    x.mode = OperandMode::Invalid;
    return;
  }
  if (op == Token::QUO || op == Token::REM) {
    if ((x.mode == OperandMode::Constant || allInteger(x.type)) && y.mode == OperandMode::Constant &&
        y.val.known() && constant::sign(y.val) == 0) {
      errorf(operandPos(y), "invalid operation: division by zero");
      x.mode = OperandMode::Invalid;
      return;
    }
    if (x.mode == OperandMode::Constant && y.mode == OperandMode::Constant && isComplex(x.type) && y.val.known()) {
      constant::Value re = constant::real(y.val), im = constant::imag(y.val);
      constant::Value re2 = constant::binaryOp(re, Token::MUL, re).value;
      constant::Value im2 = constant::binaryOp(im, Token::MUL, im).value;
      if (re2.known() && im2.known() && constant::sign(re2) == 0 && constant::sign(im2) == 0) {
        errorf(operandPos(y), "invalid operation: division by zero");
        x.mode = OperandMode::Invalid;
        return;
      }
    }
  }
  if (x.mode == OperandMode::Constant && y.mode == OperandMode::Constant) {
    if (!x.val.known() || !y.val.known()) {
      x.val = constant::makeUnknown();
      return;
    }
    if (op == Token::QUO && isInteger(x.type)) op = Token::QUO_ASSIGN;  // integer division
    x.val = constant::binaryOp(x.val, op, y.val).value;
    // The operands of a constant keep their untyped types: nothing updates
    // them again, and untyped types are not recorded, so they are forgotten
    // now rather than kept until the package ends (tables hold many).
    untyped.erase(x.expr);
    untyped.erase(y.expr);
    x.expr = e;
    overflow(x, oPos);
    return;
  }
  x.mode = OperandMode::Value;
}

// ---- type assertions ------------------------------------------------------------------------

bool assertableTo(Type* V, Type* T) {
  // No static check is needed when T is an interface.
  if (isInterface(T)) return true;
  // A concrete T must have all the methods of V's interface, or no value of type T could be stored
  // in V. A V that is no interface passes here; exprInternal has already refused such an operand.
  auto* iface = as<Interface>(underlying(V));
  if (iface == nullptr) return true;
  bool wrongType = false;
  return missingMethod(T, iface, false, &wrongType) == nullptr;
}

void Checker::typeAssertion(syntax::Expr* e, Operand& x, Type* T, bool typeSwitch) {
  // Only reports; x is left unchanged, so the caller decides how to go on.
  if (assertableTo(x.type, T)) return;
  if (typeSwitch)
    errorf(syntax::nodePos(e), "impossible type switch case: ", e, "\n\t", x.expr, " cannot have dynamic type ", T);
  else
    errorf(syntax::nodePos(e), "impossible type assertion: ", e, "\n\t", T, " does not implement ", x.type);
}

// ---- messages ----------------------------------------------------------------------------------

std::string describe(const Operand& x) {
  // Builds texts such as "x (variable of type int)" or, for a named constant, "c (constant 5 of
  // type int)". Modes without a useful type return early.
  std::string out;
  Checker::appendErrorPart(out, x.expr);
  const char* mode = nullptr;
  switch (x.mode) {
    case OperandMode::Invalid: return out + " (invalid operand)";
    case OperandMode::NoValue: return out + " (no value)";
    case OperandMode::Builtin: return out + " (built-in)";
    case OperandMode::TypeExpr: return out + " (type)";
    case OperandMode::Constant: mode = "constant"; break;
    case OperandMode::Variable: mode = "variable"; break;
    case OperandMode::MapIndex: mode = "map index expression"; break;
    case OperandMode::NilValue: return out;
    default: mode = "value"; break;
  }
  if (x.type == basicType(BasicKind::UntypedNil)) return out;
  out += " (";
  // The value is added when the expression does not show it: a literal 5 already does, while a
  // name or a sum does not.
  if (x.mode == OperandMode::Constant && x.val.known() && x.expr != nullptr && !syntax::isa<syntax::BasicLit>(x.expr)) {
    out += mode;
    out += ' ';
    out += x.val.string();
  } else {
    out += mode;
  }
  out += " of type ";
  Checker::appendErrorPart(out, x.type);
  out += ')';
  return out;
}

}  // namespace golang::types
