// The worked example of the model: module example/app with package main,
// file main.go, constant limit (id 1, line 3) and function main (id 2, line
// 5) reading limit at line 6, with metrics 1 0 0 1 1; the only imported
// module is the catch-all.
#pragma once

#include "golang/source/arena.h"
#include "parser/model/model.h"

namespace parser {

struct ExampleModel {
  golang::source::Arena arena;
  Module* module = arena.make<Module>();
  Constant* limit = arena.make<Constant>();
  Function* mainFunction = arena.make<Function>();

  ExampleModel() {
    limit->Id = 1;
    limit->Name = "limit";
    limit->LineNumber = 3;
    limit->Dependencies.assignEmpty();

    mainFunction->Id = 2;
    mainFunction->Name = "main";
    mainFunction->LineNumber = 5;
    mainFunction->Dependencies.assignEmpty();
    mainFunction->AddDependency(limit, 6, DependencyRead);
    mainFunction->Parameters.assignEmpty();
    mainFunction->ReturnTypes.assignEmpty();
    mainFunction->TypeParameters.assignEmpty();
    mainFunction->Metrics = arena.make<BodyMetrics>(BodyMetrics{1, 0, 0, 1, 1});

    auto* file = arena.make<SourceFile>();
    file->Path = "main.go";
    file->AddChild(limit);
    file->AddChild(mainFunction);

    auto* pkg = arena.make<Package>();
    pkg->Name = "main";
    pkg->Path = std::string(".");  // a one-byte literal trips g++ 12's -Wrestrict false positive
    pkg->PkgPath = "example/app";
    pkg->Files = {file};

    auto* catchAll = arena.make<Module>();
    catchAll->Packages.assignEmpty();

    module->Name = "example/app";
    module->Path = "/src/app";
    module->Packages = {pkg};
    module->ImportedModules = {catchAll};
  }
};

}  // namespace parser
