#include "parser/visitor/state.h"

namespace parser {

std::int64_t nextId = 1;

std::int64_t getNextId() { return nextId++; }

golang::source::PointerMap<const golang::types::Object*, ProgrammingElement*> symbolTable;
Set<const golang::syntax::Ident*> processedIdentifiers;
std::vector<Function*> functionsWithBody;
std::unordered_map<std::string, SourceFile*> fileMap;

// Never destroyed: every record lives until the process ends, and running
// their destructors at exit would only cost time.
golang::source::Arena& modelArena() {
  static golang::source::Arena& arena = *new golang::source::Arena;
  return arena;
}

}  // namespace parser
