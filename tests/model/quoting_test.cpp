// The two string escapers side by side: Go's %q (text renderings) and the
// HTML-safe JSON string. Expected texts were taken from strconv.Quote and
// encoding/json.Marshal on the same inputs.
#include <gtest/gtest.h>

#include <string>

#include "parser/model/go_quote.h"
#include "parser/model/json_writer.h"

namespace parser {
namespace {

// One input with the text each escaper must give for it, quotes included. The input is a
// std::string rather than a char pointer so that it can hold a NUL byte.
struct QuotingCase {
  const char* what;
  std::string input;
  std::string goQuoted;
  std::string json;
};

const QuotingCase quotingCases[] = {
    {"empty", "", R"("")", R"("")"},
    {"plain with space", "a b", R"("a b")", R"("a b")"},
    {"quote and backslash", "\"\\", R"("\"\\")", R"("\"\\")"},
    {"NUL", std::string(1, '\0'), R"("\x00")", R"("\u0000")"},
    {"named controls", "\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")", R"("\u0007\b\f\n\r\t\u000b")"},
    {"escape and DEL", "\x1b\x7f", R"("\x1b\x7f")", "\"\\u001b\x7f\""},
    {"stray 0xFF", "\xff", R"("\xff")", R"("\ufffd")"},
    {"stray continuation", "\x80" "abc", R"("\x80abc")", R"("\ufffdabc")"},
    {"overlong NUL", "\xc0\x80", R"("\xc0\x80")", R"("\ufffd\ufffd")"},
    {"encoded surrogate", "\xed\xa0\x80", R"("\xed\xa0\x80")", R"("\ufffd\ufffd\ufffd")"},
    {"above U+10FFFF", "\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")", R"("\ufffd\ufffd\ufffd\ufffd")"},
    {"truncated at end", "\xe2\x82", R"("\xe2\x82")", R"("\ufffd\ufffd")"},
    {"truncated before ASCII", "\xe2\x82x", R"("\xe2\x82x")", R"("\ufffd\ufffdx")"},
    {"truncated four-byte", "\xf0\x9f\x98", R"("\xf0\x9f\x98")", R"("\ufffd\ufffd\ufffd")"},
    {"no-break space", "\u00a0", R"("\u00a0")", "\"\u00a0\""},
    {"line separator", "\u2028\u2029", R"("\u2028\u2029")", R"("\u2028\u2029")"},
    {"emoji", "\U0001F600", "\"\U0001F600\"", "\"\U0001F600\""},
    {"tag character", "\U000E0001", R"("\U000e0001")", "\"\U000E0001\""},
    {"zero-width space", "\u200b", R"("\u200b")", "\"\u200b\""},
    {"byte order mark", "\ufeff", R"("\ufeff")", "\"\ufeff\""},
    {"letters", "\u00e9\u65e5\u672c", "\"\u00e9\u65e5\u672c\"", "\"\u00e9\u65e5\u672c\""},
    {"valid U+FFFD", "\ufffd", "\"\ufffd\"", "\"\ufffd\""},
    {"last code point", "\U0010FFFF", R"("\U0010ffff")", "\"\U0010FFFF\""},
    {"C1 control", "\u0085", R"("\u0085")", "\"\u0085\""},
    {"unassigned", "\u0378", R"("\u0378")", "\"\u0378\""},
    {"HTML characters", "chan<- int a&b>c", R"("chan<- int a&b>c")", R"("chan\u003c- int a\u0026b\u003ec")"},
    {"slash", "/x/", R"("/x/")", R"("/x/")"},
};

TEST(Quoting, GoQuoteAndJsonStringAgreeWithTheToolchain) {
  for (const QuotingCase& c : quotingCases) {
    // Fresh strings for each case, because both functions append and would otherwise carry over
    // the previous text.
    std::string quoted, json;
    appendGoQuoted(quoted, c.input);
    appendJsonString(json, c.input);
    EXPECT_EQ(quoted, c.goQuoted) << c.what;
    EXPECT_EQ(json, c.json) << c.what;
  }
}

// Neither call may clear or overwrite the string: the prefix x= stays, followed by the two quoted
// texts with no separator between them.
TEST(Quoting, EscapesAppendToWhatIsThere) {
  std::string out = "x=";
  appendJsonString(out, "a\tb");
  appendGoQuoted(out, "a\tb");
  EXPECT_EQ(out, R"(x="a\tb""a\tb")");
}

}  // namespace
}  // namespace parser
