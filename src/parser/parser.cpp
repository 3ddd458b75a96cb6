#include "parser/parser.h"

#include "golang/load/read_file.h"
#include "golang/modfile/modfile.h"
#include "parser/front_end.h"
#include "parser/path_ops.h"
#include "parser/visitor/dependencies.h"
#include "parser/visitor/state.h"

namespace parser {

std::vector<SourceFile*> files = [] {
  std::vector<SourceFile*> list;
  list.reserve(128);
  return list;
}();

ParseResult Parse(std::string_view directory) {
  golang::source::Arena& arena = modelArena();

  std::string modPath = directory.empty() ? std::string("go.mod") : joinPath(directory, "go.mod");
  golang::load::FileContent content = golang::load::readFile(modPath);
  if (!content.ok()) return {nullptr, "error reading module file: " + content.error};

  golang::modfile::ParseResult parsed = golang::modfile::parseStrict("go.mod", content.content);
  if (!parsed.file) return {nullptr, "error parsing go.mod: " + parsed.error};
  if (!parsed.file->module) return {nullptr, "go.mod file does not contain module declaration"};

  PathResult absolute = absolutePath(directory);
  if (!absolute.ok()) return {nullptr, "error getting absolute path: " + absolute.error};

  Module* module = arena.make<Module>();
  module->Name = *parsed.file->module;
  module->Path = absolute.path;
  module->Packages.assignEmpty();
  module->ImportedModules.assignEmpty();
  for (const golang::modfile::Require& require : parsed.file->requirements) {
    Module* required = arena.make<Module>();
    required->Name = require.path;
    required->Packages.assignEmpty();
    module->ImportedModules.push_back(required);
  }
  Module* catchAll = arena.make<Module>();
  catchAll->Packages.assignEmpty();
  module->ImportedModules.push_back(catchAll);

  if (std::string error = loadPackages(module); !error.empty()) return {nullptr, error};

  // On-demand source files never join `files`, so the list is fixed here.
  const std::size_t loadedFiles = files.size();
  for (std::size_t i = 0; i < loadedFiles; ++i) addDependenciesAndBodyMetrics(files[i], module);
  return {module, {}};
}

std::string loadPackages(Module* module) {
  LoadResult loaded = loadModulePackages(module->Path);
  if (!loaded.ok()) return loaded.error;
  for (LoadedPackage* lp : loaded.packages) {
    PathResult dir = absolutePath(lp->Dir);
    if (!dir.ok()) return dir.error;
    PathResult rel = relativePath(module->Path, dir.path);
    if (!rel.ok()) return rel.error;
    Package* pkg = modelArena().make<Package>();
    pkg->Name = lp->Name;
    pkg->Path = rel.path;
    pkg->PkgPath = lp->PkgPath;
    pkg->Files.assignEmpty();
    if (std::string error = addSourceFilesToPackage(pkg, lp); !error.empty()) return error;
    module->Packages.push_back(pkg);
  }
  return {};
}

std::string addSourceFilesToPackage(Package* target, LoadedPackage* pkg) {
  for (golang::syntax::File* root : pkg->Syntax) {
    golang::source::Position start = pkg->Fset->position(root->FileStart);
    PathResult rel = relativePath(pkg->Dir, start.filename);
    if (!rel.ok()) return rel.error;
    SourceFile* file = modelArena().make<SourceFile>();
    file->Path = rel.path;
    file->Children.assignEmpty();
    file->Root = root;
    file->Package = pkg;
    target->Files.push_back(file);
    WalkAst(file);
    files.push_back(file);
  }
  return {};
}

}  // namespace parser
