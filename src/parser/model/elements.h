// The programming elements of the model: the interfaces ProgrammingElement and
// HasChildren, the shared part BasicProgrammingElement, the seven element
// kinds, Dependency and BodyMetrics.
//
// Owns: the element records and their lists (records themselves live in an
// arena for the whole run; make them with arena.make<Function>() and fill
// their fields). Calls: the C++ runtime, list.h; the JSON and text forms are
// in json_form.cpp and text_form.cpp.
//
// Elements refer to each other (Children, Dependency::To) by plain pointers
// and never own what they point to. Body is opaque here, so this library
// does not depend on the front end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "parser/model/list.h"

namespace golang::syntax {
struct BlockStmt;
}

namespace parser {

class JsonWriter;
class ProgrammingElement;

enum class ElementKind : std::uint8_t {
#define ELEMENT_KIND(name) name,
#include "parser/model/element_kinds.def"
};

std::string_view elementKindName(ElementKind kind);

// DependencyType names the kind of a dependency; it is written and compared
// as text. It views text that lives as long as the process: the four kinds
// in use are constants, and AddDependency keeps its own copy of any other
// (a dependency costs 32 bytes, not 48, in a model of hundreds of thousands).
using DependencyType = std::string_view;
inline constexpr std::string_view DependencyUses = "USES";
inline constexpr std::string_view DependencyRead = "READ";
inline constexpr std::string_view DependencyWrite = "WRITE";
inline constexpr std::string_view DependencyCall = "CALL";

// Dependency is held by value in the depending element's Dependencies.
struct Dependency {
  DependencyType Type;
  ProgrammingElement* To = nullptr;
  std::int64_t LineNumber = 0;

  std::string String() const;
  void AppendString(std::string& out) const;
  // MarshalJSON fails the writer when To is null: a dependency is written
  // through its target's id.
  void MarshalJSON(JsonWriter& writer) const;
};

// HasChildren is everything that takes children: the source files and the
// seven element kinds.
class HasChildren {
 public:
  // AddChild appends child as it is: no duplicate or null check.
  virtual void AddChild(ProgrammingElement* child) = 0;
  virtual const List<ProgrammingElement*>& GetChildren() const = 0;

 protected:
  // Records are destroyed by the arena through their own type.
  ~HasChildren() = default;
};

// ProgrammingElement is the interface of the seven element kinds. String and
// the JSON form dispatch on `kind`, so nested lists render into one buffer.
class ProgrammingElement : public HasChildren {
 public:
  const ElementKind kind;

  // AddDependency records (to, lineNumber, dependencyType) unless the very
  // same triple is already recorded; order of first recording is kept.
  virtual void AddDependency(ProgrammingElement* to, std::int64_t lineNumber,
                             std::string_view dependencyType) = 0;
  virtual const List<Dependency>& GetDependencies() const = 0;
  virtual std::int64_t GetId() const = 0;
  virtual std::int64_t GetLineNumber() const = 0;
  virtual std::string_view GetName() const = 0;

  std::string String() const;
  void AppendString(std::string& out) const;

 protected:
  explicit ProgrammingElement(ElementKind k) : kind(k) {}
  ~ProgrammingElement() = default;
};

// elementAs returns e as a T when it is of T's kind, otherwise null.
template <class T>
inline T* elementAs(ProgrammingElement* e) {
  return e != nullptr && e->kind == T::Kind ? static_cast<T*>(e) : nullptr;
}
template <class T>
inline const T* elementAs(const ProgrammingElement* e) {
  return e != nullptr && e->kind == T::Kind ? static_cast<const T*>(e) : nullptr;
}

struct ChildrenList {
  List<ProgrammingElement*> Children;

  void AddChild(ProgrammingElement* child) { Children.push_back(child); }
  const List<ProgrammingElement*>& GetChildren() const { return Children; }
};

// BasicProgrammingElement is the part every kind shares. It has no String
// of its own and so cannot be made by itself.
class BasicProgrammingElement : public ProgrammingElement, public ChildrenList {
 public:
  std::int64_t Id = 0;
  std::string Name;
  std::int64_t LineNumber = 0;
  List<Dependency> Dependencies;
  // Children comes from ChildrenList.

  void AddChild(ProgrammingElement* child) final { ChildrenList::AddChild(child); }
  const List<ProgrammingElement*>& GetChildren() const final { return Children; }
  void AddDependency(ProgrammingElement* to, std::int64_t lineNumber,
                     std::string_view dependencyType) final;
  const List<Dependency>& GetDependencies() const final { return Dependencies; }
  // CompactDependencies gives back the room the list and its duplicate index
  // took while dependencies were added; adding more afterwards still works.
  void CompactDependencies();
  std::int64_t GetId() const final { return Id; }
  std::int64_t GetLineNumber() const final { return LineNumber; }
  std::string_view GetName() const final { return Name; }

 protected:
  explicit BasicProgrammingElement(ElementKind k);
  ~BasicProgrammingElement();

 private:
  // Built once Dependencies grow past a handful of entries, so the duplicate
  // test stays cheap on long lists; it gives the same answers as a scan.
  struct DependencyIndex;
  std::unique_ptr<DependencyIndex> dependencyIndex_;
};

#define GOMODEL_ELEMENT(name)                           \
  static constexpr ElementKind Kind = ElementKind::name; \
  name() : BasicProgrammingElement(ElementKind::name) {} \
  void AppendString(std::string& out) const;             \
  void MarshalJSON(JsonWriter& writer) const;

struct BodyMetrics {
  std::int64_t NumberOfStatements = 0;
  std::int64_t MaxIndentationLevel = 0;
  std::int64_t LogicalAndOrOperations = 0;
  std::int64_t CyclomaticComplexity = 0;
  std::int64_t ModifiedCyclomaticComplexity = 0;
};

struct Struct final : BasicProgrammingElement {
  GOMODEL_ELEMENT(Struct)
  List<std::string> TypeParameters;
};

struct Interface final : BasicProgrammingElement {
  GOMODEL_ELEMENT(Interface)
  List<std::string> TypeParameters;
};

struct Function final : BasicProgrammingElement {
  GOMODEL_ELEMENT(Function)
  List<std::string> Parameters;
  List<std::string> ReturnTypes;
  List<std::string> TypeParameters;
  std::string ReceiverType;
  std::int64_t NumberOfParameters = 0;
  golang::syntax::BlockStmt* Body = nullptr;  // absent: no body
  BodyMetrics* Metrics = nullptr;             // set alone picks "FunctionWithBody"
};

struct Variable final : BasicProgrammingElement {
  GOMODEL_ELEMENT(Variable)
  std::string Type;
};

struct Constant final : BasicProgrammingElement {
  GOMODEL_ELEMENT(Constant)
};

struct TypeAlias final : BasicProgrammingElement {
  GOMODEL_ELEMENT(TypeAlias)
  std::string Type;
  List<std::string> TypeParameters;
};

struct EmbeddedElement final : BasicProgrammingElement {
  GOMODEL_ELEMENT(EmbeddedElement)
};

#undef GOMODEL_ELEMENT

}  // namespace parser
