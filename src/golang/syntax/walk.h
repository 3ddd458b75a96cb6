// Depth-first pre-order walk of syntax trees with a visitor, in go/ast.Walk's
// child order.
//
// Walk(v, n) calls w = v->Visit(n); if w is not null it walks each non-null
// child of n with w, in the order the node holds them, and then calls
// w->Visit(nullptr).
//
// Owns: nothing. Calls: ast.h only.
#pragma once

#include "golang/syntax/ast.h"

namespace golang::syntax {

class Visitor {
 public:
  virtual ~Visitor() = default;
  // Visit returns the visitor for the node's children, or null to skip them.
  // It is called with null after a node's children have been walked.
  virtual Visitor* Visit(Node* node) = 0;
};

void Walk(Visitor* v, Node* node);

// forEachChild calls f on each non-null child of n in walk order.
template <class F>
void forEachChild(Node* n, F&& f);

}  // namespace golang::syntax

#include "golang/syntax/walk_children.h"
