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
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    result.error = failure("open", path, errno);
    return result;
  }
  struct stat info {};
  std::size_t expected = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) expected = static_cast<std::size_t>(info.st_size);

  // One extra byte lets a file of the expected size end with a single read.
  std::string& content = result.content;
  content.resize(expected + 1);
  std::size_t used = 0;
  while (true) {
    if (used == content.size()) content.resize(content.size() * 2 + 4096);
    ssize_t got = ::read(fd, content.data() + used, content.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = failure("read", path, errno);
      content.clear();
      break;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (result.ok()) content.resize(used);
  return result;
}

}  // namespace golang::load
