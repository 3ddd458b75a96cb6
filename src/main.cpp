// gomodel: analyse the Go module in the directory given as the one argument
// and print "OK" and its JSON model, or one "Error: " line. Everything goes
// to standard output; the JSON text is built whole before anything is printed.
// The work runs on a thread with a deep stack: every pass recurses along
// syntax trees that may nest as deep as go/parser accepts.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "golang/source/deep_stack.h"
#include "parser/parser.h"

namespace {

// fail prints the one error line. Messages that span lines (the go.mod
// reader lists one error per line, as the toolchain does) are joined with "; ".
int fail(std::string_view message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.remove_suffix(1);
  std::string line = "Error: ";
  for (char c : message) {
    if (c == '\r') continue;
    if (c == '\n') {
      line.append("; ");
    } else {
      line.push_back(c);
    }
  }
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  return 1;
}

int run(int argc, char** argv) {
  if (argc != 2) return fail("expecting exactly one directory as argument.");
  parser::ParseResult parsed = parser::Parse(argv[1]);
  if (!parsed.ok()) return fail(parsed.error);
  parser::JsonText json = parsed.module->MarshalJSON();
  if (!json.ok()) return fail(json.error);
  json.text.insert(0, "OK\n");
  json.text.push_back('\n');
  if (std::fwrite(json.text.data(), 1, json.text.size(), stdout) != json.text.size() ||
      std::fflush(stdout) != 0) {
    return 1;  // stdout is gone; there is nowhere left to report it
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 1;
  golang::source::runOnDeepStack([&] {
    try {
      status = run(argc, argv);
    } catch (const std::bad_alloc&) {
      status = fail("out of memory");
    } catch (const std::exception& e) {
      status = fail(std::string("internal error: ") + e.what());
    }
  });
  return status;
}
