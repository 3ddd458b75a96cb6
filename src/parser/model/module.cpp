// Module lookups: FindRequiredModule and FindPackage.
#include "parser/model/module.h"

#include "golang/source/arena.h"

namespace parser {

namespace {

// providesPackage tells whether a module named moduleName can hold the
// package: the name is the whole path or a leading run of its elements. The
// empty name (the catch-all) provides every package.
bool providesPackage(std::string_view moduleName, std::string_view packagePath) {
  if (moduleName.empty()) return true;
  if (!packagePath.starts_with(moduleName)) return false;
  return packagePath.size() == moduleName.size() || packagePath[moduleName.size()] == '/';
}

}  // namespace

Lookup<Module> Module::FindRequiredModule(std::string_view packagePath) const {
  // As the toolchain resolves an import, the longest module path that
  // provides the package wins: example.com/a/b/x belongs to example.com/a/b
  // even when example.com/a is required first, and example.com/ab/x to neither.
  Module* owner = nullptr;
  for (Module* imported : ImportedModules) {
    if (imported == nullptr || !providesPackage(imported->Name, packagePath)) continue;
    if (owner == nullptr || imported->Name.size() > owner->Name.size()) owner = imported;
  }
  if (owner == nullptr) return {nullptr, "module not found"};
  return {owner, {}};
}

Package* Module::findOwnPackage(std::string_view pkgPath) {
  if (indexedPackages_ > Packages.size()) {  // the list was replaced by a shorter one
    packagesByPath_.clear();
    indexedPackages_ = 0;
  }
  for (; indexedPackages_ < Packages.size(); ++indexedPackages_) {
    Package* pkg = Packages[indexedPackages_];
    if (pkg != nullptr) packagesByPath_.try_emplace(pkg->PkgPath, pkg);
  }
  auto it = packagesByPath_.find(pkgPath);
  return it == packagesByPath_.end() ? nullptr : it->second;
}

Lookup<Package> Module::FindPackage(std::string_view packagePath, std::string_view name,
                                    golang::source::Arena& arena) {
  Lookup<Module> owner = FindRequiredModule(packagePath);
  if (!owner.ok()) return {nullptr, std::move(owner.error)};
  Module* module = owner.value;
  if (Package* existing = module->findOwnPackage(packagePath)) return {existing, {}};

  Package* pkg = arena.make<Package>();
  pkg->Name = name;
  pkg->PkgPath = packagePath;
  pkg->Files.assignEmpty();
  module->Packages.push_back(pkg);
  return {pkg, {}};
}

}  // namespace parser
