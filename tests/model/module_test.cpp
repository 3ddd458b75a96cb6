// FindRequiredModule and FindPackage.
#include <gtest/gtest.h>

#include <string>

#include "golang/source/arena.h"
#include "parser/model/model.h"

namespace parser {
namespace {

// Packages becomes a present but empty list, while ImportedModules stays as the arena made it; the
// absentImports case below depends on that, so don't fill it in here. The pointer is good only
// while the arena lives.
Module* makeModule(golang::source::Arena& arena, std::string name) {
  Module* m = arena.make<Module>();
  m->Name = std::move(name);
  m->Packages.assignEmpty();
  return m;
}

// The analysed module with imported modules lib/core, lib/core/ext and the
// catch-all, in that order.
struct AnalysedModule {
  // Must stay the first member: members initialise in declaration order, and the four modules
  // below are made from it.
  golang::source::Arena arena;
  Module* main = makeModule(arena, "example/app");
  Module* core = makeModule(arena, "lib/core");
  Module* ext = makeModule(arena, "lib/core/ext");
  Module* catchAll = makeModule(arena, "");

  AnalysedModule() { main->ImportedModules = {core, ext, catchAll}; }
};

TEST(FindRequiredModule, LongestModulePathOnAnElementBoundaryWins) {
  AnalysedModule app;
  struct Case {
    const char* path;
    Module* want;
  } cases[] = {
      {"lib/core", app.core},
      {"lib/core/x", app.core},
      {"lib/core/ext", app.ext},
      {"lib/core/ext/x", app.ext},
      {"lib/core/extra", app.core},   // ext is not an element of it
      {"lib/coreutils", app.catchAll},
      {"lib/cor", app.catchAll},
      {"other/pkg", app.catchAll},
      {"example/app", app.catchAll},  // the module's own name is not consulted
      {"", app.catchAll},
  };
  // The answer does not depend on the order of the requirements.
  const List<Module*> orders[] = {{app.core, app.ext, app.catchAll}, {app.ext, app.catchAll, app.core}};
  // Two orders rule out simpler searches: with core first, taking the first match would give core
  // for lib/core/ext, and with the catch-all last, taking the last match would give the catch-all
  // for lib/core.
  for (const List<Module*>& order : orders) {
    app.main->ImportedModules = order;
    for (const Case& c : cases) {
      Lookup<Module> found = app.main->FindRequiredModule(c.path);
      EXPECT_TRUE(found.ok()) << c.path;
      EXPECT_EQ(found.value, c.want) << c.path;
    }
  }
}

// A tie in length keeps the earlier import: both modules named lib/core claim lib/core/x, so
// letting an equal length replace the best match so far would fail here.
TEST(FindRequiredModule, FirstOfTwoEqualNamesWins) {
  AnalysedModule app;
  Module* again = makeModule(app.arena, "lib/core");
  app.main->ImportedModules = {app.core, again, app.catchAll};
  EXPECT_EQ(app.main->FindRequiredModule("lib/core/x").value, app.core);
}

TEST(FindRequiredModule, NoClaimingModuleIsAnError) {
  golang::source::Arena arena;
  Module* absentImports = makeModule(arena, "a");
  Module* emptyImports = makeModule(arena, "a");
  emptyImports->ImportedModules.assignEmpty();
  Module* noMatch = makeModule(arena, "a");
  // Neither import claims a/b: lib/core is unrelated, and a/b/c is longer than the path. The
  // module's own name, a, would be a prefix but does not count.
  noMatch->ImportedModules = {makeModule(arena, "lib/core"), makeModule(arena, "a/b/c")};

  for (Module* m : {absentImports, emptyImports, noMatch}) {
    Lookup<Module> found = m->FindRequiredModule("a/b");
    EXPECT_FALSE(found.ok());
    EXPECT_EQ(found.value, nullptr);
    EXPECT_EQ(found.error, "module not found");
  }
}

// The second call finds the package by its PkgPath alone, so the differing name "other" is ignored
// and Name stays "x".
TEST(FindPackage, CreatesOnceUnderTheClaimingModule) {
  AnalysedModule app;
  Lookup<Package> first = app.main->FindPackage("lib/core/ext/x", "x", app.arena);
  ASSERT_TRUE(first.ok());
  Lookup<Package> again = app.main->FindPackage("lib/core/ext/x", "other", app.arena);
  ASSERT_TRUE(again.ok());

  EXPECT_EQ(again.value, first.value);
  EXPECT_EQ(first.value->Name, "x");
  // Only PkgPath carries the requested path in a created package; Path stays empty, and Files is
  // present with no entries.
  EXPECT_EQ(first.value->Path, "");
  EXPECT_EQ(first.value->PkgPath, "lib/core/ext/x");
  EXPECT_FALSE(first.value->Files.absent());
  EXPECT_TRUE(first.value->Files.empty());
  EXPECT_EQ(app.ext->Packages.items(), std::vector<Package*>{first.value});
  EXPECT_TRUE(app.core->Packages.empty());
  EXPECT_TRUE(app.main->Packages.empty());
}

// The lookup goes through the imports only. Although loaded already has PkgPath example/app, the
// path ends in the catch-all, where a separate package is created.
TEST(FindPackage, AnalysedModulesOwnPathGetsASecondPackageInTheCatchAll) {
  AnalysedModule app;
  Package* loaded = app.arena.make<Package>();
  loaded->Name = "main";
  loaded->PkgPath = "example/app";
  app.main->Packages.push_back(loaded);

  Lookup<Package> found = app.main->FindPackage("example/app", "main", app.arena);
  ASSERT_TRUE(found.ok());
  EXPECT_NE(found.value, loaded);
  EXPECT_EQ(app.catchAll->Packages.items(), std::vector<Package*>{found.value});
}

// Entries pushed straight into Packages after an earlier lookup must still be found, so an index
// has to notice that the list has grown. Null entries are passed over.
TEST(FindPackage, FindsPackagesAppendedDirectlyFirstEntryWinning) {
  AnalysedModule app;
  ASSERT_TRUE(app.main->FindPackage("fmt", "fmt", app.arena).ok());  // index built
  Package* direct = app.arena.make<Package>();
  direct->PkgPath = "strings";
  Package* later = app.arena.make<Package>();
  later->PkgPath = "strings";
  app.catchAll->Packages.push_back(nullptr);
  app.catchAll->Packages.push_back(direct);
  app.catchAll->Packages.push_back(later);

  Lookup<Package> found = app.main->FindPackage("strings", "strings", app.arena);
  EXPECT_EQ(found.value, direct);
  // Four is fmt from the first lookup, the null, direct and later; a fifth would mean that strings
  // had been created anew.
  EXPECT_EQ(app.catchAll->Packages.size(), 4u);
}

// A failed lookup leaves both modules as they were: core does not claim other/pkg, and no
// catch-all is there to take it.
TEST(FindPackage, PassesTheLookupErrorOnAndCreatesNothing) {
  golang::source::Arena arena;
  Module* m = makeModule(arena, "a");
  Module* core = makeModule(arena, "lib/core");
  m->ImportedModules = {core};
  Lookup<Package> found = m->FindPackage("other/pkg", "pkg", arena);
  EXPECT_EQ(found.value, nullptr);
  EXPECT_EQ(found.error, "module not found");
  EXPECT_TRUE(core->Packages.empty());
  EXPECT_TRUE(m->Packages.empty());
}

}  // namespace
}  // namespace parser
