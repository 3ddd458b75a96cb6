// Module lookups: FindRequiredModule and FindPackage.
#include "parser/model/module.h"

#include "golang/source/arena.h"

namespace parser {

Lookup<Module> Module::FindRequiredModule(std::string_view packagePath) const {
  for (Module* imported : ImportedModules) {
    if (imported != nullptr && packagePath.starts_with(imported->Name)) return {imported, {}};
  }
  return {nullptr, "module not found"};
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
