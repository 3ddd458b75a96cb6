// The go.mod reader in strict mode, as the Go toolchain applies it to the
// main module: the directives module, go, toolchain, godebug, require,
// exclude, replace, retract, tool and ignore, in single-line or block form.
// Anything else is rejected with the toolchain's own message
// ("go.mod:LINE: ..." or "go.mod:LINE:COL: ...").
//
// Owns: the ModFile it returns (plain values, no views into the input).
// Calls: the C++ runtime and utf8proc (Unicode categories) only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace golang::modfile {

// Versions below are canonical: "v1.2" in the file reads as "v1.2.0" and a
// build suffix other than "+incompatible" is dropped, as the toolchain does.

struct Require {
  std::string path, version;
  bool indirect = false;  // the line ends in "// indirect" or "// indirect; ..."
  int line = 0;
};

struct Exclude {
  std::string path, version;
  int line = 0;
};

// Replace: oldVersion is empty when every version is replaced; newVersion is
// empty when newPath is a directory.
struct Replace {
  std::string oldPath, oldVersion, newPath, newVersion;
  int line = 0;
};

// Retract: a single version has low == high. Retracted versions are taken
// as written, unchecked, as the toolchain does when reading.
struct Retract {
  std::string low, high;
  int line = 0;
};

struct Tool {
  std::string path;
  int line = 0;
};

struct Ignore {
  std::string path;
  int line = 0;
};

struct Godebug {
  std::string key, value;
  int line = 0;
};

struct ModFile {
  std::optional<std::string> module;  // declared module path; absent without a module line
  std::string goVersion;              // empty without a go line
  std::string toolchain;              // empty without a toolchain line
  std::vector<Godebug> godebugs;
  std::vector<Require> requirements;  // in file order
  std::vector<Exclude> exclusions;
  std::vector<Replace> replacements;
  std::vector<Retract> retractions;
  std::vector<Tool> tools;
  std::vector<Ignore> ignores;
};

// ParseResult: file is set iff errors is empty. A syntax error stops the
// reading and is the only error; otherwise every bad directive gives one
// error, in file order. error joins them with "\n", as the toolchain prints them.
struct ParseResult {
  std::optional<ModFile> file;
  std::vector<std::string> errors;
  std::string error;
};

// parseStrict reads content; fileName is used verbatim in the messages.
ParseResult parseStrict(std::string_view fileName, std::string_view content);

}  // namespace golang::modfile
