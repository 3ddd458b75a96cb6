// gomodel: analyse the Go module in the directory given as the one argument
// and print "OK" and its JSON model, or one "Error: " line. Everything goes
// to standard output. Nothing is printed before the model is known to be
// writable whole (a walk over its records meets every error the text could);
// the text then goes out in pieces, so that it is never held whole beside
// the model. Only when the analysis ended while go list still ran is the
// text written whole before the listing confirms it (the wait is idle time
// there), once the trees and checker, far larger, have been freed.
// The work runs on a thread with a deep stack: every pass recurses along
// syntax trees that may nest as deep as go/parser accepts.
//
// When standard output is closed, or its reader goes away (a closed pipe),
// there is nowhere to print: gomodel then exits with status 1, silently,
// instead of dying of SIGPIPE.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "golang/source/deep_stack.h"
#include "parser/front_end.h"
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

// Set once the first byte of the model is out: from then on a failure can
// only end the output, not replace it with an error line.
bool printing = false;

int run(int argc, char** argv) {
  if (argc != 2) return fail("expecting exactly one directory as argument.");
  parser::ParseResult parsed = parser::Parse(argv[1]);
  if (!parsed.ok()) return fail(parsed.error);
  // The trees and checker are freed on another core while the text goes out.
  parser::LoadRelease releasing = parser::releaseLoad();
  // The text may have been written while go list ran; else it is written now.
  const bool written = !parsed.jsonAhead.empty();
  if (!written) {
    if (std::string error = parsed.module->JsonError(); !error.empty()) return fail(error);
  }
  printing = true;
  auto write = [](std::string_view text) { return std::fwrite(text.data(), 1, text.size(), stdout) == text.size(); };
  if (!write("OK\n")) return 1;  // stdout is gone; there is nowhere left to report it
  if (written) {
    for (const std::string& piece : parsed.jsonAhead) {
      if (!write(piece)) return 1;
    }
  } else if (!parsed.module->WriteJSON(write, parser::jsonPieceSize)) {
    return 1;
  }
  if (!write("\n") || std::fflush(stdout) != 0) return 1;
  return 0;
}

}  // namespace

// guardStandardStreams makes writes to a closed pipe fail with EPIPE instead
// of killing the process (children get default SIGPIPE handling back), and
// fills a closed standard input or error with /dev/null, so that no file or
// pipe opened later takes their numbers. It returns false when standard
// output is closed.
bool guardStandardStreams() {
  ::signal(SIGPIPE, SIG_IGN);
  for (int fd : {STDIN_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) == -1) {
      int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      if (opened != -1 && opened != fd) ::close(opened);  // another gap took it; leave things be
    }
  }
  return ::fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

int main(int argc, char** argv) {
  if (!guardStandardStreams()) return 1;
  int status = 1;
  golang::source::runOnDeepStack([&] {
    try {
      status = run(argc, argv);
    } catch (const std::bad_alloc&) {
      status = printing ? 1 : fail("out of memory");
    } catch (const std::exception& e) {
      status = printing ? 1 : fail(std::string("internal error: ") + e.what());
    }
  });
  return status;
}
