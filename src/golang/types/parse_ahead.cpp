#include "golang/types/parse_ahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <unordered_set>

#include "golang/load/go_env.h"
#include "golang/load/go_list.h"
#include "golang/load/module_files.h"
#include "golang/load/read_file.h"
#include "golang/source/job_threads.h"

namespace golang::types {

ParseAhead::~ParseAhead() { join(); }

void ParseAhead::start(Guide guide, source::PositionTable& positions, std::function<void()> then) {
  if (source::availableCores() < 2 || guide.moduleDir.empty()) return;
  if (guide.goos.empty()) guide.goos = load::hostPlatform().goos;
  if (guide.goarch.empty()) guide.goarch = load::hostPlatform().goarch;
  arena_ = std::make_unique<source::Arena>(1 << 20);
  then_ = std::move(then);
  source::PositionTable* table = &positions;
  worker_ = std::make_unique<source::DeepStackThread>(
      [this, guide = std::move(guide), table]() mutable { run(std::move(guide), table); });
  if (!worker_->started()) {
    worker_.reset();
    arena_.reset();  // no thread to be had: the files are read after the listing
  }
}

void ParseAhead::join() {
  if (worker_ != nullptr) worker_->join();
}

source::FileBuffer* ParseAhead::readFile(const std::string& path, const Guide& guide, std::string& content,
                                         source::PositionTable& positions, bool* excluded, int dirfd) {
  // Only regular files: a guess must never wait on a pipe or a device.
  std::string error;
  const char* name = path.c_str();
  if (dirfd != AT_FDCWD) name += path.rfind('/') + 1;
  if (!load::readFileIntoAt(dirfd, name, path, content, error, true)) return nullptr;
  if (!load::buildLineAllows(content, guide.goos, guide.goarch, guide.tagsKnown ? &guide.tags : nullptr)) {
    if (excluded != nullptr) *excluded = true;
    return nullptr;
  }
  return positions.addFile(path, std::move(content));
}

void ParseAhead::run(Guide guide, source::PositionTable* positions) {
  // Nothing may escape a thread: a failure (memory, a full position table)
  // just ends the guess, and the files are read after the listing, where the
  // same failure is reported as usual.
  try {
    // The toolchain's own build context makes the guess exact where build
    // lines name tool tags (goexperiment.*), cgo or -tags.
    load::BuildContext context = load::buildContext(guide.moduleDir);
    if (context.known) {
      guide.goos = std::move(context.goos);
      guide.goarch = std::move(context.goarch);
      guide.tags = std::move(context.tags);
      guide.tagsKnown = true;
    }
    guide_ = guide;
    moduleFiles_ = load::moduleFileGuess(guide.moduleDir, guide.goos, guide.goarch, &moduleTestFiles_);
    parseModuleFiles(guide, *positions);
    parseImports(moduleFiles_, guide, *positions);
  } catch (...) {
    return;
  }
  if (then_) then_();
}

namespace {

// escapedModulePath spells a module path or version as the module cache
// does: each upper-case letter becomes '!' and the letter in lower case.
std::string escapedModulePath(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (c >= 'A' && c <= 'Z') {
      out += '!';
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

// DirectoryHandle: a directory open for opening the files in it by name
// (AT_FDCWD when it cannot be opened: the files are then opened by path).
struct DirectoryHandle {
  explicit DirectoryHandle(const std::string& dir) {
    fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fd = AT_FDCWD;
  }
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  ~DirectoryHandle() {
    if (fd != AT_FDCWD) ::close(fd);
  }
  int fd;
};

}  // namespace

bool importPathHasPrefix(std::string_view path, std::string_view prefix) {
  return !prefix.empty() && path.substr(0, prefix.size()) == prefix &&
         (path.size() == prefix.size() || path[prefix.size()] == '/');
}

const ParseAhead::Requirement* ParseAhead::owningRequirement(std::string_view path, const Guide& guide) {
  const Requirement* owner = nullptr;
  for (const Requirement& requirement : guide.requirements) {
    if (importPathHasPrefix(path, requirement.first) &&
        (owner == nullptr || requirement.first.size() > owner->first.size()))
      owner = &requirement;
  }
  return owner;
}

std::string ParseAhead::moduleCacheRoot(const Requirement& requirement, const Guide& guide) {
  if (guide.gomodcache.empty()) return {};
  return guide.gomodcache + "/" + escapedModulePath(requirement.first) + "@" + escapedModulePath(requirement.second);
}

std::string ParseAhead::moduleCacheModFile(const Requirement& requirement, const Guide& guide) {
  if (guide.gomodcache.empty()) return {};
  return guide.gomodcache + "/cache/download/" + escapedModulePath(requirement.first) + "/@v/" +
         escapedModulePath(requirement.second) + ".mod";
}

std::string ParseAhead::importDirectory(std::string_view path, const Guide& guide) {
  std::string_view first = path.substr(0, path.find('/'));
  if (first.find('.') == std::string_view::npos) {
    if (path == "C" || path == "unsafe" || guide.goroot.empty()) return {};
    return guide.goroot + "/src/" + std::string(path);
  }
  if (importPathHasPrefix(path, guide.modulePath)) return {};  // the module's own package
  const Requirement* owner = owningRequirement(path, guide);
  if (owner == nullptr) return {};
  if (guide.vendored) return guide.moduleDir + "/vendor/" + std::string(path);
  std::string root = moduleCacheRoot(*owner, guide);
  if (root.empty()) return {};
  return root + std::string(path.substr(owner->first.size()));
}

void ParseAhead::parseImports(const std::vector<std::string>& moduleFiles, const Guide& guide,
                              source::PositionTable& positions) {
  // The imported packages, in order of first mention.
  std::vector<std::string> paths;
  std::unordered_set<std::string_view> seen;
  for (const std::string& name : moduleFiles) {
    auto it = files_.find(name);
    if (it == files_.end()) continue;
    for (const syntax::ImportSpec* spec : it->second.file->Imports) {
      std::string_view path = syntax::plainImportPath(spec);
      if (!path.empty() && seen.insert(path).second) paths.emplace_back(path);
    }
  }
  std::string reused;  // one buffer reads every file indexed
  for (const std::string& path : paths) {
    std::string dir = importDirectory(path, guide);
    if (dir.empty()) continue;
    auto [listed, fresh] = dependencyDirectories_.try_emplace(dir);
    if (fresh) listed->second = load::packageFileGuess(dir, guide.goos, guide.goarch);
    const std::vector<std::string>& files = listed->second;
    if (files.empty()) continue;
    // The files are opened by name within their directory (all are dir/name).
    DirectoryHandle directory(dir);
    for (const std::string& file : files) {
      if (files_.count(file) != 0) continue;  // a file of the module itself (the standard library as a module)
      bool excluded = false;
      source::FileBuffer* buffer = readFile(file, guide, reused, positions, &excluded, directory.fd);
      if (excluded) excludedDependencyFiles_.insert(file);
      if (buffer == nullptr) continue;
      ParsedFile indexed;
      indexed.buffer = buffer;
      indexed.index = syntax::indexDeclarations(*buffer, *arena_);
      reused = buffer->takeContent();  // read again for the few files parsed
      dependencyFiles_.emplace(file, std::move(indexed));
    }
  }
}

}  // namespace golang::types
