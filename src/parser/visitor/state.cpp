#include "parser/visitor/state.h"

#include "golang/types/universe.h"

namespace parser {

std::int64_t nextId = 1;

std::int64_t getNextId() { return nextId++; }

golang::source::PointerMap<const golang::types::Object*, ProgrammingElement*> symbolTable;
std::vector<Function*> functionsWithBody;
std::unordered_map<std::string, SourceFile*> fileMap;
std::size_t functionsMeasured = 0;

namespace {

// outlivesRun tells the objects made once per process: the universe's (no
// package) and unsafe's.
bool outlivesRun(const golang::types::Object* obj) {
  return obj->pkg == nullptr || obj->pkg == golang::types::unsafePackage();
}

}  // namespace

void setElement(const golang::types::Object* obj, ProgrammingElement* element) {
  if (outlivesRun(obj)) {
    symbolTable[obj] = element;
  } else {
    obj->modelElement = element;
  }
}

ProgrammingElement* registeredElement(const golang::types::Object* obj) {
  if (!outlivesRun(obj)) return static_cast<ProgrammingElement*>(obj->modelElement);
  auto it = symbolTable.find(obj);
  return it == symbolTable.end() ? nullptr : it->second;
}

namespace {

// Never destroyed at exit: every record lives until the process ends, and
// running their destructors then would only cost time.
golang::source::Arena* arena = nullptr;

}  // namespace

golang::source::Arena& modelArena() {
  if (arena == nullptr) arena = new golang::source::Arena;
  return *arena;
}

void resetVisitorState() {
  nextId = 1;
  symbolTable = {};
  functionsWithBody.clear();
  functionsMeasured = 0;
  fileMap.clear();
  delete arena;
  arena = nullptr;
}

}  // namespace parser
