// Reading the input and writing the output of gomodel-report whole.
//
// Owns: reading a file or standard input into memory, and writing a finished
// text to standard output or to a file that is replaced only when the new
// content is complete (written to a temporary file beside it, then renamed).
// May use: the C++ runtime and POSIX. Runs on the caller's thread.
#pragma once

#include <string>

namespace report {

// ReadAll reads `path`, or standard input when path is empty or "-". On
// failure it returns false and sets error.
bool ReadAll(const std::string& path, std::string& text, std::string& error);

// WriteAll writes text to standard output when path is empty, otherwise
// replaces the file at path.
bool WriteAll(const std::string& path, const std::string& text, std::string& error);

}  // namespace report
