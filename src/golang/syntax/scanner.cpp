#include "golang/syntax/scanner.h"

#include <utf8proc.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>

namespace golang::syntax {

namespace {

constexpr std::int32_t kEof = -1;
constexpr std::int32_t kRuneError = 0xFFFD;
constexpr std::int32_t kBom = 0xFEFF;

// Setting bit 0x20 folds 'A'..'Z' onto 'a'..'z'. '_' would become 0x7F, so it is tested unfolded.
inline bool isAsciiLetter(unsigned char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_'; }
inline bool isDecimal(int c) { return c >= '0' && c <= '9'; }
inline bool isHex(int c) { return isDecimal(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
// Meant for comparison with letters. Digits already have the bit and stay the same, but some other
// bytes change, for example '_' to 0x7F.
inline int lower(int c) { return c | 0x20; }
// plain: an ASCII byte other than NUL (NUL and non-ASCII bytes need checks).
inline bool plain(char c) { return static_cast<signed char>(c) > 0; }

// Identifier bytes: ASCII letters, digits and '_'.
struct IdentTable {
  // Filled at compile time. The index must be an unsigned char, since a plain char can be negative
  // for bytes from 0x80.
  bool table[256] = {};
  constexpr IdentTable() {
    for (int c = 0; c < 256; ++c)
      table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
};
constexpr IdentTable kIdent;

// What a token's first byte starts, for the fast path's first test.
enum class Start : std::uint8_t { Other, Letter, Digit };
struct StartTable {
  Start table[256] = {};
  constexpr StartTable() {
    for (int c = 0; c < 256; ++c) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') table[c] = Start::Letter;
      if (c >= '0' && c <= '9') table[c] = Start::Digit;
    }
  }
};
constexpr StartTable kStart;

// Hexadecimal digit bytes: one lookup a byte for the long hex literals of
// generated tables.
struct HexTable {
  bool table[256] = {};
  constexpr HexTable() {
    for (int c = 0; c < 256; ++c) table[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
};
constexpr HexTable kHex;

// Blank bytes between tokens: spaces, tabs and carriage returns, and newlines
// too where no semicolon is due (skipsNewline). One lookup a byte: most of a
// source's bytes between tokens are indentation.
struct BlankTable {
  bool skipsNewline[256] = {};
  bool keepsNewline[256] = {};
  constexpr BlankTable() {
    for (unsigned char c : {' ', '\t', '\r'}) skipsNewline[c] = keepsNewline[c] = true;
    skipsNewline[static_cast<unsigned char>('\n')] = true;
  }
};
constexpr BlankTable kBlank;

// Bytes that matter inside a skipped function body: braces, the openers of
// strings, runes and raw strings, and the slash that may open a comment.
struct BlockTable {
  bool table[256] = {};
  constexpr BlockTable() {
    for (unsigned char c : {'{', '}', '"', '\'', '`', '/'}) table[c] = true;
  }
};
constexpr BlockTable kBlockSpecial;

// nextBlockSpecial returns the first byte in [p, end) that kBlockSpecial
// marks, or end. Bodies are mostly other bytes, so 16 are tested at a time.
inline const char* nextBlockSpecial(const char* p, const char* end) {
#if defined(__SSE2__)
  // These six bytes must stay the same set that kBlockSpecial marks, because the byte loop below
  // finishes the search with the table.
  const __m128i openBrace = _mm_set1_epi8('{'), closeBrace = _mm_set1_epi8('}');
  const __m128i quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\'');
  const __m128i backquote = _mm_set1_epi8('`'), slash = _mm_set1_epi8('/');
  // A block is loaded only while 16 bytes remain, so no read goes beyond end.
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, openBrace), _mm_cmpeq_epi8(v, closeBrace)),
                               _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, apostrophe)));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, backquote), _mm_cmpeq_epi8(v, slash)));
    // Bit k of mask belongs to byte k, so the number of trailing zeros is the offset of the first
    // hit: 0b101000 gives 3.
    if (int mask = _mm_movemask_epi8(hit); mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !kBlockSpecial.table[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// nextCommentStop returns the first byte in [p, end) that is a or b or not
// plain (NUL, or part of a multi-byte character), or end. Comments are
// mostly plain text, so 16 bytes are tested at a time.
inline const char* nextCommentStop(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
  // A caller with a single stop byte passes it twice, as the line comment loop does.
  const __m128i first = _mm_set1_epi8(a), second = _mm_set1_epi8(b), one = _mm_set1_epi8(1);
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, first), _mm_cmpeq_epi8(v, second)),
                               _mm_cmplt_epi8(v, one));  // signed: NUL and bytes from 0x80
    if (int mask = _mm_movemask_epi8(hit); mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && *p != a && *p != b && plain(*p)) ++p;
  return p;
}

std::string charText(std::int32_t ch) {
  // Go's %#U: U+0041 'A' (the quoted char only when printable).
  char buf[32];
  // At least four digits are printed and longer values are not cut: 0x23 gives U+0023 and 0x1F600
  // gives U+1F600.
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(ch));
  std::string s = buf;
  // Spaces, control and format characters, unassigned code points and U+FFFD get the number
  // without the quoted part.
  bool printable = (ch >= 0x21 && ch < 0x7F) ||
                   (ch >= 0xA0 && ch != kRuneError && utf8proc_category(ch) != UTF8PROC_CATEGORY_CN &&
                    utf8proc_category(ch) != UTF8PROC_CATEGORY_CC && utf8proc_category(ch) != UTF8PROC_CATEGORY_CF &&
                    utf8proc_category(ch) != UTF8PROC_CATEGORY_ZS);
  if (printable) {
    std::uint8_t enc[4];
    auto n = utf8proc_encode_char(ch, enc);
    s += " '";
    s.append(reinterpret_cast<const char*>(enc), static_cast<std::size_t>(n));
    s += "'";
  }
  return s;
}

std::string quotedByte(char c) { return std::string("'") + c + "'"; }

// prefix is the value scanNumber() derives: '0' for an octal literal with just a leading zero, and
// 0 for a decimal one, which falls to the default.
const char* litName(char prefix) {
  switch (prefix) {
    case 'x':
      return "hexadecimal literal";
    case 'o':
    case '0':
      return "octal literal";
    case 'b':
      return "binary literal";
    default:
      return "decimal literal";
  }
}

// plainIntegerEnd returns the end of the plain decimal or hexadecimal
// integer literal at p, whose first byte is a decimal digit, or nullptr
// when the literal needs the full scan: an octal, binary or prefixed-octal
// literal, a '_', a fraction, an exponent, an imaginary suffix or a
// malformed prefix. Most literals are plain: they take one pass (the
// buffer ends in NUL, which stops every loop).
inline const char* plainIntegerEnd(const char* p) {
  bool hex = false;
  bool loneZero = false;
  if (p[0] != '0') {
    ++p;
    while (isDecimal(static_cast<unsigned char>(*p))) ++p;
  } else if ((p[1] == 'x' || p[1] == 'X') && kHex.table[static_cast<unsigned char>(p[2])]) {
    hex = true;
    p += 3;
    while (kHex.table[static_cast<unsigned char>(*p)]) ++p;
  } else {
    loneZero = true;
    ++p;
  }
  const int next = lower(static_cast<unsigned char>(*p));
  if (*p == '.' || *p == '_' || next == 'i' || next == 'p' || (!hex && next == 'e')) return nullptr;
  if (loneZero && (isDecimal(static_cast<unsigned char>(*p)) || next == 'x' || next == 'o' || next == 'b'))
    return nullptr;
  return p;
}

// invalidSep returns the index of the first misplaced '_' in a number literal, or -1.
int invalidSep(std::string_view x) {
  int x1 = ' ';
  int d = '.';
  std::size_t i = 0;
  if (x.size() >= 2 && x[0] == '0') {
    x1 = lower(x[1]);
    if (x1 == 'x' || x1 == 'o' || x1 == 'b') {
      // The base prefix counts as a digit, so the separator in 0x_1 is accepted.
      d = '0';
      i = 2;
    }
  }
  for (; i < x.size(); ++i) {
    int p = d;
    d = x[i];
    if (d == '_') {
      if (p != '0') return static_cast<int>(i);
    } else if (isDecimal(d) || (x1 == 'x' && isHex(d))) {
      d = '0';
    } else {
      if (p == '_') return static_cast<int>(i) - 1;
      d = '.';
    }
  }
  if (d == '_') return static_cast<int>(x.size()) - 1;
  return -1;
}

}  // namespace

bool isUnicodeLetter(std::int32_t ch) {
  switch (utf8proc_category(ch)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

bool isUnicodeDigit(std::int32_t ch) { return utf8proc_category(ch) == UTF8PROC_CATEGORY_ND; }

// Decodes one UTF-8 sequence. Empty, truncated or ill-formed input gives kRuneError with width 1.
// A real U+FFFD in the text gives the same value with width 3, so callers must look at both. The
// bytes E2 82 AC give 0x20AC and width 3.
std::int32_t decodeRune(const char* text, std::uint32_t available, std::uint32_t* width) {
  auto p = reinterpret_cast<const unsigned char*>(text);
  *width = 1;
  if (available == 0) return kRuneError;
  unsigned b0 = p[0];
  if (b0 < 0x80) return static_cast<std::int32_t>(b0);
  unsigned need;
  // lo and hi limit the second byte alone. The narrower limits below reject overlong forms after
  // E0 and F0, surrogates after ED and values above 0x10FFFF after F4.
  unsigned lo = 0x80, hi = 0xBF;
  std::int32_t ch;
  // C0 and C1 could begin only overlong forms, so they end in the last branch together with stray
  // continuation bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    ch = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    ch = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    ch = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return kRuneError;
  }
  if (available < need + 1) return kRuneError;
  for (unsigned i = 1; i <= need; ++i) {
    unsigned b = p[i];
    if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return kRuneError;
    ch = (ch << 6) | static_cast<std::int32_t>(b & 0x3F);
  }
  *width = need + 1;
  return ch;
}

Scanner::Scanner(const source::FileBuffer& buffer, source::Arena& arena, std::vector<SyntaxError>* errors)
    : src_(buffer.content().data()),
      size_(buffer.size()),
      base_(buffer.base()),
      arena_(arena),
      errors_(errors) {
  // The buffer is a std::string, so src_[size_] is a readable '\0' sentinel.
  auto u = reinterpret_cast<const unsigned char*>(src_);
  if (size_ >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
    off_ = 3;  // a leading byte-order mark is ignored
  } else if (size_ >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
    error(0, "illegal UTF-8 encoding (got UTF-16)");
    // With off_ at the end next() yields EOF_ at once, so UTF-16 text gives one error and not one
    // for nearly each byte.
    off_ = size_;
  }
}

// offset counts from the start of the buffer, and base_ turns it into a Pos. The count rises even
// when no error list is attached.
void Scanner::error(std::uint32_t offset, std::string message) {
  ++errorCount_;
  if (errors_ != nullptr) errors_->push_back({base_ + offset, std::move(message)});
}

std::int32_t Scanner::decodeChecked() {
  std::uint32_t width;
  std::int32_t ch = decodeRune(src_ + off_, size_ - off_, &width);
  // The width test keeps a correctly encoded U+FFFD from being reported. In both cases off_ moves
  // on by at least one byte, so callers make progress on bad input.
  if (ch == kRuneError && width == 1) {
    error(off_, "illegal UTF-8 encoding");
  } else if (ch == kBom) {
    error(off_, "illegal byte order mark");
  }
  off_ += width;
  return ch;
}

// advanceChar consumes one char inside a literal or comment, with the checks
// Go applies to every char it reads. Returns kEof at the end.
std::int32_t Scanner::advanceChar() {
  auto b = static_cast<unsigned char>(src_[off_]);
  if (b >= 0x80) return decodeChecked();
  if (b == 0) {
    // A NUL means the end only at size_; inside the text it is reported and then consumed like
    // another char.
    if (off_ >= size_) return kEof;
    error(off_, "illegal character NUL");
  }
  ++off_;
  return b;
}

void Scanner::illegalNonAscii(std::uint32_t start, std::int32_t ch) {
  if (ch == 0x201C || ch == 0x201D) {
    error(start, "curly quotation mark " + charText(ch) + " (use neutral '\"')");
  } else if (ch != kBom) {  // decodeChecked already reported stray BOMs
    error(start, "illegal character " + charText(ch));
  }
}

void Scanner::skipToEnd() {
  off_ = size_;
  // Both semicolon states are cleared, or the following next() would return a semicolon after
  // EOF_.
  insertSemi_ = false;
  pendingNewline_ = 0;
  tok = Token::EOF_;
  pos = end = base_ + size_;
  lit = {};
  newline = false;
}

void Scanner::seek(std::uint32_t offset) {
  off_ = offset < size_ ? offset : size_;
  insertSemi_ = false;
  pendingNewline_ = 0;
  top_ = false;
}

void Scanner::next() {
  // The common tokens (identifiers and keywords, plain integers, strings
  // and the most frequent punctuation) are scanned here with the offset in
  // a local and the results stored once at the end (a Token is a byte, so
  // each store of one may alias the fields, which the compiler then reads
  // again); anything else, and every error, takes nextSlow from the
  // token's first byte.
  if (pendingNewline_ != 0) {
    nextSlow();
    return;
  }
  const char* const src = src_;
  std::uint32_t off = off_;
  {
    const bool* blank = insertSemi_ ? kBlank.keepsNewline : kBlank.skipsNewline;
    while (blank[static_cast<unsigned char>(src[off])]) ++off;
  }
  const char* const p = src + off;
  const auto c = static_cast<unsigned char>(*p);
  const char* e = p + 1;
  Token t = Token::ILLEGAL;
  bool semi = false;
  std::string_view text;
  auto slow = [&] {
    off_ = off;
    nextSlow();
  };
  // orAssign is plain, or withAssign when a '=' follows (taken with it).
  auto orAssign = [&](Token plain, Token withAssign) {
    if (p[1] != '=') return plain;
    ++e;
    return withAssign;
  };
  const Start start = kStart.table[c];
  if (start == Start::Letter) {
    while (kIdent.table[static_cast<unsigned char>(*e)]) ++e;
    if (static_cast<unsigned char>(*e) >= 0x80) return slow();  // maybe a Unicode letter or digit
    off_ = static_cast<std::uint32_t>(e - src);
    tok = Token::IDENT;
    pos = base_ + off;
    end = base_ + off_;
    lit = std::string_view(p, static_cast<std::size_t>(e - p));
    newline = false;
    insertSemi_ = true;
    top_ = false;
    // Keywords are looked up last, with nothing else to keep across the call.
    if (e - p > 1) {
      const Token k = lookupKeyword(lit);
      if (k != Token::IDENT) {
        tok = k;
        insertSemi_ = k == Token::BREAK || k == Token::CONTINUE || k == Token::FALLTHROUGH || k == Token::RETURN;
      }
    }
    return;
  } else if (start == Start::Digit) {
    e = plainIntegerEnd(p);
    if (e == nullptr) return slow();
    t = Token::INT;
    text = std::string_view(p, static_cast<std::size_t>(e - p));
    semi = true;
  } else {
    switch (c) {
      case '\n':  // only reached when a semicolon is due: blanks skip it otherwise
        t = Token::SEMICOLON;
        off_ = off + 1;
        pos = base_ + off;
        end = pos + 1;
        tok = t;
        lit = {};
        newline = true;
        insertSemi_ = false;
        return;
      case '"':
        off_ = off + 1;
        scanString(off);  // sets off_ and lit
        e = src + off_;
        t = Token::STRING;
        text = lit;
        semi = true;
        break;
      case ',':
        t = Token::COMMA;
        break;
      case ';':
        t = Token::SEMICOLON;
        break;
      case '(':
        t = Token::LPAREN;
        break;
      case ')':
        t = Token::RPAREN;
        semi = true;
        break;
      case '[':
        t = Token::LBRACK;
        break;
      case ']':
        t = Token::RBRACK;
        semi = true;
        break;
      case '{':
        t = Token::LBRACE;
        break;
      case '}':
        t = Token::RBRACE;
        semi = true;
        break;
      case '.':
        if (isDecimal(static_cast<unsigned char>(p[1])) || p[1] == '.') return slow();
        t = Token::PERIOD;
        break;
      case ':':
        t = orAssign(Token::COLON, Token::DEFINE);
        break;
      case '=':
        t = orAssign(Token::ASSIGN, Token::EQL);
        break;
      case '*':
        t = orAssign(Token::MUL, Token::MUL_ASSIGN);
        break;
      default:
        return slow();
    }
  }
  off_ = static_cast<std::uint32_t>(e - src);
  tok = t;
  pos = base_ + off;
  end = base_ + off_;
  lit = text;
  newline = false;
  insertSemi_ = semi;
  top_ = false;
}

void Scanner::nextSlow() {
  lit = {};
  newline = false;
  if (pendingNewline_ != 0) {
    // the semicolon a /*...*/ comment with a newline owes, at that newline
    pos = base_ + pendingNewline_ - 1;
    end = pos + 1;
    pendingNewline_ = 0;
    tok = Token::SEMICOLON;
    newline = true;
    return;
  }
  const std::uint32_t start = off_;
  pos = base_ + start;
  const auto c = static_cast<unsigned char>(src_[start]);
  bool insertSemi = false;

  if (c == 0 && start >= size_) {
    top_ = false;
    end = pos;
    if (insertSemi_) {
      insertSemi_ = false;
      tok = Token::SEMICOLON;
      newline = true;
      return;
    }
    tok = Token::EOF_;
    return;
  }
  if (isAsciiLetter(c)) {
    scanIdentifier(start);
    if (lit.size() > 1) {
      tok = lookupKeyword(lit);
      insertSemi = tok == Token::IDENT || tok == Token::BREAK || tok == Token::CONTINUE ||
                   tok == Token::FALLTHROUGH || tok == Token::RETURN;
    } else {
      tok = Token::IDENT;
      insertSemi = true;
    }
  } else if (isDecimal(c) || (c == '.' && isDecimal(src_[start + 1]))) {
    scanNumber(start);
    insertSemi = true;
  } else if (c >= 0x80) {
    std::int32_t ch = decodeChecked();
    if (isUnicodeLetter(ch)) {
      off_ = start;
      scanIdentifier(start);
      tok = Token::IDENT;
      insertSemi = true;
    } else {
      illegalNonAscii(start, ch);
      tok = Token::ILLEGAL;
      lit = std::string_view(src_ + start, off_ - start);
      insertSemi = insertSemi_;
    }
  } else {
    ++off_;
    const char n = src_[off_];
    auto two = [&](Token plain, Token withAssign) {
      if (src_[off_] == '=') {
        ++off_;
        return withAssign;
      }
      return plain;
    };
    switch (c) {
      case 0:
        error(start, "illegal character NUL");
        tok = Token::ILLEGAL;
        lit = std::string_view(src_ + start, 1);
        insertSemi = insertSemi_;
        break;
      case '\'':
        tok = Token::CHAR;
        scanRune(start);
        insertSemi = true;
        break;
      case '`':
        tok = Token::STRING;
        scanRawString(start);
        insertSemi = true;
        break;
      case '.':
        tok = Token::PERIOD;
        if (n == '.' && src_[off_ + 1] == '.') {
          off_ += 2;
          tok = Token::ELLIPSIS;
        }
        break;
      case '+':
        if (n == '+') {
          ++off_;
          tok = Token::INC;
          insertSemi = true;
        } else {
          tok = two(Token::ADD, Token::ADD_ASSIGN);
        }
        break;
      case '-':
        if (n == '-') {
          ++off_;
          tok = Token::DEC;
          insertSemi = true;
        } else {
          tok = two(Token::SUB, Token::SUB_ASSIGN);
        }
        break;
      case '/':
        if (n == '/' || n == '*') {
          std::uint32_t nl = skipComment(start);
          if (insertSemi_ && nl != 0) {
            pendingNewline_ = nl + 1;
            insertSemi_ = false;
            // the owed semicolon is returned at once
          }
          goto again_or_pending;
        }
        tok = two(Token::QUO, Token::QUO_ASSIGN);
        break;
      case '%':
        tok = two(Token::REM, Token::REM_ASSIGN);
        break;
      case '^':
        tok = two(Token::XOR, Token::XOR_ASSIGN);
        break;
      case '<':
        if (n == '-') {
          ++off_;
          tok = Token::ARROW;
        } else if (n == '<') {
          ++off_;
          tok = two(Token::SHL, Token::SHL_ASSIGN);
        } else {
          tok = two(Token::LSS, Token::LEQ);
        }
        break;
      case '>':
        if (n == '>') {
          ++off_;
          tok = two(Token::SHR, Token::SHR_ASSIGN);
        } else {
          tok = two(Token::GTR, Token::GEQ);
        }
        break;
      case '!':
        tok = two(Token::NOT, Token::NEQ);
        break;
      case '&':
        if (n == '^') {
          ++off_;
          tok = two(Token::AND_NOT, Token::AND_NOT_ASSIGN);
        } else if (n == '&') {
          ++off_;
          tok = Token::LAND;
        } else {
          tok = two(Token::AND, Token::AND_ASSIGN);
        }
        break;
      case '|':
        if (n == '|') {
          ++off_;
          tok = Token::LOR;
        } else {
          tok = two(Token::OR, Token::OR_ASSIGN);
        }
        break;
      case '~':
        tok = Token::TILDE;
        break;
      default:
        error(start, "illegal character " + charText(c));
        tok = Token::ILLEGAL;
        lit = std::string_view(src_ + start, 1);
        insertSemi = insertSemi_;
        break;
    }
  }
  top_ = false;
  insertSemi_ = insertSemi;
  end = base_ + off_;
  return;

again_or_pending:
  // after a comment: the owed semicolon, or the next token
  next();
}

// start may lie before off_; the text of lit runs from start. The loop stops before an ill-formed
// byte without reporting it.
void Scanner::scanIdentifier(std::uint32_t start) {
  std::uint32_t off = off_;
  for (;;) {
    auto b = static_cast<unsigned char>(src_[off]);
    if (kIdent.table[b]) {
      ++off;
      continue;
    }
    if (b < 0x80) break;
    std::uint32_t width;
    std::int32_t ch = decodeRune(src_ + off, size_ - off, &width);
    if (ch == kRuneError && width == 1) break;  // reported as its own token
    if (!isUnicodeLetter(ch) && !isUnicodeDigit(ch)) break;
    off += width;
  }
  off_ = off;
  lit = std::string_view(src_ + start, off - start);
}

void Scanner::scanNumber(std::uint32_t start) {
  // Plain integers never come here: next takes them (plainIntegerEnd).
  auto cur = [&]() -> int { return static_cast<unsigned char>(src_[off_]); };
  std::int64_t invalid = -1;
  auto digits = [&](int base, bool record) {
    int digsep = 0;
    if (base <= 10) {
      int max = '0' + base;
      for (int ch = cur(); isDecimal(ch) || ch == '_'; ch = cur()) {
        if (ch == '_') {
          digsep |= 2;
        } else {
          digsep |= 1;
          if (ch >= max && record && invalid < 0) invalid = off_;
        }
        ++off_;
      }
    } else {
      for (int ch = cur(); isHex(ch) || ch == '_'; ch = cur()) {
        digsep |= ch == '_' ? 2 : 1;
        ++off_;
      }
    }
    return digsep;
  };

  tok = Token::ILLEGAL;
  int base = 10;
  char prefix = 0;
  int digsep = 0;
  if (cur() != '.') {
    tok = Token::INT;
    if (cur() == '0') {
      ++off_;
      switch (lower(cur())) {
        case 'x':
          ++off_;
          base = 16;
          prefix = 'x';
          break;
        case 'o':
          ++off_;
          base = 8;
          prefix = 'o';
          break;
        case 'b':
          ++off_;
          base = 2;
          prefix = 'b';
          break;
        default:
          base = 8;
          prefix = '0';
          digsep = 1;  // the leading 0
      }
    }
    digsep |= digits(base, true);
  }
  if (cur() == '.') {
    tok = Token::FLOAT;
    if (prefix == 'o' || prefix == 'b') error(off_, std::string("invalid radix point in ") + litName(prefix));
    ++off_;
    digsep |= digits(base, true);
  }
  if ((digsep & 1) == 0) error(off_, std::string(litName(prefix)) + " has no digits");

  int e = lower(cur());
  if (e == 'e' || e == 'p') {
    if (e == 'e' && prefix != 0 && prefix != '0') {
      error(off_, quotedByte(static_cast<char>(cur())) + " exponent requires decimal mantissa");
    } else if (e == 'p' && prefix != 'x') {
      error(off_, quotedByte(static_cast<char>(cur())) + " exponent requires hexadecimal mantissa");
    }
    ++off_;
    tok = Token::FLOAT;
    if (cur() == '+' || cur() == '-') ++off_;
    int ds = digits(10, false);
    digsep |= ds;
    if ((ds & 1) == 0) error(off_, "exponent has no digits");
  } else if (prefix == 'x' && tok == Token::FLOAT) {
    error(off_, "hexadecimal mantissa requires a 'p' exponent");
  }
  if (cur() == 'i') {
    tok = Token::IMAG;
    ++off_;
  }
  lit = std::string_view(src_ + start, off_ - start);
  if (tok == Token::INT && invalid >= 0) {
    error(static_cast<std::uint32_t>(invalid),
          "invalid digit " + quotedByte(src_[invalid]) + " in " + litName(prefix));
  }
  if ((digsep & 2) != 0) {
    int i = invalidSep(lit);
    if (i >= 0) error(start + static_cast<std::uint32_t>(i), "'_' must separate successive digits");
  }
}

// Starts on the char after the backslash. A false result means the error is already recorded. On
// an unknown escape or a bad digit off_ stays on the offending char, so a closing quote there can
// still end the literal.
bool Scanner::scanEscape(char quote) {
  const std::uint32_t start = off_;
  int n;
  std::uint32_t base, max;
  const char c = src_[off_];
  switch (c) {
    case 'a':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
    case 'v':
    case '\\':
      ++off_;
      return true;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
      // off_ does not move, because the first octal digit is already part of the value, unlike the
      // letters x, u and U.
      n = 3, base = 8, max = 255;
      break;
    case 'x':
      ++off_;
      n = 2, base = 16, max = 255;
      break;
    case 'u':
      ++off_;
      n = 4, base = 16, max = 0x10FFFF;
      break;
    case 'U':
      ++off_;
      n = 8, base = 16, max = 0x10FFFF;
      break;
    default:
      // \' is accepted only in a rune and \" only in a string.
      if (c == quote) {
        ++off_;
        return true;
      }
      error(start, off_ >= size_ ? "escape sequence not terminated" : "unknown escape sequence");
      return false;
  }
  std::uint32_t x = 0;
  for (; n > 0; --n) {
    int ch = static_cast<unsigned char>(src_[off_]);
    // 16 is out of range for both bases, so a char that is no digit fails the same test as an 8 in
    // an octal escape.
    std::uint32_t d = 16;
    if (isDecimal(ch)) {
      d = static_cast<std::uint32_t>(ch - '0');
    } else if (lower(ch) >= 'a' && lower(ch) <= 'f') {
      d = static_cast<std::uint32_t>(lower(ch) - 'a' + 10);
    }
    if (d >= base) {
      if (off_ >= size_) {
        error(off_, "escape sequence not terminated");
      } else {
        std::uint32_t width;
        std::int32_t r = ch < 0x80 ? ch : decodeRune(src_ + off_, size_ - off_, &width);
        error(off_, "illegal character " + charText(r) + " in escape sequence");
      }
      return false;
    }
    x = x * base + d;
    ++off_;
  }
  // \400 is 256 and exceeds 255. Surrogate halves are refused as well. Eight hexadecimal digits
  // fit in 32 bits, so x cannot overflow.
  if (x > max || (x >= 0xD800 && x < 0xE000)) {
    error(start, "escape sequence is invalid Unicode code point");
    return false;
  }
  return true;
}

void Scanner::scanRune(std::uint32_t start) {
  bool valid = true;
  int n = 0;
  for (;;) {
    char b = src_[off_];
    // The newline is left unread so that next() can make a semicolon of it. The size test comes
    // before advanceChar(), so kEof does not enter the count.
    if (b == '\n' || off_ >= size_) {
      if (valid) {
        error(start, "rune literal not terminated");
        valid = false;
      }
      break;
    }
    std::int32_t ch = advanceChar();
    if (ch == '\'') break;
    ++n;
    // An escape counts as one char. A failed one clears valid, which holds back the two errors
    // about the literal as a whole.
    if (ch == '\\' && !scanEscape('\'')) valid = false;
  }
  // '' gives 0 and 'ab' gives 2.
  if (valid && n != 1) error(start, "illegal rune literal");
  lit = std::string_view(src_ + start, off_ - start);
}

void Scanner::scanString(std::uint32_t start) {
  for (;;) {
    // Fast path: plain ASCII bytes need no checks, valid multibyte
    // characters only their decoding (what is not valid is reported below).
    const char* p = src_ + off_;
    for (;;) {
      while (*p != '"' && *p != '\\' && *p != '\n' && plain(*p)) ++p;
      // \xHH, by far the most common escape (byte tables), is always valid.
      if (*p == '\\' && p[1] == 'x' && kHex.table[static_cast<unsigned char>(p[2])] &&
          kHex.table[static_cast<unsigned char>(p[3])]) {
        p += 4;
        continue;
      }
      if (static_cast<unsigned char>(*p) < 0x80) break;
      std::uint32_t width;
      const std::int32_t ch = decodeRune(p, size_ - static_cast<std::uint32_t>(p - src_), &width);
      if ((ch == kRuneError && width == 1) || ch == kBom) break;
      p += width;
    }
    off_ = static_cast<std::uint32_t>(p - src_);
    char b = *p;
    if (b == '\n' || off_ >= size_) {
      error(start, "string literal not terminated");
      break;
    }
    std::int32_t ch = advanceChar();
    if (ch == '"') break;
    if (ch == '\\') scanEscape('"');
  }
  lit = std::string_view(src_ + start, off_ - start);
}

void Scanner::scanRawString(std::uint32_t start) {
  bool hasCR = false;
  for (;;) {
    const char* p = src_ + off_;
    while (*p != '`' && *p != '\r' && plain(*p)) ++p;
    off_ = static_cast<std::uint32_t>(p - src_);
    if (off_ >= size_) {
      error(start, "raw string literal not terminated");
      break;
    }
    std::int32_t ch = advanceChar();
    if (ch == '`') break;
    if (ch == '\r') hasCR = true;
  }
  std::string_view raw(src_ + start, off_ - start);
  if (!hasCR) {
    lit = raw;
    return;
  }
  // Dropping carriage returns only shortens the text, so raw.size() is enough. lit then points
  // into the arena and can be shorter than end - pos: with a, CR, LF and b between the backquotes
  // the source has 6 bytes and lit has 5.
  auto* out = static_cast<char*>(arena_.allocate(raw.size(), 1));
  std::size_t n = 0;
  for (char b : raw)
    if (b != '\r') out[n++] = b;
  lit = std::string_view(out, n);
}

// Returns the offset of the first newline inside a block comment, or 0 for none. 0 cannot be a
// real result, because the comment's own '/' comes before the newline.
std::uint32_t Scanner::skipComment(std::uint32_t start) {
  // off_ is on the second char ('/' or '*')
  if (src_[off_] == '/') {
    ++off_;
    for (;;) {
      const char* p = nextCommentStop(src_ + off_, src_ + size_, '\n', '\n');
      off_ = static_cast<std::uint32_t>(p - src_);
      if (*p == '\n' || off_ >= size_) break;
      advanceChar();
    }
    if (top_) {
      std::string_view text(src_ + start, off_ - start);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      // A later build line replaces an earlier one. The view points into the source text and has
      // lost the CR of a CRLF line end.
      if (text.substr(0, 10) == "//go:build") goBuildLine_ = text;
    }
    return 0;
  }
  ++off_;
  std::uint32_t nl = 0;
  for (;;) {
    const char* p = nextCommentStop(src_ + off_, src_ + size_, '*', '\n');
    off_ = static_cast<std::uint32_t>(p - src_);
    if (off_ >= size_) {
      error(start, "comment not terminated");
      return nl;
    }
    std::int32_t ch = advanceChar();
    if (ch == '\n' && nl == 0) nl = off_ - 1;
    if (ch == '*' && src_[off_] == '/') {
      ++off_;
      return nl;
    }
  }
}

// off_ must be just behind the block's opening brace, which is why depth starts at 1. Returns the
// position of the matching brace, or NoPos at the end of the text. Strings, runes and comments are
// stepped over so that braces inside them do not count, and nothing in the body is checked or
// reported.
Pos Scanner::skipBlock() {
  int depth = 1;
  const char* p = src_ + off_;
  const char* endp = src_ + size_;
  while ((p = nextBlockSpecial(p, endp)) < endp) {
    char c = *p++;
    switch (c) {
      case '{':
        ++depth;
        break;
      case '}':
        if (--depth == 0) {
          off_ = static_cast<std::uint32_t>(p - src_);
          // Sets the state a '}' token would have left. next() then makes the token after the
          // block current, so the brace itself is known only from the returned position.
          insertSemi_ = true;
          Pos rbrace = base_ + off_ - 1;
          next();
          return rbrace;
        }
        break;
      case '"':
      case '\'':
        // Like the real scan, an unclosed literal ends at the newline, so the braces on the next
        // line count again.
        while (p < endp && *p != c && *p != '\n') {
          // The escaped char is skipped together with its backslash, so \" does not end the
          // string.
          if (*p == '\\' && p + 1 < endp) ++p;
          ++p;
        }
        if (p < endp && *p == c) ++p;
        break;
      case '`': {
        const void* close = std::memchr(p, '`', static_cast<std::size_t>(endp - p));
        // Without a closing backquote p becomes endp, which ends the outer loop and leads to
        // skipToEnd().
        p = close != nullptr ? static_cast<const char*>(close) + 1 : endp;
        break;
      }
      case '/':
        if (p < endp && *p == '/') {
          const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(endp - p));
          p = newline != nullptr ? static_cast<const char*>(newline) : endp;
        } else if (p < endp && *p == '*') {
          // As in skipComment(), the opener's '*' may not double as the closing one.
          ++p;
          while (p < endp && !(*p == '*' && p + 1 < endp && p[1] == '/')) ++p;
          p = p < endp ? p + 2 : endp;
        }
        break;
      default:
        break;
    }
  }
  skipToEnd();
  return NoPos;
}

}  // namespace golang::syntax
