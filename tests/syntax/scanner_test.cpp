#include "golang/syntax/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax_test_support.h"

namespace {

using namespace golang;
using namespace golang::syntax;

// Tokens are copied into an owned string because the table and arena behind them are gone once
// scan returns.
struct Scanned {
  std::string tokens;
  std::vector<SyntaxError> errors;
};

// scan renders every token up to EOF: literals as KIND:text, operators and
// keywords as their text, a semicolon inserted for a newline as NL.
Scanned scan(const std::string& src) {
  source::PositionTable table;
  source::Arena arena;
  auto* buf = table.addFile("x.go", src);
  Scanned out;
  Scanner s(*buf, arena, &out.errors);
  // The bound turns a scanner that stops advancing into a failed comparison instead of a hang.
  for (int guard = 0; guard < 10000; ++guard) {
    s.next();
    // EOF itself never shows in the text, but the semicolon inserted ahead of it does: x alone
    // gives IDENT:x NL.
    if (s.tok == Token::EOF_) break;
    if (!out.tokens.empty()) out.tokens += " ";
    // The newline flag separates an inserted semicolon from a written one, which falls to the last
    // branch and comes out as a plain ; instead.
    if (s.tok == Token::SEMICOLON && s.newline) {
      out.tokens += "NL";
    } else if (isLiteral(s.tok)) {
      out.tokens += std::string(tokenText(s.tok)) + ":" + std::string(s.lit);
    } else {
      out.tokens += tokenText(s.tok);
    }
  }
  return out;
}

struct TokenCase {
  const char* name;
  std::string src;
  std::string tokens;
};

// A newline yields NL only after a token that can end a statement: in a +\nb\nfunc\n(\n the only
// one follows b. The end of input counts as a newline, and so does a general comment that spans
// lines. Each source must also scan without errors.
TEST(ScannerTest, TokensAndSemicolonInsertion) {
  const TokenCase cases[] = {
      {"idents and keywords", "break x _y9 funcs func", "break IDENT:x IDENT:_y9 IDENT:funcs func"},
      {"unicode identifiers", "héllo 日本語 x٣ ǅa", "IDENT:héllo IDENT:日本語 IDENT:x٣ IDENT:ǅa NL"},
      {"integers", "0 42 1_000 0x1F 0X_ab 0o17 0O7 0b101 0B_1 017",
       "INT:0 INT:42 INT:1_000 INT:0x1F INT:0X_ab INT:0o17 INT:0O7 INT:0b101 INT:0B_1 INT:017 NL"},
      {"floats", "1. .5 1.5e3 1E-2 0x1p-2 0x1.8P+1 0x_1.p0 09.5 1_0.2_5",
       "FLOAT:1. FLOAT:.5 FLOAT:1.5e3 FLOAT:1E-2 FLOAT:0x1p-2 FLOAT:0x1.8P+1 FLOAT:0x_1.p0 FLOAT:09.5 FLOAT:1_0.2_5 NL"},
      {"imaginary", "1i 0.5i 0x1p2i 017i", "IMAG:1i IMAG:0.5i IMAG:0x1p2i IMAG:017i NL"},
      {"runes", R"('a' '\n' '\'' '\x41' '\101' '\u00e9' '\U0001F600' '世')",
       R"(CHAR:'a' CHAR:'\n' CHAR:'\'' CHAR:'\x41' CHAR:'\101' CHAR:'\u00e9' CHAR:'\U0001F600' CHAR:'世' NL)"},
      {"strings", R"("" "a\tb" "\"q\"" "\\" "\u65e5本")", R"(STRING:"" STRING:"a\tb" STRING:"\"q\"" STRING:"\\" STRING:"\u65e5本" NL)"},
      {"raw string spans lines", "`a\n\\n`", "STRING:`a\n\\n` NL"},
      {"operators", "+ += ++ - -= -- * *= / /= % %= & &= && &^ &^= | |= || ^ ^= << <<= >> >>= < <= > >= = == ! != <- := : ... . , ; ( ) [ ] { } ~",
       "+ += ++ - -= -- * *= / /= % %= & &= && &^ &^= | |= || ^ ^= << <<= >> >>= < <= > >= = == ! != <- := : ... . , ; ( ) [ ] { } ~"},
      {"semicolon after ident, literal, ) ] } ++ -- and branch keywords",
       "a\n1\n)\n]\n}\nx++\ny--\nbreak\ncontinue\nfallthrough\nreturn\n",
       "IDENT:a NL INT:1 NL ) NL ] NL } NL IDENT:x ++ NL IDENT:y -- NL break NL continue NL fallthrough NL return NL"},
      {"no semicolon after operators and other keywords", "a +\nb\nfunc\n(\n", "IDENT:a + IDENT:b NL func ("},
      {"at EOF", "x", "IDENT:x NL"},
      {"line comment keeps insertion", "x // c\ny", "IDENT:x NL IDENT:y NL"},
      {"general comment with newline inserts", "x /* a\nb */ y", "IDENT:x NL IDENT:y NL"},
      {"general comment on one line does not", "x /* a */ y", "IDENT:x IDENT:y NL"},
      {"comment without preceding token", "/* a\nb */ x", "IDENT:x NL"},
      {"line comment at EOF", "x // end", "IDENT:x NL"},
      {"leading byte-order mark", "\xEF\xBB\xBFpackage p", "package IDENT:p NL"},
      {"carriage returns are blanks", "a\r\nb\r\n", "IDENT:a NL IDENT:b NL"},
  };
  for (const auto& c : cases) {
    Scanned got = scan(c.src);
    EXPECT_EQ(got.tokens, c.tokens) << c.name;
    EXPECT_TRUE(got.errors.empty()) << c.name << ": " << (got.errors.empty() ? "" : got.errors[0].message);
  }
}

struct ErrorCase {
  std::string src;
  std::string message;
  // Zero-based byte offset of the first error, which may lie inside a token: in 0b102 the bad
  // digit is at 4, but an unterminated string is reported at its opening quote.
  long offset;
};

TEST(ScannerTest, ErrorsNeverCrash) {
  const ErrorCase cases[] = {
      {std::string("a\0b", 3), "illegal character NUL", 1},
      {"x := \"a\xff" "b\"", "illegal UTF-8 encoding", 7},
      // Inside a string, after characters that are valid.
      {"x := \"\xc3\xa9\xe4\xb8\x96\xc3\x28\"", "illegal UTF-8 encoding", 11},
      {"x := \"\xc3\xa9\xEF\xBB\xBF\"", "illegal byte order mark", 8},
      {"// \xc3\x28 in a comment", "illegal UTF-8 encoding", 3},
      {"a \xEF\xBB\xBF b", "illegal byte order mark", 2},
      {"\xFF\xFEp\0a\0", "illegal UTF-8 encoding (got UTF-16)", 0},
      {"\"abc", "string literal not terminated", 0},
      {"\"abc\nx\"", "string literal not terminated", 0},
      {"`abc", "raw string literal not terminated", 0},
      {"'a", "rune literal not terminated", 0},
      {"'ab'", "illegal rune literal", 0},
      {"''", "illegal rune literal", 0},
      {"/* never closed", "comment not terminated", 0},
      {"'\\q'", "unknown escape sequence", 2},
      {"\"\\x4g\"", "illegal character U+0067 'g' in escape sequence", 4},
      {"'\\uD800'", "escape sequence is invalid Unicode code point", 2},
      {"'\\U00110000'", "escape sequence is invalid Unicode code point", 2},
      {"\"\\400\"", "escape sequence is invalid Unicode code point", 2},
      {"018", "invalid digit '8' in octal literal", 2},
      {"0b102", "invalid digit '2' in binary literal", 4},
      {"0x", "hexadecimal literal has no digits", 2},
      {"0x1.5", "hexadecimal mantissa requires a 'p' exponent", 5},
      {"1p4", "'p' exponent requires hexadecimal mantissa", 1},
      {"0b1e3", "'e' exponent requires decimal mantissa", 3},
      {"0o1.2", "invalid radix point in octal literal", 3},
      {"1e+", "exponent has no digits", 3},
      {"1__0", "'_' must separate successive digits", 2},
      {"1_", "'_' must separate successive digits", 1},
      {"0_x1", "'_' must separate successive digits", 1},
      {"a @ b", "illegal character U+0040 '@'", 2},
      {"\xE2\x80\x9Chi\xE2\x80\x9D", "curly quotation mark U+201C '\xE2\x80\x9C' (use neutral '\"')", 0},
      {"\xD9\xA3", "illegal character U+0663 '\xD9\xA3'", 0},  // a digit cannot start an identifier
  };
  for (const auto& c : cases) {
    Scanned got = scan(c.src);
    ASSERT_FALSE(got.errors.empty()) << "no error for: " << c.src;
    EXPECT_EQ(got.errors[0].message, c.message) << c.src;
    EXPECT_EQ(long(got.errors[0].pos) - 1, c.offset) << c.src;  // the file's base is 1
  }
}

// Value() loses the carriage return, so its length can't tell where the literal ends. The text
// before the literal takes 10 + 8 bytes, so it starts at 18; its 6 source bytes end at 24, though
// the value has only 5.
TEST(ScannerTest, RawStringDropsCarriageReturnsButKeepsTheEnd) {
  auto p = syntax_test::parse("package p\nvar s = `a\r\nb`\n");
  ASSERT_TRUE(p->errors.empty()) << p->allErrors();
  auto* lit = as<BasicLit>(syntax_test::firstOfKind(p->file, NodeKind::BasicLit));
  ASSERT_NE(lit, nullptr);
  EXPECT_EQ(lit->Value(), "`a\nb`");
  EXPECT_EQ(p->offset(lit->ValuePos), 18);
  EXPECT_EQ(p->offset(lit->ValueEnd), 24);  // the source text, \r included
  EXPECT_EQ(nodeEnd(lit), lit->ValueEnd);
}

// skipBlock starts on an opening brace, returns the position of the matching one and leaves the
// scanner on the token after it. The source hides a } in each kind of literal and comment, '\''
// checks that an escaped quote doesn't end the rune, and the late { } must be counted as nested.
TEST(ScannerTest, SkipBlockStepsOverBracesInLiteralsAndComments) {
  std::string src = "{ s := \"}\"; r := '}'; q := '\\''; t := `}`; /* } */ // }\n { } } after";
  source::PositionTable table;
  source::Arena arena;
  auto* buf = table.addFile("x.go", src);
  std::vector<SyntaxError> errors;
  Scanner s(*buf, arena, &errors);
  s.next();
  ASSERT_EQ(s.tok, Token::LBRACE);
  Pos rbrace = s.skipBlock();
  EXPECT_EQ(long(rbrace - buf->base()), long(src.rfind('}')));
  EXPECT_EQ(s.tok, Token::IDENT);
  EXPECT_EQ(s.lit, "after");
}

// An || gives the lower of its versions and an && the higher: go1.18 || go1.20 gives go1.18,
// go1.18 && go1.22 gives go1.22. A tag such as linux adds no version, so joining it with &&
// changes nothing.
TEST(ScannerTest, GoVersionFromBuildLine) {
  struct Case {
    std::string header;
    std::string version;
  } cases[] = {
      {"//go:build go1.21\n", "go1.21"},
      {"//go:build linux && (go1.18 || go1.20)\n", "go1.18"},
      {"//go:build go1.18 && go1.22\n", "go1.22"},
      {"//go:build !go1.21\n", ""},
      {"//go:build linux\n", ""},
      {"//go:build go1\n", "go1"},
      {"//go:build go1.21 &&\n", ""},  // does not parse
      {"//go:buildgo1.21\n", ""},      // not a build line
      {"// +build go1.21\n", ""},
      {"package p\n//go:build go1.21\n", ""},  // only before the package clause
  };
  for (const auto& c : cases) {
    std::string src = c.header;
    // Adds the package clause after a blank line, as Go wants behind a build constraint; the last
    // case brings its own clause, placed before the constraint.
    if (src.find("package") == std::string::npos) src += "\npackage p\n";
    auto p = syntax_test::parse(src);
    EXPECT_EQ(p->file->GoVersion, c.version) << c.header;
  }
}

}  // namespace
