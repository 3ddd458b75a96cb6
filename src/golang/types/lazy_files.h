// LazyFiles: the files of a dependency, read and indexed when the package is
// loaded (syntax/decl_index.h) and parsed one at a time: when something asks
// the package for a name a file declares, or for the methods of one of its
// types. Most of a dependency's files declare nothing a module uses, and
// are never parsed.
//
// Objects keep the order they would have had, had every file been collected
// at once: each file's objects are numbered from the count of declarations
// in the files before it.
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

namespace golang::types {

class LazyFiles {
 public:
  struct File {
    source::FileBuffer* buffer = nullptr;  // named as listed
    syntax::DeclIndex index;
    std::uint32_t orderBase = 0;  // declarations in the files before this one
    bool loaded = false;
  };

  // add appends a file, in listing order (before seal).
  void add(source::FileBuffer* buffer, syntax::DeclIndex index);

  // seal maps names to files. False when the package is better loaded
  // whole: a name declared in two files (the first must win, as it does in
  // source order), or fewer than two files.
  bool seal();

  // counted sets the declarations of a file parsed without a complete
  // index, once collected, so that the files after it are ordered after it.
  void counted(std::size_t i, std::uint32_t declarations);

  std::size_t size() const { return files_.size(); }
  File& file(std::size_t i) { return files_[i]; }

  // forEachUnloadedDeclaring calls f(i) for the unloaded file declaring name.
  template <class F>
  void forEachUnloadedDeclaring(std::string_view name, F&& f) {
    auto it = declaredIn_.find(name);
    if (it != declaredIn_.end() && !files_[it->second].loaded) f(it->second);
  }
  // forEachUnloadedWithMethodsOf calls f(i) for each unloaded file with a
  // method whose receiver names receiver, in file order.
  template <class F>
  void forEachUnloadedWithMethodsOf(std::string_view receiver, F&& f) {
    auto it = methodsIn_.find(receiver);
    if (it == methodsIn_.end()) return;
    for (std::uint32_t i : it->second)
      if (!files_[i].loaded) f(i);
  }
  // aliases are the alias type names the files declare: a method may name
  // its type through one.
  const std::vector<std::string_view>& aliases() const { return aliases_; }

 private:
  std::vector<File> files_;
  std::unordered_map<std::string_view, std::uint32_t> declaredIn_;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> methodsIn_;
  std::vector<std::string_view> aliases_;
};

// parseLazyFile parses a file of a dependency without bodies into arena,
// reading its bytes again when they were released; its bytes are released
// again afterwards. Null when the file can no longer be read as it was.
syntax::File* parseLazyFile(LazyFiles::File& file, source::Arena& arena);

}  // namespace golang::types
