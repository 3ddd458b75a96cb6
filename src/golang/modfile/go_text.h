// Go text rules the module-file reader needs to reproduce the toolchain's
// tokens and messages byte for byte: UTF-8 decoding that maps each bad byte
// to U+FFFD, Unicode printability and white space, Go string quoting and the
// unquoting of interpreted "..." literals.
//
// Owns: nothing (pure functions). Calls: utf8proc for Unicode categories.
// Internal to golang_modfile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace golang::modfile::text {

inline constexpr char32_t RuneError = 0xFFFD;

struct DecodedRune {
  char32_t rune = RuneError;
  std::size_t size = 0;  // bytes used; 1 for an invalid byte, 0 only for empty input
};

// decodeRune reads the first rune of bytes; an invalid or truncated
// sequence (overlong, surrogate, above U+10FFFF) yields RuneError of size 1.
DecodedRune decodeRune(std::string_view bytes);

void appendRune(std::string& out, char32_t rune);

// isPrint: letters, marks, numbers, punctuation, symbols and the ASCII space.
bool isPrint(char32_t rune);
// isSpace: the white space of Go's unicode.IsSpace.
bool isSpace(char32_t rune);

// quote gives the double-quoted Go literal of bytes, escaping what is not
// printable; invalid bytes become \xNN.
std::string quote(std::string_view bytes);
// quoteRune gives the single-quoted Go literal of one rune.
std::string quoteRune(char32_t rune);

// unquoteInterpreted decodes a complete "..." literal; nullopt when the
// literal or one of its escapes is malformed.
std::optional<std::string> unquoteInterpreted(std::string_view literal);

// fields splits text around runs of white space.
std::vector<std::string_view> fields(std::string_view text);

}  // namespace golang::modfile::text
