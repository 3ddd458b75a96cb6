// Helpers for the syntax tests: parsing a source text held in a test-owned
// position table, and a compact one-line shape of a subtree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/ast.h"
#include "golang/syntax/decl_index.h"
#include "golang/syntax/parser.h"

namespace syntax_test {

struct Parsed {
  golang::source::PositionTable table;
  golang::source::Arena arena;
  golang::source::FileBuffer* buffer = nullptr;
  golang::syntax::File* file = nullptr;
  std::vector<golang::syntax::SyntaxError> errors;

  // offset of a position within the source
  long offset(golang::syntax::Pos p) const { return p == golang::syntax::NoPos ? -1 : long(p - buffer->base()); }
  std::string firstError() const { return errors.empty() ? std::string() : errors.front().message; }
  std::string allErrors() const;
};

std::unique_ptr<Parsed> parse(std::string source,
                              golang::syntax::ParseMode mode = golang::syntax::ParseMode::Full);

// shape prints a subtree as Kind(detail)[children...]: the detail is the
// name of an Ident, the text of a BasicLit, the operator of unary and
// binary expressions and the direction of a channel type.
std::string shape(golang::syntax::Node* node);

// firstOfKind finds the first node of a kind in walk order, or null.
golang::syntax::Node* firstOfKind(golang::syntax::Node* root, golang::syntax::NodeKind kind);

// checkPositions calls nodePos and nodeEnd on every node (they must not
// crash on any tree the parser returns) and returns the first node whose
// start lies after its end or outside the file, as its kind name; empty if none.
std::string checkPositions(const Parsed& parsed);

// declarationsIndexed prints an index as "N names=a,b receivers=T aliases=A";
// declarationsParsed prints what a parsed file declares the same way, as
// the type checker collects it.
std::string declarationsIndexed(const golang::syntax::DeclIndex& index);
std::string declarationsParsed(const golang::syntax::File& file);
// declarationsMissed lists the names and receivers a parsed file declares
// that the index lacks ("" when none).
std::string declarationsMissed(const golang::syntax::DeclIndex& index, const golang::syntax::File& file);

}  // namespace syntax_test
