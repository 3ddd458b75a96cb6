// The data the report page's script works on, as one JSON text.
//
// Owns: the compact form in which elements, their dependencies and the
// graph reach the browser (flat arrays, indices instead of ids) so that a
// model of 45,000 elements loads in well under a second.
// May use: model.h, package_graph.h, labels.h, text_format.h. Pure function.
//
// Form: {"module", "kinds": element kind tags, "depKinds": dependency kind
// tags, "modules": labels, "packages": [[label, import path, module, node]],
// "files": [path, package, ...], "elements": [name, kind, file, line, ...],
// "deps": [from, to, kind bits, ...] one triple per pair of elements (bit k
// set when a dependency of kind k links them), "nodes": [[0 package | 1
// module, package or module index, cycle]], "edges": [[from, to, weight,
// on a cycle, implied]]}. Names are qualified (labels.h).
#pragma once

#include <string>
#include <vector>

#include "report/model.h"
#include "report/package_graph.h"

namespace report {

std::string PageData(const Model& model, const PackageGraph& graph, const std::vector<bool>& implied);

}  // namespace report
