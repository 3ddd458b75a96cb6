/*
 * Parses the JSON text with simdjson and walks the tree once, depth first, appending a row to the
 * model's tables for each module, package, file and element it meets. Rows refer to each other by
 * index, so a row's position is taken from the table's size just before it is appended.
 * Dependencies name their targets by id, and a target may come later in the text, so they wait in
 * a list until the walk ends and are then turned into indices. The first error ends the walk, and
 * the caller then gets an empty model with a message.
 */
#include "report/model_reader.h"

#include <simdjson.h>

#include <optional>
#include <unordered_map>

namespace report {
namespace {

namespace dom = simdjson::dom;

// A dependency whose target is known only by id until every element is read.
struct PendingDependency {
  std::uint32_t from;
  // This is the id written in the JSON, while from is already a position in the elements table.
  std::int64_t targetId;
  DependencyKind kind;
  std::int64_t line;
};

std::optional<ElementKind> elementKindOf(std::string_view tag) {
#define X(name, text, label, column) \
  if (tag == text) return ElementKind::name;
#include "report/element_kinds.def"
#undef X
  return std::nullopt;
}

std::optional<DependencyKind> dependencyKindOf(std::string_view tag) {
#define X(name, text) \
  if (tag == text) return DependencyKind::name;
#include "report/dependency_kinds.def"
#undef X
  return std::nullopt;
}

// The number of items of each element record, tag included.
std::size_t recordLength(ElementKind kind) {
  // These lengths are what makes the fixed item positions in readElement valid: a FunctionWithBody
  // is read up to items[14], so it needs 15. Change both together.
  switch (kind) {
    case ElementKind::Struct:
    case ElementKind::Interface:
    case ElementKind::Variable:
    case ElementKind::TypeAlias:
      return 7;
    case ElementKind::Function:
      return 10;
    case ElementKind::FunctionWithBody:
      return 15;
    case ElementKind::Constant:
      return 5;
    case ElementKind::EmbeddedElement:
      return 4;
  }
  return 0;
}

// Walker turns the JSON tree into the model's tables. Its first error stops
// the walk; every method returns false once one is set.
class Walker {
 public:
  // A walker serves one read: the id map and the pending list are never cleared. The model is held
  // by reference and must outlive it.
  explicit Walker(Model& model) : model_(model) {}

  // Reads the root record, then the modules it imports, and links dependencies last, when every id
  // is known. A Module record holds its tag, name, path, packages and imported modules, in that
  // order.
  bool readAnalysedModule(dom::element root) {
    std::vector<dom::element> items;
    if (!record(root, "Module", 5, items)) return false;
    // The analysed module has to be read first, because IsOwnPackage takes module 0 to be the
    // analysed one.
    if (!readModuleBody(items, true)) return false;
    bool read = forEach(items[4], "the imported modules of the module", [&](dom::element entry) {
      std::vector<dom::element> moduleItems;
      if (!record(entry, "Module", 5, moduleItems) || !readModuleBody(moduleItems, false)) return false;
      // A null or empty list passes here; the first entry of any other list is an error, so
      // nesting ends at one level.
      return forEach(moduleItems[4], "the imported modules of an imported module", [&](dom::element) {
        return fail("an imported module lists imported modules of its own");
      });
    });
    return read && resolveDependencies();
  }

  const std::string& error() const { return error_; }

 private:
  bool fail(std::string message) {
    // Keeping the first message preserves the one closest to the cause. Returning false lets
    // callers write "return fail(...)".
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // Copies the characters out of the parser's buffer, so the model's strings stay valid after the
  // parser is gone.
  bool text(dom::element value, std::string_view what, std::string& out) {
    std::string_view view;
    if (value.get_string().get(view) != simdjson::SUCCESS) return fail(std::string(what) + " is not a string");
    out.assign(view);
    return true;
  }

  // A number written with a fraction, such as 3.0, is refused, as simdjson reads it as a double.
  bool integer(dom::element value, std::string_view what, std::int64_t& out) {
    if (value.get_int64().get(out) != simdjson::SUCCESS) return fail(std::string(what) + " is not an integer");
    return true;
  }

  // forEach calls visit on each entry of a list; null stands for an absent
  // list, which reads as empty.
  template <typename Visit>
  bool forEach(dom::element value, std::string_view what, Visit visit) {
    if (value.is_null()) return true;
    dom::array entries;
    if (value.get_array().get(entries) != simdjson::SUCCESS) return fail(std::string(what) + " is not a list");
    for (dom::element entry : entries) {
      // A visitor that returns false must have called fail first, or ReadModel would report an
      // error without a reason.
      if (!visit(entry)) return false;
    }
    return true;
  }

  // Checks the entries and stores nothing; the model has no place for these lists.
  bool textList(dom::element value, std::string_view what) {
    return forEach(value, what, [&](dom::element entry) {
      return entry.is_string() || fail(std::string(what) + " holds a value that is not a string");
    });
  }

  // record checks that value is an array of `length` items whose first is the
  // tag; on success items holds them all.
  bool record(dom::element value, std::string_view tag, std::size_t length, std::vector<dom::element>& items) {
    dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) {
      return fail("expected a \"" + std::string(tag) + "\" record, found " + describe(value));
    }
    std::string_view found;
    if (array.size() == 0 || array.at(0).get_string().get(found) != simdjson::SUCCESS || found != tag) {
      return fail("expected a \"" + std::string(tag) + "\" record, found " + describe(value));
    }
    return items_(array, tag, length, items);
  }

  // Separate from record because readElement must look at the tag before it knows which length to
  // expect. The items are light handles into the parser's document, so they are usable only while
  // the parser lives.
  bool items_(dom::array array, std::string_view tag, std::size_t length, std::vector<dom::element>& items) {
    items.clear();
    for (dom::element item : array) items.push_back(item);
    if (items.size() != length) {
      return fail("a \"" + std::string(tag) + "\" record has " + std::to_string(items.size()) + " items instead of " +
                  std::to_string(length));
    }
    return true;
  }

  // Says what was found in place of the expected record. Tags are cut to 40 bytes, so that strange
  // input cannot make the message long.
  static std::string describe(dom::element value) {
    if (value.is_array()) {
      dom::array array = value.get_array().value_unsafe();
      std::string_view tag;
      if (array.size() > 0 && array.at(0).get_string().get(tag) == simdjson::SUCCESS) {
        return "a record \"" + std::string(tag.substr(0, 40)) + "\"";
      }
      return "a list without kind tag";
    }
    switch (value.type()) {
      case dom::element_type::OBJECT:
        return "an object";
      case dom::element_type::STRING:
        return "a string";
      case dom::element_type::NULL_VALUE:
        return "null";
      case dom::element_type::BOOL:
        return "a boolean";
      default:
        return "a number";
    }
  }

  bool readModuleBody(const std::vector<dom::element>& items, bool analysed) {
    Module module;
    module.analysed = analysed;
    if (!text(items[1], "the module's name", module.name)) return false;
    std::string path;
    // The path is checked to be a string and then dropped, since Module has no field for it.
    if (!text(items[2], "the module's path", path)) return false;
    // Taken before the push, this is the position the new row will get. Packages keep the index,
    // not a reference, because later pushes may move the rows.
    auto moduleIndex = static_cast<std::uint32_t>(model_.modules.size());
    model_.modules.push_back(std::move(module));
    return forEach(items[3], "the packages of a module",
                   [&](dom::element entry) { return readPackage(entry, moduleIndex); });
  }

  bool readPackage(dom::element value, std::uint32_t moduleIndex) {
    std::vector<dom::element> items;
    if (!record(value, "Package", 5, items)) return false;
    Package package;
    package.module = moduleIndex;
    if (!text(items[1], "a package's name", package.name) || !text(items[2], "a package's path", package.path) ||
        !text(items[3], "a package's import path", package.importPath)) {
      return false;
    }
    auto packageIndex = static_cast<std::uint32_t>(model_.packages.size());
    model_.packages.push_back(std::move(package));
    return forEach(items[4], "the files of a package", [&](dom::element entry) {
      std::vector<dom::element> fileItems;
      if (!record(entry, "Source", 3, fileItems)) return false;
      File file;
      file.package = packageIndex;
      if (!text(fileItems[1], "a file's path", file.path)) return false;
      auto fileIndex = static_cast<std::uint32_t>(model_.files.size());
      // The file's row must exist before its elements are read, since PackageOf goes from element
      // to file to package. Top-level elements get kNone as parent.
      model_.files.push_back(std::move(file));
      return readChildren(fileItems[2], fileIndex, kNone);
    });
  }

  bool readChildren(dom::element value, std::uint32_t file, std::uint32_t parent) {
    return forEach(value, "the children of a file or element",
                   [&](dom::element child) { return readElement(child, file, parent); });
  }

  // Reads one element and, through readChildren, those nested in it. An element is appended before
  // its children, so a parent's index is always lower than theirs. Several items are checked for
  // their type but not kept, so a malformed record fails even where the report ignores the value.
  bool readElement(dom::element value, std::uint32_t file, std::uint32_t parent) {
    dom::array array;
    std::string_view tag;
    if (value.get_array().get(array) != simdjson::SUCCESS || array.size() == 0 ||
        array.at(0).get_string().get(tag) != simdjson::SUCCESS) {
      return fail("expected an element record, found " + describe(value));
    }
    std::optional<ElementKind> kind = elementKindOf(tag);
    if (!kind) return fail("unknown record \"" + std::string(tag.substr(0, 40)) + "\"");
    std::vector<dom::element> items;
    if (!items_(array, tag, recordLength(*kind), items)) return false;

    Element element;
    element.kind = *kind;
    element.file = file;
    element.parent = parent;
    if (!integer(items[1], "an element's id", element.id) || !text(items[2], "an element's name", element.name) ||
        !integer(items[3], "an element's line", element.line)) {
      return false;
    }
    auto index = static_cast<std::uint32_t>(model_.elements.size());
    // Ids must be unique across all modules, because a dependency names its target by id alone.
    // emplace leaves the earlier entry in place and reports the duplicate.
    if (!indexOfId_.emplace(element.id, index).second) {
      return fail("two elements have the id " + std::to_string(element.id));
    }

    switch (*kind) {
      case ElementKind::Struct:
      case ElementKind::Interface:
        if (!textList(items[6], "type parameters")) return false;
        break;
      case ElementKind::Function:
      case ElementKind::FunctionWithBody: {
        if (!textList(items[5], "parameters") || !textList(items[6], "results") ||
            !textList(items[7], "type parameters") || !text(items[8], "a receiver type", element.receiver)) {
          return false;
        }
        // Read only to check that it is an integer; the value is not stored.
        std::int64_t parameters = 0;
        if (!integer(items[9], "a number of parameters", parameters)) return false;
        if (*kind == ElementKind::FunctionWithBody) {
          BodyMetrics& m = element.metrics;
          if (!integer(items[10], "a number of statements", m.statements) ||
              !integer(items[11], "a nesting depth", m.maxNesting) || !integer(items[12], "a count of && and ||", m.andOr) ||
              !integer(items[13], "a cyclomatic complexity", m.cyclomatic) ||
              !integer(items[14], "a modified cyclomatic complexity", m.modifiedCyclomatic)) {
            return false;
          }
        }
        break;
      }
      case ElementKind::Variable: {
        std::string type;
        if (!text(items[6], "a variable's type", type)) return false;
        break;
      }
      case ElementKind::TypeAlias: {
        std::string type;
        if (!text(items[5], "a type's underlying type", type) || !textList(items[6], "type parameters")) return false;
        break;
      }
      case ElementKind::Constant:
      case ElementKind::EmbeddedElement:
        break;
    }
    // Must come before the children are read: a child appended first would take the position
    // already recorded as index. The local element is moved from here and must not be used below.
    model_.elements.push_back(std::move(element));

    // An EmbeddedElement record has four items, so items[4] does not exist for it. For the other
    // kinds it is the dependency list.
    if (*kind != ElementKind::EmbeddedElement && !readDependencies(items[4], index)) return false;
    // Only these kinds keep children in items[5]; for functions that position holds the parameters
    // and for a TypeAlias the underlying type.
    bool hasChildren = *kind == ElementKind::Struct || *kind == ElementKind::Interface || *kind == ElementKind::Variable;
    return !hasChildren || readChildren(items[5], file, index);
  }

  // An element's dependencies are queued before its children are read, so the queue runs in rising
  // order of from. That gives the grouping Model promises.
  bool readDependencies(dom::element value, std::uint32_t from) {
    return forEach(value, "the dependencies of an element", [&](dom::element entry) {
      dom::array array;
      if (entry.get_array().get(array) != simdjson::SUCCESS || array.size() != 3) {
        return fail("a dependency is not a list of kind, target id and line");
      }
      std::string_view tag;
      if (array.at(0).get_string().get(tag) != simdjson::SUCCESS) return fail("a dependency's kind is not a string");
      std::optional<DependencyKind> kind = dependencyKindOf(tag);
      if (!kind) return fail("unknown dependency kind \"" + std::string(tag.substr(0, 40)) + "\"");
      PendingDependency pending{from, 0, *kind, 0};
      // The size test above guarantees that positions 1 and 2 exist, which value_unsafe relies on.
      if (!integer(array.at(1).value_unsafe(), "a dependency's target id", pending.targetId) ||
          !integer(array.at(2).value_unsafe(), "a dependency's line", pending.line)) {
        return false;
      }
      pending_.push_back(pending);
      return true;
    });
  }

  // Replaces each target id by its index, keeping the order of the queue. If the element with id
  // 42 was the eighth read, a dependency on 42 gets to = 7.
  bool resolveDependencies() {
    model_.dependencies.reserve(pending_.size());
    for (const PendingDependency& pending : pending_) {
      auto found = indexOfId_.find(pending.targetId);
      if (found == indexOfId_.end()) {
        return fail("a dependency refers to element " + std::to_string(pending.targetId) + ", which the model lacks");
      }
      model_.dependencies.push_back({pending.from, found->second, pending.kind, pending.line});
    }
    return true;
  }

  // May be left partly filled when a method fails; ReadModel then replaces it.
  Model& model_;
  std::string error_;
  // Maps an element's id to its position in the elements table.
  std::unordered_map<std::int64_t, std::uint32_t> indexOfId_;
  std::vector<PendingDependency> pending_;
};

// Returns the text up to the first newline, or all of it if there is none, and drops a trailing
// carriage return: "bad\r\nmore" gives "bad".
std::string_view firstLine(std::string_view text) {
  std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

ReadResult ReadModel(std::string_view text) {
  ReadResult result;
  // Tested before parsing, so that the user sees gomodel's own message and not a JSON error. The
  // message is held to one line of at most 500 bytes.
  if (text.substr(0, 7) == "Error: ") {
    result.error = "gomodel reported an error: " + std::string(firstLine(text.substr(7)).substr(0, 500));
    return result;
  }
  if (text.substr(0, 3) == "OK\n") {
    text.remove_prefix(3);
  } else if (text.substr(0, 4) == "OK\r\n") {
    text.remove_prefix(4);
  }
  // Also catches input that holds nothing after the "OK" line, which would otherwise be reported
  // as bad JSON.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    result.error = "the input is empty; expected the model that gomodel prints";
    return result;
  }

  // The parser owns the document that every dom::element points into, so it must live until the
  // walk is over.
  dom::parser parser;
  dom::element root;
  // simdjson reads a little past the end of its input, hence the padded copy. The copy can go
  // after parsing, because the document keeps its own strings.
  if (auto error = parser.parse(simdjson::padded_string(text)).get(root)) {
    result.error = std::string("the input is not JSON: ") + simdjson::error_message(error);
    return result;
  }
  Walker walker(result.model);
  if (!walker.readAnalysedModule(root)) {
    result.error = "not a model as gomodel prints it: " + walker.error();
    // Drops the rows read before the error, so a failed result carries no partial model.
    result.model = Model{};
  }
  return result;
}

}  // namespace report
