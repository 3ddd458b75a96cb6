#include "golang/types/package_guess.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>

#include "golang/load/module_files.h"
#include "golang/load/read_file.h"
#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/decl_index.h"
#include "golang/syntax/parser.h"

namespace golang::types {

namespace {

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Header is what a file's package clause and imports say.
struct Header {
  std::string name;
  std::vector<std::string> imports;
  bool ok = false;
};

Header headerOf(const syntax::File* file) {
  Header header;
  if (file == nullptr || file->Name == nullptr || file->Name->Name().empty()) return header;
  header.name = std::string(file->Name->Name());
  for (const syntax::ImportSpec* spec : file->Imports) {
    // An escaped path is the listing's to read.
    std::string_view path = syntax::plainImportPath(spec);
    if (path.empty()) return header;
    header.imports.emplace_back(path);
  }
  header.ok = true;
  return header;
}

// indexedHeader is headerOf for a file indexed instead of parsed.
Header indexedHeader(const syntax::DeclIndex& index) {
  Header header;
  // An incomplete index may have stopped anywhere: such a file is read again.
  if (!index.complete || index.packageName.empty()) return header;
  header.name = std::string(index.packageName);
  for (std::string_view quoted : index.imports) {
    std::string_view path = syntax::plainImportPath(quoted);
    if (path.empty()) return header;
    header.imports.emplace_back(path);
  }
  header.ok = true;
  return header;
}

// scanHeader parses just the package clause and imports of a file's
// content, and hands the content back for the next file's read.
Header scanHeader(const std::string& path, std::string& content) {
  source::Arena scratch(1 << 12);
  source::FileBuffer buffer(path, std::move(content), 1);
  std::vector<syntax::SyntaxError> errors;
  syntax::File* file = syntax::parseFile(scratch, buffer, syntax::ParseMode::ImportsOnly, &errors);
  Header header = errors.empty() ? headerOf(file) : Header{};
  content = buffer.takeContent();
  return header;
}

// isRegularFile tells whether path names a regular file (after symlinks).
bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// fileHeader reads the package clause and imports of a file into header:
// from its index when it was indexed ahead (ahead), else from the file
// (Excluded without a read when the read ahead found the build leaving it
// out: excludedAhead),
// read into content (a buffer kept from file to file) and indexed into
// into when given. Excluded when the build leaves the file out or it is no
// regular file; Unsure when it cannot be read or its header does not parse.
enum class FileHeader { Read, Excluded, Unsure };
FileHeader fileHeader(const std::string& file, std::string& content, Header& header,
                      const ParseAhead::ParsedFile* ahead, bool excludedAhead, const ParseAhead::Guide& guide,
                      const PackageGuess::IndexInto* into) {
  // A file indexed ahead was read already, its build line allowing it.
  if (ahead != nullptr) header = indexedHeader(ahead->index);
  if (header.ok) return FileHeader::Read;
  if (excludedAhead) return FileHeader::Excluded;
  std::string error;
  if (!load::readFileInto(file, content, error, true))
    return isRegularFile(file) ? FileHeader::Unsure : FileHeader::Excluded;
  if (!load::buildLineAllows(content, guide.goos, guide.goarch, guide.tagsKnown ? &guide.tags : nullptr))
    return FileHeader::Excluded;
  if (into != nullptr) {
    ParseAhead::ParsedFile indexed;
    indexed.buffer = into->positions.addFile(file, std::move(content));
    indexed.index = syntax::indexDeclarations(*indexed.buffer, into->arena);
    content = indexed.buffer->takeContent();
    header = indexedHeader(indexed.index);
    into->files.emplace(file, std::move(indexed));
  }
  if (!header.ok) header = scanHeader(file, content);
  return header.ok ? FileHeader::Read : FileHeader::Unsure;
}

// linesOf splits a small text file into its lines.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// goLine is the version of a go.mod's go directive; empty without one.
std::string goLine(std::string_view modFile) {
  for (std::string_view line : linesOf(modFile)) {
    line = trimLeft(line);
    if (line.substr(0, 3) != "go " && line.substr(0, 3) != "go\t") continue;
    line = trimLeft(line.substr(3));
    return std::string(line.substr(0, line.find_first_of(" \t\r/")));
  }
  return {};
}

std::string effectiveGoVersion(const load::ListedPackage& p) {
  return p.module ? p.module->goVersion : std::string();
}

}  // namespace

PackageGuess::PackageGuess(ParseAhead::Guide guide) : guide_(std::move(guide)) {}

std::size_t directoriesImportingC(const std::vector<std::string>& files, std::string_view goos,
                                  std::string_view goarch) {
  // The imports come first: but for a cgo preamble of many pages, they lie
  // within a file's first bytes (a file whose imports lie beyond them is
  // taken for one that does not import "C").
  constexpr std::size_t kHeaderBytes = 32 << 10;
  std::string content;  // one buffer reads every file
  std::string error;
  std::size_t count = 0;
  std::string_view counted;  // the directory counted last: its other files need no look
  for (const std::string& file : files) {
    const std::string_view dir = std::string_view(file).substr(0, file.rfind('/'));
    if (dir == counted) continue;
    if (!load::readFilePrefix(file, kHeaderBytes, content, error)) continue;
    // Most files have no "C" anywhere; a build line may leave one out.
    if (content.find("\"C\"") == std::string::npos || !load::buildLineAllows(content, goos, goarch)) continue;
    Header header = scanHeader(file, content);
    if (std::find(header.imports.begin(), header.imports.end(), "C") != header.imports.end()) {
      ++count;
      counted = dir;
    }
  }
  return count;
}

bool PackageGuess::cgoEnabled() const {
  return !guide_.tagsKnown || std::find(guide_.tags.begin(), guide_.tags.end(), "cgo") != guide_.tags.end();
}

bool PackageGuess::standardTree(std::string_view importPath) const {
  std::string_view first = importPath.substr(0, importPath.find('/'));
  return first.find('.') == std::string_view::npos && !importPathHasPrefix(importPath, guide_.modulePath);
}

void PackageGuess::resolveImports(load::ListedPackage& record, const std::vector<std::string>& imported) const {
  // The standard library vendors its few outside packages: its own imports
  // of them are renamed into vendor/.
  const bool renames = !guide_.goroot.empty() && (standardTree(record.importPath) || guide_.modulePath == "std");
  // Imports are ordered by the path as written, then renamed (as go list prints them).
  std::map<std::string, std::string> renamed;
  std::set<std::string> written(imported.begin(), imported.end());
  record.imports.clear();
  for (const std::string& path : written) {
    std::string target = path;
    std::string_view first = std::string_view(path).substr(0, path.find('/'));
    if (renames && first.find('.') != std::string_view::npos &&
        isDirectory(guide_.goroot + "/src/vendor/" + path)) {
      target = "vendor/" + path;
      renamed.emplace(path, target);
    }
    record.imports.push_back(std::move(target));
  }
  record.importMap.assign(renamed.begin(), renamed.end());
}

void PackageGuess::readVendorManifest() {
  // vendor/modules.txt: "# module version" starts a module, "## explicit; go 1.N"
  // annotates it, and the lines that follow name its vendored packages.
  vendorManifestRead_ = true;
  load::FileContent manifest = load::readFile(guide_.moduleDir + "/vendor/modules.txt");
  if (!manifest.ok()) return;
  std::string current;
  std::vector<std::string_view> packages;
  auto flush = [&] {
    for (std::string_view p : packages) vendoredGoVersions_[std::string(p)] = current;
    packages.clear();
    current.clear();
  };
  for (std::string_view line : linesOf(manifest.content)) {
    if (line.substr(0, 3) == "## ") {
      std::size_t go = line.find("go ");
      if (go != std::string_view::npos && (go == 3 || line[go - 1] == ' '))
        current = std::string(line.substr(go + 3, line.find_first_of(" ;", go + 3) - (go + 3)));
    } else if (line.substr(0, 2) == "# ") {
      flush();
    } else if (!line.empty()) {
      packages.push_back(line);
    }
  }
  flush();
}

bool PackageGuess::takeModuleGraph() {
  if (moduleGraphTaken_ || !guide_.moduleGraph) return false;
  moduleGraphTaken_ = true;
  std::vector<ParseAhead::Requirement> modules = guide_.moduleGraph();
  if (modules.empty()) return false;
  guide_.requirements = std::move(modules);
  return true;
}

bool PackageGuess::goVersionOf(std::string_view importPath, bool standard, std::string& version) {
  if (standard) {
    // The listing names no module for standard packages, even in GOROOT/src.
    version.clear();
    return true;
  }
  if (guide_.vendored) {
    if (!vendorManifestRead_) readVendorManifest();
    auto it = vendoredGoVersions_.find(std::string(importPath));
    if (it == vendoredGoVersions_.end()) return false;
    version = it->second;
    return true;
  }
  // The module cache: the go.mod of the required module that provides the package.
  const ParseAhead::Requirement* owner = ParseAhead::owningRequirement(importPath, guide_);
  if (owner == nullptr) return false;
  std::string root = ParseAhead::moduleCacheRoot(*owner, guide_);
  if (root.empty()) return false;
  auto it = moduleGoVersions_.find(root);
  if (it == moduleGoVersions_.end()) {
    load::FileContent modFile = load::readFile(root + "/go.mod");
    // A module without go.mod has one made up for it in the download cache,
    // without a go line, which is what the toolchain goes by.
    if (!modFile.ok()) modFile = load::readFile(ParseAhead::moduleCacheModFile(*owner, guide_));
    if (!modFile.ok()) return false;  // left to go list
    it = moduleGoVersions_.emplace(root, goLine(modFile.content)).first;
  }
  version = it->second;
  return true;
}

std::unique_ptr<load::ListedPackage> PackageGuess::dependencyRecord(std::string_view importPath) {
  if (importPath.empty() || importPath == "C" || importPath == "unsafe") return nullptr;
  if (importPathHasPrefix(importPath, guide_.modulePath)) return nullptr;  // the module's own, yet not guessed
  const bool standard = standardTree(importPath);
  std::string dir = ParseAhead::importDirectory(importPath, guide_);
  // A module the main module does not require itself may be one that its requirements do.
  if (dir.empty() && !standard && ParseAhead::owningRequirement(importPath, guide_) == nullptr && takeModuleGraph())
    dir = ParseAhead::importDirectory(importPath, guide_);
  if (dir.empty() || !isDirectory(dir)) return nullptr;
  std::string goVersion;
  if (!goVersionOf(importPath, standard, goVersion)) return nullptr;

  auto record = std::make_unique<load::ListedPackage>();
  record->importPath = std::string(importPath);
  record->dir = dir;
  record->depOnly = true;
  record->standard = standard;
  if (!standard) {
    record->module.emplace();
    record->module->goVersion = goVersion;
  }
  return record;
}

std::unique_ptr<load::ListedPackage> PackageGuess::namedDependency(std::string_view importPath) {
  std::unique_ptr<load::ListedPackage> record = dependencyRecord(importPath);
  if (record == nullptr) return nullptr;
  std::string content;
  for (const std::string& file : filesIn(record->dir)) {
    Header header;
    const FileHeader read = fileHeader(file, content, header, aheadFile(file), excludedAhead(file), guide_, nullptr);
    if (read == FileHeader::Excluded) continue;
    if (read == FileHeader::Unsure) return nullptr;
    // A file importing "C" may be left out (cgo off) or may not be all the
    // package has: the name is taken from another.
    if (std::find(header.imports.begin(), header.imports.end(), "C") != header.imports.end()) continue;
    record->name = header.name;
    record->compiledGoFiles.push_back(file);
    return record;
  }
  return nullptr;
}

std::unique_ptr<load::ListedPackage> PackageGuess::dependency(std::string_view importPath,
                                                              std::unique_ptr<PartialPackage>* partial,
                                                              const IndexInto* into) {
  std::unique_ptr<load::ListedPackage> record = dependencyRecord(importPath);
  if (record == nullptr) return nullptr;
  const std::string dir = record->dir;
  std::vector<std::string> imported;
  std::vector<std::string> cgoFiles;
  std::string content;  // one buffer reads every file
  for (const std::string& file : filesIn(dir)) {
    Header header;
    const FileHeader read = fileHeader(file, content, header, aheadFile(file), excludedAhead(file), guide_, into);
    if (read == FileHeader::Excluded) continue;
    if (read == FileHeader::Unsure) return nullptr;
    if (record->name.empty()) record->name = header.name;
    if (header.name != record->name) return nullptr;  // go list reports mixed package names
    if (std::find(header.imports.begin(), header.imports.end(), "C") != header.imports.end()) {
      // With cgo the listing names files cgo generates in the build cache;
      // without, the file is left out.
      if (cgoEnabled()) {
        if (partial == nullptr) return nullptr;
        cgoFiles.push_back(file);
      }
      continue;
    }
    for (std::string& path : header.imports) imported.push_back(std::move(path));
    record->compiledGoFiles.push_back(file);
  }
  if (record->compiledGoFiles.empty()) return nullptr;
  if (!cgoFiles.empty()) {
    auto names = std::make_unique<PartialPackage>();
    if (!declaredNames(cgoFiles, names->cgoNames)) return nullptr;
    *partial = std::move(names);
  }
  resolveImports(*record, imported);
  return record;
}

bool PackageGuess::declaredNames(const std::vector<std::string>& files, std::unordered_set<std::string>& names) const {
  // Read apart from the run's trees and positions: only the names are kept.
  source::Arena arena;
  source::PositionTable positions;
  for (const std::string& path : files) {
    load::FileContent content = load::readFile(path);
    if (!content.ok()) return false;
    std::vector<syntax::SyntaxError> errors;
    const syntax::File* tree = syntax::parseFile(arena, *positions.addFile(path, std::move(content.content)),
                                                 syntax::ParseMode::SkipBodies, &errors);
    if (tree == nullptr || !errors.empty()) return false;
    for (const syntax::Decl* decl : tree->Decls) {
      if (const auto* fn = syntax::as<syntax::FuncDecl>(decl)) {
        names.emplace(fn->Name->Name());
        continue;
      }
      const auto* gen = syntax::as<syntax::GenDecl>(decl);
      if (gen == nullptr) return false;  // a declaration too broken to name
      for (const syntax::Spec* spec : gen->Specs) {
        if (const auto* type = syntax::as<syntax::TypeSpec>(spec)) names.emplace(type->Name->Name());
        if (const auto* value = syntax::as<syntax::ValueSpec>(spec))
          for (const syntax::Ident* name : value->Names) names.emplace(name->Name());
      }
    }
  }
  return true;
}

const ParseAhead::ParsedFile* PackageGuess::aheadFile(const std::string& file) const {
  if (dependencyFiles_ == nullptr) return nullptr;
  auto it = dependencyFiles_->find(file);
  return it != dependencyFiles_->end() ? &it->second : nullptr;
}

bool PackageGuess::excludedAhead(const std::string& file) const { return excludedAhead_.count(file) != 0; }

const std::vector<std::string>& PackageGuess::filesIn(const std::string& dir) {
  auto it = directoryFiles_.find(dir);
  if (it == directoryFiles_.end())
    it = directoryFiles_.emplace(dir, load::packageFileGuess(dir, guide_.goos, guide_.goarch)).first;
  return it->second;
}

std::string PackageGuess::rootImportPath(const std::string& dir) const {
  if (dir.size() < guide_.moduleDir.size()) return {};
  std::string below = dir.substr(guide_.moduleDir.size());
  if (!below.empty()) below.erase(0, 1);
  return guide_.modulePath == "std" ? below : below.empty() ? guide_.modulePath : guide_.modulePath + "/" + below;
}

bool PackageGuess::guessRoots(const std::vector<std::string>& moduleFiles, const std::vector<std::string>& testFiles,
                              const std::unordered_map<std::string, ParseAhead::ParsedFile>& parsed,
                              load::PackageGraph& graph, std::vector<std::string>& unsure) {
  if (guide_.modulePath.empty() || guide_.moduleDir.empty()) return false;
  // The packages by import path, files in the guess's (lexical) order.
  std::map<std::string, std::unique_ptr<load::ListedPackage>> packages;
  std::map<std::string, std::vector<std::string>> imported;
  for (const std::string& file : moduleFiles) {
    auto tree = parsed.find(file);
    if (tree == parsed.end()) continue;  // ruled out by its build line
    Header header = headerOf(tree->second.file);
    if (!header.ok) return false;
    // Without cgo, go/build leaves out the files that import "C".
    if (!cgoEnabled() && std::find(header.imports.begin(), header.imports.end(), "C") != header.imports.end())
      continue;
    std::string dir = file.substr(0, file.rfind('/'));
    std::string importPath = rootImportPath(dir);
    if (importPath.empty()) return false;
    if (importPath == "builtin" && guide_.modulePath == "std") continue;  // documentation only: never matched
    auto& record = packages[importPath];
    if (record == nullptr) record = newRoot(importPath, header.name, dir);
    if (record->name != header.name) return false;
    auto& paths = imported[importPath];
    for (std::string& path : header.imports) {
      if (path == "C" && std::find(unsure.begin(), unsure.end(), importPath) == unsure.end())
        unsure.push_back(importPath);
      paths.push_back(std::move(path));
    }
    record->compiledGoFiles.push_back(file);
  }
  // A directory of tests alone is a package without files, named by its
  // first test file (less the _test of an external test package).
  std::string content;  // one buffer reads every test file
  for (const std::string& file : testFiles) {
    std::string dir = file.substr(0, file.rfind('/'));
    std::string importPath = rootImportPath(dir);
    if (importPath.empty()) return false;
    if (packages.count(importPath) != 0) continue;
    Header header;
    const FileHeader read = fileHeader(file, content, header, nullptr, false, guide_, nullptr);
    if (read == FileHeader::Excluded) continue;
    if (read == FileHeader::Unsure) return false;
    std::string name = header.name;
    if (name.size() > 5 && name.substr(name.size() - 5) == "_test") name.resize(name.size() - 5);
    packages[importPath] = newRoot(importPath, name, dir);
  }
  if (packages.empty()) return false;
  for (auto& [path, record] : packages) resolveImports(*record, imported[path]);
  for (const std::string& path : unsure) {
    // Its compiled files are the listing's to say; cgo makes it import runtime/cgo last.
    packages[path]->compiledGoFiles.clear();
    if (path != "runtime/cgo") packages[path]->imports.push_back("runtime/cgo");
  }

  // go list's order: depth first, imports before importers. Only the
  // standard library's vendored packages can lead back into the module, so
  // those are followed too (and kept as guessed dependencies).
  std::unordered_set<std::string> visited;
  std::vector<std::unique_ptr<load::ListedPackage>> vendored;
  bool sure = true;
  std::function<void(const std::string&)> visit = [&](const std::string& path) {
    if (!sure || !visited.insert(path).second) return;
    if (auto it = packages.find(path); it != packages.end()) {
      for (const std::string& imp : it->second->imports) visit(imp);
      graph.add(std::move(it->second));
      return;
    }
    if (guide_.modulePath != "std" || path.substr(0, 7) != "vendor/") return;
    std::unique_ptr<load::ListedPackage> dep = dependency(path);
    if (dep == nullptr) {
      sure = false;
      return;
    }
    for (const std::string& imp : dep->imports) visit(imp);
    vendored.push_back(std::move(dep));
  };
  std::vector<std::string> order;
  for (const auto& [path, record] : packages) order.push_back(path);
  for (const std::string& path : order) visit(path);
  for (auto& dep : vendored) graph.add(std::move(dep));
  return sure;
}

std::unique_ptr<load::ListedPackage> PackageGuess::newRoot(const std::string& importPath, const std::string& name,
                                                           const std::string& dir) const {
  auto record = std::make_unique<load::ListedPackage>();
  record->importPath = importPath;
  record->name = name;
  record->dir = dir;
  if (guide_.modulePath == "std") {
    record->standard = true;
    return record;  // the listing names no module for the standard library
  }
  record->module.emplace();
  record->module->path = guide_.modulePath;
  // A main module without a go line is taken as go 1.16 by the toolchain.
  record->module->goVersion = guide_.moduleGoVersion.empty() ? "1.16" : guide_.moduleGoVersion;
  record->module->main = true;
  return record;
}

namespace {

// sameApartFromFiles compares every field the checker reads but the files.
bool sameApartFromFiles(const load::ListedPackage& guessed, const load::ListedPackage& listed) {
  return guessed.name == listed.name && guessed.importPath == listed.importPath && guessed.dir == listed.dir &&
         guessed.depOnly == listed.depOnly && guessed.importMap == listed.importMap &&
         effectiveGoVersion(guessed) == effectiveGoVersion(listed);
}

}  // namespace

bool sameListing(const load::ListedPackage& guessed, const load::ListedPackage& listed) {
  // Files cgo or SWIG may generate, unlisted, leave a whole guess unconfirmed.
  return !listed.generatedFilesUnknown && guessed.compiledGoFiles == listed.compiledGoFiles &&
         sameApartFromFiles(guessed, listed);
}

bool sameNamedListing(const load::ListedPackage& named, const load::ListedPackage& listed) {
  return named.name == listed.name && named.importPath == listed.importPath && named.dir == listed.dir &&
         named.depOnly == listed.depOnly && named.standard == listed.standard &&
         effectiveGoVersion(named) == effectiveGoVersion(listed) && !listed.compiledGoFiles.empty();
}

bool samePartialListing(const load::ListedPackage& guessed, const load::ListedPackage& listed) {
  const std::vector<std::string>& known = guessed.compiledGoFiles;
  const std::vector<std::string>& all = listed.compiledGoFiles;
  // A listing that left the generated files out names the same files.
  if (listed.generatedFilesUnknown) return known == all && sameApartFromFiles(guessed, listed);
  if (all.size() <= known.size() || !std::equal(known.begin(), known.end(), all.begin())) return false;
  const std::string inDirectory = guessed.dir + "/";
  for (std::size_t i = known.size(); i < all.size(); ++i)
    if (all[i].compare(0, inDirectory.size(), inDirectory) == 0) return false;
  return sameApartFromFiles(guessed, listed);
}

}  // namespace golang::types
