// gc type sizes against unsafe.Sizeof/Alignof/Offsetof on amd64 and 386 (the
// expected figures come from tests/oracle/sizesdump run for each GOARCH).
#include "golang/types/sizes.h"

#include <gtest/gtest.h>

#include "type_builder.h"

namespace golang::types {
namespace {

using testing::TypeBuilder;

// Size and alignment travel as one value, so a single EXPECT_EQ checks both and a failure shows
// both.
struct Layout {
  std::int64_t size;
  std::int64_t align;
  bool operator==(const Layout&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and prints readable figures
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Layout& l) {
  return os << "{size " << l.size << ", align " << l.align << "}";
}

// Types are built by hand through b, with no source to parse. Members are initialized in
// declaration order, so b must stay above pkg, whose initializer calls it.
class SizesTest : public ::testing::Test {
 protected:
  TypeBuilder b;
  Package* pkg = b.package("example.com/p", "p");

  Type* basic(BasicKind k) { return b.basic(k); }
  // A null in means the fixture's own package. The underlying type may be null too, for recursive
  // types that are completed after they are created.
  Named* named(std::string_view name, Type* under, Package* in = nullptr) {
    return b.named(in != nullptr ? in : pkg, name, under);
  }
  Type* structOf(std::initializer_list<testing::Field> fields) { return b.structOf(pkg, fields); }

  static Layout layout(Sizes& s, Type* t) { return {s.sizeOf(t), s.alignOf(t)}; }
};

TEST_F(SizesTest, MatchUnsafeOnAmd64And386) {
  // The fields take 4 + 1 = 5 bytes, padded to 8 for the alignment of 4. An array repeats the
  // padded size, so [2]pair below is 16 bytes, not 10.
  Type* pair = named("pair", structOf({{"a", basic(BasicKind::Int32)}, {"b", basic(BasicKind::Int8)}}));
  Package* atomic = b.package("sync/atomic", "atomic");
  Type* noCopy = b.named(atomic, "noCopy", b.structOf(atomic, {}));
  // An empty struct just like noCopy, yet atomic.Int64 is expected to align to 8 on 386, where an
  // ordinary int64 aligns to 4, as [0]int64 shows. The marker's name and its sync/atomic package
  // are what set it apart.
  Type* align64 = b.named(atomic, "align64", b.structOf(atomic, {}));
  Type* atomicInt64 = b.named(
      atomic, "Int64", b.structOf(atomic, {{"_", noCopy}, {"_", align64}, {"v", basic(BasicKind::Int64)}}));

  struct Case {
    const char* name;
    Type* type;
    Layout amd64;
    Layout i386;
  };
  // A struct that ends in a zero-size field gets one extra byte before rounding, unless its size
  // is zero. For trailingZero that makes 8 + 1 = 9, rounded to 16 on amd64 and 12 on 386, while
  // onlyZero stays 0. In zeroArrayLast the empty array still aligns its offset: on amd64 it sits
  // at 8, and 8 + 1 rounds up to 16; on 386 it sits at 4, and 5 rounds up to 8.
  const Case cases[] = {
      {"bool", basic(BasicKind::Bool), {1, 1}, {1, 1}},
      {"int8", basic(BasicKind::Int8), {1, 1}, {1, 1}},
      {"int", basic(BasicKind::Int), {8, 8}, {4, 4}},
      {"uintptr", basic(BasicKind::Uintptr), {8, 8}, {4, 4}},
      {"float32", basic(BasicKind::Float32), {4, 4}, {4, 4}},
      {"complex64", basic(BasicKind::Complex64), {8, 4}, {8, 4}},
      {"complex128", basic(BasicKind::Complex128), {16, 8}, {16, 4}},
      {"string", basic(BasicKind::String), {16, 8}, {8, 4}},
      {"unsafe.Pointer", basic(BasicKind::UnsafePointer), {8, 8}, {4, 4}},
      {"[]int", b.slice(basic(BasicKind::Int)), {24, 8}, {12, 4}},
      {"map[int]int", b.map(basic(BasicKind::Int), basic(BasicKind::Int)), {8, 8}, {4, 4}},
      {"chan int", b.chan(ChanDir::SendRecv, basic(BasicKind::Int)), {8, 8}, {4, 4}},
      {"func()", b.func(pkg, {}, {}), {8, 8}, {4, 4}},
      {"any", b.iface({}), {16, 8}, {8, 4}},
      {"[3]int16", b.array(basic(BasicKind::Int16), 3), {6, 2}, {6, 2}},
      {"[0]int64", b.array(basic(BasicKind::Int64), 0), {0, 8}, {0, 4}},
      {"[2]complex64", b.array(basic(BasicKind::Complex64), 2), {16, 4}, {16, 4}},
      {"[2]pair", b.array(pair, 2), {16, 4}, {16, 4}},
      {"struct{}", structOf({}), {0, 1}, {0, 1}},
      {"padded",
       structOf({{"a", basic(BasicKind::Bool)},
                 {"b", basic(BasicKind::Int64)},
                 {"c", basic(BasicKind::Bool)},
                 {"d", basic(BasicKind::Int16)}}),
       {24, 8},
       {16, 4}},
      {"trailingZero", structOf({{"a", basic(BasicKind::Int64)}, {"b", structOf({})}}), {16, 8}, {12, 4}},
      {"onlyZero", structOf({{"a", structOf({})}}), {0, 1}, {0, 1}},
      {"zeroArrayLast",
       structOf({{"a", basic(BasicKind::Uint8)}, {"b", b.array(basic(BasicKind::Int64), 0)}}),
       {16, 8},
       {8, 4}},
      {"mixed",
       structOf({{"a", basic(BasicKind::Int8)},
                 {"s", basic(BasicKind::String)},
                 {"x", b.slice(basic(BasicKind::Uint8))},
                 {"c", basic(BasicKind::Complex128)}}),
       {64, 8},
       {40, 4}},
      {"atomic.Int64", atomicInt64, {8, 8}, {8, 8}},
  };
  Sizes amd64 = *Sizes::forArch("amd64");
  Sizes i386 = *Sizes::forArch("386");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layout(amd64, c.type), c.amd64);
    EXPECT_EQ(layout(i386, c.type), c.i386);
  }
}

TEST_F(SizesTest, FieldOffsetsMatchUnsafe) {
  auto* padded = as<Struct>(structOf({{"a", basic(BasicKind::Bool)},
                                      {"b", basic(BasicKind::Int64)},
                                      {"c", basic(BasicKind::Bool)},
                                      {"d", basic(BasicKind::Int16)}}));
  auto* mixed = as<Struct>(structOf({{"a", basic(BasicKind::Int8)},
                                     {"s", basic(BasicKind::String)},
                                     {"x", b.slice(basic(BasicKind::Uint8))},
                                     {"c", basic(BasicKind::Complex128)}}));
  Sizes amd64 = *Sizes::forArch("amd64");
  Sizes i386 = *Sizes::forArch("386");
  using Offsets = std::vector<std::int64_t>;
  // The bool ends at 1, so the int64 moves up to 8 and ends at 16; c takes byte 16, and d skips 17
  // to land on 18. It ends at 20, which the size rounds up to 24.
  EXPECT_EQ(amd64.offsetsOf(padded), (Offsets{0, 8, 16, 18}));
  // An int64 aligns to only 4 here, so it starts at 4 and the later fields move down with it.
  EXPECT_EQ(i386.offsetsOf(padded), (Offsets{0, 4, 12, 14}));
  EXPECT_EQ(amd64.offsetsOf(mixed), (Offsets{0, 8, 24, 48}));
  // A string takes two words and a slice three: 4 + 8 = 12, then 12 + 12 = 24, where the
  // complex128 needs an alignment of only 4.
  EXPECT_EQ(i386.offsetsOf(mixed), (Offsets{0, 4, 12, 24}));
}

TEST_F(SizesTest, SizesBeyondInt64AreMinusOne) {
  Sizes s = *Sizes::forArch("amd64");
  // 2^62 elements of 8 bytes make 2^65 bytes, although the element count itself fits.
  Type* huge = b.array(basic(BasicKind::Int64), std::int64_t{1} << 62);
  EXPECT_EQ(s.sizeOf(huge), -1);
  // The inner array of 2^40 bytes is fine; only the outer multiplication, 2^80, overflows.
  EXPECT_EQ(s.sizeOf(b.array(b.array(basic(BasicKind::Uint8), std::int64_t{1} << 40), std::int64_t{1} << 40)), -1);
  auto* after = as<Struct>(structOf({{"a", huge}, {"b", basic(BasicKind::Int8)}, {"c", basic(BasicKind::Int8)}}));
  // The first field starts at 0 whatever its size. Its unknown end makes the offset of b unknown,
  // and that carries on to c and to the size of the whole struct.
  EXPECT_EQ(s.offsetsOf(after), (std::vector<std::int64_t>{0, -1, -1}));
  EXPECT_EQ(s.sizeOf(after), -1);
  // The largest array that fits is fine; zero-size elements never overflow.
  EXPECT_EQ(s.sizeOf(b.array(basic(BasicKind::Uint8), INT64_MAX)), INT64_MAX);
  EXPECT_EQ(s.sizeOf(b.array(structOf({}), INT64_MAX)), 0);
}

TEST_F(SizesTest, InvalidRecursiveTypesAndTypeParametersDoNotRecurseForever) {
  Sizes s = *Sizes::forArch("amd64");
  // type T [1]T and type S struct{ a int; s S }, as an erroneous package has them.
  Named* t = named("T", nullptr);
  // The named type has to exist before the array can refer to it, so it is created with no
  // underlying type and closed into a cycle here.
  t->fromRHS = t->underlyingType = b.array(t, 1);
  Named* st = named("S", nullptr);
  st->fromRHS = st->underlyingType = structOf({{"a", basic(BasicKind::Int)}, {"s", st}});
  EXPECT_EQ(s.sizeOf(t), -1);
  // An invalid type has no correct alignment to compare with, so the test asks only that the call
  // returns a usable value of at least 1.
  EXPECT_GE(s.alignOf(t), 1);
  EXPECT_EQ(s.sizeOf(st), -1);
  EXPECT_GE(s.alignOf(st), 1);

  TypeParam* p = b.typeParam(pkg, "P", b.iface({}));
  // A type parameter has no size until it is instantiated, so it reports -1 like an overflow, but
  // its alignment is still 1.
  EXPECT_EQ(s.sizeOf(p), -1);
  EXPECT_EQ(s.alignOf(p), 1);
}

TEST(SizesArch, KnownArchitectures) {
  struct Case {
    const char* goarch;
    std::int64_t wordSize;
    std::int64_t maxAlign;
  };
  // In amd64p32 the word size and the largest alignment differ, so it would expose a mix-up of the
  // two that the other rows cannot.
  const Case cases[] = {
      {"386", 4, 4},     {"amd64", 8, 8},    {"amd64p32", 4, 8}, {"arm", 4, 4},    {"arm64", 8, 8},
      {"loong64", 8, 8}, {"mips", 4, 4},     {"mipsle", 4, 4},   {"mips64", 8, 8}, {"mips64le", 8, 8},
      {"ppc64", 8, 8},   {"ppc64le", 8, 8},  {"riscv64", 8, 8},  {"s390x", 8, 8},  {"sparc64", 8, 8},
      {"wasm", 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goarch);
    std::optional<Sizes> s = Sizes::forArch(c.goarch);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->wordSize(), c.wordSize);
    EXPECT_EQ(s->maxAlign(), c.maxAlign);
  }
  // Unknown and empty names give an empty optional rather than a default layout, whereas the name
  // hostArch returns must be one that forArch knows.
  EXPECT_FALSE(Sizes::forArch("vax"));
  EXPECT_FALSE(Sizes::forArch(""));
  EXPECT_TRUE(Sizes::forArch(Sizes::hostArch()));
}

}  // namespace
}  // namespace golang::types
