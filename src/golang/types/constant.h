// Exact values of Go constants: booleans, strings, and untyped-exact
// integers, rationals/floats and complex numbers (arbitrary precision, GMP).
//
// The operations follow the toolchain's go/constant: integers are exact
// (int64 inline, GMP beyond); floats are exact rationals while their
// exponents stay moderate and 512-bit binary floats beyond, so 1e1000000
// costs nothing; complex values are pairs of those. Operations on Unknown
// give Unknown. Where go/constant would panic (division by zero, an
// operator the operands do not support) these return an error instead.
//
// Owns: its value representations (shared, immutable). Calls: GMP, utf8proc
// (printable characters), and the token kinds of golang/syntax/token.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "golang/syntax/token.h"

namespace golang::types::constant {

using syntax::Token;

enum class Kind : std::uint8_t { Unknown, Bool, String, Int, Float, Complex };

// Value is an immutable constant value with value semantics; copying is cheap.
// Bools and integers that fit an int64 are held inline; everything else in a
// shared representation that belongs to the constant*.cpp files. Reading a
// concatenated string joins it in place, so values are for one thread (the
// checker's).
class Value {
 public:
  struct Rep;
  Value() = default;
  Kind kind() const { return kind_; }
  bool known() const { return kind_ != Kind::Unknown; }

  // string is a short human-readable form: floats to 6 digits, strings
  // quoted and cut after 72 characters ("unknown" for Unknown).
  std::string string() const;
  // exactString is exact: rationals as "a/b", big floats as "0x.8p+3".
  std::string exactString() const;

 private:
  friend struct ValueAccess;
  Value(Kind k, std::int64_t small, std::shared_ptr<const Rep> rep)
      : kind_(k), small_(small), rep_(std::move(rep)) {}
  Kind kind_ = Kind::Unknown;
  std::int64_t small_ = 0;  // Bool: 0 or 1; Int without rep_: the value
  std::shared_ptr<const Rep> rep_;
};

// ---- Limits ------------------------------------------------------------------

// kShiftBound is the largest count the checker accepts in a constant shift
// (1023 - 1 + 52, enough to write the smallest float64); larger counts are
// "invalid shift count" errors there, before shift() is called.
inline constexpr std::uint64_t kShiftBound = 1023 - 1 + 52;
// kUntypedIntBits is the largest bit length of an untyped integer constant;
// the checker reports "constant overflow" beyond it.
inline constexpr int kUntypedIntBits = 512;
// kMaxLiteralLength is the longest numeric literal the checker evaluates;
// longer ones are "excessively long constant" errors there.
inline constexpr std::size_t kMaxLiteralLength = 10000;
// kMaxIntBits and kMaxStringBytes bound every integer and every concatenated
// string this package computes, so no input can make it allocate without
// limit (const b = a + a, c = b + b, ... doubles); results beyond them are
// OpError::Overflow.
inline constexpr std::int64_t kMaxIntBits = std::int64_t{1} << 20;
inline constexpr std::size_t kMaxStringBytes = std::size_t{1} << 27;

// ---- Factories ---------------------------------------------------------------

Value makeUnknown();
Value makeBool(bool b);
Value makeString(std::string s);
Value makeInt64(std::int64_t x);
Value makeUint64(std::uint64_t x);
// makeFloat64 is Unknown for infinities and NaN; -0 becomes 0.
Value makeFloat64(double x);
// makeImag is x*i for an Int or Float x (Unknown stays Unknown).
Value makeImag(const Value& x);
// makeComplex is re + im*i for Int or Float parts; Unknown if either is.
Value makeComplex(const Value& re, const Value& im);

// makeFromLiteral is the value of a Go literal as written, for tok INT, FLOAT,
// IMAG, CHAR or STRING; Unknown if the text is not a valid literal of that kind.
Value makeFromLiteral(std::string_view literal, Token tok);
// appendStringLiteral appends the value of a string literal as written to
// out; false (out then holds part of it) if the text is not a valid one.
bool appendStringLiteral(std::string& out, std::string_view literal);

// ---- Accessors ---------------------------------------------------------------

bool boolVal(const Value& x);              // false unless a true Bool
// quoteString is strconv.Quote: s as a double-quoted Go string literal
// (struct tags in type strings, string values in messages).
std::string quoteString(std::string_view s);

// stringVal is the byte string of a String ("" otherwise); the reference
// stays valid while any copy of x lives.
const std::string& stringVal(const Value& x);
std::size_t stringLen(const Value& x);     // without building the string
// int64Val and uint64Val give an Int's value; *exact (if given) tells
// whether it fits. Anything but an Int gives 0, not exact.
std::int64_t int64Val(const Value& x, bool* exact = nullptr);
std::uint64_t uint64Val(const Value& x, bool* exact = nullptr);
// float32Val and float64Val round an Int or Float to nearest even; an
// overflow gives an infinity, an underflow a zero with x's sign.
float float32Val(const Value& x, bool* exact = nullptr);
double float64Val(const Value& x, bool* exact = nullptr);
// sign is -1, 0 or 1 for Int and Float; for Complex 0 iff both parts are 0;
// 1 for Unknown (so nothing is mistaken for a division by zero).
int sign(const Value& x);
// bitLen is the bit length of |x| for an Int, else 0.
std::int64_t bitLen(const Value& x);
Value real(const Value& x);  // numeric x; Unknown otherwise
Value imag(const Value& x);  // numeric x; Unknown otherwise

// ---- Conversions (Unknown when x is not representable) ------------------------

Value toInt(const Value& x);      // exact integers; floats within rounding noise
Value toFloat(const Value& x);
Value toComplex(const Value& x);

// ---- Operations ----------------------------------------------------------------

enum class OpError : std::uint8_t {
  None,
  DivisionByZero,
  Invalid,   // operator not defined for the operands' kinds
  Overflow,  // result beyond this package's range (float exponents, kMaxIntBits, kMaxStringBytes)
};

struct OpResult {
  Value value;  // Unknown unless error is None
  OpError error = OpError::None;
  bool ok() const { return error == OpError::None; }
};

// binaryOp is x op y for + - * / % & | ^ &^ && || (no comparisons or shifts).
// QUO on two Ints gives an exact Float; QUO_ASSIGN forces integer division
// and gives an Int.
OpResult binaryOp(const Value& x, Token op, const Value& y);
// unaryOp is op y for + - ^ !; for ^ on an unsigned type, prec is the type's
// size in bits (the result is masked to it), else 0.
OpResult unaryOp(Token op, const Value& y, unsigned prec = 0);
// shift is x << s or x >> s (op SHL or SHR) for an Int x.
OpResult shift(const Value& x, Token op, std::uint64_t s);
// compare is x op y for == != < <= > >=; false if either is Unknown or the
// comparison is not defined for the operands.
bool compare(const Value& x, Token op, const Value& y);

// ---- Representability (for the checker's tests of typed constants) -----------

// fitsInteger reports whether an Int fits a bits-wide (8..64) integer type.
bool fitsInteger(const Value& x, unsigned bits, bool isUnsigned);
// roundFloat32 and roundFloat64 round an Int or Float to the nearest value of
// the type, as a Float; nullopt when it overflows to infinity.
std::optional<Value> roundFloat32(const Value& x);
std::optional<Value> roundFloat64(const Value& x);

}  // namespace golang::types::constant
