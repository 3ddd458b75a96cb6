// The model that gomodel prints, flattened into tables for the report.
//
// Owns: the records of one model (modules, packages, files, elements,
// dependencies) as plain vectors indexed by position; references between
// them are indices, never pointers. Built once by ReadModel (model_reader.h)
// and read-only afterwards; everything runs on the program's one thread.
// May use: the C++ runtime only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

enum class ElementKind : std::uint8_t {
#define X(name, tag, label, column) name,
#include "report/element_kinds.def"
#undef X
};
inline constexpr std::size_t kElementKindCount = 0
#define X(name, tag, label, column) +1
#include "report/element_kinds.def"
#undef X
    ;

enum class DependencyKind : std::uint8_t {
#define X(name, tag) name,
#include "report/dependency_kinds.def"
#undef X
};
inline constexpr std::size_t kDependencyKindCount = 0
#define X(name, tag) +1
#include "report/dependency_kinds.def"
#undef X
    ;

// ElementKindTag is the model's tag ("FunctionWithBody"); ElementKindLabel the
// plural words the report shows ("functions with body").
std::string_view ElementKindTag(ElementKind kind);
std::string_view ElementKindLabel(ElementKind kind);
std::string_view ElementKindColumn(ElementKind kind);
std::string_view DependencyKindTag(DependencyKind kind);

inline constexpr std::uint32_t kNone = UINT32_MAX;

struct Module {
  std::string name;  // module path; empty for the catch-all that holds the standard library
  bool analysed = false;
};

struct Package {
  std::string name;
  std::string path;        // directory relative to the module root; empty for imported packages
  std::string importPath;
  std::uint32_t module = 0;
};

struct File {
  std::string path;
  std::uint32_t package = 0;
};

struct BodyMetrics {
  std::int64_t statements = 0;
  std::int64_t maxNesting = 0;
  std::int64_t andOr = 0;
  std::int64_t cyclomatic = 0;
  std::int64_t modifiedCyclomatic = 0;
};

struct Element {
  std::int64_t id = 0;
  std::string name;
  std::string receiver;  // receiver type text of a method; empty otherwise
  std::int64_t line = 0;
  ElementKind kind = ElementKind::Struct;
  std::uint32_t file = 0;
  std::uint32_t parent = kNone;  // enclosing element (struct of a field, interface of a method)
  BodyMetrics metrics;           // set for FunctionWithBody only
};

// A dependency as the model records it: the depending element, the element
// depended on, the kind and the line of the reference.
struct Dependency {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  DependencyKind kind = DependencyKind::Uses;
  std::int64_t line = 0;
};

struct Model {
  std::vector<Module> modules;  // modules[0] is the analysed module
  std::vector<Package> packages;
  std::vector<File> files;
  std::vector<Element> elements;
  std::vector<Dependency> dependencies;  // grouped by `from`, in model order

  std::uint32_t PackageOf(std::uint32_t element) const { return files[elements[element].file].package; }
  bool IsOwnPackage(std::uint32_t package) const { return packages[package].module == 0; }
};

}  // namespace report
