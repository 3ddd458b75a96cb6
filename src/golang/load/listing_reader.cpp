#include "golang/load/listing_reader.h"

#include <simdjson.h>

#include <cstring>
#include <optional>
#include <string>

namespace golang::load {
namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;

constexpr std::string_view kErrorPrefix = "cannot read go list output: ";

// findObjectEnd returns the offset just past the object that opens at start,
// or npos if the text ends first. Only brackets outside strings count; most of
// a listing is string text, which memchr skips quickly.
std::size_t findObjectEnd(std::string_view text, std::size_t start) {
  const char* data = text.data();
  // Braces and brackets share one counter, so a mismatched pair such as {] ends an object here and
  // is left for the parser to reject.
  int depth = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    char c = data[i];
    if (c == '"') {
      // Starts at an opening quote; each pass moves i to the next quote and stops if that one
      // closes the string.
      while (true) {
        const void* quote = std::memchr(data + i + 1, '"', text.size() - i - 1);
        if (quote == nullptr) return std::string_view::npos;
        i = static_cast<std::size_t>(static_cast<const char*>(quote) - data);
        // Backslashes pair up, so an even run before the quote leaves it unescaped and it closes
        // the string: two in a row are one literal backslash, while a single one makes the quote
        // part of the text. The count cannot run past the opening quote, which is not a backslash
        // itself.
        std::size_t backslashes = 0;
        while (data[i - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 0) break;
      }
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The view points into the parser's buffer, which the next document reuses, so the text is copied
// out.
error_code readString(od::value value, std::string& out) {
  std::string_view text;
  if (auto error = value.get_string().get(text)) return error;
  out.assign(text);
  return simdjson::SUCCESS;
}

error_code readBool(od::value value, bool& out) { return value.get_bool().get(out); }

// Elements are appended as they are read, so a failure partway leaves out partly filled; the
// caller then discards the whole package.
error_code readStringList(od::value value, std::vector<std::string>& out) {
  od::array array;
  if (auto error = value.get_array().get(array)) return error;
  for (auto element : array) {
    std::string_view text;
    if (auto error = element.get_string().get(text)) return error;
    out.emplace_back(text);
  }
  return simdjson::SUCCESS;
}

error_code readImportMap(od::value value, std::vector<std::pair<std::string, std::string>>& out) {
  od::object object;
  if (auto error = value.get_object().get(object)) return error;
  for (auto field : object) {
    std::string_view source, resolved;
    if (auto error = field.unescaped_key().get(source)) return error;
    if (auto error = field.value().get_string().get(resolved)) return error;
    out.emplace_back(source, resolved);
  }
  return simdjson::SUCCESS;
}

// Fills a local and moves it out at the end, so a failed read leaves out untouched. The type of a
// value is checked just for the keys named here.
error_code readModule(od::value value, std::optional<ModuleInfo>& out) {
  od::object object;
  if (auto error = value.get_object().get(object)) return error;
  ModuleInfo module;
  for (auto field : object) {
    std::string_view key;
    if (auto error = field.unescaped_key().get(key)) return error;
    error_code error = simdjson::SUCCESS;
    if (key == "Path") error = readString(field.value(), module.path);
    else if (key == "Version") error = readString(field.value(), module.version);
    else if (key == "Dir") error = readString(field.value(), module.dir);
    else if (key == "GoVersion") error = readString(field.value(), module.goVersion);
    else if (key == "Main") error = readBool(field.value(), module.main);
    if (error) return error;
  }
  out = std::move(module);
  return simdjson::SUCCESS;
}

// readPackageError renders a PackageError object the way the go command
// prints it: "pos: message", or the message alone when there is no position.
error_code readPackageError(od::value value, std::string& out) {
  od::object object;
  if (auto error = value.get_object().get(object)) return error;
  std::string pos, message;
  for (auto field : object) {
    std::string_view key;
    if (auto error = field.unescaped_key().get(key)) return error;
    error_code error = simdjson::SUCCESS;
    if (key == "Pos") error = readString(field.value(), pos);
    else if (key == "Err") error = readString(field.value(), message);
    if (error) return error;
  }
  out = pos.empty() ? std::move(message) : pos + ": " + message;
  return simdjson::SUCCESS;
}

// An element with neither Pos nor Err still adds an empty string, so out gains one entry per
// element.
error_code readPackageErrors(od::value value, std::vector<std::string>& out) {
  od::array array;
  if (auto error = value.get_array().get(array)) return error;
  for (auto element : array) {
    std::string text;
    if (auto error = readPackageError(element.value(), text)) return error;
    out.push_back(std::move(text));
  }
  return simdjson::SUCCESS;
}

// Joins without doubling a slash: /m and a.go give /m/a.go, / and a.go give /a.go. Absolute names
// pass through, and with an empty dir a relative name stays relative.
std::string absoluteIn(const std::string& dir, const std::string& name) {
  if (name.empty() || name.front() == '/' || dir.empty()) return name;
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path.append(dir);
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// isGoSource keeps .go files and extension-less build-cache files; some go
// versions also listed assembly and C files among the compiled Go files.
bool isGoSource(std::string_view name) {
  // Without a slash, rfind returns npos and npos + 1 wraps to 0, so the whole name is the base. A
  // base like 1a2b-d is kept, x.s is not.
  std::string_view base = name.substr(name.rfind('/') + 1);
  return base.ends_with(".go") || base.find('.') == std::string_view::npos;
}

// finishFiles makes file names absolute. A package whose build step failed
// (e.g. a missing import) is listed without CompiledGoFiles; its GoFiles are
// then the best answer, as they are for a toolchain that cannot compute them.
void finishFiles(ListedPackage& package, const std::vector<std::string>& goFileNames,
                 std::optional<std::vector<std::string>>& compiledNames) {
  // An unset optional means the field was absent; a CompiledGoFiles that was present but empty
  // stays empty.
  if (!compiledNames) compiledNames = goFileNames;
  package.goFiles.reserve(goFileNames.size());
  for (const std::string& name : goFileNames) package.goFiles.push_back(absoluteIn(package.dir, name));
  // Both compiled lists grow together, so one index means the same file in each. The move comes
  // last because absoluteIn still needs the name.
  for (std::string& name : *compiledNames) {
    if (!isGoSource(name)) continue;
    package.compiledGoFiles.push_back(absoluteIn(package.dir, name));
    package.compiledGoFileNames.push_back(std::move(name));
  }
}

// readSwigFiles notes whether a list of SWIG files is there: the toolchain
// generates Go files from them, as it does from cgo files.
error_code readSwigFiles(od::value value, bool& any) {
  std::vector<std::string> names;
  if (auto error = readStringList(value, names)) return error;
  if (!names.empty()) any = true;
  return simdjson::SUCCESS;
}

// SUCCESS means no failure. field stays empty when the error is not tied to a known key.
struct FieldFailure {
  error_code code = simdjson::SUCCESS;
  std::string field;
};

FieldFailure readPackage(od::object object, ListedPackage& package) {
  std::vector<std::string> goFileNames, depsErrors, cgoFileNames;
  std::optional<std::vector<std::string>> compiledNames;
  std::string ownError;
  for (auto field : object) {
    std::string_view key;
    if (auto error = field.unescaped_key().get(key)) return {error, {}};
    od::value value = field.value();
    error_code error = simdjson::SUCCESS;
    if (key == "Name") error = readString(value, package.name);
    else if (key == "ImportPath") error = readString(value, package.importPath);
    else if (key == "Dir") error = readString(value, package.dir);
    else if (key == "GoFiles") error = readStringList(value, goFileNames);
    else if (key == "CompiledGoFiles") error = readStringList(value, compiledNames.emplace());
    else if (key == "CgoFiles") error = readStringList(value, cgoFileNames);
    else if (key == "SwigFiles" || key == "SwigCXXFiles") error = readSwigFiles(value, package.swigFiles);
    else if (key == "Imports") error = readStringList(value, package.imports);
    else if (key == "ImportMap") error = readImportMap(value, package.importMap);
    else if (key == "DepOnly") error = readBool(value, package.depOnly);
    else if (key == "Standard") error = readBool(value, package.standard);
    else if (key == "Goroot") error = readBool(value, package.goroot);
    else if (key == "Incomplete") error = readBool(value, package.incomplete);
    else if (key == "Module") error = readModule(value, package.module);
    else if (key == "Error") error = readPackageError(value, ownError);
    else if (key == "DepsErrors") error = readPackageErrors(value, depsErrors);
    // Unknown fields are skipped by the iteration itself.
    if (error) return {error, std::string(key)};
  }
  if (!ownError.empty()) package.errors.push_back(std::move(ownError));
  for (std::string& text : depsErrors) package.errors.push_back(std::move(text));
  finishFiles(package, goFileNames, compiledNames);
  package.cgoFiles.reserve(cgoFileNames.size());
  for (const std::string& name : cgoFileNames) package.cgoFiles.push_back(absoluteIn(package.dir, name));
  return {};
}

// importPath is whatever had been read before the failure, so it is missing when the bad field
// came ahead of ImportPath. A full result looks like "package 3 (a/b)".
std::string describeObject(std::size_t index, const std::string& importPath) {
  std::string text = "package " + std::to_string(index);
  if (!importPath.empty()) text += " (" + importPath + ")";
  return text;
}

}  // namespace

ListResult readPackageListing(std::string_view listing) {
  // simdjson reads past the end of a document; the padded copy makes every
  // object in the stream safe to parse in place.
  simdjson::padded_string padded(listing);
  // The copy has the same length as listing, so byte offsets in the error messages count from the
  // start of the input.
  std::string_view text(padded.data(), padded.size());
  // One parser serves the whole stream and reuses its buffers; this works because readPackage
  // copies its strings before the next iterate call.
  od::parser parser;
  auto graph = std::make_unique<PackageGraph>();

  std::size_t offset = 0, index = 0;
  while (true) {
    while (offset < text.size() && isJsonSpace(text[offset])) ++offset;
    // Empty or all-blank text leaves at once and gives an empty graph rather than an error.
    if (offset == text.size()) break;
    // Counted before the checks, so messages number packages from 1.
    ++index;
    if (text[offset] != '{')
      return {nullptr, std::string(kErrorPrefix) + "expected a JSON object at byte " + std::to_string(offset)};
    std::size_t end = findObjectEnd(text, offset);
    if (end == std::string_view::npos)
      return {nullptr, std::string(kErrorPrefix) + "unterminated JSON object at byte " + std::to_string(offset)};

    auto package = std::make_unique<ListedPackage>();
    // The bytes readable from the object's start: with 1000 bytes of text and offset 400, that is
    // 600 plus the padding. The parser may read ahead into the next object, but it parses just end
    // - offset bytes.
    std::size_t capacity = text.size() - offset + simdjson::SIMDJSON_PADDING;
    od::document document;
    od::object object;
    FieldFailure failure;
    if (auto error = parser.iterate(text.data() + offset, end - offset, capacity).get(document))
      failure.code = error;
    else if (auto error = document.get_object().get(object))
      failure.code = error;
    else
      failure = readPackage(object, *package);
    if (failure.code) {
      std::string where = describeObject(index, package->importPath);
      if (!failure.field.empty()) where += ", field " + failure.field;
      return {nullptr, std::string(kErrorPrefix) + where + ": " + simdjson::error_message(failure.code)};
    }
    if (package->importPath.empty())
      return {nullptr, std::string(kErrorPrefix) + describeObject(index, "") + " has no ImportPath"};
    graph->add(std::move(package));
    offset = end;
  }
  return {std::move(graph), {}};
}

}  // namespace golang::load
