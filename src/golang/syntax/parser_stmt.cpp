// Statements: simple statements, blocks and the control statements with
// their headers (where exprLev < 0 keeps '{' for the block).
#include "golang/syntax/parser_internal.h"

namespace golang::syntax {

namespace {

// The span points at the by-value parameter item, whose address is gone when this call returns, so
// the list has to come from what the arena hands back, not from the span.
template <class T>
NodeList<T> single(source::Arena& arena, T* item) {
  return arena.copy(std::span<T* const>(&item, 1));
}

// A type assertion with a null Type is how the tree spells x.(type); an ordinary x.(T) has its
// Type set and gives false here.
bool isTypeSwitchAssert(const Expr* x) {
  auto* a = as<TypeAssertExpr>(x);
  return a != nullptr && a->Type == nullptr;
}

}  // namespace

// Nested lists share scratch_ through marks. If an outer list has pushed 2 statements, an inner
// call takes mark 2, pushes its own, and takeList(2) moves those to the arena and shrinks scratch_
// back to 2, so the outer list goes on undisturbed.
NodeList<Stmt> Parser::parseStmtList() {
  std::size_t mark = scratch_.size();
  // The ending token is left for the caller. CASE and DEFAULT are in the set because clause bodies
  // are read by this loop too, and the next clause must end the current one.
  while (tok() != Token::CASE && tok() != Token::DEFAULT && tok() != Token::RBRACE && tok() != Token::EOF_)
    scratch_.push_back(parseStmt());
  return takeList<Stmt>(mark);
}

// The semicolon after '}' is not consumed here: parseIfStmt must first look for an else, and the
// other callers each call expectSemi themselves.
BlockStmt* Parser::parseBlockStmt() {
  auto* block = make<BlockStmt>();
  block->Lbrace = expect(Token::LBRACE);
  block->List = parseStmtList();
  block->Rbrace = expectOrNoPos(Token::RBRACE);
  return block;
}

// Reads one statement together with its terminating semicolon, and returns a node even on failure,
// so lists hold no null entries. The guard comes before tooDeep so that this statement's own level
// is counted.
Stmt* Parser::parseStmt() {
  NestingGuard guard(*this);
  if (tooDeep()) {
    auto* bad = make<BadStmt>();
    // tooDeep has already skipped to EOF, so this node is empty and sits there, and the enclosing
    // parseStmtList loops end at once.
    bad->From = bad->To = pos();
    return bad;
  }
  switch (tok()) {
    case Token::CONST:
    case Token::TYPE:
    case Token::VAR: {
      auto* ds = make<DeclStmt>();
      ds->D = parseDecl(SyncSet::StmtStart);
      return ds;
    }
    // These tokens can open an expression. Type keywords and '[' belong here because a conversion
    // or composite literal may start with a type, as in []byte(s) or map[string]int{}.
    case Token::IDENT:
    case Token::INT:
    case Token::FLOAT:
    case Token::IMAG:
    case Token::CHAR:
    case Token::STRING:
    case Token::FUNC:
    case Token::LPAREN:
    case Token::LBRACK:
    case Token::STRUCT:
    case Token::MAP:
    case Token::CHAN:
    case Token::INTERFACE:
    case Token::ADD:
    case Token::SUB:
    case Token::MUL:
    case Token::AND:
    case Token::XOR:
    case Token::ARROW:
    case Token::NOT: {
      Stmt* s = parseSimpleStmt(SimpleMode::LabelOk, nullptr);
      // a labeled statement already consumed its statement's semicolon
      if (s->kind != NodeKind::LabeledStmt) expectSemi();
      return s;
    }
    case Token::GO:
    case Token::DEFER:
      return parseGoOrDefer(tok());
    case Token::RETURN:
      return parseReturnStmt();
    case Token::BREAK:
    case Token::CONTINUE:
    case Token::GOTO:
    case Token::FALLTHROUGH:
      return parseBranchStmt(tok());
    case Token::LBRACE: {
      BlockStmt* block = parseBlockStmt();
      expectSemi();
      return block;
    }
    case Token::IF:
      return parseIfStmt();
    case Token::SWITCH:
      return parseSwitchStmt();
    case Token::SELECT:
      return parseSelectStmt();
    case Token::FOR:
      return parseForStmt();
    case Token::SEMICOLON: {
      auto* empty = make<EmptyStmt>();
      empty->Semicolon = pos();
      // The newline flag describes the current semicolon, so it must be read before next() moves
      // the scanner on.
      empty->Implicit = s_.newline;
      next();
      return empty;
    }
    case Token::RBRACE: {  // the semicolon before a closing '}' may be omitted
      auto* empty = make<EmptyStmt>();
      empty->Semicolon = pos();
      empty->Implicit = true;
      // The '}' stays for the enclosing block to consume. parseStmtList stops before a '}', so
      // this case serves a label that ends a block, as in "L: }", where parseSimpleStmt calls
      // parseStmt after the colon.
      return empty;
    }
    default: {
      // The position is saved before advance skips tokens, so that the BadStmt spans all that was
      // skipped.
      Pos at = pos();
      errorExpected(at, "statement");
      advance(SyncSet::StmtStart);
      auto* bad = make<BadStmt>();
      bad->From = at;
      bad->To = pos();
      return bad;
    }
  }
}

// Reads an expression list first and lets the token after it choose the statement. The mode says
// whether a label or a range clause is acceptable. The trailing semicolon is left to the caller,
// except after a label, whose inner parseStmt has taken it.
Stmt* Parser::parseSimpleStmt(SimpleMode mode, bool* isRange) {
  if (isRange != nullptr) *isRange = false;
  // Passing false keeps '=' an assignment operator; on a right-hand side it would read as '=='.
  NodeList<Expr> lhs = parseList(false);

  switch (tok()) {
    case Token::DEFINE:
    case Token::ASSIGN:
    case Token::ADD_ASSIGN:
    case Token::SUB_ASSIGN:
    case Token::MUL_ASSIGN:
    case Token::QUO_ASSIGN:
    case Token::REM_ASSIGN:
    case Token::AND_ASSIGN:
    case Token::OR_ASSIGN:
    case Token::XOR_ASSIGN:
    case Token::SHL_ASSIGN:
    case Token::SHR_ASSIGN:
    case Token::AND_NOT_ASSIGN: {
      auto* as = make<AssignStmt>();
      as->Lhs = lhs;
      as->TokPos = pos();
      as->Tok = tok();
      next();
      // The operator is tested through as->Tok because tok() has moved past it. Only ':=' and '='
      // may introduce a range clause, so "x += range y" falls to the plain list.
      if (mode == SimpleMode::RangeOk && tok() == Token::RANGE &&
          (as->Tok == Token::DEFINE || as->Tok == Token::ASSIGN)) {
        // The range clause travels as a unary expression inside an assignment: "k, v := range m"
        // becomes Lhs {k, v}, Tok DEFINE and Rhs {range m}. parseForStmt takes it apart again when
        // isRange is true.
        auto* range = make<UnaryExpr>();
        range->OpPos = pos();
        range->Op = Token::RANGE;
        next();
        range->X = parseRhs();
        as->Rhs = single<Expr>(arena_, range);
        if (isRange != nullptr) *isRange = true;
      } else {
        // The lengths of the two sides are not compared here; "a, b := f()" is a valid case where
        // they differ.
        as->Rhs = parseList(true);
      }
      return as;
    }
    default:
      break;
  }

  if (lhs.size() > 1) errorExpected(nodePos(lhs[0]), "1 expression");  // go on with the first

  switch (tok()) {
    case Token::COLON: {
      Pos colon = pos();
      next();
      // Stacked labels such as "a: b: x" recurse through parseStmt, so each one counts as a
      // nesting level. In the other modes even a plain identifier before ':' is refused.
      if (auto* label = as<Ident>(lhs[0]); label != nullptr && mode == SimpleMode::LabelOk) {
        auto* labeled = make<LabeledStmt>();
        labeled->Label = label;
        labeled->Colon = colon;
        labeled->S = parseStmt();
        return labeled;
      }
      // Report at the colon: the token that broke the label comes before it.
      error(colon, "illegal label declaration");
      // The colon is already consumed, so the node ends one past it: an expression starting at 10
      // with its colon at 14 gives From 10 and To 15.
      auto* bad = make<BadStmt>();
      bad->From = nodePos(lhs[0]);
      bad->To = colon + 1;
      return bad;
    }
    case Token::ARROW: {
      auto* send = make<SendStmt>();
      send->Chan = lhs[0];
      send->Arrow = pos();
      next();
      send->Value = parseRhs();
      return send;
    }
    case Token::INC:
    case Token::DEC: {
      auto* incdec = make<IncDecStmt>();
      incdec->X = lhs[0];
      incdec->TokPos = pos();
      incdec->Tok = tok();
      next();
      return incdec;
    }
    default: {
      auto* es = make<ExprStmt>();
      es->X = lhs[0];
      return es;
    }
  }
}

// Returns null, after reporting, when the expression is not a call. Parentheses around a call are
// reported but tolerated: "go (f())" still yields the inner call, so the statement keeps its
// normal node.
CallExpr* Parser::parseCallExpr(std::string_view context) {
  Expr* x = parseRhs();  // may be a conversion: (T)(x)
  if (Expr* t = unparen(x); t != x) {
    error(nodePos(x), "expression in " + std::string(context) + " must not be parenthesized");
    x = t;
  }
  if (auto* call = as<CallExpr>(x)) return call;
  if (x->kind != NodeKind::BadExpr)  // a BadExpr was reported already
    error(nodeEnd(x), "expression in " + std::string(context) + " must be function call");
  return nullptr;
}

Stmt* Parser::parseGoOrDefer(Token keyword) {
  Pos at = expect(keyword);
  CallExpr* call = parseCallExpr(keyword == Token::GO ? "go" : "defer");
  // The semicolon is taken before the null check, so both outcomes leave the parser at the next
  // statement.
  expectSemi();
  if (call == nullptr) {
    auto* bad = make<BadStmt>();
    bad->From = at;
    // The bad node covers just the keyword: "defer" at 10 gives To 15.
    bad->To = at + static_cast<Pos>(tokenText(keyword).size());
    return bad;
  }
  if (keyword == Token::GO) {
    auto* s = make<GoStmt>();
    s->Go = at;
    s->Call = call;
    return s;
  }
  auto* s = make<DeferStmt>();
  s->Defer = at;
  s->Call = call;
  return s;
}

Stmt* Parser::parseReturnStmt() {
  auto* ret = make<ReturnStmt>();
  ret->Return = pos();
  expect(Token::RETURN);
  // A bare return is followed by ';', often one supplied at the line end, or by '}' as in "{
  // return }".
  if (tok() != Token::SEMICOLON && tok() != Token::RBRACE) ret->Results = parseList(true);
  expectSemi();
  return ret;
}

Stmt* Parser::parseBranchStmt(Token keyword) {
  auto* branch = make<BranchStmt>();
  branch->TokPos = expect(keyword);
  branch->Tok = keyword;
  // goto requires a label, so parseIdent runs whatever token follows. break and continue take one
  // only if an identifier is there, and fallthrough takes none.
  if (keyword == Token::GOTO ||
      ((keyword == Token::CONTINUE || keyword == Token::BREAK) && tok() == Token::IDENT))
    branch->Label = parseIdent();
  expectSemi();
  return branch;
}

// Turns a header's simple statement into the expression it must be. Null passes through, which is
// how "for {" and "switch {" end up without a condition or tag; any other statement is reported
// and replaced by a BadExpr over its span.
Expr* Parser::makeExpr(Stmt* s, std::string_view want) {
  if (s == nullptr) return nullptr;
  if (auto* es = as<ExprStmt>(s)) return es->X;
  std::string found = s->kind == NodeKind::AssignStmt ? "assignment" : "simple statement";
  error(nodePos(s), "expected " + std::string(want) + ", found " + found +
                        " (missing parentheses around composite literal?)");
  return badExpr(nodePos(s), nodeEnd(s));
}

// On return *cond is not null, with a BadExpr standing in when nothing usable was found, while
// *init may be null.
void Parser::parseIfHeader(Stmt** init, Expr** cond) {
  *init = nullptr;
  *cond = nullptr;
  if (tok() == Token::LBRACE) {
    error(pos(), "missing condition in if statement");
    *cond = badExpr(pos(), pos());
    return;
  }
  int prevLev = exprLev_;
  // A negative level makes the '{' in "if x == T {" open the body instead of a literal of type T.
  // The old level is put back at the end because the if may sit in a function literal inside an
  // expression.
  exprLev_ = -1;
  if (tok() != Token::SEMICOLON) {
    if (tok() == Token::VAR) {  // accepted, but reported
      next();
      error(pos(), "var declaration not allowed in if initializer");
    }
    *init = parseSimpleStmt(SimpleMode::Basic, nullptr);
  }
  Stmt* condStmt = nullptr;
  Pos semiPos = NoPos;
  bool semiIsNewline = false;
  // The first statement's role is known only now. In "if ok {" it was the condition and is moved
  // over; in "if v := f(); v > 0 {" it stays the init and the condition follows the semicolon.
  if (tok() != Token::LBRACE) {
    if (tok() == Token::SEMICOLON) {
      semiPos = pos();
      // Saved before next() so that the error below can tell a line break from a written ';'.
      semiIsNewline = s_.newline;
      next();
    } else {
      expect(Token::SEMICOLON);
    }
    if (tok() != Token::LBRACE) condStmt = parseSimpleStmt(SimpleMode::Basic, nullptr);
  } else {
    condStmt = *init;
    *init = nullptr;
  }
  if (condStmt != nullptr) {
    *cond = makeExpr(condStmt, "boolean expression");
  } else if (semiPos != NoPos) {
    error(semiPos, semiIsNewline ? "unexpected newline, expecting { after if clause" : "missing condition in if statement");
  }
  if (*cond == nullptr) *cond = badExpr(pos(), pos());
  exprLev_ = prevLev;
}

Stmt* Parser::parseIfStmt() {
  // An "else if" calls parseIfStmt directly, not through parseStmt, so a long chain has to count
  // its own levels here.
  NestingGuard guard(*this);
  if (tooDeep()) {
    auto* bad = make<BadStmt>();
    bad->From = bad->To = pos();
    return bad;
  }
  auto* ifs = make<IfStmt>();
  ifs->If = expect(Token::IF);
  parseIfHeader(&ifs->Init, &ifs->Cond);
  ifs->Body = parseBlockStmt();
  // The else test must precede expectSemi. A line break after '}' yields a semicolon, so an else
  // on the next line does not attach to this if.
  if (tok() != Token::ELSE) {
    expectSemi();
    return ifs;
  }
  next();
  if (tok() == Token::IF) {
    // The nested if consumes the final semicolon, so this branch must not ask for another.
    ifs->Else = parseIfStmt();
  } else if (tok() == Token::LBRACE) {
    ifs->Else = parseBlockStmt();
    expectSemi();
  } else {
    errorExpected(pos(), "if statement or block");
    auto* bad = make<BadStmt>();
    bad->From = bad->To = pos();
    ifs->Else = bad;
  }
  return ifs;
}

CaseClause* Parser::parseCaseClause() {
  auto* clause = make<CaseClause>();
  clause->Case = pos();
  if (tok() == Token::CASE) {
    next();
    // Expressions and types go through the same list production, so the clause need not know which
    // kind of switch encloses it.
    clause->List = parseList(true);
  } else {
    expect(Token::DEFAULT);
    clause->IsDefault = true;
  }
  clause->Colon = expect(Token::COLON);
  clause->Body = parseStmtList();
  return clause;
}

// Accepts x.(type) alone or assigned to exactly one name. It may report an error, so call it once
// per statement.
bool Parser::isTypeSwitchGuard(Stmt* s) {
  if (s == nullptr) return false;
  if (auto* es = as<ExprStmt>(s)) return isTypeSwitchAssert(es->X);  // x.(type)
  // The qualifier is needed because the variable named as is already in scope in its own
  // initializer and hides the function.
  auto* as = syntax::as<AssignStmt>(s);
  if (as == nullptr || as->Lhs.size() != 1 || as->Rhs.size() != 1 || !isTypeSwitchAssert(as->Rhs[0])) return false;
  if (as->Tok == Token::ASSIGN) {  // v = x.(type): accepted, but reported
    error(as->TokPos, "expected ':=', found '='");
    return true;
  }
  return as->Tok == Token::DEFINE;
}

Stmt* Parser::parseSwitchStmt() {
  Pos at = expect(Token::SWITCH);
  Stmt* s1 = nullptr;
  Stmt* s2 = nullptr;
  if (tok() != Token::LBRACE) {
    int prevLev = exprLev_;
    exprLev_ = -1;
    // Held as the tag for now; a following semicolon turns it into the init statement.
    if (tok() != Token::SEMICOLON) s2 = parseSimpleStmt(SimpleMode::Basic, nullptr);
    if (tok() == Token::SEMICOLON) {
      next();
      s1 = s2;
      s2 = nullptr;
      if (tok() != Token::LBRACE) s2 = parseSimpleStmt(SimpleMode::Basic, nullptr);
    }
    exprLev_ = prevLev;
  }
  // Decided before makeExpr sees s2, which would report the assignment in "switch t := x.(type)"
  // as a misplaced statement.
  bool typeSwitch = isTypeSwitchGuard(s2);
  auto* body = make<BlockStmt>();
  body->Lbrace = expect(Token::LBRACE);
  std::size_t mark = scratch_.size();
  while (tok() == Token::CASE || tok() == Token::DEFAULT) scratch_.push_back(parseCaseClause());
  body->List = takeList<Stmt>(mark);
  body->Rbrace = expect(Token::RBRACE);
  expectSemi();
  if (typeSwitch) {
    auto* ts = make<TypeSwitchStmt>();
    ts->Switch = at;
    ts->Init = s1;
    ts->Assign = s2;
    ts->Body = body;
    return ts;
  }
  auto* sw = make<SwitchStmt>();
  sw->Switch = at;
  sw->Init = s1;
  sw->Tag = makeExpr(s2, "switch expression");
  sw->Body = body;
  return sw;
}

CommClause* Parser::parseCommClause() {
  auto* clause = make<CommClause>();
  clause->Case = pos();
  if (tok() == Token::CASE) {
    next();
    // Send and receive look alike until the list ends. The '<-' of a lone "<-ch" is consumed
    // within the list, so an ARROW found after it means a send.
    NodeList<Expr> lhs = parseList(false);
    if (tok() == Token::ARROW) {  // send
      if (lhs.size() > 1) errorExpected(nodePos(lhs[0]), "1 expression");
      auto* send = make<SendStmt>();
      send->Chan = lhs[0];
      send->Arrow = pos();
      next();
      send->Value = parseRhs();
      clause->Comm = send;
    } else if (tok() == Token::ASSIGN || tok() == Token::DEFINE) {  // receive with assignment
      if (lhs.size() > 2) {
        errorExpected(nodePos(lhs[0]), "1 or 2 expressions");
        // Extra names are dropped after the report, so the assignment keeps at most two, as in "v,
        // ok := <-ch".
        lhs = lhs.first(2);
      }
      auto* as = make<AssignStmt>();
      as->Lhs = lhs;
      as->TokPos = pos();
      as->Tok = tok();
      next();
      as->Rhs = single<Expr>(arena_, parseRhs());
      clause->Comm = as;
    } else {  // a lone receive
      if (lhs.size() > 1) errorExpected(nodePos(lhs[0]), "1 expression");
      auto* es = make<ExprStmt>();
      es->X = lhs[0];
      clause->Comm = es;
    }
  } else {
    expect(Token::DEFAULT);
  }
  clause->Colon = expect(Token::COLON);
  clause->Body = parseStmtList();
  return clause;
}

// Nothing stands between select and its '{', so exprLev_ needs no change here.
Stmt* Parser::parseSelectStmt() {
  auto* sel = make<SelectStmt>();
  sel->Select = expect(Token::SELECT);
  auto* body = make<BlockStmt>();
  body->Lbrace = expect(Token::LBRACE);
  std::size_t mark = scratch_.size();
  while (tok() == Token::CASE || tok() == Token::DEFAULT) scratch_.push_back(parseCommClause());
  body->List = takeList<Stmt>(mark);
  body->Rbrace = expect(Token::RBRACE);
  expectSemi();
  sel->Body = body;
  return sel;
}

Stmt* Parser::parseForStmt() {
  Pos at = expect(Token::FOR);
  Stmt* s1 = nullptr;
  Stmt* s2 = nullptr;
  Stmt* s3 = nullptr;
  bool isRange = false;
  if (tok() != Token::LBRACE) {
    int prevLev = exprLev_;
    exprLev_ = -1;
    if (tok() != Token::SEMICOLON) {
      if (tok() == Token::RANGE) {  // for range x: no lhs
        auto* range = make<UnaryExpr>();
        range->OpPos = pos();
        range->Op = Token::RANGE;
        next();
        range->X = parseRhs();
        // An assignment with an empty Lhs gives this form the same shape as "k := range x", so the
        // unpacking below serves both.
        auto* as = make<AssignStmt>();
        as->Rhs = single<Expr>(arena_, range);
        s2 = as;
        isRange = true;
      } else {
        s2 = parseSimpleStmt(SimpleMode::RangeOk, &isRange);
      }
    }
    if (!isRange && tok() == Token::SEMICOLON) {
      next();
      // What was read first becomes the init: "for i := 0; i < n; i++ {" ends with s1, s2 and s3
      // holding the three parts in order, and "for ;; {" leaves all three null.
      s1 = s2;
      s2 = nullptr;
      if (tok() != Token::SEMICOLON) s2 = parseSimpleStmt(SimpleMode::Basic, nullptr);
      expectSemi();
      if (tok() != Token::LBRACE) s3 = parseSimpleStmt(SimpleMode::Basic, nullptr);
    }
    exprLev_ = prevLev;
  }
  BlockStmt* body = parseBlockStmt();
  expectSemi();

  if (isRange) {
    // These casts rely on isRange being set only where an assignment with a RANGE unary as its
    // sole right-hand side was built. Both nodes are mere carriers; their fields move into the
    // RangeStmt.
    auto* as = cast<AssignStmt>(s2);
    auto* range = cast<UnaryExpr>(as->Rhs[0]);
    auto* rs = make<RangeStmt>();
    switch (as->Lhs.size()) {
      case 0:
        break;
      case 1:
        rs->Key = as->Lhs[0];
        break;
      case 2:
        rs->Key = as->Lhs[0];
        rs->Value = as->Lhs[1];
        break;
      default: {
        // The body has been parsed by now, so the bad node can span the whole loop and parsing
        // resumes after it.
        errorExpected(nodePos(as->Lhs.back()), "at most 2 expressions");
        auto* bad = make<BadStmt>();
        bad->From = at;
        bad->To = nodeEnd(body);
        return bad;
      }
    }
    rs->For = at;
    rs->TokPos = as->TokPos;
    rs->Tok = as->Tok;
    rs->Range = range->OpPos;
    rs->X = range->X;
    rs->Body = body;
    return rs;
  }
  auto* fs = make<ForStmt>();
  fs->For = at;
  fs->Init = s1;
  fs->Cond = makeExpr(s2, "boolean or range expression");
  fs->Post = s3;
  fs->Body = body;
  return fs;
}

}  // namespace golang::syntax
