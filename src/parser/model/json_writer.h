// JsonWriter: appends compact JSON to one growing buffer, with the standard
// JSON encoding's HTML-safe string escaping.
//
// Owns: nothing but the first error met; the buffer is the caller's.
// Calls: the C++ runtime only.
//
// Records write themselves through it (json_form.cpp): a writer that failed
// keeps writing, so callers check failed() once at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parser {

// appendJsonString appends text as a JSON string: quotes, backslash and
// control bytes escaped, < > & and U+2028/U+2029 as \u escapes, every byte
// where no valid UTF-8 sequence begins as \ufffd, everything else copied.
void appendJsonString(std::string& out, std::string_view text);

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void raw(std::string_view text) { out_.append(text); }
  void raw(char c) { out_.push_back(c); }
  void string(std::string_view text) { appendJsonString(out_, text); }
  void integer(std::int64_t value);
  void null() { out_.append("null"); }

  // fail records the first error; later ones are dropped.
  void fail(std::string_view message) {
    if (error_.empty()) error_ = message;
  }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::string& out_;
  std::string error_;
};

}  // namespace parser
