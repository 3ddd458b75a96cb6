/*
 * Converts between raw bytes, runes and Go literals. Decoding and encoding of UTF-8 sit at the
 * bottom: quoting decodes each rune, then either copies it or escapes it, and unquoting runs the
 * other way, turning escapes back into bytes. Bad input never stops the decoder, which reports one
 * byte at a time so that the loops over text keep moving, whereas a malformed literal makes the
 * unquoting give up as a whole. No state outlives a call.
 */
#include "golang/modfile/go_text.h"

#include <utf8proc.h>

namespace golang::modfile::text {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

constexpr char hexDigits[] = "0123456789abcdef";

// Writes exactly the given number of digits, highest first and zero-padded: value 7 with two
// digits gives "07". Higher bits are dropped, so callers choose a width that holds the value.
void appendHex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hexDigits[(value >> shift) & 0xF];
}

// appendEscaped writes rune as it appears inside a Go literal delimited by quoteChar.
void appendEscaped(std::string& out, char32_t rune, char quoteChar) {
  // Only the delimiter in use is escaped, so a double quote stays bare inside a '...' literal and
  // a single quote inside "...".
  if (rune == static_cast<char32_t>(quoteChar) || rune == U'\\') {
    out += '\\';
    out += static_cast<char>(rune);
    return;
  }
  if (isPrint(rune)) {
    appendRune(out, rune);
    return;
  }
  switch (rune) {
    case U'\a': out += "\\a"; return;
    case U'\b': out += "\\b"; return;
    case U'\f': out += "\\f"; return;
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'\t': out += "\\t"; return;
    case U'\v': out += "\\v"; return;
    default: break;
  }
  if (rune < U' ' || rune == 0x7F) {
    out += "\\x";
    appendHex(out, rune, 2);
  } else if (rune < 0x10000) {
    out += "\\u";
    appendHex(out, rune, 4);
  } else {
    out += "\\U";
    appendHex(out, rune, 8);
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isValidRune(std::uint32_t rune) { return rune <= 0x10FFFF && !(rune >= 0xD800 && rune <= 0xDFFF); }

// unquoteEscape decodes the escape starting at literal[at] == '\\' inside a
// "..." literal, appends its value and returns the index after it, or 0 if malformed.
std::size_t unquoteEscape(std::string_view literal, std::size_t at, std::string& out) {
  // Zero can signal failure because an escape follows the opening quote, so a successful return is
  // at least 3. The check also keeps next within the literal, so the size subtractions below
  // cannot wrap.
  if (at + 1 >= literal.size()) return 0;
  const char kind = literal[at + 1];
  std::size_t next = at + 2;
  switch (kind) {
    case 'a': out += '\a'; return next;
    case 'b': out += '\b'; return next;
    case 'f': out += '\f'; return next;
    case 'n': out += '\n'; return next;
    case 'r': out += '\r'; return next;
    case 't': out += '\t'; return next;
    case 'v': out += '\v'; return next;
    case '\\': out += '\\'; return next;
    case '"': out += '"'; return next;
    case 'x':
    case 'u':
    case 'U': {
      // The digit count is fixed by the kind, and further hex digits are ordinary text: \x414
      // gives "A" followed by "4". Eight digits exactly fill the 32-bit value, so the shifts lose
      // nothing.
      const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 8;
      if (literal.size() - next < digits) return 0;
      std::uint32_t value = 0;
      for (std::size_t i = 0; i < digits; ++i) {
        const int digit = hexValue(literal[next + i]);
        if (digit < 0) return 0;
        value = value << 4 | static_cast<std::uint32_t>(digit);
      }
      next += digits;
      if (kind == 'x') {
        out += static_cast<char>(value);  // a single byte, possibly not UTF-8
      } else {
        // Surrogates and values above U+10FFFF must be refused here, as appendRune would quietly
        // turn them into U+FFFD.
        if (!isValidRune(value)) return 0;
        appendRune(out, value);
      }
      return next;
    }
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
      // An octal escape takes exactly three digits, the first of which is kind itself.
      if (literal.size() - next < 2) return 0;
      std::uint32_t value = static_cast<std::uint32_t>(kind - '0');
      for (std::size_t i = 0; i < 2; ++i) {
        const char c = literal[next + i];
        if (c < '0' || c > '7') return 0;
        value = value << 3 | static_cast<std::uint32_t>(c - '0');
      }
      // Three octal digits can exceed a byte: \377 is 3*64 + 7*8 + 7 = 255 and passes, \400 is 256
      // and is refused.
      if (value > 255) return 0;
      out += static_cast<char>(value);
      return next + 2;
    }
    default:
      return 0;
  }
}

}  // namespace

DecodedRune decodeRune(std::string_view bytes) {
  if (bytes.empty()) return {RuneError, 0};
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t need = 0;
  char32_t rune = 0;
  char32_t minimum = 0;
  // C0 and C1 are left out because they could only begin overlong forms, and F5 upwards would
  // exceed U+10FFFF. need counts the continuation bytes, and minimum is the smallest rune that
  // deserves this length.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, rune = b0 & 0x1F, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, rune = b0 & 0x0F, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, rune = b0 & 0x07, minimum = 0x10000;
  } else {
    return {RuneError, 1};
  }
  // need leaves out the lead byte, so a size equal to need is already one byte short.
  if (bytes.size() <= need) return {RuneError, 1};
  for (std::size_t i = 1; i <= need; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (!isContinuation(b)) return {RuneError, 1};
    // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 gives 0xE9.
    rune = rune << 6 | (b & 0x3F);
  }
  // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below the minimum
  // 0x800, and ED A0 80 decodes to the surrogate U+D800.
  if (rune < minimum || !isValidRune(rune)) return {RuneError, 1};
  return {rune, need + 1};
}

void appendRune(std::string& out, char32_t rune) {
  // An unencodable rune is written as U+FFFD, the bytes EF BF BD, so the output gains valid UTF-8
  // whatever the argument.
  if (!isValidRune(rune)) rune = RuneError;
  if (rune < 0x80) {
    out += static_cast<char>(rune);
  } else if (rune < 0x800) {
    out += static_cast<char>(0xC0 | (rune >> 6));
    out += static_cast<char>(0x80 | (rune & 0x3F));
  } else if (rune < 0x10000) {
    out += static_cast<char>(0xE0 | (rune >> 12));
    out += static_cast<char>(0x80 | ((rune >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (rune & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (rune >> 18));
    out += static_cast<char>(0x80 | ((rune >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((rune >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (rune & 0x3F));
  }
}

bool isPrint(char32_t rune) {
  if (rune < 0x80) return rune >= 0x20 && rune < 0x7F;
  if (rune > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(rune))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_PC: case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE: case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC: case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
      return true;
    default:
      return false;
  }
}

bool isSpace(char32_t rune) {
  switch (rune) {
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case U' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return rune >= 0x2000 && rune <= 0x200A;
  }
}

std::string quote(std::string_view bytes) {
  std::string out = "\"";
  while (!bytes.empty()) {
    const DecodedRune decoded = decodeRune(bytes);
    // The size separates a bad byte from a real U+FFFD in the input, which decodes with size 3 and
    // is kept as a character.
    if (decoded.rune == RuneError && decoded.size == 1) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(bytes[0]), 2);
    } else {
      appendEscaped(out, decoded.rune, '"');
    }
    bytes.remove_prefix(decoded.size);
  }
  out += '"';
  return out;
}

std::string quoteRune(char32_t rune) {
  if (!isValidRune(rune)) rune = RuneError;
  std::string out = "'";
  appendEscaped(out, rune, '\'');
  out += '\'';
  return out;
}

std::optional<std::string> unquoteInterpreted(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '"') return std::nullopt;
  std::string out;
  out.reserve(literal.size());
  std::size_t at = 1;
  // Escaped quotes are consumed by unquoteEscape, so a quote met here is the closing one.
  while (at < literal.size() && literal[at] != '"') {
    const char c = literal[at];
    if (c == '\n') return std::nullopt;
    if (c == '\\') {
      at = unquoteEscape(literal, at, out);
      if (at == 0) return std::nullopt;
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      const DecodedRune decoded = decodeRune(literal.substr(at));
      appendRune(out, decoded.rune);  // a bad byte reads as U+FFFD, as in Go
      at += decoded.size;
    } else {
      out += c;
      ++at;
    }
  }
  // On success at rests on the last byte. For "a"b it stops at 2 of 4 bytes, and for an
  // unterminated "ab it reaches the size, 3; both fail the test.
  if (at + 1 != literal.size()) return std::nullopt;  // unterminated, or text after the closing quote
  return out;
}

// The results are views into text, which must outlive them. Empty fields do not occur, so blank
// input gives an empty vector.
std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> result;
  std::size_t at = 0;
  std::size_t fieldStart = std::string_view::npos;
  while (at < text.size()) {
    // An invalid byte decodes to U+FFFD, which is not white space, so it stays inside its field.
    const DecodedRune decoded = decodeRune(text.substr(at));
    if (isSpace(decoded.rune)) {
      if (fieldStart != std::string_view::npos) result.push_back(text.substr(fieldStart, at - fieldStart));
      fieldStart = std::string_view::npos;
    } else if (fieldStart == std::string_view::npos) {
      fieldStart = at;
    }
    at += decoded.size;
  }
  if (fieldStart != std::string_view::npos) result.push_back(text.substr(fieldStart));
  return result;
}

}  // namespace golang::modfile::text
