#include "golang/types/parse_ahead.h"

#include <system_error>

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

void ParseAhead::start(const std::string& moduleDir, std::string goos, std::string goarch,
                       source::PositionTable& positions) {
  if (std::thread::hardware_concurrency() < 2 || moduleDir.empty()) return;
  if (goos.empty()) goos = hostGoos();
  if (goarch.empty()) goarch = hostGoarch();
  arena_ = std::make_unique<source::Arena>(1 << 20);
  try {
    worker_ = std::thread(&ParseAhead::run, this, moduleDir, std::move(goos), std::move(goarch), &positions);
  } catch (const std::system_error&) {
    arena_.reset();  // no thread to be had: the files are read after the listing
  }
}

void ParseAhead::join() {
  if (worker_.joinable()) worker_.join();
}

void ParseAhead::run(std::string moduleDir, std::string goos, std::string goarch, source::PositionTable* positions) {
  for (std::string& path : load::moduleFileGuess(moduleDir, goos, goarch)) {
    load::FileContent content = load::readFile(path);
    if (!content.ok() || !load::buildLineAllows(content.content, goos, goarch)) continue;
    const source::FileBuffer* buffer = positions->addFile(path, std::move(content.content));
    ParsedFile parsed;
    parsed.file = syntax::parseFile(*arena_, *buffer, syntax::ParseMode::Full, &parsed.errors);
    files_.emplace(std::move(path), std::move(parsed));
  }
}

}  // namespace golang::types
