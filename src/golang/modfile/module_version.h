// Semantic versions and module path major-version suffixes, as the module
// file's require, exclude and replace lines check them.
//
// Owns: nothing (pure functions). Calls: the C++ runtime only.
// Internal to golang_modfile, but for compare, which the module graph's
// guess uses too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace golang::modfile::version {

// canonical gives the canonical form of a semantic version ("v1.2" ->
// "v1.2.0", "v1.2.3+meta" -> "v1.2.3") keeping the special "+incompatible"
// build suffix; empty when version is not a semantic version.
std::string canonical(std::string_view version);

// compare orders two versions as semantic versions: -1, 0 or 1. Build
// suffixes do not count; an invalid version is below every valid one.
int compare(std::string_view v, std::string_view w);

// major gives "vN" of a valid semantic version, empty otherwise.
std::string_view major(std::string_view version);

// PathMajor is a module path split into prefix and major-version suffix
// ("/v2", or ".v1" for gopkg.in paths; empty when there is none).
struct PathMajor {
  std::string_view prefix;
  std::string_view suffix;
  bool ok = true;  // false when the last element looks like a bad suffix ("/v1", "/v2.1", "/v02")
};
PathMajor splitPathMajor(std::string_view modulePath);

// checkPathMajor tells why canonicalVersion does not fit the path's major
// suffix ("should be v2, not v1"); nullopt when it fits.
std::optional<std::string> checkPathMajor(std::string_view canonicalVersion, std::string_view pathMajor);

}  // namespace golang::modfile::version
