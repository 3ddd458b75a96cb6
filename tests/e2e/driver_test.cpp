// Runs the gomodel binary as a user would and checks its whole output:
// exactly "OK" and one line of valid JSON, or exactly one "Error: " line,
// with the right exit status, and nothing on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e_test::gomodel;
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
    std::vector<std::string> entries = environmentWith({"GOARCH", "GOENV"}, c.add);
    std::vector<char*> env;
    for (std::string& entry : entries) env.push_back(entry.data());
    env.push_back(nullptr);
    std::string json = jsonLine(gomodel({kFixtures + "/sizes"}, ".", env.data()));
    EXPECT_NE(json.find("[\"Variable\",4,\"A\",11,[[\"USES\",1,11]],[],\"" + c.type + "\"]"), std::string::npos)
        << json;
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
