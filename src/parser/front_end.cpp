#include "parser/front_end.h"

#include <memory>

#include "golang/load/go_list.h"
#include "golang/types/parse_ahead.h"
#include "golang/types/program.h"

namespace parser {
namespace {

struct FrontEnd {
  std::unique_ptr<golang::load::PackageGraph> ownedGraph;  // when the load listed it itself
  golang::source::PositionTable positions;
  std::unique_ptr<golang::types::Program> program;
  std::vector<std::unique_ptr<LoadedPackage>> loaded;
};

// Never destroyed at exit: the model refers into it until the process ends,
// and freeing every tree, object and checker then would only cost time.
FrontEnd* state = nullptr;

FrontEnd& frontEnd() {
  if (state == nullptr) state = new FrontEnd;
  return *state;
}

// checkRoots checks every root of graph, using the trees parsed ahead when
// there are any, and wraps each as a LoadedPackage.
LoadResult checkRoots(FrontEnd& fe, const golang::load::PackageGraph& graph, golang::types::ParseAhead* ahead,
                      unsigned parseThreads) {
  // Every package of the module is parsed and checked before the analysis
  // sees the first one; dependencies are loaded lazily as the checker needs them.
  fe.program = std::make_unique<golang::types::Program>(graph, fe.positions);
  if (parseThreads != 0) fe.program->setParseThreads(parseThreads);
  if (ahead != nullptr) fe.program->adoptParsedAhead(*ahead);
  std::vector<golang::types::CheckedPackage*> checked = fe.program->checkAll();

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

}  // namespace

LoadResult loadModulePackages(const std::string& moduleDir) {
  FrontEnd& fe = frontEnd();
  // The module's files are guessed, read and parsed while go list runs.
  golang::types::ParseAhead ahead;
  golang::load::TargetPlatform target = golang::load::listingTarget(moduleDir);
  ahead.start(moduleDir, std::move(target.goos), std::move(target.goarch), std::move(target.goroot), fe.positions);
  golang::load::ListResult listed = golang::load::listPackages(moduleDir);
  ahead.join();
  if (!listed.ok()) return {{}, listed.error};
  fe.ownedGraph = std::move(listed.graph);
  return checkRoots(fe, *fe.ownedGraph, &ahead, 0);
}

LoadResult checkListedPackages(const golang::load::PackageGraph& graph) {
  return checkRoots(frontEnd(), graph, nullptr, 1);
}

void resetFrontEnd() {
  delete state;
  state = nullptr;
}

golang::types::ProgramStats loadStats() {
  FrontEnd& fe = frontEnd();
  return fe.program != nullptr ? fe.program->stats() : golang::types::ProgramStats{};
}

}  // namespace parser
