// Built-in functions: append, cap, clear, close, complex, copy, delete,
// imag, len, make, max, min, new, panic, print, println, real, recover,
// and the functions of package unsafe.
#include <string>
#include <vector>

#include "golang/types/expr_internal.h"
#include "golang/types/lookup.h"

namespace golang::types {

using syntax::Token;

namespace {

// nargs is the exact argument count, or the minimum when variadic is set.
struct BuiltinInfo {
  std::string_view name;
  std::size_t nargs;
  bool variadic;
};

// make is listed as variadic with one argument because its real limits depend on the type being
// made; Checker::builtin checks them in its Make case.
BuiltinInfo builtinInfo(BuiltinId id) {
  switch (id) {
    case BuiltinId::Append: return {"append", 1, true};
    case BuiltinId::Cap: return {"cap", 1, false};
    case BuiltinId::Clear: return {"clear", 1, false};
    case BuiltinId::Close: return {"close", 1, false};
    case BuiltinId::Complex: return {"complex", 2, false};
    case BuiltinId::Copy: return {"copy", 2, false};
    case BuiltinId::Delete: return {"delete", 2, false};
    case BuiltinId::Imag: return {"imag", 1, false};
    case BuiltinId::Len: return {"len", 1, false};
    case BuiltinId::Make: return {"make", 1, true};
    case BuiltinId::Max: return {"max", 1, true};
    case BuiltinId::Min: return {"min", 1, true};
    case BuiltinId::New: return {"new", 1, false};
    case BuiltinId::Panic: return {"panic", 1, false};
    case BuiltinId::Print: return {"print", 0, true};
    case BuiltinId::Println: return {"println", 0, true};
    case BuiltinId::Real: return {"real", 1, false};
    case BuiltinId::Recover: return {"recover", 0, false};
    case BuiltinId::Add: return {"Add", 2, false};
    case BuiltinId::Alignof: return {"Alignof", 1, false};
    case BuiltinId::Offsetof: return {"Offsetof", 1, false};
    case BuiltinId::Sizeof: return {"Sizeof", 1, false};
    case BuiltinId::Slice: return {"Slice", 2, false};
    case BuiltinId::SliceData: return {"SliceData", 1, false};
    case BuiltinId::String: return {"String", 2, false};
    case BuiltinId::StringData: return {"StringData", 1, false};
    case BuiltinId::Assert: return {"assert", 1, false};
    case BuiltinId::Trace: return {"trace", 0, true};
  }
  return {"?", 0, false};
}

// arrayPtrDeref gives the array a pointer to an array points to, else t.
Type* arrayPtrDeref(Type* t) {
  // Only one pointer level is followed: *[4]int gives its array, while **[4]int comes back
  // unchanged.
  if (auto* p = as<Pointer>(unalias(t))) {
    if (auto* a = as<Array>(underlying(p->elem))) return a;
  }
  return t;
}

// sliceElem is the common element type of x's slice type set, or null.
Type* sliceElem(Checker& check, Operand& x, const char* what) {
  // The first member of the type set fixes elem and the later ones must match it, so a set of
  // []int and []string fails. The callback reports the error itself, which is why callers return
  // false on null without adding a message.
  Type* elem = nullptr;
  bool ok = typeSetMembers(x.type, [&](Type*, Type* u) {
    auto* s = as<Slice>(u);
    if (s == nullptr) {
      if (isNil(x))
        check.errorf(operandPos(x), "invalid ", what, ": argument must be a slice; have untyped nil");
      else
        check.errorf(operandPos(x), "invalid ", what, ": argument must be a slice; have ", x.expr);
      return false;
    }
    if (elem == nullptr) {
      elem = s->elem;
      return true;
    }
    if (!identical(elem, s->elem)) {
      check.errorf(operandPos(x), "invalid ", what, ": mismatched slice element types in ", x.expr);
      return false;
    }
    return true;
  });
  return ok ? elem : nullptr;
}

// bytesOrString: every type of t's type set is []byte or a string; hasString
// is set when a string is among them.
bool bytesOrString(Type* t, bool* hasString) {
  // Both the result and hasString matter: a set of string and int sets hasString before int makes
  // the result false. The flag is never cleared here, so the caller has to start it at false.
  return typeSetMembers(t, [&](Type*, Type* u) {
    if (auto* s = as<Slice>(u); s != nullptr && identical(s->elem, universeByte())) return true;
    if (u != nullptr && isString(u)) {
      *hasString = true;
      return true;
    }
    return false;
  });
}

// hasVarSize: the size of t depends on a type parameter.
bool hasVarSize(Type* t, int depth) {
  // The depth limit ends the walk on types that contain themselves; past it the size counts as
  // fixed. Pointers, slices, maps and the like fall to the default, since their own size does not
  // depend on the element type.
  if (depth > 64) return false;
  Type* u = underlying(t);
  switch (u->kind) {
    case TypeKind::Array: return hasVarSize(static_cast<Array*>(u)->elem, depth + 1);
    case TypeKind::Struct:
      for (Var* f : static_cast<Struct*>(u)->fields)
        if (hasVarSize(f->type(), depth + 1)) return true;
      return false;
    // The underlying type of a type parameter is an interface, so t itself must be asked; an
    // ordinary interface has a fixed size.
    case TypeKind::Interface: return isTypeParam(t);
    default: return false;
  }
}

// applyTypeFunc applies f to x's type; for a type parameter, to each term,
// giving a new type parameter over the results.
Type* applyTypeFunc(Checker& check, Type* (*f)(Type*), Operand& x, BuiltinId id) {
  // For a type parameter over ~float32 and float64, complexOf yields the terms ~complex64 and
  // complex128, keeping each tilde. A null term or a term that f rejects makes the whole call
  // return null, and the caller reports that.
  if (auto* tp = as<TypeParam>(unalias(x.type))) {
    std::vector<Term> terms;
    bool ok = typeParamTerms(tp, [&](const Term* t) {
      if (t == nullptr) return false;
      Type* r = f(t->type);
      if (r == nullptr) return false;
      terms.push_back(Term{t->tilde, r});
      return true;
    });
    if (!ok) return nullptr;
    // This error does not end the call: the new type parameter is still built and returned, so
    // checking goes on with a usable type.
    check.softErrorf(operandPos(x), x.expr, " not supported as argument to built-in ", builtinName(id),
                     " for go1.18 (see go.dev/issue/50937)");
    auto* u = check.make<Union>();
    u->terms = check.copySpan(terms);
    auto* iface = check.make<Interface>();
    Type* embedded = u;
    // embedded is a local variable, so the one-element span over it must be copied into the arena
    // before the function returns.
    iface->embeddeds = check.state.arena.copy(std::span<Type* const>(&embedded, 1));
    iface->complete = true;
    iface->pkg = check.pkg;
    TypeName* name = check.newTypeName(NoPos, tp->obj->name, nullptr);
    TypeParam* ptyp = check.newTypeParam(name, iface);
    ptyp->index = tp->index;
    return ptyp;
  }
  return f(x.type);
}

// Looks through defined types, so a type declared as float32 gives the predeclared complex64.
// Untyped integer or rune kinds are not accepted here; the Complex case turns such constants into
// untyped floats first.
Type* complexOf(Type* t) {
  if (auto* b = as<Basic>(underlying(t))) {
    switch (b->basicKind) {
      case BasicKind::Float32: return basicType(BasicKind::Complex64);
      case BasicKind::Float64: return basicType(BasicKind::Complex128);
      case BasicKind::UntypedFloat: return basicType(BasicKind::UntypedComplex);
      default: break;
    }
  }
  return nullptr;
}

// The inverse of complexOf, with null for whatever is not a complex basic type.
Type* floatOf(Type* t) {
  if (auto* b = as<Basic>(underlying(t))) {
    switch (b->basicKind) {
      case BasicKind::Complex64: return basicType(BasicKind::Float32);
      case BasicKind::Complex128: return basicType(BasicKind::Float64);
      case BasicKind::UntypedComplex: return basicType(BasicKind::UntypedFloat);
      default: break;
    }
  }
  return nullptr;
}

// emptyInterface is the interface{} of recover's result and of panic's
// argument; it prints as "interface{}", unlike the predeclared any.
Interface* emptyInterface() {
  static Interface* empty = newLastingEmptyInterface();
  return empty;
}

}  // namespace

std::string_view builtinName(BuiltinId id) { return builtinInfo(id).name; }

bool Checker::builtin(Operand& x, syntax::CallExpr* call, BuiltinId id) {
  std::span<syntax::Expr*> argList = call->Args;
  BuiltinInfo bin = builtinInfo(id);

  if (hasDots(call) && id != BuiltinId::Append) {
    errorf(call->EllipsisPos, "invalid operation: invalid use of ... with built-in ", bin.name);
    use(argList);
    return false;
  }

  // len and cap are constant only when their argument has no calls or receives.
  bool savedCallOrRecv = env.hasCallOrRecv;
  struct Restore {
    Checker& c;
    bool active;
    bool value;
    ~Restore() {
      if (active) c.env.hasCallOrRecv = value;
    }
  } restore{*this, id == BuiltinId::Len || id == BuiltinId::Cap, savedCallOrRecv};
  if (restore.active) env.hasCallOrRecv = false;

  OperandList operands;
  std::pmr::vector<Operand>& args = operands.items;
  std::size_t nargs = 0;
  switch (id) {
    case BuiltinId::Make:
    case BuiltinId::New:
    case BuiltinId::Offsetof:
    case BuiltinId::Trace: nargs = argList.size(); break;  // arguments are types or selectors
    default:
      exprList(argList, operands);
      nargs = args.size();
      for (Operand& a : args)
        if (a.invalid()) return false;
      if (nargs > 0) x = args[0];
      break;
  }

  if (nargs < bin.nargs || (!bin.variadic && nargs > bin.nargs)) {
    errorf(call->Rparen, "invalid operation: ", nargs < bin.nargs ? "not enough" : "too many", " arguments for ",
           call, " (expected ", bin.nargs, ", found ", nargs, ")");
    return false;
  }

  switch (id) {
    case BuiltinId::Append: {
      Type* E = sliceElem(*this, x, "append");
      if (E == nullptr) return false;
      // append([]byte, string...) is special.
      if (nargs == 2 && hasDots(call)) {
        Operand probe = x;
        if (assignableTo(*this, probe, make<Slice>(universeByte()), nullptr)) {
          bool hasString = false;
          if (bytesOrString(args[1].type, &hasString) && hasString) {
            x.mode = OperandMode::Value;
            return true;
          }
        }
      }
      Signature* sig = newSignature();
      Var* p0 = newVar(VarKind::ParamVar, NoPos, "", x.type);
      Var* p1 = newVar(VarKind::ParamVar, NoPos, "", make<Slice>(E));
      Var* params[] = {p0, p1};
      sig->params = newTuple(params);
      Var* r = newVar(VarKind::ResultVar, NoPos, "", x.type);
      sig->results = newTuple(std::span<Var* const>(&r, 1));
      sig->variadic = true;
      Type* resultType = x.type;
      arguments(call, sig, {}, {}, args);
      x.mode = OperandMode::Value;
      x.type = resultType;
      return true;
    }

    case BuiltinId::Cap:
    case BuiltinId::Len: {
      OperandMode mode = OperandMode::Invalid;
      constant::Value val;
      Type* t = arrayPtrDeref(underlying(x.type));
      switch (t->kind) {
        case TypeKind::Basic:
          if (isString(t) && id == BuiltinId::Len) {
            if (x.mode == OperandMode::Constant) {
              mode = OperandMode::Constant;
              val = constant::makeInt64(static_cast<std::int64_t>(constant::stringLen(x.val)));
            } else {
              mode = OperandMode::Value;
            }
          }
          break;
        case TypeKind::Array:
          mode = OperandMode::Value;
          // The length of an array is constant if the expression has no
          // function calls or channel receives.
          if (!env.hasCallOrRecv) {
            mode = OperandMode::Constant;
            auto* a = static_cast<Array*>(t);
            val = a->len >= 0 ? constant::makeInt64(a->len) : constant::makeUnknown();
          }
          break;
        case TypeKind::Slice:
        case TypeKind::Chan: mode = OperandMode::Value; break;
        case TypeKind::Map:
          if (id == BuiltinId::Len) mode = OperandMode::Value;
          break;
        case TypeKind::Interface:
          if (!isTypeParam(x.type)) break;
          if (underIs(x.type, [&](Type* u) {
                if (u == nullptr) return false;
                Type* d = arrayPtrDeref(u);
                switch (d->kind) {
                  case TypeKind::Basic: return isString(d) && id == BuiltinId::Len;
                  case TypeKind::Array:
                  case TypeKind::Slice:
                  case TypeKind::Chan: return true;
                  case TypeKind::Map: return id == BuiltinId::Len;
                  default: return false;
                }
              }))
            mode = OperandMode::Value;
          break;
        default: break;
      }
      if (mode == OperandMode::Invalid) {
        if (isValid(underlying(x.type)))
          errorf(operandPos(x), "invalid argument: ", x.expr, " (", x.type, ") for built-in ", bin.name);
        return false;
      }
      x.mode = mode;
      x.type = basicType(BasicKind::Int);
      x.val = val;
      return true;
    }

    case BuiltinId::Clear: {
      bool ok = underIs(x.type, [&](Type* u) {
        if (isa<Map>(u) || isa<Slice>(u)) return true;
        errorf(operandPos(x), "invalid argument: cannot clear ", x.expr,
               ": argument must be (or constrained by) map or slice");
        return false;
      });
      if (!ok) return false;
      x.mode = OperandMode::NoValue;
      return true;
    }

    case BuiltinId::Close: {
      bool ok = underIs(x.type, [&](Type* u) {
        auto* ch = as<Chan>(u);
        if (ch == nullptr) {
          errorf(operandPos(x), "invalid operation: cannot close non-channel ", x.expr);
          return false;
        }
        if (ch->dir == ChanDir::RecvOnly) {
          errorf(operandPos(x), "invalid operation: cannot close receive-only channel ", x.expr);
          return false;
        }
        return true;
      });
      if (!ok) return false;
      x.mode = OperandMode::NoValue;
      return true;
    }

    case BuiltinId::Complex: {
      Operand& y = args[1];
      // Untyped arguments take the other's type; two untyped constants stay untyped.
      int d = (isUntyped(x.type) ? 1 : 0) | (isUntyped(y.type) ? 2 : 0);
      switch (d) {
        case 1: convertUntyped(x, y.type); break;
        case 2: convertUntyped(y, x.type); break;
        case 3:
          if (x.mode == OperandMode::Constant && y.mode == OperandMode::Constant) {
            auto toFloat = [](Operand& o) {
              if (isNumeric(o.type) && constant::sign(constant::imag(o.val)) == 0)
                o.type = basicType(BasicKind::UntypedFloat);
            };
            toFloat(x);
            toFloat(y);
          } else {
            convertUntyped(x, basicType(BasicKind::Float64));
            convertUntyped(y, basicType(BasicKind::Float64));
          }
          break;
        default: break;
      }
      if (x.invalid() || y.invalid()) return false;
      if (!identical(x.type, y.type)) {
        errorf(operandPos(x), "invalid operation: ", call, " (mismatched types ", x.type, " and ", y.type, ")");
        return false;
      }
      Type* res = applyTypeFunc(*this, complexOf, x, id);
      if (res == nullptr) {
        errorf(operandPos(x), "invalid argument: arguments have type ", x.type, ", expected floating-point");
        return false;
      }
      if (x.mode == OperandMode::Constant && y.mode == OperandMode::Constant) {
        x.val = constant::makeComplex(constant::toFloat(x.val), constant::toFloat(y.val));
      } else {
        x.mode = OperandMode::Value;
      }
      x.type = res;
      return true;
    }

    case BuiltinId::Copy: {
      Operand& y = args[1];
      // copy([]byte, string) is special.
      bool special = false;
      Operand probe = x;
      if (assignableTo(*this, probe, make<Slice>(universeByte()), nullptr)) {
        bool hasString = false;
        special = bytesOrString(y.type, &hasString);
      }
      if (!special) {
        Type* dst = sliceElem(*this, x, "copy");
        if (dst == nullptr) return false;
        Type* src = nullptr;
        if (allString(y.type)) {
          src = universeByte();
        } else {
          src = sliceElem(*this, y, "copy");
          if (src == nullptr) return false;
        }
        if (!identical(dst, src)) {
          errorf(operandPos(x), "invalid copy: arguments ", x.expr, " and ", y.expr,
                 " have different element types ", dst, " and ", src);
          return false;
        }
      }
      x.mode = OperandMode::Value;
      x.type = basicType(BasicKind::Int);
      return true;
    }

    case BuiltinId::Delete: {
      Type* key = nullptr;
      bool ok = underIs(x.type, [&](Type* u) {
        auto* m = as<Map>(u);
        if (m == nullptr) {
          errorf(operandPos(x), "invalid argument: ", x.expr, " is not a map");
          return false;
        }
        if (key != nullptr && !identical(m->key, key)) {
          errorf(operandPos(x), "invalid argument: maps of ", x.expr, " must have identical key types");
          return false;
        }
        key = m->key;
        return true;
      });
      if (!ok) return false;
      x = args[1];
      assignment(x, key, "argument to delete");
      if (x.invalid()) return false;
      x.mode = OperandMode::NoValue;
      return true;
    }

    case BuiltinId::Imag:
    case BuiltinId::Real: {
      // An untyped constant argument stays untyped (a complex constant).
      if (isUntyped(x.type)) {
        if (x.mode == OperandMode::Constant) {
          if (isNumeric(x.type)) x.type = basicType(BasicKind::UntypedComplex);
        } else {
          convertUntyped(x, basicType(BasicKind::Complex128));
          if (x.invalid()) return false;
        }
      }
      Type* res = applyTypeFunc(*this, floatOf, x, id);
      if (res == nullptr) {
        errorf(operandPos(x), "invalid argument: argument has type ", x.type, ", expected complex type");
        return false;
      }
      if (x.mode == OperandMode::Constant) {
        x.val = id == BuiltinId::Real ? constant::real(x.val) : constant::imag(x.val);
      } else {
        x.mode = OperandMode::Value;
      }
      x.type = res;
      return true;
    }

    case BuiltinId::Make: {
      syntax::Expr* arg0 = argList[0];
      Type* T = varType(arg0);
      if (!isValid(T)) return false;
      Type* cu = commonUnderlying(T);
      std::size_t min = 0;
      if (isa<Slice>(cu)) {
        min = 2;
      } else if (isa<Map>(cu) || isa<Chan>(cu)) {
        min = 1;
      } else {
        errorf(syntax::nodePos(arg0), "invalid argument: cannot make ", arg0,
               cu == nullptr ? ": no specific type" : ": type must be slice, map, or channel");
        use(argList.subspan(1));
        return false;
      }
      if (nargs < min || min + 1 < nargs) {
        errorf(syntax::nodePos(call), "invalid operation: ", call, " expects ", min, " or ", min + 1,
               " arguments; found ", nargs);
        use(argList.subspan(1));
        return false;
      }
      std::vector<std::int64_t> sizes;
      for (syntax::Expr* arg : argList.subspan(1)) {
        std::int64_t size = index(arg, -1, nullptr);
        if (size >= 0) sizes.push_back(size);
      }
      if (sizes.size() == 2 && sizes[0] > sizes[1])
        errorf(syntax::nodePos(argList[1]), "invalid argument: length and capacity swapped");
      x.mode = OperandMode::Value;
      x.type = T;
      return true;
    }

    case BuiltinId::Max:
    case BuiltinId::Min: {
      Token op = id == BuiltinId::Max ? Token::GTR : Token::LSS;
      for (std::size_t i = 0; i < args.size(); ++i) {
        Operand& a = args[i];
        if (!allOrdered(a.type)) {
          errorf(operandPos(a), "invalid argument: ", a.expr, " cannot be ordered");
          return false;
        }
        if (i == 0) continue;
        matchTypes(x, a);
        if (x.invalid()) return false;
        if (!identical(x.type, a.type)) {
          errorf(operandPos(a), "invalid argument: mismatched types ", x.type, " (previous argument) and ", a.type,
                 " (type of ", a.expr, ")");
          return false;
        }
        if (x.mode == OperandMode::Constant && a.mode == OperandMode::Constant) {
          if (constant::compare(a.val, op, x.val)) x = a;
        } else {
          x.mode = OperandMode::Value;
        }
      }
      // A non-constant result gets its final (default) type.
      if (x.mode != OperandMode::Constant) {
        x.mode = OperandMode::Value;
        assignment(x, emptyInterface(), "argument to built-in");
        if (x.invalid()) return false;
      }
      for (Operand& a : args) updateExprType(a.expr, x.type, true);
      return true;
    }

    case BuiltinId::New: {
      syntax::Expr* arg = argList[0];
      exprOrType(x, arg, false);
      exclude(x, modeBit(OperandMode::NoValue) | modeBit(OperandMode::Builtin));
      switch (x.mode) {
        case OperandMode::Invalid: return false;
        case OperandMode::TypeExpr: validVarType(arg, x.type); break;
        default:
          // new(expr) since go1.26: a pointer to a copy of the value.
          if (isUntyped(x.type)) {
            assignment(x, nullptr, "argument to new");
            if (x.invalid()) return false;
          }
          break;
      }
      x.mode = OperandMode::Value;
      x.type = make<Pointer>(x.type);
      return true;
    }

    case BuiltinId::Panic: {
      // A panic call may end a function with results (for missing-return checks).
      if (env.sig != nullptr && env.sig->results != nullptr && env.sig->results->size() > 0 &&
          env.isPanic != nullptr)
        env.isPanic->insert(call);
      assignment(x, emptyInterface(), "argument to panic");
      if (x.invalid()) return false;
      x.mode = OperandMode::NoValue;
      return true;
    }

    case BuiltinId::Print:
    case BuiltinId::Println: {
      for (Operand& a : args) {
        assignment(a, nullptr, "argument to built-in print");
        if (a.invalid()) return false;
      }
      x.mode = OperandMode::NoValue;
      return true;
    }

    case BuiltinId::Recover:
      x.mode = OperandMode::Value;
      x.type = emptyInterface();
      return true;

    case BuiltinId::Add: {
      assignment(x, basicType(BasicKind::UnsafePointer), "argument to unsafe.Add");
      if (x.invalid()) return false;
      if (!isValidIndex(*this, args[1], "length", true)) return false;
      x.mode = OperandMode::Value;
      x.type = basicType(BasicKind::UnsafePointer);
      return true;
    }

    case BuiltinId::Alignof:
    case BuiltinId::Sizeof: {
      assignment(x, nullptr, id == BuiltinId::Sizeof ? "argument to unsafe.Sizeof" : "argument to unsafe.Alignof");
      if (x.invalid()) return false;
      if (hasVarSize(x.type, 0)) {
        x.mode = OperandMode::Value;
      } else {
        std::int64_t v = id == BuiltinId::Sizeof ? sizeofType(*this, x.type) : alignofType(*this, x.type);
        if (v < 0) {
          errorf(operandPos(x), x.expr, " is too large");
          return false;
        }
        x.mode = OperandMode::Constant;
        x.val = constant::makeInt64(v);
      }
      x.type = basicType(BasicKind::Uintptr);
      return true;
    }

    case BuiltinId::Offsetof: {
      syntax::Expr* arg0 = argList[0];
      auto* selx = syntax::as<syntax::SelectorExpr>(unparen(arg0));
      if (selx == nullptr) {
        errorf(syntax::nodePos(arg0), "invalid argument: ", arg0, " is not a selector expression");
        use(std::span<syntax::Expr* const>(&arg0, 1));
        return false;
      }
      expr(nullptr, x, selx->X);
      if (x.invalid()) return false;
      Type* base = x.type;
      if (auto* p = as<Pointer>(underlying(base)); p != nullptr && isa<Struct>(underlying(p->elem))) base = p->elem;
      LookupResult found = lookupFieldOrMethod(base, false, pkg, selx->Sel->Name());
      if (found.obj == nullptr) {
        errorf(operandPos(x), "invalid argument: ", base, " has no single field ", selx->Sel->Name());
        return false;
      }
      if (isa<Func>(found.obj)) {
        errorf(syntax::nodePos(arg0), "invalid argument: ", arg0, " is a method value");
        return false;
      }
      if (found.indirect) {
        errorf(operandPos(x), "invalid argument: field ", selx->Sel->Name(), " is embedded via a pointer in ", base);
        return false;
      }
      recordUse(selx->Sel, found.obj);
      recordSelection(selx, 0, base, found.obj, found.index, false);
      Operand sel;
      sel.mode = x.mode == OperandMode::Variable ? OperandMode::Variable : OperandMode::Value;
      sel.expr = selx;
      sel.type = found.obj->type();
      record(sel);
      if (hasVarSize(base, 0)) {
        x.mode = OperandMode::Value;
      } else {
        std::int64_t offs = offsetofField(*this, base, found.index);
        if (offs < 0) {
          errorf(operandPos(x), x.expr, " is too large");
          return false;
        }
        x.mode = OperandMode::Constant;
        x.val = constant::makeInt64(offs);
      }
      x.type = basicType(BasicKind::Uintptr);
      return true;
    }

    case BuiltinId::Slice: {
      auto* ptr = as<Pointer>(commonUnderlying(x.type));
      if (ptr == nullptr) {
        errorf(operandPos(x), "invalid argument: ", x.expr, " is not a pointer");
        return false;
      }
      if (!isValidIndex(*this, args[1], "length", false)) return false;
      x.mode = OperandMode::Value;
      x.type = make<Slice>(ptr->elem);
      return true;
    }

    case BuiltinId::SliceData: {
      auto* slice = as<Slice>(commonUnderlying(x.type));
      if (slice == nullptr) {
        errorf(operandPos(x), "invalid argument: ", x.expr, " is not a slice");
        return false;
      }
      x.mode = OperandMode::Value;
      x.type = make<Pointer>(slice->elem);
      return true;
    }

    case BuiltinId::String: {
      assignment(x, make<Pointer>(universeByte()), "argument to unsafe.String");
      if (x.invalid()) return false;
      if (!isValidIndex(*this, args[1], "length", false)) return false;
      x.mode = OperandMode::Value;
      x.type = basicType(BasicKind::String);
      return true;
    }

    case BuiltinId::StringData:
      assignment(x, basicType(BasicKind::String), "argument to unsafe.StringData");
      if (x.invalid()) return false;
      x.mode = OperandMode::Value;
      x.type = make<Pointer>(universeByte());
      return true;

    case BuiltinId::Assert:
      if (x.mode != OperandMode::Constant || !isBoolean(x.type)) {
        errorf(operandPos(x), "invalid argument: ", x.expr, " is not a boolean constant");
        return false;
      }
      if (!constant::boolVal(x.val)) errorf(syntax::nodePos(call), call, " failed");
      return true;

    case BuiltinId::Trace:
      // Test support of the toolchain; here it only checks its arguments.
      for (syntax::Expr* arg : argList) {
        Operand t;
        rawExpr(nullptr, t, arg, nullptr, false);
      }
      x.mode = OperandMode::NoValue;
      return true;
  }
  return false;
}

}  // namespace golang::types
