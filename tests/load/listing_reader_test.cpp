/*
 * Feeds literal listing text to the reader and checks the package graph or the error it produces,
 * without running go. One large sample covers the field rules: how file names become paths, which
 * records are roots, and how errors are gathered. Small inputs then cover empty text, repeated
 * import paths and malformed records. The input is a sequence of JSON objects separated only by
 * whitespace, not an array, so the reader has to find where each object ends.
 */
#include "golang/load/listing_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace golang::load {
namespace {

// Shaped like `go list -e -json -compiled -deps` output: a std dependency, a
// vendored std package behind an ImportMap, a cgo package whose generated file
// is absolute, a missing import, and the module's root package.
constexpr std::string_view kListing = R"({
	"Dir": "/goroot/src/strings",
	"ImportPath": "strings",
	"Name": "strings",
	"Goroot": true,
	"Standard": true,
	"DepOnly": true,
	"GoFiles": ["builder.go", "strings.go"],
	"CompiledGoFiles": ["builder.go", "strings.go"],
	"Deps": ["errors", "unsafe"],
	"StaleReason": "contains } and { and \" inside a string"
}
{
	"Dir": "/goroot/src/net",
	"ImportPath": "net",
	"Name": "net",
	"Goroot": true,
	"Standard": true,
	"DepOnly": true,
	"GoFiles": ["net.go"],
	"CgoFiles": ["cgo_linux.go"],
	"CompiledGoFiles": ["net.go", "/cache/ab/abcdef-d", "/cache/ab/gcc_linux.c"],
	"Imports": ["vendor/golang.org/x/net/dns/dnsmessage"],
	"ImportMap": {"golang.org/x/net/dns/dnsmessage": "vendor/golang.org/x/net/dns/dnsmessage"}
}
{
	"ImportPath": "example.com/nowhere",
	"DepOnly": true,
	"Incomplete": true,
	"Error": {"ImportStack": ["example.com/m"], "Pos": "main.go:3:8", "Err": "no required module provides package example.com/nowhere;\n\tgo get example.com/nowhere"}
}
{
	"Dir": "/src/m",
	"ImportPath": "example.com/m",
	"Name": "main",
	"Module": {"Path": "example.com/m", "Main": true, "Dir": "/src/m", "GoMod": "/src/m/go.mod", "GoVersion": "1.22", "Replace": {"Path": "x"}},
	"Incomplete": true,
	"GoFiles": ["main.go", "other.go"],
	"Imports": ["example.com/nowhere", "strings"],
	"DepsErrors": [{"Pos": "", "Err": "first"}, {"Err": "second"}]
}
)";

// The sample's StaleReason string holds braces and an escaped quote, so counting four packages
// also shows that brackets inside strings do not end an object.
TEST(ListingReader, KeepsPackageFieldsInListingOrder) {
  ListResult result = readPackageListing(kListing);
  ASSERT_TRUE(result.ok()) << result.error;
  const PackageGraph& graph = *result.graph;
  ASSERT_EQ(graph.all.size(), 4u);
  ASSERT_EQ(graph.roots.size(), 1u);
  EXPECT_EQ(graph.all[0]->importPath, "strings");
  // Only the last record lacks DepOnly, so it is the single root. The root pointer is the same
  // object that all owns, not a copy.
  EXPECT_EQ(graph.all[3].get(), graph.roots[0]);

  const ListedPackage* strings = graph.find("strings");
  ASSERT_NE(strings, nullptr);
  EXPECT_TRUE(strings->standard && strings->goroot && strings->depOnly);
  EXPECT_FALSE(strings->module.has_value());
  // Relative file names are joined to the package's Dir, while compiledGoFileNames keeps them as
  // listed.
  EXPECT_EQ(strings->compiledGoFiles,
            (std::vector<std::string>{"/goroot/src/strings/builder.go", "/goroot/src/strings/strings.go"}));
  EXPECT_EQ(strings->compiledGoFileNames, (std::vector<std::string>{"builder.go", "strings.go"}));

  // The generated file /cache/ab/abcdef-d has no .go ending and must still be kept, whereas
  // gcc_linux.c is dropped. A filter that asked for ".go" would lose the generated file.
  // cgo_linux.go is absent too, because CgoFiles does not feed the compiled list when
  // CompiledGoFiles is given.
  const ListedPackage* net = graph.find("net");
  ASSERT_NE(net, nullptr);
  // Generated files stay absolute; non-Go files among the compiled files are dropped.
  EXPECT_EQ(net->compiledGoFiles, (std::vector<std::string>{"/goroot/src/net/net.go", "/cache/ab/abcdef-d"}));
  EXPECT_EQ(net->compiledGoFileNames, (std::vector<std::string>{"net.go", "/cache/ab/abcdef-d"}));
  // ImportMap translates the path written in source to the one listed; a path without an entry
  // resolves to itself.
  EXPECT_EQ(net->resolveImport("golang.org/x/net/dns/dnsmessage"), "vendor/golang.org/x/net/dns/dnsmessage");
  EXPECT_EQ(net->resolveImport("errors"), "errors");

  const ListedPackage* missing = graph.find("example.com/nowhere");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->incomplete);
  // A package that was not found has no Dir, so its directory is empty.
  EXPECT_TRUE(missing->dir.empty());
  ASSERT_EQ(missing->errors.size(), 1u);
  // The position and the message are joined with ": ". Line breaks inside a package's error are
  // kept, unlike in the error of a failed listing, which must be one line.
  EXPECT_EQ(missing->errors[0],
            "main.go:3:8: no required module provides package example.com/nowhere;\n\tgo get example.com/nowhere");

  const ListedPackage* root = graph.roots[0];
  EXPECT_EQ(root->name, "main");
  EXPECT_EQ(root->imports, (std::vector<std::string>{"example.com/nowhere", "strings"}));
  ASSERT_TRUE(root->module.has_value());
  EXPECT_EQ(root->module->path, "example.com/m");
  EXPECT_EQ(root->module->dir, "/src/m");
  EXPECT_EQ(root->module->goVersion, "1.22");
  EXPECT_TRUE(root->module->main);
  // Errors of dependencies land in the same list, in order. An empty Pos and a missing Pos both
  // give the bare message, without a leading ": ".
  EXPECT_EQ(root->errors, (std::vector<std::string>{"first", "second"}));
  // Listed without CompiledGoFiles (its build step failed): the Go files stand in.
  EXPECT_EQ(root->compiledGoFiles, (std::vector<std::string>{"/src/m/main.go", "/src/m/other.go"}));

  // An unknown import path gives null, so callers must check before using the result.
  EXPECT_EQ(graph.find("example.com/absent"), nullptr);
}

// No output and whitespace alone both succeed with an empty graph; neither is reported as a
// truncated listing.
TEST(ListingReader, EmptyListingIsAnEmptyGraph) {
  for (std::string_view listing : {"", "  \n\t\n"}) {
    ListResult result = readPackageListing(listing);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.graph->all.empty());
    EXPECT_TRUE(result.graph->roots.empty());
  }
}

TEST(ListingReader, FirstPackageOfAnImportPathWinsTheIndex) {
  // Both records stay in all, so its size can exceed the number of distinct import paths, and the
  // index keeps pointing at the first.
  ListResult result = readPackageListing(R"({"ImportPath": "a", "Name": "first"} {"ImportPath": "a", "Name": "second"})");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.graph->all.size(), 2u);
  EXPECT_EQ(result.graph->find("a")->name, "first");
}

TEST(ListingReader, RejectsUnreadableListings) {
  struct Case {
    const char* label;
    std::string_view listing;
    std::string_view expectedFragment;
  };
  // Byte offsets count from 0 and packages from 1. The object {"ImportPath": "a"} takes bytes 0 to
  // 18 and the separator byte 19, so whatever follows starts at byte 20. For a truncated object
  // the offset is that of its opening brace, not the end of the text. A field error names the
  // package as "1 (a)", but with the colon missing no import path could be read, and the number
  // stands alone.
  const Case cases[] = {
      {"truncated object", R"({"ImportPath": "a"} {"ImportPath": "b", "GoFiles": ["x.go")", "unterminated JSON object at byte 20"},
      {"not an object", R"({"ImportPath": "a"} ["b"])", "expected a JSON object at byte 20"},
      {"text between objects", "{\"ImportPath\": \"a\"}\ngo: warning\n", "expected a JSON object at byte 20"},
      {"missing ImportPath", R"({"ImportPath": "a"} {"Name": "b"})", "package 2 has no ImportPath"},
      {"empty ImportPath", R"({"ImportPath": ""})", "package 1 has no ImportPath"},
      {"wrong field type", R"({"ImportPath": "a", "GoFiles": "x.go"})", "package 1 (a), field GoFiles:"},
      {"wrong element type", R"({"ImportPath": "a", "Imports": ["b", 3]})", "package 1 (a), field Imports:"},
      {"wrong bool", R"({"ImportPath": "a", "DepOnly": "yes"})", "package 1 (a), field DepOnly:"},
      {"bad module", R"({"ImportPath": "a", "Module": {"Main": 1}})", "package 1 (a), field Module:"},
      {"invalid JSON inside", R"({"ImportPath": "a", "Name": nope})", "package 1 (a), field Name:"},
      {"missing colon", R"({"ImportPath" "a"})", "package 1:"},
      {"mismatched bracket", R"({"ImportPath": "a"])", "package 1"},
  };
  for (const Case& c : cases) {
    ListResult result = readPackageListing(c.listing);
    EXPECT_FALSE(result.ok()) << c.label;
    // The prefix must stand at position 0 for every kind of failure, while the fragment may follow
    // anywhere. Fragments stop at "field GoFiles:" and the like, so the wording of the detail
    // after them can change without breaking the test.
    EXPECT_EQ(result.error.rfind("cannot read go list output: ", 0), 0u) << c.label << ": " << result.error;
    EXPECT_NE(result.error.find(c.expectedFragment), std::string::npos) << c.label << ": " << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << c.label;
  }
}

}  // namespace
}  // namespace golang::load
