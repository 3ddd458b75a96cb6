#include "parser/front_end.h"

#include <memory>

#include "golang/load/go_list.h"
#include "golang/types/parse_ahead.h"
#include "golang/types/program.h"

namespace parser {
namespace {

struct FrontEnd {
  std::unique_ptr<golang::load::PackageGraph> graph;
  golang::source::PositionTable positions;
  std::unique_ptr<golang::types::Program> program;
  std::vector<std::unique_ptr<LoadedPackage>> loaded;
};

// Never destroyed: the model refers into it until the process ends, and
// freeing every tree, object and checker at exit would only cost time.
FrontEnd& frontEnd() {
  static FrontEnd& state = *new FrontEnd;
  return state;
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
  fe.graph = std::move(listed.graph);

  // Every package of the module is parsed and checked before the analysis
  // sees the first one; dependencies are loaded lazily as the checker needs them.
  fe.program = std::make_unique<golang::types::Program>(*fe.graph, fe.positions);
  fe.program->adoptParsedAhead(ahead);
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

golang::types::ProgramStats loadStats() {
  FrontEnd& fe = frontEnd();
  return fe.program != nullptr ? fe.program->stats() : golang::types::ProgramStats{};
}

}  // namespace parser
