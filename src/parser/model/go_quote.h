// appendGoQuoted: a text as the toolchain's double-quoted string literal
// (the %q verb), used by the text renderings.
//
// Owns: nothing. Calls: utf8proc (Unicode categories).
#pragma once

#include <string>
#include <string_view>

namespace parser {

// isGoPrintable tells whether the rune is copied unquoted: categories L, M,
// N, P, S and the ASCII space.
bool isGoPrintable(char32_t rune);

// appendGoQuoted appends text quoted: \" and \\, printable characters as
// they are, \a \b \f \n \r \t \v, \xNN for other controls, 0x7F and bytes
// where no valid UTF-8 sequence begins, \uNNNN or \UNNNNNNNN for other
// non-printable characters.
void appendGoQuoted(std::string& out, std::string_view text);

}  // namespace parser
