#include "golang/types/parse_ahead.h"

#include <string_view>
#include <system_error>
#include <unordered_set>

#include "golang/load/module_files.h"
#include "golang/load/read_file.h"

namespace golang::types {
namespace {

std::string hostGoos() {
#if defined(__linux__)
  return "linux";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(__FreeBSD__)
  return "freebsd";
#elif defined(__OpenBSD__)
  return "openbsd";
#elif defined(__NetBSD__)
  return "netbsd";
#else
  return "linux";
#endif
}

std::string hostGoarch() {
#if defined(__x86_64__)
  return "amd64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__i386__)
  return "386";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  return "ppc64le";
#elif defined(__s390x__)
  return "s390x";
#else
  return "amd64";
#endif
}

}  // namespace

ParseAhead::~ParseAhead() { join(); }

void ParseAhead::start(const std::string& moduleDir, std::string goos, std::string goarch, std::string goroot,
                       source::PositionTable& positions) {
  if (std::thread::hardware_concurrency() < 2 || moduleDir.empty()) return;
  Target target{moduleDir, std::move(goos), std::move(goarch), std::move(goroot)};
  if (target.goos.empty()) target.goos = hostGoos();
  if (target.goarch.empty()) target.goarch = hostGoarch();
  arena_ = std::make_unique<source::Arena>(1 << 20);
  try {
    worker_ = std::thread(&ParseAhead::run, this, std::move(target), &positions);
  } catch (const std::system_error&) {
    arena_.reset();  // no thread to be had: the files are read after the listing
  }
}

void ParseAhead::join() {
  if (worker_.joinable()) worker_.join();
}

bool ParseAhead::parseFile(const std::string& path, const Target& target, syntax::ParseMode mode,
                           source::PositionTable& positions, std::unordered_map<std::string, ParsedFile>& into) {
  load::FileContent content = load::readFile(path);
  if (!content.ok() || !load::buildLineAllows(content.content, target.goos, target.goarch)) return false;
  const source::FileBuffer* buffer = positions.addFile(path, std::move(content.content));
  ParsedFile parsed;
  parsed.file = syntax::parseFile(*arena_, *buffer, mode, &parsed.errors);
  into.emplace(path, std::move(parsed));
  return true;
}

void ParseAhead::run(Target target, source::PositionTable* positions) {
  std::vector<std::string> guessed = load::moduleFileGuess(target.moduleDir, target.goos, target.goarch);
  for (const std::string& path : guessed) parseFile(path, target, syntax::ParseMode::Full, *positions, files_);
  if (!target.goroot.empty()) parseStandardImports(guessed, target, *positions);
}

void ParseAhead::parseStandardImports(const std::vector<std::string>& moduleFiles, const Target& target,
                                      source::PositionTable& positions) {
  // The packages named by the module files' imports whose first element has
  // no dot: the standard library's, in order of first mention.
  std::vector<std::string> paths;
  std::unordered_set<std::string_view> seen;
  for (const std::string& name : moduleFiles) {
    auto it = files_.find(name);
    if (it == files_.end()) continue;
    for (const syntax::ImportSpec* spec : it->second.file->Imports) {
      if (spec->Path == nullptr) continue;
      std::string_view quoted = spec->Path->Value;
      if (quoted.size() < 3 || quoted.find('\\') != std::string_view::npos) continue;
      std::string_view path = quoted.substr(1, quoted.size() - 2);
      std::string_view first = path.substr(0, path.find('/'));
      if (first.find('.') != std::string_view::npos || path == "C" || path == "unsafe") continue;
      if (seen.insert(path).second) paths.emplace_back(path);
    }
  }
  for (const std::string& path : paths) {
    for (const std::string& file : load::packageFileGuess(target.goroot + "/src/" + path, target.goos, target.goarch)) {
      if (files_.count(file) != 0) continue;  // the module is the standard library itself
      parseFile(file, target, syntax::ParseMode::SkipBodies, positions, dependencyFiles_);
    }
  }
}

}  // namespace golang::types
