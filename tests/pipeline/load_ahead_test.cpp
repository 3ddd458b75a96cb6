// The load's analysis ahead: when the packages are checked before go list
// ends, the analysis given to loadModulePackages runs on them at once; the
// load says whether its work stands, and one it overturned (here, an
// analysis that throws midway, as when the listing drops the check under
// it) is redone on a load that is complete all the same.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "parser/front_end.h"
#include "parser/parser.h"

namespace {

std::vector<std::string> importPaths(const parser::LoadResult& loaded) {
  std::vector<std::string> paths;
  for (const parser::LoadedPackage* pkg : loaded.packages) paths.push_back(pkg->PkgPath);
  return paths;
}

TEST(LoadAhead, AnAnalysisAheadStandsOrIsDroppedWhole) {
  const std::string module = FIXTURE_MODULE;
  std::vector<std::string> seen;
  bool ran = false;
  parser::LoadResult kept = parser::loadModulePackages(module, [&](const parser::LoadResult& ahead) {
    ran = true;
    seen = importPaths(ahead);
    return true;
  });
  ASSERT_TRUE(kept.ok()) << kept.error;
  ASSERT_FALSE(kept.packages.empty());
  EXPECT_EQ(kept.analysed, ran);  // whether it ran is the machine's timing
  EXPECT_FALSE(kept.analysisDropped);
  const std::vector<std::string> keptPaths = importPaths(kept);
  if (ran) {
    EXPECT_EQ(seen, keptPaths);
  }
  parser::resetAnalysisState();  // kept's packages go with it

  ran = false;
  parser::LoadResult redone = parser::loadModulePackages(module, [&](const parser::LoadResult&) -> bool {
    ran = true;
    throw std::runtime_error("dropped under the analysis");
  });
  ASSERT_TRUE(redone.ok()) << redone.error;
  EXPECT_FALSE(redone.analysed);
  EXPECT_EQ(redone.analysisDropped, ran);
  EXPECT_EQ(importPaths(redone), keptPaths);
  for (const parser::LoadedPackage* pkg : redone.packages) {
    EXPECT_FALSE(pkg->Syntax.empty()) << pkg->PkgPath;
  }
  parser::resetAnalysisState();
}

// A caller that needs only what the analysis made has the trees and checker
// freed as soon as the analysis ahead is done, and its follow-up run in the
// wait; the stats stay readable.
TEST(LoadAhead, AnAnalysisAheadThatNeedsNothingMoreFreesTheLoad) {
  bool analysed = false, followedUp = false;
  parser::LoadResult kept = parser::loadModulePackages(
      FIXTURE_MODULE,
      [&](const parser::LoadResult& ahead) {
        analysed = !ahead.packages.empty();
        return true;
      },
      [&] { followedUp = true; });
  ASSERT_TRUE(kept.ok()) << kept.error;
  EXPECT_FALSE(kept.analysisDropped);
  if (followedUp) {  // whether the analysis finished before the listing is the machine's timing
    EXPECT_TRUE(analysed);
    EXPECT_TRUE(kept.analysed);
    EXPECT_TRUE(kept.packages.empty());
    const golang::types::ProgramStats stats = parser::loadStats();
    EXPECT_TRUE(stats.checkedWhileListing);
    EXPECT_GT(stats.filesParsed, 0u);
  } else {
    EXPECT_FALSE(kept.analysed && kept.packages.empty());
  }
  parser::resetAnalysisState();
}

}  // namespace
