/*
 * Turns the text of a go.mod into a ModFile, or into the list of messages saying why it can't.
 * parseStrict first builds the syntax tree, and a syntax error ends the work there with that one
 * message. Otherwise a DirectiveReader takes the statements in order and sends each line by its
 * verb to a read method, which checks the arguments and either stores one value or reports one
 * error and returns. The helpers pass back an Outcome, so the first failed check decides the
 * message. Seen flags carry over from line to line to catch repeated directives. The file is
 * handed out only when no line reported an error.
 */
#include "golang/modfile/modfile.h"

#include <span>

#include "golang/modfile/go_text.h"
#include "golang/modfile/module_version.h"
#include "golang/modfile/syntax.h"

namespace golang::modfile {
namespace {

using syntax::Line;
using syntax::Position;
using Args = std::span<const std::string_view>;

std::string positionPrefix(std::string_view fileName, Position position) {
  // The column is shown only when the line does not start at column 1.
  if (position.column > 1) {
    return std::string(fileName) + ":" + std::to_string(position.line) + ":" + std::to_string(position.column) + ": ";
  }
  if (position.line > 0) return std::string(fileName) + ":" + std::to_string(position.line) + ": ";
  if (!fileName.empty()) return std::string(fileName) + ": ";
  return {};
}

// directivePrefix names the directive and module an error is about.
std::string directivePrefix(std::string_view verb, std::string_view modulePath) {
  if (!modulePath.empty()) return std::string(verb) + " " + std::string(modulePath) + ": ";
  if (!verb.empty()) return std::string(verb) + ": ";
  return {};
}

// The reason always comes last, after "invalid: ". readRetract passes an empty modulePath, so its
// messages start with "retract: " instead of naming a module.
std::string invalidVersion(std::string_view verb, std::string_view modulePath, std::string_view version,
                           std::string_view reason) {
  return directivePrefix(verb, modulePath) + "version " + text::quote(version) + " invalid: " + std::string(reason);
}

// containsAny is find_first_of without its per-byte search of the set.
bool containsAny(std::string_view text, std::string_view set) {
  bool member[256] = {};
  // The cast keeps the index in 0..255: where char is signed, a UTF-8 byte above 127 would
  // otherwise index before the table.
  for (char c : set) member[static_cast<unsigned char>(c)] = true;
  for (char c : text) {
    if (member[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

// Outcome is a value or the message explaining why there is none.
struct Outcome {
  // Success is judged by the error text alone, so an empty value is still a valid result and an
  // error must never be stored with an empty message. A default Outcome counts as success with an
  // empty value; readReplace relies on this for versions that are left out.
  std::string value;
  std::string error;
  bool failed() const { return !error.empty(); }
};

// readString gives the value of a path-like token: a "..." literal is
// decoded; any other quote character is reserved and rejected.
Outcome readString(std::string_view token) {
  // Only the first character selects decoding. A backquoted token therefore falls through to the
  // quote check below and is rejected, although the lexer accepts it as a string.
  if (token.starts_with('"')) {
    auto unquoted = text::unquoteInterpreted(token);
    if (!unquoted) return {{}, "invalid syntax"};
    return {std::move(*unquoted), {}};
  }
  if (containsAny(token, "\"'`")) return {{}, "unquoted string cannot contain quote"};
  return {std::string(token), {}};
}

// readVersion gives the canonical version of a token; errors carry the
// directive prefix but not the position.
Outcome readVersion(std::string_view verb, std::string_view modulePath, std::string_view token) {
  // The version goes through readString too, so it may be written as a "..." literal. If that
  // fails the message shows the raw token; if only the version form is wrong it shows the decoded
  // value.
  Outcome raw = readString(token);
  if (raw.failed()) return {{}, invalidVersion(verb, modulePath, token, raw.error)};
  std::string canonical = version::canonical(raw.value);
  // version::canonical returns an empty string for anything that is not a semantic version, so
  // empty can't be mistaken for a valid result.
  if (canonical.empty()) return {{}, invalidVersion(verb, modulePath, raw.value, "must be of the form v1.2.3")};
  return {std::move(canonical), {}};
}

// isGoVersion accepts "1.N", "1.N.P" and either followed by a pre-release
// like "rc1"; numbers have no leading zeros and the major is not 0.
bool isGoVersion(std::string_view version) {
  // Walks the text once with a shared index. For "1.21rc1" the numbers end at index 4, the letters
  // "rc" at 6 and the digit at 7, which is the size, so it is accepted. "1.21rc" fails because no
  // digit follows the letters.
  std::size_t at = 0;
  auto isDigit = [&](std::size_t i) { return i < version.size() && version[i] >= '0' && version[i] <= '9'; };
  auto isLower = [&](std::size_t i) { return i < version.size() && version[i] >= 'a' && version[i] <= 'z'; };
  auto takeNumber = [&](bool allowZero) {
    const std::size_t start = at;
    while (isDigit(at)) ++at;
    if (at == start) return false;
    // With allowZero a lone "0" passes, as in "1.0", but "01" does not. The index has already
    // moved when this fails, so callers must give up at once, as they do.
    if (version[start] == '0') return allowZero && at - start == 1;
    return true;
  };
  if (!takeNumber(false)) return false;
  if (at >= version.size() || version[at] != '.') return false;
  ++at;
  if (!takeNumber(true)) return false;
  if (at < version.size() && version[at] == '.') {
    ++at;
    if (!takeNumber(true)) return false;
  }
  if (at == version.size()) return true;
  const std::size_t lettersStart = at;
  while (isLower(at)) ++at;
  const std::size_t digitsStart = at;
  while (isDigit(at)) ++at;
  // All three tests are needed: nothing may be left over, and both the letters and the digits must
  // be present.
  return at == version.size() && digitsStart > lettersStart && at > digitsStart;
}

// Only the "go1." prefix is compared; the text after it is not examined here.
bool isToolchainName(std::string_view name) { return name == "default" || name == "go1" || name.starts_with("go1."); }

// isDirectoryPath: rooted or ./, ../ paths, in Unix or Windows spelling,
// since a go.mod may travel between systems.
bool isDirectoryPath(std::string_view path) {
  // Two characters are enough for a drive letter, so "C:" and "C:dir" count as directory paths
  // just like "C:\dir".
  const bool driveLetter = path.size() >= 2 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                           path[1] == ':';
  return path == "." || path.starts_with("./") || path.starts_with(".\\") || path == ".." ||
         path.starts_with("../") || path.starts_with("..\\") || path.starts_with("/") || path.starts_with("\\") ||
         driveLetter;
}

// isIndirect: the line's own comment reads "// indirect" or "// indirect; ...".
bool isIndirect(std::string_view trailingComment) {
  // The slashes go before the split into words, so "//indirect" is recognised as well as "//
  // indirect". With more words the first must carry the semicolon: "// indirect; why" counts, "//
  // indirect why" does not.
  if (trailingComment.starts_with("//")) trailingComment.remove_prefix(2);
  const auto words = text::fields(trailingComment);
  return (words.size() == 1 && words[0] == "indirect") || (words.size() > 1 && words[0] == "indirect;");
}

std::string join(const std::vector<std::string_view>& words) {
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += words[i];
  }
  return joined;
}

// DirectiveReader interprets statements into a ModFile, collecting one
// error per bad directive.
class DirectiveReader {
 public:
  // The name is kept as a view, so the caller's string must outlive the reader.
  explicit DirectiveReader(std::string_view fileName) : fileName_(fileName) {}

  void read(const syntax::Statement& statement) {
    const Line& head = statement.head;
    // On a single line the first token is the verb and the rest are arguments; in a block the verb
    // comes from the head and all tokens of an entry are arguments. The read methods therefore see
    // the same argument list for both forms. front() relies on the parser putting at least one
    // token in every head.
    if (!statement.isBlock) {
      apply(head, head.tokens.front(), Args(head.tokens).subspan(1));
      return;
    }
    // A head with extra tokens, such as "require x (", is no valid block either. The entries are
    // then skipped, so a bad block gives one error however many lines it has.
    if (head.tokens.size() == 1 && isBlockVerb(head.tokens.front())) {
      for (const Line& entry : statement.entries) apply(entry, head.tokens.front(), Args(entry.tokens));
      return;
    }
    report(head, "unknown block type: " + join(head.tokens));
  }

  // Both accessors hand out mutable references so that parseStrict can move the results out
  // instead of copying them.
  ModFile& file() { return file_; }
  std::vector<std::string>& errors() { return errors_; }

 private:
  // "go" and "toolchain" are missing because they are read only as single lines; a block of either
  // is reported as an unknown block type.
  static bool isBlockVerb(std::string_view verb) {
    return verb == "module" || verb == "godebug" || verb == "require" || verb == "exclude" || verb == "replace" ||
           verb == "retract" || verb == "tool" || verb == "ignore";
  }

  // Returns void so that the read methods can write "return report(...)" and stop at their first
  // error, which keeps it to one error a line. The position is the start of the line, not of the
  // offending token.
  void report(const Line& line, std::string message) {
    errors_.push_back(positionPrefix(fileName_, line.start) + message);
  }

  void apply(const Line& line, std::string_view verb, Args args) {
    if (verb == "module") return readModule(line, args);
    if (verb == "go") return readGo(line, args);
    if (verb == "toolchain") return readToolchain(line, args);
    if (verb == "godebug") return readGodebug(line, args);
    if (verb == "require" || verb == "exclude") return readRequireOrExclude(line, verb, args);
    if (verb == "replace") return readReplace(line, args);
    if (verb == "retract") return readRetract(line, args);
    if (verb == "tool" || verb == "ignore") return readToolOrIgnore(line, verb, args);
    // Reached only from single lines, since read() filters block verbs before it calls apply.
    report(line, "unknown directive: " + std::string(verb));
  }

  void readModule(const Line& line, Args args) {
    // The flag is shared by both forms, so a second entry inside one module block is reported as a
    // repeat too.
    if (moduleSeen_) return report(line, "repeated module statement");
    moduleSeen_ = true;  // even a malformed module line counts as the one module line
    if (args.size() != 1) return report(line, "usage: module module/path");
    Outcome path = readString(args[0]);
    if (path.failed()) return report(line, "invalid quoted string: " + path.error);
    file_.module = std::move(path.value);
  }

  void readGo(const Line& line, Args args) {
    if (goSeen_) return report(line, "repeated go statement");
    if (args.size() != 1) return report(line, "go directive expects exactly one argument");
    if (!isGoVersion(args[0])) {
      return report(line, "invalid go version '" + std::string(args[0]) + "': must match format 1.23.0");
    }
    // Set only after the checks, unlike moduleSeen_: a malformed go line gives its own error and a
    // later go line is still read rather than called a repeat. The toolchain line works the same
    // way.
    goSeen_ = true;
    file_.goVersion = args[0];
  }

  void readToolchain(const Line& line, Args args) {
    if (toolchainSeen_) return report(line, "repeated toolchain statement");
    if (args.size() != 1) return report(line, "toolchain directive expects exactly one argument");
    if (!isToolchainName(args[0])) {
      return report(line, "invalid toolchain version '" + std::string(args[0]) +
                              "': must match format go1.23.0 or default");
    }
    toolchainSeen_ = true;
    file_.toolchain = args[0];
  }

  void readGodebug(const Line& line, Args args) {
    if (args.size() != 1 || containsAny(args[0], "\"`',")) {
      return report(line, "usage: godebug key=value");
    }
    // Splits at the first "=", so "a=b=c" gives the key "a" and the value "b=c".
    const std::size_t equals = args[0].find('=');
    if (equals == std::string_view::npos) return report(line, "usage: godebug key=value");
    file_.godebugs.push_back(
        {std::string(args[0].substr(0, equals)), std::string(args[0].substr(equals + 1)), line.start.line});
  }

  void readRequireOrExclude(const Line& line, std::string_view verb, Args args) {
    if (args.size() != 2) return report(line, "usage: " + std::string(verb) + " module/path v1.2.3");
    // The path is read before the version because the version's error message names it.
    Outcome path = readString(args[0]);
    if (path.failed()) return report(line, "invalid quoted string: " + path.error);
    Outcome canonical = readVersion(verb, path.value, args[1]);
    if (canonical.failed()) return report(line, canonical.error);
    // split.suffix is a view into path.value, so it must be used before the path is moved into the
    // result below.
    const version::PathMajor split = version::splitPathMajor(path.value);
    if (!split.ok) return report(line, "invalid module path");
    // For "example.com/m/v2" the suffix is "/v2", so version v1.5.0 is refused with "should be v2,
    // not v1".
    if (auto mismatch = version::checkPathMajor(canonical.value, split.suffix)) {
      return report(line, invalidVersion(verb, path.value, canonical.value, *mismatch));
    }
    if (verb == "require") {
      file_.requirements.push_back(
          {std::move(path.value), std::move(canonical.value), isIndirect(line.trailingComment), line.start.line});
    } else {
      // The trailing comment matters only for require; an exclude line has no indirect mark to
      // store.
      file_.exclusions.push_back({std::move(path.value), std::move(canonical.value), line.start.line});
    }
  }

  void readReplace(const Line& line, Args args) {
    constexpr std::string_view verb = "replace";
    // Index of "=>": 1 without an old version, 2 with one. "a => b v1.0.0" has arrow 1 and size
    // arrow + 3; "a v1.0.0 => ../b" has arrow 2 and size arrow + 2.
    const std::size_t arrow = args.size() >= 2 && args[1] == "=>" ? 1 : 2;
    // The size tests must come first, as they keep args[arrow] within range.
    if (args.size() < arrow + 2 || args.size() > arrow + 3 || args[arrow] != "=>") {
      return report(line,
                    "usage: replace module/path [v1.2.3] => other/module v1.4\n"
                    "\t or replace module/path [v1.2.3] => ../local/directory");
    }
    Outcome oldPath = readString(args[0]);
    if (oldPath.failed()) return report(line, "invalid quoted string: " + oldPath.error);
    const version::PathMajor split = version::splitPathMajor(oldPath.value);
    if (!split.ok) return report(line, directivePrefix(verb, oldPath.value) + "invalid module path");
    Outcome oldVersion;
    // Without an old version oldVersion stays empty, which in the result means that every version
    // is replaced.
    if (arrow == 2) {
      oldVersion = readVersion(verb, oldPath.value, args[1]);
      if (oldVersion.failed()) return report(line, oldVersion.error);
      if (auto mismatch = version::checkPathMajor(oldVersion.value, split.suffix)) {
        return report(line, invalidVersion(verb, oldPath.value, oldVersion.value, *mismatch));
      }
    }
    Outcome newPath = readString(args[arrow + 1]);
    if (newPath.failed()) return report(line, "invalid quoted string: " + newPath.error);
    Outcome newVersion;
    // Nothing follows the new path, so it has to be a directory. The "@" test only picks a more
    // helpful message for "path@version" spellings.
    if (args.size() == arrow + 2) {
      if (!isDirectoryPath(newPath.value)) {
        if (newPath.value.find('@') != std::string::npos) {
          return report(line, "replacement module must match format 'path version', not 'path@version'");
        }
        return report(line,
                      "replacement module without version must be directory path (rooted or starting with . or ..)");
      }
#ifndef _WIN32
      // isDirectoryPath accepts Windows spellings on every system, so ".\dir" gets this far and is
      // turned down here on other platforms.
      if (newPath.value.find('\\') != std::string::npos) {
        return report(line, "replacement directory appears to be Windows path (on a non-windows system)");
      }
#endif
    } else {
      // The version is checked before the path, so a directory followed by a malformed version
      // gets the version message.
      newVersion = readVersion(verb, newPath.value, args[arrow + 2]);
      if (newVersion.failed()) return report(line, newVersion.error);
      if (isDirectoryPath(newPath.value)) {
        return report(line, "replacement module directory path " + text::quote(newPath.value) + " cannot have version");
      }
    }
    file_.replacements.push_back({std::move(oldPath.value), std::move(oldVersion.value), std::move(newPath.value),
                                  std::move(newVersion.value), line.start.line});
  }

  // readRetract takes "vX" or "[vX, vY]"; the versions are only unquoted.
  void readRetract(const Line& line, Args args) {
    constexpr std::string_view verb = "retract";
    std::size_t at = 0;
    // Reads args[at] without a bounds check, so each caller first makes sure a token is left. It
    // steps past the token even on failure and replaces the error with the full message.
    auto takeVersion = [&](Outcome& into) {
      const std::string_view token = args[at++];
      into = readString(token);
      if (into.failed()) into.error = invalidVersion(verb, "", token, into.error);
      return !into.failed();
    };
    Outcome low;
    Outcome high;
    // A "(" that opens no block arrives as an ordinary token and would otherwise be read as a
    // version.
    if (args.empty() || args[0] == "(") return report(line, "expected '[' or version");
    if (args[0] != "[") {
      if (!takeVersion(low)) return report(line, low.error);
      high = low;
    } else {
      // For "[v1.0.0, v1.2.0]" the tokens are "[", "v1.0.0", ",", "v1.2.0" and "]". The index goes
      // from 0 to 5, the number of tokens, so the leftover check below passes.
      ++at;
      if (at == args.size()) return report(line, "expected version after '['");
      if (!takeVersion(low)) return report(line, low.error);
      if (at == args.size() || args[at] != ",") return report(line, "expected ',' after version");
      ++at;
      if (at == args.size()) return report(line, "expected version after ','");
      if (!takeVersion(high)) return report(line, high.error);
      if (at == args.size() || args[at] != "]") return report(line, "expected ']' after version");
      ++at;
    }
    if (at < args.size()) return report(line, "unexpected token after version: " + text::quote(args[at]));
    file_.retractions.push_back({std::move(low.value), std::move(high.value), line.start.line});
  }

  void readToolOrIgnore(const Line& line, std::string_view verb, Args args) {
    if (args.size() != 1) return report(line, std::string(verb) + " directive expects exactly one argument");
    Outcome path = readString(args[0]);
    if (path.failed()) return report(line, "invalid quoted string: " + path.error);
    if (verb == "tool") {
      file_.tools.push_back({std::move(path.value), line.start.line});
    } else {
      file_.ignores.push_back({std::move(path.value), line.start.line});
    }
  }

  std::string_view fileName_;
  ModFile file_;
  std::vector<std::string> errors_;
  // These flags and the collected results last for the reader's lifetime, so one reader must serve
  // one file only.
  bool moduleSeen_ = false;
  bool goSeen_ = false;
  bool toolchainSeen_ = false;
};

// Puts newlines between messages only, with none at the end; an empty list gives an empty string.
std::string joinLines(const std::vector<std::string>& messages) {
  std::string joined;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += messages[i];
  }
  return joined;
}

}  // namespace

ParseResult parseStrict(std::string_view fileName, std::string_view content) {
  ParseResult result;
  // The tree holds views into content, while the reader copies what it keeps into strings, so the
  // result does not depend on the input afterwards.
  const syntax::SyntaxTree tree = syntax::parseSyntax(fileName, content);
  if (tree.error) {
    result.errors.push_back(positionPrefix(fileName, tree.error->position) + tree.error->message);
  } else {
    DirectiveReader reader(fileName);
    for (const syntax::Statement& statement : tree.statements) reader.read(statement);
    // One bad directive withholds the whole ModFile, even if all other lines were read.
    if (reader.errors().empty()) {
      result.file = std::move(reader.file());
    } else {
      result.errors = std::move(reader.errors());
    }
  }
  // Must follow the branches above, since it joins the final list; it stays empty on success.
  result.error = joinLines(result.errors);
  return result;
}

}  // namespace golang::modfile
