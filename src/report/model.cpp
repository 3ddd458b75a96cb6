/*
 * Maps enum values to fixed strings by expanding the .def lists into one switch case per entry, so
 * a kind added to a list gets its strings here without further edits. The empty string after each
 * switch is reached only by a value that is no enumerator.
 */
#include "report/model.h"

namespace report {

std::string_view ElementKindTag(ElementKind kind) {
  switch (kind) {
#define X(name, tag, label, column) \
  case ElementKind::name:   \
    return tag;
#include "report/element_kinds.def"
#undef X
  }
  return "";
}

std::string_view ElementKindLabel(ElementKind kind) {
  switch (kind) {
#define X(name, tag, label, column) \
  case ElementKind::name:   \
    return label;
#include "report/element_kinds.def"
#undef X
  }
  return "";
}

std::string_view ElementKindColumn(ElementKind kind) {
  switch (kind) {
#define X(name, tag, label, column) \
  case ElementKind::name:           \
    return column;
#include "report/element_kinds.def"
#undef X
  }
  return "";
}

std::string_view DependencyKindTag(DependencyKind kind) {
  switch (kind) {
#define X(name, tag)         \
  case DependencyKind::name: \
    return tag;
#include "report/dependency_kinds.def"
#undef X
  }
  return "";
}

}  // namespace report
