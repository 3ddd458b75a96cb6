// Runs the gomodel binary as a user would and checks its whole output:
// exactly "OK" and one line of valid JSON, or exactly one "Error: " line,
// with the right exit status, and nothing on standard error.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e_test::gomodel;
using e2e_test::GomodelRun;
using e2e_test::jsonLine;
using e2e_test::TempDir;
const std::string kFixtures = FIXTURES_DIR;

void expectError(const e2e_test::GomodelRun& run, const std::string& line) {
  EXPECT_EQ(run.out, "Error: " + line + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
}

TEST(Driver, ArgumentCountMustBeOne) {
  const std::string message = "expecting exactly one directory as argument.";
  expectError(gomodel({}), message);
  expectError(gomodel({EXAMPLES_DIR "/shapes", EXAMPLES_DIR "/shapes"}), message);
}

TEST(Driver, DirectoryProblemsReportTheFileSystemError) {
  TempDir tmp;
  tmp.write("plain-file", "x");
  fs::create_directories(tmp.path() + "/gomod-is-dir/go.mod");
  fs::create_directories(tmp.path() + "/no-gomod");
  struct Case {
    std::string dir, message;
  } cases[] = {
      {tmp.path() + "/missing",
       "error reading module file: open " + tmp.path() + "/missing/go.mod: no such file or directory"},
      {tmp.path() + "/plain-file",
       "error reading module file: open " + tmp.path() + "/plain-file/go.mod: not a directory"},
      {tmp.path() + "/no-gomod",
       "error reading module file: open " + tmp.path() + "/no-gomod/go.mod: no such file or directory"},
      {tmp.path() + "/gomod-is-dir",
       "error reading module file: read " + tmp.path() + "/gomod-is-dir/go.mod: is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    expectError(gomodel({c.dir}), c.message);
  }
}

TEST(Driver, UnreadableModuleFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
  TempDir tmp;
  tmp.write("go.mod", "module example.com/m\n");
  chmod((tmp.path() + "/go.mod").c_str(), 0);
  expectError(gomodel({tmp.path()}),
              "error reading module file: open " + tmp.path() + "/go.mod: permission denied");
}

TEST(Driver, RejectedModuleFiles) {
  struct Case {
    std::string gomod, message;
  } cases[] = {
      {"module example.com/m\n\ngo 1.22\nfrobnicate x\n",
       "error parsing go.mod: go.mod:4: unknown directive: frobnicate"},
      {"module example.com/m\nmodule example.com/n\n",
       "error parsing go.mod: go.mod:2: repeated module statement"},
      {"module \"example.com/m\n", "error parsing go.mod: go.mod:1:22: unexpected newline in string"},
      {"module example.com/m\n\nrequire example.com/x 1.2.3\n",
       "error parsing go.mod: go.mod:3: require example.com/x: version \"1.2.3\" invalid: must be of "
       "the form v1.2.3"},
      {"module example.com/m\nfrobnicate x\nrequire example.com/x 1.2.3\n",
       "error parsing go.mod: go.mod:2: unknown directive: frobnicate; go.mod:3: require "
       "example.com/x: version \"1.2.3\" invalid: must be of the form v1.2.3"},
      {"go 1.22\n", "go.mod file does not contain module declaration"},
      {"", "go.mod file does not contain module declaration"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gomod);
    TempDir tmp;
    tmp.write("go.mod", c.gomod);
    expectError(gomodel({tmp.path()}), c.message);
  }
}

TEST(Driver, RequiredModulesInFileOrderThenTheCatchAll) {
  // lib.Hello, called from main, is created on demand under the required
  // module that claims its package, in a file named by its full path.
  const std::string dir = kFixtures + "/requires";
  std::string json = jsonLine(gomodel({dir}));
  EXPECT_EQ(json,
            "[\"Module\",\"example.com/app\",\"" + dir +
                "\",[[\"Package\",\"main\",\".\",\"example.com/app\",[[\"Source\",\"main.go\",[["
                "\"FunctionWithBody\",1,\"main\",5,[[\"CALL\",3,5]],[],[],[],\"\",0,1,0,0,1,1]]]]],"
                "[\"Package\",\"main\",\"cmd/tool\",\"example.com/app/cmd/tool\",[[\"Source\","
                "\"tool.go\",[[\"FunctionWithBody\",2,\"main\",3,[],[],[],[],\"\",0,0,0,0,1,1]]]]]],"
                "[[\"Module\",\"example.com/lib\",\"\",[[\"Package\",\"lib\",\"\",\"example.com/lib\",[["
                "\"Source\",\"" + dir + "/lib/lib.go\",[[\"Function\",3,\"Hello\",3,null,[],[],[],\"\",0]]]]]],"
                "null],[\"Module\",\"example.com/other\",\"\",[],null],[\"Module\",\"\",\"\",[],null]]]");
}

// importedPackages lists each imported module of a model as "name: pkgpath
// pkgpath ...", in the model's order.
std::vector<std::string> importedPackages(const std::string& json) {
  simdjson::dom::parser parser;
  simdjson::dom::array modules;
  EXPECT_EQ(parser.parse(json).at(4).get_array().get(modules), simdjson::SUCCESS) << json;
  std::vector<std::string> out;
  for (simdjson::dom::element module : modules) {
    std::string line = std::string(module.at(1).get_string().value()) + ":";
    for (simdjson::dom::element pkg : module.at(3).get_array()) {
      line += " " + std::string(pkg.at(3).get_string().value());
    }
    out.push_back(line);
  }
  return out;
}

TEST(Driver, PackagesGoToTheLongestRequiredModuleThatProvidesThem) {
  // example.com/a is required first; example.com/a/b is a module of its own
  // and example.com/ab merely shares a byte prefix with example.com/a.
  std::string json = jsonLine(gomodel({kFixtures + "/attribution"}));
  EXPECT_EQ(importedPackages(json), (std::vector<std::string>{
                                        "example.com/a: example.com/a example.com/a/bc",
                                        "example.com/a/b: example.com/a/b",
                                        "example.com/ab: example.com/ab",
                                        ":",
                                    }));
}

TEST(Driver, RelativeAndEmptyDirectoryArguments) {
  const std::string dir = kFixtures + "/requires";
  std::string fromInside = jsonLine(gomodel({""}, dir));
  std::string fromParent = jsonLine(gomodel({"requires/."}, kFixtures));
  EXPECT_EQ(fromInside, jsonLine(gomodel({dir})));
  EXPECT_EQ(fromParent, fromInside);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(Driver, ModuleReachedThroughASymbolicLink) {
  // The model is the one of the real directory, spelled through the link:
  // the module's Path is the link and package paths are relative to it,
  // whether the link is the argument or the working directory of a shell
  // that entered it (its PWD names the link, as runChild sets it).
  const std::string real = kFixtures + "/requires";
  TempDir tmp;
  const std::string link = tmp.path() + "/link";
  fs::create_directory_symlink(real, link);
  const std::string expected = replaceAll(jsonLine(gomodel({real})), "\"" + real, "\"" + link);
  ASSERT_NE(expected.find("[\"Package\",\"main\",\"cmd/tool\","), std::string::npos) << expected;

  EXPECT_EQ(jsonLine(gomodel({link})), expected);
  EXPECT_EQ(jsonLine(gomodel({"."}, link)), expected);
  EXPECT_EQ(jsonLine(gomodel({"link/."}, tmp.path())), expected);
}

// environmentWith copies this process's environment without the named
// variables, then adds the given entries.
std::vector<std::string> environmentWith(const std::vector<std::string>& drop,
                                         const std::vector<std::string>& add) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    bool dropped = false;
    for (const std::string& name : drop) dropped = dropped || text.starts_with(name + "=");
    if (!dropped) entries.emplace_back(text);
  }
  entries.insert(entries.end(), add.begin(), add.end());
  return entries;
}

// Environment is an environ-style block made by environmentWith.
class Environment {
 public:
  Environment(const std::vector<std::string>& drop, const std::vector<std::string>& add)
      : entries_(environmentWith(drop, add)) {
    for (std::string& entry : entries_) pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
  }
  char* const* get() const { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

std::string goVersion() {
  std::string go = golang::load::findExecutable("go", getenv("PATH") ? getenv("PATH") : "").value_or("go");
  golang::load::ChildRun run = golang::load::runChild(go, {"go", "env", "GOVERSION"}, ".", environ);
  std::string out = run.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out.starts_with("go") ? out.substr(2) : out;
}

TEST(Driver, ToolchainRefusesTheModule) {
  // The toolchain's own refusal is the one error line. GOTOOLCHAIN=local
  // keeps go from fetching a newer toolchain; GOWORK=off and GOFLAGS unset
  // keep the user's settings out of the cases that do not name them.
  TempDir tmp;
  tmp.write("newgo/go.mod", "module example.com/newgo\n\ngo 1.99\n");
  tmp.write("newgo/a.go", "package newgo\n");
  tmp.write("work/go.mod", "module example.com/work\n\ngo 1.22\n");
  tmp.write("work/a.go", "package work\n");
  tmp.write("work/go.work", "go 1.22\n\nuse (\n\t.\n\t./nothere\n)\n");
  struct Case {
    std::string dir;
    std::vector<std::string> env;
    std::string message;
  } cases[] = {
      {"newgo", {"GOTOOLCHAIN=local", "GOWORK=off"},
       "go list failed with exit status 1: go: go.mod requires go >= 1.99 (running go " + goVersion() +
           "; GOTOOLCHAIN=local)"},
      {"work", {"GOTOOLCHAIN=local"},
       "go list failed with exit status 1: go: cannot load module nothere listed in go.work file: open "
       "nothere/go.mod: no such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    Environment env({"GOTOOLCHAIN", "GOWORK", "GOFLAGS"}, c.env);
    expectError(gomodel({tmp.path() + "/" + c.dir}, ".", env.get()), c.message);
  }
}

TEST(Driver, ProblemsInsidePackagesStillGiveTheModel) {
  // A replace pointing nowhere and a package directory that cannot be read
  // (a symbolic link to itself, unreadable even for root) are errors inside
  // packages: the model holds every package that could be listed.
  TempDir tmp;
  tmp.write("go.mod",
            "module example.com/m\n\ngo 1.22\n\nrequire example.com/dep v1.0.0\n\n"
            "replace example.com/dep => ./missing\n");
  tmp.write("a.go", "package m\n\nimport (\n\t_ \"example.com/dep\"\n\t_ \"example.com/m/loop\"\n)\n\nfunc F() {}\n");
  fs::create_directory_symlink("loop", tmp.path() + "/loop");
  Environment env({"GOWORK", "GOFLAGS"}, {"GOWORK=off"});
  EXPECT_EQ(jsonLine(gomodel({tmp.path()}, ".", env.get())),
            "[\"Module\",\"example.com/m\",\"" + tmp.path() +
                "\",[[\"Package\",\"m\",\".\",\"example.com/m\",[[\"Source\",\"a.go\",[[\"FunctionWithBody\",1,"
                "\"F\",8,[],[],[],[],\"\",0,0,0,0,1,1]]]]]],[[\"Module\",\"example.com/dep\",\"\",[],null],"
                "[\"Module\",\"\",\"\",[],null]]]");
}

TEST(Driver, UnreadablePackageDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads directories whatever their mode (see the symbolic link case)";
  TempDir tmp;
  tmp.write("go.mod", "module example.com/m\n\ngo 1.22\n");
  tmp.write("a.go", "package m\n\nfunc F() {}\n");
  tmp.write("locked/b.go", "package locked\n");
  chmod((tmp.path() + "/locked").c_str(), 0);
  GomodelRun run = gomodel({tmp.path()});
  chmod((tmp.path() + "/locked").c_str(), 0700);
  const std::string json = jsonLine(run);
  EXPECT_EQ(json.rfind("[\"Module\",\"example.com/m\",\"" + tmp.path() +
                           "\",[[\"Package\",\"m\",\".\",\"example.com/m\",[[\"Source\",\"a.go\",",
                       0),
            0u)
      << json;
}

TEST(Driver, ModuleModeOffListsTheDirectoryAsAGopathPackage) {
  // The toolchain sees gomodel's own environment: with modules off it lists
  // ./... in GOPATH mode, under the "_" + directory import path.
  TempDir tmp;
  tmp.write("go.mod", "module example.com/m\n\ngo 1.22\n");
  tmp.write("a.go", "package m\n");
  Environment env({"GO111MODULE", "GOFLAGS"}, {"GO111MODULE=off"});
  EXPECT_EQ(jsonLine(gomodel({tmp.path()}, ".", env.get())),
            "[\"Module\",\"example.com/m\",\"" + tmp.path() + "\",[[\"Package\",\"m\",\".\",\"_" + tmp.path() +
                "\",[[\"Source\",\"a.go\",[]]]]],[[\"Module\",\"\",\"\",[],null]]]");
}

TEST(Driver, BrokenGoToolchain) {
  // A `go` first on PATH that answers nonsense or dies: one error line.
  struct Case {
    std::string script, message;
  } cases[] = {
      {"echo '{garbage'", "cannot read go list output: unterminated JSON object at byte 0"},
      {"head -c 2000 /dev/zero | tr '\\0' '\\377'", "cannot read go list output: expected a JSON object at byte 0"},
      {"echo '{}'", "cannot read go list output: package 1 has no ImportPath"},
      {"echo 'go: something broke' >&2; exit 3", "go list failed with exit status 3: go: something broke"},
      {"printf '{\"ImportPath\": \"x\", '; kill -TERM $$", "go list was killed by signal 15 (Terminated)"},
      {"kill -KILL $$", "go list was killed by signal 9 (Killed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TempDir bin;
    bin.write("go", "#!/bin/sh\n" + c.script + "\n");
    chmod((bin.path() + "/go").c_str(), 0755);
    Environment env({"PATH"}, {"PATH=" + bin.path() + ":/usr/bin:/bin"});
    expectError(gomodel({EXAMPLES_DIR "/shapes"}, ".", env.get()), c.message);
  }
}

TEST(Driver, ModuleFileThatIsASymbolicLinkLoop) {
  TempDir tmp;
  fs::create_symlink("go.mod", tmp.path() + "/go.mod");
  expectError(gomodel({tmp.path()}),
              "error reading module file: open " + tmp.path() + "/go.mod: too many levels of symbolic links");
}

// runWithStdout runs gomodel on dir with standard output set to fd (closed
// when fd is -1) and standard error to a file; it returns the wait status
// and what reached standard error.
std::pair<int, std::string> runWithStdout(int fd, const std::string& dir, const std::string& errFile) {
  pid_t pid = fork();
  if (pid == 0) {
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
    if (fd < 0) {
      close(STDOUT_FILENO);
    } else if (dup2(fd, STDOUT_FILENO) < 0) {
      _exit(126);
    }
    execl(GOMODEL_BINARY, "gomodel", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(errFile);
  return {status, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

TEST(Driver, OutputWithNowhereToGo) {
  // Standard output closed, or a pipe whose reader has gone: nothing can be
  // printed, so gomodel exits with status 1, without dying of SIGPIPE and
  // without a word on standard error.
  TempDir tmp;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  close(pipeFds[0]);
  struct Case {
    std::string name;
    int fd;
  } cases[] = {{"closed standard output", -1}, {"pipe without reader", pipeFds[1]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [status, err] = runWithStdout(c.fd, EXAMPLES_DIR "/shapes", tmp.path() + "/err");
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(err, "");
  }
  close(pipeFds[1]);
}

TEST(Driver, TypeSizesFollowTheGoEnvironmentFile) {
  // GOARCH written by `go env -w` selects the target as much as an exported
  // one does, and an exported one wins over the file.
  TempDir tmp;
  tmp.write("go.env", "GOARCH=386\n");
  const std::string goenv = "GOENV=" + tmp.path() + "/go.env";
  struct Case {
    std::vector<std::string> add;
    std::string type;
  } cases[] = {
      {{goenv}, "[8]byte"},
      {{goenv, "GOARCH=amd64"}, "[16]byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add.back());
    Environment env({"GOARCH", "GOENV"}, c.add);
    std::string json = jsonLine(gomodel({kFixtures + "/sizes"}, ".", env.get()));
    EXPECT_NE(json.find("[\"Variable\",4,\"A\",11,[[\"USES\",1,11]],[],\"" + c.type + "\"]"), std::string::npos)
        << json;
  }
}

TEST(Driver, AWrongGuessOfTheListingChangesNothing) {
  // gomodel starts checking on its own guess of what go list will say. Here
  // the guess is confidently wrong: example.com/b is in the module cache,
  // but the workspace provides it from ./b. The listing says otherwise, so
  // the module is checked again, and the model is the one go list's answer
  // gives, as when the cache holds nothing to guess from.
  TempDir tmp;
  tmp.write("go.work", "go 1.22\n\nuse (\n\t./a\n\t./b\n)\n");
  tmp.write("a/go.mod", "module example.com/a\n\ngo 1.22\n\nrequire example.com/b v0.1.0\n");
  tmp.write("a/a.go", "package a\n\nimport \"example.com/b\"\n\nconst A = b.B + 1\n");
  tmp.write("b/go.mod", "module example.com/b\n\ngo 1.22\n");
  tmp.write("b/b.go", "package b\n\nconst B = 1\n");
  tmp.write("cache/example.com/b@v0.1.0/go.mod", "module example.com/b\n\ngo 1.21\n");
  tmp.write("cache/example.com/b@v0.1.0/b.go", "package b\n\n// Another B, two lines further down.\n\nconst B = 40\n");
  tmp.write("empty/.keep", "");
  auto modelWith = [&](const std::string& cache) {
    Environment env({"GOMODCACHE", "GOWORK", "GOFLAGS", "GOPROXY"},
                    {"GOMODCACHE=" + tmp.path() + "/" + cache, "GOPROXY=off"});
    return jsonLine(gomodel({tmp.path() + "/a"}, ".", env.get()));
  };
  const std::string listed = modelWith("empty");
  EXPECT_NE(listed.find("/b/b.go\",[[\"Constant\",2,\"B\",3,null]]"), std::string::npos) << listed;
  EXPECT_EQ(modelWith("cache"), listed);
}

std::string goEnv(const std::string& name) {
  std::string go = golang::load::findExecutable("go", getenv("PATH") ? getenv("PATH") : "").value_or("go");
  golang::load::ChildRun run = golang::load::runChild(go, {"go", "env", name}, ".", environ);
  std::string out = run.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(Driver, FilesCgoGeneratesAreListedWhereTheyCanMatter) {
  // go list is asked for the files cgo generates (which makes it prepare a
  // build of every package) only where they can change the model: for a
  // module package with cgo files, seen in its files or, under a tag only
  // the toolchain knows, in the listing; and for a dependency with cgo
  // files when the module looks into it for a name those files could
  // declare. Each model is the one the generated files give.
  if (goEnv("CGO_ENABLED") != "1") GTEST_SKIP() << "cgo is off";
  const std::string cache = fs::path(goEnv("GOCACHE")).filename().string() + "/";
  TempDir tmp;
  tmp.write("clib/go.mod", "module example.com/clib\n\ngo 1.22\n");
  tmp.write("clib/plain.go", "package clib\n\nfunc Plain() int { return 1 }\n");
  tmp.write("clib/native.go",
            "package clib\n\n// static int seven(void) { return 7; }\nimport \"C\"\n\n"
            "func Native() int { return int(C.seven()) }\n");
  const std::string requireClib =
      "module example.com/app\n\ngo 1.22\n\nrequire example.com/clib v0.0.0\n\nreplace example.com/clib => ../clib\n";
  const std::string ownCgo =
      "package app\n\n// static int eight(void) { return 8; }\nimport \"C\"\n\nfunc Own() int { return int(C.eight()) }\n";
  struct Case {
    std::string name, goMod, source, cgoFile, flags;
    std::string element;  // an element the model must have
    bool generated;       // whether the model names a generated file
  };
  const std::vector<Case> cases = {
      {"dependency, plain name", requireClib, "package app\n\nimport \"example.com/clib\"\n\nvar X = clib.Plain()\n",
       "", "", "[\"Function\",", false},
      {"dependency, name in its cgo file", requireClib,
       "package app\n\nimport \"example.com/clib\"\n\nvar X = clib.Native()\n", "", "", "\"Native\",", true},
      {"module package with cgo files", "module example.com/app\n\ngo 1.22\n", "package app\n\nvar X = Own()\n",
       ownCgo, "", "\"Own\",", true},
      {"module package with cgo files under a tag", "module example.com/app\n\ngo 1.22\n",
       "package app\n\nvar X = Own()\n", "//go:build extra\n\n" + ownCgo, "-tags=extra", "\"Own\",", true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string dir = "app" + std::to_string(i);
    tmp.write(dir + "/go.mod", c.goMod);
    tmp.write(dir + "/app.go", c.source);
    if (!c.cgoFile.empty()) tmp.write(dir + "/own.go", c.cgoFile);
    Environment env({"GOFLAGS", "GOWORK"}, {"GOFLAGS=" + c.flags, "GOWORK=off"});
    const std::string json = jsonLine(gomodel({tmp.path() + "/" + dir}, ".", env.get()));
    EXPECT_NE(json.find(c.element), std::string::npos) << json;
    EXPECT_EQ(json.find(cache) != std::string::npos, c.generated) << json;
  }
}

TEST(Driver, EscapedImportPathsNameTheirPackage) {
  // "str\x63onv" is strconv spelled with an escape: its function is called.
  TempDir tmp;
  tmp.write("go.mod", "module example.com/escaped\n\ngo 1.22\n");
  tmp.write("main.go", "package main\n\nimport s \"str\\x63onv\"\n\nfunc main() { println(s.Itoa(1)) }\n");
  std::string json = jsonLine(gomodel({tmp.path()}));
  EXPECT_NE(json.find("[\"FunctionWithBody\",1,\"main\",5,[[\"CALL\",2,5]]"), std::string::npos) << json;
  EXPECT_NE(json.find("[\"Function\",2,\"Itoa\","), std::string::npos) << json;
}

// OneCpu pins the calling thread, and so the children it starts, to the
// first CPU it may use, for its lifetime.
class OneCpu {
 public:
  OneCpu() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneCpu() { sched_setaffinity(0, sizeof saved_, &saved_); }

 private:
  cpu_set_t saved_;
};

TEST(Driver, BodiesAreMeasuredAlikeOnOneCpuAndOnMany) {
  // On one CPU the dependency pass measures the bodies as it walks them;
  // on more a helper measures them apart. Local declarations and function
  // literals nested in them must count the same either way: Local has 8
  // statements, blocks 2 deep, one && and no branches.
  TempDir tmp;
  tmp.write("go.mod", "module example.com/measured\n\ngo 1.22\n");
  tmp.write("m.go",
            "package m\n\nimport \"unsafe\"\n\n"
            "func Local() int {\n"
            "\ttype T [unsafe.Sizeof(func() {\n"
            "\t\tvar x = func() bool { return true && false }\n"
            "\t\t_ = x\n"
            "\t})]int\n"
            "\tvar t T\n"
            "\treturn len(t)\n"
            "}\n\n"
            "func Branches(xs []int) (n int) {\n"
            "\tfor _, x := range xs {\n"
            "\t\tswitch {\n"
            "\t\tcase x > 0 || x < -9:\n"
            "\t\t\tif f := func() { n++ }; x > 1 {\n"
            "\t\t\t\tf()\n"
            "\t\t\t}\n"
            "\t\tdefault:\n"
            "\t\t\tn += len([]func(){func() {}})\n"
            "\t\t}\n"
            "\t}\n"
            "\treturn\n"
            "}\n");
  const std::string many = jsonLine(gomodel({tmp.path()}));
  std::string one;
  {
    OneCpu pinned;
    one = jsonLine(gomodel({tmp.path()}));
  }
  EXPECT_EQ(one, many);
  EXPECT_NE(one.find("\"Local\",5,"), std::string::npos) << one;
  EXPECT_NE(one.find(",8,2,1,1,1]"), std::string::npos) << one;
}

TEST(Driver, PackagesThatDoNotCompileAreStillListed) {
  const std::string dir = kFixtures + "/broken";
  std::string json = jsonLine(gomodel({dir}));
  EXPECT_NE(json.find("[\"Package\",\"broken\",\".\",\"example.com/broken\",[[\"Source\",\"bad.go\","),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("[\"Source\",\"good.go\","), std::string::npos) << json;
}

TEST(Driver, ModuleWithoutPackages) {
  const std::string dir = kFixtures + "/nopackages";
  EXPECT_EQ(jsonLine(gomodel({dir})),
            "[\"Module\",\"example.com/nopackages\",\"" + dir + "\",[],[[\"Module\",\"\",\"\",[],null]]]");
}

TEST(Driver, MissingGoToolchain) {
  TempDir emptyPath;
  std::string pathVar = "PATH=" + emptyPath.path();
  std::string home = std::string("HOME=") + (std::getenv("HOME") ? std::getenv("HOME") : "/");
  char* env[] = {pathVar.data(), home.data(), nullptr};
  e2e_test::GomodelRun run = gomodel({EXAMPLES_DIR "/shapes"}, ".", env);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Error: ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("go"), std::string::npos);
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line only: " << run.out;
}

TEST(Driver, ExampleModule) {
  std::string json = jsonLine(gomodel({EXAMPLES_DIR "/shapes"}));
  EXPECT_EQ(json.rfind("[\"Module\",\"example.com/shapes\",", 0), 0u) << json;
}

}  // namespace
