// Go-style quoting of texts for the text renderings.
#include "parser/model/go_quote.h"

#include <utf8proc.h>

#include "parser/model/utf8_decode.h"

namespace parser {

namespace {

// Quotes text in the style of Go's %q by decoding it one rune at a time and choosing a plain copy,
// a short escape or a hex escape for each.
constexpr char hexDigits[] = "0123456789abcdef";

void appendHex(std::string& out, char prefix, char32_t value, int digits) {
  out.push_back('\\');
  out.push_back(prefix);
  // Starts at the highest digit: 0x7f with two digits takes shifts 4 and 0 and gives \x7f. Bits
  // above the requested digits are dropped, so the caller must pick a large enough count.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(hexDigits[(value >> shift) & 0xF]);
}

}  // namespace

bool isGoPrintable(char32_t rune) {
  if (rune < 0x80) return rune >= 0x20 && rune < 0x7F;
  utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(rune));
  // The range test relies on the order of utf8proc's enum, where the letter, mark, number,
  // punctuation and symbol categories are contiguous.
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_SO;
}

void appendGoQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    DecodedRune r = decodeRune(text, i);
    if (!r.valid) {
      appendHex(out, 'x', static_cast<unsigned char>(text[i]), 2);
      // Skips one byte only, so a valid sequence starting right after the bad byte is still
      // recognised.
      i += 1;
      continue;
    }
    const char32_t c = r.rune;
    // Must come before the printable test, which accepts both characters and would copy them bare.
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (isGoPrintable(c)) {
      out.append(text.data() + i, r.width);
    } else {
      switch (c) {
        case '\a': out.append("\\a"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\v': out.append("\\v"); break;
        default:
          if (c < 0x20 || c == 0x7F) {
            appendHex(out, 'x', c, 2);
          } else if (c < 0x10000) {
            appendHex(out, 'u', c, 4);
          } else {
            appendHex(out, 'U', c, 8);
          }
      }
    }
    i += r.width;
  }
  out.push_back('"');
}

}  // namespace parser
