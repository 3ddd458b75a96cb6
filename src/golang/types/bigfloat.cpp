/*
 * Does binary floating-point arithmetic on GMP integers and rounds exact numbers to IEEE formats.
 * Operations compute an exact integer result, or a quotient with a sticky flag for the lost
 * remainder, and pass it to roundToBits, which rounds once, strips trailing zeros and checks the
 * exponent range. Division, rational conversion and negative powers of ten go through
 * scaledQuotient, which supplies the extra bits that make sticky usable. The roundIeee overloads
 * meet in the integer one, which has its own rounding because subnormals keep fewer bits. No state
 * is shared between calls.
 */
#include "golang/types/bigfloat.h"

#include <algorithm>
#include <cmath>

namespace golang::types::constant::detail {

namespace {

constexpr std::int64_t kPrec = BigFloat::kPrecision;

// Decimal exponents above this make 10^n overflow the exponent range.
constexpr std::uint64_t kMaxPow10 = 646456993;

// The callers pass a nonzero abs, so scan1 finds a bit. A count of zero is normal: it arises when
// a single bit is dropped and nothing lies below the half bit.
bool lowBitsNonZero(const mpz_class& abs, std::int64_t bits) {
  // bits counts the low bits looked at; scan1 finds the lowest set bit.
  if (bits <= 0) return false;
  mp_bitcnt_t low = mpz_scan1(abs.get_mpz_t(), 0);
  return static_cast<std::int64_t>(low) < bits;
}

bool testBit(const mpz_class& abs, std::int64_t bit) {
  return mpz_tstbit(abs.get_mpz_t(), static_cast<mp_bitcnt_t>(bit)) != 0;
}

mpz_class shiftLeft(const mpz_class& x, std::int64_t n) {
  mpz_class r;
  mpz_mul_2exp(r.get_mpz_t(), x.get_mpz_t(), static_cast<mp_bitcnt_t>(n));
  return r;
}

mpz_class shiftRight(const mpz_class& x, std::int64_t n) {
  mpz_class r;
  mpz_fdiv_q_2exp(r.get_mpz_t(), x.get_mpz_t(), static_cast<mp_bitcnt_t>(n));
  return r;
}

// Quotient n/d scaled to carry at least wantBits bits: n/d = q * 2^e, with
// sticky set when a remainder was dropped.
struct ScaledQuotient {
  mpz_class q;
  std::int64_t e = 0;
  bool sticky = false;
};

// The shift s is chosen so that the integer quotient has wantBits+1 or wantBits+2 bits, whatever
// the sizes of n and d. For 1/3 with wantBits 4, s is 6, 64/3 gives q = 21 (five bits) with
// remainder 1, so the value is 21 * 2^-6 and sticky is set. d must not be zero.
ScaledQuotient scaledQuotient(const mpz_class& n, const mpz_class& d, std::int64_t wantBits) {
  ScaledQuotient r;
  std::int64_t s = wantBits + 1 - (bitLength(n) - bitLength(d));
  mpz_class num = n;
  mpz_class den = d;
  if (s >= 0) {
    num = shiftLeft(num, s);
  } else {
    den = shiftLeft(den, -s);
  }
  mpz_class rem;
  mpz_tdiv_qr(r.q.get_mpz_t(), rem.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  r.e = -s;
  r.sticky = rem != 0;
  return r;
}

}  // namespace

std::int64_t bitLength(const mpz_class& x) {
  if (x == 0) return 0;
  return static_cast<std::int64_t>(mpz_sizeinbase(x.get_mpz_t(), 2));
}

// For 12, stored as mant 3 and exp 2, this gives 2 + 2 = 4, and 12 / 16 = 0.75 lies in the
// promised range.
std::int64_t BigFloat::mantExp() const { return sign() == 0 ? 0 : exp + bitLength(mant); }

namespace {

// Works on the magnitude so that ties behave alike for both signs. Rounding 11 (binary 1011) to 3
// bits drops one bit: half is set, lower is not, and the kept 5 is odd, so it becomes 6; stripping
// the zero leaves 3 * 2^2 = 12.
MaybeFloat roundToBits(mpz_class m, std::int64_t e, bool sticky, std::int64_t bits) {
  if (m == 0) return BigFloat{};
  bool negative = m < 0;
  mpz_class abs = negative ? mpz_class(-m) : m;
  std::int64_t len = bitLength(abs);
  if (len > bits) {
    std::int64_t drop = len - bits;
    bool half = testBit(abs, drop - 1);
    bool lower = sticky || lowBitsNonZero(abs, drop - 1);
    abs = shiftRight(abs, drop);
    e += drop;
    if (half && (lower || mpz_odd_p(abs.get_mpz_t()))) abs += 1;
  }
  // Restores the rule that mant is odd, which roundToPrecision relies on. It also absorbs a carry
  // that made abs one bit too long, since such a value is a power of two.
  auto zeros = static_cast<std::int64_t>(mpz_scan1(abs.get_mpz_t(), 0));
  abs = shiftRight(abs, zeros);
  e += zeros;
  // The range is tested after rounding because a carry can raise the top bit by one.
  std::int64_t top = e + bitLength(abs);
  if (top > BigFloat::kMaxExp) return std::nullopt;
  if (top < BigFloat::kMinExp) return BigFloat{};
  BigFloat r;
  r.mant = negative ? mpz_class(-abs) : abs;
  r.exp = e;
  return r;
}

// Powers of ten are built with extra bits so that the one final rounding
// to kPrecision gives the correctly rounded value in all but freak cases.
constexpr std::int64_t kWorkingPrecision = kPrec + 128;

MaybeFloat mulToBits(const BigFloat& x, const BigFloat& y, std::int64_t bits) {
  return roundToBits(x.mant * y.mant, x.exp + y.exp, false, bits);
}

// Square and multiply over the bits of n: for n = 5 the result takes 10, base runs through 100 to
// 10^4, and the result becomes 10^5.
MaybeFloat pow10ToBits(std::uint64_t n, std::int64_t bits) {
  if (n > kMaxPow10) return std::nullopt;
  BigFloat result = *roundToBits(1, 0, false, bits);
  BigFloat base = *roundToBits(10, 0, false, bits);
  while (n != 0) {
    if ((n & 1) != 0) {
      MaybeFloat r = mulToBits(result, base, bits);
      if (!r) return std::nullopt;
      result = std::move(*r);
    }
    n >>= 1;
    // The square after the last bit would go unused, yet it could overflow and wrongly turn a
    // representable power into nullopt.
    if (n != 0) {
      MaybeFloat b = mulToBits(base, base, bits);
      if (!b) return std::nullopt;
      base = std::move(*b);
    }
  }
  return result;
}

}  // namespace

MaybeFloat roundBigFloat(mpz_class m, std::int64_t e, bool sticky) {
  return roundToBits(std::move(m), e, sticky, kPrec);
}

MaybeFloat scaleByPow10(const mpz_class& m, std::int64_t decExp, bool& underflow) {
  underflow = false;
  std::uint64_t n = decExp < 0 ? static_cast<std::uint64_t>(-decExp) : static_cast<std::uint64_t>(decExp);
  MaybeFloat p = pow10ToBits(n, kWorkingPrecision);
  // A power too large to represent means overflow when multiplying by it and underflow when
  // dividing by it.
  if (!p) {
    underflow = decExp < 0;
    return std::nullopt;
  }
  if (decExp >= 0) {
    MaybeFloat x = roundToBits(m, 0, false, kWorkingPrecision);
    if (!x) return std::nullopt;
    MaybeFloat r = mulToBits(*x, *p, kWorkingPrecision);
    if (!r) return std::nullopt;
    return roundBigFloat(r->mant, r->exp, false);
  }
  // Dividing by 10^n rounds once, whereas multiplying by 10^-n would start from an already inexact
  // factor. The divisor's own exponent is left out here and subtracted on the next line.
  ScaledQuotient q = scaledQuotient(m, p->mant, kWorkingPrecision + 2);
  MaybeFloat r = roundToBits(std::move(q.q), q.e - p->exp, q.sticky, kWorkingPrecision);
  if (!r) return std::nullopt;
  // roundToBits yields zero, not nullopt, for a value below kMinExp, so the flag is set here and
  // the zero itself is returned.
  if (r->sign() == 0) underflow = true;
  return roundBigFloat(r->mant, r->exp, false);
}

MaybeFloat bigFloatFromInt(const mpz_class& x) { return roundBigFloat(x, 0, false); }

MaybeFloat bigFloatFromRat(const mpq_class& x) {
  if (x == 0) return BigFloat{};
  ScaledQuotient q = scaledQuotient(x.get_num(), x.get_den(), kPrec + 2);
  return roundBigFloat(std::move(q.q), q.e, q.sticky);
}

MaybeFloat add(const BigFloat& x, const BigFloat& y) {
  // Zeros must leave first: their mantExp is 0, which says nothing about their size and would
  // mislead the distance tests below.
  if (y.sign() == 0) return x;
  if (x.sign() == 0) return y;
  std::int64_t mx = x.mantExp();
  std::int64_t my = y.mantExp();
  // A far smaller operand is below half an ulp of the larger: no effect.
  if (mx - my > kPrec + 4) return x;
  if (my - mx > kPrec + 4) return y;
  // Aligning to the smaller exponent keeps both shifts non-negative and the sum exact; the
  // distance tests above keep those shifts short.
  std::int64_t e = std::min(x.exp, y.exp);
  mpz_class sum = shiftLeft(x.mant, x.exp - e) + shiftLeft(y.mant, y.exp - e);
  return roundBigFloat(std::move(sum), e, false);
}

MaybeFloat sub(const BigFloat& x, const BigFloat& y) { return add(x, neg(y)); }

MaybeFloat mul(const BigFloat& x, const BigFloat& y) {
  if (x.sign() == 0 || y.sign() == 0) return BigFloat{};
  return roundBigFloat(x.mant * y.mant, x.exp + y.exp, false);
}

MaybeFloat quo(const BigFloat& x, const BigFloat& y) {
  if (x.sign() == 0) return BigFloat{};
  ScaledQuotient q = scaledQuotient(x.mant, y.mant, kPrec + 2);
  return roundBigFloat(std::move(q.q), q.e + x.exp - y.exp, q.sticky);
}

BigFloat neg(const BigFloat& x) {
  BigFloat r;
  r.mant = -x.mant;
  r.exp = x.exp;
  return r;
}

int cmp(const BigFloat& x, const BigFloat& y) {
  int sx = x.sign();
  int sy = y.sign();
  if (sx != sy) return sx < sy ? -1 : 1;
  if (sx == 0) return 0;
  std::int64_t mx = x.mantExp();
  std::int64_t my = y.mantExp();
  // For negative numbers the larger exponent is the smaller value: with -8 and -2, mx is 4 and my
  // is 2, both comparisons are false, and the result is -1.
  if (mx != my) return (mx < my) == (sx > 0) ? -1 : 1;
  // Same magnitude range: aligning costs at most kPrecision bits.
  std::int64_t e = std::min(x.exp, y.exp);
  mpz_class a = shiftLeft(x.mant, x.exp - e);
  mpz_class b = shiftLeft(y.mant, y.exp - e);
  int c = mpz_cmp(a.get_mpz_t(), b.get_mpz_t());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// With mant odd or zero, an integral value has no negative exponent, so the shift is the whole
// conversion.
mpz_class toIntExact(const BigFloat& x) { return shiftLeft(x.mant, std::max<std::int64_t>(x.exp, 0)); }

// Truncates the magnitude, so both directions are symmetric in sign. For 11 and 3 bits, toward
// zero keeps 5 and gives 10; away from zero makes it 6 and gives 12.
BigFloat roundToPrecision(const BigFloat& x, std::int64_t bits, bool awayFromZero) {
  std::int64_t len = bitLength(x.mant);
  if (len <= bits) return x;
  bool negative = x.mant < 0;
  mpz_class abs = negative ? mpz_class(-x.mant) : x.mant;
  std::int64_t drop = len - bits;
  abs = shiftRight(abs, drop);
  if (awayFromZero) abs += 1;  // the dropped bits are never all zero: mant is odd
  // Rounding fewer bits keeps the exponent in range.
  return *roundBigFloat(negative ? mpz_class(-abs) : abs, x.exp + drop, false);
}

// ---- IEEE rounding ---------------------------------------------------------

Rounded roundIeee(const mpz_class& m, std::int64_t e, bool sticky, const IeeeFormat& f) {
  Rounded r;
  int sign = mpz_sgn(m.get_mpz_t());
  // A zero m with sticky set stands for something nonzero that was lost, so the zero is then
  // inexact.
  if (sign == 0) {
    r.exact = !sticky;
    return r;
  }
  mpz_class abs = sign < 0 ? mpz_class(-m) : m;
  std::int64_t len = bitLength(abs);
  std::int64_t msb = e + len - 1;
  if (msb > f.maxExp + 1) {
    r.value = std::copysign(HUGE_VAL, sign);
    return r;
  }
  // lsb is the weight of the last bit the format can keep. Normal numbers count down from msb,
  // while the second term stops subnormals at a fixed weight, 2^-149 for float32.
  std::int64_t lsb = std::max<std::int64_t>(msb - (f.mantBits - 1), f.minExp - (f.mantBits - 1));
  std::int64_t drop = lsb - e;
  bool inexact = sticky;
  mpz_class q;
  std::int64_t qe = e;
  if (drop <= 0) {
    q = abs;
  } else {
    bool half = false;
    bool lower = true;
    // With a larger drop the value is under half of the smallest unit: q stays zero, and lower,
    // preset to true, marks it inexact.
    if (drop <= len + 1) {
      half = testBit(abs, drop - 1);
      lower = sticky || lowBitsNonZero(abs, drop - 1);
      q = shiftRight(abs, drop);
    }
    inexact = inexact || half || lower;
    if (half && (lower || mpz_odd_p(q.get_mpz_t()))) q += 1;
    qe = lsb;
  }
  // Checked again because rounding up can carry into a new top bit, as when all 24 kept bits of a
  // float32 at exponent 127 are ones.
  if (q != 0 && qe + bitLength(q) - 1 > f.maxExp) {
    r.value = std::copysign(HUGE_VAL, sign);
    return r;
  }
  // q has at most mantBits+1 bits, so get_d and ldexp are exact.
  double v = q == 0 ? 0.0 : std::ldexp(q.get_d(), static_cast<int>(qe));
  // copysign keeps the sign even of a zero, so a tiny negative number becomes -0.0.
  r.value = std::copysign(v, sign);
  r.exact = !inexact;
  return r;
}

Rounded roundIeee(const mpq_class& x, const IeeeFormat& f) {
  if (x == 0) return Rounded{0.0, true};
  // Two bits beyond the mantissa leave room for the half bit, with the remainder carried by
  // sticky.
  ScaledQuotient q = scaledQuotient(x.get_num(), x.get_den(), f.mantBits + 2);
  return roundIeee(q.q, q.e, q.sticky, f);
}

Rounded roundIeee(const BigFloat& x, const IeeeFormat& f) { return roundIeee(x.mant, x.exp, false, f); }

}  // namespace golang::types::constant::detail
