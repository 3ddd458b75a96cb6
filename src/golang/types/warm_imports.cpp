// Warming the imports of roots that wait for the listing. A root with cgo
// files is checked only once the listing has named the files cgo made, and
// the roots that import it after it; the thread that checks them would sit
// idle meanwhile. Their files parsed ahead already say what they will look
// up in their dependencies (pkg.Name), so those declarations are loaded and
// resolved while the listing still runs, and the check after it finds them
// done. Nothing is decided by this: a dependency's declaration resolves to
// the same object and type whenever it is first asked for (as when roots are
// checked on several threads), and only what a root's import declarations
// would import anyway is imported.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "golang/syntax/walk.h"
#include "golang/types/checker.h"
#include "golang/types/program_state.h"
#include "golang/types/shared_types.h"

namespace golang::types {

namespace {

// QualifiedNames collects pkg.Name for the file's import names.
class QualifiedNames final : public syntax::Visitor {
 public:
  explicit QualifiedNames(const std::vector<std::pair<std::string_view, Package*>>& imports) : imports_(imports) {}

  Visitor* Visit(syntax::Node* node) override {
    if (auto* sel = syntax::as<syntax::SelectorExpr>(node)) {
      if (auto* id = syntax::as<syntax::Ident>(sel->X)) {
        for (const auto& [local, pkg] : imports_) {
          if (local == id->Name() && sel->Sel != nullptr && seen_.emplace(pkg, sel->Sel->Name()).second)
            names.emplace_back(pkg, sel->Sel->Name());
        }
        return nullptr;
      }
    }
    return node != nullptr ? this : nullptr;
  }

  std::vector<std::pair<Package*, std::string_view>> names;  // in the order met

 private:
  std::set<std::pair<Package*, std::string_view>> seen_;
  const std::vector<std::pair<std::string_view, Package*>>& imports_;
};

}  // namespace

void Program::warmImportsOf(const std::vector<std::size_t>& roots) {
  State& st = *state_;
  if (source_ == nullptr || !source_->listingRuns()) return;
  for (std::size_t i : roots) {
    const load::ListedPackage& root = *graph_.roots[i];
    if (root.standard) continue;
    // Its files parsed ahead, in name order: those the listing will name and
    // those it replaces by what cgo makes of them.
    std::vector<const syntax::File*> files;
    if (auto pre = st.preparsed.find(&root); pre != st.preparsed.end()) {
      files.assign(pre->second.files.begin(), pre->second.files.end());
    } else {
      std::vector<const std::string*> names;
      for (const auto& [path, parsed] : st.parsedAhead) {
        if (parsed.file != nullptr && path.size() > root.dir.size() && path.compare(0, root.dir.size(), root.dir) == 0 &&
            path[root.dir.size()] == '/' && path.find('/', root.dir.size() + 1) == std::string::npos)
          names.push_back(&path);
      }
      std::sort(names.begin(), names.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
      for (const std::string* name : names) files.push_back(st.parsedAhead.find(*name)->second.file);
    }
    for (const syntax::File* file : files) {
      std::vector<std::pair<std::string_view, Package*>> imports;
      for (const syntax::ImportSpec* spec : file->Imports) {
        std::string_view path = syntax::plainImportPath(spec);
        if (path.empty() || path == "C" || path == "unsafe") continue;
        if (spec->Name != nullptr && (spec->Name->Name() == "_" || spec->Name->Name() == ".")) continue;
        // Only the standard library is warmed, for roots outside it: it never
        // imports the module back, and loading a package that imports a root
        // not checked yet would leave the check's order. Roots themselves are
        // never asked for (one the guess is unsure of may only be reached in order).
        if (!source_->listingRuns()) return;
        const std::string_view resolved = root.resolveImport(path);
        const load::ListedPackage* listed = graph_.find(resolved);
        if (listed == nullptr) listed = source_->find(resolved);
        if (listed == nullptr || !listed->depOnly || !listed->standard) continue;
        Package* imp = importPackageLazily(path, &root);
        if (imp == nullptr || imp->fake) continue;
        imports.emplace_back(spec->Name != nullptr ? spec->Name->Name() : imp->name, imp);
      }
      if (imports.empty()) continue;
      QualifiedNames visitor(imports);
      syntax::Walk(&visitor, const_cast<syntax::File*>(file));
      for (const auto& [imp, name] : visitor.names) {
        if (!isExportedName(name)) continue;
        if (!source_->listingRuns()) return;
        Object* obj = nullptr;
        {
          SharedTypesLock hold(imp);
          loadImported(imp);
          // A package known from part of its files reports its lookups:
          // only the check's own may count.
          if (imp->partial != nullptr || imp->resolver == nullptr) continue;
          imp->resolver->loadDeclarationsOf(name);
          obj = imp->scope->lookup(name);
        }
        if (obj != nullptr) obj->type();
      }
    }
  }
}

}  // namespace golang::types
