/*
 * Splits module-file text into tokens, always holding one token of lookahead in next_. Reading a
 * token skips blanks, picks a reader by the first rune and lets it advance position_; the token's
 * text is then the slice of content_ between its start and that position. The first error is kept
 * and turns the rest of the stream into EndOfFile tokens. Line ends are tokens of their own,
 * except that a comment swallows the one that ends it.
 */
#include "golang/modfile/lexer.h"

#include <climits>

#include "golang/modfile/go_text.h"

namespace golang::modfile::syntax {
namespace {

constexpr std::string_view blockCommentMessage = "mod files must use // comments (not /* */ comments)";

bool isPunctuation(char32_t rune) {
  switch (rune) {
    case U'\n': case U'(': case U')': case U'[': case U']': case U'{': case U'}': case U',':
      return true;
    default:
      return false;
  }
}

// isWordRune: most printable runes belong to words; a few ASCII punctuation
// marks split them.
bool isWordRune(char32_t rune) {
  if (rune == U' ' || isPunctuation(rune)) return false;
  return !text::isSpace(rune) && text::isPrint(rune);
}

}  // namespace

// The first token is read at once, so an error at the very start is already recorded when
// construction ends.
Lexer::Lexer(std::string_view content) : content_(content) { readToken(); }

// Reading ahead can record an error in the following token while the valid one before it is still
// being returned.
Token Lexer::take() {
  Token taken = next_;
  readToken();
  return taken;
}

bool Lexer::startsWith(char first, char second) const {
  // The offset never passes the end of the content, so the subtraction cannot wrap.
  return content_.size() - position_.offset >= 2 && content_[position_.offset] == first &&
         content_[position_.offset + 1] == second;
}

char32_t Lexer::peekRune() const {
  // Zero is not a word rune, so readWord's loop ends at the end of input without its own check. A
  // NUL byte also peeks as 0, so only atEnd proves the end.
  if (atEnd()) return 0;
  const auto byte = static_cast<unsigned char>(content_[position_.offset]);
  if (byte < 0x80) return byte;
  return text::decodeRune(content_.substr(position_.offset)).rune;
}

// Line and column stop growing at INT_MAX rather than overflow on absurd inputs.
char32_t Lexer::readRune() {
  if (atEnd()) return 0;
  const auto byte = static_cast<unsigned char>(content_[position_.offset]);
  if (byte < 0x80 && byte != '\n') {
    ++position_.offset;
    if (position_.column < INT_MAX) ++position_.column;
    return byte;
  }
  const text::DecodedRune decoded = text::decodeRune(content_.substr(position_.offset));
  position_.offset += decoded.size;
  if (decoded.rune == U'\n') {
    if (position_.line < INT_MAX) ++position_.line;
    position_.column = 1;
  } else if (position_.column < INT_MAX) {
    ++position_.column;
  }
  return decoded.rune;
}

void Lexer::fail(Position at, std::string message) {
  // Only the first error is kept; the lookahead becomes EndOfFile so no half-read token gets out.
  if (!error_) error_ = SyntaxError{at, std::move(message)};
  next_ = Token{TokenKind::EndOfFile, {}, at};
}

// lineHasTextBefore tells a trailing comment from one alone on its line.
bool Lexer::lineHasTextBefore(std::size_t offset) const {
  // Offset 0 is handled apart because offset - 1 would wrap and make rfind search the entire
  // content.
  const std::size_t newline = offset == 0 ? std::string_view::npos : content_.rfind('\n', offset - 1);
  std::size_t at = newline == std::string_view::npos ? 0 : newline + 1;
  while (at < offset) {
    const text::DecodedRune decoded = text::decodeRune(content_.substr(at, offset - at));
    if (!text::isSpace(decoded.rune)) return true;
    at += decoded.size;
  }
  return false;
}

void Lexer::finishToken(TokenKind kind) {
  next_.kind = kind;
  next_.text = content_.substr(next_.start.offset, position_.offset - next_.start.offset);
}

void Lexer::readToken() {
  if (error_) {
    next_ = Token{TokenKind::EndOfFile, {}, position_};
    return;
  }
  while (!atEnd()) {
    const char c = content_[position_.offset];
    if (c == ' ' || c == '\t' || c == '\r') {
      readRune();
      continue;
    }
    if (startsWith('/', '/')) {
      readComment();
      return;
    }
    if (startsWith('/', '*')) {
      fail(position_, std::string(blockCommentMessage));
      return;
    }
    break;
  }
  // Records the start before any rune is consumed, since finishToken cuts the text from there. At
  // the end of input this token stands as it is, so further calls repeat it.
  next_ = Token{TokenKind::EndOfFile, {}, position_};
  if (atEnd()) return;

  const char32_t rune = peekRune();
  switch (rune) {
    case U'\n':
      readRune();
      finishToken(TokenKind::Newline);
      return;
    case U'(':
      readRune();
      finishToken(TokenKind::LeftParen);
      return;
    case U')':
      readRune();
      finishToken(TokenKind::RightParen);
      return;
    case U'"':
    case U'`':
      readQuotedString(rune);
      return;
    default:
      if (isPunctuation(rune)) {
        readRune();
        finishToken(TokenKind::Punctuation);
        return;
      }
      readWord();
  }
}

void Lexer::readComment() {
  next_ = Token{TokenKind::EndOfFile, {}, position_};
  // Must be known before the comment is consumed: after "go 1.20 " it is trailing, after mere
  // indentation it is a line comment.
  const bool trailing = lineHasTextBefore(position_.offset);
  // Comments are skipped rune by rune so that columns stay rune counts.
  while (!atEnd() && readRune() != U'\n') {
  }
  finishToken(trailing ? TokenKind::TrailingComment : TokenKind::LineComment);
  std::string_view& commentText = next_.text;
  // The line ending was consumed with the comment but is cut from its text, so no Newline token
  // follows a comment.
  if (commentText.ends_with("\r\n")) {
    commentText.remove_suffix(2);
  } else if (commentText.ends_with('\n')) {
    commentText.remove_suffix(1);
  }
}

void Lexer::readQuotedString(char32_t quote) {
  const Position start = position_;
  readRune();
  while (true) {
    if (atEnd()) {
      fail(start, "unexpected EOF in string");
      return;
    }
    // Tested for both quote kinds, so a backquoted string cannot span lines either.
    if (peekRune() == U'\n') {
      fail(position_, "unexpected newline in string");
      return;
    }
    const char32_t rune = readRune();
    if (rune == quote) break;
    if (rune == U'\\' && quote != U'`') {
      if (atEnd()) {
        fail(start, "unexpected EOF in string");
        return;
      }
      readRune();  // the escaped rune, whatever it is, even a newline
    }
  }
  finishToken(TokenKind::QuotedString);
}

void Lexer::readWord() {
  const char32_t first = peekRune();
  // Blanks are already skipped, so what fails here is an unprintable rune or other white space,
  // such as a form feed.
  if (!isWordRune(first)) {
    fail(position_, "unexpected input character " + text::quoteRune(first));
    return;
  }
  while (isWordRune(peekRune())) {
    // A single slash belongs to the word, as in example.com/mod, but a//b gives the word a and
    // then a trailing comment.
    if (startsWith('/', '/')) break;
    if (startsWith('/', '*')) {
      fail(position_, std::string(blockCommentMessage));
      return;
    }
    readRune();
  }
  finishToken(TokenKind::Word);
}

}  // namespace golang::modfile::syntax
