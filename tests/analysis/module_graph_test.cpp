// The module graph read from a module cache, for main modules before go 1.17.
#include "parser/module_graph.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace parser {
namespace {

using Requirement = golang::types::ParseAhead::Requirement;

class ModuleGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    guide_.gomodcache = (std::filesystem::temp_directory_path() /
                         ("gomodel_graph_" + std::to_string(::getpid()) + "_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                            .string();
  }
  void TearDown() override { std::filesystem::remove_all(guide_.gomodcache); }

  // addModFile puts the go.mod of path@version where the module cache keeps it.
  void addModFile(const std::string& path, const std::string& version, const std::string& requirements) {
    std::string file = golang::types::ParseAhead::moduleCacheModFile({path, version}, guide_);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << "module " << path << "\n\n" << requirements;
  }

  golang::types::ParseAhead::Guide guide_;
};

TEST_F(ModuleGraphTest, SelectsTheHighestVersionReached) {
  // a needs b v1.2.0 and c v1.0.0; b v1.2.0 needs c v1.3.0, which the main
  // module's own c v1.1.0 yields to; d comes in through a capitalised path.
  addModFile("example.com/a", "v1.0.0", "require (\n\texample.com/b v1.2.0\n\texample.com/c v1.0.0\n)\n");
  addModFile("example.com/b", "v1.2.0", "require example.com/c v1.3.0\nrequire example.com/D v0.1.0 // indirect\n");
  addModFile("example.com/c", "v1.0.0", "");
  addModFile("example.com/c", "v1.1.0", "");
  addModFile("example.com/c", "v1.3.0", "");
  addModFile("example.com/D", "v0.1.0", "");
  std::vector<Requirement> selected =
      selectedModules({{"example.com/a", "v1.0.0"}, {"example.com/c", "v1.1.0"}}, guide_);
  EXPECT_EQ(selected, (std::vector<Requirement>{{"example.com/a", "v1.0.0"},
                                                {"example.com/c", "v1.3.0"},
                                                {"example.com/b", "v1.2.0"},
                                                {"example.com/D", "v0.1.0"}}));
}

TEST_F(ModuleGraphTest, GivesNothingWhenAGoModIsMissingOrBroken) {
  addModFile("example.com/a", "v1.0.0", "require example.com/b v1.0.0\n");
  EXPECT_TRUE(selectedModules({{"example.com/a", "v1.0.0"}}, guide_).empty());  // no b
  addModFile("example.com/b", "v1.0.0", "require (\n");
  EXPECT_TRUE(selectedModules({{"example.com/a", "v1.0.0"}}, guide_).empty());  // b unreadable
}

TEST(ModuleGraph, OnlyGoLinesBefore117AreUnpruned) {
  for (const char* version : {"", "1.11", "1.16", "1.16.5", "1.9"}) EXPECT_TRUE(unprunedGraph(version)) << version;
  for (const char* version : {"1.17", "1.21.0", "1.100", "2.0", "x"}) EXPECT_FALSE(unprunedGraph(version)) << version;
}

}  // namespace
}  // namespace parser
