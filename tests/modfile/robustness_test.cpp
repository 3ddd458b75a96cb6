// The reader must survive any bytes: no crash, hang or out-of-bounds read
// (run under the sanitizer build), and always either a file or errors.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "golang/modfile/modfile.h"

namespace {

// Malformed, oversized and randomly edited go.mod text goes through parseStrict, and
// expectConsistent judges the result by its shape alone. Which error comes back does not matter: a
// file must be present exactly when the error list and the error text are both empty. The
// entry-counting test also looks inside the parsed file.
void expectConsistent(std::string_view content) {
  const auto result = golang::modfile::parseStrict("go.mod", content);
  EXPECT_NE(result.file.has_value(), !result.errors.empty());
  EXPECT_EQ(result.file.has_value(), result.error.empty());
}

TEST(Robustness, HostileInputs) {
  // The first two inputs need an explicit length, because a plain literal would end at its NUL:
  // "module x", the NUL, "y" and the newline make 11 bytes.
  const std::string hostile[] = {
      std::string("module x\0y\n", 11),
      std::string(1, '\0'),
      "\xff\xfe\xfd",
      "module \xed\xa0\x80\n",             // an encoded surrogate
      "module \xf4\x90\x80\x80\n",         // beyond U+10FFFF
      "module \xe2\x82",                   // truncated at end of input
      "require \"\xff\\",                  // escape at end of input
      "require \"a\\\nb\" v1.0.0\n",        // escaped newline inside a string
      "require \"\\xff\\377\\U0010ffff\" v1.0.0\n",
      "require \"\\U00110000\" v1.0.0\n",
      "((((((((((\n))))))))))\n",
      ")\n)\n)\n(\n",
      "require (\n(\n(\n",
      "require ( ) ( ) ( )\n",
      "retract [ , ] ,\n",
      "/",
      "//",
      "/*",
      "\"",
      "`",
      "module x //",
  };
  for (const std::string& content : hostile) {
    SCOPED_TRACE(testing::PrintToString(content));
    expectConsistent(content);
  }
}

TEST(Robustness, HugeLinesAndManyLines) {
  expectConsistent("module " + std::string(1 << 20, 'a') + "\n");
  expectConsistent("module x // " + std::string(1 << 20, '/') + "\n");
  // With no closing quote or newline, the string runs up to the end of the input.
  expectConsistent("require \"" + std::string(1 << 20, 'b'));
  std::string manyEntries = "module example.com/m\nrequire (\n";
  for (int i = 0; i < 20000; ++i) manyEntries += "\texample.com/m" + std::to_string(i) + " v1.0.0 // indirect\n";
  manyEntries += ")\n";
  const auto result = golang::modfile::parseStrict("go.mod", manyEntries);
  // Stops the test here on failure, as the next lines dereference the optional.
  ASSERT_TRUE(result.file.has_value());
  EXPECT_EQ(result.file->requirements.size(), 20000u);
  EXPECT_EQ(result.file->requirements.back().line, 20002);
}

TEST(Robustness, RandomMutationsOfAValidFile) {
  const std::string seed =
      "module example.com/m\n\ngo 1.22\n\nrequire (\n\texample.com/a v1.2.3 // indirect\n\t\"example.com/b\" v1.0\n)\n"
      "replace example.com/a v1.2.3 => ../a\nretract [v1.0.0, v1.0.1]\n";
  // Bytes are drawn singly, so the multi-byte sequences at the end mostly arrive broken.
  const std::string alphabet = "\"`()[]{},/\\*\n\r\t\v =>v1.\xff\xc2\xa0\xe2\x80";
  // A fixed seed gives the same 3000 inputs in every run.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string content = seed;
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int e = 0; e < edits; ++e) {
      // The + 1 lets an edit land at the very end and keeps the modulus above zero should the
      // content become empty. Erasing there removes nothing, and a count past the end is cut
      // short.
      const std::size_t at = random() % (content.size() + 1);
      switch (random() % 3) {
        case 0: content.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        case 1: content.erase(at, random() % 4); break;
        default: content.insert(at, 1, static_cast<char>(random() % 256)); break;
      }
    }
    expectConsistent(content);
  }
}

}  // namespace
