/*
 * Folds text in one pass: a blank is owed only once output exists and written before the next
 * character, so neither end keeps one.
 */
#include "golang/load/one_line.h"

namespace golang::load {

std::string oneLine(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  bool pendingBlank = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      pendingBlank = !folded.empty();
      continue;
    }
    if (pendingBlank) folded.push_back(' ');
    pendingBlank = false;
    folded.push_back(c);
  }
  return folded;
}

}  // namespace golang::load
