/*
 * Checks that a Set keeps each member once, comparing pointers by address and strings by content,
 * so two variables holding "x" count as two members while "fmt" built in two ways counts as one.
 */
#include "parser/set.h"

#include <gtest/gtest.h>

#include <string>

namespace parser {
namespace {

TEST(Set, PointersAreMembersByIdentity) {
  std::string a = "x", b = "x";  // equal texts, different objects
  Set<const std::string*> set;
  EXPECT_EQ(set.Size(), 0u);
  EXPECT_FALSE(set.Contains(&a));
  set.Add(&a);
  set.Add(&a);
  EXPECT_TRUE(set.Contains(&a));
  EXPECT_FALSE(set.Contains(&b));
  EXPECT_EQ(set.Size(), 1u);
  set.Add(&b);
  EXPECT_EQ(set.Size(), 2u);
}

TEST(Set, ValuesAreMembersByEquality) {
  Set<std::string> set;
  set.Add("fmt");
  set.Add(std::string("fm") + "t");
  EXPECT_EQ(set.Size(), 1u);
  EXPECT_TRUE(set.Contains("fmt"));
  EXPECT_FALSE(set.Contains("fmt "));
}

}  // namespace
}  // namespace parser
