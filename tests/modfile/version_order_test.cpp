// The order of semantic versions, as minimal version selection compares them.
#include <gtest/gtest.h>

#include "golang/modfile/module_version.h"

namespace golang::modfile::version {
namespace {

TEST(VersionOrder, FollowsSemanticVersioning) {
  struct Case {
    const char *lower, *higher;
  } cases[] = {
      {"v1.0.0", "v1.0.1"},
      {"v1.2.0", "v1.10.0"},
      {"v1.9.9", "v2.0.0+incompatible"},
      {"v1.0.0-alpha", "v1.0.0"},
      {"v1.0.0-alpha", "v1.0.0-alpha.1"},
      {"v1.0.0-alpha.1", "v1.0.0-alpha.beta"},
      {"v1.0.0-alpha.beta", "v1.0.0-beta"},
      {"v1.0.0-beta.2", "v1.0.0-beta.11"},
      {"v1.0.0-rc.1", "v1.0.0"},
      {"v0.0.0-20161208181325-20d25e280405", "v0.0.0-20170101000000-abcdefabcdef"},
      {"v0.0.0-20170101000000-abcdefabcdef", "v0.1.0"},
      {"not-a-version", "v0.0.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare(c.lower, c.higher), -1) << c.lower << " < " << c.higher;
    EXPECT_EQ(compare(c.higher, c.lower), 1) << c.higher << " > " << c.lower;
  }
  for (auto [a, b] : {std::pair{"v2.0.0+incompatible", "v2.0.0"}, std::pair{"v1", "v1.0.0"},
                      std::pair{"v1.2", "v1.2.0"}, std::pair{"junk", "v1.2.3.4"}})
    EXPECT_EQ(compare(a, b), 0) << a << " = " << b;
}

}  // namespace
}  // namespace golang::modfile::version
