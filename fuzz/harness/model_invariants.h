// Model invariants: what every model gomodel prints must satisfy, whatever
// the input: element ids unique and positive, every dependency's target an
// element of the model, known dependency kinds, the five metrics on every
// function with a body, and the lines of the analysed module's elements and
// dependencies inside their files.
//
// Owns: nothing beyond the call. Calls: simdjson, the file system (to count
// the lines of the module's source files).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gomodel_check {

// modelViolations returns one message per broken invariant of the JSON model
// (the line after "OK"); empty when the model is sound. Source files are
// looked up under the module's Path as the model gives it.
std::vector<std::string> modelViolations(std::string_view json);

}  // namespace gomodel_check
