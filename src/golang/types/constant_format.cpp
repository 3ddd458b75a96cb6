// Text forms of constant values, as the toolchain prints them in messages
// (string) and dumps (exactString).
#include <charconv>
#include <cmath>
#include <cstdio>

#include <utf8proc.h>

#include "golang/types/constant_rep.h"

namespace golang::types::constant {

using namespace detail;

namespace {

// isPrint is strconv.IsPrint: letters, marks, numbers, punctuation, symbols
// and the ASCII space (Unicode categories as utf8proc knows them).
bool isPrint(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(r))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD:
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM:
    case UTF8PROC_CATEGORY_SC:
    case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
      return true;
    default:
      return false;
  }
}

void appendHex(std::string& out, std::uint32_t v, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHex[(v >> shift) & 0xF]);
}

}  // namespace

std::string quoteString(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    Decoded d = decodeRune(s, i);
    if (d.size == 1 && d.rune == 0xFFFD && static_cast<unsigned char>(s[i]) >= 0x80) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(s[i]), 2);
      ++i;
      continue;
    }
    i += d.size;
    char32_t r = d.rune;
    if (r == '"' || r == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(r));
    } else if (isPrint(r)) {
      appendRune(out, r);
    } else {
      switch (r) {
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
          if (r < ' ' || r == 0x7F) {
            out += "\\x";
            appendHex(out, r, 2);
          } else if (r < 0x10000) {
            out += "\\u";
            appendHex(out, r, 4);
          } else {
            out += "\\U";
            appendHex(out, r, 8);
          }
      }
    }
  }
  out.push_back('"');
  return out;
}

namespace {

constexpr std::size_t kMaxQuoted = 72;
// Every character gives at least one quoted character, so the first
// kMaxQuoted+1 characters (at most 4 bytes each) decide the short form.
constexpr std::size_t kShortPrefixBytes = 4 * (kMaxQuoted + 1);

// shortQuote is quote cut to 72 characters, ending in "..."; s may be a
// prefix of a string of total bytes.
std::string shortQuote(std::string_view s, std::size_t total) {
  constexpr std::size_t kMaxLen = kMaxQuoted;
  std::size_t prefix = 0;
  for (std::size_t n = 0; n <= kMaxLen && prefix < s.size(); ++n) prefix += decodeRune(s, prefix).size;
  std::string q = quoteString(s.substr(0, prefix));
  std::size_t runes = 0;
  std::size_t cut = q.size();
  for (std::size_t i = 0; i < q.size(); i += decodeRune(q, i).size) {
    if (runes == kMaxLen - 3) cut = i;
    ++runes;
  }
  if (runes > kMaxLen || prefix < total) return q.substr(0, cut) + "...";
  return q;
}

std::string formatDouble(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// shortestG is Go's %g: the shortest digits that read back as v, in
// exponent form when the exponent is below -4 or at least 6.
std::string shortestG(double v) {
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, result.ptr);
  std::size_t e = sci.find('e');
  int exp = std::stoi(sci.substr(e + 1));
  if (exp < -4 || exp >= 6) return sci;
  std::string sign;
  std::string digits;
  for (std::size_t i = 0; i < e; ++i) {
    if (sci[i] == '-') {
      sign = "-";
    } else if (sci[i] != '.') {
      digits.push_back(sci[i]);
    }
  }
  int point = exp + 1;  // digits before the decimal point
  auto nd = static_cast<int>(digits.size());
  if (point <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  if (point >= nd) return sign + digits + std::string(static_cast<std::size_t>(point - nd), '0');
  return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
}

std::string floatString(const BigFloat& x) {
  if (x.sign() == 0) return "0";
  Rounded f = roundIeee(x, kFloat64);
  if (!std::isinf(f.value) && f.value != 0) {
    std::string s = formatDouble("%.6g", f.value);
    // A non-integer must not print like an integer: use more digits.
    if (!x.isInt() && s.find('.') == std::string::npos) s = shortestG(f.value);
    return s;
  }
  // Out of float64 range: f ~ m * 10^e with a float64 mantissa m.
  std::int64_t binExp = x.mantExp();
  double m = roundIeee(x.mant, -bitLength(x.mant), false, kFloat64).value;  // 0.5 <= |m| < 1
  constexpr double kLog10Of2 = 0.30102999566398119521373889472449302676818988146210854131;
  double d = static_cast<double>(binExp) * kLog10Of2;
  auto e = static_cast<std::int64_t>(d);
  m *= std::pow(10.0, d - static_cast<double>(e));
  double am = std::fabs(m);
  if (am < 1 - 0.5e-6) {
    // %.6g rounds to 5 decimals: keep m*10 below 10 after rounding.
    m *= 10;
    --e;
  } else if (am >= 10) {
    m /= 10;
    ++e;
  }
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.6ge%+lld", m, static_cast<long long>(e));
  return buf;
}

// ratString prints a rational through its 512-bit float, as the toolchain does.
std::string ratString(const mpq_class& q) {
  MaybeFloat f = bigFloatFromRat(q);
  return f ? floatString(*f) : "+Inf";
}

// hexFloat is big.Float's %p form: "0x." hex mantissa "p" binary exponent.
std::string hexFloat(const BigFloat& x) {
  if (x.sign() == 0) return "0";
  std::string out = x.sign() < 0 ? "-0x." : "0x.";
  mpz_class abs = x.sign() < 0 ? mpz_class(-x.mant) : x.mant;
  std::int64_t len = bitLength(abs);
  std::int64_t pad = (4 - len % 4) % 4;  // align the leading bit to a hex digit
  mpz_mul_2exp(abs.get_mpz_t(), abs.get_mpz_t(), static_cast<mp_bitcnt_t>(pad));
  std::string hex = abs.get_str(16);
  while (!hex.empty() && hex.back() == '0') hex.pop_back();
  out += hex;
  std::int64_t e = x.mantExp();
  out += e >= 0 ? "p+" : "p";
  out += std::to_string(e);
  return out;
}

}  // namespace

std::string Value::string() const {
  switch (order(*this)) {
    case Order::SmallInt:
      return std::to_string(small_);
    case Order::BigInt:
      return asBigInt(*this)->value.get_str();
    case Order::Rat:
      return ratString(asRat(*this)->value);
    case Order::Float:
      return floatString(asFloat(*this)->value);
    case Order::Complex: {
      const ComplexRep* c = asComplex(*this);
      return "(" + c->re.string() + " + " + c->im.string() + "i)";
    }
    case Order::Other:
      break;
  }
  switch (kind_) {
    case Kind::Bool:
      return small_ != 0 ? "true" : "false";
    case Kind::String: {
      const StringRep* s = asString(*this);
      return shortQuote(s->prefix(kShortPrefixBytes), s->length);
    }
    default:
      return "unknown";
  }
}

std::string Value::exactString() const {
  switch (order(*this)) {
    case Order::Rat: {
      const mpq_class& q = asRat(*this)->value;
      if (q.get_den() == 1) return q.get_num().get_str();
      return q.get_num().get_str() + "/" + q.get_den().get_str();
    }
    case Order::Float:
      return hexFloat(asFloat(*this)->value);
    case Order::Complex: {
      const ComplexRep* c = asComplex(*this);
      return "(" + c->re.exactString() + " + " + c->im.exactString() + "i)";
    }
    default:
      break;
  }
  if (kind_ == Kind::String) return quoteString(stringVal(*this));
  return string();
}

}  // namespace golang::types::constant
