// Constant operations: unary and binary arithmetic, shifts and comparisons.
#include <limits>

#include "golang/types/constant_rep.h"

namespace golang::types::constant {

using namespace detail;

namespace {

// The one int64 whose negation, and whose quotient by -1, does not fit an int64.
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

OpResult success(Value v) { return OpResult{std::move(v), OpError::None}; }
OpResult failure(OpError e) { return OpResult{Value(), e}; }

// A real result that came back Unknown overflowed the float range.
OpResult realResult(Value v) { return v.known() ? success(std::move(v)) : failure(OpError::Overflow); }

// Holds integer results to kMaxIntBits. The check is on the finished number, so an operation that
// could grow far beyond the limit needs its own test first.
OpResult intResult(mpz_class z) {
  if (bitLength(z) > kMaxIntBits) return failure(OpError::Overflow);
  return success(makeInt(std::move(z)));
}

bool isNumeric(Kind k) { return k == Kind::Int || k == Kind::Float || k == Kind::Complex; }

// When overflowed is set the returned value is meaningless, and the caller must repeat the
// operation with bigIntOp. QUO gives an exact rational and QUO_ASSIGN truncates: -7 and 2 give
// -7/2 for the first and -3 for the second.
OpResult smallIntOp(std::int64_t a, Token op, std::int64_t b, bool& overflowed) {
  std::int64_t c = 0;
  overflowed = false;
  switch (op) {
    case Token::ADD:
      overflowed = __builtin_add_overflow(a, b, &c);
      break;
    case Token::SUB:
      overflowed = __builtin_sub_overflow(a, b, &c);
      break;
    case Token::MUL:
      overflowed = __builtin_mul_overflow(a, b, &c);
      break;
    case Token::QUO:
      if (b == 0) return failure(OpError::DivisionByZero);
      {
        mpq_class q{mpz_class(static_cast<long>(a)), mpz_class(static_cast<long>(b))};
        // Reduces the fraction and moves the sign to the numerator: 6 / -4 becomes -3/2.
        q.canonicalize();
        return success(makeRat(std::move(q)));
      }
    case Token::QUO_ASSIGN:
      if (b == 0) return failure(OpError::DivisionByZero);
      // This division is undefined behavior in C++, so it is flagged and not carried out.
      overflowed = a == kInt64Min && b == -1;  // the quotient is 2^63
      if (!overflowed) c = a / b;
      break;
    case Token::REM:
      if (b == 0) return failure(OpError::DivisionByZero);
      // A remainder by -1 is 0 for any a, and asking the processor for kInt64Min % -1 would be
      // undefined behavior.
      c = b == -1 ? 0 : a % b;
      break;
    case Token::AND:
      c = a & b;
      break;
    case Token::OR:
      c = a | b;
      break;
    case Token::XOR:
      c = a ^ b;
      break;
    case Token::AND_NOT:
      c = a & ~b;
      break;
    default:
      return failure(OpError::Invalid);
  }
  return success(makeInt64(c));
}

// The counterpart of smallIntOp for numbers of any size. Apart from QUO, whose result is a
// rational, successful operations leave through intResult and its size limit.
OpResult bigIntOp(const mpz_class& a, Token op, const mpz_class& b) {
  mpz_class c;
  switch (op) {
    case Token::ADD:
      c = a + b;
      break;
    case Token::SUB:
      c = a - b;
      break;
    case Token::MUL:
      // A product has either the sum of the two bit lengths or one bit less, so a sum above
      // kMaxIntBits + 1 is certain to overflow and is refused before the costly multiplication. A
      // sum of exactly kMaxIntBits + 1 may still fit, and intResult decides.
      if (bitLength(a) + bitLength(b) > kMaxIntBits + 1) return failure(OpError::Overflow);
      c = a * b;
      break;
    case Token::QUO: {
      if (b == 0) return failure(OpError::DivisionByZero);
      mpq_class q(a, b);
      q.canonicalize();
      return success(makeRat(std::move(q)));
    }
    case Token::QUO_ASSIGN:
      if (b == 0) return failure(OpError::DivisionByZero);
      // The tdiv functions truncate toward zero like the C++ operators in smallIntOp, so both
      // paths agree: -7 and 2 give quotient -3 and remainder -1.
      mpz_tdiv_q(c.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
      break;
    case Token::REM:
      if (b == 0) return failure(OpError::DivisionByZero);
      mpz_tdiv_r(c.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
      break;
    case Token::AND:
      c = a & b;
      break;
    case Token::OR:
      c = a | b;
      break;
    case Token::XOR:
      c = a ^ b;
      break;
    case Token::AND_NOT: {
      mpz_class notB;
      // GMP treats negative numbers as endless two's complement, so the complement of b is -b - 1.
      // For 6 and 3 that is 6 & -4 = 4.
      mpz_com(notB.get_mpz_t(), b.get_mpz_t());
      c = a & notB;
      break;
    }
    default:
      return failure(OpError::Invalid);
  }
  return intResult(std::move(c));
}

OpResult ratOp(const mpq_class& a, Token op, const mpq_class& b) {
  switch (op) {
    case Token::ADD:
      return success(makeRat(a + b));
    case Token::SUB:
      return success(makeRat(a - b));
    case Token::MUL:
      return success(makeRat(a * b));
    case Token::QUO:
      // The test must come first, since GMP raises a fatal arithmetic error when dividing by zero.
      if (b == 0) return failure(OpError::DivisionByZero);
      return success(makeRat(a / b));
    default:
      return failure(OpError::Invalid);
  }
}

// Converts both operands to floats, whatever form they came in. An operand that has no float form
// is reported as an overflow.
OpResult floatOp(const Value& x, Token op, const Value& y) {
  MaybeFloat a = floatOf(x);
  MaybeFloat b = floatOf(y);
  if (!a || !b) return failure(OpError::Overflow);
  switch (op) {
    case Token::ADD:
      return realResult(makeFloat(add(*a, *b)));
    case Token::SUB:
      return realResult(makeFloat(sub(*a, *b)));
    case Token::MUL:
      return realResult(makeFloat(mul(*a, *b)));
    case Token::QUO:
      // Tested apart from realResult, which would report any missing result as an overflow.
      if (b->sign() == 0) return failure(OpError::DivisionByZero);
      return realResult(makeFloat(quo(*a, *b)));
    default:
      return failure(OpError::Invalid);
  }
}

// Works on the real and imaginary parts through binaryOp, so each step picks its own
// representation and integer parts stay exact. For (1+2i) / (3+4i), s is 25 and the result is
// 11/25 + 2/25 i.
OpResult complexOp(const Value& x, Token op, const Value& y) {
  Value a = real(x), b = imag(x);
  Value c = real(y), d = imag(y);
  // Every step is an operation on reals that can only overflow.
  bool failed = false;
  auto apply = [&failed](const Value& l, Token o, const Value& r) {
    // Once a step has failed the later ones do nothing, which lets the formulas below nest calls
    // and check failed once at the end.
    if (failed) return Value();
    OpResult res = binaryOp(l, o, r);
    failed = !res.ok();
    return res.value;
  };
  Value re, im;
  switch (op) {
    case Token::ADD:
      re = apply(a, Token::ADD, c);
      im = apply(b, Token::ADD, d);
      break;
    case Token::SUB:
      re = apply(a, Token::SUB, c);
      im = apply(b, Token::SUB, d);
      break;
    case Token::MUL:
      // (ac-bd) + i(bc+ad)
      re = apply(apply(a, Token::MUL, c), Token::SUB, apply(b, Token::MUL, d));
      im = apply(apply(b, Token::MUL, c), Token::ADD, apply(a, Token::MUL, d));
      break;
    case Token::QUO: {
      // Tested on y itself, so that a zero divisor is told apart from a sum of squares that only
      // rounds to zero.
      if (sign(y) == 0) return failure(OpError::DivisionByZero);
      // (ac+bd)/s + i(bc-ad)/s, with s = cc + dd
      Value s = apply(apply(c, Token::MUL, c), Token::ADD, apply(d, Token::MUL, d));
      if (!failed && sign(s) == 0) return failure(OpError::DivisionByZero);  // underflowed
      re = apply(apply(apply(a, Token::MUL, c), Token::ADD, apply(b, Token::MUL, d)), Token::QUO, s);
      im = apply(apply(apply(b, Token::MUL, c), Token::SUB, apply(a, Token::MUL, d)), Token::QUO, s);
      break;
    }
    default:
      return failure(OpError::Invalid);
  }
  if (failed) return failure(OpError::Overflow);
  return success(makeComplex(re, im));
}

bool compareResult(int c, Token op) {
  switch (op) {
    case Token::EQL:
      return c == 0;
    case Token::NEQ:
      return c != 0;
    case Token::LSS:
      return c < 0;
    case Token::LEQ:
      return c <= 0;
    case Token::GTR:
      return c > 0;
    case Token::GEQ:
      return c >= 0;
    default:
      // An operator that is not a comparison counts as false, not as an error.
      return false;
  }
}

// The comparison functions whose results go through here promise only the sign of what they
// return, not its size.
int sgn(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

}  // namespace

// Operands of matching kind are handled by kind. Numbers are handled by the higher Order of the
// two: 1 + 1/2 has a SmallInt and a Rat, so it runs in ratOp with both as rationals.
OpResult binaryOp(const Value& x, Token op, const Value& y) {
  // An Unknown operand gives an Unknown result without an error, even for a division by zero, so a
  // failure reported earlier does not cause a second one.
  if (!x.known() || !y.known()) return success(Value());
  if (x.kind() == Kind::Bool && y.kind() == Kind::Bool) {
    bool a = boolVal(x), b = boolVal(y);
    if (op == Token::LAND) return success(makeBool(a && b));
    if (op == Token::LOR) return success(makeBool(a || b));
    return failure(OpError::Invalid);
  }
  if (x.kind() == Kind::String && y.kind() == Kind::String) {
    if (op != Token::ADD) return failure(OpError::Invalid);
    // An empty side returns the other value as it is, so no new string node is made.
    if (stringLen(x) == 0) return success(y);
    if (stringLen(y) == 0) return success(x);
    if (stringLen(x) + stringLen(y) > kMaxStringBytes) return failure(OpError::Overflow);
    // The casts rely on the kind check above: a value of Kind::String holds a StringRep.
    auto l = std::static_pointer_cast<const StringRep>(ValueAccess::repPtr(x));
    auto r = std::static_pointer_cast<const StringRep>(ValueAccess::repPtr(y));
    return success(ValueAccess::make(Kind::String, 0, std::make_shared<const StringRep>(l, r)));
  }
  if (!isNumeric(x.kind()) || !isNumeric(y.kind())) return failure(OpError::Invalid);

  Order ox = order(x), oy = order(y);
  Order o = ox > oy ? ox : oy;
  if (op == Token::QUO_ASSIGN && o > Order::BigInt) {
    // Integer division of integral floats (4.0 / 2 in an integer context).
    Value xi = toInt(x), yi = toInt(y);
    // Both sides must be whole numbers: 4.0 and 2 go on as 4 and 2, while 4.5 and 2 are Invalid.
    if (xi.kind() != Kind::Int || yi.kind() != Kind::Int) return failure(OpError::Invalid);
    return binaryOp(xi, op, yi);
  }
  switch (o) {
    case Order::SmallInt: {
      bool overflowed = false;
      OpResult r = smallIntOp(ValueAccess::small(x), op, ValueAccess::small(y), overflowed);
      if (!overflowed) return r;
      // The operands are untouched, so the operation is simply done again: 2^62 + 2^62 overflows
      // int64 and comes out here as 2^63.
      return bigIntOp(intOf(x), op, intOf(y));
    }
    case Order::BigInt:
      return bigIntOp(intOf(x), op, intOf(y));
    case Order::Rat:
      return ratOp(ratOf(x), op, ratOf(y));
    case Order::Float:
      return floatOp(x, op, y);
    case Order::Complex:
      return complexOp(x, op, y);
    case Order::Other:
      break;
  }
  return failure(OpError::Invalid);
}

// prec matters only for XOR, where it is the width in bits of an unsigned type, or 0 for no limit.
// An Unknown operand gives an Unknown result without an error.
OpResult unaryOp(Token op, const Value& y, unsigned prec) {
  if (!y.known()) return success(Value());
  switch (op) {
    case Token::ADD:
      if (isNumeric(y.kind())) return success(y);
      break;
    case Token::SUB:
      switch (order(y)) {
        case Order::SmallInt:
          if (ValueAccess::small(y) != kInt64Min) return success(makeInt64(-ValueAccess::small(y)));
          // Negating kInt64Min in int64 would overflow, so this one value goes through GMP.
          return success(makeInt(-intOf(y)));
        case Order::BigInt:
          return success(makeInt(-intOf(y)));
        case Order::Rat:
          return success(makeRatExact(-ratOf(y)));
        case Order::Float:
          return success(makeBigFloat(neg(asFloat(y)->value)));
        case Order::Complex: {
          // The parts are real numbers, for which negation has no failing case, so the two results
          // are used unchecked.
          OpResult re = unaryOp(Token::SUB, real(y));
          OpResult im = unaryOp(Token::SUB, imag(y));
          return success(makeComplex(re.value, im.value));
        }
        case Order::Other:
          break;
      }
      break;
    case Token::XOR: {
      if (y.kind() != Kind::Int) break;
      // Without a width the complement is just -v - 1, so ~5 is -6. With a width the result must
      // still be reduced, which is left to the code below.
      if (prec == 0 && isSmallInt(y)) return success(makeInt64(~ValueAccess::small(y)));
      if (prec > kMaxIntBits) return failure(OpError::Overflow);
      mpz_class z;
      // For 5 with prec 8, this gives -6, and the floored remainder by 2^8 then turns it into 250,
      // the 8-bit complement.
      mpz_com(z.get_mpz_t(), intOf(y).get_mpz_t());
      // For unsigned types the complement is limited to the type's size.
      if (prec > 0) mpz_fdiv_r_2exp(z.get_mpz_t(), z.get_mpz_t(), prec);
      return success(makeInt(std::move(z)));
    }
    case Token::NOT:
      if (y.kind() == Kind::Bool) return success(makeBool(!boolVal(y)));
      break;
    default:
      break;
  }
  return failure(OpError::Invalid);
}

// Shifts integers only. Left shifts are bound by kMaxIntBits; right shifts round toward negative
// infinity for small and big values alike.
OpResult shift(const Value& x, Token op, std::uint64_t s) {
  if (!x.known()) return success(Value());
  if (x.kind() != Kind::Int || (op != Token::SHL && op != Token::SHR)) return failure(OpError::Invalid);
  if (s == 0) return success(x);
  if (op == Token::SHL) {
    // s is compared on its own first, because a huge count would turn negative in the cast to
    // int64 and slip through the sum.
    if (s > static_cast<std::uint64_t>(kMaxIntBits) ||
        bitLen(x) + static_cast<std::int64_t>(s) > kMaxIntBits) {
      // Zero stays zero whatever the count, so it is not an overflow.
      return sign(x) == 0 ? success(x) : failure(OpError::Overflow);
    }
    mpz_class z;
    mpz_mul_2exp(z.get_mpz_t(), intOf(x).get_mpz_t(), static_cast<mp_bitcnt_t>(s));
    return success(makeInt(std::move(z)));
  }
  if (isSmallInt(x)) {
    std::int64_t v = ValueAccess::small(x);
    // C++ leaves shifts of 64 or more undefined. From 63 on only the sign is left, so the answer
    // is -1 or 0 without shifting.
    return success(makeInt64(s >= 63 ? (v < 0 ? -1 : 0) : v >> s));
  }
  mpz_class z;
  // Floored division matches the arithmetic shift above: -5 shifted by 1 is -3 in both, where
  // truncation would give -2.
  mpz_fdiv_q_2exp(z.get_mpz_t(), intOf(x).get_mpz_t(), static_cast<mp_bitcnt_t>(s));
  return success(makeInt(std::move(z)));
}

// Returns false whenever the operands cannot be compared, for NEQ as well as EQL. A false EQL
// therefore does not prove that the values differ.
bool compare(const Value& x, Token op, const Value& y) {
  if (!x.known() || !y.known()) return false;
  if (x.kind() == Kind::Bool && y.kind() == Kind::Bool) {
    // Booleans have no order, so only equality is answered, and 0 or 1 is enough for
    // compareResult.
    if (op != Token::EQL && op != Token::NEQ) return false;
    return compareResult(boolVal(x) == boolVal(y) ? 0 : 1, op);
  }
  if (x.kind() == Kind::String && y.kind() == Kind::String) {
    return compareResult(sgn(stringVal(x).compare(stringVal(y))), op);
  }
  if (!isNumeric(x.kind()) || !isNumeric(y.kind())) return false;
  Order ox = order(x), oy = order(y);
  switch (ox > oy ? ox : oy) {
    case Order::SmallInt: {
      std::int64_t a = ValueAccess::small(x), b = ValueAccess::small(y);
      return compareResult(a < b ? -1 : (a > b ? 1 : 0), op);
    }
    case Order::BigInt:
      return compareResult(sgn(mpz_cmp(intOf(x).get_mpz_t(), intOf(y).get_mpz_t())), op);
    case Order::Rat:
      return compareResult(sgn(mpq_cmp(ratOf(x).get_mpq_t(), ratOf(y).get_mpq_t())), op);
    case Order::Float: {
      MaybeFloat a = floatOf(x), b = floatOf(y);
      if (!a || !b) return false;
      return compareResult(cmp(*a, *b), op);
    }
    case Order::Complex: {
      // Complex numbers have no order either; they are equal when both parts are, and each part is
      // compared in its own representation.
      if (op != Token::EQL && op != Token::NEQ) return false;
      bool same = compare(real(x), Token::EQL, real(y)) && compare(imag(x), Token::EQL, imag(y));
      return compareResult(same ? 0 : 1, op);
    }
    case Order::Other:
      break;
  }
  return false;
}

}  // namespace golang::types::constant
