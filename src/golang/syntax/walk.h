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

// WalkWith is Walk for a visitor of type V whose Visit returns only visitors
// of type V, or null: its calls are direct, so that the analysis passes'
// walks over every node of the module inline them.
template <class V>
void WalkWith(V* v, Node* node);

// forEachChild calls f on each non-null child of n in walk order.
template <class F>
void forEachChild(Node* n, F&& f);

// isLeaf tells the nodes that never have children: identifiers and basic
// literals, most of a tree's nodes, so that a walk need not look for any.
inline bool isLeaf(const Node* n) { return n->kind == NodeKind::Ident || n->kind == NodeKind::BasicLit; }

}  // namespace golang::syntax

#include "golang/syntax/walk_children.h"

namespace golang::syntax {

template <class V>
void WalkWith(V* v, Node* node) {
  auto* w = static_cast<V*>(v->V::Visit(node));
  if (w == nullptr) return;
  if (!isLeaf(node)) forEachChild(node, [w](Node* child) { WalkWith(w, child); });
  w->V::Visit(nullptr);
}

}  // namespace golang::syntax
