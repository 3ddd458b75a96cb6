// The line syntax of a module file: tokens (words, quoted strings,
// punctuation, // comments) grouped into statements, each a single line or
// a factored block "verb ( ... )". No directive is interpreted here.
//
// Owns: the statement lists it returns; token texts are views into the
// content passed in, which must outlive them.
// Calls: go_text for runes and quoting. Internal to golang_modfile.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace golang::modfile::syntax {

// Position of a byte in the file: 1-based line, 1-based column counted in
// runes (each invalid byte counts as one), and 0-based byte offset.
struct Position {
  int line = 1;
  int column = 1;
  std::size_t offset = 0;
};

// Line is one line of tokens: a whole statement, or one entry of a block.
struct Line {
  std::vector<std::string_view> tokens;  // as written, quotes included
  Position start;                        // of the first token
  std::string_view trailingComment;      // "// ..." ending the line, if any
};

// Statement is a top-level line, or a block whose head holds the tokens
// before its "(".
struct Statement {
  Line head;
  bool isBlock = false;
  std::vector<Line> entries;  // the lines of a block
};

struct SyntaxError {
  Position position;
  std::string message;  // without file and position
};

struct SyntaxTree {
  std::vector<Statement> statements;
  std::optional<SyntaxError> error;  // the first syntax error; statements are then incomplete
};

// parseSyntax splits content into statements; fileName appears only in the
// message of an unterminated block, which names where the block started.
SyntaxTree parseSyntax(std::string_view fileName, std::string_view content);

}  // namespace golang::modfile::syntax
