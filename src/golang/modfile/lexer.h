// Lexer for module files: turns bytes into words, quoted strings,
// punctuation, newlines and // comments, one token of lookahead.
//
// Owns: its read position and the first lexical error. Token texts are views
// into the content, which must outlive the lexer.
// Calls: go_text. Internal to golang_modfile.
#pragma once

#include <optional>
#include <string_view>

#include "golang/modfile/syntax.h"

namespace golang::modfile::syntax {

enum class TokenKind {
  EndOfFile,
  Newline,
  LeftParen,
  RightParen,
  Punctuation,       // [ ] { } ,
  Word,              // any run of printable non-space runes other than punctuation
  QuotedString,      // "..." or `...`, quotes included
  LineComment,       // a comment alone on its line; ends the line like a newline
  TrailingComment,   // a comment after tokens on its line; ends the line like a newline
};

struct Token {
  TokenKind kind = TokenKind::EndOfFile;
  std::string_view text;  // comments without their line ending
  Position start;
};

inline bool endsLine(TokenKind kind) {
  return kind == TokenKind::EndOfFile || kind == TokenKind::Newline || kind == TokenKind::TrailingComment;
}

class Lexer {
 public:
  explicit Lexer(std::string_view content);

  const Token& peek() const { return next_; }
  Token take();

  // position is where reading stopped: just after the lookahead token.
  Position position() const { return position_; }

  // After the first error every further token is EndOfFile.
  const std::optional<SyntaxError>& error() const { return error_; }

 private:
  void readToken();
  void readComment();
  void readQuotedString(char32_t quote);
  void readWord();
  bool atEnd() const { return position_.offset >= content_.size(); }
  bool startsWith(char first, char second) const;
  char32_t peekRune() const;
  char32_t readRune();
  bool lineHasTextBefore(std::size_t offset) const;
  void finishToken(TokenKind kind);
  void fail(Position at, std::string message);

  std::string_view content_;
  Position position_;
  Token next_;
  std::optional<SyntaxError> error_;
};

}  // namespace golang::modfile::syntax
