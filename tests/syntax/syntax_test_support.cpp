/*
 * Turns parsed Go source into short strings that tests can compare. Parsing fills one owning
 * object, whose tree is then walked recursively to print its structure, find a node or check
 * positions. A second group reduces a file's top-level declarations to a DeclIndex, so that a
 * given index and a parsed tree go through one printer or can be compared name by name.
 */
#include "syntax_test_support.h"

#include <algorithm>

#include "golang/syntax/walk.h"

namespace syntax_test {

using namespace golang::syntax;

std::string Parsed::allErrors() const {
  std::string all;
  for (const auto& e : errors) all += e.message + "\n";
  return all;
}

// Keep the returned object alive while using the tree or any node found in it, since it holds the
// arena and the source buffer's table. Syntax errors land in its list.
std::unique_ptr<Parsed> parse(std::string source, ParseMode mode) {
  auto p = std::make_unique<Parsed>();
  p->buffer = p->table.addFile("test.go", std::move(source));
  p->file = parseFile(p->arena, *p->buffer, mode, &p->errors);
  return p;
}

// The node must not be null. The children's text is built separately and bracketed only if there
// is some, so a leaf ends after its detail.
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
  // The callback can't stop the iteration, so after a match the remaining siblings are passed over
  // without a search.
  forEachChild(root, [&](Node* child) {
    if (found == nullptr) found = firstOfKind(child, kind);
  });
  return found;
}

std::string checkPositions(const Parsed& parsed) {
  std::string bad;
  const Pos lo = parsed.buffer->base();
  const Pos hi = lo + parsed.buffer->size();
  // Takes itself as a parameter because a lambda can't name itself. It keeps descending after a
  // bad node, so the position calls still run on the rest.
  auto visit = [&](auto& self, Node* n) -> void {
    Pos from = nodePos(n);
    Pos to = nodeEnd(n);
    bool known = from != NoPos && to != NoPos;
    // An end one past the end of the text is accepted: with base 1 and 10 bytes, hi is 11 and 12
    // still passes. Nodes lacking either position are not judged.
    if (bad.empty() && known && (from > to || from < lo || to > hi + 1)) bad = std::string(nodeKindName(n->kind));
    forEachChild(n, [&](Node* child) { self(self, child); });
  };
  visit(visit, parsed.file);
  return bad;
}

namespace {

std::string joined(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::string_view name : names) {
    if (!out.empty()) out += ',';
    out += name;
  }
  return out;
}

std::string declarationsText(std::uint32_t count, const std::vector<std::string_view>& names,
                             const std::vector<std::string_view>& receivers,
                             const std::vector<std::string_view>& aliases) {
  return std::to_string(count) + " names=" + joined(names) + " receivers=" + joined(receivers) +
         " aliases=" + joined(aliases);
}

Expr* withoutParens(Expr* e) {
  while (auto* p = as<ParenExpr>(e)) e = p->X;
  return e;
}

// parsedDeclarations collects what a parsed file declares as the type
// checker does, in the index's form.
DeclIndex parsedDeclarations(const File& file) {
  const bool mainPackage = file.Name != nullptr && file.Name->Name() == "main";
  std::uint32_t count = 0;
  std::vector<std::string_view> names, receivers, aliases;
  auto declareName = [&](std::string_view name) {
    // For variables, constants and types these names are neither counted nor listed, whereas a
    // blank name is counted but not listed.
    if (name == "init" || (mainPackage && name == "main")) return;
    ++count;
    if (name != "_") names.push_back(name);
  };
  for (Decl* decl : file.Decls) {
    if (auto* fd = as<FuncDecl>(decl)) {
      // Unlike the names above, functions called init or _ do count, though they are not listed.
      ++count;
      std::string_view name = fd->Name->Name();
      if (fd->Recv == nullptr || fd->Recv->NumFields() == 0) {
        if (name != "_" && name != "init") names.push_back(name);
        continue;
      }
      // Peels the receiver type down to its name: *(T[K]) loses the star, the parentheses and the
      // index, which leaves T.
      Expr* base = withoutParens(fd->Recv->List[0]->Type);
      if (auto* star = as<StarExpr>(base)) base = withoutParens(star->X);
      if (auto* ix = as<IndexExpr>(base)) base = ix->X;
      if (auto* il = as<IndexListExpr>(base)) base = il->X;
      auto* id = as<Ident>(base);
      // Only neighbouring repeats are dropped: methods on T, T, U, T give T,U,T. A method named _
      // adds no receiver.
      if (id != nullptr && name != "_" && (receivers.empty() || receivers.back() != id->Name()))
        receivers.push_back(id->Name());
      continue;
    }
    auto* gd = as<GenDecl>(decl);
    if (gd == nullptr) continue;
    for (Spec* spec : gd->Specs) {
      if (auto* vs = as<ValueSpec>(spec)) {
        for (Ident* name : vs->Names) declareName(name->Name());
      } else if (auto* ts = as<TypeSpec>(spec)) {
        declareName(ts->Name->Name());
        if (ts->Assign != NoPos && ts->Name->Name() != "_") aliases.push_back(ts->Name->Name());
      }
    }
  }
  // The lists hold views of the names, not copies, so the result must not outlive the parsed
  // file's text.
  DeclIndex declared;
  declared.complete = true;
  declared.declarations = count;
  declared.names = std::move(names);
  declared.receivers = std::move(receivers);
  declared.aliases = std::move(aliases);
  return declared;
}

}  // namespace

std::string declarationsIndexed(const DeclIndex& index) {
  return declarationsText(index.declarations, index.names, index.receivers, index.aliases);
}

std::string declarationsParsed(const File& file) { return declarationsIndexed(parsedDeclarations(file)); }

// Checks one way only: extra names in the index, its count and its aliases are ignored. If the
// index has a and the file declares a, b and c, the result names b and c, each followed by a
// blank.
std::string declarationsMissed(const DeclIndex& index, const File& file) {
  DeclIndex parsed = parsedDeclarations(file);
  std::string missed;
  auto lacks = [&](const std::vector<std::string_view>& have, const std::vector<std::string_view>& want) {
    for (std::string_view name : want)
      if (std::find(have.begin(), have.end(), name) == have.end()) missed += std::string(name) + " ";
  };
  lacks(index.names, parsed.names);
  lacks(index.receivers, parsed.receivers);
  return missed;
}


}  // namespace syntax_test
