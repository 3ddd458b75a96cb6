/*
 * Chooses how to spell the current directory: $PWD when stat shows it is the same place as ".",
 * otherwise getcwd.
 */
#include "golang/load/working_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace golang::load {

WorkingDirectory currentDirectory() {
  if (const char* pwd = std::getenv("PWD"); pwd != nullptr && pwd[0] == '/') {
    struct stat dot {}, named {};
    if (::stat(".", &dot) == 0 && ::stat(pwd, &named) == 0 && dot.st_dev == named.st_dev &&
        dot.st_ino == named.st_ino)
      return {pwd, {}};
  }
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer is too small; doubling from 4096 ends in an error once 2 MiB fails
    // too.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {{}, std::string("getwd: ") + std::strerror(errno)};
    buffer.resize(buffer.size() * 2);
  }
  return {buffer.data(), {}};
}

}  // namespace golang::load
