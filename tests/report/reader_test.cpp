// What the model reader accepts and rejects.
#include <gtest/gtest.h>

#include "fixture.h"
#include "report/model_reader.h"

namespace report {
namespace {

// ReadModel is tried on this small model, on the larger cycle fixture and on broken variants of
// the small one. The text holds a struct S with id 1, its field X with id 2, and one nameless
// imported module. The rejection cases edit it by exact substring, so a change to its wording or
// brackets must be carried over to them.
constexpr const char* kSmall =
    R"(["Module","m","/m",[["Package","p",".","m",[["Source","p.go",[["Struct",1,"S",3,[],[["Variable",2,"X",3,[],null,"int"]],[]]]]]]],[["Module","","",[],null]]])";

TEST(ModelReaderTest, ReadsRecordsWithOrWithoutTheOkLine) {
  for (std::string prefix : {"", "OK\n", "OK\r\n"}) {
    ReadResult read = ReadModel(prefix + kSmall + "\n");
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.model.elements.size(), 2u);
    // The parent is a position in elements, not an id: S has id 1 but stands at 0.
    EXPECT_EQ(read.model.elements[1].parent, 0u);
    EXPECT_EQ(read.model.modules.size(), 2u);
  }
  Model model = fixtureModel("cycle.json");
  EXPECT_EQ(model.elements.size(), 8u);
  EXPECT_EQ(model.dependencies.size(), 8u);
  // The four elements of package a come first, which puts the method G of package b at index 4.
  EXPECT_EQ(model.elements[4].receiver, "*T");
  EXPECT_EQ(model.elements[4].metrics.cyclomatic, 5);
}

TEST(ModelReaderTest, RejectsBadInputWithOneLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;  // a part of the error
  };
  const std::string small = kSmall;
  // Changes the first match only. A pattern that does not occur makes text.replace throw, so a
  // stale case cannot pass unnoticed.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string text = small;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Each edit aims at one rule and leaves the rest valid: the SEES dependency points at the
  // existing element 2, while the USES one has a known kind but names 9, where only ids 1 and 2
  // exist. The short record loses its last list, going from 7 items to 6.
  const Case cases[] = {
      {"gomodel's error line", "Error: expecting exactly one directory as argument.\n",
       "gomodel reported an error: expecting exactly one directory as argument."},
      {"empty", "OK\n\n", "the input is empty"},
      {"not JSON", "OK\n[\"Module\",", "the input is not JSON"},
      {"trailing text", small + " x", "the input is not JSON"},
      {"not a module", "[1,2,3]", "expected a \"Module\" record"},
      {"unknown element", replace("\"Struct\"", "\"Class\""), "unknown record \"Class\""},
      {"short record", replace(",[]]]]]]]", "]]]]]]"), "a \"Struct\" record has 6 items instead of 7"},
      {"text where a number goes", replace("\"S\",3", "\"S\",\"3\""), "an element's line is not an integer"},
      {"unknown dependency kind", replace("\"S\",3,[]", "\"S\",3,[[\"SEES\",2,3]]"), "unknown dependency kind \"SEES\""},
      {"dangling dependency", replace("\"S\",3,[]", "\"S\",3,[[\"USES\",9,3]]"), "refers to element 9"},
      {"two elements, one id", replace("\"Variable\",2", "\"Variable\",1"), "two elements have the id 1"},
      {"imported module with imports", replace("[],null]", "[],[[\"Module\",\"z\",\"\",[],null]]]"),
       "lists imported modules of its own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult read = ReadModel(c.text);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
    EXPECT_EQ(read.error.find('\n'), std::string::npos);
    // A rejected input must not hand over the elements read before the error.
    EXPECT_TRUE(read.model.elements.empty());
  }
}

}  // namespace
}  // namespace report
