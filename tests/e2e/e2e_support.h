// Test support for running the gomodel binary as a user would: the run's
// output, the success shape ("OK" and one line of valid JSON, nothing on
// standard error), and throw-away module directories.
//
// Owns: the temporary directories it makes. Calls: the gomodel binary
// (through golang_load's child runner), simdjson, the model invariants
// (fuzz/harness/model_invariants.h).
#pragma once

#include <gtest/gtest.h>
#include <simdjson.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "golang/load/child_process.h"
#include "model_invariants.h"

namespace e2e_test {

struct GomodelRun {
  std::string out;
  std::string err;
  int status = -1;
};

inline GomodelRun gomodel(const std::vector<std::string>& args, const std::string& cwd = ".",
                          char* const* env = environ) {
  std::vector<std::string> argv{"gomodel"};
  argv.insert(argv.end(), args.begin(), args.end());
  golang::load::ChildRun child = golang::load::runChild(GOMODEL_BINARY, argv, cwd, env);
  EXPECT_TRUE(child.error.empty()) << child.error;
  EXPECT_EQ(child.signal, 0) << "gomodel died of a signal; stdout: " << child.out;
  return {child.out, child.err, child.exitCode};
}

// jsonLine checks the success shape and the model's invariants and returns
// the JSON line.
inline std::string jsonLine(const GomodelRun& run) {
  EXPECT_EQ(run.status, 0) << run.out.substr(0, 500);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("OK\n", 0), 0u) << run.out.substr(0, 500);
  std::string json = run.out.size() > 3 ? run.out.substr(3) : "";
  EXPECT_FALSE(json.empty());
  if (json.empty()) return json;
  EXPECT_EQ(json.back(), '\n');
  json.pop_back();
  EXPECT_EQ(json.find('\n'), std::string::npos) << "JSON must be one line";
  simdjson::dom::parser parser;
  simdjson::dom::element doc;
  EXPECT_EQ(parser.parse(json).get(doc), simdjson::SUCCESS) << "invalid JSON: " << json.substr(0, 500);
  EXPECT_EQ(gomodel_check::modelViolations(json), std::vector<std::string>{}) << json.substr(0, 300);
  return json;
}

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/gomodel-e2e-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(path_ + "/" + name).parent_path());
    std::ofstream(path_ + "/" + name) << content;
  }

 private:
  std::string path_;
};

}  // namespace e2e_test
