// Scanner: the Go lexical grammar over one file buffer. Produces one token at
// a time with automatic semicolon insertion; comments are skipped but still
// insert semicolons exactly as Go's scanner does.
//
// Owns: nothing. Identifier and literal texts are views into the buffer;
// only raw strings holding carriage returns are copied (into the arena, with
// the \r removed). Errors are appended to the caller's list.
// Calls: golang_source, utf8proc (Unicode letter and digit categories).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/parser.h"
#include "golang/syntax/token.h"

namespace golang::syntax {

class Scanner {
 public:
  // errors may be null: errors are then only counted.
  Scanner(const source::FileBuffer& buffer, source::Arena& arena, std::vector<SyntaxError>* errors);

  // next scans the following token into tok/pos/lit/end.
  void next();

  // skipBlock skips a brace-balanced block whose '{' is the current token,
  // without tokenising it: strings, runes and comments are stepped over so
  // their braces do not count. Afterwards the current token is the one after
  // the matching '}' (EOF if there is none). Returns the '}' position or NoPos.
  Pos skipBlock();

  // skipToEnd makes EOF the current token (used when nesting is too deep).
  void skipToEnd();

  // seek makes the scanner go on at offset, past the file's start: the
  // next token is the one there, as if a semicolon had just been scanned.
  void seek(std::uint32_t offset);

  Token tok = Token::ILLEGAL;
  Pos pos = NoPos;        // start of the token
  Pos end = NoPos;        // position just after the token's source text
  std::string_view lit;   // IDENT and literal text; empty for operators and keywords
  bool newline = false;   // SEMICOLON inserted for a newline or EOF (go/scanner's "\n")

  int errorCount() const { return errorCount_; }
  // goBuildLine is the last //go:build comment seen before the first token.
  std::string_view goBuildLine() const { return goBuildLine_; }

 private:
  // nextSlow scans, from off_ (its first byte: next skipped the blanks),
  // a token that next does not take itself, with every check and error.
  void nextSlow();
  void error(std::uint32_t offset, std::string message);
  void scanIdentifier(std::uint32_t start);
  void scanNumber(std::uint32_t start);
  bool scanEscape(char quote);
  void scanRune(std::uint32_t start);
  void scanString(std::uint32_t start);
  void scanRawString(std::uint32_t start);
  // skipComment is entered on the second char of "//" or "/*"; returns the
  // offset of the first newline inside a /*...*/ comment, or 0.
  std::uint32_t skipComment(std::uint32_t start);
  // decode reads the non-ASCII char at off_, reporting invalid UTF-8 and
  // stray byte-order marks; advances off_ past it and returns it.
  std::int32_t decodeChecked();
  std::int32_t advanceChar();
  void illegalNonAscii(std::uint32_t start, std::int32_t ch);

  const char* src_;
  std::uint32_t size_;
  std::uint32_t off_ = 0;
  Pos base_;
  source::Arena& arena_;
  std::vector<SyntaxError>* errors_;
  int errorCount_ = 0;
  bool insertSemi_ = false;
  bool top_ = true;
  std::uint32_t pendingNewline_ = 0;  // offset+1 of a semicolon owed by a /*...*/ comment
  std::string_view goBuildLine_;
};

// Unicode helpers shared with tests: Go's unicode.IsLetter and IsDigit.
bool isUnicodeLetter(std::int32_t ch);
bool isUnicodeDigit(std::int32_t ch);

// decodeRune decodes one UTF-8 char as Go's utf8.DecodeRune does: invalid
// input gives U+FFFD with width 1.
std::int32_t decodeRune(const char* p, std::uint32_t available, std::uint32_t* width);

}  // namespace golang::syntax
