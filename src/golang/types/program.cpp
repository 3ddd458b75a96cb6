// Program: loading packages from the go list graph (module packages with
// bodies, dependencies without and only when first looked into), one checker
// per package, and the entry points checkPackage and importPackage.
#include "golang/types/program.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "golang/load/go_env.h"
#include "golang/load/package_graph.h"
#include "golang/load/read_file.h"
#include "golang/source/job_threads.h"
#include "golang/types/checker.h"
#include "golang/types/instantiate.h"
#include "golang/types/lazy_files.h"
#include "golang/types/program_state.h"
#include "golang/types/sizes.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

// lastElement is the default name of a package that could not be loaded.
std::string_view lastElement(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

Program::State::State(Program& p, const load::PackageGraph& g, source::PositionTable& pos, source::Arena& a,
                      ProgramStats& s)
    : program(p), graph(g), positions(pos), arena(a), stats(s), universe(types::universe()) {
  instances = std::make_unique<Context>(arena);
  goarch = graph.goarch.empty() ? load::hostPlatform().goarch : graph.goarch;
  wordSize = Sizes::forTarget(goarch).wordSize();
  Package* unsafe = unsafePackage();
  packages.emplace(unsafe->path, unsafe);
  cycleImports = load::importsClosingCycles(g);
}

Program::State::~State() = default;

Program::Program(const load::PackageGraph& graph, source::PositionTable& positions)
    : graph_(graph),
      positions_(positions),
      arena_(std::make_unique<source::Arena>(1 << 20)),
      parseThreads_(source::availableCores()) {
  state_ = std::make_unique<State>(*this, graph, positions, *arena_, stats_);
}

Program::~Program() {
  // Checkers refer into the arena: drop them first.
  state_.reset();
}

namespace {

Package* newFakePackage(Program::State& st, std::string_view path) {
  Package* pkg = st.arena.make<Package>();
  pkg->path = st.arena.string(path);
  pkg->name = lastElement(pkg->path);
  pkg->scope = st.arena.make<Scope>(st.universe, NoPos, NoPos, "package (fake)");
  pkg->fake = true;
  return pkg;
}

Package* makeFakePackage(Program::State& st, std::string_view path) {
  Package* pkg = newFakePackage(st, path);
  st.packages.emplace(pkg->path, pkg);
  return pkg;
}

// cycleFakePackage stands in for the package an import closing a cycle names,
// for that importer only: everyone else sees the real package.
Package* cycleFakePackage(Program::State& st, const load::ListedPackage* from, std::string_view path) {
  if (auto it = st.cycleFakes.find({from, path}); it != st.cycleFakes.end()) return it->second;
  Package* fake = newFakePackage(st, path);
  st.cycleFakes.emplace(std::make_pair(from, fake->path), fake);  // keyed by the arena's copy of the path
  return fake;
}

Package* newPackage(Program::State& st, const load::ListedPackage& listed) {
  Package* pkg = st.arena.make<Package>();
  pkg->path = listed.importPath;  // the graph outlives the program
  pkg->name = listed.name;
  pkg->listed = &listed;
  if (auto partial = st.partials.find(&listed); partial != st.partials.end()) pkg->partial = partial->second;
  if (listed.module && !listed.module->goVersion.empty())
    pkg->goVersion = st.arena.string("go" + listed.module->goVersion);
  pkg->scope = st.arena.make<Scope>(st.universe, NoPos, NoPos, "package");
  st.packages.emplace(pkg->path, pkg);  // before imports are followed
  return pkg;
}

// readAndParse reads and parses one file of a package being loaded; null
// when it cannot be read. A file parsed without bodies gives its bytes back
// at once: the tree holds copies of its texts.
syntax::File* readAndParse(Program::State& st, const std::string& path, syntax::ParseMode mode,
                           std::vector<syntax::SyntaxError>* errors) {
  load::FileContent content = load::readFile(path);
  if (!content.ok()) return nullptr;
  source::FileBuffer* buffer = st.positions.addFile(path, std::move(content.content));
  syntax::File* file = syntax::parseFile(st.arena, *buffer, mode, errors);
  if (mode == syntax::ParseMode::SkipBodies) buffer->dropContent();
  return file;
}

// newChecker makes the checker of a package whose files are about to be parsed.
Checker* newChecker(Program::State& st, Package* pkg, CheckedPackage* checked) {
  pkg->pending = false;
  auto checker = std::make_unique<Checker>(st, pkg, pkg->listed, checked);
  Checker* check = checker.get();
  st.checkerOf[pkg] = check;
  st.checkers.push_back(std::move(checker));
  pkg->resolver = check;
  ++st.stats.packagesLoaded;
  return check;
}

// parseModulePackage parses a module package's files with their bodies and
// collects its objects; declarations are checked by checkFiles.
void parseModulePackage(Program::State& st, Package* pkg) {
  const load::ListedPackage& listed = *pkg->listed;
  auto cp = std::make_unique<CheckedPackage>();
  cp->listed = &listed;
  cp->pkg = pkg;
  CheckedPackage* checked = cp.get();
  st.checked[&listed] = std::move(cp);
  Checker* check = newChecker(st, pkg, checked);

  std::vector<syntax::File*> files;
  files.reserve(listed.compiledGoFiles.size());
  if (auto ahead = st.preparsed.find(&listed); ahead != st.preparsed.end()) {
    files = ahead->second.files;
    checked->files = std::move(ahead->second.files);
    checked->fileNames = std::move(ahead->second.names);
    checked->syntaxErrors = std::move(ahead->second.errors);
    st.preparsed.erase(ahead);
  } else {
    for (const std::string& path : listed.compiledGoFiles) {
      syntax::File* file;
      ParseAhead::ParsedFile ahead;
      if (takeParsedAhead(st, path, ahead)) {
        // A root checked after the first batch (one that waited for the listing).
        file = ahead.file;
        checked->syntaxErrors.insert(checked->syntaxErrors.end(), std::make_move_iterator(ahead.errors.begin()),
                                     std::make_move_iterator(ahead.errors.end()));
      } else {
        file = readAndParse(st, path, syntax::ParseMode::Full, &checked->syntaxErrors);
        if (file == nullptr) continue;  // unreadable files are left out
      }
      files.push_back(file);
      checked->files.push_back(file);
      checked->fileNames.push_back(path);
    }
  }
  st.stats.filesParsed += files.size();
  if (pkg->name.empty() && !files.empty() && files[0]->Name != nullptr) pkg->name = files[0]->Name->Name();
  check->addFiles(std::move(files));
  check->collectObjects();
}

// parseDependency reads and indexes a dependency's files, and parses (without
// bodies) only those that must be: declarations are checked on demand, and
// files parsed as their names are asked for. A package of one file, one
// whose name only its files tell, or one whose files the index cannot keep
// apart, is parsed whole.
void parseDependency(Program::State& st, Package* pkg) {
  const load::ListedPackage& listed = *pkg->listed;
  Checker* check = newChecker(st, pkg, nullptr);
  bool whole = pkg->name.empty() || listed.compiledGoFiles.size() < 2;
  auto lazy = std::make_unique<LazyFiles>();
  std::string reused, error;  // one buffer reads every file indexed
  for (const std::string& path : listed.compiledGoFiles) {
    if (auto ahead = st.dependenciesAhead.find(path); ahead != st.dependenciesAhead.end()) {
      lazy->add(ahead->second.buffer, std::move(ahead->second.index));
      st.dependenciesAhead.erase(ahead);
      ++st.stats.dependencyFilesReadAhead;
      continue;
    }
    if (!load::readFileInto(path, reused, error)) continue;  // unreadable files are left out
    source::FileBuffer* buffer = st.positions.addFile(path, std::move(reused));
    syntax::DeclIndex index;
    if (!whole) {
      index = syntax::indexDeclarations(*buffer, st.arena);
      reused = buffer->takeContent();  // read again for the few files parsed
    }
    lazy->add(buffer, std::move(index));
  }
  if (!whole) st.stats.dependencyFilesIndexed += lazy->size();
  if (whole || !lazy->seal()) {
    std::vector<syntax::File*> files;
    for (std::size_t i = 0; i < lazy->size(); ++i) {
      if (syntax::File* file = parseLazyFile(lazy->file(i), st.arena)) files.push_back(file);
    }
    st.stats.filesParsed += files.size();
    st.stats.dependencyFilesParsed += files.size();
    if (pkg->name.empty() && !files.empty() && files[0]->Name != nullptr) pkg->name = files[0]->Name->Name();
    const std::size_t collected = check->objMap.size();
    check->addFiles(std::move(files));
    check->collectObjects();
    st.stats.declarationsCollected += check->objMap.size() - collected;
    return;
  }
  check->useLazyFiles(std::move(lazy));
  check->collectObjects();
}

// parsePackage parses a package's files (with bodies for module packages)
// and collects its objects.
void parsePackage(Program::State& st, Package* pkg, bool withBodies) {
  if (withBodies) {
    parseModulePackage(st, pkg);
  } else {
    parseDependency(st, pkg);
  }
}

}  // namespace

Package* loadPackage(Program::State& st, const load::ListedPackage& listed, bool withBodies) {
  if (auto it = st.packages.find(listed.importPath); it != st.packages.end()) return it->second;
  Package* pkg = newPackage(st, listed);
  parsePackage(st, pkg, withBodies);
  return pkg;
}

Package* Program::importPackage(std::string_view path, const load::ListedPackage* from) {
  Package* pkg = importPackageLazily(path, from);
  loadImportedWhole(pkg);
  return pkg;
}

Package* Program::importPackageLazily(std::string_view path, const load::ListedPackage* from) {
  State& st = *state_;
  if (path == "unsafe") return unsafePackage();
  std::string_view resolved = from != nullptr ? from->resolveImport(path) : path;
  if (load::closesCycle(st.cycleImports, from, resolved)) return cycleFakePackage(st, from, resolved);
  if (auto it = st.packages.find(resolved); it != st.packages.end()) return it->second;
  // import "C" only survives cgo processing in odd cases: it has no objects.
  if (path == "C") return makeFakePackage(st, resolved);
  const load::ListedPackage* listed = source_ != nullptr ? source_->find(resolved) : graph_.find(resolved);
  if (listed == nullptr || listed->compiledGoFiles.empty()) return makeFakePackage(st, resolved);
  if (!listed->depOnly || listed->name.empty()) return loadPackage(st, *listed, !listed->depOnly);
  // A dependency is named now and parsed when first looked into.
  Package* pkg = newPackage(st, *listed);
  pkg->pending = true;
  return pkg;
}

void Program::loadImported(Package* pkg) {
  if (pkg == nullptr || !pkg->pending) return;
  if (source_ != nullptr) {
    // The record may have named the package only; once complete, it may
    // be one handed out from part of its files.
    source_->deepen(*pkg->listed);
    if (auto partial = state_->partials.find(pkg->listed); partial != state_->partials.end())
      pkg->partial = partial->second;
  }
  parsePackage(*state_, pkg, false);
}

void Program::loadImportedWhole(Package* pkg) {
  loadImported(pkg);
  if (pkg != nullptr && pkg->resolver != nullptr) pkg->resolver->loadAllDeclarations();
}

CheckedPackage* Program::checkPackage(const load::ListedPackage& listed) {
  State& st = *state_;
  if (auto it = st.checked.find(&listed); it != st.checked.end()) {
    if (auto c = st.checkerOf.find(it->second->pkg); c != st.checkerOf.end()) c->second->checkFiles();
    return it->second.get();
  }
  if (listed.importPath == "unsafe" || st.packages.count(listed.importPath) != 0) {
    // unsafe has no files; a package already loaded as a dependency was
    // parsed without bodies and is not checked again.
    auto cp = std::make_unique<CheckedPackage>();
    cp->listed = &listed;
    cp->pkg = listed.importPath == "unsafe" ? unsafePackage() : st.packages[listed.importPath];
    loadImportedWhole(cp->pkg);
    CheckedPackage* result = cp.get();
    st.checked[&listed] = std::move(cp);
    return result;
  }
  Package* pkg = loadPackage(st, listed, true);
  st.checkerOf[pkg]->checkFiles();
  return st.checked[&listed].get();
}

void Program::setTypeErrorsRead(bool read) { state_->typeErrorsRead = read; }

void Program::notePartial(const load::ListedPackage& record, PartialPackage* partial) {
  state_->partials[&record] = partial;
}

void Program::completePartial(const load::ListedPackage& record, std::size_t knownFiles) {
  State& st = *state_;
  st.partials.erase(&record);
  auto it = st.packages.find(record.importPath);
  if (it == st.packages.end() || it->second->listed != &record) return;  // never imported
  Package* pkg = it->second;
  pkg->partial = nullptr;
  auto checker = st.checkerOf.find(pkg);
  if (pkg->pending || checker == st.checkerOf.end()) return;  // loaded later, from every file
  if (checker->second->parsedAsNeeded()) {
    std::vector<const std::string*> paths;
    for (std::size_t i = knownFiles; i < record.compiledGoFiles.size(); ++i) paths.push_back(&record.compiledGoFiles[i]);
    checker->second->appendLazyFiles(paths);
    return;
  }
  std::vector<syntax::File*> files;
  for (std::size_t i = knownFiles; i < record.compiledGoFiles.size(); ++i) {
    // Unreadable files are left out, as when loading.
    if (syntax::File* file = readAndParse(st, record.compiledGoFiles[i], syntax::ParseMode::SkipBodies, nullptr))
      files.push_back(file);
  }
  st.stats.filesParsed += files.size();
  st.stats.dependencyFilesParsed += files.size();
  checker->second->collectMoreFiles(std::move(files));
}

ProgramStats Program::stats() const {
  ProgramStats result = stats_;
  result.dependencyFilesAheadUnused = state_->dependenciesAhead.size();
  result.filesGuessedUnused = state_->parsedAhead.size();
  return result;
}

void Program::adoptParsedAhead(ParseAhead& ahead) {
  ahead.join();
  takeParsedAhead(ahead);
}

void Program::takeParsedAhead(ParseAhead& ahead) {
  for (auto& arena : ahead.takeArenas()) state_->parseArenas.push_back(std::move(arena));
  state_->parsedAhead = std::move(ahead.files());
  state_->dependenciesAhead = std::move(ahead.dependencyFiles());
}

std::vector<CheckedPackage*> Program::checkAll() {
  preparseRoots(*state_, graph_.roots, parseThreads_);
  // Roots come imports first, so when a root is reached every root it can
  // reach has been checked or put off already: putting off the roots that
  // reach one put off keeps each root after all it imports.
  std::vector<std::size_t> first, putOff;
  std::unordered_set<std::string_view> waiting;
  std::unordered_map<std::string_view, bool> reaches;
  for (std::size_t i = 0; i < graph_.roots.size(); ++i) {
    const load::ListedPackage* root = graph_.roots[i];
    if (source_ != nullptr && (reachesAny(*root, waiting, reaches) || source_->mustWait(*root))) {
      putOff.push_back(i);
      waiting.insert(root->importPath);
    } else {
      first.push_back(i);
    }
  }
  std::vector<CheckedPackage*> result(graph_.roots.size(), nullptr);
  checkInOrder(first, result);
  if (!putOff.empty()) warmImportsOf(putOff);
  checkInOrder(putOff, result);
  return result;
}

void Program::checkInOrder(const std::vector<std::size_t>& roots, std::vector<CheckedPackage*>& result) {
  std::unordered_set<const load::ListedPackage*> settled;
  if (parseThreads_ > 1 && roots.size() > 1) {
    // Those that reach nothing but one another and roots checked already
    // are checked on several threads first; the loop then finds them checked.
    std::unordered_set<std::string_view> checked;
    for (std::size_t i = 0; i < graph_.roots.size(); ++i) {
      if (result[i] != nullptr) checked.insert(graph_.roots[i]->importPath);
    }
    std::vector<const load::ListedPackage*> candidates;
    for (std::size_t i : roots) candidates.push_back(graph_.roots[i]);
    settled = checkRootsInParallel(*state_, candidates, checked, source_, parseThreads_);
  }
  for (std::size_t i : roots) {
    if (source_ != nullptr && settled.count(graph_.roots[i]) == 0) source_->settle(*graph_.roots[i]);
    result[i] = checkPackage(*graph_.roots[i]);
  }
}

bool Program::reachesAny(const load::ListedPackage& package, const std::unordered_set<std::string_view>& waiting,
                         std::unordered_map<std::string_view, bool>& reaches) const {
  if (waiting.empty()) return false;
  for (const std::string& path : package.imports) {
    if (waiting.count(path) != 0) return true;
    auto known = reaches.find(path);
    if (known == reaches.end()) {
      // Only records the graph knows already are followed: a package found
      // later that leads to a root put off makes the source give up instead.
      const load::ListedPackage* imported = graph_.find(path);
      reaches.emplace(path, false);  // an import cycle stops here
      const bool reached = imported != nullptr && reachesAny(*imported, waiting, reaches);
      known = reaches.find(path);  // the walk may have moved the entry
      known->second = reached;
    }
    if (known->second) return true;
  }
  return false;
}

}  // namespace golang::types
