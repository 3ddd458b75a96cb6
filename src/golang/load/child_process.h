// Child process runner: starts a program with an argument vector (never a
// shell), collects its stdout and stderr, and reaps it.
//
// Owns: the child and its pipes for the length of one call (runChild), or
// until it is finished or stopped (RunningChild).
// Calls: POSIX posix_spawn, poll, waitpid; working_directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace golang::load {

struct ChildRun {
  std::string out, err;
  int exitCode = -1;  // exit status when the child exited
  int signal = 0;     // the signal that ended the child, if one did
  std::string error;  // the child could not be started or waited for (one line)
  bool exitedCleanly() const { return error.empty() && signal == 0 && exitCode == 0; }
};

// runChild runs program (a path, not searched) with argv in workingDir (this
// process's own when empty) and the given environment. With a workingDir, PWD
// in the child's environment names it (made absolute against
// currentDirectory()), as Go's os/exec does, so that a directory reached
// through a symbolic link keeps that spelling in the child's getwd. Standard
// input is /dev/null. Both output pipes are drained together so a chatty
// stderr cannot block the child, and the child is always waited for.
ChildRun runChild(const std::string& program, const std::vector<std::string>& argv,
                  const std::string& workingDir, char* const* environment);

// RunningChild is a child startChild started, to be read to its end
// (finish) or stopped; one dropped unfinished is stopped.
class RunningChild {
 public:
  RunningChild(RunningChild&& other) noexcept;
  RunningChild& operator=(RunningChild&&) = delete;
  ~RunningChild();
  // finish is runChild's answer: both pipes drained, the child reaped. Once.
  ChildRun finish();
  // stop kills the child (SIGKILL) and reaps it, its output unread.
  void stop();

 private:
  RunningChild() = default;
  friend RunningChild startChild(const std::string&, const std::vector<std::string>&, const std::string&,
                                 char* const*);
  void closePipes();
  int pid_ = -1;
  int outRead_ = -1, errRead_ = -1;
  std::string error_;  // why it could not be started
};

// startChild starts what runChild runs and returns at once, so that the
// caller can do other work while the child runs.
RunningChild startChild(const std::string& program, const std::vector<std::string>& argv,
                        const std::string& workingDir, char* const* environment);

// findExecutable looks name up in a PATH-style list the way exec.LookPath
// does: empty entries mean the current directory, and an empty list finds nothing.
std::optional<std::string> findExecutable(std::string_view name, std::string_view searchPath);

// environmentValue returns the value of NAME in an environ-style array.
std::optional<std::string_view> environmentValue(char* const* environment, std::string_view name);

}  // namespace golang::load
