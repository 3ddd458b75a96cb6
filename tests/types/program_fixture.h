// ProgramFixture: a module written to a temporary directory and listed by
// hand, checked through Program; shared by the checker's tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "golang/load/package_graph.h"
#include "golang/source/position_table.h"
#include "golang/types/program.h"
#include "golang/types/typestring.h"
#include "recorded_in_order.h"

namespace golang::types {

// A module written to a temporary directory and listed by hand, the way go
// list would list it: roots are module packages, the rest dependencies.
class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("gomodel_checker_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  load::ListedPackage* addPackage(const std::string& importPath, const std::map<std::string, std::string>& files,
                                  bool dependency = false) {
    auto listed = std::make_unique<load::ListedPackage>();
    listed->importPath = importPath;
    listed->name = importPath.substr(importPath.rfind('/') + 1);
    listed->dir = (dir_ / importPath).string();
    listed->depOnly = dependency;
    std::filesystem::create_directories(listed->dir);
    for (const auto& [name, content] : files) {
      std::string path = listed->dir + "/" + name;
      std::ofstream(path) << content;
      listed->compiledGoFiles.push_back(path);
    }
    load::ListedPackage* record = listed.get();
    graph_.add(std::move(listed));
    return record;
  }

  Program& program() {
    if (!program_) program_ = std::make_unique<Program>(graph_, positions_);
    return *program_;
  }

  // def finds the object defined by the first identifier named name.
  static Object* def(const CheckedPackage* p, std::string_view name) {
    Object* found = nullptr;
    Pos best = 0;
    for (auto [id, obj] : test_support::defsInOrder(*p))
      if (id->Name() == name && (found == nullptr || id->NamePos < best)) found = obj, best = id->NamePos;
    return found;
  }
  static std::vector<Object*> usesOf(const CheckedPackage* p, std::string_view name) {
    std::vector<Object*> out;
    for (auto [id, obj] : test_support::usesInOrder(*p))
      if (id->Name() == name) out.push_back(obj);
    return out;
  }
  static std::string typeOf(Object* obj) { return obj == nullptr ? "<no object>" : typeString(obj->type()); }

  std::filesystem::path dir_;
  load::PackageGraph graph_;
  source::PositionTable positions_;
  std::unique_ptr<Program> program_;
};

}  // namespace golang::types
