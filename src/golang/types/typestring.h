// The canonical text of a type: the Go toolchain's type string with no
// qualifier, that is, named types qualified by their full package path
// ("encoding/json.Decoder"), type parameters printed by name, parameter
// names kept inside signatures, struct tags quoted, interface methods
// before embedded types, and "any" for the predeclared alias.
//
// Owns: nothing. Calls: type.h, object.h.
#pragma once

#include <string>

#include "golang/types/type.h"

namespace golang::types {

std::string typeString(Type* t);
void writeType(std::string& out, Type* t);
// writeSignature writes a signature without the leading "func".
void writeSignature(std::string& out, Signature* sig);

}  // namespace golang::types
