// The representations behind constant::Value, shared by the constant*.cpp
// files only: big integers, rationals, big floats, complex pairs and strings.
//
// Owns: the representation types and the helpers that build and inspect
// values. Calls: bigfloat.h, GMP.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <gmpxx.h>

#include "golang/types/bigfloat.h"
#include "golang/types/constant.h"

namespace golang::types::constant {

struct Value::Rep {
  enum class Form : std::uint8_t { BigInt, Rat, Float, Complex, String };
  explicit Rep(Form f) : form(f) {}
  Form form;
};

namespace detail {

using Rep = Value::Rep;
using Form = Rep::Form;

// An Int that does not fit an int64.
struct BigIntRep : Rep {
  explicit BigIntRep(mpz_class v) : Rep(Form::BigInt), value(std::move(v)) {}
  mpz_class value;
};

// A Float held exactly.
struct RatRep : Rep {
  explicit RatRep(mpq_class v) : Rep(Form::Rat), value(std::move(v)) {}
  mpq_class value;
};

// A Float held as a rounded binary float.
struct FloatRep : Rep {
  explicit FloatRep(BigFloat v) : Rep(Form::Float), value(std::move(v)) {}
  BigFloat value;
};

struct ComplexRep : Rep {
  ComplexRep(Value r, Value i) : Rep(Form::Complex), re(std::move(r)), im(std::move(i)) {}
  Value re;
  Value im;
};

// A String is either flat or the concatenation left + right, flattened on
// first read, so chains like a + b + c + ... stay linear. The type checker is
// single-threaded, which the lazy flattening relies on.
struct StringRep : Rep {
  explicit StringRep(std::string s) : Rep(Form::String), length(s.size()), flat(std::move(s)) {}
  StringRep(std::shared_ptr<const StringRep> l, std::shared_ptr<const StringRep> r)
      : Rep(Form::String), length(l->length + r->length), left(std::move(l)), right(std::move(r)) {}
  ~StringRep();
  StringRep(const StringRep&) = delete;
  StringRep& operator=(const StringRep&) = delete;

  const std::string& str() const;
  // prefix is the first n bytes (or all), without joining the whole string.
  std::string prefix(std::size_t n) const;

  std::size_t length;
  mutable std::string flat;
  mutable std::shared_ptr<const StringRep> left;   // null once flat
  mutable std::shared_ptr<const StringRep> right;  // null once flat
};

// Numeric representations in the order in which operands are widened to
// match each other.
enum class Order : std::uint8_t { SmallInt, BigInt, Rat, Float, Complex, Other };

}  // namespace detail

// ValueAccess builds values and looks inside them.
struct ValueAccess {
  static Value make(Kind k, std::int64_t small, std::shared_ptr<const Value::Rep> rep) {
    return Value(k, small, std::move(rep));
  }
  static std::int64_t small(const Value& v) { return v.small_; }
  static const Value::Rep* rep(const Value& v) { return v.rep_.get(); }
  static const std::shared_ptr<const Value::Rep>& repPtr(const Value& v) { return v.rep_; }
};

namespace detail {

inline const BigIntRep* asBigInt(const Value& v) {
  const Rep* r = ValueAccess::rep(v);
  return r != nullptr && r->form == Form::BigInt ? static_cast<const BigIntRep*>(r) : nullptr;
}
inline const RatRep* asRat(const Value& v) {
  const Rep* r = ValueAccess::rep(v);
  return r != nullptr && r->form == Form::Rat ? static_cast<const RatRep*>(r) : nullptr;
}
inline const FloatRep* asFloat(const Value& v) {
  const Rep* r = ValueAccess::rep(v);
  return r != nullptr && r->form == Form::Float ? static_cast<const FloatRep*>(r) : nullptr;
}
inline const ComplexRep* asComplex(const Value& v) {
  const Rep* r = ValueAccess::rep(v);
  return r != nullptr && r->form == Form::Complex ? static_cast<const ComplexRep*>(r) : nullptr;
}
inline const StringRep* asString(const Value& v) {
  const Rep* r = ValueAccess::rep(v);
  return r != nullptr && r->form == Form::String ? static_cast<const StringRep*>(r) : nullptr;
}
inline bool isSmallInt(const Value& v) { return v.kind() == Kind::Int && ValueAccess::rep(v) == nullptr; }

Order order(const Value& v);

// Builders that pick the smallest representation, as go/constant does.
Value makeInt(mpz_class x);       // int64 inline when it fits
Value makeRat(mpq_class x);       // a big float when the parts grow past 4096 bits
Value makeRatExact(mpq_class x);  // a rational whatever its size (literals)
Value makeFloat(MaybeFloat x);    // Unknown on overflow; -0 is 0
Value makeBigFloat(BigFloat x);

// Widening of one numeric value to a representation.
mpz_class intOf(const Value& v);       // SmallInt or BigInt
mpq_class ratOf(const Value& v);       // SmallInt, BigInt or Rat
MaybeFloat floatOf(const Value& v);    // any real representation

// UTF-8 as the toolchain decodes it: an invalid byte is U+FFFD of size 1.
struct Decoded {
  char32_t rune;
  std::size_t size;
};
Decoded decodeRune(std::string_view s, std::size_t i);  // i < s.size()
void appendRune(std::string& out, char32_t r);

// smallFloatExp reports whether a binary exponent allows an exact rational.
inline bool smallFloatExp(std::int64_t e) { return -4096 < e && e < 4096; }

}  // namespace detail
}  // namespace golang::types::constant
