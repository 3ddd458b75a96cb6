/*
 * Reads and writes whole texts, and reports failure as false plus a message built from errno. An
 * empty path selects the standard stream in both directions, but "-" does so for reading alone. A
 * file is written under a temporary name and takes its final name as the last step, so a failure
 * before that leaves the old file untouched.
 */
#include "report/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace report {
namespace {

bool readStream(std::FILE* stream, std::string& text) {
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, n);
  // fread returns 0 at the end of the input as well as on an error, and ferror tells the two
  // apart.
  return std::ferror(stream) == 0;
}

}  // namespace

bool ReadAll(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  if (path.empty() || path == "-") {
    if (!readStream(stdin, text)) {
      error = std::string("cannot read standard input: ") + std::strerror(errno);
      return false;
    }
    return true;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = readStream(file, text);
  // fclose may overwrite errno, so the cause of a failed read is saved first.
  int savedErrno = errno;
  std::fclose(file);
  if (!ok) error = "cannot read " + path + ": " + std::strerror(savedErrno);
  return ok;
}

bool WriteAll(const std::string& path, const std::string& text, std::string& error) {
  if (path.empty()) {
    // fwrite may merely fill the buffer, so a full disk can first show up in fflush.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
      error = std::string("cannot write standard output: ") + std::strerror(errno);
      return false;
    }
    return true;
  }
  // Placed in the target's directory because rename cannot cross file systems. mkstemp replaces
  // the X characters in place.
  std::string temporary = path + ".tmp-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot create a file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      return false;
    }
    // write may accept part of the data, so the loop goes on with the rest.
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // mkstemp makes the file private; the report is an ordinary document.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 the mode becomes 0644.
  bool modeSet = ::fchmod(fd, 0666 & ~mask) == 0;
  bool closed = ::close(fd) == 0;
  if (!modeSet || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace report
