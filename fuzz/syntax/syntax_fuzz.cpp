// Fuzzes the scanner, the parser and the declaration index: any input must
// give a tree in every parse mode, and an index, without crash, hang or
// sanitizer report, and every node's positions must be computable and
// inside the file. Each declaration a complete index lists must parse
// alone, as the file's parse has it when that parse finds no error.
//
// Seed it from the Go distribution and run it:
//   CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DGOMODEL_FUZZ=ON
//   cmake --build build-fuzz -j2 --target syntax_fuzz
//   mkdir -p corpus && find "$(go env GOROOT)/src" -name '*.go' -size -64k \
//       | head -5000 | xargs -I{} cp --backup=numbered {} corpus/
//   build-fuzz/fuzz/syntax/syntax_fuzz -max_len=65536 -timeout=10 corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/decl_index.h"
#include "golang/syntax/parser.h"
#include "golang/syntax/scanner.h"
#include "golang/syntax/walk.h"

namespace {

using namespace golang;
using namespace golang::syntax;

void checkTree(Node* n, Pos lo, Pos hi) {
  Pos from = nodePos(n);
  Pos to = nodeEnd(n);
  if (from != NoPos && to != NoPos && (from > to || from < lo || to > hi + 1)) std::abort();
  forEachChild(n, [&](Node* child) { checkTree(child, lo, hi); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  source::PositionTable table;
  auto* buffer = table.addFile("fuzz.go", std::string(reinterpret_cast<const char*>(data), size));

  {  // the scanner alone always reaches EOF
    source::Arena arena;
    std::vector<SyntaxError> errors;
    Scanner scanner(*buffer, arena, &errors);
    for (std::size_t tokens = 0;; ++tokens) {
      scanner.next();
      if (scanner.tok == Token::EOF_) break;
      if (tokens > 2 * size + 2) std::abort();  // no progress
    }
  }
  {
    source::Arena arena;
    DeclIndex index = indexDeclarations(*buffer, arena);
    if (!index.complete && (!index.names.empty() || index.declarations != 0)) std::abort();
    if (index.complete) {
      // Each declaration parses alone at its offset; in a file the parser
      // takes without error, to the very declaration the file's parse has.
      std::vector<SyntaxError> fileErrors;
      File* file = parseFile(arena, *buffer, ParseMode::SkipBodies, &fileErrors);
      std::vector<Decl*> decls;
      for (Decl* decl : file->Decls) {
        if (auto* gd = as<GenDecl>(decl); gd == nullptr || gd->Tok != Token::IMPORT) decls.push_back(decl);
      }
      if (fileErrors.empty() && decls.size() != index.decls.size()) std::abort();
      for (std::size_t k = 0; k < index.decls.size(); ++k) {
        std::vector<SyntaxError> errors;
        Decl* alone = parseDeclarationAt(arena, *buffer, index.decls[k].offset, ParseMode::SkipBodies, &errors);
        if (alone == nullptr) std::abort();
        checkTree(alone, buffer->base(), buffer->base() + buffer->size());
        if (fileErrors.empty() &&
            (!errors.empty() || nodePos(alone) != nodePos(decls[k]) || nodeEnd(alone) != nodeEnd(decls[k])))
          std::abort();
      }
    }
  }
  for (ParseMode mode : {ParseMode::Full, ParseMode::SkipBodies, ParseMode::ImportsOnly}) {
    source::Arena arena;
    std::vector<SyntaxError> errors;
    File* file = parseFile(arena, *buffer, mode, &errors);
    if (file == nullptr || file->Name == nullptr) std::abort();
    checkTree(file, buffer->base(), buffer->base() + buffer->size());
  }
  return 0;
}
