#include "parser/parser.h"

#include <exception>
#include <new>

#include "golang/load/read_file.h"
#include "golang/modfile/modfile.h"
#include "golang/source/deep_stack.h"
#include "parser/front_end.h"
#include "parser/metrics_ahead.h"
#include "parser/path_ops.h"
#include "parser/visitor/dependencies.h"
#include "parser/visitor/state.h"

namespace parser {

std::vector<SourceFile*> files = [] {
  std::vector<SourceFile*> list;
  list.reserve(128);
  return list;
}();

namespace {

std::string addLoadedPackages(Module* module, const LoadResult& loaded);

Module* makeModule(std::string_view name, std::string_view path) {
  Module* module = modelArena().make<Module>();
  module->Name = name;
  module->Path = path;
  module->Packages.assignEmpty();
  module->ImportedModules.assignEmpty();
  return module;
}

// The last imported module collects the packages of no listed module.
void addCatchAllModule(Module* module) {
  Module* catchAll = modelArena().make<Module>();
  catchAll->Packages.assignEmpty();
  module->ImportedModules.push_back(catchAll);
}

// moduleOf makes the model's module for a go.mod: one imported module per
// requirement, in order, and the catch-all last.
Module* moduleOf(const golang::modfile::ModFile& modFile, std::string_view path) {
  Module* module = makeModule(*modFile.module, path);
  for (const golang::modfile::Require& require : modFile.requirements) {
    Module* required = modelArena().make<Module>();
    required->Name = require.path;
    required->Packages.assignEmpty();
    module->ImportedModules.push_back(required);
  }
  addCatchAllModule(module);
  return module;
}

// addDependencies runs the dependency pass over every loaded file, in load
// order, while the bodies of the functions declared so far are measured on
// another core (on one core, by the pass as it walks them); the functions
// the pass itself makes are measured after it.
void addDependencies(Module* module) {
  // On-demand source files never join `files`, so the list is fixed here.
  const std::size_t loadedFiles = files.size();
  BodiesMeasuredAhead measuring(functionsWithBody, functionsMeasured);
  for (std::size_t i = 0; i < loadedFiles; ++i) addFileDependencies(files[i], module, measuring.inPass());
  functionsMeasured = measuring.finish(modelArena());
  measureNewBodies();
}

// analyse adds the loaded packages to module and runs both passes; an
// error message, or an empty string.
std::string analyse(Module* module, const LoadResult& loaded) {
  if (std::string error = addLoadedPackages(module, loaded); !error.empty()) return error;
  addDependencies(module);
  return {};
}

// writeJsonAhead writes the module's JSON text in pieces while the listing
// is still awaited; nothing when writing it would meet an error (the caller
// then finds the error itself) or memory runs out.
std::vector<std::string> writeJsonAhead(const Module& module) {
  try {
    if (!module.JsonError().empty()) return {};
    std::vector<std::string> pieces;
    module.WriteJSON(
        [&pieces](std::string_view piece) {
          pieces.emplace_back(piece);
          return true;
        },
        jsonPieceSize);
    return pieces;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// analyseApart is analyse run on a thread of its own, its failures passed
// on. Started once the parse-ahead worker has ended, the thread gets that
// worker's heap (glibc hands an ended thread's heap to the next thread that
// starts), with the memory the check freed there, instead of growing one
// of its own: about 3 MB less at the peak on go-redis.
std::string analyseApart(Module* module, const LoadResult& loaded) {
  std::string error;
  std::exception_ptr failure;
  golang::source::runOnDeepStack([&] {
    try {
      error = analyse(module, loaded);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
  return error;
}

}  // namespace

ParseResult Parse(std::string_view directory) {
  std::string modPath = directory.empty() ? std::string("go.mod") : joinPath(directory, "go.mod");
  golang::load::FileContent content = golang::load::readFile(modPath);
  if (!content.ok()) return {nullptr, "error reading module file: " + content.error};

  golang::modfile::ParseResult parsed = golang::modfile::parseStrict("go.mod", content.content);
  if (!parsed.file) return {nullptr, "error parsing go.mod: " + parsed.error};
  if (!parsed.file->module) return {nullptr, "go.mod file does not contain module declaration"};

  PathResult absolute = absolutePath(directory);
  if (!absolute.ok()) return {nullptr, "error getting absolute path: " + absolute.error};

  // When the packages are checked before go list ends, the analysis runs
  // then too, on the thread that checked them.
  Module* module = moduleOf(*parsed.file, absolute.path);
  std::vector<std::string> jsonAhead;
  // What the analysis made of a check that is dropped goes with it.
  auto startOver = [&] {
    files.clear();
    resetVisitorState();
    jsonAhead.clear();
    module = moduleOf(*parsed.file, absolute.path);
  };
  LoadResult loaded = loadModulePackages(
      module->Path, [module](const LoadResult& ahead) { return analyse(module, ahead).empty(); },
      [module, &jsonAhead] { jsonAhead = writeJsonAhead(*module); });
  if (!loaded.ok()) return {nullptr, loaded.error};
  if (loaded.analysisDropped) startOver();  // the listing overturned the check
  if (!loaded.analysed) {
    jsonAhead.clear();
    if (std::string error = analyseApart(module, loaded); !error.empty()) return {nullptr, error};
    if (loadMissedGeneratedFiles()) {
      // The analysis looked where files cgo generates could have answered.
      startOver();
      loaded = reloadWithGeneratedFiles(module->Path);
      if (!loaded.ok()) return {nullptr, loaded.error};
      if (std::string error = analyseApart(module, loaded); !error.empty()) return {nullptr, error};
    }
  }
  return {module, {}, std::move(jsonAhead)};
}

ParseResult ParseListed(std::string_view moduleName, std::string_view moduleDir,
                        const golang::load::PackageGraph& graph) {
  Module* module = makeModule(moduleName, moduleDir);
  addCatchAllModule(module);
  LoadResult loaded = checkListedPackages(graph);
  if (!loaded.ok()) return {nullptr, loaded.error};
  if (std::string error = analyse(module, loaded); !error.empty()) return {nullptr, error};
  return {module, {}};
}

void resetAnalysisState() {
  files.clear();
  resetVisitorState();
  resetFrontEnd();
}

namespace {

std::string addLoadedPackages(Module* module, const LoadResult& loaded) {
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

}  // namespace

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
