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
  for (std::uint32_t i = 0; i < files_.size(); ++i) {
    const syntax::DeclIndex& index = files_[i].index;
    if (!index.complete) continue;
    for (std::string_view name : index.names)
      if (!declaredIn_.emplace(name, i).second) return false;
    for (std::string_view receiver : index.receivers) {
      std::vector<std::uint32_t>& in = methodsIn_[receiver];
      if (in.empty() || in.back() != i) in.push_back(i);
    }
    aliases_.insert(aliases_.end(), index.aliases.begin(), index.aliases.end());
  }
  return true;
}

void LazyFiles::counted(std::size_t i, std::uint32_t declarations) {
  files_[i].index.declarations = declarations;
  for (std::size_t k = i + 1; k < files_.size(); ++k)
    files_[k].orderBase = files_[k - 1].orderBase + files_[k - 1].index.declarations;
}

syntax::File* parseLazyFile(LazyFiles::File& file, source::Arena& arena) {
  source::FileBuffer& buffer = *file.buffer;
  if (buffer.content().empty() && buffer.size() != 0) {
    // The files of the module cache and GOROOT never change; a file that
    // did (a vendored one edited meanwhile) is left out like an unreadable one.
    // Read by the buffer's own name: the record that listed the file may
    // have been completed from the listing since, its names replaced.
    load::FileContent content = load::readFile(buffer.name());
    if (!content.ok() || !buffer.restoreContent(std::move(content.content))) return nullptr;
  }
  syntax::File* tree = syntax::parseFile(arena, buffer, syntax::ParseMode::SkipBodies, nullptr);
  buffer.dropContent();
  return tree;
}

}  // namespace golang::types
