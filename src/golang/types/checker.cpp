// Checker set-up, error reports, delayed actions, the object path, recording
// into Info and object construction.
#include "golang/types/checker.h"

#include <atomic>
#include <utility>

#include "golang/load/package_graph.h"
#include "golang/types/shared_types.h"
#include "golang/types/typestring.h"
#include "golang/types/universe.h"

namespace golang::types {

Checker::Checker(Program::State& st, Package* p, const load::ListedPackage* l, CheckedPackage* c)
    : state(st),
      pkg(p),
      listed(l),
      checked(c),
      info(c != nullptr ? &c->info : nullptr),
      checkBodies(c != nullptr),
      errors_(c != nullptr ? &c->typeErrors : nullptr),
      errorsRead_(errors_ != nullptr && st.typeErrorsRead) {}

Checker::~Checker() = default;

void Checker::addFiles(std::vector<syntax::File*> parsed) { files = std::move(parsed); }

void Checker::checkDeclarations() {
  if (checkedDeclarations_) return;
  checkedDeclarations_ = true;
  ++resolveDepth_;  // keep lazy requests from flushing the queue mid-phase
  packageObjects();
  --resolveDepth_;
}

void Checker::checkFiles() {
  if (checkedFiles_) return;
  checkedFiles_ = true;
  checkDeclarations();
  processDelayed(0);
  unusedImports();
  recordUntyped();
  // The queue is empty now: give its memory back, or every package keeps
  // its queue at its largest for the rest of the run.
  delayed = decltype(delayed)();
  objPath = decltype(objPath)();
  if (checkBodies) {
    // Every package-level object is checked now (resolveObject returns at
    // once for each), so their declaration infos go with the scratch.
    objMap = decltype(objMap)();
    objList = decltype(objList)();
    dropScratch();
  }
}

void Checker::report(Pos pos, std::string message, bool soft) {
  if (errors_ == nullptr) return;
  // After a first error, a message naming an invalid operand or type (other
  // than at its start) is a follow-on of it and says nothing new; go/types
  // drops these too.
  if (!errors_->empty()) {
    // With an error already listed, "cannot use invalid type" is dropped (found at 11), while
    // "invalid type x" is kept (found at 0). As a first error, both are kept.
    std::size_t operand = message.find("invalid operand"), type = message.find("invalid type");
    if ((operand != std::string::npos && operand > 0) || (type != std::string::npos && type > 0)) return;
  }
  errors_->push_back(TypeError{pos, std::move(message), soft});
}

void Checker::appendErrorPart(std::string& out, Type* t) {
  if (t == nullptr) {
    out += "<nil>";
    return;
  }
  writeType(out, t);
}

void Checker::appendErrorPart(std::string& out, Object* obj) {
  if (obj == nullptr) {
    out += "<nil>";
    return;
  }
  out += obj->name;
}

namespace {

// writeExpr prints the common expression shapes for messages; anything
// else prints as a placeholder.
void writeExpr(std::string& out, const syntax::Node* n, int depth) {
  using namespace syntax;
  if (n == nullptr) {
    out += "<nil>";
    return;
  }
  // The root has depth 0, so nine nested levels print and the tenth becomes an ellipsis. This
  // bounds both the message length and the recursion.
  if (depth > 8) {
    out += "…";
    return;
  }
  switch (n->kind) {
    case NodeKind::Ident: out += cast<Ident>(n)->Name(); return;
    case NodeKind::BasicLit: out += cast<BasicLit>(n)->Value(); return;
    case NodeKind::SelectorExpr: {
      auto* s = cast<SelectorExpr>(n);
      writeExpr(out, s->X, depth + 1);
      out += '.';
      writeExpr(out, s->Sel, depth + 1);
      return;
    }
    case NodeKind::StarExpr:
      out += '*';
      writeExpr(out, cast<StarExpr>(n)->X, depth + 1);
      return;
    case NodeKind::ParenExpr:
      out += '(';
      writeExpr(out, cast<ParenExpr>(n)->X, depth + 1);
      out += ')';
      return;
    case NodeKind::IndexExpr: {
      auto* s = cast<IndexExpr>(n);
      writeExpr(out, s->X, depth + 1);
      out += '[';
      writeExpr(out, s->Index, depth + 1);
      out += ']';
      return;
    }
    case NodeKind::IndexListExpr: {
      auto* s = cast<IndexListExpr>(n);
      writeExpr(out, s->X, depth + 1);
      out += '[';
      for (std::size_t i = 0; i < s->Indices.size(); ++i) {
        if (i > 0) out += ", ";
        writeExpr(out, s->Indices[i], depth + 1);
      }
      out += ']';
      return;
    }
    // Arguments are left out: f(a, b) prints as f(…).
    case NodeKind::CallExpr:
      writeExpr(out, cast<CallExpr>(n)->Fun, depth + 1);
      out += "(…)";
      return;
    default: out += "(expression)"; return;
  }
}

}  // namespace

void Checker::appendErrorPart(std::string& out, const syntax::Node* e) { writeExpr(out, e, 0); }

source::Position Checker::where(Pos p) const {
  SharedTypesLock hold;
  return state.positions.position(p);
}

void Checker::processDelayed(std::size_t top) {
  // Actions may queue more actions; indices stay valid while the vector grows.
  for (std::size_t i = top; i < delayed.size(); ++i) {
    DelayedAction action = delayed[i];
    action();
  }
  if (delayed.size() > top) delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(top), delayed.end());
}

void Checker::push(Object* obj) {
  // Atomic, as is every change of colour: other threads read it (Object::type).
  std::atomic_ref<Color>(obj->color).store(Color::Grey, std::memory_order_relaxed);
  objPath.push_back(obj);
}

Object* Checker::pop() {
  Object* obj = objPath.back();
  objPath.pop_back();
  // Released: a thread that reads black (Object::type) sees the whole declaration.
  std::atomic_ref<Color>(obj->color).store(Color::Black, std::memory_order_release);
  return obj;
}

void Checker::recordImplicit(syntax::Node* node, Object* obj) {
  if (info == nullptr || node == nullptr || obj == nullptr) return;
  info->implicits[node] = obj;
}

// Info keeps no expression types, instances, selections or scopes; these
// hooks mark where the toolchain records them.
void Checker::recordTypeAndValue(syntax::Expr*, OperandMode, Type*, const constant::Value&) {}
void Checker::recordBuiltinType(syntax::Expr*, Signature*) {}
void Checker::recordCommaOkTypes(syntax::Expr*, Type*, Type*) {}
void Checker::recordInstance(syntax::Expr*, std::span<Type*>, Type*) {}
void Checker::recordSelection(syntax::SelectorExpr*, int, Type*, Object*, std::span<const int>, bool) {}
void Checker::recordScope(syntax::Node*, Scope*) {}

void Checker::rememberIfUntyped(Operand& x) {
  if (x.expr == nullptr) return;
  if (x.mode != OperandMode::Invalid && x.type != nullptr) {
    if (auto* b = as<Basic>(x.type); b != nullptr && (b->info & IsUntyped) != 0) {
      rememberUntyped(x.expr, false, x.mode, b, x.val);
      return;
    }
  }
  recordTypeAndValue(x.expr, x.mode, x.type, x.val);
}

void Checker::rememberUntyped(syntax::Expr* e, bool lhs, OperandMode mode, Basic* type, const constant::Value& val) {
  untyped.set(e, UntypedInfo{lhs, mode, type, val});
}

// Takes the type and value each entry holds now as final, so it must run after the delayed
// actions, which can still check expressions.
void Checker::recordUntyped() {
  untyped.forEach([&](const syntax::Expr* expr, UntypedInfo& u) {
    recordTypeAndValue(const_cast<syntax::Expr*>(expr), u.mode, u.type, u.val);
  });
  untyped.clear();
}

// Fills in the variable but enters it in no scope; declaring it is left to the caller.
Var* Checker::newVar(VarKind kind, Pos pos, std::string_view name, Type* type) {
  Var* v = make<Var>();
  v->varKind = kind;
  v->pos = pos;
  v->pkg = pkg;
  v->name = name;
  v->typ = type;
  return v;
}

Var* Checker::newField(Pos pos, std::string_view name, Type* type, bool embedded) {
  Var* v = newVar(VarKind::FieldVar, pos, name, type);
  v->embedded = embedded;
  return v;
}

Const* Checker::newConst(Pos pos, std::string_view name, Type* type, constant::Value val) {
  Const* c = make<Const>();
  c->pos = pos;
  c->pkg = pkg;
  c->name = name;
  c->typ = type;
  c->val = std::move(val);
  return c;
}

TypeName* Checker::newTypeName(Pos pos, std::string_view name, Type* type) {
  TypeName* t = make<TypeName>();
  t->pos = pos;
  t->pkg = pkg;
  t->name = name;
  t->typ = type;
  return t;
}

Func* Checker::newFunc(Pos pos, std::string_view name, Signature* sig) {
  Func* f = make<Func>();
  f->pos = pos;
  f->pkg = pkg;
  f->name = name;
  f->typ = sig;
  return f;
}

// Two packages are involved: pkg is the one that holds the import, imported the one the name
// stands for.
PkgName* Checker::newPkgName(Pos pos, std::string_view name, Package* imported) {
  PkgName* p = make<PkgName>();
  p->pos = pos;
  p->pkg = pkg;
  p->name = name;
  p->imported = imported;
  p->typ = invalidType();  // package names have no type
  return p;
}

Label* Checker::newLabel(Pos pos, std::string_view name) {
  Label* l = make<Label>();
  l->pos = pos;
  l->pkg = pkg;
  l->name = name;
  l->typ = invalidType();
  return l;
}

Scope* Checker::newScope(Scope* parent, Pos pos, Pos end, std::string_view comment, bool isFunc) {
  // A dependency's checker lasts for the run, and so do its few scopes.
  Scope* s = checkBodies ? scratch_->make<Scope>(parent, pos, end, comment, isFunc)
                         : make<Scope>(parent, pos, end, comment, isFunc);
  // arenaFor reads this flag to place the scope's names in the same arena as the scope.
  s->scratch = checkBodies;
  if (checkBodies) scratchScopes_.push_back(s);
  // The universe is not told of its children: dropScratch unlinks scratch scopes from the package
  // and file scopes only, so a link from there would dangle.
  if (parent != nullptr && parent != universe()) parent->addChild(s);
  return s;
}

// Linked to the package scope but not added to fileScopes. The caller must do that, in step with
// files, or dropScratch will not reach this scope's children.
Scope* Checker::newFileScope(Pos pos, Pos end, std::string_view name) {
  Scope* s = make<Scope>(pkg->scope, pos, end, name);
  pkg->scope->addChild(s);
  return s;
}

void Checker::dropScratch() {
  if (!scratchScopes_.empty()) {
    Scope* standIn = make<Scope>(pkg->scope, NoPos, NoPos, "local (freed once checked)");
    // Atomic: importers may be reading the parents of parameters (resolvable in object.cpp).
    for (Scope* s : scratchScopes_) {
      for (Object* obj : s->objects())
        if (obj->parent == s) std::atomic_ref<Scope*>(obj->parent).store(standIn, std::memory_order_relaxed);
    }
    pkg->scope->forgetScratchChildren();
    for (Scope* file : fileScopes) file->forgetScratchChildren();
    scratchScopes_ = {};
  }
  scratch_ = std::make_unique<source::Arena>();
  outerLookups_.reset();  // made again if the package is checked on
}

Tuple* Checker::newTuple(std::span<Var* const> vars) {
  Tuple* t = make<Tuple>();
  // The pointers are copied into the arena, so callers may pass a span over a temporary vector.
  t->vars = state.arena.copy(vars);
  return t;
}

Signature* Checker::newSignature() {
  Signature* s = make<Signature>();
  s->params = newTuple({});
  // Parameters and results share one empty tuple. Give the signature a new tuple to change either;
  // writing into the shared one would alter both.
  s->results = s->params;
  return s;
}

// Strips every level, so ((x)) gives x.
syntax::Expr* unparen(syntax::Expr* e) {
  while (auto* p = syntax::as<syntax::ParenExpr>(e)) e = p->X;
  return e;
}

}  // namespace golang::types
