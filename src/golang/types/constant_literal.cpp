// Values of Go literals: integers in every base, decimal and hexadecimal
// floats, imaginary numbers, runes and strings with every escape.
#include <algorithm>
#include <cmath>
#include <string>

#include "golang/types/constant_rep.h"

namespace golang::types::constant {

using namespace detail;

namespace detail {

// The caller must keep i below s.size(), since the first byte is read unchecked. An invalid or
// cut-off sequence gives U+FFFD with size 1, so a loop that adds size still advances and resumes
// at the next byte. A real U+FFFD in the text has size 3, which is how callers tell the two apart.
Decoded decodeRune(std::string_view s, std::size_t i) {
  constexpr Decoded kError{0xFFFD, 1};
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char b0 = at(0);
  if (b0 < 0x80) return {b0, 1};
  // The bounds test comes first, so a sequence cut off by the end of s fails here before at(k)
  // could read past it.
  auto cont = [&](std::size_t k, unsigned lo, unsigned hi) {
    return i + k < s.size() && at(k) >= lo && at(k) <= hi;
  };
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. For a valid
  // pair such as C3 A9 the result is (3 << 6) | 0x29 = 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (!cont(1, 0x80, 0xBF)) return kError;
    return {((b0 & 0x1Fu) << 6) | (at(1) & 0x3Fu), 2};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    // After 0xE0 a second byte below 0xA0 would be an overlong form of a character under U+0800.
    unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
    unsigned hi = b0 == 0xED ? 0x9F : 0xBF;  // no surrogates
    if (!cont(1, lo, hi) || !cont(2, 0x80, 0xBF)) return kError;
    return {((b0 & 0x0Fu) << 12) | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu), 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    // After 0xF0 a second byte below 0x90 would encode a character under U+10000, which belongs in
    // three bytes.
    unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
    unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    if (!cont(1, lo, hi) || !cont(2, 0x80, 0xBF) || !cont(3, 0x80, 0xBF)) return kError;
    return {((b0 & 0x07u) << 18) | ((at(1) & 0x3Fu) << 12) | ((at(2) & 0x3Fu) << 6) | (at(3) & 0x3Fu), 4};
  }
  return kError;
}

void appendRune(std::string& out, char32_t r) {
  auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
  // Surrogates and values past U+10FFFF have no UTF-8 form, so they are written as U+FFFD, the
  // bytes EF BF BD.
  if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = 0xFFFD;
  if (r < 0x80) {
    put(r);
  } else if (r < 0x800) {
    put(0xC0 | (r >> 6));
    put(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    put(0xE0 | (r >> 12));
    put(0x80 | ((r >> 6) & 0x3F));
    put(0x80 | (r & 0x3F));
  } else {
    put(0xF0 | (r >> 18));
    put(0x80 | ((r >> 12) & 0x3F));
    put(0x80 | ((r >> 6) & 0x3F));
    put(0x80 | (r & 0x3F));
  }
}

}  // namespace detail

namespace {

constexpr int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// kHexValue is digitValue for hexadecimal digits as a table, 16 for any
// other byte: a run of \xHH escapes (time/tzdata's constant has 322,000)
// is read with two loads per escape instead of a chain of compares.
struct HexValues {
  unsigned char value[256];
  constexpr HexValues() : value() {
    for (int c = 0; c < 256; ++c) {
      const int d = digitValue(static_cast<char>(c));
      value[c] = static_cast<unsigned char>(d < 16 ? d : 16);
    }
  }
  unsigned operator[](char c) const { return value[static_cast<unsigned char>(c)]; }
};
constexpr HexValues kHexValue;

// underscoreOK: an underscore must separate two digits, or a base prefix
// from a digit.
bool underscoreOK(std::string_view s) {
  char prev = '^';  // '^' start, '0' digit or prefix, '_' underscore, '!' other
  std::size_t i = 0;
  bool hex = false;
  // The prefix counts as a digit, so 0x_1F is accepted.
  if (s.size() >= 2 && s[0] == '0') {
    char p = lower(s[1]);
    if (p == 'x' || p == 'o' || p == 'b') {
      hex = p == 'x';
      i = 2;
      prev = '0';
    }
  }
  for (; i < s.size(); ++i) {
    char c = s[i];
    // The letters a to f are digits only after 0x. In 1e_5 the e therefore sets prev to '!', and
    // the underscore after it is refused.
    if ((c >= '0' && c <= '9') || (hex && digitValue(c) < 16)) {
      prev = '0';
    } else if (c == '_') {
      if (prev != '0') return false;
      prev = '_';
    } else {
      if (prev == '_') return false;
      prev = '!';
    }
  }
  return prev != '_';
}

std::string withoutUnderscores(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '_') out.push_back(c);
  }
  return out;
}

// Splits an optional sign off the text.
bool takeSign(std::string_view& s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  return negative;
}

// Base prefix 0x, 0o or 0b; 0 when there is none.
int basePrefix(std::string_view s) {
  // Only the prefix is looked at: a bare 0x still gives 16, and callers find the missing digits
  // themselves.
  if (s.size() < 2 || s[0] != '0') return 0;
  switch (lower(s[1])) {
    case 'x':
      return 16;
    case 'o':
      return 8;
    case 'b':
      return 2;
    default:
      return 0;
  }
}

std::optional<mpz_class> digitsValue(const std::string& digits, int base) {
  if (digits.empty()) return std::nullopt;
  // Each character is checked here because mpz_set_str is more lenient: it skips white space and
  // takes a leading minus sign.
  for (char c : digits) {
    if (digitValue(c) >= base) return std::nullopt;
  }
  mpz_class z;
  if (mpz_set_str(z.get_mpz_t(), digits.c_str(), base) != 0) return std::nullopt;
  return z;
}

// Reads sign, underscores, base and digits in that order, and returns an Unknown value for
// malformed text. Underscores are checked while the prefix is still in place, because underscoreOK
// needs it to know which letters are digits.
Value intLiteral(std::string_view lit) {
  bool negative = takeSign(lit);
  // Most literals have no underscores: they are read in place.
  std::string stripped;
  std::string_view s = lit;
  if (lit.find('_') != std::string_view::npos) {
    if (!underscoreOK(lit)) return Value();
    stripped = withoutUnderscores(lit);
    s = stripped;
  }
  int base = basePrefix(s);
  std::string_view digits;
  if (base != 0) {
    digits = s.substr(2);
  } else if (s.size() > 1 && s[0] == '0') {
    base = 8;  // legacy octal: 0777
    digits = s.substr(1);
  } else {
    base = 10;
    digits = s;
  }
  // Fast path: common literals fit an int64 without GMP.
  if (!digits.empty() && digits.size() <= 15) {
    // Fifteen digits stay below 2^60 even in base 16, so neither v nor -v can overflow.
    std::int64_t v = 0;
    for (char c : digits) {
      int d = digitValue(c);
      // This also refuses 08 and 09, whose leading zero selected base 8.
      if (d >= base) return Value();
      v = v * base + d;
    }
    return makeInt64(negative ? -v : v);
  }
  std::optional<mpz_class> z = digitsValue(std::string(digits), base);
  if (!z) return Value();
  if (negative) *z = -*z;
  return makeInt(std::move(*z));
}

// Exponents beyond this are certain overflows or underflows.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 50;

// The value of a floating-point literal, M * 10^decExp * 2^binExp; nullopt
// when the text is malformed.
std::optional<Value> floatLiteral(std::string_view lit) {
  bool negative = takeSign(lit);
  std::string stripped;
  std::string_view s = lit;
  if (lit.find('_') != std::string_view::npos) {
    if (!underscoreOK(lit)) return std::nullopt;
    stripped = withoutUnderscores(lit);
    s = stripped;
  }
  // Unlike in intLiteral, a leading zero does not mean octal here: 010.5 is ten and a half, and
  // the imaginary 010i is 10i.
  int base = basePrefix(s);
  std::size_t i = 0;
  if (base != 0) {
    i = 2;
  } else {
    base = 10;
  }
  // Digits are gathered without the point, and fracDigits counts those after it. The exponent
  // makes up for this later: 1.25e3 becomes 125 with decExp 3 - 2 = 1, which is 1250.
  std::string digits;
  std::int64_t fracDigits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.' && !point) {
      // In base 16 an e is taken here as a digit, so only p can start the exponent of a
      // hexadecimal float.
      point = true;
    } else if (digitValue(c) < base) {
      digits.push_back(c);
      if (point) ++fracDigits;
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  std::int64_t decExp = 0;
  std::int64_t binExp = 0;
  if (i < s.size()) {
    char e = lower(s[i]);
    bool decimal = e == 'e' && base == 10;
    // A p exponent is accepted after any base and scales by powers of two; e is accepted for base
    // 10 only.
    if (!decimal && e != 'p') return std::nullopt;
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    if (i == s.size()) return std::nullopt;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
      // Clamping at every step keeps v * 10 far inside int64, while the loop goes on checking that
      // the remaining characters are digits.
      v = std::min(v * 10 + (s[i] - '0'), kExponentCap);
    }
    (decimal ? decExp : binExp) = expNegative ? -v : v;
  }
  std::optional<mpz_class> m = digitsValue(digits, base);
  if (!m) return std::nullopt;
  if (base == 10) {
    decExp -= fracDigits;
  } else {
    // A digit after the point is worth 4, 3 or 1 bits. 0x1.8p1 is read as 0x18 = 24 with binExp 1
    // - 4 = -3, giving 24 / 8 = 3.
    binExp -= fracDigits * (base == 16 ? 4 : base == 8 ? 3 : 1);
  }
  // Zero leaves before the estimate, so 0e999999999 is 0 and not an overflow. The sign is dropped
  // too, as a rational has no negative zero.
  if (*m == 0) return makeRatExact(mpq_class(0));
  if (negative) *m = -*m;

  // Approximates log2 of the magnitude; 3.3219... is log2(10). For 1e1000 it is 1 + 3321.9, about
  // 3323, which takes the exact path, while 1e2000 gives about 6645 and does not.
  double estimate = static_cast<double>(bitLength(*m)) + static_cast<double>(binExp) +
                    static_cast<double>(decExp) * 3.321928094887362;
  if (std::fabs(estimate) < 4096 + 64) {
    // Moderate exponent: exact, and a rational unless just out of range.
    mpz_class num = *m;
    mpz_class den = 1;
    mpz_class p10;
    mpz_ui_pow_ui(p10.get_mpz_t(), 10, static_cast<unsigned long>(decExp < 0 ? -decExp : decExp));
    (decExp < 0 ? den : num) *= p10;
    mpz_class& two = binExp < 0 ? den : num;
    mpz_mul_2exp(two.get_mpz_t(), two.get_mpz_t(), static_cast<mp_bitcnt_t>(binExp < 0 ? -binExp : binExp));
    mpq_class q(num, den);
    // GMP arithmetic and comparison expect lowest terms: 2.50 arrives as 250/100 and becomes 5/2.
    q.canonicalize();
    MaybeFloat f = bigFloatFromRat(q);
    // The estimate is too rough to settle the representation, so the exponent of the rounded float
    // decides between rational and float.
    if (f && smallFloatExp(f->mantExp())) return makeRatExact(std::move(q));
    return makeFloat(std::move(f));
  }
  // An overflow is an Unknown value, whereas nullopt is kept for malformed text. The margin of 64
  // leaves borderline values to the rounding below.
  if (estimate > static_cast<double>(BigFloat::kMaxExp) + 64) return Value();  // overflow
  if (estimate < static_cast<double>(BigFloat::kMinExp) - 64) return makeRatExact(mpq_class(0));
  MaybeFloat f;
  if (decExp == 0) {
    f = roundBigFloat(*m, binExp, false);
  } else {
    bool underflow = false;
    f = scaleByPow10(*m, decExp, underflow);
    if (underflow) return makeRatExact(mpq_class(0));
    // Both exponents are in play when a decimal mantissa has a p exponent: 1.5p20000 is 15 * 10^-1
    // * 2^20000.
    if (f && binExp != 0) f = roundBigFloat(f->mant, f->exp + binExp, false);
  }
  if (f && f->sign() == 0) return makeRatExact(mpq_class(0));  // underflow
  return makeFloat(std::move(f));
}

// ok starts out false, so returning an untouched Unquoted is how unquoteChar reports a malformed
// character.
struct Unquoted {
  char32_t rune = 0;
  bool multibyte = false;  // encode as UTF-8, not as a single byte
  bool ok = false;
};

// unquoteChar decodes the character or escape at s[i] inside a literal
// quoted by quote, advancing i.
Unquoted unquoteChar(std::string_view s, std::size_t& i, char quote) {
  // The caller must keep i below s.size(). After a failure i may already be past the backslash and
  // its letter, so it must not be used to go on.
  Unquoted u;
  char c = s[i];
  // A bare closing quote inside the literal is an error; it has to be escaped.
  if (c == quote && (quote == '\'' || quote == '"')) return u;
  if (static_cast<unsigned char>(c) >= 0x80) {
    Decoded d = decodeRune(s, i);
    i += d.size;
    return {d.rune, true, true};
  }
  if (c != '\\') {
    ++i;
    return {static_cast<char32_t>(c), false, true};
  }
  if (i + 1 >= s.size()) return u;
  c = s[i + 1];
  i += 2;
  switch (c) {
    case 'a':
      return {7, false, true};
    case 'b':
      return {8, false, true};
    case 'f':
      return {12, false, true};
    case 'n':
      return {10, false, true};
    case 'r':
      return {13, false, true};
    case 't':
      return {9, false, true};
    case 'v':
      return {11, false, true};
    case 'x':
    case 'u':
    case 'U': {
      std::size_t n = c == 'x' ? 2 : c == 'u' ? 4 : 8;
      // The subtraction cannot wrap, as the check before the switch keeps i at or below s.size().
      if (s.size() - i < n) return u;
      char32_t v = 0;
      for (std::size_t k = 0; k < n; ++k) {
        int d = digitValue(s[i + k]);
        if (d >= 16) return u;
        // Eight hex digits fill char32_t exactly, so the range check can wait until all of them
        // are read.
        v = v * 16 + static_cast<char32_t>(d);
      }
      i += n;
      if (c == 'x') return {v, false, true};  // a single byte
      if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return u;
      return {v, true, true};
    }
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7': {
      char32_t v = static_cast<char32_t>(c - '0');
      // An octal escape has exactly three digits: \101 is 65, while \1 at the end of the text
      // fails.
      if (s.size() - i < 2) return u;
      for (std::size_t k = 0; k < 2; ++k) {
        char d = s[i + k];
        if (d < '0' || d > '7') return u;
        v = v * 8 + static_cast<char32_t>(d - '0');
      }
      i += 2;
      // Three octal digits reach 511 but the escape stands for one byte: \377 is the last valid
      // one and \400 fails.
      if (v > 255) return u;
      return {v, false, true};
    }
    case '\\':
      return {'\\', false, true};
    case '\'':
    case '"':
      // Only the quote that delimits the literal may be escaped, so \' fails in a string and \"
      // fails in a rune.
      if (c != quote) return u;
      return {static_cast<char32_t>(c), false, true};
    default:
      return u;
  }
}

Value charLiteral(std::string_view lit) {
  if (lit.size() < 2) return Value();
  std::string_view inner = lit.substr(1, lit.size() - 2);
  if (inner.empty()) return Value();
  std::size_t i = 0;
  Unquoted u = unquoteChar(inner, i, '\'');
  // The one character must use up the whole text, so 'ab' is refused.
  if (!u.ok || i != inner.size()) return Value();
  return makeInt64(static_cast<std::int64_t>(u.rune));
}

Value stringLiteral(std::string_view lit) {
  std::string out;
  if (!appendStringLiteral(out, lit)) return Value();
  return makeString(std::move(out));
}

}  // namespace

bool appendStringLiteral(std::string& out, std::string_view lit) {
  if (lit.size() < 2 || lit.front() != lit.back()) return false;
  std::string_view inner = lit.substr(1, lit.size() - 2);
  if (out.empty()) out.reserve(inner.size());  // a sum of many grows as strings do
  if (lit.front() == '`') {
    for (char c : inner) {
      if (c == '`') return false;
      if (c != '\r') out.push_back(c);  // carriage returns are dropped from raw strings
    }
    return true;
  }
  if (lit.front() != '"') return false;
  for (std::size_t i = 0; i < inner.size();) {
    // A run of plain ASCII and valid characters goes over as it is.
    std::size_t j = i;
    while (j < inner.size()) {
      const auto c = static_cast<unsigned char>(inner[j]);
      if (c < 0x80) {
        if (c == '\\' || c == '"' || c == '\n') break;
        ++j;
        continue;
      }
      Decoded d = decodeRune(inner, j);
      if (d.size <= 1) break;  // an invalid byte
      j += d.size;
    }
    if (j > i) out.append(inner.data() + i, j - i);
    i = j;
    if (i == inner.size()) break;
    const auto c = static_cast<unsigned char>(inner[i]);
    if (c == '\\' && inner.size() - i >= 4 && inner[i + 1] == 'x') {
      // \xHH, by far the most common escape (byte tables): one byte each,
      // a run of them written in place.
      std::size_t k = i;
      while (inner.size() - k >= 4 && inner[k] == '\\' && inner[k + 1] == 'x' &&
             (kHexValue[inner[k + 2]] | kHexValue[inner[k + 3]]) < 16)
        k += 4;
      if (k > i) {
        const std::size_t at = out.size();
        out.resize(at + (k - i) / 4);
        for (char* w = out.data() + at; i < k; i += 4)
          *w++ = static_cast<char>(kHexValue[inner[i + 2]] * 16 + kHexValue[inner[i + 3]]);
        continue;
      }
    }
    if (c == '\n') return false;
    if (c >= 0x80) {
      // An invalid byte becomes U+FFFD.
      Decoded d = decodeRune(inner, i);
      appendRune(out, d.rune);
      i += d.size;
      continue;
    }
    Unquoted u = unquoteChar(inner, i, '"');
    if (!u.ok) return false;
    if (u.rune < 0x80 || !u.multibyte) {
      out.push_back(static_cast<char>(u.rune));
    } else {
      appendRune(out, u.rune);
    }
  }
  return true;
}

Value makeFromLiteral(std::string_view literal, Token tok) {
  switch (tok) {
    case Token::INT:
      return intLiteral(literal);
    case Token::FLOAT:
      // Malformed text and overflow both end up as an Unknown value here.
      return floatLiteral(literal).value_or(Value());
    case Token::IMAG: {
      if (literal.empty() || literal.back() != 'i') return Value();
      std::optional<Value> im = floatLiteral(literal.substr(0, literal.size() - 1));
      // Checks for both failures, malformed text and overflow, so that no complex value is built
      // around an Unknown part.
      if (!im || !im->known()) return Value();
      return makeComplex(makeInt64(0), *im);
    }
    case Token::CHAR:
      return charLiteral(literal);
    case Token::STRING:
      return stringLiteral(literal);
    default:
      return Value();
  }
}

}  // namespace golang::types::constant
