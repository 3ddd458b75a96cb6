/*
 * Runs real short-lived processes, mostly shell scripts, through the child runner and checks what
 * comes back. The outcome has three separate channels: error for a program that did not start,
 * signal for one that was killed, and exitCode for one that ended by itself, so a test looks at
 * the channel its script provokes. The closing tests need no process: they check the executable
 * search, the environment lookup and the folding of text to one line.
 */
#include "golang/load/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "golang/load/one_line.h"

extern char** environ;

namespace golang::load {
namespace {

// The program's path and its argv are passed separately, so "sh" is repeated as argv[0]. An empty
// dir leaves the child in the current directory.
ChildRun runShell(const std::string& script, const std::string& dir = "") {
  return runChild("/bin/sh", {"sh", "-c", script}, dir, environ);
}

TEST(ChildProcess, CollectsBothStreamsAndTheExitStatus) {
  ChildRun run = runShell("printf out; printf err >&2; exit 3");
  EXPECT_TRUE(run.error.empty()) << run.error;
  EXPECT_EQ(run.out, "out");
  EXPECT_EQ(run.err, "err");
  EXPECT_EQ(run.exitCode, 3);
  // A non-zero exit is not a clean one, although error stays empty because the shell itself
  // started.
  EXPECT_FALSE(run.exitedCleanly());
}

// Each line is 70 characters and a newline, so 2000 lines make 142000 bytes per stream. A runner
// that read one stream to its end before the other would hang: the child blocks on the full pipe
// and never closes the first.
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
  // cat returns only at end of input, so an open stdin could hang the test. Output of just the pwd
  // line shows that cat read nothing.
  ChildRun run = runShell("pwd; cat", "/tmp");
  ASSERT_TRUE(run.exitedCleanly()) << run.error;
  EXPECT_EQ(run.out, "/tmp\n");
}

// pwdEntries are the PWD lines of the environment a child is given.
std::vector<std::string> pwdEntries(const std::string& dir, char* const* env) {
  // env is started directly because a shell would set PWD by itself and hide what the runner
  // passed.
  ChildRun run = runChild("/usr/bin/env", {"env"}, dir, env);
  EXPECT_TRUE(run.exitedCleanly()) << run.error;
  std::vector<std::string> entries;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("PWD=")) entries.push_back(line);
  return entries;
}

TEST(ChildProcess, PwdNamesTheWorkingDirectoryAsGiven) {
  // Through a symbolic link the child sees the link's spelling, which the
  // toolchain's getwd then keeps; the inherited PWD is replaced, not repeated.
  char pattern[] = "/tmp/child-pwd-XXXXXX";
  const std::filesystem::path tmp = ::mkdtemp(pattern);
  std::filesystem::create_directory(tmp / "real");
  std::filesystem::create_directory_symlink(tmp / "real", tmp / "link");
  std::string inherited = "PWD=/elsewhere";
  char* env[] = {inherited.data(), nullptr};

  // The expected list has exactly one entry, so a second PWD line fails as surely as the resolved
  // ".../real" spelling.
  EXPECT_EQ(pwdEntries((tmp / "link").string(), env), std::vector<std::string>{"PWD=" + (tmp / "link").string()});
  EXPECT_EQ(pwdEntries("", env), std::vector<std::string>{inherited});  // no directory, no change
  std::filesystem::remove_all(tmp);
}

// waitpid(-1) with WNOHANG returns 0 for a running child and a pid for a zombie; -1 here means
// there is no child at all. The check therefore needs every earlier test to have reaped its
// children too.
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
  // A name with a slash is taken as a path, so "/bin/sh" is found even with an empty search path.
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
  // PATHX stands before PATH on purpose: a lookup that compared only the prefix would return "1"
  // for PATH. PAT covers the reverse, a name shorter than the entry's. EMPTY must yield an empty
  // string, which is distinct from the nullopt of an unset name.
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
