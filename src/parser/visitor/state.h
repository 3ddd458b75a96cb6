// The global analysis state shared by the two passes: element ids, the
// symbol table from checker objects to elements, the functions with
// bodies, and the source files made on demand (which identifiers already
// recorded a dependency is marked on the identifiers themselves). One
// process analyses one module, so these are process-wide; gomodel never resets them (only harnesses that analyse many
// inputs in one process do, through resetVisitorState).
//
// Owns: the model arena, in which every record of the run lives.
// Calls: parser_model, golang_types (objects as keys), golang_syntax.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/pointer_map.h"
#include "golang/syntax/ast.h"
#include "golang/types/object.h"
#include "parser/model/model.h"
#include "parser/set.h"

namespace parser {

// nextId is the next element id; getNextId hands it out and advances it.
extern std::int64_t nextId;
std::int64_t getNextId();

// The element made for a checker object (by identity). Most objects carry it
// themselves (types::Object::modelElement); those of the universe and of
// unsafe, which outlive a run, are kept in symbolTable.
extern golang::source::PointerMap<const golang::types::Object*, ProgrammingElement*> symbolTable;
void setElement(const golang::types::Object* obj, ProgrammingElement* element);
ProgrammingElement* registeredElement(const golang::types::Object* obj);

// functionsWithBody lists the functions that have a body, in creation order.
extern std::vector<Function*> functionsWithBody;

// functionsMeasured counts the functionsWithBody whose body metrics are done.
extern std::size_t functionsMeasured;

// fileMap maps a file name, as the position table gives it, to the
// SourceFile made for it on demand.
extern std::unordered_map<std::string, SourceFile*> fileMap;

// modelArena owns every record of the model for the whole run.
golang::source::Arena& modelArena();

// resetVisitorState forgets every record and table above and frees the model
// arena, as if the process had just started.
void resetVisitorState();

// WalkAst runs the declaration pass over one source file.
void WalkAst(SourceFile* file);

}  // namespace parser
