// The Go parser: source bytes to a syntax tree. Parsing never fails: a syntax
// error leaves a placeholder node (BadExpr, BadStmt or BadDecl) where go/parser
// leaves one, the file keeps as much of its tree as parsed, and the errors are
// returned beside it. Nesting depth is bounded, so no input overflows the stack.
//
// Owns: nothing; nodes go to the caller's arena, names point into the buffer.
// Calls: the scanner, ast.h, golang_source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/ast.h"

namespace golang::syntax {

struct SyntaxError {
  Pos pos = NoPos;
  std::string message;  // go/parser's wording where we know it
};

enum class ParseMode {
  // Everything, function bodies included (the module's own packages).
  Full,
  // Declarations only: function bodies are skipped (FuncDecl::Body stays
  // null) while every declaration keeps its exact positions. Used for
  // dependencies, whose bodies are never checked. The tree keeps its own
  // copies of names and literals, so that the file's bytes can be dropped
  // once it is parsed (FileBuffer::dropContent): most of them are bodies.
  SkipBodies,
  // Only the package clause and the imports, kept as SkipBodies keeps them.
  ImportsOnly,
};

// parseFile parses one file. The returned File is never null. Errors, if
// any, are appended to *errors when errors is not null. Thread-compatible:
// different threads may parse different files into different arenas.
File* parseFile(source::Arena& arena, const source::FileBuffer& buffer, ParseMode mode,
                std::vector<SyntaxError>* errors);

// parseDeclarationAt parses the one package-level declaration whose keyword
// is at offset (DeclIndex::decls), as parseFile would have parsed it there;
// mode is Full or SkipBodies. Errors as for parseFile: one means the
// declaration may not end where the file's parse would have ended it.
Decl* parseDeclarationAt(source::Arena& arena, const source::FileBuffer& buffer, std::uint32_t offset, ParseMode mode,
                         std::vector<SyntaxError>* errors);

}  // namespace golang::syntax
