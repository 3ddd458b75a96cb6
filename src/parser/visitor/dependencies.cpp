#include "parser/visitor/dependencies.h"

#include "golang/types/package.h"
#include "parser/loaded_package.h"
#include "parser/metrics.h"
#include "parser/visitor/state.h"

namespace parser {

namespace syn = golang::syntax;
namespace types = golang::types;

namespace {

const types::Info* infoOf(const dependencyVisitor* v) {
  return v->source->Package != nullptr ? v->source->Package->TypesInfo : nullptr;
}

types::Object* useOf(const dependencyVisitor* v, const syn::Ident* id) {
  const types::Info* info = infoOf(v);
  return info != nullptr ? info->useOf(id) : nullptr;
}

types::Object* defOf(const dependencyVisitor* v, const syn::Ident* id) {
  const types::Info* info = infoOf(v);
  return info != nullptr ? info->defOf(id) : nullptr;
}

// The mark lives on the syntax node, not on the object, so it covers one occurrence of a name. In
// `x = x + 1` the left x is marked as written, and the right x is still recorded as a read. Marks
// outlast the visitor, so they hold for later walks of the same tree too.
bool marked(const syn::Ident* id) { return id->dependencyRecorded; }
void mark(const syn::Ident* id) { id->dependencyRecorded = true; }

void add(dependencyVisitor* v, ProgrammingElement* to, syn::Pos pos, std::string_view kind) {
  v->from->AddDependency(to, v->fileSet->line(pos), kind);
}

bool isPackageScoped(const types::Object* obj) {
  return obj->pkg != nullptr && obj->parent == obj->pkg->scope;
}

// originElement is the element of a function instance's generic origin.
ProgrammingElement* originElement(types::Object* obj) {
  auto* fn = types::as<types::Func>(obj);
  if (fn == nullptr || fn->origin == nullptr || fn->origin == fn) return nullptr;
  return elementOf(fn->origin);
}

// Expects an unmarked identifier whose object has a package, and a visitor with a from element;
// Visit checks all of this before calling. It is the fallback for occurrences that the write and
// call rules did not claim.
void identifierRule(dependencyVisitor* v, syn::Ident* id, types::Object* obj) {
  const syn::Pos pos = id->NamePos;
  OnDemand creators = v->creators();
  switch (obj->kind) {
    case types::ObjectKind::Func: {
      ProgrammingElement* element = elementOf(obj);
      if (element == nullptr) element = originElement(obj);
      if (element != nullptr) {
        add(v, element, pos, DependencyUses);
        mark(id);
        return;
      }
      Created made = creators.CreateFunction(types::as<types::Func>(obj), false, true);
      if (made.ok() && made.element != nullptr) add(v, made.element, pos, DependencyUses);
      return;
    }
    case types::ObjectKind::TypeName: {
      if (ProgrammingElement* element = elementOf(obj)) {
        add(v, element, pos, DependencyUses);
        mark(id);
        return;
      }
      // A type parameter stands for no declared type of its own, so no element is made for it.
      if (types::isa<types::TypeParam>(obj->type())) return;
      Created made = creators.CreateTypeFromName(types::as<types::TypeName>(obj));
      if (made.ok() && made.element != nullptr) {
        add(v, made.element, pos, DependencyUses);
        mark(id);
      }
      return;
    }
    case types::ObjectKind::Var: {
      auto* var = types::as<types::Var>(obj);
      // Runs for local variables and parameters as well, which record no dependency themselves but
      // whose types may still need an element.
      creators.CreateExternalTypeIfNeeded(var->type());
      if (var->varKind == types::VarKind::PackageVar) {
        ProgrammingElement* element = elementOf(obj);
        if (element == nullptr) {
          Created made = creators.CreateVariable(var);
          if (!made.ok()) return;
          element = made.element;
        }
        if (element != nullptr) {
          add(v, element, pos, DependencyRead);
          mark(id);
        }
      } else if (var->varKind == types::VarKind::FieldVar) {
        // Fields are looked up but not created on demand: a field without an element records
        // nothing.
        if (ProgrammingElement* element = elementOf(obj)) {
          add(v, element, pos, DependencyRead);
          mark(id);
        }
      }
      return;
    }
    case types::ObjectKind::Const: {
      ProgrammingElement* element = elementOf(obj);
      // On-demand creation is limited to package scope. A constant local to a function records
      // nothing unless the declaration pass already gave it an element.
      if (element == nullptr && isPackageScoped(obj)) {
        Created made = creators.CreateConstant(types::as<types::Const>(obj));
        if (!made.ok()) return;
        element = made.element;
      }
      if (element != nullptr) {
        add(v, element, pos, DependencyRead);
        mark(id);
      }
      return;
    }
    default:
      return;
  }
}

// The callee decides the kind of dependency, whatever it turns out to be: a conversion `T(x)` or a
// call through a package variable is also recorded as a call if the name has an element. Callees
// of other shapes, such as `f()()` or `F[int](x)`, return early, and the walk then meets their
// parts as ordinary nodes.
void callRule(dependencyVisitor* v, syn::CallExpr* call) {
  syn::Ident* target = syn::as<syn::Ident>(call->Fun);
  if (auto* sel = syn::as<syn::SelectorExpr>(call->Fun)) target = sel->Sel;
  if (target == nullptr) return;
  // This is the position of the whole callee expression, not of the called name, which matters for
  // the recorded line when a chained call spans several lines.
  const syn::Pos pos = syn::nodePos(call->Fun);
  types::Object* obj = useOf(v, target);
  ProgrammingElement* element = elementOf(obj);
  if (element == nullptr && obj != nullptr) element = originElement(obj);
  if (element != nullptr) {
    add(v, element, pos, DependencyCall);
    mark(target);
    return;
  }
  // Anything but a function is left unmarked here, so the identifier rule can still handle it when
  // the walk reaches the name.
  if (auto* fn = types::as<types::Func>(obj)) {
    Created made = v->creators().CreateFunction(fn, false, true);
    if (made.ok() && made.element != nullptr) {
      add(v, made.element, pos, DependencyCall);
      mark(target);
    }
  }
}

// valueSpecRule walks each named value of a package-level specification with
// the element of its name: the value first, then the type.
syn::Visitor* valueSpecRule(dependencyVisitor* v, syn::ValueSpec* spec) {
  bool anyObject = false;
  for (std::size_t i = 0; i < spec->Names.size(); ++i) {
    types::Object* obj = defOf(v, spec->Names[i]);
    if (obj == nullptr) continue;
    if (ProgrammingElement* element = elementOf(obj)) {
      dependencyVisitor* inner = v->withFrom(element);
      if (i < spec->Values.size()) syn::WalkWith(inner, spec->Values[i]);
      if (spec->Type != nullptr) syn::WalkWith(inner, spec->Type);
    }
    anyObject = true;
  }
  return anyObject ? nullptr : v;
}

}  // namespace

// The copy shares the module, source file, file set and visitor store. Earlier visitors are still
// in use further up the walk, and `*this` may itself be in the store, so the store must not move
// its elements when it grows; a deque keeps references valid on emplace_back, where a vector would
// not.
dependencyVisitor* dependencyVisitor::withFrom(ProgrammingElement* element) {
  dependencyVisitor& next = made->emplace_back(*this);
  next.from = element;
  return &next;
}

// Finds the variable that an assignment target writes to. `a.b.c = 1` is a write to field c, and
// `m[k] = v` a write to m; the remaining names are met later by the walk as reads. Other shapes,
// such as `*p = 1`, record no write, so p counts as a read.
void handleLhs(dependencyVisitor* v, syn::Expr* expr) {
  if (expr == nullptr) return;
  switch (expr->kind) {
    case syn::NodeKind::Ident: {
      auto* id = syn::cast<syn::Ident>(expr);
      types::Object* obj = useOf(v, id);
      // A variable newly declared by `:=` is a definition, not a use, so it has no object here and
      // is passed over.
      if (obj == nullptr || marked(id) || obj->pkg == nullptr) return;
      auto* var = types::as<types::Var>(obj);
      if (var == nullptr) return;
      if (var->varKind == types::VarKind::PackageVar) {
        ProgrammingElement* element = elementOf(obj);
        if (element == nullptr) {
          Created made = v->creators().CreateVariable(var);
          if (!made.ok()) return;
          element = made.element;
        }
        if (element != nullptr) {
          add(v, element, id->NamePos, DependencyWrite);
          mark(id);
        }
      } else if (var->varKind == types::VarKind::FieldVar) {
        if (ProgrammingElement* element = elementOf(obj)) {
          add(v, element, id->NamePos, DependencyWrite);
          mark(id);
        }
      }
      return;
    }
    case syn::NodeKind::SelectorExpr:
      handleLhs(v, syn::cast<syn::SelectorExpr>(expr)->Sel);
      return;
    case syn::NodeKind::IndexExpr:
      handleLhs(v, syn::cast<syn::IndexExpr>(expr)->X);
      return;
    default:
      return;
  }
}

namespace {

// recordsNothing: an element the walk would meet without a rule firing.
bool recordsNothing(const syn::Expr* element) {
  // Holds as long as Visit has no rule for basic literals and handleLhs ignores them as keys. A
  // rule added for either must also change this test, or elements of composite literals would
  // bypass it.
  if (syn::isa<syn::BasicLit>(element)) return true;
  const auto* pair = syn::as<syn::KeyValueExpr>(element);
  return pair != nullptr && syn::isa<syn::BasicLit>(pair->Key) && syn::isa<syn::BasicLit>(pair->Value);
}

// bodyToMeasure is the function of decl when the walk is to measure its
// body: one with this body and no metrics yet.
Function* bodyToMeasure(const dependencyVisitor* v, const syn::FuncDecl* decl) {
  if (!v->measureBodies || v->from == nullptr || v->from->kind != ElementKind::Function || decl->Body == nullptr)
    return nullptr;
  auto* fn = static_cast<Function*>(v->from);
  return fn->Body == decl->Body && fn->Metrics == nullptr ? fn : nullptr;
}

// walkMeasured walks a function declaration whose body is measured on the way.
void walkMeasured(dependencyVisitor* v, syn::FuncDecl* decl, Function* fn) {
  BodyCount count;
  syn::forEachChild(decl, [&](syn::Node* child) {
    v->counting = child == decl->Body ? &count : nullptr;
    syn::WalkWith(v, child);
  });
  v->counting = nullptr;
  fn->Metrics = modelArena().make<BodyMetrics>(count.result());
}

}  // namespace

syn::Visitor* dependencyVisitor::Visit(syn::Node* node) {
  if (node == nullptr) return nullptr;
  if (counting != nullptr) {
    // A block's statements are walked there: the same children in the
    // same order as the walk gives them.
    if (node->kind == syn::NodeKind::BlockStmt) {
      walkCountedBlock(*counting, this, syn::cast<syn::BlockStmt>(node));
      return nullptr;
    }
    counting->node(node);
  }
  switch (node->kind) {
    case syn::NodeKind::KeyValueExpr:
      if (from != nullptr) handleLhs(this, syn::cast<syn::KeyValueExpr>(node)->Key);
      return this;
    case syn::NodeKind::CompositeLit: {
      // Table literals hold elements by the hundred thousand. A basic
      // literal, or a key and a value that both are, records nothing: the
      // other children are walked here, in their order, and those skipped.
      auto* lit = syn::cast<syn::CompositeLit>(node);
      if (lit->Type != nullptr) syn::WalkWith(this, lit->Type);
      for (syn::Expr* element : lit->Elts) {
        if (!recordsNothing(element)) syn::WalkWith(this, element);
      }
      return nullptr;
    }
    case syn::NodeKind::TypeSpec:
      return withFrom(elementOf(defOf(this, syn::cast<syn::TypeSpec>(node)->Name)));
    case syn::NodeKind::FuncDecl: {
      auto* decl = syn::cast<syn::FuncDecl>(node);
      dependencyVisitor* inner = withFrom(elementOf(defOf(this, decl->Name)));
      Function* fn = bodyToMeasure(inner, decl);
      if (fn == nullptr) return inner;
      walkMeasured(inner, decl, fn);
      return nullptr;
    }
    case syn::NodeKind::ValueSpec: {
      if (from != nullptr) return this;
      auto* spec = syn::cast<syn::ValueSpec>(node);
      if (counting == nullptr) return valueSpecRule(this, spec);
      // A specification without an element to record for (inside a local
      // type, in a body measured) walks only some of its children: the
      // body's counts take all of them, the rule a visitor that counts none.
      metricsVisitor apart;
      apart.count = *counting;
      syn::forEachChild(spec, [&](syn::Node* child) { syn::WalkWith(&apart, child); });
      *counting = apart.count;
      dependencyVisitor* plain = withFrom(from);
      plain->counting = nullptr;
      return valueSpecRule(plain, spec);
    }
    case syn::NodeKind::AssignStmt:
      if (from != nullptr) {
        for (syn::Expr* lhs : syn::cast<syn::AssignStmt>(node)->Lhs) handleLhs(this, lhs);
      }
      return this;
    case syn::NodeKind::IncDecStmt:
      if (from != nullptr) handleLhs(this, syn::cast<syn::IncDecStmt>(node)->X);
      return this;
    case syn::NodeKind::CallExpr:
      if (from != nullptr) callRule(this, syn::cast<syn::CallExpr>(node));
      return this;
    case syn::NodeKind::Ident: {
      if (from == nullptr) return this;
      auto* id = syn::cast<syn::Ident>(node);
      if (id->Name() == "_") return this;
      types::Object* obj = useOf(this, id);
      if (obj == nullptr || marked(id) || obj->pkg == nullptr) return this;
      identifierRule(this, id, obj);
      return this;
    }
    default:
      return this;
  }
}

namespace {

void compactDependencies(const List<ProgrammingElement*>& elements) {
  for (ProgrammingElement* element : elements) {
    // Every element kind is a BasicProgrammingElement.
    static_cast<BasicProgrammingElement*>(element)->CompactDependencies();
    compactDependencies(element->GetChildren());
  }
}

}  // namespace

void addFileDependencies(SourceFile* file, Module* module, bool measureBodies) {
  if (file->Root == nullptr || file->Package == nullptr) return;
  std::deque<dependencyVisitor> made;
  dependencyVisitor root;
  root.module = module;
  root.source = file;
  root.fileSet = file->Package->Fset;
  root.made = &made;
  root.measureBodies = measureBodies;
  golang::syntax::WalkWith(&root, file->Root);
  // The file's elements are complete: their lists need no room to grow.
  compactDependencies(file->Children);
}

void measureNewBodies() {
  // Metrics depend only on a body, so each function's are computed once: the
  // record a later file would compute is the same. The list only grows, so
  // the functions before the cursor are done.
  for (; functionsMeasured < functionsWithBody.size(); ++functionsMeasured) {
    Function* fn = functionsWithBody[functionsMeasured];
    // A record that is already present is kept. With five functions queued and the cursor at 3,
    // the loop looks at indexes 3 and 4 and leaves the cursor at 5, so a repeated call does
    // nothing until more functions are queued.
    if (fn->Metrics == nullptr) fn->Metrics = modelArena().make<BodyMetrics>(calculateBodyMetrics(*fn));
  }
}

}  // namespace parser
