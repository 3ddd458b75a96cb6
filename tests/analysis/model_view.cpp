/*
 * Runs the gomodel binary, strips its success framing and turns the JSON into Record objects that
 * tests query by name. ModelView's constructor parses the text and read descends through it,
 * appending one record per array it visits, parent before children. The lookups then scan records_
 * in that order, so numbering of equal names and the preference between modules both depend on how
 * read walks the tree. Problems are reported as gtest failures, mostly followed by a harmless
 * fallback value so that the test can continue.
 */
#include "model_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <unordered_map>

#include "golang/load/child_process.h"
#include "model_invariants.h"

namespace analysis_test {

namespace {

bool isElementTag(const std::string& tag) {
  return tag != "Module" && tag != "Package" && tag != "Source";
}

// Index of the Children list in an element's array; -1 when it has none.
int childrenIndex(const std::string& tag) {
  if (tag == "Struct" || tag == "Interface" || tag == "Variable") return 5;
  return -1;
}

// Climbs while the parent is itself an element and stops at the Source, so field X inside field a
// of struct Pair gives "Pair.a.X".
std::string dottedName(const Record& r) {
  std::string name = r.name;
  for (const Record* p = r.parent; p != nullptr && isElementTag(p->tag); p = p->parent) {
    name = p->name + "." + name;
  }
  return name;
}

// Yields an empty string for a non-string such as null. The copy matters because the view points
// into storage owned by the parser.
std::string text(simdjson::dom::element e) {
  std::string_view view;
  return e.get(view) == simdjson::SUCCESS ? std::string(view) : std::string();
}

std::int64_t number(simdjson::dom::element e) {
  std::int64_t value = 0;
  return e.get(value) == simdjson::SUCCESS ? value : 0;
}

}  // namespace

const std::string& goroot() {
  static const std::string value = [] {
    // Without a match on PATH the bare name "go" is tried.
    std::string go = golang::load::findExecutable("go", getenv("PATH") ? getenv("PATH") : "").value_or("go");
    golang::load::ChildRun run = golang::load::runChild(go, {"go", "env", "GOROOT"}, ".", environ);
    std::string out = run.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }();
  return value;
}

std::string runGomodel(const std::string& dir) {
  golang::load::ChildRun run = golang::load::runChild(GOMODEL_BINARY, {"gomodel", dir}, ".", environ);
  EXPECT_TRUE(run.error.empty()) << run.error;
  EXPECT_EQ(run.signal, 0) << "gomodel died of a signal";
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("OK\n", 0), 0u) << run.out.substr(0, 500);
  // At least four characters must be present, or the unsigned size() - 4 below would wrap around.
  if (run.out.size() < 4 || run.out.back() != '\n') {
    ADD_FAILURE() << "no JSON line: " << run.out.substr(0, 500);
    // An empty array still parses, so a ModelView built from it gets an empty root record.
    return "[]";
  }
  // Drops the three characters of "OK\n" and the final newline: for "OK\n[]\n", six characters
  // long, this takes two from offset 3.
  std::string json = run.out.substr(3, run.out.size() - 4);
  EXPECT_EQ(json.find('\n'), std::string::npos) << "the JSON must be one line";
  EXPECT_EQ(gomodel_check::modelViolations(json), std::vector<std::string>{}) << dir;
  return json;
}

std::int64_t lineContaining(const std::string& file, const std::string& needle, std::int64_t from) {
  std::ifstream in(file);
  std::string line;
  for (std::int64_t n = 1; std::getline(in, line); ++n) {
    if (n >= from && line.find(needle) != std::string::npos) return n;
  }
  ADD_FAILURE() << "no line holds \"" << needle << "\" in " << file;
  return 0;
}

std::ostream& operator<<(std::ostream& out, const Dep& dep) {
  return out << dep.kind << ' ' << dep.target << " @" << dep.line;
}

ModelView::ModelView(const std::string& json) {
  // Shared by all views, and each parse reuses its buffers, which invalidates elements of the
  // previous document. Records therefore keep copied strings and numbers, never simdjson handles.
  static simdjson::dom::parser parser;
  simdjson::dom::element doc;
  if (auto error = parser.parse(json).get(doc); error != simdjson::SUCCESS) {
    ADD_FAILURE() << "invalid JSON (" << simdjson::error_message(error) << "): " << json.substr(0, 500);
    // root() dereferences root_, so it needs a record even after a failed parse.
    root_ = &records_.emplace_back();
    return;
  }
  simdjson::dom::array top;
  EXPECT_EQ(doc.get(top), simdjson::SUCCESS);
  root_ = read(top, nullptr);
}

Record* ModelView::read(simdjson::dom::array array, Record* parent) {
  // The recursion below appends to records_ while r is in use. A deque keeps references valid when
  // it grows at the end; a vector would leave r and the parent and children pointers dangling.
  Record& r = records_.emplace_back();
  r.parent = parent;
  r.json = simdjson::minify(array);
  std::vector<simdjson::dom::element> items(array.begin(), array.end());
  if (items.empty()) return &r;
  r.tag = text(items[0]);
  // Package details flow down from the parent; the Package branch below replaces them before its
  // children are read.
  if (parent != nullptr) {
    r.pkgPath = parent->pkgPath;
    r.pkgName = parent->pkgName;
  }
  auto readList = [&](std::size_t index) {
    simdjson::dom::array list;
    // A null or absent list counts as empty, as with the fields of an element that has none.
    if (index >= items.size() || items[index].get(list) != simdjson::SUCCESS) return;
    for (simdjson::dom::element child : list) {
      simdjson::dom::array childArray;
      if (child.get(childArray) == simdjson::SUCCESS) r.children.push_back(read(childArray, &r));
    }
  };
  if (r.tag == "Module") {
    r.name = text(items[1]);
    // The module's own packages are read before the imported modules in slot 4, which is what
    // makes find meet them first.
    readList(3);
    readList(4);
  } else if (r.tag == "Package") {
    r.name = text(items[1]);
    r.pkgName = r.name;
    r.pkgPath = text(items[3]);
    readList(4);
  } else if (r.tag == "Source") {
    r.name = text(items[1]);
    readList(2);
  } else {
    r.id = number(items[1]);
    r.name = text(items[2]);
    simdjson::dom::array deps;
    // An EmbeddedElement ends after its line number and has no dependency list.
    if (r.tag != "EmbeddedElement" && items.size() > 4 && items[4].get(deps) == simdjson::SUCCESS) {
      for (simdjson::dom::element dep : deps) {
        std::vector<simdjson::dom::element> d;
        simdjson::dom::array depArray;
        if (dep.get(depArray) == simdjson::SUCCESS) d.assign(depArray.begin(), depArray.end());
        // Skipping a malformed entry whole keeps depKinds, depIds and depLines the same length,
        // since deps indexes them together.
        if (d.size() != 3) continue;
        r.depKinds.push_back(text(d[0]));
        r.depIds.push_back(number(d[1]));
        r.depLines.push_back(number(d[2]));
      }
    }
    if (int index = childrenIndex(r.tag); index >= 0) readList(static_cast<std::size_t>(index));
  }
  return &r;
}

const Record* ModelView::find(const std::string& pkgPath, const std::string& numberedName) const {
  std::string name = numberedName;
  int nth = 1;
  // A suffix picks among equal names: "init#2" searches for "init" with nth 2. The text after '#'
  // must start with a number, or std::stoi throws.
  if (std::size_t hash = name.rfind('#'); hash != std::string::npos) {
    nth = std::stoi(name.substr(hash + 1));
    name.resize(hash);
  }
  for (const Record& r : records_) {
    // The decrement comes last so that only full matches count: for nth 2 the first match lowers
    // it to 1 and the second to 0.
    if (isElementTag(r.tag) && r.pkgPath == pkgPath && dottedName(r) == name && --nth == 0) return &r;
  }
  return nullptr;
}

void expectNoOtherDependencies(const ModelView& model, const std::string& pkgPath,
                               const std::vector<std::string>& named) {
  const std::vector<std::string> names = model.elementNames(pkgPath);
  EXPECT_FALSE(names.empty()) << "no elements in " << pkgPath;
  for (const std::string& name : names) {
    if (std::find(named.begin(), named.end(), name) != named.end()) continue;
    EXPECT_EQ(model.deps(pkgPath, name), Deps{}) << name << " has dependencies no case expects";
  }
  // A misspelt entry in named would otherwise go unnoticed, as the loop above only skips names it
  // finds.
  for (const std::string& name : named) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << "no element " << name;
  }
}

std::vector<std::string> ModelView::elementNames(const std::string& pkgPath) const {
  std::vector<std::string> names;
  std::unordered_map<std::string, int> seen;
  for (const Record& r : records_) {
    if (!isElementTag(r.tag) || r.pkgPath != pkgPath) continue;
    std::string name = dottedName(r);
    // Counts in records_ order, the same order find uses, so each numbered name leads back to its
    // own record.
    int n = ++seen[name];
    names.push_back(n == 1 ? name : name + "#" + std::to_string(n));
  }
  return names;
}

bool ModelView::hasElement(const std::string& pkgPath, const std::string& name) const {
  return find(pkgPath, name) != nullptr;
}

const Record& ModelView::element(const std::string& pkgPath, const std::string& name) const {
  if (const Record* r = find(pkgPath, name)) return *r;
  ADD_FAILURE() << "no element " << name << " in package " << pkgPath;
  // Static, so the returned reference stays valid; it has no dependencies, and deps gives an empty
  // list for it.
  static const Record none;
  return none;
}

std::string ModelView::readableName(const Record& target, const Record& from) const {
  std::string name = dottedName(target);
  return target.pkgPath == from.pkgPath ? name : target.pkgName + "." + name;
}

Deps ModelView::deps(const std::string& pkgPath, const std::string& name) const {
  const Record& from = element(pkgPath, name);
  std::unordered_map<std::int64_t, const Record*> byId;
  for (const Record& r : records_) {
    if (isElementTag(r.tag)) byId.emplace(r.id, &r);
  }
  Deps out;
  for (std::size_t i = 0; i < from.depIds.size(); ++i) {
    auto it = byId.find(from.depIds[i]);
    // An id without an element is shown as "#" and the number, so it appears in the comparison
    // instead of vanishing.
    std::string target = it == byId.end() ? "#" + std::to_string(from.depIds[i]) : readableName(*it->second, from);
    out.push_back({from.depKinds[i], target, from.depLines[i]});
  }
  return out;
}

std::vector<std::string> ModelView::dependents(const Record& target) const {
  std::vector<std::string> out;
  for (const Record& r : records_) {
    for (std::int64_t id : r.depIds) {
      if (id == target.id) {
        out.push_back(dottedName(r));
        // One entry per depending record, however many of its dependencies point at target.
        break;
      }
    }
  }
  return out;
}

std::string ModelView::importedModule(const std::string& name) const {
  for (const Record* child : root_->children) {
    if (child->tag == "Module" && child->name == name) return child->json;
  }
  ADD_FAILURE() << "no imported module named \"" << name << "\"";
  return {};
}

}  // namespace analysis_test
