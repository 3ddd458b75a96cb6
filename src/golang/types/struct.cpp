// Struct types: named and embedded fields (an embedded field's identifier
// is both a definition and a use), duplicate names and tags.
#include <span>
#include <string_view>
#include <unordered_set>

#include "golang/types/checker.h"
#include "golang/types/predicates.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

// embeddedFieldIdent is the identifier that names an embedded field:
// T, *T, p.T, T[A] and *p.T[A] all name it T.
syntax::Ident* embeddedFieldIdent(syntax::Expr* e) {
  switch (e->kind) {
    case syntax::NodeKind::Ident: return syntax::cast<syntax::Ident>(e);
    case syntax::NodeKind::StarExpr: {
      syntax::Expr* x = syntax::cast<syntax::StarExpr>(e)->X;
      if (!syntax::isa<syntax::StarExpr>(x)) return embeddedFieldIdent(x);
      return nullptr;
    }
    case syntax::NodeKind::SelectorExpr: return syntax::cast<syntax::SelectorExpr>(e)->Sel;
    case syntax::NodeKind::IndexExpr: return embeddedFieldIdent(syntax::cast<syntax::IndexExpr>(e)->X);
    case syntax::NodeKind::IndexListExpr: return embeddedFieldIdent(syntax::cast<syntax::IndexListExpr>(e)->X);
    default: return nullptr;
  }
}

}  // namespace

void Checker::structType(Struct* styp, syntax::StructType* e) {
  if (e->Fields == nullptr) return;
  // The fields (and tags, once one has a tag) go straight into the arena,
  // sized for every name; a redeclared one is left out. Repeated names are
  // found by comparing with the fields so far, in a set for big structs.
  std::size_t most = 0;
  for (const syntax::Field* f : e->Fields->List) most += f->Names.empty() ? 1 : f->Names.size();
  constexpr std::size_t kCompared = 16;
  std::span<Var*> fields = state.arena.array<Var*>(most);
  std::span<std::string_view> tags;
  std::size_t count = 0;
  std::unordered_set<std::string_view> seen;  // the names, beyond kCompared fields
  auto redeclared = [&](std::string_view name) {
    if (most > kCompared) return !seen.insert(name).second;
    for (std::size_t i = 0; i < count; ++i)
      if (fields[i]->name == name) return true;
    return false;
  };

  Type* t = nullptr;
  std::string_view fieldTag;
  auto add = [&](syntax::Ident* ident, bool embedded) {
    if (!fieldTag.empty() && tags.empty()) tags = state.arena.array<std::string_view>(most);
    Var* fld = newField(ident->NamePos, ident->Name(), t, embedded);
    if (ident->Name() != "_" && redeclared(ident->Name())) {
      errorf(ident->NamePos, ident->Name(), " redeclared");
      return;
    }
    if (!tags.empty()) tags[count] = fieldTag;
    fields[count++] = fld;
    recordDef(ident, fld);
  };

  for (syntax::Field* f : e->Fields->List) {
    t = f->Type != nullptr ? varType(f->Type) : invalidType();
    fieldTag = tag(f->Tag);
    if (!f->Names.empty()) {
      for (syntax::Ident* name : f->Names) add(name, false);
      continue;
    }
    // Embedded field: its name is the type's name, at the type name's position.
    syntax::Ident* name = f->Type != nullptr ? embeddedFieldIdent(f->Type) : nullptr;
    if (name == nullptr) {
      errorf(f->Type != nullptr ? syntax::nodePos(f->Type) : syntax::nodePos(f), "embedded field type ", f->Type,
             " has no name");
      auto* blank = make<syntax::Ident>();
      blank->NamePos = f->Type != nullptr ? syntax::nodePos(f->Type) : syntax::nodePos(f);
      blank->SetName("_", state.arena);
      t = invalidType();
      fieldTag = {};
      add(blank, true);
      continue;
    }
    add(name, true);
    if (errors_ != nullptr) {
      Type* embeddedType = t;
      syntax::Expr* at = f->Type;
      later([this, embeddedType, at] {
        Type* et = embeddedType;
        bool isPtr = false;
        if (auto* p = as<Pointer>(et)) {
          et = p->elem;
          isPtr = true;
        }
        Type* u = underlying(et);
        if (auto* b = as<Basic>(u); b != nullptr && isValid(et) && b->basicKind == BasicKind::UnsafePointer) {
          errorf(syntax::nodePos(at), "embedded field type cannot be unsafe.Pointer");
        } else if (isa<Pointer>(u)) {
          errorf(syntax::nodePos(at), "embedded field type cannot be a pointer");
        } else if (isa<Interface>(u)) {
          if (isTypeParam(et)) {
            errorf(syntax::nodePos(at), "embedded field type cannot be a (pointer to a) type parameter");
          } else if (isPtr) {
            errorf(syntax::nodePos(at), "embedded field type cannot be a pointer to an interface");
          }
        }
      });
    }
  }
  styp->fields = fields.first(count);
  if (!tags.empty()) styp->tags = tags.first(count);
  indexFields(styp, state.arena);
}

int indexedField(const Struct* s, std::string_view name, std::uint64_t hash) {
  return s->fieldIndex->find(name, hash, [s](std::size_t k) { return s->fields[k]->name; });
}

void indexFields(Struct* s, source::Arena& arena) {
  if (s->fields.size() <= NameIndex::kMinimum) return;
  auto* index = arena.make<NameIndex>();
  index->complete(s->fields.size(), [s](std::size_t i) { return s->fields[i]->name; });
  s->fieldIndex = index;
  std::size_t embedded = 0;
  for (const Var* f : s->fields) embedded += f->embedded ? 1 : 0;
  s->embeddedFields = arena.array<std::uint32_t>(embedded);
  std::size_t k = 0;
  for (std::size_t i = 0; i < s->fields.size(); ++i) {
    if (s->fields[i]->embedded) s->embeddedFields[k++] = static_cast<std::uint32_t>(i);
  }
}

std::string_view Checker::tag(syntax::BasicLit* t) {
  if (t == nullptr) return {};
  if (t->LitKind == syntax::Token::STRING && t->Value().size() >= 2) {
    // Raw strings and strings without escapes are their own contents.
    std::string_view body = t->Value().substr(1, t->Value().size() - 2);
    if (t->Value().front() == '`' || body.find('\\') == std::string_view::npos) return body;
    constant::Value v = constant::makeFromLiteral(t->Value(), syntax::Token::STRING);
    if (v.kind() == constant::Kind::String) return state.arena.string(constant::stringVal(v));
  }
  errorf(t->ValuePos, "incorrect tag syntax: ", t->Value());
  return {};
}

}  // namespace golang::types
