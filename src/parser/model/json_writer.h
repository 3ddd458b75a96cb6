// JsonWriter: appends compact JSON to one growing buffer, or hands it to a
// sink in pieces as it goes, with the standard JSON encoding's HTML-safe
// string escaping.
//
// Owns: nothing but the first error met; the buffer is the caller's.
// Calls: the C++ runtime only.
//
// Records write themselves through it (json_form.cpp): a writer that failed
// keeps writing, so callers check failed() once at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace parser {

// writeDecimal writes value in decimal at out, which has room for 20 bytes,
// and returns the end. Ids and line numbers, most of the text's numbers,
// are below 10^8: they go two digits at a time without a call.
char* writeDecimalLong(char* out, std::int64_t value);
inline char* writeDecimal(char* out, std::int64_t value) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  if (value < 0 || value >= 100000000) return writeDecimalLong(out, value);
  auto v = static_cast<std::uint32_t>(value);
  const int digits = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4
                   : v < 100000 ? 5 : v < 1000000 ? 6 : v < 10000000 ? 7 : 8;
  char* const end = out + digits;
  char* p = end;
  while (v >= 100) {
    p -= 2;
    const char* pair = kPairs + 2 * (v % 100);
    p[0] = pair[0];
    p[1] = pair[1];
    v /= 100;
  }
  if (v >= 10) {
    p[-2] = kPairs[2 * v];
    p[-1] = kPairs[2 * v + 1];
  } else {
    p[-1] = static_cast<char>('0' + v);
  }
  return end;
}

// appendJsonString appends text as a JSON string: quotes, backslash and
// control bytes escaped, < > & and U+2028/U+2029 as \u escapes, every byte
// where no valid UTF-8 sequence begins as \ufffd, everything else copied.
void appendJsonString(std::string& out, std::string_view text);

class JsonWriter {
 public:
  // A writer that appends to out.
  explicit JsonWriter(std::string& out) : out_(out) {}

  // A writer that hands its text to sink in pieces: each time a record ends
  // with at least chunkSize bytes waiting, and at flush. Once sink returns
  // false (its reader went away) nothing more is handed over.
  using Sink = std::function<bool(std::string_view)>;
  JsonWriter(std::string& out, Sink sink, std::size_t chunkSize)
      : out_(out), sink_(std::move(sink)), chunkSize_(chunkSize) {}

  void raw(std::string_view text) { out_.append(text); }
  void raw(char c) { out_.push_back(c); }
  void string(std::string_view text) { appendJsonString(out_, text); }
  void integer(std::int64_t value);
  void null() { out_.append("null"); }

  // recordEnd marks the end of a record: a streaming writer may hand over
  // its text here.
  void recordEnd() {
    if (sink_ && out_.size() >= chunkSize_) flush();
  }
  // flush hands over what is waiting; false once the sink has failed.
  bool flush();

  // fail records the first error; later ones are dropped.
  void fail(std::string_view message) {
    if (error_.empty()) error_ = message;
  }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::string& out_;
  Sink sink_;
  std::size_t chunkSize_ = 0;
  bool sinkFailed_ = false;
  std::string error_;
};

}  // namespace parser
