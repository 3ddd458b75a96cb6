// The one-line text renderings (String) of every record: the record's kind,
// its main fields by label, lists as [a b c] through their entries' own text.
#include <charconv>

#include "parser/model/go_quote.h"
#include "parser/model/module.h"

namespace parser {

namespace {

// Renders records as one-line text by appending to a single string passed down through the nested
// calls. The String methods create that string through render, then AppendString writes the
// record's labels and fields, and appendRecords calls the AppendString of each entry. A
// ProgrammingElement first switches on its kind to reach its concrete class. Absent and empty
// lists both print as []. Containment is followed all the way down, so children and imported
// modules must not form cycles, while a dependency prints just its target's name.
void appendInt(std::string& out, std::int64_t value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 24 bytes always hold an int64
  out.append(digits, end);
}

// Texts in a list are printed as they are, not quoted.
void appendStrings(std::string& out, const List<std::string>& list) {
  out.push_back('[');
  bool first = true;
  for (const std::string& text : list) {
    // The space is the only separator, so the entries "a b" and "c" print as [a b c], just like
    // three entries.
    if (!first) out.push_back(' ');
    first = false;
    out.append(text);
  }
  out.push_back(']');
}

// Works for any record type with an AppendString. For children T is ProgrammingElement, whose
// version dispatches on the kind.
template <class T>
void appendRecords(std::string& out, const List<T*>& list) {
  out.push_back('[');
  bool first = true;
  for (const T* record : list) {
    if (!first) out.push_back(' ');
    first = false;
    if (record == nullptr) {
      out.append("<nil>");
    } else {
      record->AppendString(out);
    }
  }
  out.push_back(']');
}

// Dependencies are stored by value, not as pointers, so appendRecords does not fit and there is no
// null entry to handle.
void appendDependencies(std::string& out, const List<Dependency>& dependencies) {
  out.push_back('[');
  bool first = true;
  for (const Dependency& d : dependencies) {
    if (!first) out.push_back(' ');
    first = false;
    d.AppendString(out);
  }
  out.push_back(']');
}

// appendNameIdLine writes `Name: %q, ID: %d, Line: %d`, common to all kinds.
void appendNameIdLine(std::string& out, std::string_view kindOpen, const BasicProgrammingElement& e) {
  out.append(kindOpen);
  // Opens a brace that the caller must close after adding its own fields.
  out.append("{Name: ");
  appendGoQuoted(out, e.Name);
  out.append(", ID: ");
  appendInt(out, e.Id);
  out.append(", Line: ");
  appendInt(out, e.LineNumber);
}

// appendDependenciesAndChildren writes `, Dependencies: %v, Children: %v`.
void appendDependenciesAndChildren(std::string& out, const BasicProgrammingElement& e) {
  out.append(", Dependencies: ");
  appendDependencies(out, e.Dependencies);
  out.append(", Children: ");
  appendRecords(out, e.Children);
}

// Gives every String method the same body, so it cannot differ from what AppendString puts inside
// a larger rendering.
template <class T>
std::string render(const T& record) {
  std::string out;
  record.AppendString(out);
  return out;
}

}  // namespace

std::string ProgrammingElement::String() const { return render(*this); }

// The cast makes the call resolve to the concrete class's own AppendString. Each kind in
// element_kinds.def needs one: without it the name would resolve to this function again and
// recurse without end. The kind must also match the real class, as the cast is unchecked.
void ProgrammingElement::AppendString(std::string& out) const {
  switch (kind) {
#define ELEMENT_KIND(name)                                  \
  case ElementKind::name:                                   \
    static_cast<const name*>(this)->AppendString(out);      \
    return;
#include "parser/model/element_kinds.def"
  }
}

std::string Dependency::String() const { return render(*this); }

void Dependency::AppendString(std::string& out) const {
  out.append("Dependency{Type: ");
  appendGoQuoted(out, Type);
  out.append(", To: ");
  if (To == nullptr) {
    out.append("<nil>");  // no Part records one; print it rather than fail
  } else {
    // Prints the name alone, so two elements that depend on each other still give a finite text.
    appendGoQuoted(out, To->GetName());
  }
  out.append(", Line: ");
  appendInt(out, LineNumber);
  out.push_back('}');
}

// Prints both lists, which the JSON form of this kind leaves out.
void EmbeddedElement::AppendString(std::string& out) const {
  appendNameIdLine(out, "EmbeddedElement", *this);
  appendDependenciesAndChildren(out, *this);
  out.push_back('}');
}

// Neither Children nor Metrics is printed, so a function with a body and one without look alike
// here; the JSON form tells them apart by tag.
void Function::AppendString(std::string& out) const {
  appendNameIdLine(out, "Function", *this);
  out.append(", Dependencies: ");
  appendDependencies(out, Dependencies);
  out.append(", ReceiverType: ");
  appendGoQuoted(out, ReceiverType);
  out.append(", Parameters: ");
  appendStrings(out, Parameters);
  out.append(", ReturnTypes: ");
  appendStrings(out, ReturnTypes);
  out.append(", TypeParameters: ");
  appendStrings(out, TypeParameters);
  out.append(", NumberOfParameters: ");
  appendInt(out, NumberOfParameters);
  out.push_back('}');
}

void Variable::AppendString(std::string& out) const {
  appendNameIdLine(out, "Variable", *this);
  appendDependenciesAndChildren(out, *this);
  out.append(", Type: ");
  appendGoQuoted(out, Type);
  out.push_back('}');
}

void Constant::AppendString(std::string& out) const {
  appendNameIdLine(out, "Constant", *this);
  appendDependenciesAndChildren(out, *this);
  out.push_back('}');
}

void TypeAlias::AppendString(std::string& out) const {
  appendNameIdLine(out, "TypeAlias", *this);
  out.append(", Type: ");
  // Appended unquoted and ahead of the lists, whereas Variable quotes its Type and puts it last.
  // Anything that compares these texts depends on both differences.
  out.append(Type);
  appendDependenciesAndChildren(out, *this);
  out.push_back('}');
}

// TypeParameters is left out here and for Struct, though the JSON form has it for both.
void Interface::AppendString(std::string& out) const {
  appendNameIdLine(out, "Interface", *this);
  appendDependenciesAndChildren(out, *this);
  out.push_back('}');
}

void Struct::AppendString(std::string& out) const {
  appendNameIdLine(out, "Struct", *this);
  appendDependenciesAndChildren(out, *this);
  out.push_back('}');
}

std::string SourceFile::String() const { return render(*this); }

void SourceFile::AppendString(std::string& out) const {
  out.append("SourceFile{Path: ");
  appendGoQuoted(out, Path);
  out.append(", Children: ");
  appendRecords(out, Children);
  out.push_back('}');
}

std::string Package::String() const { return render(*this); }

void Package::AppendString(std::string& out) const {
  out.append("Package{Name: ");
  appendGoQuoted(out, Name);
  out.append(", Path: ");
  appendGoQuoted(out, Path);
  out.append(", PkgPath: ");
  appendGoQuoted(out, PkgPath);
  out.append(",  Files: ");  // two spaces, as the format has them
  appendRecords(out, Files);
  out.push_back('}');
}

std::string Module::String() const { return render(*this); }

// Imported modules are rendered in full, each with its own packages and imports, so the text can
// grow far beyond the module's own content.
void Module::AppendString(std::string& out) const {
  out.append("Module{Name: ");
  appendGoQuoted(out, Name);
  out.append(", Path: ");
  appendGoQuoted(out, Path);
  out.append(", Packages: ");
  appendRecords(out, Packages);
  out.append(", ImportedModules: ");
  appendRecords(out, ImportedModules);
  out.push_back('}');
}

}  // namespace parser
