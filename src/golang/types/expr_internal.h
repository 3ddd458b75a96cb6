// Helpers shared by the expression files (expr, call, builtins, conversions,
// const, index, literals, assignments): operand relations (assignability,
// convertibility, implicit conversion of untyped values), representability,
// the members of a type set, and operand descriptions for messages.
// Internal to golang_types.
//
// Owns: nothing. Calls: checker.h and the contract headers.
#pragma once

#include <cstdint>
#include <string>

#include "golang/types/checker.h"
#include "golang/types/predicates.h"
#include "golang/types/typeset.h"
#include "golang/types/universe.h"

namespace golang::types {

// Why an untyped value does not convert implicitly (go/types' error codes).
enum class ConvertError : std::uint8_t { None, Invalid, Truncated, Overflow };

inline constexpr unsigned modeBit(OperandMode m) { return 1u << static_cast<unsigned>(m); }

// isNil: the operand is the untyped nil value.
inline bool isNil(const Operand& x) {
  return x.mode == OperandMode::Value && x.type == basicType(BasicKind::UntypedNil);
}

// operandPos is where messages about x go.
inline Pos operandPos(const Operand& x) { return x.expr != nullptr ? syntax::nodePos(x.expr) : NoPos; }

// typeSetMembers calls f(t, u) for each type of t's type set and its
// underlying type: t itself when it is not a type parameter, f(nullptr,
// nullptr) when a type parameter has no specific types. Stops when f
// returns false; the result says whether every call returned true.
template <class F>
bool typeSetMembers(Type* t, F&& f) {
  if (!isTypeParam(t)) return f(t, underlying(t));
  std::span<Term> terms = specificTerms(t);
  if (terms.empty()) return f(static_cast<Type*>(nullptr), static_cast<Type*>(nullptr));
  for (const Term& term : terms) {
    if (!f(term.type, underlying(term.type))) return false;
  }
  return true;
}

// typeParamTerms calls f(term) for each term of a type parameter's
// constraint (f(nullptr) when there are none), go/types' TypeParam.is.
template <class F>
bool typeParamTerms(Type* tp, F&& f) {
  std::span<Term> terms = specificTerms(tp);
  if (terms.empty()) return f(static_cast<const Term*>(nullptr));
  for (const Term& term : terms) {
    if (!f(&term)) return false;
  }
  return true;
}

// wordSize is the size of int, uint and uintptr on the target in bytes.
std::int64_t wordSize(Checker& check);
// sizeInBits is the size of a basic integer type in bits on the target.
unsigned sizeInBits(Checker& check, Basic* b);

// representableConst reports whether x fits typ; with rounded, the value
// rounded to typ is stored there.
bool representableConst(Checker& check, const constant::Value& x, Basic* typ, constant::Value* rounded);
// representation checks x (a constant) against typ, giving the rounded value.
ConvertError representation(Checker& check, Operand& x, Basic* typ, constant::Value* out);
void invalidConversion(Checker& check, ConvertError code, Operand& x, Type* target);

// implicitTypeAndValue is the type (and, for constants, the value) an
// untyped operand takes when used where target is expected; *code says why not.
Type* implicitTypeAndValue(Checker& check, Operand& x, Type* target, constant::Value* val, ConvertError* code);

// assignableTo: x may be assigned to a variable of type T; cause, if given,
// receives an explanation on failure.
bool assignableTo(Checker& check, Operand& x, Type* T, std::string* cause);
// convertibleTo: x may be converted to T.
bool convertibleTo(Checker& check, Operand& x, Type* T, std::string* cause);
// assertableTo: a value of interface type V may have dynamic type T.
bool assertableTo(Type* V, Type* T);

// isValidIndex checks x as an index or size (converting untyped values to int).
bool isValidIndex(Checker& check, Operand& x, const char* what, bool allowNegative);

// indexedElts checks the elements of an array or slice literal of element
// type type and returns the literal's length (length is -1 if unknown).
std::int64_t indexedElts(Checker& check, std::span<syntax::Expr*> elts, Type* type, std::int64_t length);

// describe writes x for messages: "expr (mode of type T)".
std::string describe(const Operand& x);

// makeSignature builds func(params...) result for recordBuiltinType.
Signature* makeSignature(Checker& check, Type* result, std::span<Type* const> params);

// Sizes on the target (gc's layout): negative when too large.
std::int64_t sizeofType(Checker& check, Type* t);
std::int64_t alignofType(Checker& check, Type* t);
// offsetofField is the offset of the field reached through the embedded
// field path index in struct type base.
std::int64_t offsetofField(Checker& check, Type* base, std::span<const int> index);

// hasDots: the call has a trailing "...".
inline bool hasDots(const syntax::CallExpr* call) { return call->EllipsisPos != NoPos; }

// Name of a built-in, for messages.
std::string_view builtinName(BuiltinId id);

}  // namespace golang::types
