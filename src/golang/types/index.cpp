// Index and slice expressions: arrays, pointers to arrays, slices, strings,
// maps and type parameters; generic instantiation through x[T] is
// recognised here and finished by funcInst or the type checker.
#include <array>
#include <span>

#include "golang/types/expr_internal.h"

namespace golang::types {

namespace {

// indicesOf gives the index expressions of an IndexExpr or IndexListExpr.
std::span<syntax::Expr*> indicesOf(syntax::Expr* e) {
  // The one-element span points at the Index field inside the node, so nothing is copied and the
  // span is good for as long as the node is.
  if (auto* ix = syntax::as<syntax::IndexExpr>(e)) return std::span<syntax::Expr*>(&ix->Index, 1);
  if (auto* il = syntax::as<syntax::IndexListExpr>(e)) return il->Indices;
  return {};
}

syntax::Expr* indexedOperand(syntax::Expr* e) {
  if (auto* ix = syntax::as<syntax::IndexExpr>(e)) return ix->X;
  if (auto* il = syntax::as<syntax::IndexListExpr>(e)) return il->X;
  return nullptr;
}

}  // namespace

// Reports whether x can serve as an index or size. On success a constant x.val has been brought
// into int's range, which lets callers read it with int64Val.
bool isValidIndex(Checker& check, Operand& x, const char* what, bool allowNegative) {
  if (x.invalid()) return false;
  // Spec: an untyped constant index must be representable as an int.
  check.convertUntyped(x, basicType(BasicKind::Int));
  if (x.invalid()) return false;
  if (!allInteger(x.type)) {
    check.errorf(operandPos(x), "invalid argument: ", what, " ", x.expr, " must be integer");
    return false;
  }
  if (x.mode == OperandMode::Constant) {
    // The sign is looked at only when the value is known; an unknown constant passes here without
    // a message.
    if (!allowNegative && x.val.known() && constant::sign(x.val) < 0) {
      check.errorf(operandPos(x), "invalid argument: ", what, " ", x.expr, " must not be negative");
      return false;
    }
    // A typed constant is not covered by the untyped conversion above. A uint64 constant 1<<63 has
    // an integer type, for example, yet does not fit a 64-bit int.
    if (!representableConst(check, x.val, basicType(BasicKind::Int), &x.val)) {
      check.errorf(operandPos(x), "invalid argument: ", what, " ", x.expr, " overflows int");
      return false;
    }
  }
  return true;
}

// Returns the value of a constant index, or -1 when there is none to use: the index is invalid,
// out of bounds, unknown or simply not constant. A caller that must tell a valid non-constant
// index from a bad one passes type, which stays invalid on errors.
std::int64_t Checker::index(syntax::Expr* indexExpr, std::int64_t max, Type** type) {
  if (type != nullptr) *type = invalidType();
  Operand x;
  expr(nullptr, x, indexExpr);
  if (!isValidIndex(*this, x, "index", false)) return -1;
  if (x.mode != OperandMode::Constant) {
    if (type != nullptr) *type = x.type;
    return -1;
  }
  if (!x.val.known()) return -1;
  std::int64_t v = constant::int64Val(x.val);
  // The limit is exclusive and a negative max means no limit. With max 3, index 2 passes and index
  // 3 is reported.
  if (max >= 0 && v >= max) {
    errorf(operandPos(x), "invalid argument: index ", x.val.string(), " out of bounds [0:", max, "]");
    return -1;
  }
  if (type != nullptr) *type = x.type;
  return v;
}

bool Checker::indexExpr(Operand& x, syntax::Expr* e) {
  std::span<syntax::Expr*> indices = indicesOf(e);
  exprOrType(x, indexedOperand(e), true);
  switch (x.mode) {
    case OperandMode::Invalid: use(indices); return false;
    case OperandMode::TypeExpr:
      // A generic type instantiated with type arguments.
      x.mode = OperandMode::Invalid;
      x.type = varType(e);
      if (isValid(x.type)) x.mode = OperandMode::TypeExpr;
      return false;
    case OperandMode::Value:
      if (auto* sig = as<Signature>(underlying(x.type)); sig != nullptr && !sig->typeParams.empty()) return true;
      break;
    default: break;
  }

  // x should not be generic at this point, but be safe.
  if (isGeneric(x.type)) {
    errorf(operandPos(x), "cannot use generic type ", x.expr, " without instantiation");
    x.mode = OperandMode::Invalid;
    return false;
  }

  auto singleIndex = [&]() -> syntax::Expr* {
    if (indices.empty()) {
      errorf(syntax::nodePos(e), "index expression with 0 indices");
      return nullptr;
    }
    if (indices.size() > 1) errorf(syntax::nodePos(indices[1]), "invalid operation: more than one index");
    return indices[0];
  };
  auto mapIndex = [&](Type* key, Type* elem) {
    syntax::Expr* ix = singleIndex();
    if (ix == nullptr) {
      x.mode = OperandMode::Invalid;
      return;
    }
    Operand k;
    expr(nullptr, k, ix);
    assignDiscarded(k, key, "map index");
    x.mode = OperandMode::MapIndex;
    x.type = elem;
    x.expr = e;
  };

  bool valid = false;
  std::int64_t length = -1;
  Type* u = underlying(x.type);
  switch (u->kind) {
    case TypeKind::Basic:
      if (isString(u)) {
        valid = true;
        if (x.mode == OperandMode::Constant) length = static_cast<std::int64_t>(constant::stringLen(x.val));
        x.mode = OperandMode::Value;
        x.type = universeByte();  // indexing a string gives a byte
      }
      break;
    case TypeKind::Array: {
      auto* a = static_cast<Array*>(u);
      valid = true;
      length = a->len;
      if (x.mode != OperandMode::Variable) x.mode = OperandMode::Value;
      x.type = a->elem;
      break;
    }
    case TypeKind::Pointer:
      if (auto* a = as<Array>(underlying(static_cast<Pointer*>(u)->elem))) {
        valid = true;
        length = a->len;
        x.mode = OperandMode::Variable;
        x.type = a->elem;
      }
      break;
    case TypeKind::Slice:
      valid = true;
      x.mode = OperandMode::Variable;
      x.type = static_cast<Slice*>(u)->elem;
      break;
    case TypeKind::Map: {
      auto* m = static_cast<Map*>(u);
      mapIndex(m->key, m->elem);
      return false;
    }
    case TypeKind::Interface: {
      if (!isTypeParam(x.type)) break;
      // Every type of the type set must index the same way.
      Type* key = nullptr;
      Type* elem = nullptr;
      OperandMode mode = OperandMode::Variable;
      bool ok = underIs(x.type, [&](Type* t) {
        std::int64_t l = -1;
        Type* k = nullptr;
        Type* el = nullptr;
        if (t == nullptr) return false;
        switch (t->kind) {
          case TypeKind::Basic:
            if (isString(t)) {
              el = universeByte();
              mode = OperandMode::Value;
            }
            break;
          case TypeKind::Array:
            l = static_cast<Array*>(t)->len;
            el = static_cast<Array*>(t)->elem;
            if (x.mode != OperandMode::Variable) mode = OperandMode::Value;
            break;
          case TypeKind::Pointer:
            if (auto* a = as<Array>(underlying(static_cast<Pointer*>(t)->elem))) {
              l = a->len;
              el = a->elem;
            }
            break;
          case TypeKind::Slice: el = static_cast<Slice*>(t)->elem; break;
          case TypeKind::Map:
            k = static_cast<Map*>(t)->key;
            el = static_cast<Map*>(t)->elem;
            break;
          default: break;
        }
        if (el == nullptr) return false;
        if (elem == nullptr) {
          length = l;
          key = k;
          elem = el;
          return true;
        }
        if ((key == nullptr) != (k == nullptr) || (key != nullptr && !identical(key, k))) return false;
        if (!identical(elem, el)) return false;
        if (l >= 0 && l < length) length = l;
        return true;
      });
      if (ok && elem != nullptr) {
        if (key != nullptr) {
          mapIndex(key, elem);
          return false;
        }
        valid = true;
        x.mode = mode;
        x.type = elem;
      }
      break;
    }
    default: break;
  }

  if (!valid) {
    errorf(operandPos(x), "invalid operation: cannot index ", x.expr);
    use(indices);
    x.mode = OperandMode::Invalid;
    return false;
  }
  syntax::Expr* ix = singleIndex();
  if (ix == nullptr) {
    x.mode = OperandMode::Invalid;
    return false;
  }
  if (x.type == nullptr) x.type = invalidType();
  index(ix, length, nullptr);
  return false;
}

void Checker::sliceExpr(Operand& x, syntax::SliceExpr* e) {
  std::array<syntax::Expr*, 3> parts{e->Low, e->High, e->Max};
  expr(nullptr, x, e->X);
  if (x.invalid()) {
    use(parts);
    return;
  }

  // The common underlying type of the operand's type set (strings count as []byte).
  Type* cu = nullptr;
  bool hasString = false;
  bool ok = typeSetMembers(x.type, [&](Type*, Type* u) {
    if (u == nullptr) {
      errorf(operandPos(x), "cannot slice ", x.expr, ": no specific type in ", x.type);
      return false;
    }
    if (isString(u)) {
      // Replacing a string by []byte lets a type set of string and []byte agree on one underlying
      // type; hasString remembers that this happened.
      u = make<Slice>(universeByte());
      hasString = true;
    }
    if (cu == nullptr) {
      cu = u;
      return true;
    }
    if (!identical(cu, u)) {
      errorf(operandPos(x), "cannot slice ", x.expr, ": types have different underlying types");
      return false;
    }
    return true;
  });
  if (!ok) cu = nullptr;
  if (cu != nullptr && hasString) {
    // One string in the type set is enough to apply the string rules, including the ban on 3-index
    // slices.
    cu = basicType(BasicKind::String);
    if (!isTypeParam(x.type)) cu = underlying(x.type);  // an untyped string stays untyped
  }

  bool valid = false;
  std::int64_t length = -1;
  // Both failing paths of the callback have already reported an error, so none is added.
  if (cu == nullptr) {
    x.mode = OperandMode::Invalid;
    return;
  }
  switch (cu->kind) {
    case TypeKind::Basic:
      if (isString(cu)) {
        if (e->Slice3) {
          errorf(syntax::nodePos(e->Max != nullptr ? e->Max : e), "invalid operation: 3-index slice of string");
          x.mode = OperandMode::Invalid;
          return;
        }
        valid = true;
        if (x.mode == OperandMode::Constant) length = static_cast<std::int64_t>(constant::stringLen(x.val));
        // A sliced untyped string is a string.
        if (isUntyped(x.type)) x.type = basicType(BasicKind::String);
      }
      break;
    case TypeKind::Array: {
      auto* a = static_cast<Array*>(cu);
      valid = true;
      length = a->len;
      // Slicing an array refers to its storage, which requires an addressable operand. A pointer
      // to an array needs no such check.
      if (x.mode != OperandMode::Variable) {
        errorf(operandPos(x), "invalid operation: cannot slice unaddressable value ", x.expr);
        x.mode = OperandMode::Invalid;
        return;
      }
      x.type = make<Slice>(a->elem);
      break;
    }
    case TypeKind::Pointer:
      if (auto* a = as<Array>(underlying(static_cast<Pointer*>(cu)->elem))) {
        valid = true;
        length = a->len;
        x.type = make<Slice>(a->elem);
      }
      break;
    // x.type is left alone, so slicing a named slice type gives that same named type.
    case TypeKind::Slice: valid = true; break;
    default: break;
  }
  if (!valid) {
    errorf(operandPos(x), "cannot slice ", x.expr);
    x.mode = OperandMode::Invalid;
    return;
  }
  x.mode = OperandMode::Value;

  if (e->Slice3 && (e->High == nullptr || e->Max == nullptr)) {
    errorf(e->Rbrack, "2nd and 3rd index required in 3-index slice");
    x.mode = OperandMode::Invalid;
    return;
  }

  // Constant indices must be in range and non-decreasing.
  std::array<std::int64_t, 3> ind{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::int64_t v = -1;
    if (parts[i] != nullptr) {
      // A slice bound may equal the length, while the limit of index is exclusive. For an array of
      // length 4 the limit is 5, so a[4:] is accepted.
      std::int64_t max = length >= 0 ? length + 1 : -1;
      std::int64_t got = index(parts[i], max, nullptr);
      if (got >= 0) v = got;
    } else if (i == 0) {
      v = 0;
    } else if (length >= 0) {
      // An omitted upper bound stands for the length; when that is unknown, the entry stays -1 and
      // is skipped in the comparison.
      v = length;
    }
    ind[i] = v;
  }
  for (std::size_t i = 0; i + 1 < ind.size(); ++i) {
    if (ind[i] <= 0) continue;
    // Each bound is compared with all later ones, since the middle one may be unknown: s[5:n:3]
    // gives 5, -1, 3 and is still reported.
    for (std::size_t j = i + 1; j < ind.size(); ++j) {
      if (ind[j] >= 0 && ind[j] < ind[i]) {
        // parts[j] is not null here: an omitted bound holds the length or -1, and no accepted
        // index exceeds a known length.
        errorf(syntax::nodePos(parts[j]), "invalid slice indices: ", ind[j], " < ", ind[i]);
        return;
      }
    }
  }
}

}  // namespace golang::types
