#include "parser/path_ops.h"

#include <gtest/gtest.h>

using namespace parser;

TEST(PathOps, CleanFollowsGoRules) {
  struct Case {
    // In "a/../.." the first ".." cancels a and the second stays, while at the root ".." is
    // dropped.
    const char *in, *out;
  } cases[] = {
      {"", "."},         {"/", "/"},           {"a//b/./c/", "a/b/c"}, {"/../a", "/a"},
      {"a/../..", ".."}, {"../../x/..", "../.."}, {"/a/b/../../..", "/"}, {"./", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanPath(c.in), c.out) << c.in;
}

TEST(PathOps, RelativeFollowsGoRules) {
  struct Case {
    const char *base, *target, *out;
  } cases[] = {
      {"/m", "/m", "."},           {"/m", "/m/a/b", "a/b"}, {"/m/a", "/m/b", "../b"},
      {"/m/x/y", "/m", "../.."},   {"/", "/a", "a"},         {"/m/", "/m/./a/", "a"},
      {"a", "a/b", "b"},           {"/m", "/mx/a", "../mx/a"}, {"/m/a/b", "/m/a/b/c", "c"},
      {"/m", "/m/a/../b", "b"},    {"/m/..", "/m/a", "m/a"},
  };
  for (const Case& c : cases) {
    PathResult r = relativePath(c.base, c.target);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.path, c.out) << c.base << " -> " << c.target;
  }
  EXPECT_FALSE(relativePath("/m", "a").ok());
  EXPECT_FALSE(relativePath("../a", "b").ok());
}

TEST(PathOps, JoinAndAbsolute) {
  EXPECT_EQ(joinPath("", "go.mod"), "go.mod");
  EXPECT_EQ(joinPath("dir/", "go.mod"), "dir/go.mod");
  PathResult abs = absolutePath("");
  // Stops the test on failure, before path[0] is read.
  ASSERT_TRUE(abs.ok());
  EXPECT_EQ(abs.path[0], '/');
  EXPECT_EQ(absolutePath("/x/../y/").path, "/y");
}
