// Type expressions: identifiers (with their uses recorded), qualified
// identifiers through package names, composite type literals, array
// lengths and instantiation of generic types.
#include "golang/types/checker.h"
#include "golang/types/instantiate.h"
#include "golang/types/predicates.h"
#include "golang/types/shared_types.h"
#include "golang/types/typeset.h"
#include "golang/types/typestring.h"
#include "golang/types/universe.h"

namespace golang::types {

std::pair<Scope*, Object*> Checker::lookupScope(std::string_view name) {
  std::uint64_t hash = 0;
  for (Scope* s = env.scope; s != nullptr; s = s->parent) {
    if (s->parent == pkg->scope && lazy_ == nullptr && !collecting_) return lookupFromFile(s, name, hash);
    if (s == pkg->scope && lazy_ != nullptr) loadDeclarationsOf(name);
    if (Object* obj = s->lookup(name, hash)) {
      // Inner scopes are the same whatever files the package has; the
      // package scope and what lies beyond it may not be.
      if (pkg->partial != nullptr && (s == pkg->scope || s->parent == nullptr)) pkg->partial->noteLookup(name, true);
      return {s, obj};
    }
  }
  if (pkg->partial != nullptr) pkg->partial->noteLookup(name, false);
  return {nullptr, nullptr};
}

std::pair<Scope*, Object*> Checker::lookupFromFile(Scope* file, std::string_view name, std::uint64_t hash) {
  if (hash == 0) hash = NameIndex::hashOf(name);
  if (outerLookups_ == nullptr) outerLookups_ = std::make_unique<OuterLookup[]>(kOuterLookups);
  OuterLookup& last = outerLookups_[(hash >> 20) % kOuterLookups];
  Scope* scope = nullptr;
  Object* obj = nullptr;
  if (last.hash == hash && last.file == file && NameIndex::sameName(last.obj->name, name)) {
    scope = last.scope;
    obj = last.obj;
  } else {
    for (Scope* s = file; s != nullptr; s = s->parent) {
      if ((obj = s->lookup(name, hash)) != nullptr) {
        scope = s;
        last = OuterLookup{hash, file, scope, obj};
        break;
      }
    }
  }
  // As lookupScope notes them: the package scope and the universe, not the file.
  if (pkg->partial != nullptr && scope != file) pkg->partial->noteLookup(name, obj != nullptr);
  return {scope, obj};
}

void Checker::ident(Operand& x, syntax::Ident* e, bool wantType) {
  x.mode = OperandMode::Invalid;
  x.expr = e;
  auto [scope, obj] = lookupScope(e->Name());
  if (obj == nullptr) {
    if (e->Name() == "_") {
      errorf(e->NamePos, "cannot use _ as value or type");
    } else {
      errorf(e->NamePos, "undefined: ", e->Name());
    }
    return;
  }
  recordUse(e, obj);

  bool gotType = obj->kind == ObjectKind::TypeName;
  if (!gotType && wantType) {
    errorf(e->NamePos, obj->name, " is not a type");
    if (auto* v = as<Var>(obj); v != nullptr && v->pkg == pkg) v->markUsed();
    return;
  }

  // Objects of this package are checked here (that is where cycles are
  // seen); others complete through their own package's checker.
  Type* t = nullptr;
  if (obj->pkg != pkg) {
    t = obj->type();
  } else {
    t = obj->typ;
    if (t == nullptr || (gotType && wantType)) {
      objDecl(obj);
      t = obj->typ;
    }
  }
  if (t == nullptr) t = invalidType();

  if (obj->pkg != pkg && obj->pkg != nullptr) {
    auto it = dotImports.find(obj);
    if (it != dotImports.end())
      for (auto& [fileScope, pkgName] : it->second)
        if (fileScope == scope) pkgName->used = true;
  }

  switch (obj->kind) {
    case ObjectKind::PkgName:
      errorf(e->NamePos, "use of package ", obj->name, " not in selector");
      return;
    case ObjectKind::Const:
      if (!isValid(t)) return;
      if (obj == universeIota()) {
        if (!env.iota.known()) {
          errorf(e->NamePos, "cannot use iota outside constant declaration");
          return;
        }
        x.val = env.iota;
      } else {
        x.val = static_cast<Const*>(obj)->val;
      }
      x.mode = OperandMode::Constant;
      break;
    case ObjectKind::TypeName:
      x.mode = OperandMode::TypeExpr;
      break;
    case ObjectKind::Var:
      if (obj->pkg == pkg) static_cast<Var*>(obj)->markUsed();
      if (!isValid(t)) return;
      x.mode = OperandMode::Variable;
      break;
    case ObjectKind::Func:
      x.mode = OperandMode::Value;
      break;
    case ObjectKind::Builtin:
      x.id = static_cast<Builtin*>(obj)->id;
      x.mode = OperandMode::Builtin;
      break;
    case ObjectKind::Nil:
      x.mode = OperandMode::Value;
      break;
    default: return;
  }
  x.type = t;
}

bool Checker::qualifiedIdent(Operand& x, syntax::SelectorExpr* e, bool) {
  auto* id = syntax::as<syntax::Ident>(e->X);
  if (id == nullptr) return false;
  auto* pname = as<PkgName>(lookup(id->Name()));
  if (pname == nullptr) return false;

  recordUse(id, pname);
  pname->used = true;
  x.mode = OperandMode::Invalid;
  x.expr = e;
  Package* imp = pname->imported;
  std::string_view sel = e->Sel->Name();
  Object* exp = nullptr;
  {
    // A dependency is loaded, and its files parsed, by whichever thread asks first.
    SharedTypesLock hold(imp);
    state.program.loadImported(imp);
    if (imp != nullptr && imp->resolver != nullptr) imp->resolver->loadDeclarationsOf(sel);
    exp = imp != nullptr && imp->scope != nullptr ? imp->scope->lookup(sel) : nullptr;
    if (imp != nullptr && imp->partial != nullptr) imp->partial->noteLookup(sel, exp != nullptr);
  }
  if (exp == nullptr) {
    if (imp != nullptr && !imp->fake && sel != "_") errorf(e->Sel->NamePos, "undefined: ", id->Name(), ".", sel);
    return true;
  }
  if (!exp->exported()) errorf(e->Sel->NamePos, "name ", sel, " not exported by package ", imp->name);
  recordUse(e->Sel, exp);

  Type* t = exp->type();  // completes the declaration in its own package
  switch (exp->kind) {
    case ObjectKind::Const:
      x.mode = OperandMode::Constant;
      x.val = static_cast<Const*>(exp)->val;
      break;
    case ObjectKind::TypeName: x.mode = OperandMode::TypeExpr; break;
    case ObjectKind::Var: x.mode = OperandMode::Variable; break;
    case ObjectKind::Func: x.mode = OperandMode::Value; break;
    case ObjectKind::Builtin:
      x.mode = OperandMode::Builtin;
      x.id = static_cast<Builtin*>(exp)->id;
      break;
    default: return true;
  }
  x.type = t;
  return true;
}

Type* Checker::typ(syntax::Expr* e) { return declaredType(e, nullptr); }

// Used for elements, keys, pointer bases and type arguments, where an interface meant only as a
// constraint is not allowed.
Type* Checker::varType(syntax::Expr* e) {
  Type* t = declaredType(e, nullptr);
  validVarType(e, t);
  return t;
}

void Checker::validVarType(syntax::Expr* e, Type* t) {
  // A type parameter is let through first because its underlying type is its constraint interface,
  // which the check below would reject for [P ~int].
  if (isTypeParam(t) || errors_ == nullptr) return;
  // Constraint interfaces may only be used as constraints; their type sets
  // can be computed only once the types are set up.
  later([this, e, t] {
    if (auto* iface = as<Interface>(underlying(t))) {
      TypeSet* ts = typeSet(iface);
      // An interface with only methods passes both tests. One embedding comparable and int lands
      // in the second branch: once there are terms, typeSet filters them and clears the comparable
      // flag.
      if (ts->comparable) {
        softErrorf(syntax::nodePos(e), "cannot use type ", t,
                   " outside a type constraint: interface is (or embeds) comparable");
      } else if (!ts->allTypes) {
        softErrorf(syntax::nodePos(e), "cannot use type ", t,
                   " outside a type constraint: interface contains type constraints");
      }
    }
  });
}

Type* Checker::declaredType(syntax::Expr* e, TypeName* def) {
  Type* t = typInternal(e, def);
  if (isGeneric(t)) {
    errorf(syntax::nodePos(e), "cannot use generic type ", t, " without instantiation");
    t = invalidType();
  }
  // Recorded after the generic check, so an uninstantiated generic type is recorded as invalid.
  recordTypeAndValue(e, OperandMode::TypeExpr, t, {});
  return t;
}

// The opposite demand to declaredType. A type that is not generic is described in cause instead of
// being reported, so the caller can word the error around the whole expression. For a type that
// was already invalid, cause stays empty and no second error follows.
Type* Checker::genericType(syntax::Expr* e, std::string* cause) {
  Type* t = typInternal(e, nullptr);
  if (isValid(t) && !isGeneric(t)) {
    if (cause != nullptr) {
      *cause = typeString(t);
      *cause += " is not a generic type";
    }
    t = invalidType();
  }
  recordTypeAndValue(e, OperandMode::TypeExpr, t, {});
  return t;
}

// Does not object to a generic type without arguments; that is left to the callers. Leaving the
// switch with break ends in the invalid type. The def argument matters only to interface types and
// is passed on through parentheses.
Type* Checker::typInternal(syntax::Expr* e0, TypeName* def) {
  using namespace syntax;
  switch (e0->kind) {
    case NodeKind::BadExpr: break;  // reported by the parser
    case NodeKind::Ident:
    case NodeKind::SelectorExpr: {
      Operand x;
      if (auto* id = as<Ident>(e0)) {
        ident(x, id, true);
      } else if (!qualifiedIdent(x, cast<SelectorExpr>(e0), true)) {
        selector(x, cast<SelectorExpr>(e0), true);
      }
      switch (x.mode) {
        case OperandMode::TypeExpr: return x.type;
        case OperandMode::Invalid: break;
        case OperandMode::NoValue: errorf(nodePos(e0), e0, " used as type"); break;
        default: errorf(nodePos(e0), e0, " is not a type"); break;
      }
      break;
    }
    case NodeKind::IndexExpr: {
      auto* ix = cast<IndexExpr>(e0);
      // A single index becomes a span of one over the node's own field, so both index forms share
      // one path. The span must point into the tree, not at a local, because the delayed check in
      // instantiatedType reads it later.
      return instantiatedType(ix->X, std::span<Expr*>(&ix->Index, 1), e0);
    }
    case NodeKind::IndexListExpr: {
      auto* ix = cast<IndexListExpr>(e0);
      return instantiatedType(ix->X, ix->Indices, e0);
    }
    case NodeKind::ParenExpr:
      // Generic types must be instantiated before they are parenthesised.
      return declaredType(cast<ParenExpr>(e0)->X, def);
    case NodeKind::ArrayType: {
      auto* e = cast<ArrayType>(e0);
      if (e->Len == nullptr) return make<Slice>(varType(e->Elt));
      std::int64_t len = -1;
      if (isa<Ellipsis>(e->Len)) {
        errorf(nodePos(e->Len), "invalid use of [...] array (outside a composite literal)");
      } else {
        len = arrayLength(e->Len);
      }
      // The element is checked even when the length failed, so errors in it are reported too. A
      // length of 0 is valid; only the -1 of a failure stops the array from being made.
      Type* elem = varType(e->Elt);
      if (len >= 0) return make<Array>(elem, len);
      break;
    }
    case NodeKind::Ellipsis: errorf(nodePos(e0), "invalid use of ..."); break;
    case NodeKind::StructType: {
      Struct* s = make<Struct>();
      structType(s, cast<StructType>(e0));
      return s;
    }
    case NodeKind::StarExpr: {
      Type* base = varType(cast<StarExpr>(e0)->X);
      // An invalid base is not wrapped, so the result still fails isValid and callers can stop
      // there.
      if (!isValid(base)) return invalidType();
      return make<Pointer>(base);
    }
    case NodeKind::FuncType: {
      Signature* sig = newSignature();
      funcType(sig, nullptr, cast<FuncType>(e0));
      return sig;
    }
    case NodeKind::InterfaceType: {
      Interface* iface = make<Interface>();
      iface->pkg = pkg;
      interfaceType(iface, cast<InterfaceType>(e0), def);
      return iface;
    }
    case NodeKind::MapType: {
      auto* e = cast<MapType>(e0);
      Map* m = make<Map>(varType(e->Key), varType(e->Value));
      if (errors_ != nullptr) {
        // The key may be a named type whose declaration is still being checked, so whether it is
        // comparable can be asked only later.
        later([this, m, e] {
          if (!comparable(m->key)) {
            errorf(nodePos(e->Key), "invalid map key type ", m->key,
                   isTypeParam(m->key) ? " (missing comparable constraint)" : "");
          }
        });
      }
      return m;
    }
    case NodeKind::ChanType: {
      auto* e = cast<ChanType>(e0);
      types::ChanDir dir = types::ChanDir::SendRecv;
      if (e->Dir == syntax::SEND) dir = types::ChanDir::SendOnly;
      if (e->Dir == syntax::RECV) dir = types::ChanDir::RecvOnly;
      return make<Chan>(dir, varType(e->Value));
    }
    default: {
      errorf(nodePos(e0), e0, " is not a type");
      syntax::Expr* list[1] = {e0};
      use(list);
      break;
    }
  }
  return invalidType();
}

// The instance is returned at once and its arguments are held against the constraints later. An
// unsatisfied constraint therefore gives an error but still a usable type.
Type* Checker::instantiatedType(syntax::Expr* x, std::span<syntax::Expr*> indices, syntax::Expr* orig) {
  std::string cause;
  Type* gtyp = genericType(x, &cause);
  if (!cause.empty()) errorf(syntax::nodePos(orig), "invalid operation: ", orig, " (", cause, ")");
  if (!isValid(gtyp)) return gtyp;

  std::vector<Type*> targs = typeList(indices);
  // The list comes back empty as soon as one argument is invalid, so no instance is built from
  // broken arguments.
  if (targs.empty()) return invalidType();
  // The delayed check reads the arguments after this call has returned, when the local vector is
  // gone, so it needs a copy that lasts.
  std::span<Type*> args = copySpan(targs);
  Pos pos = syntax::nodePos(orig);
  Type* inst = instance(pos, gtyp, args);
  if (inst == nullptr || !isValid(inst)) return invalidType();

  // Type arguments are verified once every type involved is set up.
  if (errors_ == nullptr) return inst;
  later([this, orig, args, inst, pos, indices] {
    recordInstance(orig, args, inst);
    auto tparams = typeParamsOf(inst);
    TypeName* obj = nullptr;
    if (auto* n = as<Named>(inst)) obj = n->obj;
    if (auto* a = as<Alias>(inst)) obj = a->obj;
    std::string_view name = obj != nullptr ? obj->name : std::string_view();
    // The loop below indexes args by parameter position, so the counts have to agree first.
    if (!validateTArgLen(pos, name, tparams.size(), args.size())) return;
    // A constraint may mention other parameters. For F[S []E, E any] with []int and int, the bound
    // of S becomes []int before the first argument is tested against it.
    SubstMap smap{std::span<TypeParam* const>(tparams.data(), tparams.size()),
                  std::span<Type* const>(args.data(), args.size())};
    for (std::size_t i = 0; i < tparams.size(); ++i) {
      // The constraint as an interface: a bare bound like []E is implicit interface{[]E}.
      Type* b = subst(*state.instances, underlying(tparams[i]), smap);
      // The first argument that fails ends the check, so one instantiation gives at most one such
      // error, placed at that argument.
      if (!implements(args[i], b, true)) {
        Pos at = i < indices.size() ? syntax::nodePos(indices[i]) : pos;
        softErrorf(at, args[i], " does not satisfy ", subst(*state.instances, tparams[i]->bound, smap));
        return;
      }
    }
  });
  return inst;
}

// Gives a length of 0 or more, or -1 on failure, which tells typInternal to make no array.
std::int64_t Checker::arrayLength(syntax::Expr* e) {
  // A lone name that is not a constant is most likely a type parameter
  // list without constraint (type A[P] T): say so.
  if (auto* name = syntax::as<syntax::Ident>(e)) {
    Object* obj = lookup(name->Name());
    if (obj == nullptr) {
      errorf(name->NamePos, "undefined array length ", name->Name(), " or missing type constraint");
      return -1;
    }
    if (obj->kind != ObjectKind::Const) {
      errorf(name->NamePos, "invalid array length ", name->Name());
      return -1;
    }
  }
  Operand x;
  expr(nullptr, x, e);
  if (x.mode != OperandMode::Constant) {
    // An Invalid operand adds no message of its own here.
    if (x.mode != OperandMode::Invalid) errorf(syntax::nodePos(e), "array length ", e, " must be constant");
    return -1;
  }
  // Untyped constants need only have an integer value: 4.0 converts to 4 and is accepted, 2.5 does
  // not convert. A constant of type float64 is refused even if its value is whole.
  if (isUntyped(x.type) || isInteger(x.type)) {
    constant::Value v = constant::toInt(x.val);
    if (v.kind() == constant::Kind::Int) {
      bool exact = false;
      std::int64_t n = constant::int64Val(v, &exact);
      // Values that do not fit in 64 bits are not exact, so they fall through to the error
      // together with negative ones.
      if (exact && n >= 0) return n;
    }
  }
  errorf(syntax::nodePos(e), isInteger(x.type) ? "invalid array length " : "array length ", e,
         isInteger(x.type) ? "" : " must be integer");
  return -1;
}

// All or nothing: one invalid type empties the result, so callers never see a partial list. The
// loop still visits the rest, so errors in later entries are reported as well.
std::vector<Type*> Checker::typeList(std::span<syntax::Expr*> list) {
  std::vector<Type*> res;
  res.reserve(list.size());
  bool ok = true;
  for (syntax::Expr* x : list) {
    Type* t = varType(x);
    if (!isValid(t)) ok = false;
    res.push_back(t);
  }
  if (!ok) res.clear();
  return res;
}

}  // namespace golang::types
