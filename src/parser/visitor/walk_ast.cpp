#include "parser/loaded_package.h"
#include "parser/visitor/state.h"

namespace parser {

// The declaration pass is not wired in yet: source files carry their trees
// and the model lists modules, packages and files only.
void WalkAst(SourceFile* file) { (void)file; }

}  // namespace parser
