// Expressions: operands, primary expressions with their suffixes, unary and
// binary operators, composite literals and function literals.
#include "golang/syntax/parser_internal.h"

namespace golang::syntax {

// Passing null makes parseBinaryExpr read the first operand itself; 1 is the lowest binary
// precedence, so operators of every level are taken.
Expr* Parser::parseExpr() { return parseBinaryExpr(nullptr, 1); }

// With inRhs_ set, parseBinaryExpr takes a stray '=' for '==' and reports it, instead of stopping
// there. The old value is put back because these calls nest.
Expr* Parser::parseRhs() {
  bool old = inRhs_;
  inRhs_ = true;
  Expr* x = parseExpr();
  inRhs_ = old;
  return x;
}

// Reads one or more expressions, so an empty list is reported as a missing operand. scratch_ is
// shared as a stack: nested lists pile up above mark, and only the entries from mark on belong to
// this list.
NodeList<Expr> Parser::parseExprList() {
  std::size_t mark = scratch_.size();
  scratch_.push_back(parseExpr());
  while (tok() == Token::COMMA) {
    next();
    scratch_.push_back(parseExpr());
  }
  return takeList<Expr>(mark);
}

NodeList<Expr> Parser::parseList(bool inRhs) {
  bool old = inRhs_;
  inRhs_ = inRhs;
  NodeList<Expr> list = parseExprList();
  inRhs_ = old;
  return list;
}

// Needs at least one entry in scratch_ above mark. One entry gives an IndexExpr, even when a
// trailing comma followed it, as in x[T,]; two or more give an IndexListExpr.
Expr* Parser::packIndexExpr(Expr* x, Pos lbrack, std::size_t mark, Pos rbrack) {
  if (scratch_.size() - mark == 1) {
    auto* index = make<IndexExpr>();
    index->X = x;
    index->Lbrack = lbrack;
    index->Index = static_cast<Expr*>(scratch_[mark]);
    index->Rbrack = rbrack;
    // takeList is not used on this path, so the entry is dropped by hand; left in place, it would
    // end up in the list of an enclosing caller.
    scratch_.resize(mark);
    return index;
  }
  auto* list = make<IndexListExpr>();
  list->X = x;
  list->Lbrack = lbrack;
  list->Indices = takeList<Expr>(mark);
  list->Rbrack = rbrack;
  return list;
}

// Does not advance: s_.lit and s_.end describe the current token, so the caller must call next()
// only after this returns.
BasicLit* Parser::basicLitFromToken() {
  auto* lit = make<BasicLit>();
  lit->ValuePos = pos();
  lit->ValueEnd = s_.end;
  lit->LitKind = tok();
  lit->SetValue(keep(s_.lit));
  return lit;
}

// Precedence climbing. The right operand is read at oprec + 1, so equal operators group to the
// left: in a - b - c the inner call returns b at the second '-', and the loop builds (a - b) - c.
// In a + b * c the inner call runs at level 5 and takes b * c whole. A non-null x is a left
// operand already read, as parseTypeSpec passes.
Expr* Parser::parseBinaryExpr(Expr* x, int prec1) {
  if (x == nullptr) x = parseUnaryExpr();
  ChainNesting chain(*this);
  for (;;) {
    // Each turn puts x one level deeper in the tree without any recursion here, so a long a + b +
    // c ... has to be bounded separately from the guard in parseUnaryExpr.
    if (chain.step()) return x;
    Token op = tok();
    if (inRhs_ && op == Token::ASSIGN) op = Token::EQL;  // x = y in a rhs reads as x == y (and is reported)
    int oprec = precedence(op);
    if (oprec < prec1) return x;
    auto* bin = make<BinaryExpr>();
    // When '=' was read as '==', the current token still differs from op, so expect both reports
    // the error and steps over the '='.
    bin->OpPos = expect(op);
    bin->Op = op;
    bin->X = x;
    bin->Y = parseBinaryExpr(nullptr, oprec + 1);
    x = bin;
  }
}

// A prefix operator takes only a unary expression as its operand, so -a + b is (-a) + b. Each
// prefix recurses, hence the guard at the top.
Expr* Parser::parseUnaryExpr() {
  NestingGuard guard(*this);
  if (tooDeep()) return badExpr(pos(), pos());
  switch (tok()) {
    case Token::ADD:
    case Token::SUB:
    case Token::NOT:
    case Token::XOR:
    case Token::AND:
    case Token::TILDE: {
      auto* un = make<UnaryExpr>();
      un->OpPos = pos();
      un->Op = tok();
      next();
      un->X = parseUnaryExpr();
      return un;
    }
    case Token::ARROW: {
      // A receive <-x, or a channel type <-chan T whose arrow the chan
      // type parsed below must take over.
      Pos arrow = pos();
      next();
      Expr* x = parseUnaryExpr();
      if (auto* chan = as<ChanType>(x)) {
        // <-chan T is a receive-only channel; <-chan<- T re-associates as
        // <-chan (<-T) ... until a channel of both directions ends it.
        std::uint8_t dir = SEND;
        // Hands each arrow one channel inward. For <-chan<- chan T the operand is chan<- (chan T):
        // the first turn makes the outer channel receive-only and saves its old arrow, the second
        // gives that arrow to the inner chan T. The result is <-chan (<-chan T).
        while (chan != nullptr && dir == SEND) {
          if (chan->Dir == RECV) errorExpected(chan->Arrow, "'chan'");  // <-(<-chan T)
          Pos inner = chan->Arrow;
          chan->Begin = arrow;
          chan->Arrow = arrow;
          arrow = inner;
          dir = chan->Dir;
          chan->Dir = RECV;
          chan = as<ChanType>(chan->Value);
        }
        // Still SEND means the last arrow found no channel to attach to, as in <-chan<- int.
        if (dir == SEND) errorExpected(arrow, "channel type");
        return x;
      }
      auto* un = make<UnaryExpr>();
      un->OpPos = arrow;
      un->Op = Token::ARROW;
      un->X = x;
      return un;
    }
    case Token::MUL: {  // pointer type or indirection
      auto* star = make<StarExpr>();
      star->Star = pos();
      next();
      star->X = parseUnaryExpr();
      return star;
    }
    default:
      return parsePrimaryExpr(nullptr);
  }
}

Expr* Parser::parseOperand() {
  switch (tok()) {
    case Token::IDENT:
      return parseIdent();
    case Token::INT:
    case Token::FLOAT:
    case Token::IMAG:
    case Token::CHAR:
    case Token::STRING: {
      BasicLit* lit = basicLitFromToken();
      next();
      return lit;
    }
    case Token::LPAREN: {
      auto* paren = make<ParenExpr>();
      paren->Lparen = pos();
      next();
      // Inside brackets a '{' cannot be the block of a control clause. Raising the level, say from
      // -1 to 0, lets parsePrimaryExpr accept T{1} in if (T{1} == x) {.
      ++exprLev_;
      paren->X = parseRhs();  // may be a type: (T)(x)
      --exprLev_;
      paren->Rparen = expect(Token::RPAREN);
      return paren;
    }
    case Token::FUNC:
      return parseFuncTypeOrLit();
    default:
      break;
  }
  if (Expr* type = tryIdentOrType()) return type;  // composite literal type or conversion
  Pos at = pos();
  errorExpected(at, "operand");
  // This skips to a statement keyword or the end of the file, not to the nearest ')' or ','. The
  // BadExpr spans what was skipped.
  advance(SyncSet::StmtStart);
  return badExpr(at, pos());
}

Expr* Parser::parseFuncTypeOrLit() {
  FuncType* type = parseFuncType();
  if (tok() != Token::LBRACE) return type;
  auto* lit = make<FuncLit>();
  // funcDecls_ is above zero while parseFuncDecl is active, so zero means a literal such as a
  // package variable's value. parseFile copies the flag to the File.
  if (funcDecls_ == 0) funcLitOutsideFuncDecl_ = true;
  lit->Type = type;
  ++exprLev_;
  // Called in every mode: SkipBodies only affects the bodies that parseFuncDecl reads.
  lit->Body = parseBlockStmt();
  --exprLev_;
  return lit;
}

// Each suffix wraps what was read so far, so f.g[i](x) becomes a call of an index of a selector. A
// non-null x is an operand the caller has already consumed.
Expr* Parser::parsePrimaryExpr(Expr* x) {
  if (x == nullptr) x = parseOperand();
  ChainNesting chain(*this);
  for (;;) {
    if (chain.step()) return x;
    switch (tok()) {
      case Token::PERIOD: {
        next();
        if (tok() == Token::IDENT) {
          auto* sel = make<SelectorExpr>();
          sel->X = x;
          sel->Sel = parseIdent();
          x = sel;
        } else if (tok() == Token::LPAREN) {
          x = parseTypeAssertion(x);
        } else {
          Pos at = pos();
          errorExpected(at, "selector or type assertion");
          if (tok() != Token::RBRACE) next();  // make progress, but keep a closing brace
          auto* sel = make<SelectorExpr>();
          sel->X = x;
          sel->Sel = placeholderIdent(at);
          x = sel;
        }
        break;
      }
      case Token::LBRACK:
        x = parseIndexOrSliceOrInstance(x);
        break;
      case Token::LPAREN:
        x = parseCallOrConversion(x);
        break;
      case Token::LBRACE: {
        // Composite literal or the block of a control clause? Plain and
        // instantiated type names open a literal only outside control
        // clauses; literal types always do; anything else never.
        Expr* t = unparen(x);
        switch (t->kind) {
          case NodeKind::BadExpr:
          case NodeKind::Ident:
          case NodeKind::SelectorExpr:
          case NodeKind::IndexExpr:
          case NodeKind::IndexListExpr:
            // In if v == T { the name T is returned and the '{' is left for the statement's block.
            if (exprLev_ < 0) return x;
            break;
          case NodeKind::ArrayType:
          case NodeKind::StructType:
          case NodeKind::MapType:
            break;
          default:
            return x;
        }
        if (t != x) error(nodePos(t), "cannot parenthesize type in composite literal");
        x = parseLiteralValue(x);
        break;
      }
      default:
        return x;
    }
  }
}

Expr* Parser::parseTypeAssertion(Expr* x) {
  auto* assert = make<TypeAssertExpr>();
  assert->X = x;
  assert->Lparen = expect(Token::LPAREN);
  if (tok() == Token::TYPE) {
    next();  // x.(type) of a type switch: Type stays null
  } else {
    assert->Type = parseType();
  }
  assert->Rparen = expect(Token::RPAREN);
  return assert;
}

Expr* Parser::parseIndexOrSliceOrInstance(Expr* x) {
  Pos lbrack = expect(Token::LBRACK);
  if (tok() == Token::RBRACK) {  // x[]: accepted, but reported
    errorExpected(pos(), "operand");
    Pos rbrack = pos();
    next();
    auto* index = make<IndexExpr>();
    index->X = x;
    index->Lbrack = lbrack;
    index->Index = badExpr(rbrack, rbrack);
    index->Rbrack = rbrack;
    return index;
  }
  ++exprLev_;
  // Low, high and max. A bound left out stays null: x[1:] has one colon and index[1] null.
  Expr* index[3] = {nullptr, nullptr, nullptr};
  Pos colons[2] = {NoPos, NoPos};
  int ncolons = 0;
  std::size_t mark = scratch_.size();
  // An index or a type argument: not knowable yet, so no type context.
  if (tok() != Token::COLON) index[0] = parseRhs();
  if (tok() == Token::COLON) {
    // A third colon ends the loop and is reported by the expect of ']' below.
    while (tok() == Token::COLON && ncolons < 2) {
      colons[ncolons++] = pos();
      next();
      if (tok() != Token::COLON && tok() != Token::RBRACK && tok() != Token::EOF_) index[ncolons] = parseRhs();
    }
  } else if (tok() == Token::COMMA) {  // instance x[T1, T2]
    // Only this branch adds to scratch_, so an unchanged size later means a plain x[i].
    scratch_.push_back(index[0]);
    while (tok() == Token::COMMA) {
      next();
      if (tok() != Token::RBRACK && tok() != Token::EOF_) scratch_.push_back(parseType());
    }
  }
  --exprLev_;
  Pos rbrack = expect(Token::RBRACK);

  if (ncolons > 0) {
    auto* slice = make<SliceExpr>();
    if (ncolons == 2) {
      slice->Slice3 = true;
      if (index[1] == nullptr) {
        error(colons[0], "middle index required in 3-index slice");
        // The placeholder covers the gap between the colons, so a 3-index slice has no null High.
        index[1] = badExpr(colons[0] + 1, colons[1]);
      }
      if (index[2] == nullptr) {
        error(colons[1], "final index required in 3-index slice");
        index[2] = badExpr(colons[1] + 1, rbrack);
      }
    }
    slice->X = x;
    slice->Lbrack = lbrack;
    slice->Low = index[0];
    slice->High = index[1];
    slice->Max = index[2];
    slice->Rbrack = rbrack;
    return slice;
  }
  if (scratch_.size() == mark) {
    auto* ix = make<IndexExpr>();
    ix->X = x;
    ix->Lbrack = lbrack;
    ix->Index = index[0];
    ix->Rbrack = rbrack;
    return ix;
  }
  return packIndexExpr(x, lbrack, mark, rbrack);
}

CallExpr* Parser::parseCallOrConversion(Expr* fun) {
  auto* call = make<CallExpr>();
  call->Fun = fun;
  call->Lparen = expect(Token::LPAREN);
  ++exprLev_;
  std::size_t mark = scratch_.size();
  // Nothing is read after '...' but an optional comma; in f(a..., b) the b is left for
  // expectClosing to report.
  while (tok() != Token::RPAREN && tok() != Token::EOF_ && call->EllipsisPos == NoPos) {
    scratch_.push_back(parseRhs());  // builtins may take a type: make(T, n)
    if (tok() == Token::ELLIPSIS) {
      call->EllipsisPos = pos();
      next();
    }
    if (!atComma("argument list", Token::RPAREN)) break;
    // After a missing comma this drops the token found in its place: f(a b) reports the error,
    // skips b and keeps only a.
    next();
  }
  --exprLev_;
  call->Args = takeList<Expr>(mark);
  call->Rparen = expectClosing(Token::RPAREN, "argument list");
  return call;
}

Expr* Parser::parseValue() {
  if (tok() == Token::LBRACE) return parseLiteralValue(nullptr);
  // Table literals hold literal elements by the hundred thousand. A literal
  // followed by ',', ':' or '}' is the whole value, as the descent through
  // binary, unary and primary expressions would find; one followed by
  // anything else goes on from the primary expression, as in the descent.
  switch (tok()) {
    case Token::INT:
    case Token::FLOAT:
    case Token::IMAG:
    case Token::CHAR:
    case Token::STRING: {
      // The shortcut bypasses the depth checks of the full descent, so near the limits the
      // ordinary path is taken.
      if (!farFromLimits()) break;
      BasicLit* lit = basicLitFromToken();
      next();
      if (tok() == Token::COMMA || tok() == Token::COLON || tok() == Token::RBRACE) return lit;
      Expr* x;
      {
        NestingGuard guard(*this);  // the unary expression's level
        x = parsePrimaryExpr(lit);
      }
      // For 1 << 3 the primary expression stops at '<<', and the literal becomes the left operand
      // here.
      return parseBinaryExpr(x, 1);
    }
    default:
      break;
  }
  return parseExpr();
}

// Key and value both go through parseValue, so either may be a literal with its type left out, as
// in {1, 2}: {3}.
Expr* Parser::parseElement() {
  Expr* x = parseValue();
  if (tok() != Token::COLON) return x;
  auto* kv = make<KeyValueExpr>();
  kv->Key = x;
  kv->Colon = pos();
  next();
  kv->Value = parseValue();
  return kv;
}

Expr* Parser::parseLiteralValue(Expr* type) {
  // Nested braces recurse through parseElement and parseValue without reaching parseUnaryExpr, so
  // they need a guard of their own.
  NestingGuard guard(*this);
  if (tooDeep()) return badExpr(pos(), pos());
  auto* lit = make<CompositeLit>();
  lit->Type = type;
  lit->Lbrace = expect(Token::LBRACE);
  ++exprLev_;
  std::size_t mark = scratch_.size();
  while (tok() != Token::RBRACE && tok() != Token::EOF_) {
    scratch_.push_back(parseElement());
    if (!atComma("composite literal", Token::RBRACE)) break;
    next();
  }
  --exprLev_;
  lit->Elts = takeList<Expr>(mark);
  lit->Rbrace = expectClosing(Token::RBRACE, "composite literal");
  return lit;
}

}  // namespace golang::syntax
