// Token kinds of the Go lexical grammar, and their texts and precedences.
//
// Owns: nothing. Calls: nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace golang::syntax {

enum class Token : std::uint8_t {
#define TOKEN(name, text) name,
#include "golang/syntax/token_kinds.def"
};

// tokenText is the token's spelling ("+", "func") or its class name ("IDENT").
std::string_view tokenText(Token t);

// precedence of a binary operator (5 highest), 0 for anything else.
int precedence(Token t);

bool isKeyword(Token t);
bool isOperator(Token t);
bool isLiteral(Token t);  // IDENT, INT, FLOAT, IMAG, CHAR, STRING

// lookupKeyword returns the keyword token for text, or IDENT.
Token lookupKeyword(std::string_view text);

}  // namespace golang::syntax
