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

Visitor* metricsVisitor::Visit(Node* node) {
  if (node == nullptr) return nullptr;
  switch (node->kind) {
    case NodeKind::BlockStmt:
      visitBlock(cast<BlockStmt>(node));
      return nullptr;  // its statements were walked by visitBlock
    case NodeKind::IfStmt:
    case NodeKind::ForStmt:
      ++numberOfStatements;
      ++cyclomaticComplexity;
      ++modifiedCyclomaticComplexity;
      return this;
    case NodeKind::SwitchStmt:
      ++numberOfStatements;
      ++modifiedCyclomaticComplexity;
      return this;
    case NodeKind::CaseClause:
      // A decision point, not a statement of its own.
      ++cyclomaticComplexity;
      return this;
    case NodeKind::BinaryExpr: {
      Token op = cast<BinaryExpr>(node)->Op;
      if (op == Token::LAND || op == Token::LOR) ++logicalAndOrOperations;
      return this;
    }
    default:
      if (isStatement(node->kind)) ++numberOfStatements;
      return this;
  }
}

void metricsVisitor::visitBlock(BlockStmt* block) {
  ++numberOfStatements;
  ++currentIndentation;
  if (maxIndentation < currentIndentation) maxIndentation = currentIndentation;
  for (Stmt* statement : block->List) {
    if (statement != nullptr) WalkWith(this, statement);
  }
  --currentIndentation;
}

BodyMetrics computeBodyMetrics(const BlockStmt* body) {
  metricsVisitor visitor;
  // The walk reads the tree only; Visitor takes mutable nodes for other users.
  WalkWith(&visitor, const_cast<BlockStmt*>(body));
  BodyMetrics metrics;
  metrics.NumberOfStatements = visitor.numberOfStatements;
  metrics.MaxIndentationLevel = visitor.maxIndentation;
  metrics.LogicalAndOrOperations = visitor.logicalAndOrOperations;
  metrics.CyclomaticComplexity = visitor.cyclomaticComplexity;
  metrics.ModifiedCyclomaticComplexity = visitor.modifiedCyclomaticComplexity;
  return metrics;
}

BodyMetrics calculateBodyMetrics(const Function& function) { return computeBodyMetrics(function.Body); }

}  // namespace parser
