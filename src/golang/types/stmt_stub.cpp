// Stand-in for stmt.cpp: function bodies are not checked yet. Removed when
// stmt.cpp lands.
#include "golang/types/checker.h"

namespace golang::types {

void Checker::funcBody(DeclInfo*, std::string_view, Signature*, syntax::BlockStmt*, const constant::Value&) {}

}  // namespace golang::types
