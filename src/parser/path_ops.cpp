#include "parser/path_ops.h"

#include <vector>

#include "golang/load/working_directory.h"

namespace parser {

std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path[0] == '/';
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    std::size_t start = i;
    while (i < path.size() && path[i] != '/') ++i;
    std::string_view part = path.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A parent step cancels the element before it, unless that is itself a kept parent step:
      // "a/../../b" becomes "../b". At the root there is nothing to climb to, so "/../a" becomes
      // "/a".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  if (rooted) out.push_back('/');
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out.push_back('/');
    out.append(parts[k]);
  }
  if (out.empty()) return ".";
  return out;
}

std::string joinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return b.empty() ? std::string() : cleanPath(b);
  if (b.empty()) return cleanPath(a);
  std::string joined(a);
  joined.push_back('/');
  joined.append(b);
  return cleanPath(joined);
}

PathResult absolutePath(std::string_view path) {
  if (!path.empty() && path[0] == '/') return {cleanPath(path), {}};
  golang::load::WorkingDirectory cwd = golang::load::currentDirectory();
  if (!cwd.ok()) return {{}, std::move(cwd.error)};
  // An empty path gives the cleaned working directory itself.
  return {joinPath(cwd.path, path), {}};
}

namespace {

// isPlainClean tells that cleanPath would leave path as it is and that no
// element is "..": a sufficient test, for relativePath's shortcut.
bool isPlainClean(std::string_view path) {
  if (path == "/") return true;
  if (path.empty() || path.back() == '/') return false;
  for (std::size_t i = path[0] == '/' ? 1 : 0; i <= path.size();) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    if (part.empty() || part == "." || part == "..") return false;
    i = end + 1;
  }
  return true;
}

std::vector<std::string_view> elements(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    std::size_t start = i;
    while (i < path.size() && path[i] != '/') ++i;
    if (i > start) out.push_back(path.substr(start, i - start));
  }
  return out;
}

}  // namespace

PathResult relativePath(std::string_view basePath, std::string_view targetPath) {
  // The usual case, a clean path below a clean base: the rest of it.
  if (isPlainClean(basePath) && isPlainClean(targetPath)) {
    if (basePath == targetPath) return {".", {}};
    const std::size_t below = basePath == "/" ? 1 : basePath.size() + 1;
    if (targetPath.size() > below && targetPath.starts_with(basePath) && targetPath[below - 1] == '/') {
      return {std::string(targetPath.substr(below)), {}};
    }
  }
  std::string base = cleanPath(basePath);
  std::string target = cleanPath(targetPath);
  if (base == target) return {".", {}};
  if (base == ".") base.clear();
  const bool baseRooted = !base.empty() && base[0] == '/';
  const bool targetRooted = !target.empty() && target[0] == '/';
  if (baseRooted != targetRooted) {
    return {{}, "Rel: can't make " + std::string(targetPath) + " relative to " + std::string(basePath)};
  }
  std::vector<std::string_view> b = elements(base);
  std::vector<std::string_view> t = elements(target);
  std::size_t common = 0;
  while (common < b.size() && common < t.size() && b[common] == t[common]) ++common;
  for (std::size_t k = common; k < b.size(); ++k) {
    if (b[k] == "..") {
      return {{}, "Rel: can't make " + std::string(targetPath) + " relative to " + std::string(basePath)};
    }
  }
  std::string out;
  for (std::size_t k = common; k < b.size(); ++k) {
    if (!out.empty()) out.push_back('/');
    out.append("..");
  }
  for (std::size_t k = common; k < t.size(); ++k) {
    if (!out.empty()) out.push_back('/');
    out.append(t[k]);
  }
  return {out.empty() ? "." : out, {}};
}

}  // namespace parser
