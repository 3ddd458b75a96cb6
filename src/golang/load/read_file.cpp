#include "golang/load/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace golang::load {
namespace {

// failure words the error as Go's os package does: "open PATH: no such file
// or directory" (the C library capitalises its messages; Go's do not).
std::string failure(const char* operation, const std::string& path, int error) {
  std::string reason = std::strerror(error);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z' &&
      !(reason.size() > 1 && reason[1] >= 'A' && reason[1] <= 'Z')) {
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  }
  return std::string(operation) + " " + path + ": " + reason;
}

}  // namespace

FileContent readFile(const std::string& path) {
  FileContent result;
  readFileInto(path, result.content, result.error);
  return result;
}

bool readFileInto(const std::string& path, std::string& content, std::string& error, bool regularOnly) {
  return readFileIntoAt(AT_FDCWD, path.c_str(), path, content, error, regularOnly);
}

bool readFileIntoAt(int dirfd, const char* name, const std::string& path, std::string& content, std::string& error,
                    bool regularOnly) {
  int fd;
  // Non-blocking only for the open: a pipe without a writer must not hold it up.
  const int flags = O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0);
  do fd = ::openat(dirfd, name, flags);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = failure("open", path, errno);
    content.clear();
    return false;
  }
  struct stat info {};
  std::size_t expected = 0;
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular) expected = static_cast<std::size_t>(info.st_size);
  if (regularOnly && !regular) {
    ::close(fd);
    error = "read " + path + ": not a regular file";
    content.clear();
    return false;
  }

  // One extra byte lets a file of the expected size end with a single read.
  // Growing the string fills only what lies beyond its current size.
  content.resize(expected + 1);
  std::size_t used = 0;
  bool ok = true;
  while (true) {
    if (used == content.size()) content.resize(content.size() * 2 + 4096);
    ssize_t got = ::read(fd, content.data() + used, content.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = failure("read", path, errno);
      ok = false;
      break;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  ::close(fd);
  content.resize(ok ? used : 0);
  return ok;
}

bool readFilePrefix(const std::string& path, std::size_t limit, std::string& content, std::string& error) {
  int fd;
  // Non-blocking: a pipe or a device read must not hold it up.
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = failure("open", path, errno);
    content.clear();
    return false;
  }
  content.resize(limit);
  ssize_t got;
  do got = ::read(fd, content.data(), limit);
  while (got < 0 && errno == EINTR);
  const int readError = errno;
  ::close(fd);
  if (got < 0) {
    error = failure("read", path, readError);
    content.clear();
    return false;
  }
  content.resize(static_cast<std::size_t>(got));
  return true;
}

}  // namespace golang::load
