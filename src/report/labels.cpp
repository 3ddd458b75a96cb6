/*
 * Builds display strings from the model's tables by index, choosing a short form for the analysed
 * module and the recorded path for imported ones. The index given must be in range, as nothing
 * here checks it.
 */
#include "report/labels.h"

namespace report {

std::string PackageLabel(const Model& model, std::uint32_t package) {
  const Package& p = model.packages[package];
  if (!model.IsOwnPackage(package)) return p.importPath;
  const std::string& module = model.modules[0].name;
  // Requiring a slash right after the prefix keeps whole path elements: with module
  // example.com/shapes, package example.com/shapes2 is not cut. The size test leaves at least one
  // character after the slash.
  if (!module.empty() && p.importPath.size() > module.size() + 1 && p.importPath.starts_with(module) &&
      p.importPath[module.size()] == '/') {
    return p.importPath.substr(module.size() + 1);
  }
  if (p.importPath == module) {
    std::size_t slash = module.rfind('/');
    return slash == std::string::npos ? module : module.substr(slash + 1);
  }
  return p.importPath.empty() ? p.name : p.importPath;
}

std::string ModuleLabel(const Model& model, std::uint32_t module) {
  const std::string& name = model.modules[module].name;
  return name.empty() ? "standard library" : name;
}

std::string FilePath(const Model& model, std::uint32_t file) {
  const File& f = model.files[file];
  const Package& p = model.packages[f.package];
  if (!model.IsOwnPackage(f.package) || p.path.empty() || p.path == "." || f.path.starts_with('/')) return f.path;
  return p.path + "/" + f.path;
}

std::string ElementName(const Model& model, std::uint32_t element) {
  const Element& e = model.elements[element];
  // A receiver takes precedence over an enclosing element.
  if (!e.receiver.empty()) {
    bool pointer = e.receiver.starts_with('*');
    return (pointer ? "(" + e.receiver + ")" : e.receiver) + "." + e.name;
  }
  if (e.parent != kNone) return model.elements[e.parent].name + "." + e.name;
  return e.name;
}

}  // namespace report
