// A dependency collected declaration by declaration (lazy_files.h): a name
// asked for parses the declaration declaring it, after its file's package
// clause and imports; a type being declared first parses every method that
// may be one of its own, so that its method list is the same, and in the
// same order, as if every file had been collected at once.
#include <algorithm>

#include "golang/load/read_file.h"
#include "golang/syntax/parser.h"
#include "golang/types/checker.h"

namespace golang::types {

void Checker::useLazyFiles(std::unique_ptr<LazyFiles> files) { lazy_ = std::move(files); }

void Checker::loadDeclarationsOf(std::string_view name) {
  // While a file is collected, lookups see what is collected so far, as
  // they would with every file at hand; nothing is parsed in between.
  if (lazy_ == nullptr || collecting_) return;
  lazy_->forEachUnloadedDeclaring(name, [this](std::size_t i, std::size_t d) { loadLazyDecl(i, d); });
}

void Checker::loadAllDeclarations() {
  if (lazy_ == nullptr || collecting_) return;
  for (std::size_t i = 0; i < lazy_->size(); ++i) loadLazyFile(i);
}

void Checker::loadLazyFile(std::size_t i) {
  LazyFiles::File& file = lazy_->file(i);
  if (file.loaded) return;
  if (file.header != nullptr) {
    // Begun declaration by declaration: the rest follows the same way.
    for (std::size_t d = 0; d < file.declLoaded.size() && !file.loaded; ++d) loadLazyDecl(i, d);
    return;
  }
  file.loaded = true;
  syntax::File* tree = parseLazyFile(file, state.arena);
  if (tree == nullptr) return;  // no longer readable: left out, as when loading
  ++state.stats.filesParsed;
  ++state.stats.dependencyFilesParsed;
  const std::size_t before = objMap.size();
  files.push_back(tree);
  lastOrder_ = file.orderBase;
  collectObjectsFrom(files.size() - 1);
  const auto collected = static_cast<std::uint32_t>(objMap.size() - before);
  state.stats.declarationsCollected += collected;
  // Without a complete index its count was unknown: the files after it are
  // numbered after what it held.
  if (!lazy_->file(i).index.complete) lazy_->counted(i, collected);
}

bool Checker::openLazyFile(std::size_t i) {
  LazyFiles::File& file = lazy_->file(i);
  if (!restoreLazyContent(file)) {
    file.loaded = true;  // no longer readable: left out, as when loading
    return false;
  }
  file.header = syntax::parseFile(state.arena, *file.buffer, syntax::ParseMode::ImportsOnly, nullptr);
  ++state.stats.filesParsed;
  ++state.stats.dependencyFilesParsed;
  files.push_back(file.header);
  file.fileIndex = files.size() - 1;
  std::vector<CollectedMethod> none;  // imports only
  std::unordered_set<Package*> seenImports(pkg->imports.begin(), pkg->imports.end());
  const std::size_t objectsBefore = beginLazyRun();
  Scope* fileScope = openFileScope(file.header);
  for (syntax::Decl* decl : file.header->Decls) collectDecl(decl, fileScope, none, seenImports);
  checkImportClashes(file.fileIndex);
  endLazyRun(objectsBefore);
  return true;
}

std::size_t Checker::beginLazyRun() {
  collecting_ = true;
  return objList.size();
}

void Checker::endLazyRun(std::size_t objectsBefore) {
  // Every object collected lazily joins objList, in the order collected.
  directCycles(std::span<Object* const>(objList).subspan(objectsBefore));
  collecting_ = false;
  state.stats.declarationsCollected += objList.size() - objectsBefore;
}

void Checker::collectLazyDecl(syntax::Decl* decl, const LazyFiles::File& file) {
  // Its methods wait in collectedMethods, and the file's imports came with
  // its header: nothing is gathered besides.
  std::vector<CollectedMethod> none;
  std::unordered_set<Package*> noImports;
  collectDecl(decl, fileScopes[file.fileIndex], none, noImports);
}

void Checker::loadLazyDecl(std::size_t i, std::size_t d) {
  LazyFiles::File& file = lazy_->file(i);
  if (file.loaded || file.declLoaded[d]) return;
  if (file.header == nullptr && !openLazyFile(i)) return;
  const syntax::DeclIndex::Declaration& at = file.index.decls[d];
  std::vector<syntax::SyntaxError> errors;
  syntax::Decl* decl =
      syntax::parseDeclarationAt(state.arena, *file.buffer, at.offset, syntax::ParseMode::SkipBodies, &errors);
  if (!errors.empty()) {
    // Where the file's parse recovers from an error is its own to say: the
    // rest of the file comes from that parse.
    loadLazyRestWhole(i);
    return;
  }
  file.declLoaded[d] = true;
  const std::size_t objectsBefore = beginLazyRun();
  lastOrder_ = file.orderBase + at.before;
  collectLazyDecl(decl, file);
  endLazyRun(objectsBefore);
  if (--file.declsLeft == 0) {
    file.loaded = true;
    file.buffer->dropContent();
  }
}

void Checker::loadLazyRestWhole(std::size_t i) {
  LazyFiles::File& file = lazy_->file(i);
  syntax::File* tree = syntax::parseFile(state.arena, *file.buffer, syntax::ParseMode::SkipBodies, nullptr);
  file.loaded = true;
  file.buffer->dropContent();
  // The declarations collected already are passed over, their objects'
  // order kept for the ones after them.
  const std::vector<syntax::DeclIndex::Declaration>& decls = file.index.decls;
  const std::size_t objectsBefore = beginLazyRun();
  lastOrder_ = file.orderBase;
  for (syntax::Decl* decl : tree->Decls) {
    if (auto* gd = syntax::as<syntax::GenDecl>(decl); gd != nullptr && gd->Tok == syntax::Token::IMPORT) continue;
    const std::uint32_t offset = syntax::nodePos(decl) - file.buffer->base();
    auto known = std::lower_bound(decls.begin(), decls.end(), offset,
                                  [](const syntax::DeclIndex::Declaration& a, std::uint32_t o) { return a.offset < o; });
    if (known != decls.end() && known->offset == offset && file.declLoaded[known - decls.begin()]) {
      auto next = known + 1;
      lastOrder_ = file.orderBase + (next != decls.end() ? next->before : file.index.declarations);
      continue;
    }
    collectLazyDecl(decl, file);
  }
  endLazyRun(objectsBefore);
}

void Checker::attachLazyMethods(TypeName* obj) {
  if (lazy_ == nullptr) return;
  // A method names its type directly or through an alias (type A = T;
  // func (A) M()), which only following the alias tells.
  auto load = [this](std::size_t i, std::size_t d) { loadLazyDecl(i, d); };
  lazy_->forEachUnloadedWithMethodsOf(obj->name, load);
  for (std::string_view alias : lazy_->aliases()) lazy_->forEachUnloadedWithMethodsOf(alias, load);
  attachCollectedMethods(obj->name);
  for (std::string_view alias : lazy_->aliases()) attachCollectedMethods(alias);
  if (auto it = methods.find(obj); it != methods.end()) {
    std::stable_sort(it->second.begin(), it->second.end(),
                     [](const Func* a, const Func* b) { return a->order < b->order; });
  }
}

void Checker::attachCollectedMethods(std::string_view receiver) {
  auto it = collectedMethods.find(receiver);
  if (it == collectedMethods.end()) return;
  std::vector<CollectedMethod> waiting = std::move(it->second);
  collectedMethods.erase(it);
  associateMethods(waiting);
}

void Checker::appendLazyFiles(const std::vector<const std::string*>& paths) {
  const std::size_t first = lazy_->size();
  for (const std::string* path : paths) {
    load::FileContent content = load::readFile(*path);
    if (!content.ok()) continue;  // unreadable files are left out, as when loading
    lazy_->add(state.positions.addFile(*path, std::move(content.content)), syntax::DeclIndex{});
  }
  for (std::size_t i = first; i < lazy_->size(); ++i) loadLazyFile(i);
  std::vector<std::string_view> receivers;
  for (const auto& [receiver, waiting] : collectedMethods) receivers.push_back(receiver);
  for (std::string_view receiver : receivers) attachCollectedMethods(receiver);
  std::vector<TypeName*> declared;
  for (const auto& [base, list] : methods)
    if (base->typ != nullptr) declared.push_back(base);
  for (TypeName* base : declared) collectMethods(base);
}

}  // namespace golang::types
