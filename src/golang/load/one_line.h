// oneLine: folds a multi-line message (typically the toolchain's stderr) onto
// one line so every failure of the loader reads as a single line.
//
// Owns: nothing. Calls: nothing but the C++ runtime.
#pragma once

#include <string>
#include <string_view>

namespace golang::load {

// oneLine turns every run of newlines, carriage returns, tabs and blanks into
// one blank and trims both ends.
std::string oneLine(std::string_view text);

}  // namespace golang::load
