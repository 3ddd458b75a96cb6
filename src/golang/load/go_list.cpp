#include "golang/load/go_list.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "golang/load/child_process.h"
#include "golang/load/go_env.h"
#include "golang/load/listing_reader.h"
#include "golang/load/one_line.h"

extern char** environ;

namespace golang::load {
namespace {

// An empty stderr leaves the headline unchanged, so no message ends in a dangling colon.
std::string withToolchainMessage(std::string headline, const std::string& stderrText) {
  std::string folded = oneLine(stderrText);
  if (!folded.empty()) headline += ": " + folded;
  return headline;
}

std::optional<std::string> goBinaryIn(char* const* environment) {
  auto searchPath = environmentValue(environment, "PATH");
  return findExecutable("go", searchPath.value_or(""));
}

// The fields the reader takes: the toolchain then skips what no one reads
// (whether packages are stale, their default GODEBUG settings, ...).
constexpr const char* kFields =
    "ImportPath,Dir,Name,GoFiles,CompiledGoFiles,Imports,ImportMap,DepOnly,Standard,Goroot,Incomplete,Module,Error,"
    "DepsErrors";

}  // namespace

const std::vector<std::string>& goListArguments() {
  static const std::vector<std::string> arguments = {
      "go", "list", "-e", std::string("-json=") + kFields,
      "-compiled", "-deps", "-test=false", "-export=false", "-find=false", "-pgo=off", "--", "./..."};
  return arguments;
}

const std::vector<std::string>& goListArgumentsWithoutGenerated() {
  static const std::vector<std::string> arguments = {
      "go", "list", "-e", std::string("-json=") + kFields + ",CgoFiles,SwigFiles,SwigCXXFiles",
      "-deps", "-test=false", "-export=false", "-find=false", "-pgo=off", "--", "./..."};
  return arguments;
}

TargetPlatform listingTarget(const std::string& moduleDir, const ListOptions& options) {
  char* const* environment = options.environment != nullptr ? options.environment : environ;
  auto goBinary = goBinaryIn(environment);
  if (!goBinary) return {};
  return targetPlatform(environment, moduleDir, *goBinary);
}

namespace {

// listingOf reads the listing of a finished go list run.
ListResult listingOf(const ChildRun& run) {
  if (!run.error.empty()) return {nullptr, "cannot run go list: " + oneLine(run.error)};
  if (run.signal != 0)
    return {nullptr, withToolchainMessage("go list was killed by signal " + std::to_string(run.signal) + " (" +
                                              strsignal(run.signal) + ")",
                                          run.err)};

  ListResult result = readPackageListing(run.out);
  // With -e the listing carries package errors and the exit status is 0; a
  // failure after a complete listing (e.g. while closing the build cache)
  // still leaves a usable answer. Anything else is the toolchain's failure.
  if (result.ok() && (run.exitCode == 0 || !result.graph->all.empty())) return result;
  if (run.exitCode == 0) return result;
  return {nullptr,
          withToolchainMessage("go list failed with exit status " + std::to_string(run.exitCode), run.err)};
}

// runListing runs go with arguments in moduleDir and reads its listing.
ListResult runListing(const std::string& goBinary, const std::vector<std::string>& arguments,
                      const std::string& moduleDir, char* const* environment) {
  return listingOf(runChild(goBinary, arguments, moduleDir, environment));
}

}  // namespace

ListResult listPackages(const std::string& moduleDir, const ListOptions& options) {
  char* const* environment = options.environment != nullptr ? options.environment : environ;

  // Checked here because a failed chdir in the child would read as a failure to run go.
  if (!moduleDir.empty()) {
    struct stat info {};
    if (::stat(moduleDir.c_str(), &info) != 0)
      return {nullptr, "cannot list packages in " + moduleDir + ": " + std::strerror(errno)};
    if (!S_ISDIR(info.st_mode)) return {nullptr, "cannot list packages in " + moduleDir + ": not a directory"};
  }

  auto goBinary = goBinaryIn(environment);
  if (!goBinary) return {nullptr, "cannot run go list: \"go\" executable file not found in $PATH"};

  // Asking for compiled files makes the toolchain set up a build of every
  // package (tool versions, action hashes), which about doubles the
  // listing's time; only packages with cgo or SWIG files get more compiled
  // files than Go files.
  ListResult result;
  if (options.deferGeneratedFiles) {
    RunningChild child = startChild(*goBinary, goListArgumentsWithoutGenerated(), moduleDir, environment);
    if (options.generatedFilesWanted && options.generatedFilesWanted()) {
      child.stop();
      result = runListing(*goBinary, goListArguments(), moduleDir, environment);
    } else {
      result = listingOf(child.finish());
      if (result.ok()) {
        for (const auto& package : result.graph->all)
          if (package->generatesGoFiles()) package->generatedFilesUnknown = true;
      }
    }
  } else {
    result = runListing(*goBinary, goListArguments(), moduleDir, environment);
  }
  if (!result.ok()) return result;
  TargetPlatform target = targetPlatform(environment, moduleDir, *goBinary);
  result.graph->goos = std::move(target.goos);
  result.graph->goarch = std::move(target.goarch);
  return result;
}

bool hasUnknownGeneratedFiles(const PackageGraph& graph) {
  for (const auto& package : graph.all)
    if (package->generatedFilesUnknown) return true;
  return false;
}

bool completeGeneratedFiles(const std::string& moduleDir, PackageGraph& graph, const ListOptions& options) {
  // Those packages alone: what a listing with -deps says of each, but
  // whether it is a dependency.
  std::vector<std::string> arguments = {
      "go", "list", "-e", std::string("-json=") + kFields, "-compiled", "-test=false", "-export=false",
      "-find=false", "-pgo=off", "--"};
  std::vector<ListedPackage*> pending;
  for (const auto& package : graph.all) {
    if (!package->generatedFilesUnknown) continue;
    pending.push_back(package.get());
    arguments.push_back(package->importPath);
  }
  if (pending.empty()) return true;
  char* const* environment = options.environment != nullptr ? options.environment : environ;
  auto goBinary = goBinaryIn(environment);
  if (!goBinary) return false;
  ListResult listed = runListing(*goBinary, arguments, moduleDir, environment);
  if (!listed.ok()) return false;
  // Every record is checked before any is changed: an answer that misses
  // one leaves the graph as it was.
  std::vector<const ListedPackage*> answers;
  for (ListedPackage* package : pending) {
    const ListedPackage* answer = listed.graph->find(package->importPath);
    if (answer == nullptr || answer->dir != package->dir) return false;
    answers.push_back(answer);
  }
  for (std::size_t i = 0; i < pending.size(); ++i) {
    ListedPackage& package = *pending[i];
    const ListedPackage& answer = *answers[i];
    package.compiledGoFiles = answer.compiledGoFiles;
    package.compiledGoFileNames = answer.compiledGoFileNames;
    package.imports = answer.imports;
    package.incomplete = answer.incomplete;
    package.errors = answer.errors;
    package.generatedFilesUnknown = false;
  }
  return true;
}

BuildContext buildContext(const std::string& moduleDir, const ListOptions& options) {
  char* const* environment = options.environment != nullptr ? options.environment : environ;
  BuildContext context;
  auto goBinary = goBinaryIn(environment);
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
