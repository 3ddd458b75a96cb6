// Body metrics: the five measures of a function body (statements, deepest
// block nesting, && and || operators, cyclomatic and modified cyclomatic
// complexity), computed from the body's syntax tree alone.
//
// Owns: nothing; each call makes its own visitor and returns a fresh record.
// Calls: golang_syntax (the walk) and the BodyMetrics record of parser_model.
#pragma once

#include <cstdint>
#include <string_view>

#include "golang/syntax/ast.h"
#include "golang/syntax/walk.h"
#include "parser/model/elements.h"

namespace parser {

// isStatement tells the statement kinds of nodes.
constexpr bool isStatement(golang::syntax::NodeKind kind) {
  switch (kind) {
#define NODE(name, base)              \
  case golang::syntax::NodeKind::name: \
    return std::string_view(#base) == "Stmt";
#include "golang/syntax/node_kinds.def"
  }
  return false;
}

// BodyCount holds the running counts of one body's metrics. Blocks are
// counted on entry and exit (enterBlock, leaveBlock) by whoever walks them,
// every other node as the walk meets it (node).
struct BodyCount {
  // The -1s cancel the function body's own block, which counts like any block.
  std::int64_t numberOfStatements = -1;
  std::int64_t currentIndentation = -1;
  std::int64_t maxIndentation = 0;
  std::int64_t logicalAndOrOperations = 0;
  std::int64_t cyclomaticComplexity = 1;
  std::int64_t modifiedCyclomaticComplexity = 1;

  void node(const golang::syntax::Node* n) {
    using golang::syntax::NodeKind;
    switch (n->kind) {
      case NodeKind::IfStmt:
      case NodeKind::ForStmt:
        ++numberOfStatements;
        ++cyclomaticComplexity;
        ++modifiedCyclomaticComplexity;
        return;
      case NodeKind::SwitchStmt:
        ++numberOfStatements;
        ++modifiedCyclomaticComplexity;
        return;
      case NodeKind::CaseClause:
        // A decision point, not a statement of its own.
        ++cyclomaticComplexity;
        return;
      case NodeKind::BinaryExpr: {
        const golang::syntax::Token op = golang::syntax::cast<golang::syntax::BinaryExpr>(n)->Op;
        if (op == golang::syntax::Token::LAND || op == golang::syntax::Token::LOR) ++logicalAndOrOperations;
        return;
      }
      default:
        if (isStatement(n->kind)) ++numberOfStatements;
        return;
    }
  }
  void enterBlock() {
    ++numberOfStatements;
    ++currentIndentation;
    if (maxIndentation < currentIndentation) maxIndentation = currentIndentation;
  }
  void leaveBlock() { --currentIndentation; }
  BodyMetrics result() const;
};

// walkCountedBlock walks block's statements with v (a visitor WalkWith
// takes), counting the block's nesting in count: how every walk that
// measures a body takes its blocks, since only there does it know where a
// block's statements end.
template <class V>
void walkCountedBlock(BodyCount& count, V* v, golang::syntax::BlockStmt* block) {
  count.enterBlock();
  for (golang::syntax::Stmt* statement : block->List) {
    if (statement != nullptr) golang::syntax::WalkWith(v, statement);
  }
  count.leaveBlock();
}

// metricsVisitor counts while the walk descends. Blocks are walked by the
// visitor itself, so that it knows when a block's statements end and can
// track the nesting level.
class metricsVisitor final : public golang::syntax::Visitor {
 public:
  golang::syntax::Visitor* Visit(golang::syntax::Node* node) override;

  BodyCount count;
};

// computeBodyMetrics measures one body block; body must not be null.
BodyMetrics computeBodyMetrics(const golang::syntax::BlockStmt* body);

// calculateBodyMetrics measures function.Body, which must not be null.
// Storing the result in function.Metrics is the caller's step.
BodyMetrics calculateBodyMetrics(const Function& function);

}  // namespace parser
