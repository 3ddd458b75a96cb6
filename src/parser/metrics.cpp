#include "parser/metrics.h"

#include <string_view>

namespace parser {

using namespace golang::syntax;

namespace {

constexpr bool isStatement(NodeKind kind) {
  switch (kind) {
#define NODE(name, base) \
  case NodeKind::name:   \
    return std::string_view(#base) == "Stmt";
#include "golang/syntax/node_kinds.def"
  }
  return false;
}

}  // namespace

void BodyCount::node(const Node* n) {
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
      Token op = cast<BinaryExpr>(n)->Op;
      if (op == Token::LAND || op == Token::LOR) ++logicalAndOrOperations;
      return;
    }
    default:
      if (isStatement(n->kind)) ++numberOfStatements;
      return;
  }
}

BodyMetrics BodyCount::result() const {
  BodyMetrics metrics;
  metrics.NumberOfStatements = numberOfStatements;
  metrics.MaxIndentationLevel = maxIndentation;
  metrics.LogicalAndOrOperations = logicalAndOrOperations;
  metrics.CyclomaticComplexity = cyclomaticComplexity;
  metrics.ModifiedCyclomaticComplexity = modifiedCyclomaticComplexity;
  return metrics;
}

Visitor* metricsVisitor::Visit(Node* node) {
  if (node == nullptr) return nullptr;
  if (node->kind == NodeKind::BlockStmt) {
    visitBlock(cast<BlockStmt>(node));
    return nullptr;  // its statements were walked by visitBlock
  }
  count.node(node);
  return this;
}

void metricsVisitor::visitBlock(BlockStmt* block) {
  count.enterBlock();
  for (Stmt* statement : block->List) {
    if (statement != nullptr) WalkWith(this, statement);
  }
  count.leaveBlock();
}

BodyMetrics computeBodyMetrics(const BlockStmt* body) {
  metricsVisitor visitor;
  // The walk reads the tree only; Visitor takes mutable nodes for other users.
  WalkWith(&visitor, const_cast<BlockStmt*>(body));
  return visitor.count.result();
}

BodyMetrics calculateBodyMetrics(const Function& function) { return computeBodyMetrics(function.Body); }

}  // namespace parser
