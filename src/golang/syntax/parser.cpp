// Entry point, file structure, token helpers, error reporting and recovery.
#include <algorithm>

#include "golang/source/deep_stack.h"
#include "golang/syntax/build_version.h"
#include "golang/syntax/parser_internal.h"

namespace golang::syntax {

Parser::Parser(source::Arena& arena, const source::FileBuffer& buffer, ParseMode mode)
    : arena_(arena), buffer_(buffer), mode_(mode), s_(buffer, arena, &errors_) {
  scratch_.reserve(256);
}

// ---- errors ------------------------------------------------------------------

void Parser::error(Pos at, std::string message) {
  if (at < buffer_.base() || at > buffer_.base() + buffer_.size()) at = buffer_.base();
  // Like go/parser, keep one error per line: later ones are mostly follow-ups.
  if (!errors_.empty()) {
    Pos last = errors_.back().pos;
    if (buffer_.line(buffer_.offset(last)) == buffer_.line(buffer_.offset(at))) return;
  }
  if (errors_.size() >= 1000) return;  // bounded memory on garbage input
  errors_.push_back({at, std::move(message)});
}

void Parser::errorExpected(Pos at, std::string_view what) {
  std::string message = "expected ";
  message += what;
  if (at == pos()) {
    if (tok() == Token::SEMICOLON && s_.newline) {
      message += ", found newline";
    } else if (isLiteral(tok())) {
      message += ", found ";
      message += s_.lit;
    } else {
      message += ", found '";
      message += tokenText(tok());
      message += "'";
    }
  }
  error(at, std::move(message));
}

namespace {

std::string quotedToken(Token t) {
  std::string text;
  text.reserve(16);
  text += '\'';
  text += tokenText(t);
  text += '\'';
  return text;
}

}  // namespace

Pos Parser::expect(Token t) {
  Pos at = pos();
  if (tok() != t) errorExpected(at, quotedToken(t));
  next();  // always make progress
  return at;
}

Pos Parser::expectOrNoPos(Token t) {
  Pos at = NoPos;
  if (tok() == t) {
    at = pos();
  } else {
    errorExpected(pos(), quotedToken(t));
  }
  next();
  return at;
}

Pos Parser::expectClosing(Token t, std::string_view context) {
  if (tok() != t && tok() == Token::SEMICOLON && s_.newline) {
    error(pos(), "missing ',' before newline in " + std::string(context));
    next();
  }
  return expect(t);
}

void Parser::expectSemi() {
  switch (tok()) {
    case Token::RPAREN:
    case Token::RBRACE:
      return;  // optional before a closing ')' or '}'
    case Token::COMMA:
      errorExpected(pos(), "';'");  // accept ',' for ';' but complain
      next();
      return;
    case Token::SEMICOLON:
      next();
      return;
    default:
      errorExpected(pos(), "';'");
      advance(SyncSet::StmtStart);
      return;
  }
}

bool Parser::atComma(std::string_view context, Token follow) {
  if (tok() == Token::COMMA) return true;
  if (tok() != follow) {
    std::string message = "missing ','";
    if (tok() == Token::SEMICOLON && s_.newline) message += " before newline";
    message += " in ";
    message += context;
    error(pos(), std::move(message));
    return true;  // act as if the comma were there
  }
  return false;
}

namespace {

bool inSyncSet(Token t, int set) {
  switch (set) {
    case 0:  // statement start
      switch (t) {
        case Token::BREAK:
        case Token::CONST:
        case Token::CONTINUE:
        case Token::DEFER:
        case Token::FALLTHROUGH:
        case Token::FOR:
        case Token::GO:
        case Token::GOTO:
        case Token::IF:
        case Token::RETURN:
        case Token::SELECT:
        case Token::SWITCH:
        case Token::TYPE:
        case Token::VAR:
          return true;
        default:
          return false;
      }
    case 1:  // declaration start
      return t == Token::IMPORT || t == Token::CONST || t == Token::TYPE || t == Token::VAR;
    default:  // expression end
      switch (t) {
        case Token::COMMA:
        case Token::COLON:
        case Token::SEMICOLON:
        case Token::RPAREN:
        case Token::RBRACK:
        case Token::RBRACE:
          return true;
        default:
          return false;
      }
  }
}

}  // namespace

void Parser::advance(SyncSet to) {
  int set = to == SyncSet::StmtStart ? 0 : to == SyncSet::DeclStart ? 1 : 2;
  for (; tok() != Token::EOF_; next()) {
    if (!inSyncSet(tok(), set)) continue;
    // Stop only after progress since the last sync, or a few times at the
    // same place; otherwise two recovering callers could loop forever.
    if (pos() == syncPos_ && syncCount_ < 10) {
      ++syncCount_;
      return;
    }
    if (pos() > syncPos_) {
      syncPos_ = pos();
      syncCount_ = 0;
      return;
    }
  }
}

bool Parser::nestingExceeded() {
  if (!nestingExceeded_) {
    nestingExceeded_ = true;
    errors_.push_back({pos(), "exceeded max nesting depth"});
  }
  s_.skipToEnd();  // like go/parser's bailout: nothing after this point is parsed
  return true;
}

BadExpr* Parser::badExpr(Pos from, Pos to) {
  auto* x = make<BadExpr>();
  x->From = from;
  x->To = to;
  return x;
}

Ident* Parser::placeholderIdent(Pos at) {
  auto* id = make<Ident>();
  id->NamePos = at;
  id->SetName("_", arena_);
  return id;
}

// ---- files -------------------------------------------------------------------

File* Parser::parseFile() {
  char base;
  setStackBudget(reinterpret_cast<std::uintptr_t>(&base), source::stackLeft() / 2);

  auto* file = make<File>();
  file->Buffer = &buffer_;
  file->FileStart = buffer_.base();
  file->FileEnd = buffer_.base() + buffer_.size();

  next();
  // An error in the first token: likely not Go source at all.
  if (!errors_.empty()) {
    file->Name = make<Ident>();
    return file;
  }
  file->Package = expect(Token::PACKAGE);
  file->Name = parseIdent();
  expectSemi();
  if (!s_.goBuildLine().empty()) file->GoVersion = arena_.string(goVersionOfBuildLine(s_.goBuildLine()));
  // An error in the package clause: go/parser gives up on the file here too.
  if (!errors_.empty()) return file;

  std::size_t mark = scratch_.size();
  while (tok() == Token::IMPORT) scratch_.push_back(parseGenDecl(Token::IMPORT));
  if (mode_ != ParseMode::ImportsOnly) {
    Token prev = Token::IMPORT;
    while (tok() != Token::EOF_) {
      if (tok() == Token::IMPORT && prev != Token::IMPORT) error(pos(), "imports must appear before other declarations");
      prev = tok();
      scratch_.push_back(parseDecl(SyncSet::DeclStart));
    }
  }
  file->Decls = takeList<Decl>(mark);
  file->Imports = arena_.copy(std::span<ImportSpec* const>(imports_));
  file->FuncLitOutsideFuncDecl = funcLitOutsideFuncDecl_;
  if (nestingExceeded_) {
    // go/parser bails out of a file nested too deep and returns an empty
    // one: no package name, no declarations.
    file = make<File>();
    file->Buffer = &buffer_;
    file->FileStart = buffer_.base();
    file->FileEnd = buffer_.base() + buffer_.size();
    file->Name = make<Ident>();
  }
  return file;
}

Decl* Parser::parseDeclarationAt(std::uint32_t offset) {
  char base;
  setStackBudget(reinterpret_cast<std::uintptr_t>(&base), source::stackLeft() / 2);
  s_.seek(offset);
  next();
  Decl* decl = parseDecl(SyncSet::DeclStart);
  if (nestingExceeded_) {
    // As in a file nested too deep: nothing of it is kept.
    auto* bad = make<BadDecl>();
    bad->From = bad->To = buffer_.base() + offset;
    return bad;
  }
  return decl;
}

Decl* parseDeclarationAt(source::Arena& arena, const source::FileBuffer& buffer, std::uint32_t offset, ParseMode mode,
                         std::vector<SyntaxError>* errors) {
  Parser parser(arena, buffer, mode);
  Decl* decl = parser.parseDeclarationAt(offset);
  if (errors != nullptr) {
    auto& found = parser.errors();
    errors->insert(errors->end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  return decl;
}

File* parseFile(source::Arena& arena, const source::FileBuffer& buffer, ParseMode mode,
                std::vector<SyntaxError>* errors) {
  Parser parser(arena, buffer, mode);
  File* file = parser.parseFile();
  if (errors != nullptr) {
    auto& found = parser.errors();
    std::stable_sort(found.begin(), found.end(),
                     [](const SyntaxError& a, const SyntaxError& b) { return a.pos < b.pos; });
    errors->insert(errors->end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  return file;
}

}  // namespace golang::syntax
