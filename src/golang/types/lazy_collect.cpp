// A dependency collected file by file (lazy_files.h): a name asked for
// parses the file declaring it; a type being declared first parses every
// file that may hold one of its methods, so that its method list is the
// same, and in the same order, as if every file had been collected at once.
#include <algorithm>

#include "golang/load/read_file.h"
#include "golang/types/checker.h"

namespace golang::types {

void Checker::useLazyFiles(std::unique_ptr<LazyFiles> files) { lazy_ = std::move(files); }

void Checker::loadDeclarationsOf(std::string_view name) {
  // While a file is collected, lookups see what is collected so far, as
  // they would with every file at hand; nothing is parsed in between.
  if (lazy_ == nullptr || collecting_) return;
  lazy_->forEachUnloadedDeclaring(name, [this](std::size_t i) { loadLazyFile(i); });
}

void Checker::loadAllDeclarations() {
  if (lazy_ == nullptr || collecting_) return;
  for (std::size_t i = 0; i < lazy_->size(); ++i) loadLazyFile(i);
}

void Checker::loadLazyFile(std::size_t i) {
  LazyFiles::File& file = lazy_->file(i);
  if (file.loaded) return;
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

void Checker::attachLazyMethods(TypeName* obj) {
  if (lazy_ == nullptr) return;
  // A method names its type directly or through an alias (type A = T;
  // func (A) M()), which only following the alias tells.
  auto load = [this](std::size_t i) { loadLazyFile(i); };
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
