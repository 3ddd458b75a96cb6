// BigFloat: the binary floating-point numbers behind untyped float constants
// whose exponents are too large for exact rationals (1e1000000), and the
// correctly rounded conversions of exact numbers to IEEE float32/float64.
//
// A BigFloat is mant * 2^exp with a mantissa of at most 512 bits, rounded to
// nearest even after every operation, so huge exponents cost nothing. Its
// exponent range is that of the toolchain's big floats: beyond it a result
// overflows (the operations return nullopt) or underflows to zero.
//
// Owns: nothing beyond its values. Calls: GMP.
#pragma once

#include <cstdint>
#include <optional>

#include <gmpxx.h>

namespace golang::types::constant::detail {

struct BigFloat {
  static constexpr std::int64_t kPrecision = 512;
  // Bounds of mantExp(); the toolchain's big floats use int32 exponents.
  static constexpr std::int64_t kMaxExp = 2147483647;
  static constexpr std::int64_t kMinExp = -2147483647 - 1;

  mpz_class mant;  // zero, or odd
  std::int64_t exp = 0;

  int sign() const { return mpz_sgn(mant.get_mpz_t()); }
  // mantExp is e with 0.5 <= |value| / 2^e < 1; 0 for zero.
  std::int64_t mantExp() const;
  bool isInt() const { return sign() == 0 || exp >= 0; }
};

using MaybeFloat = std::optional<BigFloat>;

// roundBigFloat makes m * 2^e (with sticky: nonzero bits were dropped below m) a
// BigFloat. A caller passing sticky must give m at least kPrecision+2 bits.
MaybeFloat roundBigFloat(mpz_class m, std::int64_t e, bool sticky);

MaybeFloat bigFloatFromInt(const mpz_class& x);
MaybeFloat bigFloatFromRat(const mpq_class& x);

MaybeFloat add(const BigFloat& x, const BigFloat& y);
MaybeFloat sub(const BigFloat& x, const BigFloat& y);
MaybeFloat mul(const BigFloat& x, const BigFloat& y);
MaybeFloat quo(const BigFloat& x, const BigFloat& y);  // y != 0
BigFloat neg(const BigFloat& x);
int cmp(const BigFloat& x, const BigFloat& y);

// scaleByPow10 is m * 10^decExp, correctly rounded but for freak cases;
// nullopt on overflow, and on underflow with underflow set.
MaybeFloat scaleByPow10(const mpz_class& m, std::int64_t decExp, bool& underflow);

// toInt is the integer value if x is integral; exponent must be moderate.
mpz_class toIntExact(const BigFloat& x);
// roundToPrecision rounds to fewer bits toward zero or away from zero.
BigFloat roundToPrecision(const BigFloat& x, std::int64_t bits, bool awayFromZero);

// ---- IEEE rounding ---------------------------------------------------------

struct IeeeFormat {
  int mantBits;  // including the implicit bit: 24 or 53
  int maxExp;    // largest unbiased exponent: 127 or 1023
  int minExp;    // smallest normal unbiased exponent: -126 or -1022
};
inline constexpr IeeeFormat kFloat32{24, 127, -126};
inline constexpr IeeeFormat kFloat64{53, 1023, -1022};

struct Rounded {
  double value = 0;   // +-inf on overflow; a float32 result is exact in a double
  bool exact = false;
};

// roundIeee rounds m * 2^e (sticky as for roundBigFloat) to nearest even in
// format f, with subnormals and overflow to infinity.
Rounded roundIeee(const mpz_class& m, std::int64_t e, bool sticky, const IeeeFormat& f);
Rounded roundIeee(const mpq_class& x, const IeeeFormat& f);
Rounded roundIeee(const BigFloat& x, const IeeeFormat& f);

// bitLength of |x|; 0 for zero.
std::int64_t bitLength(const mpz_class& x);

}  // namespace golang::types::constant::detail
