// gomodel: analyse the Go module in the directory given as the one argument
// and print "OK" and its JSON model, or one "Error: " line. Everything goes
// to standard output; the JSON text is built whole before anything is printed.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "parser/parser.h"

namespace {

int fail(std::string_view message) {
  std::string line = "Error: ";
  line.append(message);
  // A message never spans lines: the output is one line.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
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
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  } catch (const std::exception& e) {
    return fail(std::string("internal error: ") + e.what());
  }
}
