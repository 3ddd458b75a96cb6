// Rejections of the strict reader, each message as `go mod edit -json go.mod`
// (Go 1.26) prints it for the same file.
#include <gtest/gtest.h>

#include <string>

#include "golang/modfile/modfile.h"

namespace {

// A whole go.mod text and the complete error expected for it. Where a file has several errors, the
// message holds them all, joined by newlines.
struct RejectionCase {
  const char* content;
  const char* message;
};

// Needs no members of its own; it lets the three tables below run through one test body.
class RejectionTest : public testing::TestWithParam<RejectionCase> {};

// A rejected file must give no result at all, not a partly filled one. Each expected message
// starts with go.mod because that is the name passed in here.
TEST_P(RejectionTest, GivesTheToolchainMessage) {
  const RejectionCase& c = GetParam();
  const auto result = golang::modfile::parseStrict("go.mod", c.content);
  EXPECT_FALSE(result.file.has_value());
  EXPECT_EQ(result.error, c.message);
}

// Mostly one bad directive per row. A module line without a path still counts as the module
// statement, so a second one gives two messages, usage and then repetition. Repetition is reported
// at the later line. A keyword in quotes is not recognised and is echoed with its quotes. For an
// unknown block the message names everything before the parenthesis, as in require a b.
const RejectionCase directiveCases[] = {
    {"module example.com/m\nmodule example.com/n\n", "go.mod:2: repeated module statement"},
    {"module\nmodule example.com/n\n", "go.mod:1: usage: module module/path\ngo.mod:2: repeated module statement"},
    {"module a b\n", "go.mod:1: usage: module module/path"},
    {"module ex\"q\n", "go.mod:1: invalid quoted string: unquoted string cannot contain quote"},
    {"module \"ex\\q\"\n", "go.mod:1: invalid quoted string: invalid syntax"},
    {"module `example.com/m`\n", "go.mod:1: invalid quoted string: unquoted string cannot contain quote"},
    {"go 1.21\ngo 1.22\n", "go.mod:2: repeated go statement"},
    {"go\n", "go.mod:1: go directive expects exactly one argument"},
    {"go 1.21 1.22\n", "go.mod:1: go directive expects exactly one argument"},
    {"go 1.02\n", "go.mod:1: invalid go version '1.02': must match format 1.23.0"},
    {"go v1.21\n", "go.mod:1: invalid go version 'v1.21': must match format 1.23.0"},
    {"toolchain go1.21.0\ntoolchain go1.22.0\n", "go.mod:2: repeated toolchain statement"},
    {"toolchain\n", "go.mod:1: toolchain directive expects exactly one argument"},
    {"toolchain go2\n", "go.mod:1: invalid toolchain version 'go2': must match format go1.23.0 or default"},
    {"godebug foo\n", "go.mod:1: usage: godebug key=value"},
    {"godebug \"foo=1\"\n", "go.mod:1: usage: godebug key=value"},
    {"frobnicate x\n", "go.mod:1: unknown directive: frobnicate"},
    {"\"module\" x\n", "go.mod:1: unknown directive: \"module\""},
    {"go (\n)\n", "go.mod:1: unknown block type: go"},
    {"require a b (\n)\n", "go.mod:1: unknown block type: require a b"},
    {"tool\n", "go.mod:1: tool directive expects exactly one argument"},
    {"tool a\"b\n", "go.mod:1: invalid quoted string: unquoted string cannot contain quote"},
    {"ignore a b\n", "go.mod:1: ignore directive expects exactly one argument"},
};
// Cases are named by their position, as in Directives/RejectionTest.GivesTheToolchainMessage/0, so
// a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Directives, RejectionTest, testing::ValuesIn(directiveCases));

// The path's major suffix and the version must agree: example.com/a/v2 needs v2, and a path
// without a suffix takes v0 or v1. The suffixes /v1, /v02 and /v2.1 make the path itself invalid,
// while gopkg.in paths need a .vN ending. A replacement without a version must be a directory
// path, and a directory path must not have a version. The retract rows cut an interval short one
// token at a time, and each names the token expected next. Versions are quoted in messages, so
// v1.0" appears with its quote escaped.
const RejectionCase versionCases[] = {
    {"require example.com/a 1.2.3\n",
     "go.mod:1: require example.com/a: version \"1.2.3\" invalid: must be of the form v1.2.3"},
    {"require example.com/a\n", "go.mod:1: usage: require module/path v1.2.3"},
    {"require \"ex\\q\" v1.0.0\n", "go.mod:1: invalid quoted string: invalid syntax"},
    {"require example.com/a v1.0\"\n",
     "go.mod:1: require example.com/a: version \"v1.0\\\"\" invalid: unquoted string cannot contain quote"},
    {"require example.com/a/v1 v1.0.0\n", "go.mod:1: invalid module path"},
    {"require example.com/a v1.2.3-pre.01\n",
     "go.mod:1: require example.com/a: version \"v1.2.3-pre.01\" invalid: must be of the form v1.2.3"},
    {"require example.com/a v01.2.3\n",
     "go.mod:1: require example.com/a: version \"v01.2.3\" invalid: must be of the form v1.2.3"},
    {"require example.com/a v1.2.3+\n",
     "go.mod:1: require example.com/a: version \"v1.2.3+\" invalid: must be of the form v1.2.3"},
    {"require example.com/a v1.2-pre\n",
     "go.mod:1: require example.com/a: version \"v1.2-pre\" invalid: must be of the form v1.2.3"},
    {"require example.com/a/v02 v2.0.0\n", "go.mod:1: invalid module path"},
    {"require example.com/a/v2.1 v2.0.0\n", "go.mod:1: invalid module path"},
    {"require gopkg.in/yaml v1.0.0\n", "go.mod:1: invalid module path"},
    {"require example.com/a/v2 v1.0.0\n",
     "go.mod:1: require example.com/a/v2: version \"v1.0.0\" invalid: should be v2, not v1"},
    {"require example.com/a v2.0.0\n",
     "go.mod:1: require example.com/a: version \"v2.0.0\" invalid: should be v0 or v1, not v2"},
    {"require gopkg.in/yaml.v2 v1.0.0\n",
     "go.mod:1: require gopkg.in/yaml.v2: version \"v1.0.0\" invalid: should be v2, not v1"},
    // Block entries report their own column.
    {"require (\n\texample.com/a 1.0.0\n)\n",
     "go.mod:2:2: require example.com/a: version \"1.0.0\" invalid: must be of the form v1.2.3"},
    {"exclude example.com/a latest\n",
     "go.mod:1: exclude example.com/a: version \"latest\" invalid: must be of the form v1.2.3"},
    {"replace example.com/a\n",
     "go.mod:1: usage: replace module/path [v1.2.3] => other/module v1.4\n"
     "\t or replace module/path [v1.2.3] => ../local/directory"},
    {"replace example.com/a/v1 => ../a\n", "go.mod:1: replace example.com/a/v1: invalid module path"},
    {"replace example.com/a v1.0.0 => example.com/b 1.0\n",
     "go.mod:1: replace example.com/b: version \"1.0\" invalid: must be of the form v1.2.3"},
    {"replace example.com/a => example.com/b\n",
     "go.mod:1: replacement module without version must be directory path (rooted or starting with . or ..)"},
    {"replace example.com/a => example.com/b@v1.0.0\n",
     "go.mod:1: replacement module must match format 'path version', not 'path@version'"},
    {"replace example.com/a => ../a v1.0.0\n",
     "go.mod:1: replacement module directory path \"../a\" cannot have version"},
    {"replace example.com/a => ..\\a\n",
     "go.mod:1: replacement directory appears to be Windows path (on a non-windows system)"},
    {"retract\n", "go.mod:1: expected '[' or version"},
    {"retract (\n\t( v1.0.0\n)\n", "go.mod:2:2: expected '[' or version"},
    {"retract [\n", "go.mod:1: expected version after '['"},
    {"retract [v1.0.0\n", "go.mod:1: expected ',' after version"},
    {"retract [v1.0.0,\n", "go.mod:1: expected version after ','"},
    {"retract [v1.0.0, v1.1.0\n", "go.mod:1: expected ']' after version"},
    {"retract v1.0.0 extra\n", "go.mod:1: unexpected token after version: \"extra\""},
    {"retract v1\"\n", "go.mod:1: retract: version \"v1\\\"\" invalid: unquoted string cannot contain quote"},
};
// Runs under its own prefix, so the positions in this table don't shift those of the other two.
INSTANTIATE_TEST_SUITE_P(Versions, RejectionTest, testing::ValuesIn(versionCases));

// Syntax errors stop the reading: one message, with a column when it is not 1.
const RejectionCase syntaxCases[] = {
    {"module example.com/m /* x */\n", "go.mod:1:22: mod files must use // comments (not /* */ comments)"},
    {"module ex/*x\n", "go.mod:1:10: mod files must use // comments (not /* */ comments)"},
    {"module x\n\v\n", "go.mod:2: unexpected input character '\\v'"},
    {"module x\n\xc2\xa0\n", "go.mod:2: unexpected input character '\\u00a0'"},
    {"module x\n\xef\xbb\xbf\n", "go.mod:2: unexpected input character '\\ufeff'"},
    {"module x\n\tgo 1.21 \xe2\x80\x8b\n", "go.mod:2:10: unexpected input character '\\u200b'"},
    {"require \"a b\n", "go.mod:1:13: unexpected newline in string"},
    {"require `a\n", "go.mod:1:11: unexpected newline in string"},
    {"require \"a", "go.mod:1:9: unexpected EOF in string"},
    {"require (\nexample.com/a v1.0.0\n", "go.mod:3: syntax error (unterminated block started at go.mod:1:1)"},
    {"require (\n) x\n", "go.mod:2:4: syntax error (expected newline after closing paren)"},
    // Columns count runes, not bytes.
    {"module \xc3\xa9\xc3\xa9 /*\n", "go.mod:1:11: mod files must use // comments (not /* */ comments)"},
};
INSTANTIATE_TEST_SUITE_P(Syntax, RejectionTest, testing::ValuesIn(syntaxCases));

// A bad directive does not stop the reading, unlike a syntax error. The valid third line adds no
// message, but the file as a whole is still refused.
TEST(RejectionList, ReportsEveryBadDirectiveInFileOrder) {
  const auto result = golang::modfile::parseStrict(
      "go.mod", "require example.com/a 1.0\nrequire example.com/b\nrequire example.com/c v1.0.0\n\tgo 1\n");
  ASSERT_FALSE(result.file.has_value());
  // ASSERT rather than EXPECT, because the checks below index the list and would read past its end
  // if it were shorter.
  ASSERT_EQ(result.errors.size(), 3u);
  EXPECT_EQ(result.errors[0], "go.mod:1: require example.com/a: version \"1.0\" invalid: must be of the form v1.2.3");
  EXPECT_EQ(result.errors[1], "go.mod:2: usage: require module/path v1.2.3");
  // The leading tab puts the directive at column 2, so the position gains a column that the first
  // two messages lack.
  EXPECT_EQ(result.errors[2], "go.mod:4:2: invalid go version '1': must match format 1.23.0");
  // The single error text is the list joined by newlines, with none at the end.
  EXPECT_EQ(result.error, result.errors[0] + "\n" + result.errors[1] + "\n" + result.errors[2]);
}

TEST(RejectionList, NamesTheFileItWasGiven) {
  const auto result = golang::modfile::parseStrict("sub/go.mod", "require (\n");
  EXPECT_EQ(result.error, "sub/go.mod:2: syntax error (unterminated block started at sub/go.mod:1:1)");
}

}  // namespace
