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
  // Only the fields the reader takes: the toolchain then skips what no one
  // reads (whether packages are stale, their default GODEBUG settings, ...).
  static const std::vector<std::string> arguments = {
      "go", "list", "-e",
      "-json=ImportPath,Dir,Name,GoFiles,CompiledGoFiles,Imports,ImportMap,DepOnly,Standard,Goroot,Incomplete,"
      "Module,Error,DepsErrors",
      "-compiled", "-deps", "-test=false", "-export=false", "-find=false", "-pgo=off", "--", "./..."};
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

BuildContext buildContext(const std::string& moduleDir, const ListOptions& options) {
  char* const* environment = options.environment != nullptr ? options.environment : environ;
  BuildContext context;
  auto searchPath = environmentValue(environment, "PATH");
  auto goBinary = findExecutable("go", searchPath.value_or(""));
  if (!goBinary) return context;
  static const std::vector<std::string> arguments = {
      "go", "list", "-e", "-f",
      "{{context.GOOS}} {{context.GOARCH}} {{context.Compiler}} {{context.CgoEnabled}} {{join context.ToolTags \" \"}} "
      "{{join context.ReleaseTags \" \"}} {{join context.BuildTags \" \"}}",
      "unsafe"};
  ChildRun run = runChild(*goBinary, arguments, moduleDir, environment);
  if (!run.exitedCleanly()) return context;
  std::vector<std::string> words;
  std::size_t at = 0;
  const std::string& out = run.out;
  while (at < out.size()) {
    std::size_t start = out.find_first_not_of(" \t\r\n", at);
    if (start == std::string::npos) break;
    std::size_t end = out.find_first_of(" \t\r\n", start);
    if (end == std::string::npos) end = out.size();
    words.emplace_back(out, start, end - start);
    at = end;
  }
  if (words.size() < 4 || (words[3] != "true" && words[3] != "false")) return context;
  context.goos = words[0];
  context.goarch = words[1];
  context.tags.push_back(words[2]);
  if (words[3] == "true") context.tags.push_back("cgo");
  context.tags.insert(context.tags.end(), words.begin() + 4, words.end());
  context.known = true;
  return context;
}

}  // namespace golang::load
