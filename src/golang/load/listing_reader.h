// Listing reader: turns the output of `go list -json` (a sequence of JSON
// objects, one per package) into a PackageGraph.
//
// Owns: nothing beyond the call.
// Calls: simdjson (on-demand API), package_graph.
#pragma once

#include <string_view>

#include "golang/load/package_graph.h"

namespace golang::load {

// readPackageListing keeps the fields the loader needs and ignores the rest.
// Errors inside packages are kept in the records; the result fails only when
// the text is not a stream of JSON objects, a known field has the wrong type,
// or a package has no ImportPath.
ListResult readPackageListing(std::string_view listing);

}  // namespace golang::load
