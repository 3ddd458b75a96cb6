// syntax_dump: prints our parser's trees in the canonical dump form of
// tests/oracle/syntaxdump, for scripts/compare-syntax.
//
// Usage: syntax_dump [--timeout=SECONDS] FILE...   (or the paths on stdin,
// one per line). Each file's output is written and flushed only once it is
// complete and ends with "## end", so after a crash the first file without
// its "## end" is the one that crashed. A file that takes longer than the
// timeout (default 20 s) ends the process with status 124, naming the file
// on stderr.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/deep_stack.h"
#include "golang/source/position_table.h"
#include "golang/syntax/parser.h"
#include "tree_dump.h"

namespace {

const char* currentPath = "";

void onTimeout(int) {
  static const char prefix[] = "syntax_dump: timeout on ";
  (void)!write(STDERR_FILENO, prefix, sizeof prefix - 1);
  (void)!write(STDERR_FILENO, currentPath, std::strlen(currentPath));
  (void)!write(STDERR_FILENO, "\n", 1);
  _exit(124);
}

bool readWholeFile(const std::string& path, std::string& content, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = "read error";
    return false;
  }
  content = std::move(buffer).str();
  return true;
}

void dumpFile(const std::string& path, std::string& out) {
  out.clear();
  std::string content, error;
  if (!readWholeFile(path, content, error)) {
    out += "## unreadable " + path + "\n#! ";
    gomodel::tools::appendEscaped(error, out);
    out += "\n## end\n";
    return;
  }
  golang::source::PositionTable table;
  golang::source::Arena arena;
  const golang::source::FileBuffer* buffer = table.addFile(path, std::move(content));
  std::vector<golang::syntax::SyntaxError> errors;
  golang::syntax::File* file =
      golang::syntax::parseFile(arena, *buffer, golang::syntax::ParseMode::Full, &errors);
  if (!errors.empty()) {
    out += "## error " + path + "\n#! ";
    golang::source::Position where = table.position(errors.front().pos);
    out += std::to_string(where.line) + ":" + std::to_string(where.column) + ": ";
    gomodel::tools::appendEscaped(errors.front().message, out);
    out += "\n## end\n";
    return;
  }
  out += "## ok " + path + "\n";
  gomodel::tools::appendTreeDump(table, file, out);
  out += "## end\n";
}

}  // namespace

int dumpMain(int argc, char** argv) {
  unsigned timeoutSeconds = 20;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--timeout=", 0) == 0) {
      timeoutSeconds = static_cast<unsigned>(std::strtoul(arg.c_str() + 10, nullptr, 10));
    } else {
      paths.push_back(std::move(arg));
    }
  }
  bool fromStdin = paths.empty();
  signal(SIGALRM, onTimeout);

  std::string out;
  auto run = [&](const std::string& path) {
    currentPath = path.c_str();
    alarm(timeoutSeconds);
    dumpFile(path, out);
    alarm(0);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  };
  if (fromStdin) {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty()) run(line);
    }
  } else {
    for (const std::string& path : paths) run(path);
  }
  return 0;
}

// Files may nest as deep as go/parser allows: dump on a deep stack, as gomodel runs.
int main(int argc, char** argv) {
  int status = 1;
  golang::source::runOnDeepStack([&] { status = dumpMain(argc, argv); });
  return status;
}
