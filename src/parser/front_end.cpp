#include "parser/front_end.h"

#include <memory>

#include "golang/load/go_list.h"
#include "golang/load/read_file.h"
#include "golang/source/arena.h"
#include "golang/syntax/parser.h"

namespace parser {
namespace {

struct FrontEnd {
  std::unique_ptr<golang::load::PackageGraph> graph;
  golang::source::PositionTable positions;
  golang::source::Arena arena;
  std::vector<std::unique_ptr<LoadedPackage>> loaded;
};

FrontEnd& frontEnd() {
  static FrontEnd state;
  return state;
}

}  // namespace

LoadResult loadModulePackages(const std::string& moduleDir) {
  FrontEnd& fe = frontEnd();
  golang::load::ListResult listed = golang::load::listPackages(moduleDir);
  if (!listed.ok()) return {{}, listed.error};
  fe.graph = std::move(listed.graph);

  LoadResult result;
  for (const golang::load::ListedPackage* lp : fe.graph->roots) {
    auto pkg = std::make_unique<LoadedPackage>();
    pkg->Name = lp->name;
    pkg->PkgPath = lp->importPath;
    pkg->Dir = lp->dir;
    pkg->Fset = &fe.positions;
    for (const std::string& path : lp->compiledGoFiles) {
      golang::load::FileContent file = golang::load::readFile(path);
      if (!file.ok()) continue;  // unreadable files are left out of the package
      auto* buffer = fe.positions.addFile(path, std::move(file.content));
      pkg->Syntax.push_back(
          golang::syntax::parseFile(fe.arena, *buffer, golang::syntax::ParseMode::Full, nullptr));
    }
    result.packages.push_back(pkg.get());
    fe.loaded.push_back(std::move(pkg));
  }
  return result;
}

}  // namespace parser
