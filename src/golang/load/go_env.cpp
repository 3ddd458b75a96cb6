/*
 * Works out the Go target platform, installation root and module cache from the environment and
 * settings files, without running the go command. targetPlatform reads the user's file first
 * because it may name GOROOT, then finds the root, and then reads the defaults in go.env under it.
 * Each setting is looked up in the environment, the user's file and the defaults, in that order.
 * hostPlatform is independent of all this and rests on compile-time macros.
 */
#include "golang/load/go_env.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "golang/load/child_process.h"
#include "golang/load/read_file.h"

namespace golang::load {
namespace {

using Settings = std::unordered_map<std::string, std::string>;

// Works on the text alone: "/usr/bin/go" gives "/usr/bin", "/go" gives "/", and a bare "go" gives
// ".".
std::string parentOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// readSettingsFile gives the KEY=VALUE lines of an environment file, a later
// line replacing an earlier one. Lines without '=', or not starting with an
// upper-case letter (comments, blank lines), are skipped, as the toolchain
// skips them; an unreadable file gives nothing.
Settings readSettingsFile(const std::string& path) {
  Settings settings;
  FileContent file = readFile(path);
  if (!file.ok()) return settings;
  std::string_view rest = file.content;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    std::size_t equals = line.find('=');
    // Finding '=' proves that the line is not empty, so line[0] may be read after it. The split is
    // at the first '=', so "A=b=c" gives the value "b=c".
    if (equals == std::string_view::npos || line[0] < 'A' || line[0] > 'Z') continue;
    settings.insert_or_assign(std::string(line.substr(0, equals)), line.substr(equals + 1));
  }
  return settings;
}

// userSettingsFile is the file `go env -w` writes: $GOENV, else go/env under
// os.UserConfigDir(); nothing when GOENV is "off" or no directory is known.
std::optional<std::string> userSettingsFile(char* const* environment, const std::string& workingDir) {
  std::string_view goenv = environmentValue(environment, "GOENV").value_or("");
  if (goenv == "off") return std::nullopt;
  if (!goenv.empty()) {
    // A relative GOENV is taken from workingDir, since opening it as it stands would resolve it
    // against this process's own directory.
    if (goenv[0] == '/' || workingDir.empty()) return std::string(goenv);
    return workingDir + "/" + std::string(goenv);
  }
#if defined(__APPLE__)
  std::string_view home = environmentValue(environment, "HOME").value_or("");
  if (home.empty()) return std::nullopt;
  return std::string(home) + "/Library/Application Support/go/env";
#else
  std::string_view config = environmentValue(environment, "XDG_CONFIG_HOME").value_or("");
  if (!config.empty()) {
    if (config[0] != '/') return std::nullopt;  // a relative $XDG_CONFIG_HOME is refused
    return std::string(config) + "/go/env";
  }
  std::string_view home = environmentValue(environment, "HOME").value_or("");
  if (home.empty()) return std::nullopt;
  return std::string(home) + "/.config/go/env";
#endif
}

// The pkg/tool directory is the mark of an installation root; goroot uses it to tell the two
// layouts of the executable apart.
bool isGoroot(const std::string& dir) {
  struct stat info {};
  return ::stat((dir + "/pkg/tool").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// goroot is the installation whose go.env holds the defaults: GOROOT from the
// user's file or the environment, else the directory the go executable is
// installed in (GOROOT/bin/go or GOROOT/bin/GOOS_GOARCH/go, links resolved).
std::string goroot(char* const* environment, const Settings& user, const std::string& goBinary) {
  // For GOROOT the user's file comes before the environment, the reverse of the order
  // targetPlatform uses for its other settings.
  if (auto it = user.find("GOROOT"); it != user.end() && !it->second.empty()) return it->second;
  std::string_view fromEnvironment = environmentValue(environment, "GOROOT").value_or("");
  if (!fromEnvironment.empty()) return std::string(fromEnvironment);
  char resolved[PATH_MAX];
  if (::realpath(goBinary.c_str(), resolved) == nullptr) return {};
  // /usr/local/go/bin/go gives /usr/local/go at once. /usr/local/go/bin/linux_arm64/go first gives
  // /usr/local/go/bin, which fails the test, and one more step up reaches the root.
  std::string dir = parentOf(parentOf(resolved));
  if (isGoroot(dir)) return dir;
  dir = parentOf(dir);
  return isGoroot(dir) ? dir : std::string();
}

}  // namespace

// The answer is fixed when this program is compiled; a system or processor not listed falls back
// to linux or amd64.
TargetPlatform hostPlatform() {
  TargetPlatform host;
#if defined(__linux__)
  host.goos = "linux";
#elif defined(__APPLE__)
  host.goos = "darwin";
#elif defined(__FreeBSD__)
  host.goos = "freebsd";
#elif defined(__OpenBSD__)
  host.goos = "openbsd";
#elif defined(__NetBSD__)
  host.goos = "netbsd";
#else
  host.goos = "linux";
#endif
#if defined(__x86_64__)
  host.goarch = "amd64";
#elif defined(__aarch64__)
  host.goarch = "arm64";
#elif defined(__i386__)
  host.goarch = "386";
#elif defined(__arm__)
  host.goarch = "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  host.goarch = "riscv64";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  host.goarch = "ppc64le";
#elif defined(__s390x__)
  host.goarch = "s390x";
#else
  host.goarch = "amd64";
#endif
  return host;
}

TargetPlatform targetPlatform(char* const* environment, const std::string& workingDir, const std::string& goBinary) {
  std::string_view goos = environmentValue(environment, "GOOS").value_or("");
  std::string_view goarch = environmentValue(environment, "GOARCH").value_or("");
  Settings user, defaults;
  if (auto file = userSettingsFile(environment, workingDir)) user = readSettingsFile(*file);
  std::string root = goroot(environment, user, goBinary);
  if (!root.empty()) defaults = readSettingsFile(root + "/go.env");
  // An empty environment variable counts as unset and the search goes on. A key present in a file
  // ends the search even when its value is empty.
  auto setting = [&](std::string_view fromEnvironment, const char* key) {
    if (!fromEnvironment.empty()) return std::string(fromEnvironment);
    if (auto it = user.find(key); it != user.end()) return it->second;
    if (auto it = defaults.find(key); it != defaults.end()) return it->second;
    return std::string();
  };
  std::string cache = setting(environmentValue(environment, "GOMODCACHE").value_or(""), "GOMODCACHE");
  if (cache.empty()) {
    std::string gopath = setting(environmentValue(environment, "GOPATH").value_or(""), "GOPATH");
    // GOPATH may be a list, and the cache lies under its first entry: "/a:/b" leads to /a/pkg/mod.
    // Without a colon the whole value is kept.
    gopath = gopath.substr(0, gopath.find(':'));
    if (gopath.empty()) {
      std::string_view home = environmentValue(environment, "HOME").value_or("");
      // With HOME missing as well, gopath stays empty and so does the cache path, rather than
      // becoming a path under the file system root.
      if (!home.empty()) gopath = std::string(home) + "/go";
    }
    if (!gopath.empty()) cache = gopath + "/pkg/mod";
  }
  // An empty GOOS or GOARCH means that no source gave a value; hostPlatform is not consulted here.
  return {setting(goos, "GOOS"), setting(goarch, "GOARCH"), root, cache};
}

}  // namespace golang::load
