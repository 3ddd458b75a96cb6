/*
 * Groups the lexer's tokens into statements, each a single line or a head with a block of entries.
 * parse loops over the tokens and hands each statement to parseStatement, which needs one token of
 * lookahead to tell a block's "(" from an ordinary one. The first error ends the work and is
 * returned in the tree beside the statements read so far.
 */
#include "golang/modfile/syntax.h"

#include "golang/modfile/lexer.h"

namespace golang::modfile::syntax {
namespace {

// StatementParser groups tokens into lines and blocks. Only the first syntax
// error counts: after a lexical one the lexer yields only EndOfFile, which
// ends every loop below; after a parse error parse() stops.
class StatementParser {
 public:
  StatementParser(std::string_view fileName, std::string_view content) : fileName_(fileName), lexer_(content) {}

  SyntaxTree parse() {
    SyntaxTree tree;
    while (true) {
      // Tested before each statement, so nothing is parsed after a failed block.
      if (error_) {
        tree.error = error_;
        return tree;
      }
      switch (lexer_.peek().kind) {
        case TokenKind::EndOfFile:
          // Input that ended early through a lexical error looks like a normal end, so the lexer's
          // error is picked up here.
          tree.error = lexer_.error();
          return tree;
        case TokenKind::Newline:
        case TokenKind::LineComment:
          lexer_.take();
          break;
        default:
          tree.statements.push_back(parseStatement());
      }
    }
  }

 private:
  Statement parseStatement() {
    Statement statement;
    const Token first = lexer_.take();
    statement.head.start = first.start;
    statement.head.tokens.push_back(first.text);
    while (true) {
      const Token token = lexer_.take();
      if (endsLine(token.kind)) {
        if (token.kind == TokenKind::TrailingComment) statement.head.trailingComment = token.text;
        return statement;
      }
      if (token.kind != TokenKind::LeftParen) {
        statement.head.tokens.push_back(token.text);
        continue;
      }
      // "(" ends the line: a block follows.
      if (endsLine(lexer_.peek().kind)) {
        statement.isBlock = true;
        parseBlockEntries(statement);
        return statement;
      }
      // A "(" with more text after it on the line is an ordinary token, and so is a "( )" pair
      // that doesn't end the line.
      if (lexer_.peek().kind != TokenKind::RightParen) {
        statement.head.tokens.push_back(token.text);
        continue;
      }
      const Token rightParen = lexer_.take();
      if (endsLine(lexer_.peek().kind)) {  // "verb ( )": an empty block
        lexer_.take();
        statement.isBlock = true;
        return statement;
      }
      statement.head.tokens.push_back(token.text);
      statement.head.tokens.push_back(rightParen.text);
    }
  }

  void parseBlockEntries(Statement& block) {
    while (true) {
      switch (lexer_.peek().kind) {
        case TokenKind::Newline:
        case TokenKind::LineComment:
        case TokenKind::TrailingComment:
          lexer_.take();
          break;
        case TokenKind::EndOfFile:
          // The message names where the block started, while the error's own position is where
          // reading stopped.
          fail("syntax error (unterminated block started at " + std::string(fileName_) + ":" +
               std::to_string(block.head.start.line) + ":" + std::to_string(block.head.start.column) + ")");
          return;
        // Closes the block only as the first token of a line; later in a line parseBlockEntry
        // takes ")" as an ordinary token.
        case TokenKind::RightParen:
          lexer_.take();
          if (!endsLine(lexer_.peek().kind)) {
            fail("syntax error (expected newline after closing paren)");
            return;
          }
          lexer_.take();
          return;
        default:
          block.entries.push_back(parseBlockEntry());
      }
    }
  }

  Line parseBlockEntry() {
    Line line;
    const Token first = lexer_.take();
    line.start = first.start;
    line.tokens.push_back(first.text);
    while (true) {
      const Token token = lexer_.take();
      if (endsLine(token.kind)) {
        if (token.kind == TokenKind::TrailingComment) line.trailingComment = token.text;
        return line;
      }
      line.tokens.push_back(token.text);
    }
  }

  // fail records a parse error at the lexer's position, unless the lexer
  // failed first; parse() stops at the next statement.
  void fail(std::string message) {
    // After a lexical error the early end would look like an unterminated block, so the lexer's
    // error takes precedence.
    if (!error_ && !lexer_.error()) error_ = SyntaxError{lexer_.position(), std::move(message)};
  }

  std::string_view fileName_;
  Lexer lexer_;
  std::optional<SyntaxError> error_;
};

}  // namespace

SyntaxTree parseSyntax(std::string_view fileName, std::string_view content) {
  // The parser is a temporary, but the tree's texts are views into content, so content must
  // outlive the tree.
  return StatementParser(fileName, content).parse();
}

}  // namespace golang::modfile::syntax
