#include "parser/metrics.h"

namespace parser {

using namespace golang::syntax;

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
    walkCountedBlock(count, this, cast<BlockStmt>(node));
    return nullptr;  // its statements were walked there
  }
  count.node(node);
  return this;
}

BodyMetrics computeBodyMetrics(const BlockStmt* body) {
  metricsVisitor visitor;
  // The walk reads the tree only; Visitor takes mutable nodes for other users.
  WalkWith(&visitor, const_cast<BlockStmt*>(body));
  return visitor.count.result();
}

BodyMetrics calculateBodyMetrics(const Function& function) { return computeBodyMetrics(function.Body); }

}  // namespace parser
