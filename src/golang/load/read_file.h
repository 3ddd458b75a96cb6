// readFile: whole-file reads for source files and module files.
//
// Owns: nothing beyond the call. Calls: POSIX open/fstat/read.
#pragma once

#include <string>

namespace golang::load {

struct FileContent {
  std::string content;
  std::string error;  // one line, e.g. "open /a/b.go: no such file or directory"
  bool ok() const { return error.empty(); }
};

// readFile reads the whole file in one or few reads (sized by fstat), and still
// copes with files whose size is unknown up front or changes while reading.
FileContent readFile(const std::string& path);

}  // namespace golang::load
