// Constant values: representations, factories, accessors and conversions.
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "golang/types/constant_rep.h"

namespace golang::types::constant {

// Builds, reads and converts constant values, each held in the cheapest form that suits it: inline
// int64, GMP integer, exact rational, big float, string tree or pair of parts. The builders choose
// the form, and accessors and conversions branch on it, mostly through order(). Conversions answer
// Unknown when the value has no counterpart in the wanted kind. Concatenated strings stay trees
// until str() joins them, which changes the shared node in place although it is const.
static_assert(sizeof(long) == 8, "GMP's long conversions are used for int64 values");

namespace detail {

// ---- Strings -------------------------------------------------------------------

const std::string& StringRep::str() const {
  // A node without a left child is a leaf whose bytes are all in flat; a joined node has both
  // children.
  if (left == nullptr) return flat;
  std::string out;
  out.reserve(length);
  // Left-leaning chains are deep: walk them with an explicit stack.
  std::vector<const StringRep*> stack{right.get(), left.get()};
  while (!stack.empty()) {
    const StringRep* node = stack.back();
    stack.pop_back();
    if (node->left != nullptr) {
      stack.push_back(node->right.get());
      stack.push_back(node->left.get());
    } else {
      out += node->flat;
    }
  }
  // The children may be freed by the resets, so the text must be complete by now. Afterwards the
  // node is a leaf, and later calls return flat at once.
  flat = std::move(out);
  left.reset();
  right.reset();
  return flat;
}

// Collects at most n bytes without joining the tree, so a short preview of a huge string stays
// cheap. With n = 3, "ab" + "cd" gives "ab" and then one more byte, "abc".
std::string StringRep::prefix(std::size_t n) const {
  if (left == nullptr) return flat.substr(0, n);
  std::string out;
  std::vector<const StringRep*> stack{right.get(), left.get()};
  while (!stack.empty() && out.size() < n) {
    const StringRep* node = stack.back();
    stack.pop_back();
    if (node->left != nullptr) {
      stack.push_back(node->right.get());
      stack.push_back(node->left.get());
    } else {
      // The loop condition keeps out.size() below n, so this subtraction cannot wrap around.
      out.append(node->flat, 0, n - out.size());
    }
  }
  return out;
}

StringRep::~StringRep() {
  // Release deep concatenation chains without recursing once per link.
  std::vector<std::shared_ptr<const StringRep>> pending;
  if (left != nullptr) pending.push_back(std::move(left));
  if (right != nullptr) pending.push_back(std::move(right));
  while (!pending.empty()) {
    std::shared_ptr<const StringRep> node = std::move(pending.back());
    pending.pop_back();
    // A count of 1 means this loop holds the last reference, so the children can be taken and the
    // node dies with nothing left to recurse into. A node with other owners must keep its
    // children.
    if (node.use_count() == 1) {
      if (node->left != nullptr) pending.push_back(std::move(node->left));
      if (node->right != nullptr) pending.push_back(std::move(node->right));
    }
  }
}

// ---- Builders ------------------------------------------------------------------

Order order(const Value& v) {
  switch (v.kind()) {
    case Kind::Int:
      return isSmallInt(v) ? Order::SmallInt : Order::BigInt;
    case Kind::Float:
      // A Float is held either as a rational or as a big float, so failing the first test settles
      // the second.
      return asRat(v) != nullptr ? Order::Rat : Order::Float;
    case Kind::Complex:
      return Order::Complex;
    default:
      return Order::Other;
  }
}

Value makeInt(mpz_class x) {
  // Integers that fit go inline, so a BigIntRep built here lies outside the int64 range. int64Val
  // depends on that when it reports a BigIntRep as not exact.
  if (mpz_fits_slong_p(x.get_mpz_t()) != 0) return makeInt64(mpz_get_si(x.get_mpz_t()));
  return ValueAccess::make(Kind::Int, 0, std::make_shared<const BigIntRep>(std::move(x)));
}

Value makeRatExact(mpq_class x) {
  return ValueAccess::make(Kind::Float, 0, std::make_shared<const RatRep>(std::move(x)));
}

Value makeRat(mpq_class x) {
  constexpr std::int64_t kMaxRatBits = 4096;
  // Both halves must stay below 4096 bits. 1/3 remains exact, while 2^5000 needs 5001 bits and
  // becomes a big float, or Unknown if that conversion yields nothing.
  if (bitLength(x.get_num()) < kMaxRatBits && bitLength(x.get_den()) < kMaxRatBits) {
    return makeRatExact(std::move(x));
  }
  return makeFloat(bigFloatFromRat(x));
}

Value makeBigFloat(BigFloat x) {
  return ValueAccess::make(Kind::Float, 0, std::make_shared<const FloatRep>(std::move(x)));
}

Value makeFloat(MaybeFloat x) {
  if (!x) return Value();
  return makeBigFloat(std::move(*x));
}

// Expects an Int. Without a BigIntRep the inline field is read, and for a Float that is just 0.
mpz_class intOf(const Value& v) {
  if (const BigIntRep* b = asBigInt(v)) return b->value;
  return mpz_class(static_cast<long>(ValueAccess::small(v)));
}

// Expects an Int or a rational; a big float is not looked for here and would read as 0.
mpq_class ratOf(const Value& v) {
  if (const RatRep* r = asRat(v)) return r->value;
  return mpq_class(intOf(v));
}

MaybeFloat floatOf(const Value& v) {
  if (const FloatRep* f = asFloat(v)) return f->value;
  if (const RatRep* r = asRat(v)) return bigFloatFromRat(r->value);
  return bigFloatFromInt(intOf(v));
}

namespace {

// The low 64 bits of x in two's complement, as big.Int's Int64/Uint64 give.
std::uint64_t low64(const mpz_class& x) {
  mpz_class r;
  // Floor division leaves a remainder that is never negative, which gives the two's complement
  // pattern: -1 becomes 2^64 - 1. mpz_get_ui ignores the sign, so a negative remainder would give
  // wrong bits.
  mpz_fdiv_r_2exp(r.get_mpz_t(), x.get_mpz_t(), 64);
  return mpz_get_ui(r.get_mpz_t());
}

Rounded roundReal(const Value& x, const IeeeFormat& f) {
  if (const RatRep* r = asRat(x)) return roundIeee(r->value, f);
  if (const FloatRep* b = asFloat(x)) return roundIeee(b->value, f);
  // Whatever is neither rational nor big float is taken for an Int, so callers check isReal first.
  return roundIeee(intOf(x), 0, false, f);
}

bool isReal(const Value& x) { return x.kind() == Kind::Int || x.kind() == Kind::Float; }

}  // namespace
}  // namespace detail

using namespace detail;

// ---- Factories -------------------------------------------------------------------

Value makeUnknown() { return Value(); }

Value makeBool(bool b) { return ValueAccess::make(Kind::Bool, b ? 1 : 0, nullptr); }

Value makeString(std::string s) {
  return ValueAccess::make(Kind::String, 0, std::make_shared<const StringRep>(std::move(s)));
}

Value makeInt64(std::int64_t x) { return ValueAccess::make(Kind::Int, x, nullptr); }

Value makeUint64(std::uint64_t x) {
  if (x <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return makeInt64(static_cast<std::int64_t>(x));
  }
  return makeInt(mpz_class(static_cast<unsigned long>(x)));
}

Value makeFloat64(double x) {
  // GMP has no rational for an infinity or NaN, so they must be turned away before mpq_class sees
  // them.
  if (!std::isfinite(x)) return Value();
  return makeRatExact(mpq_class(x + 0.0));  // exact; every double is a small fraction
}

Value makeImag(const Value& x) {
  if (!isReal(x)) return Value();
  return makeComplex(makeInt64(0), x);
}

// The parts keep their own forms, so one may be an Int and the other a Float; code reading them
// must handle both.
Value makeComplex(const Value& re, const Value& im) {
  if (!isReal(re) || !isReal(im)) return Value();
  return ValueAccess::make(Kind::Complex, 0, std::make_shared<const ComplexRep>(re, im));
}

// ---- Accessors -------------------------------------------------------------------

bool boolVal(const Value& x) { return x.kind() == Kind::Bool && ValueAccess::small(x) != 0; }

const std::string& stringVal(const Value& x) {
  // Static, because the function returns a reference that has to outlive the call.
  static const std::string empty;
  const StringRep* s = asString(x);
  return s != nullptr ? s->str() : empty;
}

std::size_t stringLen(const Value& x) {
  const StringRep* s = asString(x);
  return s != nullptr ? s->length : 0;
}

namespace {

template <class T>
T withExactness(T value, bool isExact, bool* exact) {
  if (exact != nullptr) *exact = isExact;
  return value;
}

}  // namespace

std::int64_t int64Val(const Value& x, bool* exact) {
  if (isSmallInt(x)) return withExactness(ValueAccess::small(x), true, exact);
  if (const BigIntRep* b = asBigInt(x)) return withExactness(static_cast<std::int64_t>(low64(b->value)), false, exact);
  return withExactness<std::int64_t>(0, false, exact);
}

std::uint64_t uint64Val(const Value& x, bool* exact) {
  if (isSmallInt(x)) {
    std::int64_t v = ValueAccess::small(x);
    // A negative value wraps and is flagged as not exact, which is how fitsInteger refuses it for
    // unsigned types.
    return withExactness(static_cast<std::uint64_t>(v), v >= 0, exact);
  }
  if (const BigIntRep* b = asBigInt(x)) {
    // 2^63 has 64 bits and fits; 2^64 has 65 and does not.
    bool fits = b->value > 0 && bitLength(b->value) <= 64;
    return withExactness(low64(abs(b->value)), fits, exact);  // big.Int's choice when inexact
  }
  return withExactness<std::uint64_t>(0, false, exact);
}

float float32Val(const Value& x, bool* exact) {
  if (!isReal(x)) return withExactness(0.0f, false, exact);
  Rounded r = roundReal(x, kFloat32);
  // The value was already rounded to float32 from its exact form, so this cast does not round a
  // second time.
  return withExactness(static_cast<float>(r.value), r.exact, exact);
}

double float64Val(const Value& x, bool* exact) {
  if (!isReal(x)) return withExactness(0.0, false, exact);
  Rounded r = roundReal(x, kFloat64);
  return withExactness(r.value, r.exact, exact);
}

int sign(const Value& x) {
  switch (order(x)) {
    case Order::SmallInt: {
      std::int64_t v = ValueAccess::small(x);
      return v < 0 ? -1 : (v > 0 ? 1 : 0);
    }
    case Order::BigInt:
      return mpz_sgn(asBigInt(x)->value.get_mpz_t());
    case Order::Rat:
      return mpq_sgn(asRat(x)->value.get_mpq_t());
    case Order::Float:
      return asFloat(x)->value.sign();
    case Order::Complex: {
      const ComplexRep* c = asComplex(x);
      // Only zero or nonzero means something here: 0 | 0 is 0, while 1 | -1 is -1.
      return sign(c->re) | sign(c->im);
    }
    case Order::Other:
      break;
  }
  return 1;
}

std::int64_t bitLen(const Value& x) {
  if (isSmallInt(x)) {
    std::int64_t v = ValueAccess::small(x);
    // Negating as unsigned avoids signed overflow for the smallest int64, whose magnitude 2^63
    // gives a length of 64.
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return 64 - std::countl_zero(u);
  }
  if (const BigIntRep* b = asBigInt(x)) return bitLength(b->value);
  return 0;
}

Value real(const Value& x) {
  if (const ComplexRep* c = asComplex(x)) return c->re;
  return isReal(x) ? x : Value();
}

Value imag(const Value& x) {
  if (const ComplexRep* c = asComplex(x)) return c->im;
  return isReal(x) ? makeInt64(0) : Value();
}

// ---- Conversions -----------------------------------------------------------------

Value toInt(const Value& x) {
  switch (order(x)) {
    case Order::SmallInt:
    case Order::BigInt:
      return x;
    case Order::Rat: {
      const mpq_class& q = asRat(x)->value;
      // Relies on the rational being in lowest terms, where 4/2 is stored as 2/1.
      if (q.get_den() == 1) return makeInt(q.get_num());
      break;
    }
    case Order::Float: {
      const BigFloat& f = asFloat(x)->value;
      // Must come before toIntExact, which would otherwise write out an integer with as many bits
      // as the exponent asks for.
      if (!smallFloatExp(f.mantExp())) break;  // no huge integers
      if (f.isInt()) return makeInt(toIntExact(f));
      // A value a few bits off an integer is taken for one: the difference
      // comes from rounding in earlier operations.
      constexpr std::int64_t kDelta = 4;
      // Two directions are needed: a value just above an integer reaches it when rounded towards
      // zero, one just below when rounded away.
      for (bool away : {false, true}) {
        BigFloat t = roundToPrecision(f, BigFloat::kPrecision - kDelta, away);
        if (t.isInt()) return makeInt(toIntExact(t));
      }
      break;
    }
    case Order::Complex: {
      // toFloat succeeds only if the imaginary part is zero, and its result is a Float, so the
      // recursion goes one level: 3+0i becomes 3/1 and then 3.
      Value re = toFloat(x);
      if (re.kind() == Kind::Float) return toInt(re);
      break;
    }
    case Order::Other:
      break;
  }
  return Value();
}

Value toFloat(const Value& x) {
  switch (order(x)) {
    case Order::SmallInt:
      // An int64 is far below the size limit in makeRat, so the check is skipped. A BigInt can
      // exceed it and may come back as a rounded big float.
      return makeRatExact(ratOf(x));
    case Order::BigInt:
      return makeRat(ratOf(x));
    case Order::Rat:
    case Order::Float:
      return x;
    case Order::Complex: {
      const ComplexRep* c = asComplex(x);
      if (sign(c->im) == 0) return toFloat(c->re);
      break;
    }
    case Order::Other:
      break;
  }
  return Value();
}

Value toComplex(const Value& x) {
  if (x.kind() == Kind::Complex) return x;
  if (isReal(x)) return makeComplex(x, makeInt64(0));
  return Value();
}

// ---- Representability ------------------------------------------------------------

bool fitsInteger(const Value& x, unsigned bits, bool isUnsigned) {
  // Refusing 0 covers types for which sizeInBits finds no width, and the upper bound keeps the
  // shifts below defined.
  if (x.kind() != Kind::Int || bits == 0 || bits > 64) return false;
  bool exact = false;
  if (isUnsigned) {
    std::uint64_t u = uint64Val(x, &exact);
    // 64 is tested first because shifting a 64-bit value by 64 is undefined. For 8 bits the bound
    // is 256, so 255 fits.
    return exact && (bits == 64 || u < (std::uint64_t{1} << bits));
  }
  std::int64_t i = int64Val(x, &exact);
  if (!exact) return false;
  if (bits == 64) return true;
  // For 8 bits the limit is 128, allowing -128 to 127.
  std::int64_t limit = std::int64_t{1} << (bits - 1);
  return -limit <= i && i < limit;
}

std::optional<Value> roundFloat32(const Value& x) {
  if (!isReal(x)) return std::nullopt;
  Rounded r = roundReal(x, kFloat32);
  // Must precede makeFloat64, which would turn the infinity into an Unknown inside a filled
  // optional. Underflow is no failure: 1e-50 becomes 0.
  if (std::isinf(r.value)) return std::nullopt;
  return makeFloat64(r.value);
}

std::optional<Value> roundFloat64(const Value& x) {
  if (!isReal(x)) return std::nullopt;
  Rounded r = roundReal(x, kFloat64);
  if (std::isinf(r.value)) return std::nullopt;
  return makeFloat64(r.value);
}

}  // namespace golang::types::constant
