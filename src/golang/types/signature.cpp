// Function types: receivers (with the type parameters of generic methods),
// parameters, results and variadic parameters.
#include "golang/types/checker.h"
#include "golang/types/instantiate.h"
#include "golang/types/predicates.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

Type* unpointer(Type* t) {
  while (auto* p = as<Pointer>(t)) t = p->elem;
  return t;
}

}  // namespace

void Checker::funcType(Signature* sig, syntax::FieldList* recvPar, syntax::FuncType* ftyp) {
  Scope* scope = newScope(env.scope, syntax::nodePos(ftyp), syntax::nodeEnd(ftyp), "function", true);
  recordScope(ftyp, scope);
  sig->scope = scope;
  Scope* saved = env.scope;
  env.scope = scope;

  Var* recv = nullptr;
  std::vector<TypeParam*> recvTParams;
  if (recvPar != nullptr && recvPar->NumFields() > 0) {
    if (recvPar->List.size() > 1)
      errorf(syntax::nodePos(recvPar->List.back()), "method has multiple receivers");
    recv = collectRecv(recvPar->List[0], syntax::nodePos(ftyp), &recvTParams);
  }
  if (ftyp->TypeParams != nullptr) {
    if (recvPar != nullptr) errorf(syntax::nodePos(ftyp->TypeParams), "methods cannot have type parameters");
    collectTypeParams(&sig->typeParams, ftyp->TypeParams);
  }

  // The tuples' variables are made in place: signatures are many, and
  // most lists are short.
  bool variadic = false, unused = false;
  Tuple* params = make<Tuple>();
  Tuple* results = make<Tuple>();
  params->vars = state.arena.array<Var*>(paramCount(ftyp->Params));
  results->vars = state.arena.array<Var*>(paramCount(ftyp->Results));
  collectParams(VarKind::ParamVar, ftyp->Params, params->vars, &variadic);
  collectParams(VarKind::ResultVar, ftyp->Results, results->vars, &unused);

  // Parameters are visible from the end of the signature on.
  Pos scopePos = syntax::nodeEnd(ftyp);
  if (recv != nullptr && !recv->name.empty())
    declare(scope, recvPar->List[0]->Names[0], recv, scopePos);
  declareParams(ftyp->Params, params->vars, scopePos);
  declareParams(ftyp->Results, results->vars, scopePos);

  sig->recv = recv;
  sig->recvTypeParams = copySpan(recvTParams);
  sig->params = params;
  sig->results = results;
  sig->variadic = variadic;
  env.scope = saved;
}

Var* Checker::collectRecv(syntax::Field* rparam, Pos scopePos, std::vector<TypeParam*>* recvTParams) {
  bool rptr = false;
  std::vector<syntax::Ident*> rtparams;
  syntax::Expr* rbase = unpackRecv(rparam->Type, true, &rptr, &rtparams);
  Type* recvType = invalidType();

  if (rtparams.empty()) {
    recvType = varType(rparam->Type);
    // Methods cannot be declared on an alias of an instantiated type.
    for (auto* a = as<Alias>(unpointer(recvType)); a != nullptr;) {
      Type* baseType = unpointer(a->fromRHS);
      if (!typeParamsOf(baseType).empty()) {
        errorf(syntax::nodePos(rbase), "cannot define new methods on instantiated type ", baseType);
        recvType = invalidType();
        break;
      }
      a = as<Alias>(baseType);
    }
  } else {
    // A generic receiver T[P, Q] declares fresh type parameters P, Q whose
    // bounds are those of T's, renamed.
    Named* baseType = nullptr;
    std::string cause;
    Type* t = genericType(rbase, &cause);
    if (isValid(t)) {
      if (auto* n = as<Named>(t)) {
        baseType = n;
      } else if (isa<Alias>(t)) {
        errorf(syntax::nodePos(rbase), "cannot define new methods on generic alias type ", t);
      }
    } else if (!cause.empty()) {
      errorf(syntax::nodePos(rbase), cause);
    }

    for (syntax::Ident* rp : rtparams) {
      TypeParam* tpar = declareTypeParam(rp, scopePos);
      tpar->index = static_cast<int>(recvTParams->size());
      recvTParams->push_back(tpar);
      recordUse(rp, tpar->obj);
      recordTypeAndValue(rp, OperandMode::TypeExpr, tpar, {});
    }

    if (baseType != nullptr) {
      auto baseTParams = typeParamsOf(baseType);
      if (recvTParams->size() == baseTParams.size()) {
        std::vector<Type*> to(recvTParams->begin(), recvTParams->end());
        SubstMap smap{std::span<TypeParam* const>(baseTParams.data(), baseTParams.size()),
                      std::span<Type* const>(to.data(), to.size())};
        for (std::size_t i = 0; i < recvTParams->size(); ++i)
          (*recvTParams)[i]->bound = subst(*state.instances, baseTParams[i]->bound, smap);
      } else {
        errorf(syntax::nodePos(rbase), "receiver declares ", recvTParams->size(),
               " type parameters, but receiver base type declares ", baseTParams.size());
      }
      std::vector<Type*> targs(recvTParams->begin(), recvTParams->end());
      std::span<Type*> args = copySpan(targs);
      recvType = instance(syntax::nodePos(rparam->Type), baseType, args);
      recordInstance(rbase, args, recvType);
      if (rptr && isValid(recvType)) recvType = make<Pointer>(recvType);
    }
  }

  syntax::Ident* rname = nullptr;
  if (!rparam->Names.empty()) {
    if (rparam->Names.size() > 1) errorf(rparam->Names.back()->NamePos, "method has multiple receivers");
    rname = rparam->Names[0];
  }
  Var* recv = nullptr;
  if (rname != nullptr && !rname->Name().empty()) {
    recv = newVar(VarKind::RecvVar, rname->NamePos, rname->Name(), recvType);
  } else {
    recv = newVar(VarKind::RecvVar, syntax::nodePos(rparam), "", recvType);
    recordImplicit(rparam, recv);
  }
  if (errors_ != nullptr) later([this, rbase, recv] { validRecv(syntax::nodePos(rbase), recv); });
  return recv;
}

std::size_t Checker::paramCount(const syntax::FieldList* list) {
  if (list == nullptr) return 0;
  std::size_t count = 0;
  for (const syntax::Field* field : list->List) count += field->Names.empty() ? 1 : field->Names.size();
  return count;
}

void Checker::collectParams(VarKind kind, syntax::FieldList* list, std::span<Var*> params, bool* variadic) {
  *variadic = false;
  if (list == nullptr) return;
  bool named = false, anonymous = false;
  std::size_t made = 0;
  for (std::size_t i = 0; i < list->List.size(); ++i) {
    syntax::Field* field = list->List[i];
    syntax::Expr* ftype = field->Type;
    if (auto* dots = syntax::as<syntax::Ellipsis>(ftype)) {
      ftype = dots->Elt;
      if (kind == VarKind::ParamVar && i + 1 == list->List.size() && field->Names.size() <= 1) {
        *variadic = true;
      } else {
        softErrorf(syntax::nodePos(dots), "invalid use of ...");
      }
    }
    Type* t = ftype != nullptr ? varType(ftype) : invalidType();
    if (!field->Names.empty()) {
      for (syntax::Ident* name : field->Names) {
        if (name->Name().empty()) errorf(name->NamePos, "anonymous parameter");
        params[made++] = newVar(kind, name->NamePos, name->Name(), t);
      }
      named = true;
    } else {
      Var* par = newVar(kind, ftype != nullptr ? syntax::nodePos(ftype) : syntax::nodePos(field), "", t);
      recordImplicit(field, par);
      params[made++] = par;
      anonymous = true;
    }
  }
  if (named && anonymous) errorf(syntax::nodePos(list), "list contains both named and anonymous parameters");
  if (*variadic && !params.empty()) {
    // ...T is a []T inside the function.
    Var* last = params.back();
    last->typ = make<Slice>(last->typ);
    recordTypeAndValue(list->List.back()->Type, OperandMode::TypeExpr, last->typ, {});
  }
}

void Checker::declareParams(const syntax::FieldList* list, std::span<Var* const> params, Pos scopePos) {
  if (list == nullptr) return;
  std::size_t i = 0;
  for (const syntax::Field* field : list->List) {
    if (field->Names.empty()) {
      ++i;  // anonymous: nothing to declare
      continue;
    }
    for (syntax::Ident* name : field->Names) {
      if (!name->Name().empty()) declare(env.scope, name, params[i], scopePos);
      ++i;
    }
  }
}

void Checker::validRecv(Pos pos, Var* recv) {
  Type* rtyp = recv->typ;
  if (auto* p = as<Pointer>(rtyp)) rtyp = p->elem;
  Type* atyp = unalias(rtyp);
  if (!isValid(atyp)) return;
  switch (atyp->kind) {
    case TypeKind::Named: {
      auto* T = static_cast<Named*>(atyp);
      if (T->obj->pkg != pkg) {
        errorf(pos, "cannot define new methods on non-local type ", rtyp);
        break;
      }
      Type* u = underlying(T);
      const char* cause = nullptr;
      if (auto* b = as<Basic>(u); b != nullptr && b->basicKind == BasicKind::UnsafePointer) cause = "unsafe.Pointer";
      if (isa<Pointer>(u) || isa<Interface>(u)) cause = "pointer or interface type";
      if (cause != nullptr) errorf(pos, "invalid receiver type ", rtyp, " (", cause, ")");
      break;
    }
    case TypeKind::Basic: errorf(pos, "cannot define new methods on non-local type ", rtyp); break;
    default: errorf(pos, "invalid receiver type ", recv->typ); break;
  }
}

}  // namespace golang::types
