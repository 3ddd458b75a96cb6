// From a model to the text of one of gomodel-report's outputs.
//
// Owns: which figures each output needs and the order in which they are
// computed (package edges, graph, table, drawing).
// May use: everything of the report library.
#pragma once

#include <string>
#include <string_view>

#include "report/command_line.h"
#include "report/model.h"

namespace report {

struct RenderResult {
  std::string text;
  std::string error;
  bool ok() const { return error.empty(); }
};

RenderResult Render(const Model& model, OutputKind kind, std::string_view version);

}  // namespace report
