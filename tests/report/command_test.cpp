// gomodel-report as a program: what reaches standard output, standard error
// and the output file, and the exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <algorithm>

namespace {

namespace fs = std::filesystem;

// Runs the real binary through the shell and checks what a user would see. The fixture makes a
// scratch directory for each test and removes it afterwards; in between, run writes the input
// there, redirects both output streams to files beside it and returns their text with the exit
// status. A status of -1 means that the command did not exit normally.
struct Outcome {
  int status;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, just like an empty file, so tests that
// care about the difference must check for existence.
std::string slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("gomodel-report-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // run feeds `input` to gomodel-report with `arguments` (a shell word list).
  Outcome run(const std::string& arguments, const std::string& input) {
    // The unnamed stream is closed at the end of this statement, so the input is fully on disk
    // before the command starts.
    std::ofstream(dir_ / "input") << input;
    std::string command = std::string(GOMODEL_REPORT_BINARY) + " " + arguments + " < " + (dir_ / "input").string() +
                          " > " + (dir_ / "out").string() + " 2> " + (dir_ / "err").string();
    int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code can be taken only after a normal
    // exit.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir_ / "out"), slurp(dir_ / "err")};
  }

  fs::path dir_;
};

// Replaces the fixture's first three characters with the OK line. A fixture shorter than that, or
// one that cannot be opened, makes substr throw during static initialisation, before a test can
// report it.
const std::string kModel = "OK\n" + [] {
  std::ifstream in(std::string(REPORT_FIXTURES) + "/cycle.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str().substr(3);
}();

TEST_F(CommandTest, FailuresWriteOneLineToStandardErrorAndNoOutput) {
  struct Case {
    std::string arguments, input, message;
  };
  // The cases about arguments get a good model, so that only the arguments can cause the failure.
  const Case cases[] = {
      {"", "Error: no go.mod\n", "gomodel-report: gomodel reported an error: no go.mod\n"},
      {"", "OK\n{\"Module\":1}\n", "gomodel-report: not a model as gomodel prints it: expected a \"Module\" record, found an object\n"},
      {"--metrics xml", kModel, "gomodel-report: --metrics takes csv or json, not 'xml'\n"},
      {"--dot --metrics csv", kModel, "gomodel-report: --dot and --metrics exclude each other\n"},
      {"a b", kModel, "gomodel-report: expected at most one model file, got 'a' and 'b'\n"},
      {"/nonexistent/model", kModel, "gomodel-report: cannot open /nonexistent/model: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments + " / " + c.input.substr(0, 20));
    fs::path report = dir_ / "report.html";
    Outcome result = run(c.arguments + " -o " + report.string(), c.input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "");
    // A failed run must not leave even a partial report behind.
    EXPECT_FALSE(fs::exists(report));
  }
  // Nothing but the error is left beside the output file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

TEST_F(CommandTest, OutputsOfAGoodModel) {
  fs::path report = dir_ / "report.html";
  Outcome html = run("-o " + report.string(), kModel);
  EXPECT_EQ(html.status, 0) << html.err;
  EXPECT_EQ(html.err, "");
  std::string page = slurp(report);
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_NE(page.find("<svg"), std::string::npos);
  // Self-contained: nothing is fetched from elsewhere.
  for (const char* reference : {"src=\"http", "href=\"http", "<link", "@import", "<script src"}) {
    EXPECT_EQ(page.find(reference), std::string::npos) << reference;
  }

  Outcome dot = run("--dot -", kModel);
  EXPECT_EQ(dot.status, 0);
  EXPECT_TRUE(dot.out.starts_with("digraph packages {"));
  // Both dependencies from the first package to the second are merged into one edge, marked as
  // part of a cycle.
  EXPECT_NE(dot.out.find("n0 -> n1 [id=\"e0\", class=\"dep cycle\", dependencies=2"), std::string::npos) << dot.out;

  Outcome csv = run("--metrics=csv", kModel);
  EXPECT_EQ(csv.status, 0);
  // One header line and a row for each of the packages a, b and c.
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 4);

  // Empty input is an error for a report, so success here shows that help needs no model.
  Outcome help = run("--help", "");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("gomodel DIR | gomodel-report > report.html"), std::string::npos);
  Outcome version = run("--version", "");
  EXPECT_TRUE(version.out.starts_with("gomodel-report ")) << version.out;
}

}  // namespace
