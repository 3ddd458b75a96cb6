// Path operations with the host's rules, as Go's path/filepath does them on
// Unix: join, clean, make absolute, make relative.
//
// Owns: nothing. Calls: golang_load's currentDirectory.
#pragma once

#include <string>
#include <string_view>

namespace parser {

// cleanPath returns the shortest equivalent path by purely lexical processing.
std::string cleanPath(std::string_view path);
// joinPath joins two elements with one separator and cleans the result; an
// empty element is ignored.
std::string joinPath(std::string_view a, std::string_view b);

struct PathResult {
  std::string path;
  std::string error;  // one line, empty on success
  bool ok() const { return error.empty(); }
};

// absolutePath makes path absolute against the working directory, named as
// Go's os.Getwd names it (a logical $PWD through a symbolic link is kept),
// and cleans it.
PathResult absolutePath(std::string_view path);
// relativePath returns target relative to base (both cleaned), "." when they
// are the same, or an error when one is absolute and the other is not.
PathResult relativePath(std::string_view base, std::string_view target);

}  // namespace parser
