// Syntax trees of Go source files.
//
// The node kinds, their fields and the order of children mirror the Go
// toolchain's go/ast one for one (comments are not kept), because the
// analysis depends on walk order: which node is visited first decides ids,
// marks and the order of dependencies.
//
// Layout: arena-allocated typed nodes. Every node is a plain struct with a
// kind tag (no virtual functions, no RTTI); lists are spans of node pointers
// in the same arena. We chose typed nodes over a struct-of-arrays tree
// because the type checker and the analysis key side tables on node
// identity (a node's address is stable for the whole run) and read many
// fields per node; bump allocation in parse order already gives the cache
// locality a flat array would. Identifier names and literal texts are views
// into the file buffer (or into the arena for raw strings whose carriage
// returns were removed); trees parsed without bodies copy them into the
// arena instead, so that their files' bytes, mostly bodies, can be freed.
// A node declares its small fields first (tokens and flags, then
// positions), so that they share the word the kind tag starts: that takes
// 8 bytes off a third of the node kinds. The order of children is the
// walk's (walk_children.h), never the order of declaration.
//
// Owns: nothing; the Arena owns the nodes, the PositionTable the source bytes.
// Calls: golang_source only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/token.h"

namespace golang::syntax {

using source::NoPos;
using source::Pos;

enum class NodeKind : std::uint8_t {
#define NODE(name, base) name,
#include "golang/syntax/node_kinds.def"
};

std::string_view nodeKindName(NodeKind k);

struct Node {
  NodeKind kind;
  explicit Node(NodeKind k) : kind(k) {}
};
struct Expr : Node {
  using Node::Node;
};
struct Stmt : Node {
  using Node::Node;
};
struct Decl : Node {
  using Node::Node;
};
struct Spec : Node {
  using Node::Node;
};

template <class T>
using NodeList = std::span<T*>;

// isa / as / cast: kind-tag checks instead of RTTI.
template <class T>
inline bool isa(const Node* n) {
  return n != nullptr && n->kind == T::Kind;
}
template <class T>
inline T* as(Node* n) {
  return isa<T>(n) ? static_cast<T*>(n) : nullptr;
}
template <class T>
inline const T* as(const Node* n) {
  return isa<T>(n) ? static_cast<const T*>(n) : nullptr;
}
template <class T>
inline T* cast(Node* n) {
  return static_cast<T*>(n);
}
template <class T>
inline const T* cast(const Node* n) {
  return static_cast<const T*>(n);
}

#define GOMODEL_NODE(name, base)                          \
  static constexpr NodeKind Kind = NodeKind::name;        \
  name() : base(NodeKind::name) {}

struct BasicLit;
struct BlockStmt;
struct CallExpr;
struct FuncType;
struct Ident;
struct ImportSpec;

// ---- Fields ----------------------------------------------------------------

struct Field : Node {
  GOMODEL_NODE(Field, Node)
  NodeList<Ident> Names;   // field/method/(type) parameter names; empty if none
  Expr* Type = nullptr;    // field/method/parameter type; or null
  BasicLit* Tag = nullptr; // field tag; or null
};

struct FieldList : Node {
  GOMODEL_NODE(FieldList, Node)
  Pos Opening = NoPos;  // position of opening parenthesis/brace/bracket, if any
  NodeList<Field> List;
  Pos Closing = NoPos;  // position of closing parenthesis/brace/bracket, if any
  // NumFields counts names, or 1 for a field without names.
  int NumFields() const;
};

// ---- Expressions -------------------------------------------------------------

struct BadExpr : Expr {
  GOMODEL_NODE(BadExpr, Expr)
  Pos From = NoPos, To = NoPos;
};

struct Ident : Expr {
  GOMODEL_NODE(Ident, Expr)
  // Set by the analysis once this identifier has recorded a dependency, so
  // that no later rule records it again.
  mutable bool dependencyRecorded : 1 = false;
  // Whether object is what this identifier defines rather than refers to.
  mutable bool objectDefined : 1 = false;

 private:
  // The name's size, or longName: then nameData_ points at a string_view
  // in the arena. The size fits the word the kind tag starts, so that an
  // identifier, the most common node, takes 24 bytes instead of 32.
  static constexpr std::uint16_t longName = 0xFFFF;
  std::uint16_t nameSize_ = 0;

 public:
  Pos NamePos = NoPos;

 private:
  const void* nameData_ = "";

 public:
  // The object the checker recorded for this identifier (a types::Object*,
  // opaque to the syntax layer): the one it defines or the one it refers
  // to; null where it recorded neither. A slot on the node instead of a
  // table keyed by it: the analysis reads one for every identifier it
  // walks, with the node at hand (types/info.h keeps the rest).
  mutable void* object = nullptr;

  std::string_view Name() const {
    if (nameSize_ != longName) return {static_cast<const char*>(nameData_), nameSize_};
    return *static_cast<const std::string_view*>(nameData_);
  }
  // SetName makes the identifier view name, whose bytes must outlive it;
  // arena keeps the view of a name too long for the short form.
  void SetName(std::string_view name, source::Arena& arena) {
    if (name.size() < longName) {
      nameSize_ = static_cast<std::uint16_t>(name.size());
      nameData_ = name.data();
    } else {
      nameSize_ = longName;
      nameData_ = arena.make<std::string_view>(name);
    }
  }
};
static_assert(sizeof(void*) != 8 || sizeof(Ident) == 24, "an identifier's small fields share one word");

struct Ellipsis : Expr {
  GOMODEL_NODE(Ellipsis, Expr)
  Pos EllipsisPos = NoPos;  // position of "..."
  Expr* Elt = nullptr;      // element type (parameter lists only); or null
};

struct BasicLit : Expr {
  GOMODEL_NODE(BasicLit, Expr)
  Token LitKind = Token::ILLEGAL;  // INT, FLOAT, IMAG, CHAR or STRING
  Pos ValuePos = NoPos;
  Pos ValueEnd = NoPos;            // position immediately after the literal

 private:
  // The text as a pointer and a 32-bit size (the position table holds less
  // than 4 GiB of source), so that a literal takes 24 bytes instead of 32.
  std::uint32_t valueSize_ = 0;
  const char* valueData_ = "";

 public:
  // Value is the literal text as written (raw strings without \r).
  std::string_view Value() const { return {valueData_, valueSize_}; }
  // SetValue makes the literal view text, whose bytes must outlive it.
  void SetValue(std::string_view text) {
    valueSize_ = static_cast<std::uint32_t>(text.size());
    valueData_ = text.data();
  }
};
static_assert(sizeof(void*) != 8 || sizeof(BasicLit) == 24, "a literal's small fields share one word");

struct FuncLit : Expr {
  GOMODEL_NODE(FuncLit, Expr)
  FuncType* Type = nullptr;
  BlockStmt* Body = nullptr;
};

struct CompositeLit : Expr {
  GOMODEL_NODE(CompositeLit, Expr)
  bool Incomplete = false;
  Pos Lbrace = NoPos;
  Pos Rbrace = NoPos;
  Expr* Type = nullptr;  // or null
  NodeList<Expr> Elts;
};

struct ParenExpr : Expr {
  GOMODEL_NODE(ParenExpr, Expr)
  Pos Lparen = NoPos;
  Pos Rparen = NoPos;
  Expr* X = nullptr;
};

struct SelectorExpr : Expr {
  GOMODEL_NODE(SelectorExpr, Expr)
  Expr* X = nullptr;
  Ident* Sel = nullptr;
};

struct IndexExpr : Expr {
  GOMODEL_NODE(IndexExpr, Expr)
  Pos Lbrack = NoPos;
  Pos Rbrack = NoPos;
  Expr* X = nullptr;
  Expr* Index = nullptr;
};

struct IndexListExpr : Expr {
  GOMODEL_NODE(IndexListExpr, Expr)
  Pos Lbrack = NoPos;
  Pos Rbrack = NoPos;
  Expr* X = nullptr;
  NodeList<Expr> Indices;
};

struct SliceExpr : Expr {
  GOMODEL_NODE(SliceExpr, Expr)
  bool Slice3 = false;
  Pos Lbrack = NoPos;
  Pos Rbrack = NoPos;
  Expr* X = nullptr;
  Expr* Low = nullptr;
  Expr* High = nullptr;
  Expr* Max = nullptr;
};

struct TypeAssertExpr : Expr {
  GOMODEL_NODE(TypeAssertExpr, Expr)
  Pos Lparen = NoPos;
  Pos Rparen = NoPos;
  Expr* X = nullptr;
  Expr* Type = nullptr;  // null means a type switch guard X.(type)
};

struct CallExpr : Expr {
  GOMODEL_NODE(CallExpr, Expr)
  Pos Lparen = NoPos;
  Pos EllipsisPos = NoPos;  // position of "..." (NoPos if there is none)
  Pos Rparen = NoPos;
  Expr* Fun = nullptr;
  NodeList<Expr> Args;
};

struct StarExpr : Expr {
  GOMODEL_NODE(StarExpr, Expr)
  Pos Star = NoPos;
  Expr* X = nullptr;
};

struct UnaryExpr : Expr {
  GOMODEL_NODE(UnaryExpr, Expr)
  Token Op = Token::ILLEGAL;
  Pos OpPos = NoPos;
  Expr* X = nullptr;
};

struct BinaryExpr : Expr {
  GOMODEL_NODE(BinaryExpr, Expr)
  Token Op = Token::ILLEGAL;
  Pos OpPos = NoPos;
  Expr* X = nullptr;
  Expr* Y = nullptr;
};

struct KeyValueExpr : Expr {
  GOMODEL_NODE(KeyValueExpr, Expr)
  Pos Colon = NoPos;
  Expr* Key = nullptr;
  Expr* Value = nullptr;
};

enum ChanDir : std::uint8_t { SEND = 1, RECV = 2 };

struct ArrayType : Expr {
  GOMODEL_NODE(ArrayType, Expr)
  Pos Lbrack = NoPos;
  Expr* Len = nullptr;  // Ellipsis node for [...]T, null for slice types
  Expr* Elt = nullptr;
};

struct StructType : Expr {
  GOMODEL_NODE(StructType, Expr)
  bool Incomplete = false;
  Pos Struct = NoPos;
  FieldList* Fields = nullptr;
};

struct FuncType : Expr {
  GOMODEL_NODE(FuncType, Expr)
  Pos Func = NoPos;                // position of "func" (NoPos if there is none)
  FieldList* TypeParams = nullptr; // or null
  FieldList* Params = nullptr;     // never null once parsed
  FieldList* Results = nullptr;    // or null
};

struct InterfaceType : Expr {
  GOMODEL_NODE(InterfaceType, Expr)
  bool Incomplete = false;
  Pos Interface = NoPos;
  FieldList* Methods = nullptr;
};

struct MapType : Expr {
  GOMODEL_NODE(MapType, Expr)
  Pos Map = NoPos;
  Expr* Key = nullptr;
  Expr* Value = nullptr;
};

struct ChanType : Expr {
  GOMODEL_NODE(ChanType, Expr)
  Pos Begin = NoPos;  // position of "chan" or "<-", whichever comes first
  Pos Arrow = NoPos;  // position of "<-" (NoPos if there is none)
  std::uint8_t Dir = SEND | RECV;
  Expr* Value = nullptr;
};

// ---- Statements --------------------------------------------------------------

struct BadStmt : Stmt {
  GOMODEL_NODE(BadStmt, Stmt)
  Pos From = NoPos, To = NoPos;
};

struct DeclStmt : Stmt {
  GOMODEL_NODE(DeclStmt, Stmt)
  Decl* D = nullptr;  // GenDecl with CONST, TYPE or VAR (go/ast: Decl)
};

struct EmptyStmt : Stmt {
  GOMODEL_NODE(EmptyStmt, Stmt)
  bool Implicit = false;
  Pos Semicolon = NoPos;
};

struct LabeledStmt : Stmt {
  GOMODEL_NODE(LabeledStmt, Stmt)
  Pos Colon = NoPos;
  Ident* Label = nullptr;
  Stmt* S = nullptr;  // go/ast: Stmt
};

struct ExprStmt : Stmt {
  GOMODEL_NODE(ExprStmt, Stmt)
  Expr* X = nullptr;
};

struct SendStmt : Stmt {
  GOMODEL_NODE(SendStmt, Stmt)
  Pos Arrow = NoPos;
  Expr* Chan = nullptr;
  Expr* Value = nullptr;
};

struct IncDecStmt : Stmt {
  GOMODEL_NODE(IncDecStmt, Stmt)
  Token Tok = Token::ILLEGAL;  // INC or DEC
  Pos TokPos = NoPos;
  Expr* X = nullptr;
};

struct AssignStmt : Stmt {
  GOMODEL_NODE(AssignStmt, Stmt)
  Token Tok = Token::ILLEGAL;  // assignment token or DEFINE
  Pos TokPos = NoPos;
  NodeList<Expr> Lhs;
  NodeList<Expr> Rhs;
};

struct GoStmt : Stmt {
  GOMODEL_NODE(GoStmt, Stmt)
  Pos Go = NoPos;
  CallExpr* Call = nullptr;
};

struct DeferStmt : Stmt {
  GOMODEL_NODE(DeferStmt, Stmt)
  Pos Defer = NoPos;
  CallExpr* Call = nullptr;
};

struct ReturnStmt : Stmt {
  GOMODEL_NODE(ReturnStmt, Stmt)
  Pos Return = NoPos;
  NodeList<Expr> Results;
};

struct BranchStmt : Stmt {
  GOMODEL_NODE(BranchStmt, Stmt)
  Token Tok = Token::ILLEGAL;  // BREAK, CONTINUE, GOTO or FALLTHROUGH
  Pos TokPos = NoPos;
  Ident* Label = nullptr;
};

struct BlockStmt : Stmt {
  GOMODEL_NODE(BlockStmt, Stmt)
  Pos Lbrace = NoPos;
  Pos Rbrace = NoPos;  // NoPos when missing after a syntax error
  NodeList<Stmt> List;
};

struct IfStmt : Stmt {
  GOMODEL_NODE(IfStmt, Stmt)
  Pos If = NoPos;
  Stmt* Init = nullptr;
  Expr* Cond = nullptr;
  BlockStmt* Body = nullptr;
  Stmt* Else = nullptr;
};

struct CaseClause : Stmt {
  GOMODEL_NODE(CaseClause, Stmt)
  bool IsDefault = false;  // go/ast tells default by a nil List; we keep a flag too
  Pos Case = NoPos;
  Pos Colon = NoPos;
  NodeList<Expr> List;  // empty means default
  NodeList<Stmt> Body;
};

struct SwitchStmt : Stmt {
  GOMODEL_NODE(SwitchStmt, Stmt)
  Pos Switch = NoPos;
  Stmt* Init = nullptr;
  Expr* Tag = nullptr;
  BlockStmt* Body = nullptr;
};

struct TypeSwitchStmt : Stmt {
  GOMODEL_NODE(TypeSwitchStmt, Stmt)
  Pos Switch = NoPos;
  Stmt* Init = nullptr;
  Stmt* Assign = nullptr;  // x := y.(type) or y.(type)
  BlockStmt* Body = nullptr;
};

struct CommClause : Stmt {
  GOMODEL_NODE(CommClause, Stmt)
  Pos Case = NoPos;
  Pos Colon = NoPos;
  Stmt* Comm = nullptr;  // send or receive; null means default
  NodeList<Stmt> Body;
};

struct SelectStmt : Stmt {
  GOMODEL_NODE(SelectStmt, Stmt)
  Pos Select = NoPos;
  BlockStmt* Body = nullptr;
};

struct ForStmt : Stmt {
  GOMODEL_NODE(ForStmt, Stmt)
  Pos For = NoPos;
  Stmt* Init = nullptr;
  Expr* Cond = nullptr;
  Stmt* Post = nullptr;
  BlockStmt* Body = nullptr;
};

struct RangeStmt : Stmt {
  GOMODEL_NODE(RangeStmt, Stmt)
  Token Tok = Token::ILLEGAL;  // ILLEGAL if Key is null, ASSIGN or DEFINE
  Pos For = NoPos;
  Pos TokPos = NoPos;
  Pos Range = NoPos;
  Expr* Key = nullptr;
  Expr* Value = nullptr;
  Expr* X = nullptr;
  BlockStmt* Body = nullptr;
};

// ---- Specifications and declarations ----------------------------------------

struct ImportSpec : Spec {
  GOMODEL_NODE(ImportSpec, Spec)
  Pos EndPos = NoPos;
  Ident* Name = nullptr;  // local name (including "."); or null
  BasicLit* Path = nullptr;
};

struct ValueSpec : Spec {
  GOMODEL_NODE(ValueSpec, Spec)
  NodeList<Ident> Names;
  Expr* Type = nullptr;  // or null
  NodeList<Expr> Values;
};

struct TypeSpec : Spec {
  GOMODEL_NODE(TypeSpec, Spec)
  Pos Assign = NoPos;               // position of '=' of an alias, if any
  Ident* Name = nullptr;
  FieldList* TypeParams = nullptr;  // or null
  Expr* Type = nullptr;
};

struct BadDecl : Decl {
  GOMODEL_NODE(BadDecl, Decl)
  Pos From = NoPos, To = NoPos;
};

struct GenDecl : Decl {
  GOMODEL_NODE(GenDecl, Decl)
  Token Tok = Token::ILLEGAL;  // IMPORT, CONST, TYPE or VAR
  Pos TokPos = NoPos;
  Pos Lparen = NoPos;
  Pos Rparen = NoPos;
  NodeList<Spec> Specs;
};

struct FuncDecl : Decl {
  GOMODEL_NODE(FuncDecl, Decl)
  FieldList* Recv = nullptr;  // or null
  Ident* Name = nullptr;
  FuncType* Type = nullptr;
  BlockStmt* Body = nullptr;  // or null (external function, or body skipped)
};

struct File : Node {
  GOMODEL_NODE(File, Node)
  Pos Package = NoPos;  // position of "package"
  Ident* Name = nullptr;
  NodeList<Decl> Decls;
  Pos FileStart = NoPos, FileEnd = NoPos;
  NodeList<ImportSpec> Imports;
  std::string_view GoVersion;  // minimum Go version from //go:build, or empty
  const source::FileBuffer* Buffer = nullptr;
  // False when the parser saw no function literal outside function
  // declarations: no declaration then nests in a package-level expression.
  bool FuncLitOutsideFuncDecl = true;
};

#undef GOMODEL_NODE

// nodePos and nodeEnd give the same positions as go/ast's Pos() and End().
Pos nodePos(const Node* n);
Pos nodeEnd(const Node* n);

// plainImportPath is the path a quoted import path (as in ImportSpec::Path
// and DeclIndex::imports) names when it is written without escapes, as real
// ones are; empty otherwise, for callers that leave the others to the
// toolchain or to the check.
std::string_view plainImportPath(std::string_view quoted);
std::string_view plainImportPath(const ImportSpec* spec);

}  // namespace golang::syntax
