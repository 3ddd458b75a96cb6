// The containers of the model: SourceFile, Package and Module, with the
// lookup of the imported module and package an import path belongs to.
//
// Owns: the container records and their lists (the records live in an arena
// for the whole run). Calls: elements.h, golang::source::Arena (FindPackage
// makes packages in it).
//
// Root and Package of a SourceFile are opaque here: the front end's syntax
// tree and the analysis layer's LoadedPackage.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "parser/model/elements.h"
#include "parser/model/list.h"

namespace golang::source {
class Arena;
}
namespace golang::syntax {
struct File;
}

namespace parser {

struct LoadedPackage;  // the package loader's record, defined by the analysis layer

// Lookup is the result of an operation that finds a record or fails with a
// one-line message.
template <class T>
struct Lookup {
  T* value = nullptr;
  std::string error;
  bool ok() const { return error.empty(); }
};

class SourceFile final : public HasChildren {
 public:
  std::string Path;
  List<ProgrammingElement*> Children;
  golang::syntax::File* Root = nullptr;  // absent for files made on demand
  LoadedPackage* Package = nullptr;      // absent for files made on demand

  void AddChild(ProgrammingElement* child) override { Children.push_back(child); }
  const List<ProgrammingElement*>& GetChildren() const override { return Children; }

  std::string String() const;
  void AppendString(std::string& out) const;
  void MarshalJSON(JsonWriter& writer) const;
};

struct Package {
  std::string Name;
  std::string Path;
  std::string PkgPath;
  List<SourceFile*> Files;

  std::string String() const;
  void AppendString(std::string& out) const;
  void MarshalJSON(JsonWriter& writer) const;
};

// JsonText is the whole JSON text of a module, or the writer's error.
struct JsonText {
  std::string text;
  std::string error;
  bool ok() const { return error.empty(); }
};

class Module {
 public:
  std::string Name;
  std::string Path;
  List<Package*> Packages;
  List<Module*> ImportedModules;

  // FindRequiredModule returns the imported module with the longest Name
  // that equals packagePath or is a prefix of it followed by '/', the
  // earliest listed on a tie; the catch-all (empty Name) takes any path no
  // other imported module claims. With no claiming module it fails with
  // "module not found".
  Lookup<Module> FindRequiredModule(std::string_view packagePath) const;

  // FindPackage returns the package with PkgPath packagePath in the module
  // FindRequiredModule picks, making it there (Name = name, Path empty,
  // Files empty) in arena when there is none yet. name is ignored once the
  // package exists.
  Lookup<Package> FindPackage(std::string_view packagePath, std::string_view name,
                              golang::source::Arena& arena);

  std::string String() const;
  void AppendString(std::string& out) const;
  void MarshalJSON(JsonWriter& writer) const;
  // MarshalJSON gives the JSON text of the module and all it holds.
  JsonText MarshalJSON() const;
  // JsonError is the error that writing the JSON text would meet, or empty,
  // found by walking the records without writing them.
  std::string JsonError() const;
  // WriteJSON hands the same text to sink in pieces of about chunkSize
  // bytes, so that it is never held whole; false when the sink failed.
  // Ask JsonError first: a text that meets an error is cut short.
  bool WriteJSON(const std::function<bool(std::string_view)>& sink, std::size_t chunkSize) const;

 private:
  // Packages by PkgPath, first entry wins as in a scan. `indexedPackages`
  // counts the entries of Packages indexed, so entries appended directly
  // are picked up on the next lookup.
  Package* findOwnPackage(std::string_view pkgPath);
  std::unordered_map<std::string_view, Package*> packagesByPath_;
  std::size_t indexedPackages_ = 0;
};

}  // namespace parser
