#include "golang/load/module_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace golang::load {
namespace {

// A name counts even when it is not the target: x_plan9.go is left out on linux because plan9 is
// listed, while an unlisted word is just part of the name. The declared size must equal the number
// of entries, since a spare slot would be an empty view and match an empty word.
constexpr std::array<std::string_view, 18> kKnownOS = {
    "aix",   "android", "darwin", "dragonfly", "freebsd", "hurd",    "illumos", "ios",     "js",
    "linux", "nacl",    "netbsd", "openbsd",   "plan9",   "solaris", "wasip1",  "windows", "zos"};
constexpr std::array<std::string_view, 12> kUnixOS = {"aix",     "android", "darwin",  "dragonfly",
                                                      "freebsd", "hurd",    "illumos", "ios",
                                                      "linux",   "netbsd",  "openbsd", "solaris"};
constexpr std::array<std::string_view, 24> kKnownArch = {
    "386",    "amd64",  "amd64p32", "arm",       "armbe",       "arm64", "arm64be", "loong64",
    "mips",   "mipsle", "mips64",   "mips64le",  "mips64p32",   "mips64p32le", "ppc", "ppc64",
    "ppc64le", "riscv", "riscv64",  "s390",      "s390x",       "sparc", "sparc64", "wasm"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool knownOS(std::string_view w) { return among(kKnownOS, w); }
bool knownArch(std::string_view w) { return among(kKnownArch, w); }

// osMatches: GOOS w is satisfied by the target (android runs linux code,
// illumos solaris code, ios darwin code).
bool osMatches(std::string_view w, std::string_view goos) {
  return w == goos || (w == "linux" && goos == "android") || (w == "solaris" && goos == "illumos") ||
         (w == "darwin" && goos == "ios");
}

// Platform names are settled first, so an entry in tags cannot switch on a foreign GOOS or GOARCH.
// For other words a given tags list is the full answer; with a null one, any go1. release tag, gc
// and cgo are assumed to hold.
bool tagHolds(std::string_view tag, std::string_view goos, std::string_view goarch,
              const std::vector<std::string>* tags) {
  if (knownOS(tag)) return osMatches(tag, goos);
  if (knownArch(tag)) return tag == goarch;
  if (tag == "unix") return among(kUnixOS, goos);
  if (tags != nullptr) return std::find(tags->begin(), tags->end(), tag) != tags->end();
  if (tag.substr(0, 4) == "go1.") return true;
  return tag == "gc" || tag == "cgo";
}

// A small recursive-descent reader of build expressions; a malformed one
// counts as allowing the target (the listing decides).
class BuildExpr {
 public:
  BuildExpr(std::string_view text, std::string_view goos, std::string_view goarch, const std::vector<std::string>* tags)
      : text_(text), goos_(goos), goarch_(goarch), tags_(tags) {}

  // Text left over after a complete expression is malformed too: "linux amd64" stops at amd64 and
  // gives true on every target.
  bool evaluate() {
    bool value = orExpr();
    skipSpace();
    return ok_ && at_ == text_.size() ? value : true;
  }

 private:
  void skipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r')) ++at_;
  }
  // On a mismatch nothing but blanks is consumed, so callers can try one operator after another.
  bool take(std::string_view op) {
    skipSpace();
    if (text_.substr(at_, op.size()) != op) return false;
    at_ += op.size();
    return true;
  }
  // The recursive call stands to the left of value, here and in andExpr, so that the operand is
  // read even when the result is already settled. The other way round, short-circuiting would
  // leave it unread and the rest would look malformed.
  bool orExpr() {
    bool value = andExpr();
    while (ok_ && take("||")) value = andExpr() || value;
    return value;
  }
  bool andExpr() {
    bool value = notExpr();
    while (ok_ && take("&&")) value = notExpr() && value;
    return value;
  }
  bool notExpr() {
    // Bounds the recursion on long runs of ! or (. Clearing ok_ stops the loops above and makes
    // evaluate return true, so depth_ need not be restored on this path.
    if (++depth_ > 100) return ok_ = false;
    bool value;
    if (take("!")) {
      // Recursing here rather than into orExpr binds ! to the next operand alone: !linux && arm64
      // means (!linux) && arm64.
      value = !notExpr();
    } else if (take("(")) {
      value = orExpr();
      if (!take(")")) ok_ = false;
    } else {
      skipSpace();
      std::size_t start = at_;
      while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' ||
                                    text_[at_] == '.'))
        ++at_;
      // No word where an operand was due, as in "linux &&". The value computed next is then
      // ignored by evaluate.
      if (at_ == start) ok_ = false;
      value = tagHolds(text_.substr(start, at_ - start), goos_, goarch_, tags_);
    }
    --depth_;
    return value;
  }

  std::string_view text_, goos_, goarch_;
  const std::vector<std::string>* tags_;
  std::size_t at_ = 0;
  int depth_ = 0;
  bool ok_ = true;
};

bool isGoName(std::string_view name) {
  // The minimum of four leaves at least one character before ".go".
  if (name.size() < 4 || name.substr(name.size() - 3) != ".go") return false;
  return name[0] != '.' && name[0] != '_';
}

bool isTestName(std::string_view name) { return name.size() >= 8 && name.substr(name.size() - 8) == "_test.go"; }

struct Entry {
  std::string name;
  bool directory = false;
  bool test = false;  // a _test.go file
};

// readdir promises no order, so the entries are sorted by name to make results repeatable.
std::vector<Entry> listDirectory(const std::string& dir) {
  std::vector<Entry> entries;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return entries;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = e->d_type;
    // Some file systems do not report a type. lstat, unlike stat, keeps a symbolic link a link, so
    // both routes classify it alike: a link is listed if its name fits a Go file, but not as a
    // directory, and walk therefore does not follow linked directories.
    if (type == DT_UNKNOWN) {
      struct stat info {};
      if (::lstat((dir + "/" + e->d_name).c_str(), &info) != 0) continue;
      type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : S_ISLNK(info.st_mode) ? DT_LNK : 0;
    }
    if (type == DT_DIR) {
      entries.push_back({std::string(name), true});
    } else if ((type == DT_REG || type == DT_LNK) && isGoName(name)) {
      entries.push_back({std::string(name), false, isTestName(name)});
    }
  }
  ::closedir(d);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

// stat follows links, so a linked go.mod counts, while a directory of that name does not.
bool holdsGoMod(const std::string& dir) {
  struct stat info {};
  return ::stat((dir + "/go.mod").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// walk adds the guessed files of dir and the directories below it; false
// when it found more directories than directoriesLeft allowed.
bool walk(const std::string& dir, bool root, std::string_view goos, std::string_view goarch,
          std::vector<std::string>& out, std::vector<std::string>* tests, int depth, std::size_t& directoriesLeft) {
  if (depth > 200) return true;
  if (!root && holdsGoMod(dir)) return true;
  if (directoriesLeft == 0) return false;
  --directoriesLeft;
  std::vector<Entry> entries = listDirectory(dir);
  std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  for (const Entry& e : entries) {
    if (e.directory || !fileMatchesTarget(e.name, goos, goarch)) continue;
    if (!e.test) {
      out.push_back(prefix + e.name);
    } else if (tests != nullptr) {
      tests->push_back(prefix + e.name);
    }
  }
  for (const Entry& e : entries) {
    if (!e.directory || e.name[0] == '.' || e.name[0] == '_' || e.name == "testdata" || e.name == "vendor")
      continue;
    if (!walk(prefix + e.name, false, goos, goarch, out, tests, depth + 1, directoriesLeft)) return false;
  }
  return true;
}

}  // namespace

// The name is cut at its first dot, so x_linux.pb.go is judged as x_linux. Without an underscore
// there is no suffix, and linux.go matches every target.
bool fileMatchesTarget(std::string_view fileName, std::string_view goos, std::string_view goarch) {
  std::string_view name = fileName.substr(0, fileName.find('.'));
  std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return true;
  name.remove_prefix(underscore);  // everything before the first '_' is ignored
  std::vector<std::string_view> parts;
  // The name still begins with '_', so the first part is empty: x_linux_arm64_test gives "",
  // linux, arm64 and test. The <= lets a trailing underscore add a last empty part, which matches
  // no platform name.
  for (std::size_t at = 0; at <= name.size();) {
    std::size_t next = name.find('_', at);
    if (next == std::string_view::npos) next = name.size();
    parts.push_back(name.substr(at, next - at));
    at = next + 1;
  }
  if (!parts.empty() && parts.back() == "test") parts.pop_back();
  std::size_t n = parts.size();
  // The pair must be tried before the single suffixes; otherwise x_linux_arm64 would be judged on
  // arm64 alone and pass on any system.
  if (n >= 2 && knownOS(parts[n - 2]) && knownArch(parts[n - 1]))
    return osMatches(parts[n - 2], goos) && parts[n - 1] == goarch;
  if (n >= 1 && knownOS(parts[n - 1])) return osMatches(parts[n - 1], goos);
  if (n >= 1 && knownArch(parts[n - 1])) return parts[n - 1] == goarch;
  return true;
}

namespace {

// plusBuildAllows evaluates an old-style "// +build" line's options: any
// space-separated option may hold, each a comma-separated list of tags
// (possibly negated) that must all hold.
bool plusBuildAllows(std::string_view options, std::string_view goos, std::string_view goarch,
                     const std::vector<std::string>* tags) {
  // Stays false when the line has no options, so a bare +build allows nothing.
  bool any = false;
  std::size_t at = 0;
  while (at < options.size()) {
    std::size_t start = options.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    std::size_t end = options.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = options.size();
    std::string_view option = options.substr(start, end - start);
    at = end;
    bool all = true;
    // For "linux,!cgo darwin" the first option needs linux and no cgo, and the second can hold by
    // itself.
    for (std::size_t p = 0; p <= option.size();) {
      std::size_t comma = option.find(',', p);
      if (comma == std::string_view::npos) comma = option.size();
      std::string_view tag = option.substr(p, comma - p);
      p = comma + 1;
      bool negated = !tag.empty() && tag[0] == '!';
      if (negated) tag.remove_prefix(1);
      if (tag.empty()) return true;  // malformed: the listing decides
      // A term fails when its tag's state equals its negation: linux while not holding, or !linux
      // while holding.
      if (tagHolds(tag, goos, goarch, tags) == negated) all = false;
    }
    any = any || all;
  }
  return any;
}

}  // namespace

bool buildLineAllows(std::string_view content, std::string_view goos, std::string_view goarch,
                     const std::vector<std::string>* tags) {
  // A //go:build line decides. Without one, the "// +build" lines of the
  // header that a blank line separates from the package clause must all hold.
  std::vector<std::pair<std::size_t, std::string_view>> plusBuild;  // (line start, options)
  // Offset of the latest blank line in the header. While it is 0, no +build line can lie before
  // it, so none counts.
  std::size_t lastBlank = 0;
  std::size_t at = 0;
  bool inBlock = false;
  while (at < content.size()) {
    std::size_t lineStart = at;
    std::size_t end = content.find('\n', at);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    if (inBlock) {
      std::size_t close = line.find("*/");
      if (close == std::string_view::npos) continue;
      inBlock = false;
      line.remove_prefix(close + 2);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    }
    if (line.empty()) {
      lastBlank = lineStart;
      continue;
    }
    if (line.substr(0, 2) == "/*") {
      if (line.find("*/", 2) == std::string_view::npos) inBlock = true;
      continue;
    }
    // Anything but a blank line or a comment ends the header, so constraints below the package
    // clause have no effect.
    if (line.substr(0, 2) != "//") break;  // the header ends
    // The character after the directive is checked so that a longer word such as //go:builder is
    // not taken for it. Returning here drops any +build lines already collected.
    if (line.substr(0, 10) == "//go:build" && (line.size() == 10 || line[10] == ' ' || line[10] == '\t'))
      return BuildExpr(line.substr(10), goos, goarch, tags).evaluate();
    std::string_view text = line.substr(2);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (text.substr(0, 6) == "+build" && (text.size() == 6 || text[6] == ' ' || text[6] == '\t'))
      plusBuild.emplace_back(lineStart, text.substr(6));
  }
  // Starts are in ascending order, so the first one at or past lastBlank ends the loop. With "//
  // +build linux" at byte 0 and a blank line at byte 16, 0 < 16 and the line counts.
  for (const auto& [start, options] : plusBuild) {
    if (start >= lastBlank) break;  // not followed by a blank line: an ordinary comment
    if (!plusBuildAllows(options, goos, goarch, tags)) return false;
  }
  return true;
}

// Takes one directory without descending, and leaves out test files.
std::vector<std::string> packageFileGuess(const std::string& dir, std::string_view goos, std::string_view goarch) {
  std::vector<std::string> out;
  for (const Entry& e : listDirectory(dir)) {
    if (!e.directory && !e.test && fileMatchesTarget(e.name, goos, goarch)) out.push_back(dir + "/" + e.name);
  }
  return out;
}

std::vector<std::string> moduleFileGuess(const std::string& moduleDir, std::string_view goos,
                                         std::string_view goarch, std::vector<std::string>* testFiles,
                                         std::size_t maxDirectories) {
  std::vector<std::string> out;
  if (!walk(moduleDir.empty() ? std::string(".") : moduleDir, true, goos, goarch, out, testFiles, 0,
            maxDirectories)) {
    out.clear();
    if (testFiles != nullptr) testFiles->clear();
  }
  return out;
}

}  // namespace golang::load
