// decodeRune: one UTF-8 sequence at a time, with the toolchain's notion of
// validity (shortest form only, no surrogates, nothing above U+10FFFF).
//
// Owns: nothing. Calls: the C++ runtime only. Shared by the JSON and text
// forms, which both treat an invalid byte on its own and go on with the next.
#pragma once

#include <cstddef>
#include <string_view>

namespace parser {

struct DecodedRune {
  char32_t rune;
  std::size_t width;  // 1 for an invalid byte
  bool valid;
};

// decodeRune decodes the sequence that starts at text[at]; at < text.size().
inline DecodedRune decodeRune(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) -> unsigned { return static_cast<unsigned char>(text[i]); };
  const unsigned b0 = byte(at);
  if (b0 < 0x80) return {b0, 1, true};
  const DecodedRune invalid{0xFFFD, 1, false};

  std::size_t need;        // continuation bytes
  unsigned low = 0x80, high = 0xBF;  // range of the first continuation byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) low = 0xA0;   // overlong
    if (b0 == 0xED) high = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) low = 0x90;   // overlong
    if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return invalid;
  }
  if (text.size() - at <= need) return invalid;

  unsigned b1 = byte(at + 1);
  if (b1 < low || b1 > high) return invalid;
  char32_t rune = (b0 & (0x3F >> need)) << 6 | (b1 & 0x3F);
  for (std::size_t i = 2; i <= need; ++i) {
    unsigned b = byte(at + i);
    if (b < 0x80 || b > 0xBF) return invalid;
    rune = rune << 6 | (b & 0x3F);
  }
  return {rune, need + 1, true};
}

}  // namespace parser
