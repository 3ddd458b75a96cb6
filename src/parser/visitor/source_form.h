// The source form of a type expression: text built from the syntax alone,
// with package names as written in the file and no type information
// ("*T", "map[string][]pkg.Item", "func(a, b int) error", "~int | ~string").
//
// Owns: nothing. Calls: golang_syntax.
#pragma once

#include <string>

#include "golang/syntax/ast.h"

namespace parser {

std::string sourceForm(const golang::syntax::Expr* expr);
void appendSourceForm(std::string& out, const golang::syntax::Expr* expr);

}  // namespace parser
