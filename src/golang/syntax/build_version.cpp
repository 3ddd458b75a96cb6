/*
 * Turns a build constraint line into a Go version string by recursive descent, folding versions as
 * it goes instead of building a tree. The entry function checks and strips the prefix, then runs a
 * one-use parser from || down through && and ! to tags and parentheses. The levels share one
 * lookahead token, which lex must load before parsing starts, and a failure flag that is never
 * cleared, so the outcome can be judged once at the end.
 */
#include "golang/syntax/build_version.h"

#include <cstdint>

#include "golang/syntax/scanner.h"

namespace golang::syntax {

namespace {

// A build expression is evaluated straight to its minimum version: -1 means
// "implies no version". Negation flips which of AND/OR takes the max.
class BuildExprParser {
 public:
  explicit BuildExprParser(std::string_view text) : s_(text) {}

  bool parse(int* version) {
    lex();
    int v = parseOr(+1);
    // A leftover token, such as the second tag in "linux go1.21", also fails the parse, and
    // *version is then left untouched.
    if (failed_ || !tok_.empty()) return false;
    *version = v;
    return true;
  }

 private:
  static int andVersion(int x, int y) { return x > y ? x : y; }
  static int orVersion(int x, int y) { return x < y ? x : y; }

  int combine(bool isAnd, int sign, int x, int y) {
    // With the smaller value winning an OR, "go1.21 || linux" gives min(21, -1) = -1, since linux
    // alone can satisfy it. In "!(linux || !go1.21)" the sign is -1 at the ||, so the larger of -1
    // and 21 wins: 21.
    return (isAnd == (sign > 0)) ? andVersion(x, y) : orVersion(x, y);
  }

  int parseOr(int sign) {
    int x = parseAnd(sign);
    while (!failed_ && tok_ == "||") {
      lex();
      x = combine(false, sign, x, parseAnd(sign));
    }
    return x;
  }

  int parseAnd(int sign) {
    int x = parseNot(sign);
    while (!failed_ && tok_ == "&&") {
      lex();
      x = combine(true, sign, x, parseNot(sign));
    }
    return x;
  }

  int parseNot(int sign) {
    // depth_ is never decremented, so it counts the operands of the whole expression, which bounds
    // recursion too.
    if (++depth_ > 1000) failed_ = true;
    if (failed_) return -1;
    if (tok_ == "!") {
      lex();
      if (tok_ == "!") {
        failed_ = true;  // double negation is not allowed
        return -1;
      }
      return parseAtom(-sign);
    }
    return parseAtom(sign);
  }

  int parseAtom(int sign) {
    if (failed_) return -1;
    if (tok_ == "(") {
      lex();
      int x = parseOr(sign);
      if (tok_ != ")") failed_ = true;
      lex();
      return x;
    }
    // End of input and stray operators leave isTag_ false, so "go1.21 &&" fails here.
    if (!isTag_) {
      failed_ = true;
      return -1;
    }
    std::string_view tag = tok_;
    lex();
    // A negated tag sets no minimum: "!go1.21" holds only for older releases.
    return sign < 0 ? -1 : tagVersion(tag);
  }

  static int tagVersion(std::string_view tag) {
    if (tag == "go1") return 0;
    auto at = tag.find("go1.");
    if (at == std::string_view::npos) return -1;
    std::string_view digits = tag.substr(at + 4);
    // Nine digits at most keep n within a 32-bit int.
    if (digits.empty() || digits.size() > 9) return -1;
    int n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    return n;
  }

  void lex() {
    isTag_ = false;
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    if (i_ >= s_.size()) {
      tok_ = {};
      return;
    }
    char c = s_[i_];
    if (c == '(' || c == ')' || c == '!') {
      tok_ = s_.substr(i_++, 1);
      return;
    }
    if (c == '&' || c == '|') {
      if (i_ + 1 >= s_.size() || s_[i_ + 1] != c) {
        // The empty token set on failure looks like end of input, so callers must test failed_ as
        // well.
        failed_ = true;
        tok_ = {};
        return;
      }
      tok_ = s_.substr(i_, 2);
      i_ += 2;
      return;
    }
    std::size_t start = i_;
    while (i_ < s_.size()) {
      std::uint32_t width;
      std::int32_t ch = decodeRune(s_.data() + i_, static_cast<std::uint32_t>(s_.size() - i_), &width);
      bool ok = ch < 0x80 ? ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '.'
                          : isUnicodeLetter(ch) || isUnicodeDigit(ch);
      if (!ok) break;
      i_ += width;
    }
    if (i_ == start) {
      failed_ = true;
      tok_ = {};
      return;
    }
    tok_ = s_.substr(start, i_ - start);
    isTag_ = true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::string_view tok_;
  bool isTag_ = false;
  bool failed_ = false;
  int depth_ = 0;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimSpace(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string goVersionOfBuildLine(std::string_view line) {
  constexpr std::string_view kPrefix = "//go:build";
  if (line.substr(0, kPrefix.size()) != kPrefix) return {};
  std::string_view rest = trimSpace(line).substr(kPrefix.size());
  std::string_view expr = trimSpace(rest);
  // The end of the line is already trimmed, so equal sizes mean no space followed the prefix.
  if (rest.size() == expr.size() && !rest.empty()) return {};  // "//go:buildx" is no constraint
  int version = -1;
  if (!BuildExprParser(expr).parse(&version) || version < 0) return {};
  if (version == 0) return "go1";
  return "go1." + std::to_string(version);
}

}  // namespace golang::syntax
