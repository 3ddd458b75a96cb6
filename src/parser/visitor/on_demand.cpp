#include "parser/visitor/on_demand.h"

#include <utf8proc.h>

#include "golang/types/package.h"
#include "golang/types/typeset.h"
#include "golang/types/typestring.h"
#include "parser/visitor/state.h"

namespace parser {

namespace types = golang::types;

// Null is accepted here because registeredElement reads the object's package at once.
ProgrammingElement* elementOf(const types::Object* obj) {
  return obj == nullptr ? nullptr : registeredElement(obj);
}

bool startsWithUpper(std::string_view s) {
  if (s.empty()) return false;
  utf8proc_int32_t rune = -1;
  utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                                        static_cast<utf8proc_ssize_t>(s.size()), &rune);
  // Invalid UTF-8 gives a negative length and leaves rune at -1, which must not reach the category
  // lookup.
  if (n <= 0 || rune < 0) return false;
  return utf8proc_category(rune) == UTF8PROC_CATEGORY_LU;
}

// A name without a package gives false, so CreateTypeFromName goes on to its own missing-package
// error instead of returning nothing silently.
bool isFunctionScoped(const types::TypeName* tn) {
  return tn->parent != nullptr && tn->pkg != nullptr && tn->parent != tn->pkg->scope;
}

namespace {

List<std::string> printedTypes(const types::Tuple* tuple) {
  List<std::string> list;
  list.assignEmpty();
  // The list is already set to empty here, so a null tuple gives the same result as one without
  // variables.
  if (tuple == nullptr) return list;
  for (types::Var* v : tuple->vars) list.push_back(types::typeString(v->type()));
  return list;
}

}  // namespace

// Files are keyed by name alone: pkg matters only when the file is first made, and a later hit
// returns the same record whatever package is passed.
FileLookup OnDemand::GetParentFile(Package* pkg, golang::source::Pos pos) {
  golang::source::Position position = fileSet->position(pos);
  std::string name(position.filename);
  if (auto it = fileMap.find(name); it != fileMap.end()) return {it->second, {}};
  if (name.empty()) return {nullptr, "invalid filename: " + name};
  SourceFile* file = modelArena().make<SourceFile>();
  file->Path = name;
  file->Children.assignEmpty();
  // This moves name away, so Path has to be copied from it before.
  fileMap.emplace(std::move(name), file);
  pkg->Files.push_back(file);
  return {file, {}};
}

// With ignoreReceiver the scope check is skipped, which lets interface methods through. Without
// addToParent no file is looked up and the caller must attach the element itself, as
// CreateInterface does. Every failure returns before an id is taken or anything is registered.
Created OnDemand::CreateFunction(types::Func* funcType, bool ignoreReceiver, bool addToParent) {
  std::string name(funcType->name);
  if (funcType->pkg == nullptr) return {nullptr, "cannot find package for function " + name};
  if (!ignoreReceiver && funcType->parent != funcType->pkg->scope) {
    return {nullptr, "function is not in package scope: " + name};
  }
  Lookup<Package> pkg =
      module->FindPackage(funcType->pkg->path, funcType->pkg->name, modelArena());
  if (!pkg.ok()) return {nullptr, pkg.error};
  golang::source::Position pos = fileSet->position(funcType->pos);
  SourceFile* parent = nullptr;
  if (addToParent) {
    FileLookup file = GetParentFile(pkg.value, funcType->pos);
    if (file.file == nullptr) return {nullptr, file.error};
    parent = file.file;
  }

  types::Signature* sig = types::as<types::Signature>(funcType->type());
  Function* fn = modelArena().make<Function>();
  fn->Parameters = printedTypes(sig != nullptr ? sig->params : nullptr);
  fn->ReturnTypes = printedTypes(sig != nullptr ? sig->results : nullptr);
  fn->TypeParameters.assignEmpty();
  if (sig != nullptr) {
    for (types::TypeParam* tp : sig->typeParams) fn->TypeParameters.push_back(types::typeString(tp));
  }
  fn->Id = getNextId();
  fn->Name = name;
  fn->LineNumber = pos.line;
  fn->NumberOfParameters = static_cast<std::int64_t>(fn->Parameters.size());
  if (parent != nullptr) parent->AddChild(fn);
  setElement(funcType, fn);
  // Only result types are followed; parameter types stay as text. For results (*T, error), T gets
  // an element if it has none, while error has no package and its failure is dropped without
  // affecting this function.
  if (sig != nullptr && sig->results != nullptr) {
    for (types::Var* result : sig->results->vars) CreateExternalTypeIfNeeded(result->type());
  }
  return {fn, {}};
}

// Shared by variables and constants; the object must have a package. The blank name gives neither
// element nor error, so ok() is true and callers must test element as well.
Created OnDemand::createValue(types::Object* obj, bool isVariable) {
  if (obj->name == "_") return {};
  Lookup<Package> pkg = module->FindPackage(obj->pkg->path, obj->pkg->name, modelArena());
  if (!pkg.ok()) return {nullptr, pkg.error};
  FileLookup file = GetParentFile(pkg.value, obj->pos);
  if (file.file == nullptr) return {nullptr, file.error};
  const std::int64_t line = fileSet->position(obj->pos).line;
  BasicProgrammingElement* element;
  if (isVariable) {
    Variable* v = modelArena().make<Variable>();
    v->Id = getNextId();
    v->Type = types::typeString(obj->type());
    element = v;
  } else {
    Constant* c = modelArena().make<Constant>();
    c->Id = getNextId();
    element = c;
  }
  element->Name = std::string(obj->name);
  element->LineNumber = line;
  setElement(obj, element);
  file.file->AddChild(element);
  return {element, {}};
}

Created OnDemand::CreateVariable(types::Var* variable) { return createValue(variable, true); }

Created OnDemand::CreateConstant(types::Const* constant) { return createValue(constant, false); }

// Function-scoped types and type parameters are skipped with no element and no error. A missing
// package or file is reported as an error.
Created OnDemand::CreateTypeFromName(types::TypeName* tn) {
  if (isFunctionScoped(tn)) return {};
  if (tn->pkg == nullptr) return {nullptr, "cannot find package for type " + std::string(tn->name)};
  types::Type* type = tn->type();
  if (types::isa<types::TypeParam>(type)) return {};
  Lookup<Package> pkg = module->FindPackage(tn->pkg->path, tn->pkg->name, modelArena());
  if (!pkg.ok()) return {nullptr, pkg.error};
  FileLookup file = GetParentFile(pkg.value, tn->pos);
  if (file.file == nullptr) return {nullptr, file.error};
  golang::source::Position pos = fileSet->position(tn->pos);

  // The underlying type picks the kind of element: "type P struct{...}" becomes a Struct, while
  // "type Celsius float64" becomes a TypeAlias whose Type is "float64". A null type also ends as a
  // TypeAlias, with empty text.
  types::Type* under = type != nullptr ? types::underlying(type) : nullptr;
  ProgrammingElement* element;
  if (auto* s = types::as<types::Struct>(under)) {
    element = CreateStruct(tn, s, pos);
  } else if (auto* iface = types::as<types::Interface>(under)) {
    element = CreateInterface(tn, iface, pos);
  } else {
    TypeAlias* alias = modelArena().make<TypeAlias>();
    alias->Id = getNextId();
    alias->Name = std::string(tn->name);
    alias->LineNumber = pos.line;
    alias->Type = under != nullptr ? types::typeString(under) : std::string();
    setElement(tn, alias);
    element = alias;
  }
  // Attached last, so types that CreateInterface reached through method results may already stand
  // before this one in the same file, though their ids are higher.
  file.file->AddChild(element);
  return {element, {}};
}

Interface* OnDemand::CreateInterface(types::TypeName* obj, types::Interface* iface,
                                     golang::source::Position pos) {
  Interface* element = modelArena().make<Interface>();
  element->Id = getNextId();
  element->Name = std::string(obj->name);
  element->LineNumber = pos.line;
  std::span<types::Func*> methods = types::allMethods(iface);
  element->Children.assignEmpty();
  element->Children.reserve(methods.size());
  // Must precede the method loop. For an interface Node with the method Next() Node, creating Next
  // reaches Node again, and only this registration stops an endless recursion.
  setElement(obj, element);
  for (types::Func* method : methods) {
    // CreateFunction would fail for a method without a package, and methods not starting with an
    // upper-case letter are left out of the model.
    if (method->pkg == nullptr || !startsWithUpper(method->name)) continue;
    Created fn = CreateFunction(method, true, false);
    // A method that can't be created is dropped, and the interface is still returned with the
    // others.
    if (!fn.ok() || fn.element == nullptr) continue;
    element->Children.push_back(fn.element);
    setElement(method, fn.element);
  }
  return element;
}

Struct* OnDemand::CreateStruct(types::TypeName* obj, types::Struct* s, golang::source::Position pos) {
  Struct* element = modelArena().make<Struct>();
  element->Id = getNextId();
  element->Name = std::string(obj->name);
  element->LineNumber = pos.line;
  setElement(obj, element);
  element->Children = ListFields(s);
  return element;
}

// Lists the non-embedded fields whose names start with an upper-case letter and registers each
// one. Field types are recorded as text only; no elements are made for them.
List<ProgrammingElement*> OnDemand::ListFields(types::Struct* s) {
  List<ProgrammingElement*> fields;
  fields.assignEmpty();
  for (types::Var* field : s->fields) {
    golang::source::Position pos = fileSet->position(field->pos);
    if (field->embedded || !startsWithUpper(field->name)) continue;
    Variable* v = modelArena().make<Variable>();
    v->Id = getNextId();
    v->Name = std::string(field->name);
    v->LineNumber = pos.line;
    types::Type* type = field->type();
    v->Type = types::typeString(type);
    // Tests the type itself, not its underlying type, so only a struct written in place is
    // expanded: "Opt struct{ A, b int }" gives Opt the child A. A field of a named struct type
    // gets no children, which keeps recursive types finite.
    if (auto* nested = types::as<types::Struct>(type)) v->Children = ListFields(nested);
    fields.push_back(v);
    setElement(field, v);
  }
  return fields;
}

void OnDemand::CreateExternalTypeIfNeeded(types::Type* objectType) {
  types::Type* t = objectType;
  for (int depth = 0; t != nullptr && depth < 10000; ++depth) {
    if (auto* p = types::as<types::Pointer>(t)) {
      t = p->elem;
    } else if (auto* a = types::as<types::Array>(t)) {
      t = a->elem;
    } else {
      break;
    }
  }
  auto* named = types::as<types::Named>(t);
  if (named == nullptr) return;
  types::TypeName* tn = named->orig != nullptr ? named->orig->obj : named->obj;
  // A predeclared type (error, comparable) belongs to no package, so none is
  // made for it: answered before the lookup, for every use of an error.
  if (tn == nullptr || tn->pkg == nullptr || elementOf(tn) != nullptr) return;
  (void)CreateTypeFromName(tn);
}

}  // namespace parser
