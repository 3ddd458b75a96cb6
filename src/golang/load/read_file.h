// readFile: whole-file reads for source files and module files.
//
// Owns: nothing beyond the call. Calls: POSIX open/fstat/read.
#pragma once

#include <cstddef>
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

// readFileInto is readFile into a buffer the caller reuses: its memory,
// already touched, takes the next file without being cleared first. With
// regularOnly, anything but a regular file (a pipe, a device) is refused
// unread, without waiting on it. False, with error set, on failure.
bool readFileInto(const std::string& path, std::string& content, std::string& error, bool regularOnly = false);

// readFileIntoAt is readFileInto for the file name in the directory open as
// dirfd (path, its full name, words the errors): the kernel then walks one
// name instead of the whole path, for the many files of one directory.
bool readFileIntoAt(int dirfd, const char* name, const std::string& path, std::string& content, std::string& error,
                    bool regularOnly = false);

// readFilePrefix reads at most limit bytes from the start of the file path
// into content (one open, one read; opened without blocking, so a pipe
// without a writer reads as empty): enough to look at a file's header.
// False, with error set, when it cannot be opened or read.
bool readFilePrefix(const std::string& path, std::size_t limit, std::string& content, std::string& error);

}  // namespace golang::load
