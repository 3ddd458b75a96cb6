#include "golang/syntax/walk.h"

namespace golang::syntax {

void Walk(Visitor* v, Node* node) {
  Visitor* w = v->Visit(node);
  if (w == nullptr) return;
  if (!isLeaf(node)) forEachChild(node, [w](Node* child) { Walk(w, child); });
  w->Visit(nullptr);
}

}  // namespace golang::syntax
