#include "golang/types/lazy_files.h"

#include "golang/load/read_file.h"
#include "golang/syntax/parser.h"

namespace golang::types {

void LazyFiles::add(source::FileBuffer* buffer, syntax::DeclIndex index) {
  File file;
  file.buffer = buffer;
  file.index = std::move(index);
  if (!files_.empty()) {
    const File& before = files_.back();
    // A file not indexed completely is parsed at once, before its order is needed.
    file.orderBase = before.orderBase + before.index.declarations;
  }
  files_.push_back(std::move(file));
}

bool LazyFiles::seal() {
  if (files_.size() < 2) return false;
  std::size_t names = 0;
  for (const File& file : files_) names += file.index.names.size();
  declared_.reserve(names);
  auto nameOfDeclared = [this](std::size_t i) { return declared_[i].name; };
  for (std::uint32_t i = 0; i < files_.size(); ++i) {
    File& file = files_[i];
    const syntax::DeclIndex& index = file.index;
    file.declLoaded.assign(index.decls.size(), false);
    file.declsLeft = index.decls.size();
    if (!index.complete) continue;
    for (std::size_t k = 0; k < index.names.size(); ++k) declared_.push_back({index.names[k], At{i, index.declOf[k]}});
    for (std::uint32_t d = 0; d < index.decls.size(); ++d) {
      if (!index.decls[d].receiver.empty()) methodsIn_[index.decls[d].receiver].push_back(At{i, d});
    }
    aliases_.insert(aliases_.end(), index.aliases.begin(), index.aliases.end());
  }
  return declaredIndex_.completeUnique(declared_.size(), nameOfDeclared);
}

void LazyFiles::counted(std::size_t i, std::uint32_t declarations) {
  files_[i].index.declarations = declarations;
  for (std::size_t k = i + 1; k < files_.size(); ++k)
    files_[k].orderBase = files_[k - 1].orderBase + files_[k - 1].index.declarations;
}

bool restoreLazyContent(LazyFiles::File& file) {
  source::FileBuffer& buffer = *file.buffer;
  if (!buffer.content().empty() || buffer.size() == 0) return true;
  // The files of the module cache and GOROOT never change; a file that
  // did (a vendored one edited meanwhile) is left out like an unreadable one.
  // Read by the buffer's own name: the record that listed the file may
  // have been completed from the listing since, its names replaced.
  load::FileContent content = load::readFile(buffer.name());
  return content.ok() && buffer.restoreContent(std::move(content.content));
}

syntax::File* parseLazyFile(LazyFiles::File& file, source::Arena& arena) {
  if (!restoreLazyContent(file)) return nullptr;
  syntax::File* tree = syntax::parseFile(arena, *file.buffer, syntax::ParseMode::SkipBodies, nullptr);
  file.buffer->dropContent();
  return tree;
}

}  // namespace golang::types
