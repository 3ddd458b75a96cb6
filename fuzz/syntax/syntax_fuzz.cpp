// Fuzzes the scanner, the parser and the declaration index: any input must
// give a tree in every parse mode, and an index, without crash, hang or
// sanitizer report, and every node's positions must be computable and
// inside the file.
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
