// The JSON form of every record: a fixed-length array per record, kind tag
// first (a Dependency has none), absent lists as null, empty ones as [].
#include <cstring>
#include <string_view>

#include "parser/model/json_writer.h"
#include "parser/model/module.h"

namespace parser {

namespace {

// Enough for the standard library's model without regrowing much.
constexpr std::size_t initialJsonCapacity = 4 << 20;

// The null return must come before the loop, since an absent list iterates just like an empty one
// and would otherwise come out as [].
void writeStrings(JsonWriter& w, const List<std::string>& list) {
  if (list.absent()) return w.null();
  w.raw('[');
  bool first = true;
  for (const std::string& text : list) {
    if (!first) w.raw(',');
    first = false;
    w.string(text);
  }
  w.raw(']');
}

// writeRecords writes a list of record pointers, null entries as null.
template <class T, class WriteOne>
void writeRecords(JsonWriter& w, const List<T*>& list, WriteOne writeOne) {
  // The callback writes one non-null record; brackets, commas and null entries are handled here,
  // so array positions match list positions.
  if (list.absent()) return w.null();
  w.raw('[');
  bool first = true;
  for (const T* record : list) {
    if (!first) w.raw(',');
    first = false;
    if (record == nullptr) {
      w.null();
    } else {
      writeOne(*record);
    }
    // Runs after each entry at every nesting level, so a streaming writer may hand over text while
    // the enclosing arrays are still open. A piece is therefore not valid JSON by itself; the next
    // one may begin with the comma.
    w.recordEnd();
  }
  w.raw(']');
}

// Picks the writer from the kind field, with one case generated per entry of element_kinds.def.
// The cast is unchecked, so kind must match the object's real class.
void writeElement(JsonWriter& w, const ProgrammingElement& element) {
  switch (element.kind) {
#define ELEMENT_KIND(name)                                        \
  case ElementKind::name:                                         \
    static_cast<const name&>(element).MarshalJSON(w);             \
    return;
#include "parser/model/element_kinds.def"
  }
}

// Recurses through the element writers back into this function, so children must form a tree: a
// record that contained itself would never finish.
void writeChildren(JsonWriter& w, const List<ProgrammingElement*>& children) {
  writeRecords(w, children, [&w](const ProgrammingElement& e) { writeElement(w, e); });
}

// writeHead writes the tag and Id, Name, LineNumber, without a closing comma.
void writeHead(JsonWriter& w, std::string_view quotedTag, const BasicProgrammingElement& e) {
  w.raw('[');
  // The tag is written raw and must bring its own JSON quotes, as in "\"Struct\"". The array stays
  // open for the caller to add its fields and the closing bracket.
  w.raw(quotedTag);
  w.raw(',');
  w.integer(e.Id);
  w.raw(',');
  w.string(e.Name);
  w.raw(',');
  w.integer(e.LineNumber);
}

}  // namespace

namespace {

// quotedKind is a dependency kind of the four as JSON text, or empty. The
// kinds a dependency holds are the constants themselves: their text is
// compared only when the pointers differ. Each text lies in eight bytes
// that may be copied whole (kQuotedKindRoom).
constexpr std::size_t kQuotedKindRoom = 8;
constexpr char kQuotedKinds[4][kQuotedKindRoom + 1] = {"\"USES\"\0\0", "\"CALL\"\0\0", "\"READ\"\0\0", "\"WRITE\"\0"};
std::string_view quotedKind(std::string_view type) {
  if (type.data() == DependencyUses.data() || type == DependencyUses) return {kQuotedKinds[0], 6};
  if (type.data() == DependencyCall.data() || type == DependencyCall) return {kQuotedKinds[1], 6};
  if (type.data() == DependencyRead.data() || type == DependencyRead) return {kQuotedKinds[2], 6};
  if (type.data() == DependencyWrite.data() || type == DependencyWrite) return {kQuotedKinds[3], 7};
  return {};
}

// The most a common dependency takes: brackets, commas, a quoted kind and
// two int64 numbers.
constexpr std::size_t kCommonDependencyRoom = 64;

// writeCommonDependency puts a dependency with a known kind (quoted) and a
// target at p, in one piece, and returns its end.
char* writeCommonDependency(char* p, std::string_view kind, const Dependency& d) {
  *p++ = '[';
  std::memcpy(p, kind.data(), kQuotedKindRoom);  // the kind's eight bytes, of which size count
  p += kind.size();
  *p++ = ',';
  p = writeDecimal(p, d.To->GetId());
  *p++ = ',';
  p = writeDecimal(p, d.LineNumber);
  *p++ = ']';
  return p;
}

// Dependencies are most of the text: a list's common ones are put
// together in a local buffer, appended to the output a few kilobytes at a
// time.
void writeDependencies(JsonWriter& w, const List<Dependency>& dependencies) {
  if (dependencies.absent()) return w.null();
  char buffer[4096];
  char* p = buffer;
  char* const full = buffer + sizeof buffer - kCommonDependencyRoom - 2;
  auto flush = [&] {
    w.raw(std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
    p = buffer;
  };
  *p++ = '[';
  bool first = true;
  for (const Dependency& d : dependencies) {
    if (p > full) flush();
    if (!first) *p++ = ',';
    first = false;
    std::string_view kind = quotedKind(d.Type);
    if (kind.empty() || d.To == nullptr) {
      flush();
      d.MarshalJSON(w);
      continue;
    }
    p = writeCommonDependency(p, kind, d);
  }
  *p++ = ']';
  flush();
}

}  // namespace

void Dependency::MarshalJSON(JsonWriter& w) const {
  // Dependencies are most of the text: the common one is put together in
  // one piece, its kind already quoted.
  if (std::string_view kind = quotedKind(Type); !kind.empty() && To != nullptr) {
    char text[kCommonDependencyRoom];
    w.raw(std::string_view(text, static_cast<std::size_t>(writeCommonDependency(text, kind, *this) - text)));
    return;
  }
  w.raw('[');
  w.string(Type);
  w.raw(',');
  if (To == nullptr) {
    w.fail("dependency without target");
    w.null();
  } else {
    w.integer(To->GetId());
  }
  w.raw(',');
  w.integer(LineNumber);
  w.raw(']');
}

void Struct::MarshalJSON(JsonWriter& w) const {
  writeHead(w, "\"Struct\"", *this);
  w.raw(',');
  writeDependencies(w, Dependencies);
  w.raw(',');
  writeChildren(w, Children);
  w.raw(',');
  writeStrings(w, TypeParameters);
  w.raw(']');
}

void Interface::MarshalJSON(JsonWriter& w) const {
  writeHead(w, "\"Interface\"", *this);
  w.raw(',');
  writeDependencies(w, Dependencies);
  w.raw(',');
  writeChildren(w, Children);
  w.raw(',');
  writeStrings(w, TypeParameters);
  w.raw(']');
}

void Function::MarshalJSON(JsonWriter& w) const {
  // Metrics decides both the tag and the length: ten entries for "Function", fifteen for
  // "FunctionWithBody". This test and the one before the counters must agree, because a reader
  // finds the fields by position.
  writeHead(w, Metrics != nullptr ? "\"FunctionWithBody\"" : "\"Function\"", *this);
  w.raw(',');
  writeDependencies(w, Dependencies);
  w.raw(',');
  writeStrings(w, Parameters);
  w.raw(',');
  writeStrings(w, ReturnTypes);
  w.raw(',');
  writeStrings(w, TypeParameters);
  w.raw(',');
  w.string(ReceiverType);
  w.raw(',');
  w.integer(NumberOfParameters);
  if (Metrics != nullptr) {
    // The order in this list is the order in the array; moving a counter changes the format.
    for (std::int64_t counter : {Metrics->NumberOfStatements, Metrics->MaxIndentationLevel,
                                 Metrics->LogicalAndOrOperations, Metrics->CyclomaticComplexity,
                                 Metrics->ModifiedCyclomaticComplexity}) {
      w.raw(',');
      w.integer(counter);
    }
  }
  w.raw(']');
}

void Variable::MarshalJSON(JsonWriter& w) const {
  writeHead(w, "\"Variable\"", *this);
  w.raw(',');
  writeDependencies(w, Dependencies);
  w.raw(',');
  writeChildren(w, Children);
  w.raw(',');
  w.string(Type);
  w.raw(']');
}

// Children are not part of this form, although the text rendering prints them. If they are ever
// added, targetsKnown has to visit them too.
void Constant::MarshalJSON(JsonWriter& w) const {
  writeHead(w, "\"Constant\"", *this);
  w.raw(',');
  writeDependencies(w, Dependencies);
  w.raw(']');
}

void TypeAlias::MarshalJSON(JsonWriter& w) const {
  writeHead(w, "\"TypeAlias\"", *this);
  w.raw(',');
  writeDependencies(w, Dependencies);
  w.raw(',');
  w.string(Type);
  w.raw(',');
  writeStrings(w, TypeParameters);
  w.raw(']');
}

// Writes the head alone, so a missing target among this element's dependencies cannot make the
// text fail.
void EmbeddedElement::MarshalJSON(JsonWriter& w) const {
  writeHead(w, "\"EmbeddedElement\"", *this);
  w.raw(']');
}

void SourceFile::MarshalJSON(JsonWriter& w) const {
  w.raw("[\"Source\",");
  w.string(Path);
  w.raw(',');
  writeChildren(w, Children);
  w.raw(']');
}

void Package::MarshalJSON(JsonWriter& w) const {
  w.raw("[\"Package\",");
  w.string(Name);
  w.raw(',');
  w.string(Path);
  w.raw(',');
  w.string(PkgPath);
  w.raw(',');
  writeRecords(w, Files, [&w](const SourceFile& f) { f.MarshalJSON(w); });
  w.raw(']');
}

void Module::MarshalJSON(JsonWriter& w) const {
  w.raw("[\"Module\",");
  w.string(Name);
  w.raw(',');
  w.string(Path);
  w.raw(',');
  writeRecords(w, Packages, [&w](const Package& p) { p.MarshalJSON(w); });
  w.raw(',');
  // Each imported module is written in full with its own imports. One reachable by two routes
  // appears twice, and a cycle of imports would never end.
  writeRecords(w, ImportedModules, [&w](const Module& m) { m.MarshalJSON(w); });
  w.raw(']');
}

namespace {

// The text's one failure is a dependency without target. These walk the
// records the text is made of, as the writers above do, and look at the
// dependencies alone: the kinds whose text holds dependencies, and children.
bool targetsKnown(const List<Dependency>& dependencies) {
  for (const Dependency& d : dependencies)
    if (d.To == nullptr) return false;
  return true;
}

// Declared ahead because the element and children overloads call each other.
bool targetsKnown(const List<ProgrammingElement*>& children);

bool targetsKnown(const ProgrammingElement& element) {
  const auto& e = static_cast<const BasicProgrammingElement&>(element);
  // The cases must mirror what each kind's MarshalJSON writes. Checking too little lets WriteJSON
  // meet an error midway; checking too much reports an error that the text would not have.
  switch (element.kind) {
    case ElementKind::Struct:
    case ElementKind::Interface:
    case ElementKind::Variable: return targetsKnown(e.Dependencies) && targetsKnown(e.Children);
    // Children of these kinds are left out because their writers omit them.
    case ElementKind::Function:
    case ElementKind::Constant:
    case ElementKind::TypeAlias: return targetsKnown(e.Dependencies);
    case ElementKind::EmbeddedElement: return true;
  }
  return true;
}

bool targetsKnown(const List<ProgrammingElement*>& children) {
  for (const ProgrammingElement* child : children)
    if (child != nullptr && !targetsKnown(*child)) return false;
  return true;
}

// Null packages, files and modules are skipped, as the writers turn them into a plain null without
// failing.
bool targetsKnown(const Module& module) {
  for (const Package* package : module.Packages) {
    if (package == nullptr) continue;
    for (const SourceFile* file : package->Files)
      if (file != nullptr && !targetsKnown(file->Children)) return false;
  }
  for (const Module* imported : module.ImportedModules)
    if (imported != nullptr && !targetsKnown(*imported)) return false;
  return true;
}

}  // namespace

// The message repeats the one Dependency::MarshalJSON passes to fail, so both routes report the
// same error.
std::string Module::JsonError() const { return targetsKnown(*this) ? std::string() : "dependency without target"; }

bool Module::WriteJSON(const std::function<bool(std::string_view)>& sink, std::size_t chunkSize) const {
  std::string pending;
  // Text is handed over only at a record's end, so the buffer usually runs past chunkSize. The
  // extra quarter absorbs that: 1000 reserves 1250.
  pending.reserve(chunkSize + chunkSize / 4);
  JsonWriter writer(pending, sink, chunkSize);
  MarshalJSON(writer);
  // The flush delivers the last piece, which may be shorter than chunkSize. It runs before the
  // failed test, so the sink gets the remainder even when a record error makes the result false.
  return writer.flush() && !writer.failed();
}

JsonText Module::MarshalJSON() const {
  JsonText result;
  result.text.reserve(initialJsonCapacity);
  JsonWriter writer(result.text);
  MarshalJSON(writer);
  if (writer.failed()) {
    // Drops the partial text, so a failed result carries only its error.
    result.text.clear();
    result.error = writer.error();
  }
  return result;
}

}  // namespace parser
