/*
 * Checks how the target GOOS and GOARCH are chosen from layered settings: the environment first,
 * then the user's configuration file, then go.env of the Go installation. The fixture builds all
 * the candidate files once in a temporary tree, each with a different GOARCH, so the value
 * returned tells which file was read. Each case then supplies a complete environment of its own,
 * and nothing leaks in from the machine running the test.
 */
#include "golang/load/go_env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace golang::load {
namespace {

namespace fs = std::filesystem;

// Environment is an environ-style array built from "KEY=VALUE" entries.
class Environment {
 public:
  // The pointers are taken from the member after the move, and entries_ is not changed afterwards,
  // so they stay valid as long as this object lives. The closing null ends the array, as in
  // environ.
  explicit Environment(std::vector<std::string> entries) : entries_(std::move(entries)) {
    for (std::string& entry : entries_) pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
  }
  char* const* get() const { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

// A user configuration and a Go installation (GOROOT/bin/go, GOROOT/pkg/tool,
// GOROOT/go.env) in a temporary directory.
class GoEnv : public ::testing::Test {
 protected:
  // mkdtemp rewrites pattern in place, so root_ is set only after it succeeds. An empty bin/go is
  // enough, since these tests need only its place in the tree. linkbin points at goroot/bin, and
  // has no pkg/tool beside it.
  void SetUp() override {
    char pattern[] = "/tmp/load_go_env_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "goroot/bin");
    fs::create_directories(root_ / "goroot/pkg/tool");
    write("goroot/bin/go", "");
    fs::create_directory_symlink(root_ / "goroot/bin", root_ / "linkbin");
  }
  // remove_all deletes the linkbin link itself and does not follow it.
  void TearDown() override { fs::remove_all(root_); }

  void write(const std::string& name, const std::string& content) {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << content;
  }
  std::string path(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
};

TEST_F(GoEnv, SettingsComeFromTheEnvironmentThenTheUserFileThenGoroot) {
  // Only exact names count and the last line wins: goarch=mips is ignored and 386 replaces arm.
  // GOOS without "=" sets nothing, so GOOS falls through to plan9 from goroot/go.env.
  write("user.env", "# comment\ngoarch=mips\nGOARCH=arm\nGOARCH=386\n\nGOOS");
  write("config/go/env", "GOARCH=arm64\n");
  write("home/.config/go/env", "GOARCH=riscv64\n");
  write("module/rel.env", "GOARCH=s390x\n");
  write("goroot/go.env", "# defaults\nGOOS=plan9\nGOARCH=wasm\n");
  // This file has no GOOS. When GOROOT names this tree, the expected goos is empty, which shows
  // that the other installation's go.env is not consulted as well.
  write("other-goroot/go.env", "GOARCH=loong64\n");
  const std::string go = path("goroot/bin/go");
  const std::string home = "HOME=" + path("home");
  // An empty GOARCH= counts as unset and falls through to the file. A relative XDG_CONFIG_HOME
  // does not fall back to HOME/.config: the result is wasm from go.env, not riscv64, and not arm64
  // either although config/go/env exists under that working directory.
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::string workingDir, goBinary, goos, goarch;
  } cases[] = {
      {"environment wins", {"GOENV=" + path("user.env"), "GOARCH=amd64", "GOOS=linux"}, "", go, "linux", "amd64"},
      {"GOENV file; later lines win", {"GOENV=" + path("user.env"), "GOARCH=", home}, "", go, "plan9", "386"},
      {"relative GOENV from the working directory", {"GOENV=rel.env"}, path("module"), go, "plan9", "s390x"},
      {"XDG_CONFIG_HOME", {"XDG_CONFIG_HOME=" + path("config"), home}, "", go, "plan9", "arm64"},
      {"relative XDG_CONFIG_HOME is refused", {"XDG_CONFIG_HOME=config", home}, root_.string(), go, "plan9",
       "wasm"},
      {"HOME/.config", {home}, "", go, "plan9", "riscv64"},
      {"GOENV=off", {"GOENV=off", home}, "", go, "plan9", "wasm"},
      {"GOROOT through a linked bin", {"GOENV=off"}, "", path("linkbin/go"), "plan9", "wasm"},
      {"GOROOT named", {"GOENV=off", "GOROOT=" + path("other-goroot")}, "", go, "", "loong64"},
      {"no installation found", {"GOENV=off"}, "", path("module/go"), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Environment env(c.env);
    TargetPlatform target = targetPlatform(env.get(), c.workingDir, c.goBinary);
    EXPECT_EQ(target.goos, c.goos);
    EXPECT_EQ(target.goarch, c.goarch);
  }
}

}  // namespace
}  // namespace golang::load
