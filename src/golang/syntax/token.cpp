/*
 * Maps Go tokens to their spelling, binary precedence and class, and identifier text back to
 * keyword tokens. The text table expands the same token_kinds.def list as the Token enum, so an
 * enum value is its own index into the table. The class tests compare against the first and last
 * member of a run, which makes the order of that list part of the contract. No state is kept
 * between calls.
 */
#include "golang/syntax/token.h"

#include <array>

namespace golang::syntax {

namespace {

// Each TOKEN line contributes one entry, so reordering the list moves enum and texts together.
constexpr std::string_view kTokenTexts[] = {
#define TOKEN(name, text) text,
#include "golang/syntax/token_kinds.def"
};

constexpr std::size_t kTokenCount = sizeof(kTokenTexts) / sizeof(kTokenTexts[0]);

}  // namespace

std::string_view tokenText(Token t) {
  auto i = static_cast<std::size_t>(t);
  // A value past the table, possible through a cast, yields "ILLEGAL" rather than an out-of-bounds
  // read.
  return i < kTokenCount ? kTokenTexts[i] : std::string_view("ILLEGAL");
}

int precedence(Token t) {
  switch (t) {
    case Token::LOR:
      return 1;
    case Token::LAND:
      return 2;
    case Token::EQL:
    case Token::NEQ:
    case Token::LSS:
    case Token::LEQ:
    case Token::GTR:
    case Token::GEQ:
      return 3;
    case Token::ADD:
    case Token::SUB:
    case Token::OR:
    case Token::XOR:
      return 4;
    case Token::MUL:
    case Token::QUO:
    case Token::REM:
    case Token::SHL:
    case Token::SHR:
    case Token::AND:
    case Token::AND_NOT:
      return 5;
    default:
      return 0;
  }
}

// Holds while IDENT through STRING stay contiguous in the list; a kind inserted between them
// becomes a literal.
bool isLiteral(Token t) { return t >= Token::IDENT && t <= Token::STRING; }
bool isOperator(Token t) { return t >= Token::ADD && t <= Token::TILDE; }
bool isKeyword(Token t) { return t >= Token::BREAK && t <= Token::VAR; }

Token lookupKeyword(std::string_view text) {
  // Keywords are 2..11 lowercase letters; a switch on length and first
  // letter keeps the common identifier case to one or two compares.
  if (text.size() < 2 || text.size() > 11 || text[0] < 'b' || text[0] > 'v') return Token::IDENT;
  // Compares the whole text, so a case may pick its candidate by length alone: "cat" falls through
  // to "continue", fails and gives IDENT.
  auto is = [&](std::string_view kw, Token t) { return text == kw ? t : Token::IDENT; };
  switch (text[0]) {
    case 'b':
      return is("break", Token::BREAK);
    case 'c':
      if (text.size() == 4) {
        if (text == "case") return Token::CASE;
        return is("chan", Token::CHAN);
      }
      if (text.size() == 5) return is("const", Token::CONST);
      return is("continue", Token::CONTINUE);
    case 'd':
      if (text.size() == 5) return is("defer", Token::DEFER);
      return is("default", Token::DEFAULT);
    case 'e':
      return is("else", Token::ELSE);
    case 'f':
      if (text.size() == 3) return is("for", Token::FOR);
      if (text.size() == 4) return is("func", Token::FUNC);
      return is("fallthrough", Token::FALLTHROUGH);
    case 'g':
      if (text.size() == 2) return is("go", Token::GO);
      return is("goto", Token::GOTO);
    case 'i':
      if (text.size() == 2) return is("if", Token::IF);
      if (text.size() == 6) return is("import", Token::IMPORT);
      return is("interface", Token::INTERFACE);
    case 'm':
      return is("map", Token::MAP);
    case 'p':
      return is("package", Token::PACKAGE);
    case 'r':
      if (text.size() == 5) return is("range", Token::RANGE);
      return is("return", Token::RETURN);
    case 's':
      if (text.size() == 6) {
        if (text == "select") return Token::SELECT;
        if (text == "struct") return Token::STRUCT;
        return is("switch", Token::SWITCH);
      }
      return Token::IDENT;
    case 't':
      return is("type", Token::TYPE);
    case 'v':
      return is("var", Token::VAR);
    default:
      return Token::IDENT;
  }
}

}  // namespace golang::syntax
