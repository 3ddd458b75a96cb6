// The working directory as Go's os.Getwd names it. A shell that entered a
// directory through a symbolic link keeps the logical path in $PWD, while
// getcwd gives the physical one; the toolchain prefers $PWD, so paths the
// analysis makes must start from the same spelling as the paths `go list`
// reports.
//
// Owns: nothing beyond the call. Calls: POSIX getcwd and stat, getenv.
#pragma once

#include <string>

namespace golang::load {

struct WorkingDirectory {
  std::string path;   // absolute, spelled as found (not cleaned)
  std::string error;  // one line, e.g. "getwd: No such file or directory"
  bool ok() const { return error.empty(); }
};

// currentDirectory is $PWD when it is absolute and names the same directory
// as "." (same device and inode), else the physical working directory.
WorkingDirectory currentDirectory();

}  // namespace golang::load
