#include "syntax_test_support.h"

#include "golang/syntax/walk.h"

namespace syntax_test {

using namespace golang::syntax;

std::string Parsed::allErrors() const {
  std::string all;
  for (const auto& e : errors) all += e.message + "\n";
  return all;
}

std::unique_ptr<Parsed> parse(std::string source, ParseMode mode) {
  auto p = std::make_unique<Parsed>();
  p->buffer = p->table.addFile("test.go", std::move(source));
  p->file = parseFile(p->arena, *p->buffer, mode, &p->errors);
  return p;
}

std::string shape(Node* node) {
  std::string out(nodeKindName(node->kind));
  switch (node->kind) {
    case NodeKind::Ident:
      out += "(" + std::string(cast<Ident>(node)->Name()) + ")";
      break;
    case NodeKind::BasicLit:
      out += "(" + std::string(cast<BasicLit>(node)->Value()) + ")";
      break;
    case NodeKind::UnaryExpr:
      out += "(" + std::string(tokenText(cast<UnaryExpr>(node)->Op)) + ")";
      break;
    case NodeKind::BinaryExpr:
      out += "(" + std::string(tokenText(cast<BinaryExpr>(node)->Op)) + ")";
      break;
    case NodeKind::ChanType: {
      auto dir = cast<ChanType>(node)->Dir;
      out += dir == SEND ? "(send)" : dir == RECV ? "(recv)" : "(both)";
      break;
    }
    default:
      break;
  }
  std::string children;
  forEachChild(node, [&](Node* child) {
    if (!children.empty()) children += " ";
    children += shape(child);
  });
  if (!children.empty()) out += "[" + children + "]";
  return out;
}

Node* firstOfKind(Node* root, NodeKind kind) {
  if (root->kind == kind) return root;
  Node* found = nullptr;
  forEachChild(root, [&](Node* child) {
    if (found == nullptr) found = firstOfKind(child, kind);
  });
  return found;
}

std::string checkPositions(const Parsed& parsed) {
  std::string bad;
  const Pos lo = parsed.buffer->base();
  const Pos hi = lo + parsed.buffer->size();
  auto visit = [&](auto& self, Node* n) -> void {
    Pos from = nodePos(n);
    Pos to = nodeEnd(n);
    bool known = from != NoPos && to != NoPos;
    if (bad.empty() && known && (from > to || from < lo || to > hi + 1)) bad = std::string(nodeKindName(n->kind));
    forEachChild(n, [&](Node* child) { self(self, child); });
  };
  visit(visit, parsed.file);
  return bad;
}

}  // namespace syntax_test
