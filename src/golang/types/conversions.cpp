// Conversions T(x): constant conversions, convertibility of values, and
// conversions involving type parameters.
#include <string>

#include "golang/types/expr_internal.h"

namespace golang::types {

namespace {

bool isBasicKind(Type* t, BasicKind k) {
  auto* b = as<Basic>(underlying(t));
  return b != nullptr && b->basicKind == k;
}

bool isUintptr(Type* t) { return isBasicKind(t, BasicKind::Uintptr); }
bool isUnsafePointer(Type* t) { return isBasicKind(t, BasicKind::UnsafePointer); }
bool isPointer(Type* t) { return isa<Pointer>(underlying(t)); }

bool isBytesOrRunes(Type* t) {
  if (auto* s = as<Slice>(underlying(t))) {
    auto* b = as<Basic>(underlying(s->elem));
    return b != nullptr && (b->basicKind == BasicKind::Uint8 || b->basicKind == BasicKind::Int32);
  }
  return false;
}

// encodeRune appends the UTF-8 encoding of r (U+FFFD for invalid code points).
void encodeRune(std::string& out, std::uint32_t r) {
  if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = 0xFFFD;
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

// constConvertibleTo: constant x converts to T (a basic type); val receives the result.
bool constConvertibleTo(Checker& check, Operand& x, Type* T, constant::Value* val) {
  auto* t = as<Basic>(underlying(T));
  if (t == nullptr) return false;
  if (representableConst(check, x.val, t, val)) return true;
  if (isInteger(x.type) && isString(t)) {
    bool exact = false;
    std::uint64_t i = constant::uint64Val(x.val, &exact);
    std::uint32_t codepoint = exact && i <= 0x10FFFF ? static_cast<std::uint32_t>(i) : 0xFFFD;
    if (val != nullptr) {
      std::string s;
      encodeRune(s, codepoint);
      *val = constant::makeString(std::move(s));
    }
    return true;
  }
  return false;
}

}  // namespace

void Checker::conversion(Operand& x, Type* T) {
  bool constArg = x.mode == OperandMode::Constant;
  bool ok = false;
  std::string cause;

  if (constArg && isConstType(T)) {
    constant::Value v = x.val;
    ok = constConvertibleTo(*this, x, T, &v);
    if (ok) x.val = std::move(v);
    // A clearer message for integer overflow.
    if (!ok && isInteger(x.type) && isInteger(T)) {
      errorf(operandPos(x), "constant ", x.val.string(), " overflows ", T);
      x.mode = OperandMode::Invalid;
      return;
    }
  } else if (constArg && isTypeParam(T)) {
    ok = underIs(T, [&](Type* u) {
      if (u == nullptr) return false;  // no specific types
      if (isString(x.type) && isBytesOrRunes(u)) return true;
      return constConvertibleTo(*this, x, u, nullptr);
    });
    x.mode = OperandMode::Value;  // type parameters are not constants
  } else if (convertibleTo(*this, x, T, &cause)) {
    ok = true;
    x.mode = OperandMode::Value;
  }

  if (!ok) {
    if (reportsErrors()) {
      if (!cause.empty())
        errorf(operandPos(x), "cannot convert ", describe(x), " to type ", T, ": ", cause);
      else
        errorf(operandPos(x), "cannot convert ", describe(x), " to type ", T);
    }
    x.mode = OperandMode::Invalid;
    return;
  }

  // The untyped operand gets its final type: T, or its default type when T
  // is an interface or not a constant type; an integer converted to a
  // string stays untyped.
  if (isUntyped(x.type)) {
    Type* final = T;
    if (isNonTypeParamInterface(T) || (constArg && !isConstType(T)) || isNil(x)) {
      final = defaultType(x.type);
    } else if (x.mode == OperandMode::Constant && isInteger(x.type) && allString(T)) {
      final = x.type;
    }
    updateExprType(x.expr, final, true);
  }
  x.type = T;
}

bool convertibleTo(Checker& check, Operand& x, Type* T, std::string* cause) {
  if (assignableTo(check, x, T, cause)) return true;

  Type* V = unalias(x.type);
  T = unalias(T);
  Type* Vu = underlying(V);
  Type* Tu = underlying(T);
  auto* Vp = as<TypeParam>(V);
  auto* Tp = as<TypeParam>(T);

  // Identical underlying types, ignoring tags.
  if (identicalIgnoreTags(Vu, Tu) && Vp == nullptr && Tp == nullptr) return true;

  // Unnamed pointers to identical base types, ignoring tags.
  if (auto* vp = as<Pointer>(V)) {
    if (auto* tp = as<Pointer>(T)) {
      if (identicalIgnoreTags(underlying(vp->elem), underlying(tp->elem)) && !isTypeParam(vp->elem) &&
          !isTypeParam(tp->elem))
        return true;
    }
  }

  if (isIntegerOrFloat(Vu) && isIntegerOrFloat(Tu)) return true;
  if (isComplex(Vu) && isComplex(Tu)) return true;
  if ((isInteger(Vu) || isBytesOrRunes(Vu)) && isString(Tu)) return true;
  if (isString(Vu) && isBytesOrRunes(Tu)) return true;
  if ((isPointer(Vu) || isUintptr(Vu)) && isUnsafePointer(Tu)) return true;
  if (isUnsafePointer(Vu) && (isPointer(Tu) || isUintptr(Tu))) return true;

  // Slices to arrays or array pointers of the same element type.
  if (auto* s = as<Slice>(Vu)) {
    if (auto* a = as<Array>(Tu)) {
      if (identical(s->elem, a->elem)) return true;
    } else if (auto* p = as<Pointer>(Tu)) {
      if (auto* pa = as<Array>(underlying(p->elem)); pa != nullptr && identical(s->elem, pa->elem)) return true;
    }
  }

  if (Vp == nullptr && Tp == nullptr) return false;

  // Type parameters: every pair of types of the type sets must convert.
  if (Vp != nullptr && Tp != nullptr) {
    Operand y = x;
    return typeParamTerms(Vp, [&](const Term* v) {
      if (v == nullptr) return false;
      y.type = v->type;
      return typeParamTerms(Tp, [&](const Term* t) {
        if (t == nullptr) return false;
        return convertibleTo(check, y, t->type, cause);
      });
    });
  }
  if (Vp != nullptr) {
    Operand y = x;
    return typeParamTerms(Vp, [&](const Term* v) {
      if (v == nullptr) return false;
      y.type = v->type;
      return convertibleTo(check, y, T, cause);
    });
  }
  return typeParamTerms(Tp, [&](const Term* t) {
    if (t == nullptr) return false;
    return convertibleTo(check, x, t->type, cause);
  });
}

}  // namespace golang::types
