// The minimum Go version a //go:build line implies, as go/build/constraint
// computes it ("go1.21" for "//go:build go1.21 && linux"; empty when the line
// implies none or does not parse).
//
// Owns: nothing. Calls: scanner.h (Unicode letter/digit tests).
#pragma once

#include <string>
#include <string_view>

namespace golang::syntax {

std::string goVersionOfBuildLine(std::string_view line);

}  // namespace golang::syntax
