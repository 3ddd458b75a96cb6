// The module graph as the toolchain selects it for a main module whose go
// line is before 1.17 (an unpruned graph): every module version its
// requirements reach, each module at the highest version met (minimal
// version selection). The guess of the packages go list will name uses it
// to find the module of a package that the main module's own requirements
// do not name.
//
// Owns: nothing beyond the call. Calls: golang_load (file reading),
// golang_modfile (go.mod files, version order), golang_types (where the
// module cache keeps a version's go.mod).
#pragma once

#include <string>
#include <vector>

#include "golang/types/parse_ahead.h"

namespace parser {

// unprunedGraph tells whether the main module's go line (empty: none)
// gives it an unpruned module graph.
bool unprunedGraph(const std::string& goVersion);

// selectedModules reads the go.mod of every module version reachable from
// requirements in the module cache of guide and returns each module at the
// highest version met, requirements first; empty when a go.mod is missing
// or unreadable (the listing then answers).
std::vector<golang::types::ParseAhead::Requirement> selectedModules(
    const std::vector<golang::types::ParseAhead::Requirement>& requirements,
    const golang::types::ParseAhead::Guide& guide);

}  // namespace parser
