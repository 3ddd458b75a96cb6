#include "parser/visitor/state.h"

namespace parser {

std::int64_t nextId = 1;

std::int64_t getNextId() { return nextId++; }

std::unordered_map<const golang::types::Object*, ProgrammingElement*> symbolTable;
Set<const golang::syntax::Ident*> processedIdentifiers;
std::vector<Function*> functionsWithBody;
std::unordered_map<std::string, SourceFile*> fileMap;

golang::source::Arena& modelArena() {
  static golang::source::Arena arena;
  return arena;
}

}  // namespace parser
