// Constants: representability of constant values in basic types, overflow
// of untyped constants, and the implicit conversion of untyped operands.
#include <string>

#include "golang/types/expr_internal.h"

namespace golang::types {

using syntax::Token;

// Tests constant values against basic types and carries the outcome back into operands. The check
// runs from a yes-or-no test with optional rounding, through a ConvertError, to a message and an
// operand marked Invalid; on success the operand takes the converted value. Results of constant
// operations go the same way if typed, while untyped integers only face a bit-length limit. A size
// of 0 bits stands for a type without a fixed width, which fitsInteger refuses.
unsigned sizeInBits(Checker& check, Basic* b) {
  if (b == nullptr) return 0;
  switch (b->basicKind) {
    case BasicKind::Int8:
    case BasicKind::Uint8: return 8;
    case BasicKind::Int16:
    case BasicKind::Uint16: return 16;
    case BasicKind::Int32:
    case BasicKind::Uint32:
    case BasicKind::Float32: return 32;
    case BasicKind::Int64:
    case BasicKind::Uint64:
    case BasicKind::Float64:
    case BasicKind::Complex64: return 64;
    case BasicKind::Complex128: return 128;
    case BasicKind::Int:
    case BasicKind::Uint:
    case BasicKind::Uintptr: return static_cast<unsigned>(wordSize(check) * 8);
    default: return 0;
  }
}

// The result must be read before *rounded: the integer path stores the value ahead of its range
// test, while the unknown, string, bool and untyped float or complex paths leave *rounded alone.
bool representableConst(Checker& check, const constant::Value& x, Basic* typ, constant::Value* rounded) {
  if (!x.known()) return true;  // avoid follow-up errors
  if (isInteger(typ)) {
    constant::Value v = constant::toInt(x);
    // toInt gives Unknown for a real fraction, so 2.0 passes on as 2 but 1.5 stops here.
    if (v.kind() != constant::Kind::Int) return false;
    if (rounded != nullptr) *rounded = v;
    switch (typ->basicKind) {
      case BasicKind::UntypedInt: return true;
      case BasicKind::Int:
      case BasicKind::Int8:
      case BasicKind::Int16:
      case BasicKind::Int32:
      // For Int8 and the value 300, the width is 8 and the allowed range -128 to 127, so this is
      // false.
      case BasicKind::Int64: return constant::fitsInteger(v, sizeInBits(check, typ), false);
      default: return constant::fitsInteger(v, sizeInBits(check, typ), true);
    }
  }
  if (isFloat(typ)) {
    constant::Value v = constant::toFloat(x);
    if (v.kind() != constant::Kind::Float && v.kind() != constant::Kind::Int) return false;
    switch (typ->basicKind) {
      case BasicKind::Float32: {
        // Lost precision is accepted and only overflow fails: 0.1 becomes the nearest float32,
        // while 1e39 rounds to infinity and is refused.
        auto r = constant::roundFloat32(v);
        if (!r) return false;
        if (rounded != nullptr) *rounded = *r;
        return true;
      }
      case BasicKind::Float64: {
        auto r = constant::roundFloat64(v);
        if (!r) return false;
        if (rounded != nullptr) *rounded = *r;
        return true;
      }
      default: return true;  // untyped: the value stays as it is
    }
  }
  if (isComplex(typ)) {
    constant::Value v = constant::toComplex(x);
    if (v.kind() != constant::Kind::Complex) return false;
    switch (typ->basicKind) {
      case BasicKind::Complex64:
      case BasicKind::Complex128: {
        bool small = typ->basicKind == BasicKind::Complex64;
        // Each part is rounded by itself, and one overflowing part is enough to refuse the whole
        // value.
        auto re = small ? constant::roundFloat32(constant::real(v)) : constant::roundFloat64(constant::real(v));
        auto im = small ? constant::roundFloat32(constant::imag(v)) : constant::roundFloat64(constant::imag(v));
        if (!re || !im) return false;
        if (rounded != nullptr) *rounded = constant::makeComplex(*re, *im);
        return true;
      }
      default: return true;
    }
  }
  if (isString(typ)) return x.kind() == constant::Kind::String;
  if (isBoolean(typ)) return x.kind() == constant::Kind::Bool;
  return false;
}

ConvertError representation(Checker& check, Operand& x, Basic* typ, constant::Value* out) {
  // Starting from x.val matters because representableConst may succeed without writing to v; *out
  // then still receives the original value.
  constant::Value v = x.val;
  if (!representableConst(check, x.val, typ, &v)) {
    if (isNumeric(x.type) && isNumeric(typ)) {
      // An integer type cannot take a fraction; anything else is out of range.
      if (!isInteger(x.type) && isInteger(typ)) return ConvertError::Truncated;
      // With integer operands, both 300 to Int8 and -1 to Uint8 end here. The choice above goes by
      // the types alone, so an untyped float 1000.0 to Int8 counts as Truncated.
      return ConvertError::Overflow;
    }
    return ConvertError::Invalid;
  }
  *out = std::move(v);
  return ConvertError::None;
}

// Only reports; marking the operand Invalid is left to the caller. Callers must rule out
// ConvertError::None first, since the default branch would report it as a failed conversion.
void invalidConversion(Checker& check, ConvertError code, Operand& x, Type* target) {
  if (!check.reportsErrors()) return;
  switch (code) {
    case ConvertError::Truncated: check.errorf(operandPos(x), describe(x), " truncated to ", target); break;
    case ConvertError::Overflow: check.errorf(operandPos(x), describe(x), " overflows ", target); break;
    default: check.errorf(operandPos(x), "cannot convert ", describe(x), " to type ", target); break;
  }
}

void Checker::representable(Operand& x, Basic* typ) {
  constant::Value v;
  ConvertError code = representation(*this, x, typ, &v);
  if (code != ConvertError::None) {
    invalidConversion(*this, code, x, typ);
    x.mode = OperandMode::Invalid;
    return;
  }
  // The rounded value replaces the exact one, so later arithmetic on a float32 constant starts
  // from what the type can hold.
  x.val = std::move(v);
}

void Checker::overflow(Operand& x, Pos opPos) {
  // This has to come before the typed branch, because representableConst accepts an unknown value
  // and would let it through without a message.
  if (!x.val.known()) {
    errorf(opPos, "constant result is not representable");
    return;
  }
  // Typed constants must be representable in their type; untyped ones only
  // have to stay within the precision every compiler must support.
  if (isTyped(x.type)) {
    representable(x, as<Basic>(underlying(x.type)));
    return;
  }
  // The sign does not count: 1<<511 has 512 bits and passes, 1<<512 has 513 and is reported.
  // Untyped floats are not limited here.
  if (x.val.kind() == constant::Kind::Int && constant::bitLen(x.val) > constant::kUntypedIntBits) {
    // Each name ends in a space so that it slots into the message; with no name the text is just
    // "constant overflow".
    const char* op = "";
    if (auto* b = syntax::as<syntax::BinaryExpr>(x.expr)) {
      switch (b->Op) {
        case Token::ADD: op = "addition "; break;
        case Token::SUB: op = "subtraction "; break;
        case Token::XOR: op = "bitwise XOR "; break;
        case Token::MUL: op = "multiplication "; break;
        case Token::SHL: op = "shift "; break;
        default: break;
      }
    } else if (auto* u = syntax::as<syntax::UnaryExpr>(x.expr); u != nullptr && u->Op == Token::XOR) {
      op = "bitwise complement ";
    }
    errorf(opPos, "constant ", op, "overflow");
    // An unknown value passes representableConst, so converting this operand later does not report
    // the same overflow again.
    x.val = constant::makeUnknown();
  }
}

void Checker::convertUntyped(Operand& x, Type* target) {
  constant::Value val;
  ConvertError code = ConvertError::None;
  Type* newType = implicitTypeAndValue(*this, x, target, &val, &code);
  if (code != ConvertError::None) {
    Type* t = target;
    // The message names the underlying type, except for a type parameter, which is shown as
    // itself.
    if (!isTypeParam(target)) t = underlying(target);
    invalidConversion(*this, code, x, t);
    x.mode = OperandMode::Invalid;
    return;
  }
  // An unknown val means no replacement value was supplied, so the operand keeps its own.
  // Otherwise the operand and the value recorded for its expression must change together.
  if (val.known()) {
    x.val = val;
    updateExprVal(x.expr, val);
  }
  if (newType != x.type) {
    x.type = newType;
    // A constant converted to a typed target here needs its remembered
    // untyped record only forgotten: converting it again, as updateExprType
    // does for constant operands met below a root, repeats the checks just
    // made on the same value. (Only types would be recorded, and Info keeps none.)
    if (x.mode == OperandMode::Constant && isTyped(newType)) {
      const UntypedInfo* u = untyped.find(x.expr);
      // Records that are absent, not constant or flagged isLhs still need the full updateExprType
      // call below. u must not be used once the record is erased.
      if (u != nullptr && u->mode == OperandMode::Constant && !u->isLhs) {
        untyped.erase(x.expr);
        return;
      }
    }
    updateExprType(x.expr, newType, false);
  }
}

}  // namespace golang::types
