// Statements: function bodies, blocks and their scopes, simple statements,
// if, switch, type switch, select and for. Range clauses are in range.cpp,
// labels in labels.cpp, terminating statements in return.cpp.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "golang/types/expr_internal.h"
#include "golang/types/stmt_internal.h"
#include "golang/types/typestring.h"

namespace golang::types {

namespace {

using syntax::Token;

// ScopeGuard closes the scope a statement opened when the statement ends.
struct ScopeGuard {
  // Construct the guard only after openScope: it opens nothing itself, and its destructor steps to
  // the parent of whatever scope is current. Built before openScope, an early return in between
  // would close the enclosing statement's scope.
  explicit ScopeGuard(Checker& c) : check(c) {}
  ~ScopeGuard() { check.closeScope(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  Checker& check;
};

// The result is a view of the same pointers, not a copy. A list of nothing but empty statements
// gives an empty span.
std::span<syntax::Stmt*> trimTrailingEmptyStmts(std::span<syntax::Stmt*> list) {
  std::size_t n = list.size();
  while (n > 0 && syntax::isa<syntax::EmptyStmt>(list[n - 1])) --n;
  return list.first(n);
}

// assignOp maps += to + and so on; ILLEGAL for anything else.
Token assignOp(Token op) {
  // ILLEGAL doubles as the failure signal: assignStmt reports the operator and stops when it gets
  // it.
  switch (op) {
    case Token::ADD_ASSIGN: return Token::ADD;
    case Token::SUB_ASSIGN: return Token::SUB;
    case Token::MUL_ASSIGN: return Token::MUL;
    case Token::QUO_ASSIGN: return Token::QUO;
    case Token::REM_ASSIGN: return Token::REM;
    case Token::AND_ASSIGN: return Token::AND;
    case Token::OR_ASSIGN: return Token::OR;
    case Token::XOR_ASSIGN: return Token::XOR;
    case Token::SHL_ASSIGN: return Token::SHL;
    case Token::SHR_ASSIGN: return Token::SHR;
    case Token::AND_NOT_ASSIGN: return Token::AND_NOT;
    default: return Token::ILLEGAL;
  }
}

void multipleDefaults(Checker& check, std::span<syntax::Stmt*> list) {
  syntax::Stmt* first = nullptr;
  for (syntax::Stmt* s : list) {
    bool isDefault = false;
    if (auto* c = syntax::as<syntax::CaseClause>(s)) {
      isDefault = c->List.empty();
    } else if (auto* c = syntax::as<syntax::CommClause>(s)) {
      isDefault = c->Comm == nullptr;
    } else {
      check.errorf(syntax::nodePos(s), "case/communication clause expected");
      continue;
    }
    if (!isDefault) continue;
    if (first == nullptr) {
      first = s;
      continue;
    }
    source::Position at = check.where(syntax::nodePos(first));
    check.errorf(syntax::nodePos(s), "multiple defaults (first at ", at.filename, ":", at.line, ":", at.column, ")");
  }
}

// Checks the call of a go or defer statement. rawExpr classifies what it checked, and only the
// kind Statement passes; a conversion, or an expression whose value would be lost, gets a message
// that starts with the keyword.
void suspendedCall(Checker& check, std::string_view keyword, syntax::CallExpr* call) {
  if (call == nullptr) return;
  Operand x;
  const char* msg = nullptr;
  switch (check.rawExpr(nullptr, x, call, nullptr, false)) {
    case ExprKind::Conversion: msg = "requires function call, not conversion"; break;
    case ExprKind::Expression: msg = "discards result of"; break;
    case ExprKind::Statement: return;
  }
  check.errorf(operandPos(x), keyword, " ", msg, " ", describe(x));
}

// caseValueKey identifies a constant case value for duplicate detection;
// like the toolchain, only integer, float and string values take part.
std::string caseValueKey(const constant::Value& v) {
  // The leading letter keeps the kinds apart: the integer 1 gives "i1" and the string "1" gives
  // "s1". An empty key means that the value takes no part, and caseValues then skips the duplicate
  // test.
  std::string key;
  switch (v.kind()) {
    case constant::Kind::Int: {
      bool exact = false;
      // The signed form is tried first, so a value that fits it has just one spelling. 1<<63 does
      // not fit and becomes "u9223372036854775808"; an integer outside both ranges gets the empty
      // key.
      std::int64_t i = constant::int64Val(v, &exact);
      if (exact) return "i" + std::to_string(i);
      std::uint64_t u = constant::uint64Val(v, &exact);
      if (exact) return "u" + std::to_string(u);
      return {};
    }
    case constant::Kind::Float: {
      double f = constant::float64Val(v);
      key = "f";
      // The length is passed explicitly because the bytes of a double may contain zeros, which
      // would end a C string early.
      key.append(reinterpret_cast<const char*>(&f), sizeof f);
      return key;
    }
    case constant::Kind::String: return "s" + constant::stringVal(v);
    default: return {};
  }
}

// The type is kept beside the key because the key says nothing of it. When the switch expression
// is an interface, int8(1) and int16(1) share the key "i1" and are still different cases.
struct SeenValue {
  Type* type;
  Pos pos;
};
using ValueMap = std::unordered_map<std::string, std::vector<SeenValue>>;

void caseValues(Checker& check, Operand& x, std::span<syntax::Expr*> values, ValueMap& seen) {
  for (syntax::Expr* e : values) {
    Operand v;
    check.expr(nullptr, v, e);
    // The rest (the value against the tag, duplicates) shows in errors alone.
    if (!check.errorsRead() || x.invalid() || v.invalid()) continue;
    check.convertUntyped(v, x.type);
    if (v.invalid()) continue;
    // Comparing v against x puts error positions at the case values.
    Operand res = v;
    check.comparison(res, x, Token::EQL, true);
    if (res.invalid() || v.mode != OperandMode::Constant) continue;
    std::string key = caseValueKey(v.val);
    if (key.empty()) continue;
    auto& list = seen[key];
    bool duplicate = false;
    for (const SeenValue& prev : list) {
      if (identical(v.type, prev.type)) {
        check.errorf(operandPos(v), "duplicate case ", describe(v), " in expression switch");
        duplicate = true;
        break;
      }
    }
    if (!duplicate) list.push_back({v.type, operandPos(v)});
  }
}

// isNilExpr: e is the predeclared nil, possibly parenthesised.
bool isNilExpr(Checker& check, syntax::Expr* e) {
  // The name is looked up in the current scope rather than compared as text, so a local
  // declaration called nil is not mistaken for the predeclared one.
  auto* name = syntax::as<syntax::Ident>(unparen(e));
  return name != nullptr && isa<Nil>(check.lookup(name->Name()));
}

// caseTypes checks the types of one type-switch clause against sx (null
// when the switch expression is invalid) and returns the type of the
// clause's implicit variable.
Type* caseTypes(Checker& check, Operand* sx, std::span<syntax::Expr*> types,
                std::vector<std::pair<Type*, syntax::Expr*>>& seen) {
  Type* T = nullptr;
  for (syntax::Expr* e : types) {
    if (isNilExpr(check, e)) {
      T = nullptr;
      Operand dummy;
      check.expr(nullptr, dummy, e);  // for the usual recordings
    } else {
      T = check.varType(e);
      if (!isValid(T)) continue;
    }
    if (!check.errorsRead()) continue;  // duplicates and impossible cases show in errors alone
    bool duplicate = false;
    for (auto& [t, other] : seen) {
      if ((T == nullptr && t == nullptr) || (T != nullptr && t != nullptr && identical(T, t))) {
        std::string text = T == nullptr ? std::string("nil") : typeString(T);
        check.errorf(syntax::nodePos(e), "duplicate case ", text, " in type switch");
        duplicate = true;
        break;
      }
    }
    if (duplicate) continue;
    seen.emplace_back(T, e);
    if (sx != nullptr && T != nullptr) check.typeAssertion(e, *sx, T, true);
  }
  // One type in the clause: the variable has it; otherwise the type of the guard.
  if (types.size() != 1 || T == nullptr) T = sx != nullptr ? sx->type : invalidType();
  return T;
}

// The scope opened here holds what Init declares, so those variables are visible in the condition,
// the body and the whole else chain. An "else if" is checked as a nested statement inside this
// scope.
void ifStmt(Checker& check, unsigned inner, syntax::IfStmt* s) {
  check.openScope(s, "if");
  ScopeGuard guard(check);
  if (s->Init != nullptr) checkStmt(check, 0, s->Init);
  if (s->Cond != nullptr) {
    Operand x;
    check.expr(nullptr, x, s->Cond);
    if (!x.invalid() && !allBoolean(x.type))
      check.errorf(syntax::nodePos(s->Cond), "non-boolean condition in if statement");
  }
  if (s->Body != nullptr) checkStmt(check, inner, s->Body);
  if (syntax::isa<syntax::IfStmt>(s->Else) || syntax::isa<syntax::BlockStmt>(s->Else)) {
    checkStmt(check, inner, s->Else);
  } else if (s->Else != nullptr && !syntax::isa<syntax::BadStmt>(s->Else)) {
    check.errorf(syntax::nodePos(s->Else), "invalid else branch in if statement");
  }
}

void switchStmt(Checker& check, unsigned inner, syntax::SwitchStmt* s) {
  // Only the break bit is added. ContinueOk stays as the surroundings set it, so continue in a
  // switch is accepted when a loop encloses the switch.
  inner |= BreakOk;
  check.openScope(s, "switch");
  ScopeGuard guard(check);
  if (s->Init != nullptr) checkStmt(check, 0, s->Init);

  Operand x;
  if (s->Tag != nullptr) {
    check.expr(nullptr, x, s->Tag);
    // Assigning to an invisible temporary gives all the checks a compiler makes.
    check.assignment(x, nullptr, "switch expression");
    // Slices, maps and functions are not comparable but may be compared with nil, so a type that
    // has nil passes here and each case value is then judged by the comparison in caseValues.
    if (!x.invalid() && !comparable(x.type) && !hasNil(x.type)) {
      check.errorf(operandPos(x), "cannot switch on ", describe(x), " (", x.type, " is not comparable)");
      // An invalid x makes caseValues evaluate the case expressions without comparing them, so one
      // bad switch expression does not cause an error at each case.
      x.setInvalid();
    }
  } else {
    // A missing switch expression is the boolean value true.
    auto* t = check.make<syntax::Ident>();
    // The made-up identifier has no source text of its own, so it borrows the position of the
    // opening brace, or of the switch keyword when there is no body.
    t->NamePos = s->Body != nullptr ? s->Body->Lbrace : s->Switch;
    t->SetName("true", check.state.arena);
    // With this constant, "case a > b" is checked as a comparison with true. Boolean values get no
    // key from caseValueKey, so repeated ones are not reported as duplicates.
    x.setConst(t, basicType(BasicKind::Bool), constant::makeBool(true));
  }
  if (s->Body == nullptr) return;

  multipleDefaults(check, s->Body->List);
  ValueMap seen;
  std::span<syntax::Stmt*> clauses = s->Body->List;
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    auto* clause = syntax::as<syntax::CaseClause>(clauses[i]);
    if (clause == nullptr) {
      check.errorf(syntax::nodePos(clauses[i]), "incorrect expression switch case");
      continue;
    }
    // The case values are checked before the clause scope opens, so they belong to the scope of
    // the switch and see nothing declared in the clause body.
    caseValues(check, x, clause->List, seen);
    check.openScope(clause, "case");
    // With three clauses, the first two get FallthroughOk and the third FinalSwitchCase. The
    // latter permits nothing; it only lets branchStmt choose a more exact message.
    unsigned clauseCtxt = inner | (i + 1 < clauses.size() ? FallthroughOk : FinalSwitchCase);
    checkStmtList(check, clauseCtxt, clause->Body);
    check.closeScope();
  }
}

void typeSwitchStmt(Checker& check, unsigned inner, syntax::TypeSwitchStmt* s) {
  // InTypeSwitch permits nothing either: FallthroughOk is not set for these clauses, and the bit
  // selects the message that branchStmt gives for a fallthrough.
  inner |= BreakOk | InTypeSwitch;
  check.openScope(s, "type switch");
  ScopeGuard guard(check);
  if (s->Init != nullptr) checkStmt(check, 0, s->Init);

  // The guard is [ident :=] x.(type); the parser ensures the shape, so
  // anything else is a broken tree.
  syntax::Ident* lhs = nullptr;
  syntax::Expr* rhs = nullptr;
  if (auto* g = syntax::as<syntax::ExprStmt>(s->Assign)) {
    rhs = g->X;
  } else if (auto* g = syntax::as<syntax::AssignStmt>(s->Assign)) {
    if (g->Lhs.size() != 1 || g->Tok != Token::DEFINE || g->Rhs.size() != 1 ||
        (lhs = syntax::as<syntax::Ident>(g->Lhs[0])) == nullptr) {
      check.errorf(syntax::nodePos(s), "incorrect form of type switch guard");
      return;
    }
    if (lhs->Name() == "_") {
      check.softErrorf(lhs->NamePos, "no new variable on left side of :=");
      lhs = nullptr;  // no "declared and not used" for it
    }
    // The symbolic variable itself defines nothing: each clause declares
    // its own implicit object.
    rhs = g->Rhs[0];
  } else {
    check.errorf(syntax::nodePos(s), "incorrect form of type switch guard");
    return;
  }
  auto* guardExpr = syntax::as<syntax::TypeAssertExpr>(rhs);
  // A type assertion with a null Type is the x.(type) form; one that names a type is an ordinary
  // assertion and cannot be a guard.
  if (guardExpr == nullptr || guardExpr->Type != nullptr) {
    check.errorf(syntax::nodePos(s), "incorrect form of type switch guard");
    return;
  }

  Operand x;
  Operand* sx = nullptr;  // the switch expression, if it is a valid interface
  check.expr(nullptr, x, guardExpr->X);
  if (!x.invalid()) {
    if (isTypeParam(x.type)) {
      check.errorf(operandPos(x), "cannot use type switch on type parameter value ", describe(x));
    } else if (isInterface(x.type)) {
      sx = &x;
    } else {
      check.errorf(operandPos(x), describe(x), " is not an interface");
    }
  }
  if (s->Body == nullptr) return;

  multipleDefaults(check, s->Body->List);
  std::vector<Var*> lhsVars;
  std::vector<std::pair<Type*, syntax::Expr*>> seen;
  for (syntax::Stmt* c : s->Body->List) {
    auto* clause = syntax::as<syntax::CaseClause>(c);
    if (clause == nullptr) {
      check.errorf(syntax::nodePos(c), "incorrect type switch case");
      continue;
    }
    Type* T = caseTypes(check, sx, clause->List, seen);
    check.openScope(clause, "case");
    if (lhs != nullptr) {
      // Each clause gets a variable of its own, all at the position of the guard's name. For
      // "switch v := x.(type)", v is an int under "case int" and a string under "case string".
      Var* obj = check.newVar(VarKind::LocalVar, lhs->NamePos, lhs->Name(), T);
      check.declare(check.env.scope, nullptr, obj, clause->Colon);
      check.recordImplicit(clause, obj);
      lhsVars.push_back(obj);
    }
    checkStmtList(check, inner, clause->Body);
    check.closeScope();
  }

  // The clause variables count as one for "declared and not used".
  if (lhs != nullptr) {
    bool used = false;
    for (Var* v : lhsVars) {
      used = used || v->used;
      // Every clause variable is marked as used once its flag has been read; otherwise usage,
      // which walks the clause scopes at the end of the function body, would report each unused
      // one again. A use in any one clause is enough. Uses in function literals count too, because
      // checkStmt runs the delayed checks of each clause statement before it returns.
      v->used = true;
    }
    if (!used) check.softErrorf(lhs->NamePos, lhs->Name(), " declared and not used");
  }
}

// Opens no scope for the select itself, as the statement has no init part; each clause opens its
// own. A clause whose communication has the wrong form is reported and its body left unchecked.
void selectStmt(Checker& check, unsigned inner, syntax::SelectStmt* s) {
  inner |= BreakOk;
  if (s->Body == nullptr) return;
  multipleDefaults(check, s->Body->List);
  for (syntax::Stmt* c : s->Body->List) {
    auto* clause = syntax::as<syntax::CommClause>(c);
    if (clause == nullptr) continue;  // reported by multipleDefaults

    // The communication is a send, a receive (possibly assigned) or default.
    bool valid = false;
    syntax::Expr* rhs = nullptr;
    if (clause->Comm == nullptr || syntax::isa<syntax::SendStmt>(clause->Comm)) {
      valid = true;
    } else if (auto* a = syntax::as<syntax::AssignStmt>(clause->Comm)) {
      // An assignment with several right-hand sides leaves rhs null, so valid stays false and the
      // clause is refused.
      if (a->Rhs.size() == 1) rhs = a->Rhs[0];
    } else if (auto* e = syntax::as<syntax::ExprStmt>(clause->Comm)) {
      rhs = e->X;
    }
    if (rhs != nullptr) {
      auto* u = syntax::as<syntax::UnaryExpr>(unparen(rhs));
      // Parentheses are removed first, so "v := (<-ch)" passes while "v := f()" does not.
      valid = u != nullptr && u->Op == Token::ARROW;
    }
    if (!valid) {
      check.errorf(syntax::nodePos(clause->Comm), "select case must be send or receive (possibly with assignment)");
      continue;
    }
    check.openScope(clause, "case");
    // The communication is checked inside the clause scope, so the variable of "case v := <-ch" is
    // visible in this clause's body and in no other.
    if (clause->Comm != nullptr) checkStmt(check, inner, clause->Comm);
    checkStmtList(check, inner, clause->Body);
    check.closeScope();
  }
}

// Init, condition and post statement share the scope opened here. The post statement is checked
// before the body and outside the body's block, so it cannot refer to variables the body declares.
void forStmt(Checker& check, unsigned inner, syntax::ForStmt* s) {
  inner |= BreakOk | ContinueOk;
  check.openScope(s, "for");
  ScopeGuard guard(check);
  if (s->Init != nullptr) checkStmt(check, 0, s->Init);
  if (s->Cond != nullptr) {
    Operand x;
    check.expr(nullptr, x, s->Cond);
    if (!x.invalid() && !allBoolean(x.type))
      check.errorf(syntax::nodePos(s->Cond), "non-boolean condition in for statement");
  }
  if (s->Post != nullptr) checkStmt(check, 0, s->Post);
  if (auto* post = syntax::as<syntax::AssignStmt>(s->Post); post != nullptr && post->Tok == Token::DEFINE) {
    check.softErrorf(syntax::nodePos(post), "cannot declare in post statement");
    // use, not useLHS: the variables count as used, so no follow-up errors.
    check.use(post->Lhs);
  }
  if (s->Body != nullptr) checkStmt(check, inner, s->Body);
}

void exprStmt(Checker& check, syntax::ExprStmt* s) {
  // Calls and receive operations may stand as statements, except for
  // some built-ins.
  Operand x;
  ExprKind kind = check.rawExpr(nullptr, x, s->X, nullptr, false);
  const char* msg = nullptr;
  // The mode is examined before the kind, so a built-in or a type standing alone gets its own
  // message. "len" must be called, "int" is not an expression, and "a + b" falls to the default
  // case as not used. An invalid operand ends the check without a further message.
  switch (x.mode) {
    case OperandMode::Invalid: return;
    case OperandMode::Builtin: msg = "must be called"; break;
    case OperandMode::TypeExpr: msg = "is not an expression"; break;
    default:
      if (kind == ExprKind::Statement) return;
      msg = "is not used";
      break;
  }
  check.errorf(operandPos(x), describe(x), " ", msg);
}

void sendStmt(Checker& check, syntax::SendStmt* s) {
  Operand ch, val;
  check.expr(nullptr, ch, s->Chan);
  check.expr(nullptr, val, s->Value);
  if (ch.invalid() || val.invalid()) return;
  if (Type* elem = check.chanElem(s->Arrow, ch, false)) check.assignDiscarded(val, elem, "send");
}

void incDecStmt(Checker& check, syntax::IncDecStmt* s) {
  Token op = s->Tok == Token::INC ? Token::ADD : s->Tok == Token::DEC ? Token::SUB : Token::ILLEGAL;
  if (op == Token::ILLEGAL) {
    check.errorf(s->TokPos, "unknown inc/dec operation");
    return;
  }
  Operand x;
  check.expr(nullptr, x, s->X);
  if (x.invalid()) return;
  // The test comes before the literal 1 is made, so the error for a string operand speaks of x++
  // and its type, not of an addition that is nowhere in the source.
  if (!allNumeric(x.type)) {
    check.errorf(syntax::nodePos(s->X), "invalid operation: ", s->X, syntax::tokenText(s->Tok), " (non-numeric type ",
                 x.type, ")");
    return;
  }
  // x++ is x += 1, with the constant at x's position.
  auto* one = check.make<syntax::BasicLit>();
  one->ValuePos = syntax::nodePos(s->X);
  one->ValueEnd = one->ValuePos;
  one->LitKind = Token::INT;
  one->SetValue("1");
  check.binary(x, nullptr, s->X, one, op, s->TokPos);
  if (x.invalid()) return;
  // The finished operand is handed over in place of a right-hand expression: the value assigned is
  // the sum or difference that binary left in x.
  check.assignVar(s->X, nullptr, &x, "assignment");
}

void assignStmt(Checker& check, syntax::AssignStmt* s) {
  if (s->Tok == Token::ASSIGN || s->Tok == Token::DEFINE) {
    if (s->Lhs.empty()) {
      check.errorf(syntax::nodePos(s), "missing lhs in assignment");
      return;
    }
    if (s->Tok == Token::DEFINE) {
      check.shortVarDecl(s->TokPos, s->Lhs, s->Rhs);
    } else {
      check.assignVars(s->Lhs, s->Rhs);
    }
    return;
  }
  // Compound operators take exactly one operand on each side, so "a, b += 1, 2" stops here and the
  // indexing below is valid.
  if (s->Lhs.size() != 1 || s->Rhs.size() != 1) {
    check.errorf(s->TokPos, "assignment operation ", syntax::tokenText(s->Tok),
                 " requires single-valued expressions");
    return;
  }
  Token op = assignOp(s->Tok);
  if (op == Token::ILLEGAL) {
    check.errorf(s->TokPos, "unknown assignment operation ", syntax::tokenText(s->Tok));
    return;
  }
  Operand x;
  // "x += y" is checked as the binary expression x + y, whose result is then assigned back to x.
  // The left side is therefore checked as a value and as a target. An invalid result stops before
  // the assignment.
  check.binary(x, nullptr, s->Lhs[0], s->Rhs[0], op, s->TokPos);
  if (x.invalid()) return;
  check.assignVar(s->Lhs[0], nullptr, &x, "assignment");
}

void returnStmt(Checker& check, syntax::ReturnStmt* s) {
  if (check.env.sig == nullptr) return;
  Tuple* res = check.env.sig->results;
  // A bare return is allowed with named results (if one is named, all are),
  // as long as no other object of that name hides one of them.
  if (s->Results.empty() && res->size() > 0 && !res->at(0)->name.empty()) {
    for (Var* obj : res->vars) {
      // The lookup starts at the scope of the return. In a function with the named result err, a
      // bare return in a block that has declared its own err finds that variable instead of the
      // result and is reported.
      Object* alt = check.lookup(obj->name);
      if (alt != nullptr && alt != obj)
        check.errorf(s->Return, "result parameter ", obj->name, " not in scope at return");
    }
    return;
  }
  // All other returns come here, including a bare one in a function whose results are unnamed or
  // absent.
  check.initVars(res->vars, s->Results, s);
}

// Judges an unlabelled jump by the context bits alone. A labelled one only sets hasLabel, since
// its target may be further on in the body; funcBody runs labels once all statements have been
// checked.
void branchStmt(Checker& check, unsigned ctxt, syntax::BranchStmt* s) {
  if (s->Label != nullptr) {
    check.env.hasLabel = true;  // checked by labels() after the body
    return;
  }
  Pos pos = syntax::nodePos(s);
  switch (s->Tok) {
    case Token::BREAK:
      if ((ctxt & BreakOk) == 0) check.errorf(pos, "break not in for, switch, or select statement");
      break;
    case Token::CONTINUE:
      if ((ctxt & ContinueOk) == 0) check.errorf(pos, "continue not in for statement");
      break;
    case Token::FALLTHROUGH:
      // checkStmt strips the switch bits before it enters a nested statement, so the two specific
      // messages appear only for a fallthrough directly in a clause. One inside a nested block is
      // reported as out of place.
      if ((ctxt & FallthroughOk) == 0) {
        const char* msg = (ctxt & FinalSwitchCase) != 0 ? "cannot fallthrough final case in switch"
                          : (ctxt & InTypeSwitch) != 0  ? "cannot fallthrough in type switch"
                                                        : "fallthrough statement out of place";
        check.errorf(pos, msg);
      }
      break;
    default: check.errorf(pos, "branch statement: ", syntax::tokenText(s->Tok)); break;
  }
}

}  // namespace

void checkStmtList(Checker& check, unsigned ctxt, std::span<syntax::Stmt*> list) {
  // FallthroughOk is taken out of the context for the list and given back to its last statement
  // only. For "f(); fallthrough;" followed by an empty statement, trimming leaves two statements
  // and the second gets the bit.
  bool fallthroughOk = (ctxt & FallthroughOk) != 0;
  unsigned inner = ctxt & ~FallthroughOk;
  // Trailing empty statements are invisible to the fallthrough rule.
  list = trimTrailingEmptyStmts(list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    unsigned c = inner;
    if (fallthroughOk && i + 1 == list.size()) c |= FallthroughOk;
    checkStmt(check, c, list[i]);
  }
}

void checkStmt(Checker& check, unsigned ctxt, syntax::Stmt* s) {
  if (s == nullptr) return;
  // Function literals met in the statement are checked before the scope's
  // contents change (a later declaration must not be visible in them).
  std::size_t top = check.delayed.size();
  // Statements of inner blocks start with a fresh context.
  unsigned inner = ctxt & ~(FallthroughOk | FinalSwitchCase | InTypeSwitch);

  // Simple statements and jumps need no inner context. Compound statements get inner, which keeps
  // the break and continue permissions but drops the bits tied to the enclosing clause.
  switch (s->kind) {
    case syntax::NodeKind::BadStmt:
    case syntax::NodeKind::EmptyStmt: break;
    case syntax::NodeKind::DeclStmt:
      if (auto* d = syntax::as<syntax::GenDecl>(syntax::cast<syntax::DeclStmt>(s)->D)) check.declStmt(d);
      break;
    case syntax::NodeKind::LabeledStmt:
      check.env.hasLabel = true;
      // The labelled statement gets ctxt, not inner, because a label does not nest: a labelled
      // fallthrough at the end of a clause is judged like a plain one.
      checkStmt(check, ctxt, syntax::cast<syntax::LabeledStmt>(s)->S);
      break;
    case syntax::NodeKind::ExprStmt: exprStmt(check, syntax::cast<syntax::ExprStmt>(s)); break;
    case syntax::NodeKind::SendStmt: sendStmt(check, syntax::cast<syntax::SendStmt>(s)); break;
    case syntax::NodeKind::IncDecStmt: incDecStmt(check, syntax::cast<syntax::IncDecStmt>(s)); break;
    case syntax::NodeKind::AssignStmt: assignStmt(check, syntax::cast<syntax::AssignStmt>(s)); break;
    case syntax::NodeKind::GoStmt: suspendedCall(check, "go", syntax::cast<syntax::GoStmt>(s)->Call); break;
    case syntax::NodeKind::DeferStmt: suspendedCall(check, "defer", syntax::cast<syntax::DeferStmt>(s)->Call); break;
    case syntax::NodeKind::ReturnStmt: returnStmt(check, syntax::cast<syntax::ReturnStmt>(s)); break;
    case syntax::NodeKind::BranchStmt: branchStmt(check, ctxt, syntax::cast<syntax::BranchStmt>(s)); break;
    case syntax::NodeKind::BlockStmt: {
      check.openScope(s, "block");
      checkStmtList(check, inner, syntax::cast<syntax::BlockStmt>(s)->List);
      check.closeScope();
      break;
    }
    case syntax::NodeKind::IfStmt: ifStmt(check, inner, syntax::cast<syntax::IfStmt>(s)); break;
    case syntax::NodeKind::SwitchStmt: switchStmt(check, inner, syntax::cast<syntax::SwitchStmt>(s)); break;
    case syntax::NodeKind::TypeSwitchStmt: typeSwitchStmt(check, inner, syntax::cast<syntax::TypeSwitchStmt>(s)); break;
    case syntax::NodeKind::SelectStmt: selectStmt(check, inner, syntax::cast<syntax::SelectStmt>(s)); break;
    case syntax::NodeKind::ForStmt: forStmt(check, inner, syntax::cast<syntax::ForStmt>(s)); break;
    case syntax::NodeKind::RangeStmt:
      checkRangeStmt(check, inner | BreakOk | ContinueOk, syntax::cast<syntax::RangeStmt>(s));
      break;
    default: check.errorf(syntax::nodePos(s), "invalid statement"); break;
  }
  // Only checks queued since this statement began are run. Nested statements have run theirs by
  // now, and entries below top belong to callers further out.
  check.processDelayed(top);
}

void Checker::funcBody(DeclInfo* decl, std::string_view name, Signature* sig, syntax::BlockStmt* body,
                       const constant::Value& iota) {
  (void)name;
  if (sig == nullptr || body == nullptr) return;
  if (sig->scope == nullptr) sig->scope = newScope(env.scope, syntax::nodePos(body), syntax::nodeEnd(body), "function", true);

  // Panic calls are collected for the missing-return analysis (below).
  std::unordered_set<const syntax::CallExpr*> panics;
  Environment saved = std::move(env);
  env = Environment{};
  env.decl = decl;
  env.scope = sig->scope;
  env.iota = iota;
  env.sig = sig;
  env.isPanic = errorsRead() ? &panics : nullptr;

  checkStmtList(*this, 0, body->List);
  if (env.hasLabel) labels(body);
  // A missing return and variables declared and never used are errors,
  // and nothing else.
  if (errorsRead()) {
    if (sig->results != nullptr && sig->results->size() > 0 && !isTerminating(body, ""))
      errorf(body->Rbrace, "missing return");
    usage(sig->scope);
  }

  env = std::move(saved);
}

// Reports unused variables scope by scope, a scope's own before those of its children. Receivers,
// parameters and results are exempt. It must run after the statements have been checked, because
// their uses set the used flags.
void Checker::usage(Scope* scope) {
  std::vector<Var*> unused;
  for (Object* obj : scope->objects()) {
    auto* v = as<Var>(obj);
    if (v == nullptr || v->used) continue;
    if (v->varKind == VarKind::RecvVar || v->varKind == VarKind::ParamVar || v->varKind == VarKind::ResultVar)
      continue;
    unused.push_back(v);
  }
  // Sorting by position makes the order of errors within a scope independent of the order in which
  // objects() yields them.
  std::sort(unused.begin(), unused.end(), [](const Var* a, const Var* b) { return a->pos < b->pos; });
  for (Var* v : unused) softErrorf(v->pos, "declared and not used: ", v->name);
  // Function literal scopes are handled by their own funcBody.
  scope->forEachChild([this](Scope* child) {
    if (!child->isFunc) usage(child);
  });
}

// Makes the new scope a child of the current one, records it for the node and makes it current.
// Each call needs one matching closeScope, direct or through ScopeGuard, or later declarations
// land in the wrong scope.
void Checker::openScope(syntax::Node* node, std::string_view comment) {
  Scope* scope = newScope(env.scope, syntax::nodePos(node), syntax::nodeEnd(node), comment);
  recordScope(node, scope);
  env.scope = scope;
}

// Only the current position moves up; the closed scope stays in the tree, where usage visits it
// later.
void Checker::closeScope() { env.scope = env.scope->parent; }

}  // namespace golang::types
