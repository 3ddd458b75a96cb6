// Declarations: import, const, var and type specs (with the type parameter
// versus array length ambiguity), and function declarations.
#include "golang/syntax/parser_internal.h"

namespace golang::syntax {

namespace {

// isTypeElem: x can only be a type element (possibly parenthesized), never
// an ordinary value expression.
bool isTypeElem(const Expr* x) {
  switch (x->kind) {
    case NodeKind::ArrayType:
    case NodeKind::StructType:
    case NodeKind::FuncType:
    case NodeKind::InterfaceType:
    case NodeKind::MapType:
    case NodeKind::ChanType:
      return true;
    case NodeKind::BinaryExpr: {
      auto* b = cast<BinaryExpr>(x);
      return isTypeElem(b->X) || isTypeElem(b->Y);
    }
    case NodeKind::UnaryExpr:
      return cast<UnaryExpr>(x)->Op == Token::TILDE;
    case NodeKind::ParenExpr:
      return isTypeElem(cast<ParenExpr>(x)->X);
    default:
      return false;
  }
}

struct NameAndType {
  Ident* name;
  Expr* type;
};

// splitTypeParam reads "type T[x ...": when x can be written as
// "name constraint" it is the start of a type parameter list. The split
// happens when the constraint is surely a type element, or when force is set
// (a comma follows). A lone name gives {name, null}; no split gives {null, x}.
NameAndType splitTypeParam(source::Arena& arena, Expr* x, bool force) {
  switch (x->kind) {
    case NodeKind::Ident:
      return {cast<Ident>(x), nullptr};
    case NodeKind::BinaryExpr: {
      auto* b = cast<BinaryExpr>(x);
      if (b->Op == Token::MUL) {
        if (auto* name = as<Ident>(b->X); name != nullptr && (force || isTypeElem(b->Y))) {
          auto* star = arena.make<StarExpr>();  // name *Y
          star->Star = b->OpPos;
          star->X = b->Y;
          return {name, star};
        }
      } else if (b->Op == Token::OR) {
        NameAndType left = splitTypeParam(arena, b->X, force || isTypeElem(b->Y));
        if (left.name != nullptr && left.type != nullptr) {
          auto* copy = arena.make<BinaryExpr>(*b);  // name (left | Y)
          copy->X = left.type;
          return {left.name, copy};
        }
      }
      break;
    }
    case NodeKind::CallExpr: {
      auto* call = cast<CallExpr>(x);
      if (auto* name = as<Ident>(call->Fun)) {
        if (call->Args.size() == 1 && call->EllipsisPos == NoPos && (force || isTypeElem(call->Args[0]))) {
          auto* paren = arena.make<ParenExpr>();  // name (Arg)
          paren->Lparen = call->Lparen;
          paren->X = call->Args[0];
          paren->Rparen = call->Rparen;
          return {name, paren};
        }
      }
      break;
    }
    default:
      break;
  }
  return {nullptr, x};
}

}  // namespace

Decl* Parser::parseDecl(SyncSet sync) {
  switch (tok()) {
    case Token::IMPORT:
    case Token::CONST:
    case Token::VAR:
    case Token::TYPE:
      return parseGenDecl(tok());
    case Token::FUNC:
      return parseFuncDecl();
    default: {
      Pos at = pos();
      errorExpected(at, "declaration");
      advance(sync);
      auto* bad = make<BadDecl>();
      bad->From = at;
      bad->To = pos();
      return bad;
    }
  }
}

GenDecl* Parser::parseGenDecl(Token keyword) {
  auto* decl = make<GenDecl>();
  decl->TokPos = expect(keyword);
  decl->Tok = keyword;
  auto spec = [&]() -> Spec* {
    switch (keyword) {
      case Token::IMPORT:
        return parseImportSpec();
      case Token::TYPE:
        return parseTypeSpec();
      default:
        return parseValueSpec(keyword);
    }
  };
  std::size_t mark = scratch_.size();
  if (tok() == Token::LPAREN) {
    decl->Lparen = pos();
    next();
    while (tok() != Token::RPAREN && tok() != Token::EOF_) scratch_.push_back(spec());
    decl->Specs = takeList<Spec>(mark);
    decl->Rparen = expect(Token::RPAREN);
    expectSemi();
  } else {
    scratch_.push_back(spec());
    decl->Specs = takeList<Spec>(mark);
  }
  return decl;
}

Spec* Parser::parseImportSpec() {
  auto* spec = make<ImportSpec>();
  if (tok() == Token::IDENT) {
    spec->Name = parseIdent();
  } else if (tok() == Token::PERIOD) {
    auto* dot = make<Ident>();
    dot->NamePos = pos();
    dot->SetName(".", arena_);
    spec->Name = dot;
    next();
  }
  auto* path = make<BasicLit>();
  path->ValuePos = pos();
  path->ValueEnd = pos();
  path->LitKind = Token::STRING;
  if (tok() == Token::STRING) {
    path->SetValue(keep(s_.lit));
    path->ValueEnd = s_.end;
    next();
  } else if (isLiteral(tok())) {
    error(pos(), "import path must be a string");
    next();
  } else {
    error(pos(), "missing import path");
    advance(SyncSet::ExprEnd);
  }
  expectSemi();
  spec->Path = path;
  imports_.push_back(spec);
  return spec;
}

Spec* Parser::parseValueSpec(Token keyword) {
  auto* spec = make<ValueSpec>();
  std::size_t mark = scratch_.size();
  scratch_.push_back(parseIdent());
  while (tok() == Token::COMMA) {
    next();
    scratch_.push_back(parseIdent());
  }
  spec->Names = takeList<Ident>(mark);
  if (keyword == Token::CONST) {
    // type and values are optional here; the checker reports what is missing
    if (tok() != Token::EOF_ && tok() != Token::SEMICOLON && tok() != Token::RPAREN) {
      spec->Type = tryIdentOrType();
      if (tok() == Token::ASSIGN) {
        next();
        spec->Values = parseList(true);
      }
    }
  } else {
    if (tok() != Token::ASSIGN) spec->Type = parseType();
    if (tok() == Token::ASSIGN) {
      next();
      spec->Values = parseList(true);
    }
  }
  expectSemi();
  return spec;
}

void Parser::parseGenericType(TypeSpec* spec, Pos lbrack, Ident* name0, Expr* type0) {
  std::size_t mark = scratch_.size();
  parseParameterList(name0, type0, Token::RBRACK, false);
  auto* tparams = make<FieldList>();
  tparams->Opening = lbrack;
  tparams->List = takeList<Field>(mark);
  tparams->Closing = expect(Token::RBRACK);
  spec->TypeParams = tparams;
  if (tok() == Token::ASSIGN) {  // generic alias
    spec->Assign = pos();
    next();
  }
  spec->Type = parseType();
}

Spec* Parser::parseTypeSpec() {
  auto* spec = make<TypeSpec>();
  spec->Name = parseIdent();
  if (tok() != Token::LBRACK) {
    if (tok() == Token::ASSIGN) {  // alias
      spec->Assign = pos();
      next();
    }
    spec->Type = parseType();
    expectSemi();
    return spec;
  }

  // "type T[" starts an array or slice type, or a type parameter list.
  Pos lbrack = pos();
  next();
  if (tok() != Token::IDENT) {
    spec->Type = parseArrayType(lbrack, nullptr);
    expectSemi();
    return spec;
  }
  // Read the whole "x ..." as an expression, then see whether it splits into
  // a parameter name and a constraint. A name followed by '[' can only start
  // a constraint such as []E (an index expression is no valid array length).
  Expr* x = parseIdent();
  if (tok() != Token::LBRACK) {
    ++exprLev_;
    Expr* lhs = parsePrimaryExpr(x);
    x = parseBinaryExpr(lhs, 1);
    --exprLev_;
  }
  NameAndType split = splitTypeParam(arena_, x, tok() == Token::COMMA);
  if (split.name != nullptr && (split.type != nullptr || tok() != Token::RBRACK)) {
    parseGenericType(spec, lbrack, split.name, split.type);
  } else {
    spec->Type = parseArrayType(lbrack, x);  // T[N]E with a constant N
  }
  expectSemi();
  return spec;
}

FuncDecl* Parser::parseFuncDecl() {
  ++funcDecls_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{funcDecls_};
  auto* decl = make<FuncDecl>();
  auto* type = make<FuncType>();
  type->Func = expect(Token::FUNC);
  if (tok() == Token::LPAREN) decl->Recv = parseParameters(false);
  decl->Name = parseIdent();
  if (tok() == Token::LBRACK) {
    type->TypeParams = parseTypeParameters();
    if (decl->Recv != nullptr && type->TypeParams != nullptr) {
      // parsed for recovery, but methods have no type parameters
      error(type->TypeParams->Opening, "method must have no type parameters");
      type->TypeParams = nullptr;
    }
  }
  type->Params = parseParameters(false);
  type->Results = parseParameters(true);
  decl->Type = type;

  auto body = [&]() -> BlockStmt* {
    if (mode_ == ParseMode::SkipBodies) {
      s_.skipBlock();
      return nullptr;
    }
    return parseBlockStmt();
  };
  switch (tok()) {
    case Token::LBRACE:
      decl->Body = body();
      expectSemi();
      break;
    case Token::SEMICOLON:
      next();
      if (tok() == Token::LBRACE) {  // the '{' went to the next line
        error(pos(), "unexpected semicolon or newline before {");
        decl->Body = body();
        expectSemi();
      }
      break;
    default:
      expectSemi();
      break;
  }
  return decl;
}

}  // namespace golang::syntax
