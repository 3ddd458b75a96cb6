#include "golang/modfile/module_version.h"

#include <algorithm>

namespace golang::modfile::version {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isIdentifierChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '-';
}

// SemanticVersion holds the parts of a parsed "vMAJOR[.MINOR[.PATCH[-PRE][+BUILD]]]".
struct SemanticVersion {
  std::string_view major, minor = "0", patch = "0";
  std::string_view prerelease;    // "-..." or empty
  std::string_view missingParts;  // ".0.0" or ".0" for the short forms
  std::string_view build;         // "+..." or empty
};

// takeNumber consumes a decimal number without leading zeros.
bool takeNumber(std::string_view& rest, std::string_view& number) {
  // Accepts "0" but not "01", and leaves rest untouched on failure. The digits are never converted
  // to an integer, so a long number can't overflow.
  std::size_t length = 0;
  while (length < rest.size() && isDigit(rest[length])) ++length;
  if (length == 0 || (rest[0] == '0' && length > 1)) return false;
  number = rest.substr(0, length);
  rest.remove_prefix(length);
  return true;
}

// takeDottedIdentifiers consumes "-a.b" or "+a.b" up to stopAt; numeric
// pre-release identifiers may not have leading zeros.
bool takeDottedIdentifiers(std::string_view& rest, std::string_view& taken, char stopAt, bool rejectLeadingZeros) {
  // Starts at 1 to skip the "-" or "+", which the caller has already seen.
  std::size_t at = 1;
  std::size_t identifierStart = 1;
  // Rejects empty identifiers, as in "-a..b" or a bare "-". With rejectLeadingZeros "-01" fails,
  // while "-0" and "-0a" pass, the latter because it isn't purely numeric.
  auto identifierOk = [&](std::size_t end) {
    if (end == identifierStart) return false;
    if (!rejectLeadingZeros) return true;
    const std::string_view identifier = rest.substr(identifierStart, end - identifierStart);
    bool numeric = true;
    for (char c : identifier) numeric = numeric && isDigit(c);
    return !(numeric && identifier.size() > 1 && identifier[0] == '0');
  };
  while (at < rest.size() && rest[at] != stopAt) {
    const char c = rest[at];
    if (!isIdentifierChar(c) && c != '.') return false;
    if (c == '.') {
      if (!identifierOk(at)) return false;
      identifierStart = at + 1;
    }
    ++at;
  }
  // The loop checks an identifier only when it meets a dot, so the last one is checked here.
  if (!identifierOk(at)) return false;
  taken = rest.substr(0, at);
  rest.remove_prefix(at);
  return true;
}

std::optional<SemanticVersion> parse(std::string_view text) {
  if (text.empty() || text[0] != 'v') return std::nullopt;
  SemanticVersion parsed;
  std::string_view rest = text.substr(1);
  if (!takeNumber(rest, parsed.major)) return std::nullopt;
  if (rest.empty()) {
    parsed.missingParts = ".0.0";
    return parsed;
  }
  if (rest[0] != '.') return std::nullopt;
  rest.remove_prefix(1);
  if (!takeNumber(rest, parsed.minor)) return std::nullopt;
  if (rest.empty()) {
    parsed.missingParts = ".0";
    return parsed;
  }
  if (rest[0] != '.') return std::nullopt;
  rest.remove_prefix(1);
  if (!takeNumber(rest, parsed.patch)) return std::nullopt;
  if (!rest.empty() && rest[0] == '-' && !takeDottedIdentifiers(rest, parsed.prerelease, '+', true))
    return std::nullopt;
  if (!rest.empty() && rest[0] == '+' && !takeDottedIdentifiers(rest, parsed.build, '\0', false)) return std::nullopt;
  if (!rest.empty()) return std::nullopt;
  return parsed;
}

// compareNumbers orders decimal numbers without leading zeros.
int compareNumbers(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

// comparePrereleases orders "-a.b" lists: none is above any; identifiers
// compare numerically when both are numbers, and numbers come first.
int comparePrereleases(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  if (a.empty()) return 1;
  if (b.empty()) return -1;
  a.remove_prefix(1);
  b.remove_prefix(1);
  auto numeric = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return isDigit(c); });
  };
  while (!a.empty() && !b.empty()) {
    std::string_view x = a.substr(0, a.find('.')), y = b.substr(0, b.find('.'));
    a.remove_prefix(std::min(a.size(), x.size() + 1));
    b.remove_prefix(std::min(b.size(), y.size() + 1));
    const bool xn = numeric(x), yn = numeric(y);
    if (xn != yn) return xn ? -1 : 1;
    const int c = xn ? compareNumbers(x, y) : (x < y ? -1 : x > y ? 1 : 0);
    if (c != 0) return c;
  }
  return a.empty() ? (b.empty() ? 0 : -1) : 1;
}

// "gopkg.in/yaml.v3" splits into "gopkg.in/yaml" and ".v3"; an "-unstable" ending stays part of
// the suffix. Unlike other paths, one without a version suffix is not ok here.
PathMajor splitGopkgIn(std::string_view path) {
  std::size_t end = path.size();
  constexpr std::string_view unstable = "-unstable";
  if (path.ends_with(unstable)) end -= unstable.size();
  while (end > 0 && isDigit(path[end - 1])) --end;
  if (end <= 1 || path[end - 1] != 'v' || path[end - 2] != '.') return {path, {}, false};
  const std::string_view suffix = path.substr(end - 2);
  if (suffix.size() <= 2 || (suffix[2] == '0' && suffix != ".v0")) return {path, {}, false};
  return {path.substr(0, end - 2), suffix, true};
}

}  // namespace

std::string canonical(std::string_view text) {
  const auto parsed = parse(text);
  if (!parsed) return {};
  if (!parsed->build.empty()) {
    // "v1.2.3+meta" has 11 characters and a build of 5, so the first 6 remain: "v1.2.3". A build
    // occurs only with all three parts present, so there are no missing parts to add.
    std::string result(text.substr(0, text.size() - parsed->build.size()));
    if (parsed->build == "+incompatible") result += parsed->build;
    return result;
  }
  return std::string(text) + std::string(parsed->missingParts);
}

int compare(std::string_view v, std::string_view w) {
  const auto a = parse(v), b = parse(w);
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  for (auto [x, y] : {std::pair{a->major, b->major}, std::pair{a->minor, b->minor}, std::pair{a->patch, b->patch}}) {
    if (const int c = compareNumbers(x, y); c != 0) return c;
  }
  return comparePrereleases(a->prerelease, b->prerelease);
}

std::string_view major(std::string_view text) {
  const auto parsed = parse(text);
  if (!parsed) return {};
  // The extra 1 covers the "v".
  return text.substr(0, 1 + parsed->major.size());
}

PathMajor splitPathMajor(std::string_view path) {
  if (path.starts_with("gopkg.in/")) return splitGopkgIn(path);
  std::size_t end = path.size();
  bool sawDot = false;
  // Dots are scanned along with digits so that "/v2.1" is seen as a bad suffix rather than as no
  // suffix.
  while (end > 0 && (isDigit(path[end - 1]) || path[end - 1] == '.')) {
    sawDot = sawDot || path[end - 1] == '.';
    --end;
  }
  // The tail is not "/v" plus digits, as in "example.com/go1.2", so the path simply has no suffix,
  // which is fine.
  if (end <= 1 || end == path.size() || path[end - 1] != 'v' || path[end - 2] != '/') return {path, {}, true};
  const std::string_view suffix = path.substr(end - 2);
  if (sawDot || suffix.size() <= 2 || suffix[2] == '0' || suffix == "/v1") return {path, {}, false};
  return {path.substr(0, end - 2), suffix, true};
}

std::optional<std::string> checkPathMajor(std::string_view canonicalVersion, std::string_view pathMajor) {
  if (pathMajor.starts_with(".v") && pathMajor.ends_with("-unstable")) {
    pathMajor.remove_suffix(std::string_view("-unstable").size());
  }
  // Old gopkg.in pseudo-versions were generated as v0.0.0-... for .v1 paths.
  if (canonicalVersion.starts_with("v0.0.0-") && pathMajor == ".v1") return std::nullopt;
  const std::string_view versionMajor = major(canonicalVersion);
  std::string expected;
  if (pathMajor.empty()) {
    const auto parsed = parse(canonicalVersion);
    // "+incompatible" lets a higher major such as v2.0.0 go with a path that has no suffix.
    const bool incompatible = parsed && parsed->build == "+incompatible";
    if (versionMajor == "v0" || versionMajor == "v1" || incompatible) return std::nullopt;
    expected = "v0 or v1";
  } else {
    // substr(1) drops the "/" or ".", so "/v2" is compared as "v2".
    if (versionMajor == pathMajor.substr(1)) return std::nullopt;
    expected = pathMajor.substr(1);
  }
  return "should be " + expected + ", not " + std::string(versionMajor);
}

}  // namespace golang::modfile::version
