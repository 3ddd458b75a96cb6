// What the strict reader keeps from files the toolchain accepts.
#include <gtest/gtest.h>

#include <string>

#include "golang/modfile/modfile.h"

namespace {

using golang::modfile::ModFile;
using golang::modfile::parseStrict;

// Uses EXPECT because ASSERT can't be used in a function that returns a value. If the reading
// fails, an empty ModFile comes back instead of an exception from the empty optional, and the test
// goes on to its own checks.
ModFile parseOk(std::string_view content) {
  auto result = parseStrict("go.mod", content);
  EXPECT_TRUE(result.file.has_value()) << result.error;
  EXPECT_TRUE(result.error.empty());
  return result.file.value_or(ModFile{});
}

// Each literal below is one line of the file, and the expected line numbers count them from 1, so
// adding or removing one shifts every number after it.
TEST(Reader, KeepsEveryDirectiveWithItsLine) {
  const ModFile file = parseOk(
      "// The module.\n"
      "module example.com/m // trailing\n"
      "\n"
      "go 1.23.0\n"
      "toolchain go1.23.4\n"
      "godebug (\n"
      "\tdefault=go1.21\n"
      "\tpanicnil=1\n"
      ")\n"
      "require example.com/single v1.0.0\n"
      "require (\n"
      "\t// a comment line inside the block\n"
      "\texample.com/a v1.2.3\n"
      "\n"
      "\texample.com/b/v2 v2.0.1 // indirect\n"
      ")\n"
      "exclude example.com/a v1.2.2\n"
      "replace example.com/a => ../a\n"
      "replace example.com/b/v2 v2.0.1 => example.com/fork/b/v2 v2.0.2\n"
      "retract v1.0.0 // oops\n"
      "retract [v1.1.0, v1.1.9]\n"
      "tool example.com/a/cmd/gen\n"
      "ignore ./node_modules\n");
  ASSERT_TRUE(file.module.has_value());
  EXPECT_EQ(*file.module, "example.com/m");
  EXPECT_EQ(file.goVersion, "1.23.0");
  EXPECT_EQ(file.toolchain, "go1.23.4");

  ASSERT_EQ(file.godebugs.size(), 2u);
  EXPECT_EQ(file.godebugs[1].key, "panicnil");
  EXPECT_EQ(file.godebugs[1].value, "1");
  EXPECT_EQ(file.godebugs[1].line, 8);

  ASSERT_EQ(file.requirements.size(), 3u);
  const auto& single = file.requirements[0];
  EXPECT_EQ(single.path, "example.com/single");
  EXPECT_EQ(single.version, "v1.0.0");
  EXPECT_FALSE(single.indirect);
  EXPECT_EQ(single.line, 10);
  EXPECT_EQ(file.requirements[1].path, "example.com/a");
  EXPECT_EQ(file.requirements[1].line, 13);
  EXPECT_EQ(file.requirements[2].path, "example.com/b/v2");
  EXPECT_EQ(file.requirements[2].version, "v2.0.1");
  EXPECT_TRUE(file.requirements[2].indirect);
  EXPECT_EQ(file.requirements[2].line, 15);

  ASSERT_EQ(file.exclusions.size(), 1u);
  EXPECT_EQ(file.exclusions[0].version, "v1.2.2");
  EXPECT_EQ(file.exclusions[0].line, 17);

  ASSERT_EQ(file.replacements.size(), 2u);
  EXPECT_EQ(file.replacements[0].oldPath, "example.com/a");
  // An empty old version means that none was written before the arrow. The new version is empty as
  // well, because the target is a directory.
  EXPECT_EQ(file.replacements[0].oldVersion, "");
  EXPECT_EQ(file.replacements[0].newPath, "../a");
  EXPECT_EQ(file.replacements[0].newVersion, "");
  EXPECT_EQ(file.replacements[1].oldVersion, "v2.0.1");
  EXPECT_EQ(file.replacements[1].newPath, "example.com/fork/b/v2");
  EXPECT_EQ(file.replacements[1].newVersion, "v2.0.2");
  EXPECT_EQ(file.replacements[1].line, 19);

  ASSERT_EQ(file.retractions.size(), 2u);
  EXPECT_EQ(file.retractions[0].low, "v1.0.0");
  // A single retracted version is stored as an interval whose two ends are equal, so users of the
  // list need only one form.
  EXPECT_EQ(file.retractions[0].high, "v1.0.0");
  EXPECT_EQ(file.retractions[1].low, "v1.1.0");
  EXPECT_EQ(file.retractions[1].high, "v1.1.9");
  EXPECT_EQ(file.retractions[1].line, 21);

  ASSERT_EQ(file.tools.size(), 1u);
  EXPECT_EQ(file.tools[0].path, "example.com/a/cmd/gen");
  ASSERT_EQ(file.ignores.size(), 1u);
  EXPECT_EQ(file.ignores[0].path, "./node_modules");
  EXPECT_EQ(file.ignores[0].line, 23);
}

// Short versions are filled up with zeros: v1.2 becomes v1.2.0 and v2 becomes v2.0.0. Build
// metadata is dropped, so v1.2.3+meta becomes v1.2.3, but +incompatible is kept. In quoted strings
// escapes are decoded, and \x6d gives the final m of the module path.
TEST(Reader, CanonicalisesVersionsAndDecodesQuotedStrings) {
  const ModFile file = parseOk(
      "module \"example.com/\\x6d\"\n"
      "require (\n"
      "\texample.com/short v1.2\n"
      "\texample.com/major/v2 v2\n"
      "\texample.com/build v1.2.3+meta\n"
      "\texample.com/old v2.0.0+incompatible\n"
      "\t\"example.com/caf\\u00e9\" \"v1.0.0-rc.1\"\n"
      "\tgopkg.in/yaml.v2 v2.4.0\n"
      "\tgopkg.in/check.v1 v0.0.0-20161208181325-20d25e280405\n"
      "\tgopkg.in/yaml.v2-unstable v2.0.0\n"
      ")\n");
  EXPECT_EQ(file.module.value_or("<none>"), "example.com/m");
  // The eighth entry, yaml.v2-unstable, is checked only through this count: it shows that the
  // -unstable ending is accepted along with a v2 version.
  ASSERT_EQ(file.requirements.size(), 8u);
  EXPECT_EQ(file.requirements[0].version, "v1.2.0");
  EXPECT_EQ(file.requirements[1].version, "v2.0.0");
  EXPECT_EQ(file.requirements[2].version, "v1.2.3");
  EXPECT_EQ(file.requirements[3].version, "v2.0.0+incompatible");
  EXPECT_EQ(file.requirements[4].path, "example.com/caf\xc3\xa9");
  EXPECT_EQ(file.requirements[4].version, "v1.0.0-rc.1");
  EXPECT_EQ(file.requirements[5].version, "v2.4.0");
  EXPECT_EQ(file.requirements[6].version, "v0.0.0-20161208181325-20d25e280405");
}

// The word indirect must open a comment on the entry's own line and either stand alone or be
// followed by a semicolon. The space after the slashes is optional, and a carriage return at the
// end is ignored.
TEST(Reader, ReadsIndirectOnlyFromTheEntrysOwnComment) {
  struct Case {
    const char* entry;
    bool indirect;
  };
  const Case cases[] = {
      {"example.com/a v1.0.0 // indirect", true},
      {"example.com/a v1.0.0 //indirect", true},
      {"example.com/a v1.0.0 // indirect; needed by b", true},
      {"example.com/a v1.0.0 // indirect\r", true},
      {"example.com/a v1.0.0 // indirect needed by b", false},
      {"example.com/a v1.0.0 // indirectly", false},
      {"example.com/a v1.0.0 // see indirect", false},
      {"example.com/a v1.0.0\n// indirect", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Each entry is read as a single directive and again inside a block, since both forms must
    // follow the same rule. The entry containing a newline puts its comment on the line after the
    // requirement, where it must not count.
    const ModFile single = parseOk("module m\nrequire " + std::string(c.entry) + "\n");
    // Protects the index below. A failure here ends the whole test, so the remaining cases are not
    // run.
    ASSERT_EQ(single.requirements.size(), 1u);
    EXPECT_EQ(single.requirements[0].indirect, c.indirect);
    const ModFile block = parseOk("module m\nrequire (\n\t" + std::string(c.entry) + "\n)\n");
    ASSERT_EQ(block.requirements.size(), 1u);
    EXPECT_EQ(block.requirements[0].indirect, c.indirect);
  }
}

// The module directive is optional to the reader, which leaves the field without a value. An empty
// block is accepted too, whether it closes on the same line or on the next.
TEST(Reader, AcceptsFilesWithoutModuleOrDirectives) {
  for (const char* content : {"", "\n\n", "// only a comment\n", "go 1.22\nrequire example.com/a v1.0.0\n",
                              "require ()\nrequire (\n)\n"}) {
    SCOPED_TRACE(content);
    const ModFile file = parseOk(content);
    EXPECT_FALSE(file.module.has_value());
  }
  // A declared empty path is still a declaration; the caller decides what it means.
  EXPECT_EQ(parseOk("module \"\"\n").module, std::optional<std::string>(""));
}

// A carriage return must not end up in a path, version or comment, and spaces and tabs may stand
// before and between words. The last line has no newline and is still read.
TEST(Reader, ToleratesCarriageReturnsAndOddSpacing) {
  const ModFile file = parseOk(
      "module example.com/m\r\n"
      "\r\n"
      "require (\r\n"
      "   example.com/a\tv1.0.0 // indirect\r\n"
      "\texample.com/b v1.0.0\r\n"
      ")   // end\r\n"
      "  require example.com/c v1.0.0");
  ASSERT_EQ(file.requirements.size(), 3u);
  EXPECT_TRUE(file.requirements[0].indirect);
  EXPECT_EQ(file.requirements[1].line, 5);
  EXPECT_EQ(file.requirements[2].path, "example.com/c");
  EXPECT_EQ(file.requirements[2].line, 7);
}

}  // namespace
