// Reading gomodel's output into a Model.
//
// Owns: the check that the text is a model as gomodel prints it (the optional
// leading "OK" line, then one JSON Module record whose records all have their
// documented shape) and the conversion into report::Model.
// May use: model.h, simdjson. Runs on the caller's thread; keeps no state.
#pragma once

#include <string>
#include <string_view>

#include "report/model.h"

namespace report {

struct ReadResult {
  Model model;
  std::string error;  // empty on success; one line, without the program's prefix
  bool ok() const { return error.empty(); }
};

// ReadModel reads the whole of gomodel's output. An "Error: " line from
// gomodel, text that is not JSON, and a record of unknown kind or shape are
// errors; a dependency on an id that no element has is one too.
ReadResult ReadModel(std::string_view text);

}  // namespace report
