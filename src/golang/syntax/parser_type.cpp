// Types: names, instances, composite types, parameter lists, struct fields
// and interface elements.
#include "golang/syntax/parser_internal.h"

namespace golang::syntax {

// Returns a node even when no identifier is there: the name becomes "_" and expect() reports the
// mismatch, so callers can link the result into the tree without a null test.
Ident* Parser::parseIdent() {
  auto* id = make<Ident>();
  id->NamePos = pos();
  if (tok() == Token::IDENT) {
    // The text has to be taken before next(), which resets the scanner's lit.
    id->SetName(keep(s_.lit), arena_);
    next();
  } else {
    id->SetName("_", arena_);
    expect(Token::IDENT);
  }
  return id;
}

// For places where a type is mandatory. A nullptr from tryIdentOrType(), including the one it
// gives when nesting is too deep, becomes an error and a bad expression that covers what advance()
// skipped.
Expr* Parser::parseType() {
  if (Expr* t = tryIdentOrType()) return t;
  Pos at = pos();
  errorExpected(at, "type");
  advance(SyncSet::ExprEnd);
  return badExpr(at, pos());
}

// Yields an Ident for T and a SelectorExpr for pkg.T; parseMethodSpec() tells a possible method
// name from an embedded pkg.T by this node kind. A non-null ident means the caller has already
// consumed that token.
Expr* Parser::parseTypeName(Ident* ident) {
  if (ident == nullptr) ident = parseIdent();
  if (tok() != Token::PERIOD) return ident;
  next();  // ident is a package name
  auto* sel = make<SelectorExpr>();
  sel->X = ident;
  sel->Sel = parseIdent();
  return sel;
}

Expr* Parser::parseQualifiedIdent(Ident* ident) {
  Expr* t = parseTypeName(ident);
  if (tok() == Token::LBRACK) t = parseTypeInstance(t);
  return t;
}

Expr* Parser::parseTypeInstance(Expr* type) {
  Pos opening = expect(Token::LBRACK);
  ++exprLev_;
  // scratch_ is one stack shared by nested parsers. A list remembers its start in mark and treats
  // what lies above as its own, so an inner list has to be off the stack again before the outer
  // one pushes its next element.
  std::size_t mark = scratch_.size();
  // A trailing comma is accepted: in T[A, ] the loop condition sees ']' after the comma and ends.
  while (tok() != Token::RBRACK && tok() != Token::EOF_) {
    scratch_.push_back(parseType());
    if (!atComma("type argument list", Token::RBRACK)) break;
    next();
  }
  --exprLev_;
  Pos closing = expectClosing(Token::RBRACK, "type argument list");
  // T[] has no argument to pack, so the index is a bad expression running from just after '[' to
  // the closing position, and the node keeps the shape of an instance.
  if (scratch_.size() == mark) {
    errorExpected(closing, "type argument list");
    auto* x = make<IndexExpr>();
    x->X = type;
    x->Lbrack = opening;
    x->Index = badExpr(opening + 1, closing);
    x->Rbrack = closing;
    return x;
  }
  return packIndexExpr(type, opening, mark, closing);
}

// Probes for a type. In the default case nullptr means that the current token cannot start one,
// and nothing has been consumed or reported. Optional types, such as a function result or the
// element after name[N], depend on this to go on with the same token.
Expr* Parser::tryIdentOrType() {
  // The guard lives until the function returns, so it spans the recursion through element, key and
  // parameter types below.
  NestingGuard guard(*this);
  if (tooDeep()) return nullptr;
  switch (tok()) {
    case Token::IDENT: {
      Expr* t = parseTypeName(nullptr);
      if (tok() == Token::LBRACK) t = parseTypeInstance(t);
      return t;
    }
    case Token::LBRACK: {
      Pos lbrack = expect(Token::LBRACK);
      return parseArrayType(lbrack, nullptr);
    }
    case Token::STRUCT:
      return parseStructType();
    case Token::MUL:
      return parsePointerType();
    case Token::FUNC:
      return parseFuncType();
    case Token::INTERFACE:
      return parseInterfaceType();
    case Token::MAP:
      return parseMapType();
    case Token::CHAN:
    case Token::ARROW:
      return parseChanType();
    case Token::LPAREN: {
      auto* paren = make<ParenExpr>();
      paren->Lparen = pos();
      next();
      paren->X = parseType();
      paren->Rparen = expect(Token::RPAREN);
      return paren;
    }
    default:
      return nullptr;
  }
}

// The '[' is already consumed and its position passed in. A non-null len was parsed by the caller;
// otherwise the length is read here, and it stays null for []T, which is how a slice is told from
// an array.
ArrayType* Parser::parseArrayType(Pos lbrack, Expr* len) {
  if (len == nullptr) {
    ++exprLev_;
    if (tok() == Token::ELLIPSIS) {  // [...]T, accepted anywhere for tolerance
      auto* dots = make<Ellipsis>();
      dots->EllipsisPos = pos();
      len = dots;
      next();
    } else if (tok() != Token::RBRACK) {
      len = parseRhs();
    }
    --exprLev_;
  }
  // [N,]T gets one error and the comma is dropped, so the expect() below still finds its ']'.
  if (tok() == Token::COMMA) {
    error(pos(), "unexpected comma; expecting ]");
    next();
  }
  expect(Token::RBRACK);
  auto* array = make<ArrayType>();
  array->Lbrack = lbrack;
  array->Len = len;
  array->Elt = parseType();
  return array;
}

// Settles what name[ means once the brackets have been read; name is an in/out parameter. If it is
// still set on return, the result is the type of a field or parameter with that name. If it was
// cleared, the name went into the returned instance, which stands alone as a type.
Expr* Parser::parseArrayFieldOrTypeInstance(Ident** name) {
  Pos lbrack = expect(Token::LBRACK);
  Pos trailingComma = NoPos;
  std::size_t mark = scratch_.size();
  if (tok() != Token::RBRACK) {
    ++exprLev_;
    // The content is read as expressions because N in name [N]E and P in name[P] look alike until
    // the token after ']' is seen.
    scratch_.push_back(parseRhs());
    while (tok() == Token::COMMA) {
      Pos comma = pos();
      next();
      if (tok() == Token::RBRACK) {
        trailingComma = comma;
        break;
      }
      scratch_.push_back(parseRhs());
    }
    --exprLev_;
  }
  Pos rbrack = expect(Token::RBRACK);
  std::size_t count = scratch_.size() - mark;

  if (count == 0) {  // name []E
    auto* array = make<ArrayType>();
    array->Lbrack = lbrack;
    array->Elt = parseType();
    return array;
  }
  if (count == 1) {  // name [N]E, unless no element type follows
    // The probe decides. In a [3]int the int follows, so 3 is the length; in T[P] before a
    // semicolon no type follows and control falls to the instance below. Two or more arguments
    // skip this test, as an array has one length.
    if (Expr* elt = tryIdentOrType()) {
      // T[P,] is a legal instance but [N,]E is no legal array, so the comma can be judged only
      // after the choice is made.
      if (trailingComma != NoPos) error(trailingComma, "unexpected comma; expecting ]");
      auto* array = make<ArrayType>();
      array->Lbrack = lbrack;
      array->Len = static_cast<Expr*>(scratch_[mark]);
      array->Elt = elt;
      scratch_.resize(mark);
      return array;
    }
  }
  Ident* generic = *name;  // name[P] or name[P1, P2]: an instantiated type
  *name = nullptr;
  return packIndexExpr(generic, lbrack, mark, rbrack);
}

// Field names gather on scratch_ above mark until takeList() collects them at the end. A field
// with empty Names is an embedded one.
Field* Parser::parseFieldDecl() {
  std::size_t mark = scratch_.size();
  Expr* type = nullptr;
  switch (tok()) {
    case Token::IDENT: {
      Ident* name = parseIdent();
      // One token after the name settles it: a '.', a tag, ';' or '}' means that the name is
      // itself an embedded type.
      if (tok() == Token::PERIOD || tok() == Token::STRING || tok() == Token::SEMICOLON || tok() == Token::RBRACE) {
        type = name;  // embedded type
        if (tok() == Token::PERIOD) type = parseQualifiedIdent(name);
        break;
      }
      scratch_.push_back(name);
      while (tok() == Token::COMMA) {
        next();
        scratch_.push_back(parseIdent());
      }
      // Only a lone name can turn out to be an instance, so a, b [3]int goes straight to
      // parseType().
      if (scratch_.size() - mark == 1 && tok() == Token::LBRACK) {
        // T[P1, P2] embedded, or a field of type []E or [N]E
        Ident* fieldName = name;
        type = parseArrayFieldOrTypeInstance(&fieldName);
        // The name was used up as the generic type. Left on scratch_, it would be listed as a
        // field name too.
        if (fieldName == nullptr) scratch_.resize(mark);
      } else {
        type = parseType();
      }
      break;
    }
    case Token::MUL: {
      auto* star = make<StarExpr>();
      star->Star = pos();
      next();
      if (tok() == Token::LPAREN) {  // *(T)
        error(pos(), "cannot parenthesize embedded type");
        next();
        star->X = parseQualifiedIdent(nullptr);
        // The parentheses were reported above, so a matching ')' is consumed if present and a
        // missing one causes no second report.
        if (tok() == Token::RPAREN) next();
      } else {
        star->X = parseQualifiedIdent(nullptr);
      }
      type = star;
      break;
    }
    case Token::LPAREN:
      error(pos(), "cannot parenthesize embedded type");
      next();
      if (tok() == Token::MUL) {  // (*T)
        auto* star = make<StarExpr>();
        star->Star = pos();
        next();
        star->X = parseQualifiedIdent(nullptr);
        type = star;
      } else {  // (T)
        type = parseQualifiedIdent(nullptr);
      }
      if (tok() == Token::RPAREN) next();
      break;
    default: {
      Pos at = pos();
      errorExpected(at, "field name or embedded type");
      advance(SyncSet::ExprEnd);
      type = badExpr(at, pos());
    }
  }
  auto* field = make<Field>();
  field->Names = takeList<Ident>(mark);
  field->Type = type;
  if (tok() == Token::STRING) {
    // The literal is built from the current token, so this must come before next().
    field->Tag = basicLitFromToken();
    next();
  }
  expectSemi();
  return field;
}

StructType* Parser::parseStructType() {
  auto* st = make<StructType>();
  st->Struct = expect(Token::STRUCT);
  auto* fields = make<FieldList>();
  fields->Opening = expect(Token::LBRACE);
  std::size_t mark = scratch_.size();
  // '(' cannot start a field; parseFieldDecl accepts it to complain well
  while (tok() == Token::IDENT || tok() == Token::MUL || tok() == Token::LPAREN) scratch_.push_back(parseFieldDecl());
  fields->List = takeList<Field>(mark);
  fields->Closing = expect(Token::RBRACE);
  st->Fields = fields;
  return st;
}

StarExpr* Parser::parsePointerType() {
  auto* star = make<StarExpr>();
  star->Star = expect(Token::MUL);
  star->X = parseType();
  return star;
}

// Unlike the [...] in parseArrayType(), these dots need an element type after them.
Ellipsis* Parser::parseDotsType() {
  auto* dots = make<Ellipsis>();
  dots->EllipsisPos = expect(Token::ELLIPSIS);
  dots->Elt = parseType();
  return dots;
}

MapType* Parser::parseMapType() {
  auto* map = make<MapType>();
  map->Map = expect(Token::MAP);
  expect(Token::LBRACK);
  map->Key = parseType();
  expect(Token::RBRACK);
  map->Value = parseType();
  return map;
}

// An arrow binds to the chan on its left: chan <-chan int is read as a send channel whose element
// is chan int. A plain chan T leaves Arrow and Dir as make() set them.
ChanType* Parser::parseChanType() {
  auto* ch = make<ChanType>();
  ch->Begin = pos();
  if (tok() == Token::CHAN) {
    next();
    if (tok() == Token::ARROW) {
      ch->Arrow = pos();
      next();
      ch->Dir = SEND;
    }
  } else {
    ch->Arrow = expect(Token::ARROW);
    expect(Token::CHAN);
    ch->Dir = RECV;
  }
  ch->Value = parseType();
  return ch;
}

FuncType* Parser::parseFuncType() {
  auto* ft = make<FuncType>();
  ft->Func = expect(Token::FUNC);
  if (tok() == Token::LBRACK) {  // accepted for tolerance, but rejected
    // The list is parsed to get past it and then dropped. A null result means
    // parseTypeParameters() has already reported an empty list, so no second error is given.
    if (FieldList* tparams = parseTypeParameters())
      error(tparams->Opening, "function type must have no type parameters");
  }
  ft->Params = parseParameters(false);
  ft->Results = parseParameters(true);
  return ft;
}

// For parameters the parentheses are required. For results there are three outcomes: a
// parenthesized list, one bare type wrapped in a list without bracket positions, or nullptr when
// no result follows.
FieldList* Parser::parseParameters(bool result) {
  if (!result || tok() == Token::LPAREN) {
    auto* list = make<FieldList>();
    list->Opening = expect(Token::LPAREN);
    std::size_t mark = scratch_.size();
    // !result is passed as dotsOk: a variadic last entry is allowed among parameters and refused
    // among results.
    if (tok() != Token::RPAREN) parseParameterList(nullptr, nullptr, Token::RPAREN, !result);
    list->List = takeList<Field>(mark);
    list->Closing = expect(Token::RPAREN);
    return list;
  }
  if (Expr* type = tryIdentOrType()) {  // a single unparenthesized result type
    auto* field = make<Field>();
    field->Type = type;
    auto* list = make<FieldList>();
    list->List = arena_.copy(std::span<Field* const>(&field, 1));
    return list;
  }
  return nullptr;
}

FieldList* Parser::parseTypeParameters() {
  Pos lbrack = expect(Token::LBRACK);
  std::size_t mark = scratch_.size();
  if (tok() != Token::RBRACK) parseParameterList(nullptr, nullptr, Token::RBRACK, false);
  Pos rbrack = expect(Token::RBRACK);
  // parseParameterList() pushes its fields on scratch_, so an unchanged size means that nothing
  // was declared. Callers must be ready for the nullptr.
  if (scratch_.size() == mark) {
    error(rbrack, "empty type parameter list");
    return nullptr;
  }
  auto* list = make<FieldList>();
  list->Opening = lbrack;
  list->List = takeList<Field>(mark);
  list->Closing = rbrack;
  return list;
}

// Reads one entry and may leave it undecided: a lone name can be a type, as in (int, string), or a
// name whose type comes later, as in (a, b int). parseParameterList() settles that when it has the
// whole list. A non-null name was consumed by the caller, and the current token is what follows
// it.
Parser::ParamEntry Parser::parseParamDecl(Ident* name, bool typeSetsOk) {
  ParamEntry entry{nullptr, nullptr};
  if (name == nullptr && typeSetsOk && tok() == Token::TILDE) return {nullptr, parseEmbeddedElem(nullptr)};

  if (name != nullptr || tok() == Token::IDENT) {
    entry.name = name != nullptr ? name : parseIdent();
    switch (tok()) {
      case Token::IDENT:
      case Token::MUL:
      case Token::ARROW:
      case Token::FUNC:
      case Token::CHAN:
      case Token::MAP:
      case Token::STRUCT:
      case Token::INTERFACE:
      case Token::LPAREN:
        entry.type = parseType();  // name Type
        break;
      case Token::LBRACK:  // name [N]E, name []E or an instance name[T1, T2]
        // For an instance this call clears entry.name, which turns the entry into a type without a
        // name.
        entry.type = parseArrayFieldOrTypeInstance(&entry.name);
        break;
      case Token::ELLIPSIS:
        entry.type = parseDotsType();
        return entry;  // no "...T | U"
      case Token::PERIOD:  // pkg.Type
        entry.type = parseQualifiedIdent(entry.name);
        entry.name = nullptr;
        break;
      case Token::TILDE:
        if (typeSetsOk) {
          // In [P ~int | ~string] the constraint begins at the tilde, and this call reads the
          // whole union, so the check for '|' at the end is not needed.
          entry.type = parseEmbeddedElem(nullptr);
          return entry;
        }
        break;
      case Token::OR:
        if (typeSetsOk) {  // A | B: the name was the first term
          entry.type = parseEmbeddedElem(entry.name);
          entry.name = nullptr;
          return entry;
        }
        break;
      default:
        break;
    }
  } else {
    switch (tok()) {
      case Token::MUL:
      case Token::ARROW:
      case Token::FUNC:
      case Token::LBRACK:
      case Token::CHAN:
      case Token::MAP:
      case Token::STRUCT:
      case Token::INTERFACE:
      case Token::LPAREN:
        entry.type = parseType();
        break;
      case Token::ELLIPSIS:
        entry.type = parseDotsType();
        return entry;
      default:
        // Name and type both stay null here, and parseParameterList() drops such an entry.
        errorExpected(pos(), "')'");
        advance(SyncSet::ExprEnd);
        break;
    }
  }
  // In [P int | string] parseType() stopped after int, which now becomes the left operand of the
  // union. Ordinary parameter lists leave the '|' alone.
  if (typeSetsOk && tok() == Token::OR && entry.type != nullptr) entry.type = parseEmbeddedElem(entry.type);
  return entry;
}

// Reads entries up to closing, works out which are names and which are types, and pushes the
// resulting fields on scratch_ for the caller to take. The closing token is left to the caller.
// name0 and type0 carry a prefix that is already parsed; they serve the first entry and are then
// cleared.
void Parser::parseParameterList(Ident* name0, Expr* type0, Token closing, bool dotsOk) {
  const bool typeParams = closing == Token::RBRACK;
  Pos pos0 = pos();
  if (name0 != nullptr) {
    pos0 = name0->NamePos;
  } else if (type0 != nullptr) {
    pos0 = nodePos(type0);
  }

  // Entries live in params_ above `base` (indices, not references: nested
  // parameter lists may grow the vector).
  const std::size_t base = params_.size();
  int named = 0;  // entries with a name and a type
  int typed = 0;  // entries with a type
  // name0 forces the first round even if closing is already the current token.
  while (name0 != nullptr || (tok() != closing && tok() != Token::EOF_)) {
    ParamEntry entry;
    if (type0 != nullptr) {
      if (typeParams) type0 = parseEmbeddedElem(type0);
      entry = {name0, type0};
    } else {
      entry = parseParamDecl(name0, typeParams);
    }
    name0 = nullptr;
    type0 = nullptr;
    if (entry.name != nullptr || entry.type != nullptr) {
      params_.push_back(entry);
      if (entry.name != nullptr && entry.type != nullptr) ++named;
      if (entry.type != nullptr) ++typed;
    }
    if (!atComma("parameter list", closing)) break;
    next();
  }
  const std::size_t count = params_.size() - base;
  if (count == 0) return;
  // These references are used only after the loop, when no further parsing can make params_ grow.
  auto at = [&](std::size_t i) -> ParamEntry& { return params_[base + i]; };

  if (named == 0) {
    // no name-type pairs: every lone name is a type
    for (std::size_t i = 0; i < count; ++i) {
      if (at(i).name != nullptr) {
        at(i).type = at(i).name;
        at(i).name = nullptr;
      }
    }
    if (typeParams) {
      // typed still holds the count from the source, as the loop above does not update it: [P]
      // gives 0 and lacks a constraint, [*P] gives 1 and lacks a name.
      if (typed == 0) {
        error(pos(), "missing type constraint");
      } else {
        error(pos0, count == 1 ? "missing type parameter name or invalid array length" : "missing type parameter name");
      }
    }
  } else if (named != static_cast<int>(count)) {
    // Some are named: all must be. Types distribute right to left.
    Pos errPos = NoPos;
    Expr* type = nullptr;
    // Walking backwards lets a lone name pick up the type to its right. In (a, b int, c string)
    // named is 2 and count is 3; c keeps string, b keeps int, and a takes b's type node. errPos
    // stays NoPos, so nothing is reported.
    for (std::size_t i = count; i-- > 0;) {
      ParamEntry& entry = at(i);
      if (entry.type != nullptr) {
        type = entry.type;
        if (entry.name == nullptr) {
          errPos = nodePos(type);
          entry.name = placeholderIdent(errPos);
        }
      } else if (type != nullptr) {
        entry.type = type;
      } else {
        errPos = entry.name->NamePos;
        entry.type = badExpr(errPos, pos());
      }
    }
    if (errPos != NoPos) {
      std::string message;
      // When no type lacks a name, the error can only come from trailing names without a type: (a
      // int, b) gives 1 and 1. In (a int, []string) typed is 2 and a parameter name is missing.
      if (named == typed) {  // the untyped names are at the end
        errPos = pos();
        message = typeParams ? "missing type constraint" : "missing parameter type";
      } else if (typeParams) {
        message = count == 1 ? "missing type parameter name or invalid array length" : "missing type parameter name";
      } else {
        message = "missing parameter name";
      }
      error(errPos, std::move(message));
    }
  }

  bool first = true;
  for (std::size_t i = 0; i < count; ++i) {
    auto* dots = as<Ellipsis>(at(i).type);
    // Dots survive only on the last entry of a list that permits them. In (a, b ...int) a has
    // taken over b's dots, so a is reported and gets a bad expression. Further misplaced dots are
    // replaced without another error.
    if (dots == nullptr || (dotsOk && i + 1 == count)) continue;
    if (first) {
      first = false;
      error(dots->EllipsisPos, dotsOk ? "can only use ... with final parameter" : "invalid use of ...");
    }
    at(i).type = badExpr(nodePos(dots), nodeEnd(dots));
  }

  if (named == 0) {  // types only: one field each
    for (std::size_t i = 0; i < count; ++i) {
      auto* field = make<Field>();
      field->Type = at(i).type;
      scratch_.push_back(field);
    }
  } else {  // consecutive names sharing one type node form one field
    // The test compares node addresses, not type text: a, b int share one node and become one
    // field, while a int, b int have two nodes and become two.
    for (std::size_t i = 0; i < count;) {
      std::size_t j = i + 1;
      while (j < count && at(j).type == at(i).type) ++j;
      auto names = arena_.array<Ident*>(j - i);
      for (std::size_t k = i; k < j; ++k) names[k - i] = at(k).name;
      auto* field = make<Field>();
      field->Names = names;
      field->Type = at(i).type;
      scratch_.push_back(field);
      i = j;
    }
  }
  // Gives the vector back to an enclosing list, whose entries lie below base.
  params_.resize(base);
}

// Names is set for a method and empty for an embedded type; parseInterfaceType() relies on that
// difference.
Field* Parser::parseMethodSpec() {
  auto* field = make<Field>();
  Expr* x = parseTypeName(nullptr);
  auto* ident = as<Ident>(x);
  if (ident == nullptr) {  // embedded, possibly instantiated, qualified type
    field->Type = tok() == Token::LBRACK ? parseTypeInstance(x) : x;
    return field;
  }
  if (tok() == Token::LBRACK) {
    // a generic method (rejected) or an embedded instantiated type
    Pos lbrack = pos();
    next();
    ++exprLev_;
    // What follows '[' is read as an expression first. A bare name followed by neither ',' nor ']'
    // starts a declaration, as in m[P any](), while T[int] goes on as a type argument list.
    Expr* first = parseExpr();
    --exprLev_;
    auto* name0 = as<Ident>(first);
    if (name0 != nullptr && tok() != Token::COMMA && tok() != Token::RBRACK) {
      std::size_t mark = scratch_.size();
      parseParameterList(name0, nullptr, Token::RBRACK, false);
      // The fields pushed by parseParameterList() are not wanted. The signature is still parsed
      // below, so the method stays in the tree despite the error.
      scratch_.resize(mark);
      expect(Token::RBRACK);
      error(lbrack, "interface method must have no type parameters");
      auto* ft = make<FuncType>();
      ft->Params = parseParameters(false);
      ft->Results = parseParameters(true);
      field->Names = arena_.copy(std::span<Ident* const>(&ident, 1));
      field->Type = ft;
      return field;
    }
    std::size_t mark = scratch_.size();
    scratch_.push_back(first);
    if (atComma("type argument list", Token::RBRACK)) {
      ++exprLev_;
      next();
      while (tok() != Token::RBRACK && tok() != Token::EOF_) {
        scratch_.push_back(parseType());
        if (!atComma("type argument list", Token::RBRACK)) break;
        next();
      }
      --exprLev_;
    }
    Pos rbrack = expectClosing(Token::RBRACK, "type argument list");
    field->Type = packIndexExpr(ident, lbrack, mark, rbrack);
    return field;
  }
  if (tok() == Token::LPAREN) {  // method
    auto* ft = make<FuncType>();
    ft->Params = parseParameters(false);
    ft->Results = parseParameters(true);
    field->Names = arena_.copy(std::span<Ident* const>(&ident, 1));
    field->Type = ft;
    return field;
  }
  field->Type = x;  // embedded type
  return field;
}

// Builds a left-leaning tree: A | B | C becomes (A | B) | C. Without a '|' the term comes back
// unwrapped. A non-null x is a first term the caller has already parsed.
Expr* Parser::parseEmbeddedElem(Expr* x) {
  if (x == nullptr) x = parseEmbeddedTerm();
  while (tok() == Token::OR) {
    auto* bin = make<BinaryExpr>();
    bin->OpPos = pos();
    bin->Op = Token::OR;
    next();
    bin->X = x;
    bin->Y = parseEmbeddedTerm();
    x = bin;
  }
  return x;
}

Expr* Parser::parseEmbeddedTerm() {
  if (tok() == Token::TILDE) {
    auto* un = make<UnaryExpr>();
    un->OpPos = pos();
    un->Op = Token::TILDE;
    next();
    un->X = parseType();
    return un;
  }
  if (Expr* t = tryIdentOrType()) return t;
  Pos at = pos();
  errorExpected(at, "~ term or type");
  advance(SyncSet::ExprEnd);
  return badExpr(at, pos());
}

InterfaceType* Parser::parseInterfaceType() {
  auto* it = make<InterfaceType>();
  it->Interface = expect(Token::INTERFACE);
  auto* methods = make<FieldList>();
  methods->Opening = expect(Token::LBRACE);
  std::size_t mark = scratch_.size();
  for (;;) {
    // A leading name is tested before the general probe because it may be a method, and
    // tryIdentOrType() would read its name as a type.
    if (tok() == Token::IDENT) {
      Field* f = parseMethodSpec();
      // A method ends with its signature, but A in A | B is just the first term, so the union is
      // finished here.
      if (f->Names.empty()) f->Type = parseEmbeddedElem(f->Type);
      expectSemi();
      scratch_.push_back(f);
    } else if (tok() == Token::TILDE) {
      auto* f = make<Field>();
      f->Type = parseEmbeddedElem(nullptr);
      expectSemi();
      scratch_.push_back(f);
    } else if (Expr* t = tryIdentOrType()) {
      auto* f = make<Field>();
      f->Type = parseEmbeddedElem(t);
      expectSemi();
      scratch_.push_back(f);
    } else {
      // A token that starts no element ends the loop, and the expect() below reports it unless it
      // is '}'.
      break;
    }
  }
  methods->List = takeList<Field>(mark);
  methods->Closing = expect(Token::RBRACE);
  it->Methods = methods;
  return it;
}

}  // namespace golang::syntax
