#include "golang/load/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "golang/load/one_line.h"

extern char** environ;

namespace golang::load {
namespace {

ChildRun runShell(const std::string& script, const std::string& dir = "") {
  return runChild("/bin/sh", {"sh", "-c", script}, dir, environ);
}

TEST(ChildProcess, CollectsBothStreamsAndTheExitStatus) {
  ChildRun run = runShell("printf out; printf err >&2; exit 3");
  EXPECT_TRUE(run.error.empty()) << run.error;
  EXPECT_EQ(run.out, "out");
  EXPECT_EQ(run.err, "err");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_FALSE(run.exitedCleanly());
}

TEST(ChildProcess, LargeOutputOnBothStreamsDoesNotDeadlock) {
  // Each stream gets far more than a pipe buffer, interleaved.
  ChildRun run = runShell(
      "i=0; while [ $i -lt 2000 ]; do "
      "echo 0123456789012345678901234567890123456789012345678901234567890123456789 >&2; "
      "echo abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqr; "
      "i=$((i+1)); done");
  ASSERT_TRUE(run.exitedCleanly()) << run.error << " exit " << run.exitCode;
  EXPECT_EQ(run.out.size(), 2000u * 71);
  EXPECT_EQ(run.err.size(), 2000u * 71);
}

TEST(ChildProcess, RunsInTheWorkingDirectoryWithStdinClosed) {
  ChildRun run = runShell("pwd; cat", "/tmp");
  ASSERT_TRUE(run.exitedCleanly()) << run.error;
  EXPECT_EQ(run.out, "/tmp\n");
}

TEST(ChildProcess, ReportsSignalsAndReapsTheChild) {
  ChildRun run = runShell("kill -9 $$");
  EXPECT_TRUE(run.error.empty()) << run.error;
  EXPECT_EQ(run.signal, SIGKILL);
  // No child of ours is left behind, zombie or not.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(ChildProcess, ProgramThatCannotStartIsAnError) {
  ChildRun run = runChild("/nonexistent/tool", {"tool"}, "", environ);
  EXPECT_EQ(run.error, "/nonexistent/tool: No such file or directory");
}

TEST(ChildProcess, FindExecutableSearchesLikeLookPath) {
  struct Case {
    std::string_view name, searchPath;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"sh", "/nonexistent:/bin", "/bin/sh"},
      {"sh", "/nonexistent", std::nullopt},
      {"sh", "", std::nullopt},
      {"passwd", "/etc", std::nullopt},  // not executable
      {"bin", "/", std::nullopt},        // a directory
      {"/bin/sh", "", "/bin/sh"},
  };
  for (const Case& c : cases) EXPECT_EQ(findExecutable(c.name, c.searchPath), c.expected) << c.name << " in " << c.searchPath;
}

TEST(ChildProcess, EnvironmentValue) {
  char a[] = "PATHX=1", b[] = "PATH=/bin:/usr/bin", c[] = "EMPTY=";
  char* environment[] = {a, b, c, nullptr};
  EXPECT_EQ(environmentValue(environment, "PATH"), "/bin:/usr/bin");
  EXPECT_EQ(environmentValue(environment, "EMPTY"), "");
  EXPECT_EQ(environmentValue(environment, "PAT"), std::nullopt);
  EXPECT_EQ(environmentValue(nullptr, "PATH"), std::nullopt);
}

TEST(OneLine, FoldsWhitespaceRunsAndTrims) {
  struct Case {
    std::string_view text, expected;
  };
  const Case cases[] = {
      {"go: errors parsing go.mod:\n/m/go.mod:5: unknown directive\n", "go: errors parsing go.mod: /m/go.mod:5: unknown directive"},
      {"\n\t first \r\n\tsecond\t", "first second"},
      {"", ""},
      {" \n\t", ""},
      {"single", "single"},
  };
  for (const Case& c : cases) EXPECT_EQ(oneLine(c.text), c.expected);
}

}  // namespace
}  // namespace golang::load
