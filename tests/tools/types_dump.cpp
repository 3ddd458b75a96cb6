// types_dump: prints what our type checker records for the identifiers of Go
// packages, in the line format of the go/types oracle (tests/oracle/typesdump,
// whose dump.go describes it), for scripts/compare-types and bench-types.
//
// Usage: types_dump [-C DIR] [--listing FILE] [--from N] [--count M] [--bench] [--threads T] [--errors] PATTERN...
//
// The packages come from the loader's go list command run in DIR for the
// patterns (the word std alone: the standard library, in GOROOT/src), or from
// FILE, a saved listing. Matched packages (the graph's roots) from --from,
// --count of them, are checked with bodies and printed whole, one at a time
// and flushed, so a crash names its package. --bench checks every root and
// prints one line of timings and ProgramStats instead, on T threads (the
// program's default when not given), so that runs on 1 and 2 threads show
// how parsing and checking scale. --errors also lists
// each printed package's type errors on stderr (file:line:col: message), to
// diagnose a differing error count.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "golang/load/child_process.h"
#include "golang/load/go_list.h"
#include "golang/load/listing_reader.h"
#include "golang/load/package_graph.h"
#include "golang/load/read_file.h"
#include "golang/source/deep_stack.h"
#include "golang/source/position_table.h"
#include "golang/syntax/walk.h"
#include "golang/types/object.h"
#include "golang/types/program.h"
#include "golang/types/scope.h"
#include "golang/types/typeset.h"
#include "golang/types/typestring.h"
#include "golang/types/universe.h"

// Options are parsed first, then the listing text comes from a file or from go, and the package
// graph read from it feeds one Program. From there control either times a check of all roots or
// walks the selected ones, handing each CheckedPackage to Dumper, which renders it into one
// string. Program and Dumper share one PositionTable, because the offsets kept in objects,
// identifiers and errors mean something only in the table the files were added to. Setup failures
// leave through fail with status 1, while type errors in the checked packages do not change the
// exit status.
extern char** environ;

namespace {

using namespace golang;
using types::Object;
using types::ObjectKind;

// An empty dir or listing means the flag was not given. The dump uses from, count and errors and
// ignores threads; the bench run uses threads and ignores the other three.
struct Options {
  std::string dir, listing;
  std::size_t from = 0;
  // Negative means no limit, so the dump runs to the last root; 0 selects nothing.
  long count = -1;
  bool bench = false;
  unsigned threads = 0;  // 0: the program's default
  bool errors = false;
  std::vector<std::string> patterns;
};

// Callers rely on this not returning: runGo dereferences go and readGraph uses the file content
// right after the checks that call it.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "types_dump: %s\n", message.c_str());
  std::exit(1);
}

// Flags and patterns may be mixed in any order, and a repeated flag keeps its last value. A flag
// takes one dash or two, and its value follows either an equals sign or as the next argument. A
// lone dash leaves an empty name, which ends in the unknown flag failure.
Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.empty() || arg[0] != '-') {
      options.patterns.emplace_back(arg);
      continue;
    }
    // Strips two characters from --from=5 and one from -C, leaving from=5 and C.
    arg.remove_prefix(arg.size() > 1 && arg[1] == '-' ? 2 : 1);
    // Without an equals sign find gives npos, and substr then takes the whole argument as the
    // name.
    std::string name(arg.substr(0, arg.find('=')));
    // To be called only for flags that need a value, and once per flag, because the second form
    // advances i: for --count 3 it returns 3 and the loop resumes after it. The next argument is
    // taken as it stands, so --count -1 works although the value starts with a dash.
    auto value = [&]() -> std::string {
      if (auto eq = arg.find('='); eq != std::string_view::npos) return std::string(arg.substr(eq + 1));
      if (i + 1 >= argc) fail("flag -" + name + " needs a value");
      return argv[++i];
    };
    if (name == "C") {
      options.dir = value();
    } else if (name == "listing") {
      options.listing = value();
    } else if (name == "from") {
      options.from = std::strtoul(value().c_str(), nullptr, 10);
    } else if (name == "count") {
      options.count = std::strtol(value().c_str(), nullptr, 10);
    } else if (name == "bench") {
      options.bench = true;
    } else if (name == "threads") {
      options.threads = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
    } else if (name == "errors") {
      options.errors = true;
    } else {
      fail("unknown flag -" + name);
    }
  }
  return options;
}

// Returns the standard output of one go command and ends the tool on failure. argv needs at least
// two elements, since the failure message names the subcommand from argv[1]. The executable is
// looked up in PATH separately from argv[0].
std::string runGo(const std::vector<std::string>& argv, const std::string& dir) {
  auto path = load::environmentValue(environ, "PATH");
  auto go = load::findExecutable("go", path.value_or(""));
  if (!go) fail("\"go\" executable file not found in $PATH");
  load::ChildRun run = load::runChild(*go, argv, dir, environ);
  if (!run.error.empty()) fail("cannot run go: " + run.error);
  // Either a signal or a non-zero exit status counts as failure, and the child's stderr goes into
  // the message so that go's own explanation is seen.
  if (run.signal != 0 || run.exitCode != 0) fail("go " + argv[1] + " failed: " + run.err);
  // A return statement would copy a member of a local struct, so the move is spelled out to avoid
  // duplicating a large listing.
  return std::move(run.out);
}

// A saved listing takes precedence: dir and patterns are then not looked at. Both sources end in
// the same readPackageListing call, so a saved listing goes through the same parsing as a fresh
// one.
std::unique_ptr<load::PackageGraph> readGraph(const Options& options) {
  std::string listing;
  if (!options.listing.empty()) {
    load::FileContent content = load::readFile(options.listing);
    if (!content.ok()) fail("cannot read " + options.listing);
    listing = std::move(content.content);
  } else {
    if (options.patterns.empty()) fail("no package patterns (usage: types_dump [-C DIR] PATTERN...)");
    std::string dir = options.dir;
    // An explicit -C wins over this rule, and std next to other patterns leaves dir empty.
    if (dir.empty() && options.patterns.size() == 1 && options.patterns[0] == "std") {
      // go env ends its output with a newline, which has to go before /src is appended or the
      // directory name would contain a line break.
      std::string root = runGo({"go", "env", "GOROOT"}, "");
      while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
      dir = root + "/src";
    }
    // The user's patterns take the place of the last argument and the flags before it stay. This
    // depends on goListArguments putting its pattern last.
    std::vector<std::string> argv = load::goListArguments();
    argv.pop_back();  // the loader's own pattern
    argv.insert(argv.end(), options.patterns.begin(), options.patterns.end());
    listing = runGo(argv, dir);
  }
  load::ListResult result = load::readPackageListing(listing);
  if (!result.ok()) fail(result.error);
  return std::move(result.graph);
}

// ---- the dump ----------------------------------------------------------------

std::string_view baseName(std::string_view path) {
  // Turns /a/fmt/print.go into print.go and returns a name without a slash unchanged. Dropping the
  // directory keeps the output independent of where the sources lie. The result is a view into
  // path and lives no longer than its text.
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

const char* kindName(const Object* obj) {
  switch (obj->kind) {
    case ObjectKind::PkgName: return "pkgname";
    case ObjectKind::Const: return "const";
    case ObjectKind::TypeName: return "type";
    case ObjectKind::Var: return "var";
    case ObjectKind::Func: return "func";
    case ObjectKind::Label: return "label";
    case ObjectKind::Builtin: return "builtin";
    case ObjectKind::Nil: return "nil";
  }
  return "unknown";
}

// The dash keeps the column filled for objects without a package, so the fields after it stay in
// place.
std::string_view pkgPath(const types::Package* pkg) { return pkg == nullptr ? "-" : pkg->path; }

// Gives the role of a variable, or tparam for a type parameter, which has the same kind as a
// declared type and is told apart only by the type it carries.
const char* detail(Object* obj) {
  if (auto* v = types::as<types::Var>(obj)) {
    switch (v->varKind) {
      case types::VarKind::PackageVar: return "package";
      case types::VarKind::LocalVar: return "local";
      case types::VarKind::RecvVar: return "recv";
      case types::VarKind::ParamVar: return "param";
      case types::VarKind::ResultVar: return "result";
      case types::VarKind::FieldVar: return "field";
    }
    return "?";
  }
  if (obj->kind == ObjectKind::TypeName && types::isa<types::TypeParam>(obj->type())) return "tparam";
  return "-";
}

// Compares scopes by identity, not by name. Whatever lies neither in the universe nor directly in
// its own package's scope counts as local, without telling nested scopes apart.
const char* scopeName(const Object* obj) {
  if (obj->parent == nullptr) return "none";
  if (obj->parent == types::universe()) return "universe";
  if (obj->pkg != nullptr && obj->parent == obj->pkg->scope) return "pkg";
  return "local";
}

// A null origin and an origin that points back to the object both mean not instantiated; only a
// different origin object gives inst.
const char* originName(Object* obj) {
  if (auto* v = types::as<types::Var>(obj)) return v->origin != nullptr && v->origin != v ? "inst" : "self";
  if (auto* f = types::as<types::Func>(obj)) return f->origin != nullptr && f->origin != f ? "inst" : "self";
  return "-";
}

// Keeps a reference to the position table, which must outlive the Dumper and be the one its
// packages were parsed into.
class Dumper {
 public:
  explicit Dumper(source::PositionTable& positions) : positions_(positions) {}

  // Writes file:line without the column, or a dash when the object has no usable position.
  void declPos(std::string& out, const Object* obj) {
    source::Position at = positions_.position(obj->pos);
    if (obj->pos == types::NoPos || !at.valid()) {
      out += '-';
      return;
    }
    out += baseName(at.filename);
    out += ':';
    out += std::to_string(at.line);
  }

  // Writes the tail of a def or use line; the caller supplies the prefix and the newline. Only
  // variables get their type here. For a used object of another package, further detail follows in
  // its objectBlock.
  void objectLine(std::string& out, Object* obj) {
    out += kindName(obj);
    out += ' ';
    out += obj->name;
    out += ' ';
    out += pkgPath(obj->pkg);
    out += ' ';
    out += detail(obj);
    out += ' ';
    out += scopeName(obj);
    out += ' ';
    out += originName(obj);
    out += ' ';
    declPos(out, obj);
    if (obj->kind == ObjectKind::Var) {
      out += ' ';
      types::writeType(out, obj->type());
    }
  }

  // Splits a signature into one line per part, so that a difference points at the part that
  // differs. For func F[T any](a T) int the lines are param T, result int and tparam T. Parameter
  // names are left out, and a null signature prints nothing.
  static void signatureLines(std::string& out, types::Signature* sig, std::string_view indent) {
    if (sig == nullptr) return;
    auto line = [&](std::string_view label, types::Type* t) {
      out += indent;
      out += label;
      out += ' ';
      types::writeType(out, t);
      out += '\n';
    };
    // A null tuple and an empty one both print nothing.
    if (sig->params != nullptr)
      for (types::Var* p : sig->params->vars) line("param", p->type());
    if (sig->results != nullptr)
      for (types::Var* r : sig->results->vars) line("result", r->type());
    for (types::TypeParam* tp : sig->typeParams) {
      out += indent;
      out += "tparam ";
      out += tp->obj != nullptr ? tp->obj->name : std::string_view("?");
      out += '\n';
    }
  }

  // The returned text is also the key by which package drops repeats, so whatever is added here
  // takes part in deciding whether two objects count as the same.
  std::string objectBlock(Object* obj) {
    std::string out = "obj ";
    out += kindName(obj);
    out += ' ';
    out += pkgPath(obj->pkg);
    out += ' ';
    out += obj->name;
    out += ' ';
    out += detail(obj);
    out += ' ';
    out += scopeName(obj);
    out += ' ';
    out += originName(obj);
    out += ' ';
    declPos(out, obj);
    switch (obj->kind) {
      case ObjectKind::Func: {
        auto* sig = types::as<types::Signature>(obj->type());
        // The receiver goes on the header line, so methods of the same name on different receiver
        // types give different blocks.
        if (sig != nullptr && sig->recv != nullptr) {
          out += " recv ";
          types::writeType(out, sig->recv->type());
        }
        out += '\n';
        signatureLines(out, sig, "  ");
        break;
      }
      case ObjectKind::TypeName: {
        out += '\n';
        types::Type* under = types::underlying(obj->type());
        out += "  under ";
        types::writeType(out, under);
        out += '\n';
        if (auto* iface = types::as<types::Interface>(under)) {
          for (types::Func* m : types::allMethods(iface)) {
            out += "  method ";
            out += m->name;
            out += ' ';
            // Unexported methods of the same name from different packages are different methods in
            // Go, so the name alone would not identify one.
            out += pkgPath(m->pkg);
            out += '\n';
            signatureLines(out, types::as<types::Signature>(m->type()), "    ");
          }
        } else if (auto* st = types::as<types::Struct>(under)) {
          for (types::Var* f : st->fields) {
            out += "  field ";
            out += f->name;
            // The dash fills the column of a plain field, so the type comes third either way.
            out += f->embedded ? " embedded " : " - ";
            types::writeType(out, f->type());
            out += '\n';
          }
        }
        break;
      }
      case ObjectKind::Var:
      case ObjectKind::Const:
        out += "\n  type ";
        types::writeType(out, obj->type());
        out += '\n';
        break;
      // Package names, labels, builtins and nil have no body lines, so the block is just its
      // header.
      default:
        out += '\n';
        break;
    }
    return out;
  }

  // Objects used from other packages are gathered over all files first and described once after
  // the last file. The end marker shows that the package's dump is complete.
  std::string package(types::CheckedPackage& cp) {
    std::string out = "## package " + cp.listed->importPath + "\n";
    std::size_t hardErrors = 0;
    // Soft errors are left out: three errors of which one is soft give a count of 2.
    for (const types::TypeError& e : cp.typeErrors) hardErrors += e.soft ? 0 : 1;
    out += "# errors " + std::to_string(hardErrors) + "\n";
    std::vector<Object*> used;
    for (std::size_t i = 0; i < cp.files.size(); ++i) {
      out += "# file ";
      out += baseName(cp.fileNames[i]);
      out += '\n';
      IdentCollector collect;
      syntax::Walk(&collect, cp.files[i]);
      for (const syntax::Ident* id : collect.idents) {
        source::Position at = positions_.position(id->NamePos);
        std::string prefix = std::to_string(at.line) + ":" + std::to_string(at.column) + " ";
        prefix += id->Name();
        // The two lookups are independent. An embedded field's identifier defines the field and
        // uses its type, so it gets two lines; an identifier with neither, such as the package
        // clause name, gets the none line instead of disappearing.
        Object* def = cp.info.defOf(id);
        Object* use = cp.info.useOf(id);
        if (def == nullptr && use == nullptr) out += prefix + " none\n";
        if (def != nullptr) {
          out += prefix + " def ";
          objectLine(out, def);
          out += '\n';
        }
        if (use != nullptr) {
          out += prefix + " use ";
          objectLine(out, use);
          out += '\n';
          // Objects of this package and those without a package get no block of their own.
          if (use->pkg != nullptr && use->pkg != cp.pkg) used.push_back(use);
        }
      }
    }
    out += "# objects\n";
    // Compares blocks by text, not by object pointer, so separate objects that render alike are
    // printed once, at the place of the first use.
    std::unordered_set<std::string> seen;
    for (Object* obj : used) {
      std::string block = objectBlock(obj);
      if (seen.insert(block).second) out += block;
    }
    out += "## end\n";
    return out;
  }

 private:
  // Adds an identifier when its node is visited, which gives walk order. Returning this makes Walk
  // go on into the children.
  struct IdentCollector : syntax::Visitor {
    std::vector<const syntax::Ident*> idents;
    syntax::Visitor* Visit(syntax::Node* node) override {
      if (node == nullptr) return nullptr;
      if (auto* id = syntax::as<syntax::Ident>(node)) idents.push_back(id);
      return this;
    }
  };

  source::PositionTable& positions_;
};

// CPU time of the whole process, summed over its threads, so it can grow faster than the wall
// clock. 3 seconds and 500000000 nanoseconds give 3.5.
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// runBench checks every root; seconds is CPU time, so other load on a shared
// machine does not skew the comparison, and wall the elapsed time.
int runBench(const load::PackageGraph& graph, unsigned threads) {
  // Both clocks start before the Program is built, so its construction is counted; reading the
  // graph is not, as the caller has done that already.
  auto start = std::chrono::steady_clock::now();
  double cpuStart = cpuSeconds();
  source::PositionTable positions;
  types::Program program(graph, positions);
  if (threads != 0) program.setParseThreads(threads);
  std::size_t files = 0;
  for (types::CheckedPackage* cp : program.checkAll()) files += cp->files.size();
  // Both times are taken before printing, which keeps the output itself out of the figures.
  double seconds = cpuSeconds() - cpuStart;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const types::ProgramStats& s = program.stats();
  std::printf(
      "ours: packages=%zu matched=%zu files=%zu threads=%u seconds=%.3f wall=%.3f files_parsed=%zu "
      "dependency_files_parsed=%zu packages_loaded=%zu declarations_resolved=%zu declarations_collected=%zu\n",
      graph.all.size(), graph.roots.size(), files, program.parseThreads(), seconds, wall, s.filesParsed,
      s.dependencyFilesParsed,
      s.packagesLoaded, s.declarationsResolved, s.declarationsCollected);
  return 0;
}

}  // namespace

int dumpMain(int argc, char** argv) {
  Options options = parseOptions(argc, argv);
  std::unique_ptr<load::PackageGraph> graph = readGraph(options);
  if (options.bench) return runBench(*graph, options.threads);

  // Declared after the graph and before program and dumper, so that destruction in reverse order
  // removes the users first.
  source::PositionTable positions;
  types::Program program(*graph, positions);
  Dumper dumper(positions);
  const auto& roots = graph->roots;
  std::size_t end = roots.size();
  // With 12 roots, from 10 and count 5, end is min(12, 15) = 12 and roots 10 and 11 are dumped. If
  // from lies past the last root, the loop does not run.
  if (options.count >= 0) end = std::min(end, options.from + static_cast<std::size_t>(options.count));
  for (std::size_t i = options.from; i < end; ++i) {
    types::CheckedPackage* cp = program.checkPackage(*roots[i]);
    // These go to stderr so that stdout stays comparable. Soft errors are marked because the count
    // in the dump leaves them out.
    if (options.errors) {
      for (const types::TypeError& e : cp->typeErrors) {
        source::Position at = positions.position(e.pos);
        std::fprintf(stderr, "%.*s:%d:%d: %s%s\n", static_cast<int>(at.filename.size()), at.filename.data(),
                     at.line, at.column, e.message.c_str(), e.soft ? " (soft)" : "");
      }
    }
    std::string text = dumper.package(*cp);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  return 0;
}

// Files may nest as deep as go/parser allows: dump on a deep stack, as gomodel runs.
int main(int argc, char** argv) {
  // Starts as failure and becomes 0 only when dumpMain returns. Reading it after the call relies
  // on runOnDeepStack coming back after the lambda has finished.
  int status = 1;
  golang::source::runOnDeepStack([&] { status = dumpMain(argc, argv); });
  return status;
}
