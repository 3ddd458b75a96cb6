// LazyFiles: the files of a dependency, read and indexed when the package is
// loaded (syntax/decl_index.h) and parsed one declaration at a time: when
// something asks the package for a name a declaration declares, or for the
// methods of one of its types. Most of a dependency's declarations declare
// nothing a module uses, and are never parsed.
//
// Objects keep the order they would have had, had every file been collected
// at once: each declaration's objects are numbered from the count of
// declarations before it, in its file and the files before.
//
// Owns: the indexes and the maps from names to files. Calls: golang_syntax
// (decl_index, parser), golang_load (read_file), golang_source.
// Threads: used by the thread that checks the package's importers, as the
// rest of the package's checker is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/ast.h"
#include "golang/syntax/decl_index.h"
#include "golang/types/name_index.h"

namespace golang::types {

class LazyFiles {
 public:
  struct File {
    source::FileBuffer* buffer = nullptr;  // named as listed
    syntax::DeclIndex index;
    std::uint32_t orderBase = 0;  // declarations in the files before this one
    bool loaded = false;          // every declaration collected
    // Declarations are parsed one at a time once the file's package clause
    // and imports are (header, its scope the checker's files[fileIndex]).
    syntax::File* header = nullptr;
    std::size_t fileIndex = 0;
    std::vector<bool> declLoaded;  // parallel to index.decls
    std::size_t declsLeft = 0;
  };

  // add appends a file, in listing order (before seal).
  void add(source::FileBuffer* buffer, syntax::DeclIndex index);

  // seal maps names to declarations. False when the package is better
  // loaded whole: a name declared twice (the first must win, as it does in
  // source order), or fewer than two files.
  bool seal();

  // counted sets the declarations of a file parsed without a complete
  // index, once collected, so that the files after it are ordered after it.
  void counted(std::size_t i, std::uint32_t declarations);

  std::size_t size() const { return files_.size(); }
  File& file(std::size_t i) { return files_[i]; }

  // forEachUnloadedDeclaring calls f(i, d) for the declaration d of file i
  // declaring name, unless it is collected.
  template <class F>
  void forEachUnloadedDeclaring(std::string_view name, F&& f) {
    const int k = declaredIndex_.find(name, NameIndex::hashOf(name), [this](std::size_t i) { return declared_[i].name; });
    if (k < 0) return;
    const At& at = declared_[static_cast<std::size_t>(k)].at;
    const File& file = files_[at.file];
    if (!file.loaded && !file.declLoaded[at.decl]) f(at.file, at.decl);
  }
  // forEachUnloadedWithMethodsOf calls f(i, d) for each method declaration
  // d of file i whose receiver names receiver, unless collected, in source order.
  template <class F>
  void forEachUnloadedWithMethodsOf(std::string_view receiver, F&& f) {
    auto it = methodsIn_.find(receiver);
    if (it == methodsIn_.end()) return;
    for (const At& at : it->second) {
      const File& file = files_[at.file];
      if (!file.loaded && !file.declLoaded[at.decl]) f(at.file, at.decl);
    }
  }
  // aliases are the alias type names the files declare: a method may name
  // its type through one.
  const std::vector<std::string_view>& aliases() const { return aliases_; }

 private:
  struct At {
    std::uint32_t file;
    std::uint32_t decl;
  };
  struct Declared {
    std::string_view name;
    At at;
  };
  std::vector<File> files_;
  // The names the files declare, each once, and their index (a flat table:
  // a dependency's files declare thousands of names, most never asked for).
  std::vector<Declared> declared_;
  NameIndex declaredIndex_;
  std::unordered_map<std::string_view, std::vector<At>> methodsIn_;
  std::vector<std::string_view> aliases_;
};

// restoreLazyContent makes a file's bytes present again, reading them
// again when they were released; false when the file can no longer be read
// as it was.
bool restoreLazyContent(LazyFiles::File& file);

// parseLazyFile parses a file of a dependency without bodies into arena,
// reading its bytes again when they were released; its bytes are released
// again afterwards. Null when the file can no longer be read as it was.
syntax::File* parseLazyFile(LazyFiles::File& file, source::Arena& arena);

}  // namespace golang::types
