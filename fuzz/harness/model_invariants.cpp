/*
 * Walks the parsed model once and settles its dependency targets afterwards. modelViolations hands
 * the top record to a Checker, whose checkModule goes down through packages and sources to
 * checkElement, which recurses by way of checkChildren. On the way the Checker gathers ids and
 * dependency edges from the analysed module and its imported ones alike, so targets can be looked
 * up only once the walk is over. A broken rule adds a message and the walk goes on, but a record
 * too malformed to read is left at that point.
 */
#include "model_invariants.h"

#include <simdjson.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace gomodel_check {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;

// A value that is not a string gives an empty string, so callers can compare the result with a tag
// without testing the type first.
std::string text(element e) {
  std::string_view view;
  return e.get(view) == simdjson::SUCCESS ? std::string(view) : std::string();
}

// Index of the Children list in an element's array; 0 when it has none.
std::size_t childrenIndex(const std::string& tag) {
  // Index 5 follows tag, id, name, line and dependencies. 0 can stand for "none" because item 0 is
  // always the tag.
  return tag == "Struct" || tag == "Interface" || tag == "Variable" ? 5 : 0;
}

std::int64_t lineCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  // Counting starts at one so that the text after the last newline is a line too: "a\nb" and "a\n"
  // both give 2, and an empty file gives 1.
  std::int64_t lines = 1;
  char c;
  while (in.get(c)) lines += c == '\n';
  return lines;
}

struct Checker {
  std::vector<std::string> violations;
  std::unordered_set<std::int64_t> ids;
  struct Reference {
    // Edges wait here until the walk ends, since a target may be an element that comes later or
    // sits in an imported module.
    std::int64_t from, to;
  };
  std::vector<Reference> references;

  void fail(std::string message) { violations.push_back(std::move(message)); }

  // element checks one element and its children; lines is the line count
  // of its file, or -1 when the file is not the analysed module's.
  void checkElement(array record, std::int64_t lines, const std::string& where) {
    std::vector<element> items(record.begin(), record.end());
    // Items 0 to 3 are read below without further size tests, so this has to come first.
    if (items.size() < 4) return fail(where + ": element array too short");
    const std::string tag = text(items[0]);
    std::int64_t id = 0, line = 0;
    if (items[1].get(id) != simdjson::SUCCESS || id <= 0) return fail(where + ": element without a positive id");
    const std::string name = where + ": " + tag + " " + text(items[2]) + " #" + std::to_string(id);
    // A duplicate is reported without returning, so the rest of the element and its children are
    // still checked.
    if (!ids.insert(id).second) fail(name + ": duplicate id");
    if (items[3].get(line) != simdjson::SUCCESS) return fail(name + ": no line");
    if (lines >= 0 && (line < 1 || line > lines))
      fail(name + ": line " + std::to_string(line) + " outside the file's " + std::to_string(lines));

    // The four items tested so far are enough for this tag; the dependency list, metrics and
    // children are not looked at.
    if (tag == "EmbeddedElement") return;
    // Elements made on demand outside the module never get a dependency list: null.
    array deps;
    if (items.size() < 5) return fail(name + ": no dependency list");
    if (items[4].is_null()) {
      // no dependencies
    } else if (items[4].get(deps) != simdjson::SUCCESS) {
      fail(name + ": dependencies neither a list nor null");
    } else {
      checkDependencies(deps, lines, id, name);
    }
    checkMetrics(items, tag, name);
    checkChildren(items, tag, lines, where);
  }

  void checkDependencies(array deps, std::int64_t lines, std::int64_t id, const std::string& name) {
    for (element dep : deps) {
      array d;
      std::vector<element> parts;
      // A dependency that is not an array leaves parts empty, so the size test below catches it as
      // well.
      if (dep.get(d) == simdjson::SUCCESS) parts.assign(d.begin(), d.end());
      std::int64_t to = 0, depLine = 0;
      if (parts.size() != 3 || parts[1].get(to) != simdjson::SUCCESS || parts[2].get(depLine) != simdjson::SUCCESS) {
        fail(name + ": malformed dependency");
        // Without a readable target there is no edge to record. A wrong kind or line, in contrast,
        // is reported and the edge still kept, so its target is checked too.
        continue;
      }
      const std::string kind = text(parts[0]);
      if (kind != "USES" && kind != "READ" && kind != "WRITE" && kind != "CALL") fail(name + ": dependency kind " + kind);
      if (lines >= 0 && (depLine < 1 || depLine > lines))
        fail(name + ": dependency line " + std::to_string(depLine) + " outside the file");
      references.push_back({id, to});
    }
  }

  void checkMetrics(const std::vector<element>& items, const std::string& tag, const std::string& name) {
    if (tag == "FunctionWithBody" || tag == "Function") {
      // tag, id, name, line, deps, params, results, type params, receiver, parameter count, metrics
      const std::size_t fixed = 10;
      // The size is unsigned, so subtracting from fewer than 10 items would wrap to a huge count.
      // 15 items give the 5 metrics of a function with a body.
      const std::size_t metrics = items.size() >= fixed ? items.size() - fixed : 0;
      if (metrics != (tag == "FunctionWithBody" ? 5u : 0u))
        fail(name + ": " + std::to_string(metrics) + " metrics");
      if (tag == "FunctionWithBody" && metrics == 5) {
        std::int64_t values[5] = {};
        bool numbers = true;
        for (std::size_t i = 0; i < 5; ++i) numbers = numbers && items[fixed + i].get(values[i]) == simdjson::SUCCESS;
        // The first three metrics may be zero, while the last two start at 1.
        if (!numbers || values[0] < 0 || values[1] < 0 || values[2] < 0 || values[3] < 1 || values[4] < 1)
          fail(name + ": metrics out of range");
      }
    }
  }

  void checkChildren(const std::vector<element>& items, const std::string& tag, std::int64_t lines,
                     const std::string& where) {
    if (std::size_t index = childrenIndex(tag); index != 0 && index < items.size()) {
      array children;
      if (items[index].get(children) == simdjson::SUCCESS) {
        for (element child : children) {
          array c;
          // Passing where rather than the parent's name keeps the messages of nested elements
          // starting with their file.
          if (child.get(c) == simdjson::SUCCESS) checkElement(c, lines, where);
        }
      }
    }
  }

  // analysed is true only for the top record. Imported modules get false: their source files are
  // not opened, and their own import lists are not followed, so the recursion is one level deep.
  void checkModule(array module, bool analysed) {
    std::vector<element> items(module.begin(), module.end());
    if (items.size() != 5 || text(items[0]) != "Module") return fail("malformed module record");
    const std::string root = text(items[2]);
    array packages;
    if (items[3].get(packages) == simdjson::SUCCESS) {
      for (element p : packages) {
        array pkg;
        if (p.get(pkg) != simdjson::SUCCESS) continue;
        std::vector<element> pkgItems(pkg.begin(), pkg.end());
        if (pkgItems.size() != 5 || text(pkgItems[0]) != "Package") {
          fail("malformed package record");
          continue;
        }
        const std::string pkgDir = root + "/" + text(pkgItems[2]);
        array sources;
        if (pkgItems[4].get(sources) != simdjson::SUCCESS) continue;
        for (element s : sources) {
          array source;
          if (s.get(source) != simdjson::SUCCESS) continue;
          std::vector<element> srcItems(source.begin(), source.end());
          if (srcItems.size() != 3 || text(srcItems[0]) != "Source") {
            fail("malformed source record");
            continue;
          }
          const std::string file = pkgDir + "/" + text(srcItems[1]);
          // -1 stays in place for imported modules and for a file that cannot be opened. A missing
          // file is thus reported once, and the ids and dependencies of its elements are still
          // checked.
          std::int64_t lines = -1;
          if (analysed) {
            lines = lineCount(file);
            if (lines < 0) fail(file + ": source file not found");
          }
          array children;
          if (srcItems[2].get(children) != simdjson::SUCCESS) continue;
          for (element child : children) {
            array c;
            if (child.get(c) == simdjson::SUCCESS) checkElement(c, lines, file);
          }
        }
      }
    }
    array imported;
    if (analysed && items[4].get(imported) == simdjson::SUCCESS) {
      for (element m : imported) {
        array sub;
        if (m.get(sub) == simdjson::SUCCESS) checkModule(sub, false);
      }
    }
  }
};

}  // namespace

std::vector<std::string> modelViolations(std::string_view json) {
  // The elements point into memory the parser owns, so the parser has to outlive the whole walk.
  simdjson::dom::parser parser;
  simdjson::padded_string padded(json);
  element doc;
  array top;
  if (parser.parse(padded).get(doc) != simdjson::SUCCESS || doc.get(top) != simdjson::SUCCESS)
    return {"the model is not a JSON array"};
  Checker checker;
  checker.checkModule(top, true);
  for (const Checker::Reference& r : checker.references) {
    if (!checker.ids.contains(r.to))
      checker.fail("element #" + std::to_string(r.from) + " depends on #" + std::to_string(r.to) +
                   ", which is not in the model");
  }
  return checker.violations;
}

}  // namespace gomodel_check
