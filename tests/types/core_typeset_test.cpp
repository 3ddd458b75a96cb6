// Type sets: method order, embedding, terms, comparable, common underlying.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <string>

#include "golang/types/typeset.h"
#include "golang/types/typestring.h"
#include "type_builder.h"

namespace golang::types {
namespace {

using testing::TypeBuilder;

// Checks how an interface's methods, embedded types and terms are reduced to one type set. The
// tests build interfaces by hand, ask typeSet() or allMethods() for the computed result and mostly
// compare it as text. For that, methodNames() keeps the order it is given and puts the package
// path before unexported names, while termsText() joins the terms or writes a single word for the
// unrestricted and the empty set. The last test hands type parameters with such unions to
// commonUnderlying(), which looks for one underlying type that fits the terms.
std::string methodNames(Interface* i) {
  std::string out;
  for (Func* m : allMethods(i)) {
    if (!out.empty()) out += ' ';
    if (m->pkg != nullptr && !m->exported()) out += std::string(m->pkg->path) + ".";
    out += m->name;
  }
  return out;
}

// The allTypes flag, not the term list, marks an unrestricted set, so it is tested first. Without
// the flag an empty list means that no type is in the set. A tilde int term and a plain string
// term give "~int | string".
std::string termsText(TypeSet* ts) {
  if (ts->allTypes) return "all";
  std::string out;
  for (const Term& t : ts->terms) {
    if (!out.empty()) out += " | ";
    if (t.tilde) out += '~';
    out += typeString(t.type);
  }
  return out.empty() ? "none" : out;
}

class TypeSetTest : public ::testing::Test {
 protected:
  TypeBuilder b;
  Package* p = b.package("p", "p");
  // The path "a" sorts before "p", which the ordering test needs when both packages have an
  // unexported method b.
  Package* a = b.package("a", "a");
  Signature* nullary() { return b.func(p, {}, {}); }
};

TEST_F(TypeSetTest, MethodsInCanonicalOrderWithEmbeddedOnes) {
  Named* closer = b.named(p, "Closer", b.iface({b.method(p, "Close", nullary())}));
  // b(), A(), Closer, error, and an unexported z from another package
  // through an embedded interface: exported first, by name, then by path.
  Named* other = b.named(a, "Z", b.iface({b.method(a, "z", nullary()), b.method(a, "b", nullary())}));
  Interface* i = b.iface({b.method(p, "b", nullary()), b.method(p, "A", nullary())},
                         {closer, universeError(), other, universeComparable()});
  // b appears twice because unexported names of different packages are different methods. The path
  // only breaks the tie between equal names: a.b comes before p.b, yet a.z comes after both. The
  // embedded comparable adds no name, only the flag checked next.
  EXPECT_EQ(methodNames(i), "A Close Error a.b p.b a.z");
  EXPECT_TRUE(typeSet(i)->comparable);
  EXPECT_EQ(allMethods(i)[2]->pkg, nullptr) << "error's method has no package";
}

TEST_F(TypeSetTest, DuplicatesAndSelfEmbeddingAreTolerated) {
  Func* m1 = b.method(p, "M", nullary());
  Named* i1 = b.named(p, "I1", b.iface({m1}));
  Interface* both = b.iface({b.method(p, "M", nullary())}, {i1});
  // M arrives twice, declared directly and through I1, as two separate Func objects, and must
  // count as one method.
  EXPECT_EQ(methodNames(both), "M");
  // Past a handful of methods duplicates are found by name: the first of
  // each stays, and unexported names of two packages are two methods.
  std::vector<std::string> names;  // the objects view their names
  // The vector is filled completely before a method is built from it. Growing it later could move
  // the strings and leave the names dangling.
  for (int k = 0; k < 20; ++k) names.push_back("M" + std::to_string(k));
  std::vector<Func*> first, again;
  for (int k = 0; k < 20; ++k) {
    first.push_back(b.method(p, names[static_cast<std::size_t>(k)], nullary()));
    // Runs from M19 down to M0, so duplicates do not sit at equal positions in the two lists.
    again.push_back(b.method(p, names[static_cast<std::size_t>(19 - k)], nullary()));
  }
  first.push_back(b.method(p, "z", nullary()));
  again.push_back(b.method(a, "z", nullary()));
  again.push_back(b.method(p, "z", nullary()));
  Interface* many = b.iface({}, {b.named(p, "First", b.iface(std::span<Func* const>(first))), b.named(p, "Again", b.iface(std::span<Func* const>(again)))});
  // First brings 21 methods and Again 22. The 20 M names and p's z repeat, so 20 + 1 + 1 = 22
  // remain.
  EXPECT_EQ(allMethods(many).size(), 22u);
  for (Func* m : allMethods(many)) {
    // The z of package a is skipped because it occurs only in Again.
    if (m->name != "z" || m->pkg == p) {
      EXPECT_NE(std::find(first.begin(), first.end(), m), first.end()) << m->name;
    }
  }
  // type I interface{ I; N() } embeds itself (an error the checker reports).
  Named* self = b.named(p, "I", nullptr);
  Interface* body = b.iface({b.method(p, "N", nullary())}, {self});
  // The body can only be built once self exists, so the cycle is closed here by setting both
  // fields by hand.
  self->fromRHS = body;
  self->underlyingType = body;
  EXPECT_EQ(methodNames(body), "N");
  // An incomplete interface answers "everything" without caching it.
  Interface* incomplete = b.iface({b.method(p, "X", nullary())});
  incomplete->complete = false;
  EXPECT_TRUE(typeSet(incomplete)->isAll());
  // A stored answer would outlive the incomplete state and go on hiding method X.
  EXPECT_EQ(incomplete->tset, nullptr);
}

TEST_F(TypeSetTest, TermListsIntersectAndNormalise) {
  Type* i = b.intT();
  Type* s = b.stringT();
  Named* myInt = b.named(p, "MyInt", i);
  struct Case {
    const char* what;
    Interface* iface;
    const char* terms;
  } cases[] = {
      {"plain methods", b.iface({b.method(p, "M", nullary())}), "all"},
      {"union", b.iface({}, {b.unionOf({{true, i}, {false, s}})}), "~int | string"},
      {"~int absorbs int and MyInt", b.iface({}, {b.unionOf({{true, i}, {false, i}, {false, myInt}})}), "~int"},
      {"intersection", b.iface({}, {b.unionOf({{true, i}, {false, s}}), b.unionOf({{false, myInt}, {true, s}})}),
       "p.MyInt | string"},
      {"disjoint gives the empty set", b.iface({}, {b.unionOf({{false, i}}), b.unionOf({{false, s}})}), "none"},
      {"~T of a named type is empty", b.iface({}, {b.unionOf({{true, myInt}, {false, s}})}), "string"},
      {"comparable keeps comparable terms",
       b.iface({}, {universeComparable(), b.unionOf({{false, i}, {false, b.slice(i)}})}), "int"},
  };
  // In the intersection row, MyInt lies within ~int and string lies within ~string, while the two
  // cross pairs share nothing, so two terms remain. ~MyInt is empty because MyInt is not its own
  // underlying type. The comparable row drops []int, since slices cannot be compared.
  for (const Case& c : cases) EXPECT_EQ(termsText(typeSet(c.iface)), c.terms) << c.what;
}

TEST_F(TypeSetTest, CommonUnderlyingType) {
  Type* i = b.intT();
  Named* myInt = b.named(p, "MyInt", i);
  Type* ch = b.chan(ChanDir::SendRecv, i);
  Type* recv = b.chan(ChanDir::RecvOnly, i);
  Type* send = b.chan(ChanDir::SendOnly, i);
  // Puts the terms into the constraint of a type parameter, so that commonUnderlying() has to work
  // from the terms.
  auto tp = [&](std::initializer_list<Term> terms) { return b.typeParam(p, "P", b.iface({}, {b.unionOf(terms)})); };
  EXPECT_EQ(commonUnderlying(i), i);
  EXPECT_EQ(commonUnderlying(myInt), i);
  // The two terms differ, but the underlying type of both is int, so they agree.
  EXPECT_EQ(commonUnderlying(tp({{false, myInt}, {true, i}})), i);
  EXPECT_EQ(commonUnderlying(tp({{false, i}, {false, b.stringT()}})), nullptr);
  // A channel open in both directions fits either restricted one with the same element type.
  // Receive-only and send-only exclude each other, so the next case has no answer.
  EXPECT_EQ(commonUnderlying(tp({{false, ch}, {false, recv}})), recv) << "the restricted direction wins";
  EXPECT_EQ(commonUnderlying(tp({{false, recv}, {false, send}})), nullptr) << "conflicting directions";
  EXPECT_EQ(commonUnderlying(b.typeParam(p, "A", universeAny())), nullptr);
}

}  // namespace
}  // namespace golang::types
