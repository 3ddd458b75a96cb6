#include "golang/load/go_list.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "golang/load/child_process.h"
#include "golang/load/go_env.h"
#include "golang/load/listing_reader.h"
#include "golang/load/one_line.h"

extern char** environ;

namespace golang::load {
namespace {

std::string withToolchainMessage(std::string headline, const std::string& stderrText) {
  std::string folded = oneLine(stderrText);
  if (!folded.empty()) headline += ": " + folded;
  return headline;
}

}  // namespace

const std::vector<std::string>& goListArguments() {
  static const std::vector<std::string> arguments = {
      "go", "list", "-e", "-json", "-compiled", "-deps", "-test=false", "-export=false",
      "-find=false", "-pgo=off", "--", "./..."};
  return arguments;
}

TargetPlatform listingTarget(const std::string& moduleDir, const ListOptions& options) {
  char* const* environment = options.environment != nullptr ? options.environment : environ;
  auto searchPath = environmentValue(environment, "PATH");
  auto goBinary = findExecutable("go", searchPath.value_or(""));
  if (!goBinary) return {};
  return targetPlatform(environment, moduleDir, *goBinary);
}

ListResult listPackages(const std::string& moduleDir, const ListOptions& options) {
  char* const* environment = options.environment != nullptr ? options.environment : environ;

  // Checked here because a failed chdir in the child would read as a failure to run go.
  if (!moduleDir.empty()) {
    struct stat info {};
    if (::stat(moduleDir.c_str(), &info) != 0)
      return {nullptr, "cannot list packages in " + moduleDir + ": " + std::strerror(errno)};
    if (!S_ISDIR(info.st_mode)) return {nullptr, "cannot list packages in " + moduleDir + ": not a directory"};
  }

  auto searchPath = environmentValue(environment, "PATH");
  auto goBinary = findExecutable("go", searchPath.value_or(""));
  if (!goBinary) return {nullptr, "cannot run go list: \"go\" executable file not found in $PATH"};

  ChildRun run = runChild(*goBinary, goListArguments(), moduleDir, environment);
  if (!run.error.empty()) return {nullptr, "cannot run go list: " + oneLine(run.error)};
  if (run.signal != 0)
    return {nullptr, withToolchainMessage("go list was killed by signal " + std::to_string(run.signal) + " (" +
                                              strsignal(run.signal) + ")",
                                          run.err)};

  ListResult result = readPackageListing(run.out);
  // With -e the listing carries package errors and the exit status is 0; a
  // failure after a complete listing (e.g. while closing the build cache)
  // still leaves a usable answer. Anything else is the toolchain's failure.
  if (result.ok() && (run.exitCode == 0 || !result.graph->all.empty())) {
    TargetPlatform target = targetPlatform(environment, moduleDir, *goBinary);
    result.graph->goos = std::move(target.goos);
    result.graph->goarch = std::move(target.goarch);
    return result;
  }
  if (run.exitCode == 0) return result;
  return {nullptr,
          withToolchainMessage("go list failed with exit status " + std::to_string(run.exitCode), run.err)};
}

}  // namespace golang::load
