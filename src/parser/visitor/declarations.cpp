#include "parser/visitor/declarations.h"

#include "golang/types/package.h"
#include "golang/types/typestring.h"
#include "parser/visitor/source_form.h"
#include "parser/visitor/state.h"

namespace parser {

namespace syn = golang::syntax;
namespace types = golang::types;

namespace {

types::Object* definitionOf(const LoadedPackage* lpkg, const syn::Ident* id) {
  return lpkg->TypesInfo != nullptr ? lpkg->TypesInfo->defOf(id) : nullptr;
}

std::int64_t lineOf(const LoadedPackage* lpkg, syn::Pos pos) { return lpkg->Fset->line(pos); }

void registerElement(const types::Object* obj, ProgrammingElement* element) {
  if (obj != nullptr) setElement(obj, element);
}

// fieldTypes lists the source form of each field's type (one entry per
// field, whatever the number of its names).
List<std::string> fieldTypes(const syn::FieldList* list) {
  List<std::string> out;
  out.assignEmpty();
  if (list == nullptr) return out;
  out.reserve(list->List.size());
  for (const syn::Field* f : list->List) out.push_back(sourceForm(f->Type));
  return out;
}

}  // namespace

// Parameters are counted by field, not by name: `func f(a, b int, c string)` gives two entries,
// and NumberOfParameters is 2. A null body is allowed, as for interface methods, and the caller
// queues a function for measuring where there is something to measure.
Function* createFunction(LoadedPackage* lpkg, syn::Ident* name, syn::FuncType* funcType,
                         std::string receiverType, syn::BlockStmt* body) {
  Function* fn = modelArena().make<Function>();
  fn->Parameters = fieldTypes(funcType->Params);
  fn->ReturnTypes = fieldTypes(funcType->Results);
  fn->TypeParameters = fieldTypes(funcType->TypeParams);
  fn->Id = getNextId();
  fn->LineNumber = lineOf(lpkg, name->NamePos);
  fn->Name = std::string(name->Name());
  fn->Dependencies.assignEmpty();
  fn->ReceiverType = std::move(receiverType);
  fn->NumberOfParameters = static_cast<std::int64_t>(fn->Parameters.size());
  fn->Body = body;
  return fn;
}

List<ProgrammingElement*> visitInterfaceType(nodeVisitor* v, syn::InterfaceType* n) {
  List<ProgrammingElement*> children;
  children.assignEmpty();
  if (n->Methods == nullptr) return children;
  for (syn::Field* entry : n->Methods->List) {
    // An entry of function type is a method. Any other entry, such as `io.Reader` or the union
    // `~int | ~string`, keeps its source form as its name and is not registered under an object.
    if (auto* sig = syn::as<syn::FuncType>(entry->Type)) {
      for (syn::Ident* name : entry->Names) {
        types::Object* obj = definitionOf(v->lpkg, name);
        Function* fn = createFunction(v->lpkg, name, sig, std::string(), nullptr);
        children.push_back(fn);
        registerElement(obj, fn);
      }
      continue;
    }
    EmbeddedElement* embedded = modelArena().make<EmbeddedElement>();
    embedded->Name = sourceForm(entry->Type);
    embedded->Id = getNextId();
    embedded->LineNumber = lineOf(v->lpkg, syn::nodePos(entry->Type));
    embedded->Dependencies.assignEmpty();
    embedded->Children.assignEmpty();
    children.push_back(embedded);
  }
  return children;
}

List<ProgrammingElement*> visitStructType(LoadedPackage* pkg, syn::StructType* n) {
  List<ProgrammingElement*> children;
  children.assignEmpty();
  if (n->Fields == nullptr) return children;
  for (syn::Field* field : n->Fields->List) {
    std::string text = sourceForm(field->Type);
    // An embedded field has no name of its own, so the source form of its type serves as both Name
    // and Type: `io.Reader` is stored whole, although the lookup below uses `Reader` alone. An
    // embedded `*T` is neither a plain nor a qualified name, so it gets its Variable but no
    // registration.
    if (field->Names.empty()) {
      Variable* v = modelArena().make<Variable>();
      v->Id = getNextId();
      v->LineNumber = lineOf(pkg, syn::nodePos(field->Type));
      v->Name = text;
      v->Type = text;
      v->Dependencies.assignEmpty();
      v->Children.assignEmpty();
      children.push_back(v);
      // The checker records an embedded field under its type's identifier;
      // only plain and qualified names are looked up.
      const syn::Ident* id = syn::as<syn::Ident>(field->Type);
      if (auto* sel = syn::as<syn::SelectorExpr>(field->Type)) id = sel->Sel;
      if (id != nullptr) registerElement(definitionOf(pkg, id), v);
      continue;
    }
    for (syn::Ident* name : field->Names) {
      // Skipped before an id is taken, so blank fields leave no gap in the numbering.
      if (name->Name() == "_") continue;
      const std::int64_t line = lineOf(pkg, name->NamePos);
      types::Object* obj = definitionOf(pkg, name);
      Variable* v = modelArena().make<Variable>();
      v->Id = getNextId();
      v->Name = std::string(name->Name());
      v->LineNumber = line;
      v->Type = text;
      v->Dependencies.assignEmpty();
      registerElement(obj, v);
      children.push_back(v);
      // The field has its id before its nested fields get theirs. For `A, B struct{ X int }` the
      // literal is visited once per name, giving the order A, X, B, X with four ids. A pointer to
      // or slice of a struct literal is not entered.
      if (auto* nested = syn::as<syn::StructType>(field->Type)) v->Children = visitStructType(pkg, nested);
    }
  }
  return children;
}

void nodeVisitor::addValueElement(syn::Ident* id) {
  if (id->Name() == "_") return;
  types::Object* obj = definitionOf(lpkg, id);
  if (obj == nullptr) return;
  BasicProgrammingElement* element;
  // A constant is taken wherever the walk meets its specification, also inside a function literal,
  // whereas a variable must be at package level. Locals return here before an id is used up.
  if (obj->kind == types::ObjectKind::Const) {
    element = modelArena().make<Constant>();
  } else if (auto* var = types::as<types::Var>(obj);
             var != nullptr && var->varKind == types::VarKind::PackageVar) {
    Variable* v = modelArena().make<Variable>();
    // The checker's type is used because the specification may not write one: `var n = 1` gets the
    // type "int".
    v->Type = types::typeString(var->type());
    element = v;
  } else {
    return;
  }
  element->LineNumber = lineOf(lpkg, id->NamePos);
  element->Id = getNextId();
  element->Name = std::string(obj->name);
  element->Dependencies.assignEmpty();
  element->Children.assignEmpty();
  currentParent->AddChild(element);
  registerElement(obj, element);
}

// Returning null keeps the walk out of a node's children, and returning this lets it go on into
// them. Functions and types end the walk at their node because their elements are built completely
// here. The parent never changes during the walk, so declarations found inside function literals
// are attached to the file as well.
syn::Visitor* nodeVisitor::Visit(syn::Node* node) {
  if (node == nullptr) return nullptr;
  switch (node->kind) {
    case syn::NodeKind::FuncDecl: {
      auto* decl = syn::cast<syn::FuncDecl>(node);
      types::Object* obj = definitionOf(lpkg, decl->Name);
      std::string receiver;
      if (decl->Recv != nullptr && !decl->Recv->List.empty()) {
        receiver = sourceForm(decl->Recv->List[0]->Type);
      }
      Function* fn = createFunction(lpkg, decl->Name, decl->Type, std::move(receiver), decl->Body);
      // Functions without a body stay out of the list, since measuring reads the body. The list's
      // order is the order in which the bodies are measured.
      if (fn->Body != nullptr) functionsWithBody.push_back(fn);
      currentParent->AddChild(fn);
      registerElement(obj, fn);
      return nullptr;
    }
    case syn::NodeKind::TypeSpec: {
      auto* spec = syn::cast<syn::TypeSpec>(node);
      const std::int64_t line = lineOf(lpkg, spec->Name->NamePos);
      types::Object* obj = definitionOf(lpkg, spec->Name);
      List<std::string> typeParameters = fieldTypes(spec->TypeParams);
      ProgrammingElement* element;
      if (auto* st = syn::as<syn::StructType>(spec->Type)) {
        Struct* s = modelArena().make<Struct>();
        // The id is taken before the children are made, so a type is numbered ahead of its
        // members: a struct with two named fields takes n, and the fields n+1 and n+2.
        s->Id = getNextId();
        s->Children = visitStructType(lpkg, st);
        s->TypeParameters = std::move(typeParameters);
        element = s;
      } else if (auto* it = syn::as<syn::InterfaceType>(spec->Type)) {
        Interface* i = modelArena().make<Interface>();
        i->Id = getNextId();
        i->Children = visitInterfaceType(this, it);
        i->TypeParameters = std::move(typeParameters);
        element = i;
      } else {
        // Covers every type that is not written as a struct or interface literal, so `type ID int`
        // lands here too, with "int" as its Type.
        TypeAlias* a = modelArena().make<TypeAlias>();
        a->Type = sourceForm(spec->Type);
        a->Id = getNextId();
        a->Children.assignEmpty();
        a->TypeParameters = std::move(typeParameters);
        element = a;
      }
      auto* basic = static_cast<BasicProgrammingElement*>(element);
      basic->Name = std::string(spec->Name->Name());
      basic->LineNumber = line;
      basic->Dependencies.assignEmpty();
      currentParent->AddChild(element);
      registerElement(obj, element);
      return nullptr;
    }
    case syn::NodeKind::ValueSpec: {
      // Constants and package variables are defined by the names of value
      // specifications only, so identifiers elsewhere need no lookup. The
      // names come first, as in the walk; the type and values are walked for
      // the specifications nested in function literals.
      auto* spec = syn::cast<syn::ValueSpec>(node);
      for (syn::Ident* name : spec->Names) addValueElement(name);
      if (!walkValues) return nullptr;
      if (spec->Type != nullptr) syn::Walk(this, spec->Type);
      for (syn::Expr* value : spec->Values) syn::Walk(this, value);
      return nullptr;
    }
    default:
      return this;
  }
}

void WalkAst(SourceFile* file) {
  if (file->Root == nullptr || file->Package == nullptr) return;
  nodeVisitor visitor(file->Package, file);
  // The tree already records whether a function literal occurs outside function declarations.
  // Without one, the values of specifications hold nothing to declare, and walking large tables
  // would be wasted work.
  visitor.walkValues = file->Root->FuncLitOutsideFuncDecl;
  golang::syntax::Walk(&visitor, file->Root);
}

}  // namespace parser
