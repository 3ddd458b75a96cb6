// Constant values against go/constant's own answers, and the places where
// this package deliberately answers differently (errors instead of panics,
// bounded work on hostile inputs).
#include "golang/types/constant.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "constant_oracle_cases.h"

namespace golang::types::constant {
namespace {

// Searches a small table from top to bottom, which is enough for the short operator lists used
// here. An operator not in the table fails the running test and yields ILLEGAL, so the caller
// carries on instead of crashing. "/" and "/=" are separate entries because the constant
// operations treat them differently: "/=" asks for integer division.
Token tokenOf(std::string_view op) {
  struct Entry {
    std::string_view text;
    Token token;
  };
  static constexpr Entry kOps[] = {
      {"+", Token::ADD},   {"-", Token::SUB},          {"*", Token::MUL},  {"/", Token::QUO},
      {"/=", Token::QUO_ASSIGN}, {"%", Token::REM},    {"&", Token::AND},  {"|", Token::OR},
      {"^", Token::XOR},   {"&^", Token::AND_NOT},     {"&&", Token::LAND}, {"||", Token::LOR},
      {"<<", Token::SHL},  {">>", Token::SHR},         {"!", Token::NOT},  {"==", Token::EQL},
      {"!=", Token::NEQ},  {"<", Token::LSS},          {"<=", Token::LEQ}, {">", Token::GTR},
      {">=", Token::GEQ},
  };
  for (const Entry& e : kOps) {
    if (e.text == op) return e.token;
  }
  ADD_FAILURE() << "unknown operator " << op;
  return Token::ILLEGAL;
}

// valueOf reads "KIND:text" as the oracle does.
Value valueOf(std::string_view spec) {
  // Only the first colon separates, so the text may hold more of them: "INT:100" gives "INT" and
  // "100". Without a colon, npos + 1 wraps to 0 and both halves are the whole spec.
  std::size_t colon = spec.find(':');
  std::string_view kind = spec.substr(0, colon);
  std::string_view text = spec.substr(colon + 1);
  // Any text other than "true" gives false, so a misspelled boolean is not reported.
  if (kind == "BOOL") return makeBool(text == "true");
  if (kind == "INT") return makeFromLiteral(text, Token::INT);
  if (kind == "FLOAT") return makeFromLiteral(text, Token::FLOAT);
  if (kind == "IMAG") return makeFromLiteral(text, Token::IMAG);
  if (kind == "CHAR") return makeFromLiteral(text, Token::CHAR);
  if (kind == "STRING") return makeFromLiteral(text, Token::STRING);
  ADD_FAILURE() << "bad value " << spec;
  return Value();
}

// The enumerator's value is the index, so the names must stay in the order of Kind, and a new kind
// needs an entry here as well.
std::string kindName(Kind k) {
  static constexpr const char* kNames[] = {"Unknown", "Bool", "String", "Int", "Float", "Complex"};
  return kNames[static_cast<int>(k)];
}

// Joins kind, short form and exact form. Having both forms in the expected string catches a value
// that still prints well in short form but has lost precision.
std::string show(const Value& v) { return kindName(v.kind()) + " | " + v.string() + " | " + v.exactString(); }

// go/constant panics where these return DivisionByZero or Invalid, and
// gives Unknown where these report Overflow.
std::string show(const OpResult& r) {
  // Overflow is not caught here and goes on to the value, which an overflowing operation leaves
  // unknown. It therefore prints like any other Unknown.
  if (r.error == OpError::DivisionByZero || r.error == OpError::Invalid) return "panic";
  return show(r.value);
}

// Pads the pattern with zeros to the given width, 16 digits for a double and 8 for a float; an
// exact 1.0 gives "3ff0000000000000 | true". Comparing bits tells -0.0 from 0.0 and keeps decimal
// rounding out of the comparison. The longest result is 16 + 3 + 5 characters plus the terminator,
// well inside the buffer.
std::string bits(std::uint64_t b, int digits, bool exact) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%0*llx | %s", digits, static_cast<unsigned long long>(b), exact ? "true" : "false");
  return buf;
}

// Picks the operation by c.op, which also decides what the other fields mean: "bin" reads left
// operand, operator, right operand, while "un" reads operator, operand, size. Each branch formats
// its result in the layout of c.want, so the caller needs just one string comparison.
std::string run(const testing::OracleCase& c) {
  std::string_view op = c.op;
  bool exact = false;
  // The case keeps kind and text apart, so they are joined with the colon that valueOf splits on
  // again. The temporary string lives until the whole expression is done, which covers the view
  // passed to valueOf.
  if (op == "lit") return show(valueOf(std::string(c.a) + ":" + c.b));
  if (op == "bin") return show(binaryOp(valueOf(c.a), tokenOf(c.b), valueOf(c.c)));
  // The last field must be a decimal number here and for "shift", since std::stoul and std::stoull
  // throw on empty text. Shift counts use the 64-bit variant.
  if (op == "un") return show(unaryOp(tokenOf(c.a), valueOf(c.b), static_cast<unsigned>(std::stoul(c.c))));
  if (op == "shift") return show(shift(valueOf(c.a), tokenOf(c.b), std::stoull(c.c)));
  if (op == "cmp") return compare(valueOf(c.a), tokenOf(c.b), valueOf(c.c)) ? "true" : "false";
  if (op == "toint") return show(toInt(valueOf(c.a)));
  if (op == "tofloat") return show(toFloat(valueOf(c.a)));
  if (op == "tocomplex") return show(toComplex(valueOf(c.a)));
  if (op == "f64") {
    // The conversion needs its own statement: it writes exact through the pointer, and the order
    // in which function arguments are evaluated is unspecified, so nesting it in the call to bits
    // could read exact too early.
    double f = float64Val(valueOf(c.a), &exact);
    return bits(std::bit_cast<std::uint64_t>(f), 16, exact);
  }
  if (op == "f32") {
    float f = float32Val(valueOf(c.a), &exact);
    // std::bit_cast needs types of equal size, hence the 32-bit integer, which then widens to the
    // parameter of bits without changing its value. An exact 1.0f gives "3f800000 | true".
    return bits(std::bit_cast<std::uint32_t>(f), 8, exact);
  }
  if (op == "i64") {
    std::int64_t v = int64Val(valueOf(c.a), &exact);
    return std::to_string(v) + " | " + (exact ? "true" : "false");
  }
  if (op == "u64") {
    std::uint64_t v = uint64Val(valueOf(c.a), &exact);
    return std::to_string(v) + " | " + (exact ? "true" : "false");
  }
  ADD_FAILURE() << "bad case " << op;
  return "";
}

TEST(ConstantOracle, AnswersAsGoConstant) {
  for (const testing::OracleCase& c : testing::kOracleCases) {
    // The trace names the case in each failure, and EXPECT_EQ lets the loop go on, so one run
    // lists all the mismatches.
    SCOPED_TRACE(std::string(c.op) + " " + c.a + " " + c.b + " " + c.c);
    EXPECT_EQ(run(c), c.want);
  }
}

// ---- Errors where go/constant panics or answers wrongly ----------------------

// String literals become the bytes go/constant gives (hex, as printed by
// the toolchain): runs of plain text, escapes, valid multi-byte characters,
// and invalid bytes, each of which becomes U+FFFD.
TEST(ConstantLiterals, StringBytesAsTheToolchainUnquotes) {
  auto fromHex = [](std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
      out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
  };
  const std::pair<const char*, const char*> cases[] = {
      {"22706c61696e20617363696922", "706c61696e206173636969"},
      {"22636166c3a920e4b896e7958c20f09f98802122", "636166c3a920e4b896e7958c20f09f988021"},
      {"22615c74625c7530306539c3a95c7834315c31303122", "610962c3a9c3a94141"},
      {"2262616420ff206279746522", "62616420efbfbd2062797465"},
      {"2263757420e4b8206f666622", "63757420efbfbdefbfbd206f6666"},
      {"2273757220eda08020726f6761746522", "73757220efbfbdefbfbdefbfbd20726f67617465"},
      {"226f76657220c0af206c6f6e6722", "6f76657220efbfbdefbfbd206c6f6e67"},
      {"22f49080802062696722", "efbfbdefbfbdefbfbdefbfbd20626967"},
      {"225c7846465c7830305c78614222", "ff00ab"},  // "\xFF\x00\xaB": bytes as they are, either case
      {"225c7834315c78343243c3a95c7834335c745c78343422", "414243c3a9430944"},  // "\x41\x42Cé\x43\t\x44"
  };
  for (const auto& [literal, want] : cases) {
    Value v = makeFromLiteral(fromHex(literal), Token::STRING);
    EXPECT_EQ(v.kind(), Kind::String) << literal;
    EXPECT_EQ(stringVal(v), fromHex(want)) << literal;
  }
  // A \x escape needs two hex digits.
  for (const char* malformed : {"\"\\x4g\"", "\"a\\x4\"", "\"\\x\"", "\"\\x41\\x4g\"", "\"\\x41\\x4\""}) {
    EXPECT_EQ(makeFromLiteral(malformed, Token::STRING).kind(), Kind::Unknown) << malformed;
  }
}

TEST(ConstantOps, ReportErrorsInsteadOfPanicking) {
  struct Case {
    const char* x;
    const char* op;
    const char* y;
    OpError want;
  };
  // Both operands of the two overflow rows are accepted by themselves; the product is refused
  // because its exponent would be 600000000 + 600000000 = 1200000000. With "/=" a float operand is
  // invalid when it is not integral, such as 1.5, while 4.0 is accepted in a later test.
  const Case cases[] = {
      {"INT:1", "/", "INT:0", OpError::DivisionByZero},
      {"INT:1", "/=", "INT:0", OpError::DivisionByZero},
      {"INT:-9223372036854775808", "%", "INT:0", OpError::DivisionByZero},
      {"INT:100000000000000000000", "/=", "INT:0", OpError::DivisionByZero},
      {"FLOAT:1.5", "/", "FLOAT:0.0", OpError::DivisionByZero},
      {"FLOAT:1e1000000", "/", "INT:0", OpError::DivisionByZero},  // go/constant: Unknown
      {"IMAG:1i", "/", "IMAG:0i", OpError::DivisionByZero},
      {"FLOAT:1.5", "%", "FLOAT:1", OpError::Invalid},
      {"FLOAT:1.5", "/=", "INT:1", OpError::Invalid},
      {"IMAG:1i", "<<", "INT:1", OpError::Invalid},
      {"INT:1", "+", "STRING:\"a\"", OpError::Invalid},  // go/constant: "a" + "a"
      {"BOOL:true", "+", "BOOL:true", OpError::Invalid},
      {"BOOL:true", "&&", "INT:1", OpError::Invalid},
      {"STRING:\"a\"", "-", "STRING:\"b\"", OpError::Invalid},
      {"FLOAT:1e600000000", "*", "FLOAT:1e600000000", OpError::Overflow},
      {"IMAG:1e600000000i", "*", "FLOAT:1e600000000", OpError::Overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " " + c.op + " " + c.y);
    OpResult r = binaryOp(valueOf(c.x), tokenOf(c.op), valueOf(c.y));
    EXPECT_EQ(r.error, c.want);
    // An error comes with an unknown value, so a caller that overlooks the error cannot go on with
    // a plausible number.
    EXPECT_FALSE(r.value.known());
  }
  EXPECT_EQ(unaryOp(Token::XOR, makeFloat64(1.5)).error, OpError::Invalid);
  EXPECT_EQ(unaryOp(Token::NOT, makeInt64(1)).error, OpError::Invalid);
  EXPECT_EQ(shift(makeFloat64(1.5), Token::SHL, 1).error, OpError::Invalid);
  // compare returns a plain bool and has no way to report an error, so mismatched kinds and an
  // ordering of booleans both come out as false.
  EXPECT_FALSE(compare(makeInt64(1), Token::EQL, makeString("1")));
  EXPECT_FALSE(compare(makeBool(true), Token::LSS, makeBool(false)));
}

TEST(ConstantOps, UnknownOperandsGiveUnknownWithoutError) {
  // The unknown operand takes precedence over the zero divisor: the result is unknown without an
  // error, not DivisionByZero. The check for unknown operands must therefore come before the check
  // of the divisor.
  OpResult r = binaryOp(Value(), Token::QUO, makeInt64(0));
  EXPECT_TRUE(r.ok());
  EXPECT_FALSE(r.value.known());
  EXPECT_TRUE(unaryOp(Token::SUB, Value()).ok());
  EXPECT_TRUE(shift(Value(), Token::SHL, 1u << 30).ok());
  // Unknown is not even equal to itself, so code that wants to detect it has to ask known().
  EXPECT_FALSE(compare(Value(), Token::EQL, Value()));
  EXPECT_EQ(sign(Value()), 1);  // never taken for a zero divisor
}

TEST(ConstantOps, IntegerDivisionOfIntegralFloats) {
  // Both literals are read as floats but hold whole numbers, 4 and 10. Integer division truncates
  // 4 / 10 to 0 and gives an Int, where an exact quotient would be 2/5.
  OpResult r = binaryOp(makeFromLiteral("4.0", Token::FLOAT), Token::QUO_ASSIGN, makeFromLiteral("1e1", Token::FLOAT));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value.kind(), Kind::Int);
  EXPECT_EQ(r.value.exactString(), "0");
}

TEST(ConstantOps, MostNegativeInt64DividedByMinusOneIsExact) {
  // go/constant wraps this to -9223372036854775808.
  OpResult r = binaryOp(makeInt64(std::numeric_limits<std::int64_t>::min()), Token::QUO_ASSIGN, makeInt64(-1));
  ASSERT_TRUE(r.ok());
  // The quotient 2^63 is one more than the largest int64, so the result has to leave the 64-bit
  // form.
  EXPECT_EQ(r.value.exactString(), "9223372036854775808");
}

// ---- Bounded work on hostile inputs --------------------------------------------

TEST(ConstantLimits, HugeShiftsAndProductsAreRefusedNotComputed) {
  // The count alone must lead to refusal before any memory is taken for the result. The largest
  // count also tests the bound check itself: adding it to the one bit of the operand would wrap
  // around to 0 in 64 bits and look small.
  EXPECT_EQ(shift(makeInt64(1), Token::SHL, std::uint64_t{1} << 40).error, OpError::Overflow);
  EXPECT_EQ(shift(makeInt64(1), Token::SHL, std::numeric_limits<std::uint64_t>::max()).error, OpError::Overflow);
  // Not every huge count is an error. Zero stays zero, and right shifts only shrink a value: they
  // round toward negative infinity, so -1 stays -1 while a positive number ends at 0.
  EXPECT_EQ(shift(makeInt64(0), Token::SHL, std::uint64_t{1} << 40).value.exactString(), "0");
  EXPECT_EQ(shift(makeInt64(-1), Token::SHR, std::numeric_limits<std::uint64_t>::max()).value.exactString(), "-1");
  EXPECT_EQ(shift(makeUint64(~0ull), Token::SHR, std::uint64_t{1} << 40).value.exactString(), "0");

  // The bound is inclusive. The operand 1 has one bit, so the accepted result has kShiftBound + 1
  // bits.
  OpResult accepted = shift(makeInt64(1), Token::SHL, kShiftBound);
  ASSERT_TRUE(accepted.ok());
  EXPECT_EQ(bitLen(accepted.value), static_cast<std::int64_t>(kShiftBound) + 1);

  // 3 << 600000 has 600002 bits. Its square, 9 << 1200000, would need 1200004 bits and is refused,
  // while the sum needs just 600003 and is accepted.
  OpResult big = shift(makeInt64(3), Token::SHL, 600000);
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(binaryOp(big.value, Token::MUL, big.value).error, OpError::Overflow);
  EXPECT_TRUE(binaryOp(big.value, Token::ADD, big.value).ok());
  // The operand is tiny here; the size argument of 2^30 is enough to make the complement overflow.
  EXPECT_EQ(unaryOp(Token::XOR, makeInt64(1), 1u << 30).error, OpError::Overflow);
}

TEST(ConstantLimits, DoublingStringsStopAtTheLimit) {
  // const a = "xx"; b = a + a; c = b + b; ... would need 2^64 bytes.
  Value s = makeString("xx");
  // Counts the accepted doublings, so s is 2 * 2^doublings bytes long, for example 2048 after ten.
  // The cap of 64 makes the loop end even if no limit ever applies.
  int doublings = 0;
  for (; doublings < 64; ++doublings) {
    OpResult r = binaryOp(s, Token::ADD, s);
    if (!r.ok()) {
      EXPECT_EQ(r.error, OpError::Overflow);
      break;
    }
    // Reached only after a successful addition, so s keeps the last accepted string when the loop
    // breaks, and the length check below looks at that one.
    s = r.value;
  }
  EXPECT_LT(doublings, 64);
  EXPECT_LE(stringLen(s), kMaxStringBytes);
  // The short form is cut to 72 characters: the opening quote, 68 letters and the dots, with no
  // closing quote.
  EXPECT_EQ(s.string(), "\"" + std::string(68, 'x') + "...");  // without building the string
}

TEST(ConstantLimits, ExtremeExponentsInLiterals) {
  struct Case {
    Token tok;
    const char* text;
    const char* want;  // exactString, or "unknown"
  };
  // Too large gives unknown and too small gives 0. The long exponents do not fit in 64 bits, so
  // reading them must not wrap around. A zero mantissa stays 0 whatever its exponent is. The last
  // two exponents would fit in 32 bits and are still out of range, although 1e600000000 is
  // accepted as an operand in an earlier test.
  const Case cases[] = {
      {Token::FLOAT, "1e99999999999999999999999999", "unknown"},
      {Token::FLOAT, "1e-99999999999999999999999999", "0"},
      {Token::FLOAT, "0x1p99999999999999999999999999", "unknown"},
      {Token::FLOAT, "0x1p-99999999999999999999999999", "0"},
      {Token::FLOAT, "0e99999999999999999999999999", "0"},
      {Token::IMAG, "1e99999999999999999999999999i", "unknown"},
      {Token::FLOAT, "1e700000000", "unknown"},
      {Token::FLOAT, "1e-700000000", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(makeFromLiteral(c.text, c.tok).exactString(), c.want);
  }
  // A 10000-digit literal is exact.
  std::string digits = "1" + std::string(9999, '0');
  Value v = makeFromLiteral(digits, Token::INT);
  EXPECT_EQ(v.exactString(), digits);
  // 9999 zeros and a 1 after the point make 10^-10000. That is far below the smallest double, so
  // the short form cannot be produced by converting to one.
  EXPECT_EQ(makeFromLiteral("0." + std::string(9999, '0') + "1", Token::FLOAT).string(), "1e-10000");
}

TEST(ConstantLimits, LongConcatenationChainsStayLinearAndShallow) {
  // The final text has 300000 bytes. Copying the whole text at each step would move about 200000 *
  // 150000 bytes, some 30 billion, so appending has to share what is already there.
  constexpr int kPieces = 200000;
  Value s = makeString("");
  Value half;
  for (int i = 0; i < kPieces; ++i) {
    OpResult r = binaryOp(s, Token::ADD, makeString(i % 2 == 0 ? "ab" : "c"));
    ASSERT_TRUE(r.ok());
    s = r.value;
    // Taken after the piece with index 100000, so half holds 100001 pieces: 50001 times "ab" and
    // 50000 times "c", 150002 bytes in all.
    if (i == kPieces / 2) half = s;
  }
  EXPECT_EQ(stringLen(s), static_cast<std::size_t>(kPieces / 2 * 3));
  // flat may refer to storage that belongs to s, so s must not be reassigned before the last use
  // of flat.
  const std::string& flat = stringVal(s);
  EXPECT_EQ(flat.size(), stringLen(s));
  EXPECT_EQ(flat.substr(0, 6), "abcabc");
  // An earlier link still reads its own prefix.
  EXPECT_EQ(stringVal(half), flat.substr(0, stringLen(half)));
  // half is a proper prefix of s, and a proper prefix sorts first.
  EXPECT_TRUE(compare(half, Token::LSS, s));
  // Dropping the chain must not recurse once per link.
  s = Value();
  half = Value();
}

// ---- Representability helpers -----------------------------------------------

TEST(ConstantRepresentable, IntegerRanges) {
  struct Case {
    const char* value;
    unsigned bits;
    bool isUnsigned;
    bool fits;
  };
  // Most rows sit on either side of a limit, such as 127 and 128 for signed 8 bits. The last one
  // has a magnitude that fits in 64 unsigned bits but is negative, so checking the bit length
  // without the sign would wrongly accept it.
  const Case cases[] = {
      {"127", 8, false, true},
      {"128", 8, false, false},
      {"-128", 8, false, true},
      {"-129", 8, false, false},
      {"255", 8, true, true},
      {"256", 8, true, false},
      {"-1", 8, true, false},
      {"65535", 16, true, true},
      {"-32769", 16, false, false},
      {"2147483648", 32, false, false},
      {"4294967295", 32, true, true},
      {"9223372036854775807", 64, false, true},
      {"-9223372036854775808", 64, false, true},
      {"9223372036854775808", 64, false, false},
      {"-9223372036854775809", 64, false, false},
      {"18446744073709551615", 64, true, true},
      {"18446744073709551616", 64, true, false},
      {"-18446744073709551615", 64, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // A leading minus is cut off and applied with unaryOp, so makeFromLiteral sees digits only.
    Value v = c.value[0] == '-' ? unaryOp(Token::SUB, makeFromLiteral(c.value + 1, Token::INT)).value
                                : makeFromLiteral(c.value, Token::INT);
    EXPECT_EQ(fitsInteger(v, c.bits, c.isUnsigned), c.fits);
  }
  EXPECT_FALSE(fitsInteger(makeFloat64(1), 64, false));  // only Ints
}

TEST(ConstantRepresentable, FloatRounding) {
  std::optional<Value> r = roundFloat32(makeFromLiteral("0.1", Token::FLOAT));
  ASSERT_TRUE(r);
  // The float nearest to 0.1, widened to double, differs from the double 0.1. The comparison
  // therefore fails if the value was not really rounded to 32 bits.
  EXPECT_EQ(float64Val(*r), static_cast<double>(0.1f));
  // A value beyond the largest finite number of the type gives an empty optional: about 3.4e38 for
  // float and 1.8e308 for double.
  EXPECT_FALSE(roundFloat32(makeFromLiteral("3.5e38", Token::FLOAT)));
  EXPECT_FALSE(roundFloat64(makeFromLiteral("1e309", Token::FLOAT)));
  EXPECT_FALSE(roundFloat64(makeFromLiteral("-1e1000000", Token::FLOAT)));
  r = roundFloat32(makeFromLiteral("1e-46", Token::FLOAT));  // underflow is representable as 0
  ASSERT_TRUE(r);
  EXPECT_EQ(sign(*r), 0);
  // 2^53 + 1 lies halfway between two doubles, 2^53 and 2^53 + 2, and the tie goes to the even
  // one, 2^53. It also shows that an Int may be rounded this way.
  r = roundFloat64(makeFromLiteral("9007199254740993", Token::INT));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->exactString(), "9007199254740992");
  EXPECT_FALSE(roundFloat64(makeString("1")));
}

TEST(ConstantValues, FactoriesAndAccessors) {
  // Constants have no negative zero, and no infinities or NaN either: the sign of -0.0 is dropped,
  // and the others become unknown.
  EXPECT_EQ(makeFloat64(-0.0).exactString(), "0");
  EXPECT_FALSE(makeFloat64(std::numeric_limits<double>::infinity()).known());
  EXPECT_FALSE(makeFloat64(std::nan("")).known());
  // The fraction is the exact value of the double, with the denominator 2^55, and not the 1/10
  // that the decimal text suggests.
  EXPECT_EQ(makeFloat64(0.1).exactString(), "3602879701896397/36028797018963968");
  EXPECT_EQ(makeUint64(~0ull).exactString(), "18446744073709551615");
  // bitLen counts the bits of the magnitude, here 2^63, which takes 64 bits although the value
  // fits in an int64.
  EXPECT_EQ(bitLen(makeInt64(std::numeric_limits<std::int64_t>::min())), 64);
  EXPECT_EQ(bitLen(makeInt64(0)), 0);

  Value c = makeComplex(makeInt64(1), makeFromLiteral("2.5", Token::FLOAT));
  EXPECT_EQ(c.string(), "(1 + 2.5i)");
  EXPECT_EQ(real(c).exactString(), "1");
  EXPECT_EQ(imag(c).exactString(), "5/2");
  EXPECT_EQ(makeImag(makeInt64(3)).string(), "(0 + 3i)");
  EXPECT_FALSE(makeComplex(makeBool(true), makeInt64(1)).known());
  EXPECT_FALSE(real(makeString("x")).known());

  EXPECT_TRUE(boolVal(makeBool(true)));
  // Asking for the wrong kind gives false or an empty string, not a failure, so callers have to
  // check kind() when the difference matters.
  EXPECT_FALSE(boolVal(makeInt64(1)));
  EXPECT_EQ(stringVal(makeInt64(1)), "");
  // The explicit length matters: built from the bare literal, the string would end at the embedded
  // zero byte with a size of 1.
  EXPECT_EQ(stringVal(makeString(std::string("a\0b", 3))).size(), 3u);
  // A char literal holds exactly one character.
  EXPECT_FALSE(makeFromLiteral("'ab'", Token::CHAR).known());
}

}  // namespace
}  // namespace golang::types::constant
