// Every module of the examples and of the test fixtures, run through the
// gomodel binary: either one error line, or a model that keeps its
// invariants (unique ids, dependency targets in the model, metrics on every
// body, lines inside their files; see fuzz/harness/model_invariants.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "golang/load/child_process.h"
#include "model_invariants.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> moduleDirs() {
  std::vector<std::string> dirs;
  for (const char* root : {ALL_FIXTURES_DIR, EXAMPLES_DIR}) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file() && entry.path().filename() == "go.mod") dirs.push_back(entry.path().parent_path());
    }
  }
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

TEST(ModelInvariants, HoldOnEveryFixtureAndExampleModule) {
  const std::vector<std::string> dirs = moduleDirs();
  ASSERT_GE(dirs.size(), 2u);
  for (const std::string& dir : dirs) {
    SCOPED_TRACE(dir);
    golang::load::ChildRun run = golang::load::runChild(GOMODEL_BINARY, {"gomodel", dir}, ".", environ);
    ASSERT_TRUE(run.error.empty()) << run.error;
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.err, "");
    if (run.out.starts_with("Error: ")) {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
      continue;
    }
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.out.starts_with("OK\n") && run.out.ends_with("\n")) << run.out.substr(0, 300);
    const std::string json = run.out.substr(3, run.out.size() - 4);
    EXPECT_EQ(gomodel_check::modelViolations(json), std::vector<std::string>{});
  }
}

}  // namespace
