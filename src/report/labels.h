// The names the report shows for packages, modules, files and elements.
//
// Owns: how a record of the model is named on the page and in the DOT,
// CSV and JSON outputs, so that every output names things alike.
// May use: model.h. Pure functions.
#pragma once

#include <cstdint>
#include <string>

#include "report/model.h"

namespace report {

// PackageLabel is the import path without the analysed module's path in
// front ("render" for example.com/shapes/render; the root package keeps the
// last element of the module path). Imported packages keep their import path.
std::string PackageLabel(const Model& model, std::uint32_t package);

// ModuleLabel names an imported module; the catch-all module, whose name is
// empty, holds the standard library.
std::string ModuleLabel(const Model& model, std::uint32_t module);

// FilePath is a file's path relative to the module root for the analysed
// module ("render/render.go"), and the path the model gives otherwise.
std::string FilePath(const Model& model, std::uint32_t file);

// ElementName qualifies an element by its receiver or enclosing type:
// "(*Circle).Area", "Shape.Area", "Point.X".
std::string ElementName(const Model& model, std::uint32_t element);

}  // namespace report
