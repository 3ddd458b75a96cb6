#include "parser/front_end.h"

#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "golang/load/go_env.h"
#include "golang/load/go_list.h"
#include "golang/load/module_files.h"
#include "golang/load/read_file.h"
#include "golang/modfile/modfile.h"
#include "golang/types/package_guess.h"
#include "golang/types/parse_ahead.h"
#include "golang/types/program.h"
#include "golang/types/speculative_check.h"
#include "parser/module_graph.h"

namespace parser {
namespace {

struct FrontEnd {
  std::unique_ptr<golang::load::PackageGraph> ownedGraph;  // when the load listed it itself
  golang::source::PositionTable positions;
  // The check made while the listing ran, when the listing confirmed it: its
  // graph backs the program's packages, and it answers the program's later
  // lookups (from the listing).
  std::unique_ptr<golang::types::SpeculativeCheck> speculation;
  std::unique_ptr<golang::types::Program> program;
  // The stats of the speculative check's program, once it was released.
  std::optional<golang::types::ProgramStats> releasedStats;
  std::vector<std::unique_ptr<LoadedPackage>> loaded;
};

// Never destroyed at exit: the model refers into it until the process ends,
// and freeing every tree, object and checker then would only cost time.
FrontEnd* state = nullptr;

FrontEnd& frontEnd() {
  if (state == nullptr) state = new FrontEnd;
  return *state;
}

// returnFreedMemory hands the pages of freed heap blocks back to the system
// now, on this thread, rather than leave them for the process's exit to tear
// down (a page costs the same either way; the exit is on the user's clock).
void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// parseAheadGuide gathers what the guess of the files go list will name
// goes by: the target, the module's requirements and where they are.
golang::types::ParseAhead::Guide parseAheadGuide(const std::string& moduleDir,
                                                 golang::load::TargetPlatform target) {
  golang::types::ParseAhead::Guide guide;
  guide.moduleDir = moduleDir;
  guide.goos = std::move(target.goos);
  guide.goarch = std::move(target.goarch);
  guide.goroot = std::move(target.goroot);
  guide.gomodcache = std::move(target.gomodcache);
  golang::load::FileContent modFile = golang::load::readFile(moduleDir + "/go.mod");
  if (!modFile.ok()) return guide;
  golang::modfile::ParseResult parsed = golang::modfile::parseStrict("go.mod", modFile.content);
  if (!parsed.file || !parsed.file->module) return guide;
  guide.modulePath = *parsed.file->module;
  guide.moduleGoVersion = parsed.file->goVersion;
  struct stat info {};
  guide.vendored = ::stat((moduleDir + "/vendor/modules.txt").c_str(), &info) == 0;
  for (const golang::modfile::Require& require : parsed.file->requirements) {
    bool replaced = std::any_of(parsed.file->replacements.begin(), parsed.file->replacements.end(),
                                [&](const golang::modfile::Replace& r) { return r.oldPath == require.path; });
    if (!replaced) guide.requirements.emplace_back(require.path, require.version);
  }
  // Before go 1.17 the go.mod need not name every module that provides a
  // package; the module cache's go.mod files tell the rest, unless a replace
  // or exclude directive changes the graph (the listing then answers).
  if (!guide.vendored && !guide.gomodcache.empty() && unprunedGraph(guide.moduleGoVersion) &&
      parsed.file->replacements.empty() && parsed.file->exclusions.empty()) {
    guide.moduleGraph = [guide] { return selectedModules(guide.requirements, guide); };
  }
  return guide;
}

// wrapChecked wraps each checked root as a LoadedPackage.
LoadResult wrapChecked(FrontEnd& fe, const std::vector<golang::types::CheckedPackage*>& checked) {
  LoadResult result;
  for (golang::types::CheckedPackage* cp : checked) {
    const golang::load::ListedPackage* lp = cp->listed;
    auto pkg = std::make_unique<LoadedPackage>();
    pkg->Name = lp->name;
    pkg->PkgPath = lp->importPath;
    pkg->Dir = lp->dir;
    pkg->Fset = &fe.positions;
    pkg->Syntax = cp->files;
    pkg->TypesInfo = &cp->info;
    result.packages.push_back(pkg.get());
    fe.loaded.push_back(std::move(pkg));
  }
  return result;
}

// checkRoots checks every root of graph, using the trees parsed ahead when
// there are any.
LoadResult checkRoots(FrontEnd& fe, const golang::load::PackageGraph& graph, golang::types::ParseAhead* ahead,
                      unsigned parseThreads) {
  // Every package of the module is parsed and checked before the analysis
  // sees the first one; dependencies are loaded lazily as the checker needs them.
  fe.program = std::make_unique<golang::types::Program>(graph, fe.positions);
  if (parseThreads != 0) fe.program->setParseThreads(parseThreads);
  fe.program->setTypeErrorsRead(false);  // the model never shows them
  if (ahead != nullptr) fe.program->adoptParsedAhead(*ahead);
  std::vector<golang::types::CheckedPackage*> checked = fe.program->checkAll();
  return wrapChecked(fe, checked);
}

// rootsLackGeneratedFiles tells whether a module package's files include
// some that cgo or SWIG generate, unlisted yet: its own files must be known
// before it is checked.
bool rootsLackGeneratedFiles(const golang::load::PackageGraph& graph) {
  return std::any_of(graph.roots.begin(), graph.roots.end(),
                     [](const golang::load::ListedPackage* root) { return root->generatedFilesUnknown; });
}

// manyPackagesImportC tells whether at least one in eight of the module's
// package directories (as the toolchain's rules for ./... will most likely
// find them) has a file that imports "C": the listing is then best made
// with compiled files at once. A module of more than 32 directories is not
// looked at (the look would cost more, and one with several cgo packages
// among them is rare): its cgo packages, if any, are listed apart.
bool manyPackagesImportC(const std::string& moduleDir, const golang::load::TargetPlatform& target) {
  constexpr std::size_t kLargestLookedAt = 32;
  const std::string goos = target.goos.empty() ? golang::load::hostPlatform().goos : target.goos;
  const std::string goarch = target.goarch.empty() ? golang::load::hostPlatform().goarch : target.goarch;
  const std::vector<std::string> files =
      golang::load::moduleFileGuess(moduleDir, goos, goarch, nullptr, kLargestLookedAt);
  const std::size_t withC = golang::types::directoriesImportingC(files, goos, goarch);
  if (withC == 0) return false;
  std::size_t directories = 0;
  std::string_view last;
  for (const std::string& file : files) {
    const std::string_view dir = std::string_view(file).substr(0, file.rfind('/'));
    if (dir != last) ++directories;
    last = dir;
  }
  return 8 * withC >= directories;
}

// completeListing gives graph the files cgo and SWIG generate, listing the
// module again in full when the toolchain does not name them apart.
std::string completeListing(const std::string& moduleDir, std::unique_ptr<golang::load::PackageGraph>& graph) {
  if (!golang::load::hasUnknownGeneratedFiles(*graph) || golang::load::completeGeneratedFiles(moduleDir, *graph))
    return {};
  golang::load::ListResult relisted = golang::load::listPackages(moduleDir);
  if (!relisted.ok()) return relisted.error;
  graph = std::move(relisted.graph);
  return {};
}

// The listing's hand-over: whatever happens, the speculative check gets the
// listing (or learns there is none) before the parse-ahead worker is joined.
struct HandOver {
  golang::types::SpeculativeCheck& speculation;
  golang::types::ParseAhead& ahead;
  bool delivered = false;
  void deliver(const golang::load::PackageGraph* listing) {
    speculation.deliver(listing);
    delivered = true;
    ahead.join();
  }
  ~HandOver() {
    if (!delivered) deliver(nullptr);
  }
};

}  // namespace

LoadResult loadModulePackages(const std::string& moduleDir, const AnalyseAhead& analyse,
                              const std::function<void()>& afterAnalysis) {
  FrontEnd& fe = frontEnd();
  // While go list runs, the module's files are guessed, read and parsed, and
  // then checked on a guess of the listing, kept if the listing confirms it.
  // The analysis follows on the same thread while the listing is awaited.
  golang::load::TargetPlatform target = golang::load::listingTarget(moduleDir);
  golang::types::ParseAhead::Guide guide = parseAheadGuide(moduleDir, target);
  auto speculation = std::make_unique<golang::types::SpeculativeCheck>(target.goos, target.goarch);
  speculation->setTypeErrorsRead(false);
  golang::types::ParseAhead ahead;
  golang::types::SpeculativeCheck* check = speculation.get();
  LoadResult aheadResult;
  bool analysisRan = false;
  ahead.start(std::move(guide), fe.positions, [check, &ahead, &fe, &analyse, &afterAnalysis, &aheadResult,
                                               &analysisRan] {
    check->run(ahead, fe.positions);
    if (!analyse || !check->finishedAhead()) return;
    analysisRan = true;
    try {
      aheadResult = wrapChecked(fe, check->checked());
      aheadResult.analysed = analyse(aheadResult);
    } catch (...) {
      aheadResult.analysed = false;  // the listing dropped the check under it, or memory ran out
    }
    // Still waiting for the listing: the model is complete and needs no
    // tree or checker any more (whether the listing keeps it or drops it),
    // so their memory goes now rather than at exit, and the caller's
    // follow-up uses the wait too.
    if (!afterAnalysis || !aheadResult.analysed || !check->finishedAhead()) return;
    aheadResult.packages.clear();
    fe.loaded.clear();
    check->releaseProgram();
    returnFreedMemory();
    afterAnalysis();
  });
  HandOver handOver{*speculation, ahead};
  // Listed without the files cgo generates (listing them makes the toolchain
  // prepare a build of every package, which takes about as long as the rest
  // of the listing): a dependency with cgo files is checked from its other
  // files, and they are listed only when a lookup shows they could matter.
  // A module package's own files must all be known before it is checked:
  // when many of the module's packages have files that import "C" (looked
  // for while the first listing starts) the listing is made with compiled
  // files at once, that first one stopped; when few do, or the module is
  // large (the standard library), theirs are listed apart after it, which
  // costs less than a build prepared for every package.
  golang::load::ListOptions listing;
  listing.deferGeneratedFiles = true;
  listing.generatedFilesWanted = [&moduleDir, &target] { return manyPackagesImportC(moduleDir, target); };
  golang::load::ListResult listed = golang::load::listPackages(moduleDir, listing);
  if (listed.ok() && rootsLackGeneratedFiles(*listed.graph)) {
    if (std::string error = completeListing(moduleDir, listed.graph); !error.empty()) listed = {nullptr, error};
  }
  handOver.deliver(listed.ok() ? listed.graph.get() : nullptr);
  if (!listed.ok()) return {{}, listed.error};
  fe.ownedGraph = std::move(listed.graph);
  // A check the analysis left half done is not kept: the objects carry
  // what the analysis made of them.
  if (speculation->matches(*fe.ownedGraph) && (!analysisRan || aheadResult.analysed)) {
    fe.program = speculation->takeProgram();
    if (fe.program != nullptr) {
      fe.program->noteCheckedWhileListing();
    } else {
      fe.releasedStats = speculation->releasedStats();
      if (fe.releasedStats) fe.releasedStats->checkedWhileListing = true;
    }
    fe.speculation = std::move(speculation);
    if (aheadResult.analysed) return aheadResult;
    return wrapChecked(fe, fe.speculation->checked());
  }
  // The guess was wrong somewhere: check again on the listing, from the
  // trees parsed ahead when the speculative check did not take them.
  const bool took = speculation->took();
  speculation.reset();
  fe.loaded.clear();
  if (std::string error = completeListing(moduleDir, fe.ownedGraph); !error.empty()) return {{}, error};
  LoadResult result = checkRoots(fe, *fe.ownedGraph, took ? nullptr : &ahead, 0);
  result.analysisDropped = analysisRan;
  return result;
}

bool loadMissedGeneratedFiles() {
  FrontEnd& fe = frontEnd();
  return fe.speculation != nullptr && fe.speculation->missedGeneratedFiles();
}

LoadResult reloadWithGeneratedFiles(const std::string& moduleDir) {
  FrontEnd& fe = frontEnd();
  // The packages point into the program, which refers into the speculative
  // check's graph: freed in that order.
  fe.loaded.clear();
  fe.program.reset();
  fe.speculation.reset();
  fe.releasedStats.reset();
  if (std::string error = completeListing(moduleDir, fe.ownedGraph); !error.empty()) return {{}, error};
  return checkRoots(fe, *fe.ownedGraph, nullptr, 0);
}

LoadResult checkListedPackages(const golang::load::PackageGraph& graph) {
  return checkRoots(frontEnd(), graph, nullptr, 1);
}

void resetFrontEnd() {
  delete state;
  state = nullptr;
}

LoadRelease releaseLoad() {
  FrontEnd& fe = frontEnd();
  if (fe.program == nullptr) return {};
  fe.releasedStats = fe.program->stats();
  // The loaded packages point into the program, which refers into the graph
  // (the listing's, or the speculative check's): freed in that order.
  auto doomed = [loaded = std::move(fe.loaded), program = std::move(fe.program),
                 speculation = std::move(fe.speculation), graph = std::move(fe.ownedGraph)]() mutable {
    loaded.clear();
    program.reset();
    speculation.reset();
    graph.reset();
    returnFreedMemory();
  };
  fe.loaded.clear();  // moved from: left empty, as the rest
  try {
    return LoadRelease(std::thread(std::move(doomed)));
  } catch (const std::system_error&) {
    return {};  // no thread to be had: unwinding freed everything here
  }
}

golang::types::ProgramStats loadStats() {
  FrontEnd& fe = frontEnd();
  if (fe.program != nullptr) return fe.program->stats();
  return fe.releasedStats.value_or(golang::types::ProgramStats{});
}

}  // namespace parser
