#include "golang/load/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "golang/load/working_directory.h"

namespace golang::load {
namespace {

// Pipe closes both ends it still holds.
struct Pipe {
  // -1 marks an end as closed, so closing twice is harmless and the destructor can follow an
  // explicit close.
  int readEnd = -1, writeEnd = -1;
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  bool open() {
    int fds[2];
    // Close-on-exec keeps the original descriptors out of the child. The copies that dup2 puts on
    // stdout and stderr do not carry the flag and survive the exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
  }
  void closeRead() {
    if (readEnd >= 0) ::close(readEnd);
    readEnd = -1;
  }
  void closeWrite() {
    if (writeEnd >= 0) ::close(writeEnd);
    writeEnd = -1;
  }
};

// SpawnSetup owns the posix_spawn attribute and file-action objects.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

std::string errnoText(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// appendAvailable reads what one pipe has ready; false means end of file or failure.
bool appendAvailable(int fd, std::string& sink, int& failure) {
  constexpr std::size_t kChunk = 64 * 1024;
  while (true) {
    std::size_t used = sink.size();
    sink.resize(used + kChunk);
    ssize_t got = ::read(fd, sink.data() + used, kChunk);
    // Cuts the buffer back to what arrived: with 100 bytes used and 20 read it ends at 120, and on
    // end of file or an error it returns to 100.
    sink.resize(used + (got > 0 ? static_cast<std::size_t>(got) : 0));
    // One successful read is enough per call, so a busy pipe cannot keep drain from serving the
    // other one.
    if (got > 0) return true;
    if (got == 0) return false;
    if (errno == EINTR) continue;
    failure = errno;
    return false;
  }
}

// drain reads both pipes until the child closes them. On a read failure it
// gives up on both, so the child sees a broken pipe instead of blocking.
std::string drain(Pipe& out, Pipe& err, std::string& outText, std::string& errText) {
  // The three arrays share one index: 0 is stdout, 1 is stderr.
  pollfd fds[2] = {{out.readEnd, POLLIN, 0}, {err.readEnd, POLLIN, 0}};
  std::string* sinks[2] = {&outText, &errText};
  Pipe* pipes[2] = {&out, &err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return errnoText("poll", errno);
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a hangup with no data left shows up as end of
      // file there.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      int failure = 0;
      if (appendAvailable(fds[i].fd, *sinks[i], failure)) continue;
      if (failure != 0) return errnoText("read", failure);
      pipes[i]->closeRead();
      // poll ignores a negative descriptor, so the finished pipe no longer wakes the loop while
      // the other is still open.
      fds[i].fd = -1;
      --open;
    }
  }
  return {};
}

// withWorkingDirectory is environment with PWD naming workingDir, as Go's
// os/exec sets it for a command with a directory: the child's getwd then
// keeps the spelling given (a symbolic link stays a link) instead of falling
// back to the physical path. Earlier PWD entries are dropped.
std::vector<std::string> withWorkingDirectory(char* const* environment, const std::string& workingDir) {
  std::vector<std::string> entries;
  for (char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with("PWD=")) entries.emplace_back(*entry);
  }
  // A relative "sub" under a current directory of /src gives PWD=/src/sub. When the current
  // directory is unknown, the child gets no PWD at all.
  if (workingDir[0] == '/') {
    entries.push_back("PWD=" + workingDir);
  } else if (WorkingDirectory cwd = currentDirectory(); cwd.ok()) {
    entries.push_back("PWD=" + cwd.path + "/" + workingDir);
  }
  return entries;
}

}  // namespace

std::optional<std::string_view> environmentValue(char* const* environment, std::string_view name) {
  if (environment == nullptr) return std::nullopt;
  for (char* const* entry = environment; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    // The size test guards the index. For GOOS, "GOOS=linux" gives linux, "GOOSX=1" does not
    // match, and "GOOS=" gives an empty value rather than nullopt. The first match wins.
    if (text.size() > name.size() && text[name.size()] == '=' && text.starts_with(name))
      return text.substr(name.size() + 1);
  }
  return std::nullopt;
}

std::optional<std::string> findExecutable(std::string_view name, std::string_view searchPath) {
  if (name.find('/') != std::string_view::npos) return std::string(name);
  std::size_t start = 0;
  // The <= lets a trailing colon count as an empty last entry: "/bin:" tries /bin and then the
  // current directory.
  while (start <= searchPath.size() && !searchPath.empty()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    std::string_view dir = searchPath.substr(start, end - start);
    std::string candidate = dir.empty() ? "." : std::string(dir);
    candidate += '/';
    candidate += name;
    struct stat info {};
    // The regular-file test is needed because directories usually pass the X_OK check too.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

RunningChild::RunningChild(RunningChild&& other) noexcept
    : pid_(other.pid_), outRead_(other.outRead_), errRead_(other.errRead_), error_(std::move(other.error_)) {
  other.pid_ = -1;
  other.outRead_ = other.errRead_ = -1;
}

RunningChild::~RunningChild() { stop(); }

void RunningChild::closePipes() {
  if (outRead_ >= 0) ::close(outRead_);
  if (errRead_ >= 0) ::close(errRead_);
  outRead_ = errRead_ = -1;
}

void RunningChild::stop() {
  closePipes();
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

ChildRun RunningChild::finish() {
  ChildRun run;
  if (pid_ <= 0) {
    run.error = error_.empty() ? "no child to wait for" : error_;
    return run;
  }
  Pipe out, err;
  out.readEnd = outRead_;
  err.readEnd = errRead_;
  outRead_ = errRead_ = -1;
  std::string drainError = drain(out, err, run.out, run.err);
  out.closeRead();
  err.closeRead();

  int status = 0;
  pid_t waited;
  do waited = ::waitpid(pid_, &status, 0);
  while (waited < 0 && errno == EINTR);
  pid_ = -1;
  if (waited < 0) {
    run.error = errnoText("waitpid", errno);
  } else if (WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  if (run.error.empty() && !drainError.empty()) run.error = std::move(drainError);
  return run;
}

RunningChild startChild(const std::string& program, const std::vector<std::string>& argv,
                        const std::string& workingDir, char* const* environment) {
  RunningChild child;
  Pipe out, err;
  if (!out.open() || !err.open()) {
    child.error_ = errnoText("pipe", errno);
    return child;
  }

  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, out.writeEnd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, err.writeEnd, STDERR_FILENO);
  std::vector<std::string> childEnvironment;
  std::vector<char*> childEnvironmentEntries;
  if (!workingDir.empty()) {
    posix_spawn_file_actions_addchdir_np(&setup.actions, workingDir.c_str());
    childEnvironment = withWorkingDirectory(environment, workingDir);
    for (std::string& entry : childEnvironment) childEnvironmentEntries.push_back(entry.data());
    childEnvironmentEntries.push_back(nullptr);
    environment = childEnvironmentEntries.data();
  }
  // The child starts with no blocked signals and default SIGPIPE handling,
  // whatever this process did with them.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  int spawnError = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, args.data(), environment);
  out.closeWrite();
  err.closeWrite();
  if (spawnError != 0) {
    child.error_ = errnoText(program.c_str(), spawnError);
    return child;
  }
  child.pid_ = pid;
  child.outRead_ = out.readEnd;
  child.errRead_ = err.readEnd;
  out.readEnd = err.readEnd = -1;  // the child's now
  return child;
}

ChildRun runChild(const std::string& program, const std::vector<std::string>& argv,
                  const std::string& workingDir, char* const* environment) {
  return startChild(program, argv, workingDir, environment).finish();
}

}  // namespace golang::load
