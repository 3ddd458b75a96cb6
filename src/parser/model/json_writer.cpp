// JSON string escaping and number formatting.
#include "parser/model/json_writer.h"

#include <array>
#include <charconv>

#include "parser/model/utf8_decode.h"

namespace parser {

namespace {

// needsCare marks the bytes a plain copy must stop at.
constexpr std::array<bool, 256> makeNeedsCare() {
  std::array<bool, 256> table{};
  for (int b = 0; b < 0x20; ++b) table[b] = true;
  // Bytes from 0x80 up stop the copy because they must be decoded before it is known whether they
  // can stay.
  for (int b = 0x80; b < 0x100; ++b) table[b] = true;
  table['"'] = table['\\'] = table['<'] = table['>'] = table['&'] = true;
  return table;
}
constexpr std::array<bool, 256> needsCare = makeNeedsCare();

constexpr char hexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned code) {
  const char escape[6] = {'\\', 'u', hexDigits[(code >> 12) & 0xF], hexDigits[(code >> 8) & 0xF],
                          hexDigits[(code >> 4) & 0xF], hexDigits[code & 0xF]};
  out.append(escape, sizeof escape);
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t copied = 0;  // text[copied, i) still waits to be copied
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (!needsCare[b]) {
      ++i;
      continue;
    }
    if (b >= 0x80) {
      DecodedRune r = decodeRune(text, i);
      if (r.valid && r.rune != 0x2028 && r.rune != 0x2029) {
        // Moves i but not copied, so the rune joins the waiting run and is appended with it in one
        // go.
        i += r.width;
        continue;
      }
      out.append(text.data() + copied, i - copied);
      appendUnicodeEscape(out, r.valid ? static_cast<unsigned>(r.rune) : 0xFFFDu);
      // Progress relies on decodeRune giving a non-zero width for invalid input as well.
      i += r.width;
      copied = i;
      continue;
    }
    out.append(text.data() + copied, i - copied);
    switch (b) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default: appendUnicodeEscape(out, b); break;  // other controls and < > &
    }
    ++i;
    copied = i;
  }
  // Appends the run after the last escape; for text without escapes this is the whole string.
  out.append(text.data() + copied, text.size() - copied);
  out.push_back('"');
}

char* writeDecimalLong(char* out, std::int64_t value) {
  return std::to_chars(out, out + 20, value).ptr;  // 20 places hold any int64
}

void JsonWriter::integer(std::int64_t value) {
  char digits[20];
  out_.append(digits, writeDecimal(digits, value));
}

bool JsonWriter::flush() {
  // Without a sink the buffer is the result itself, so it is left untouched and the call succeeds.
  if (!sink_) return !sinkFailed_;
  if (!sinkFailed_ && !out_.empty() && !sink_(out_)) sinkFailed_ = true;
  // Cleared even after the sink has failed: the record writers carry on regardless, and their
  // output would otherwise pile up. A sink failure shows only in this return value, not in
  // failed().
  out_.clear();
  return !sinkFailed_;
}

}  // namespace parser
