// Parser internals shared by the parser's source files (not a public header).
//
// The parser is recursive descent with one token of look-ahead. It mirrors
// go/parser's grammar decisions and error recovery, because the trees must be
// identical to the toolchain's: which production runs on which token, where a
// Bad* node is left, and the exprLev rule that decides whether '{' opens a
// composite literal or a block.
//
// Owns: the scanner and scratch vectors; nodes go to the caller's arena.
// Calls: scanner.h, ast.h, golang_source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "golang/source/arena.h"
#include "golang/source/position_table.h"
#include "golang/syntax/ast.h"
#include "golang/syntax/parser.h"
#include "golang/syntax/scanner.h"

namespace golang::syntax {

// kMaxNestingLevel is go/parser's bound on nesting. Levels are counted where
// go/parser counts them (suffix and operator chains included, since they
// build deep trees that later recursive passes must survive). Trees this deep
// need a deep stack (golang/source/deep_stack.h) in every pass after us; on
// any thread the parser also stops before using half of the stack left when
// the file started, so that a shallow stack reports the file instead of
// overflowing.
inline constexpr int kMaxNestingLevel = 100000;

class Parser {
 public:
  Parser(source::Arena& arena, const source::FileBuffer& buffer, ParseMode mode);
  File* parseFile();
  Decl* parseDeclarationAt(std::uint32_t offset);
  std::vector<SyntaxError>& errors() { return errors_; }

 private:
  friend class NestingGuard;
  friend class ChainNesting;

  // ---- tokens and errors (parser.cpp)
  void next() { s_.next(); }
  Token tok() const { return s_.tok; }
  Pos pos() const { return s_.pos; }
  void error(Pos at, std::string message);
  void errorExpected(Pos at, std::string_view what);
  Pos expect(Token t);
  Pos expectOrNoPos(Token t);  // like expect, but NoPos when the token is missing
  Pos expectClosing(Token t, std::string_view context);
  void expectSemi();
  bool atComma(std::string_view context, Token follow);
  enum class SyncSet { StmtStart, DeclStart, ExprEnd };
  void advance(SyncSet to);
  // tooDeep reports and skips to EOF when nesting exceeds the bounds.
  bool tooDeep() {
    char here;
    // Within the budget on either side of the base: one unsigned compare.
    const std::uintptr_t fromLowest = reinterpret_cast<std::uintptr_t>(&here) - stackLowest_;
    if (nesting_ <= kMaxNestingLevel && fromLowest <= 2 * stackBudget_) [[likely]]
      return false;
    return nestingExceeded();
  }
  void setStackBudget(std::uintptr_t base, std::size_t budget) {
    stackBase_ = base;
    stackBudget_ = budget;
    stackLowest_ = base - budget;
  }
  bool nestingExceeded();
  // farFromLimits tells that a few more levels of nesting, and the stack
  // they take, could not make tooDeep true: a shortcut that leaves out a
  // few levels of descent then gives the tree the descent would.
  bool farFromLimits() const {
    char here;
    auto at = reinterpret_cast<std::uintptr_t>(&here);
    std::size_t used = stackBase_ > at ? stackBase_ - at : at - stackBase_;
    return nesting_ + 4 <= kMaxNestingLevel && used + (std::size_t{64} << 10) <= stackBudget_;
  }

  template <class T>
  T* make() {
    return arena_.make<T>();
  }
  // keep is the text a name or literal holds: a view of the file, or a copy
  // when the tree must outlive the file's bytes (SkipBodies, ImportsOnly).
  std::string_view keep(std::string_view lit) {
    return mode_ != ParseMode::Full ? arena_.string(lit) : lit;
  }
  template <class T>
  NodeList<T> takeList(std::size_t mark);
  BadExpr* badExpr(Pos from, Pos to);
  Ident* placeholderIdent(Pos at);  // "_" left where a name was expected

  // ---- types (parser_type.cpp)
  Ident* parseIdent();
  Expr* parseType();
  Expr* tryIdentOrType();
  Expr* parseTypeName(Ident* ident);
  Expr* parseQualifiedIdent(Ident* ident);
  Expr* parseTypeInstance(Expr* type);
  ArrayType* parseArrayType(Pos lbrack, Expr* len);
  // parseArrayFieldOrTypeInstance: *name stays the field name for "x [N]E" and
  // "x []E", and becomes null for an instantiated embedded type "x[P]".
  Expr* parseArrayFieldOrTypeInstance(Ident** name);
  StructType* parseStructType();
  Field* parseFieldDecl();
  StarExpr* parsePointerType();
  Ellipsis* parseDotsType();
  FuncType* parseFuncType();
  MapType* parseMapType();
  ChanType* parseChanType();
  InterfaceType* parseInterfaceType();
  Field* parseMethodSpec();
  Expr* parseEmbeddedElem(Expr* x);
  Expr* parseEmbeddedTerm();
  FieldList* parseParameters(bool result);
  FieldList* parseTypeParameters();
  // parseParameterList pushes the fields onto scratch_ (caller takes the list).
  void parseParameterList(Ident* name0, Expr* type0, Token closing, bool dotsOk);
  struct ParamEntry {
    Ident* name;
    Expr* type;
  };
  ParamEntry parseParamDecl(Ident* name, bool typeSetsOk);

  // ---- expressions (parser_expr.cpp)
  Expr* parseExpr();
  Expr* parseRhs();
  Expr* parseBinaryExpr(Expr* x, int prec1);
  Expr* parseUnaryExpr();
  Expr* parsePrimaryExpr(Expr* x);
  Expr* parseOperand();
  Expr* parseFuncTypeOrLit();
  Expr* parseTypeAssertion(Expr* x);
  Expr* parseIndexOrSliceOrInstance(Expr* x);
  CallExpr* parseCallOrConversion(Expr* fun);
  Expr* parseLiteralValue(Expr* type);
  Expr* parseElement();
  Expr* parseValue();
  NodeList<Expr> parseExprList();
  NodeList<Expr> parseList(bool inRhs);
  Expr* packIndexExpr(Expr* x, Pos lbrack, std::size_t mark, Pos rbrack);
  BasicLit* basicLitFromToken();

  // ---- statements (parser_stmt.cpp)
  Stmt* parseStmt();
  NodeList<Stmt> parseStmtList();
  BlockStmt* parseBlockStmt();
  enum class SimpleMode { Basic, LabelOk, RangeOk };
  Stmt* parseSimpleStmt(SimpleMode mode, bool* isRange);
  CallExpr* parseCallExpr(std::string_view context);
  Stmt* parseGoOrDefer(Token keyword);
  Stmt* parseReturnStmt();
  Stmt* parseBranchStmt(Token keyword);
  Expr* makeExpr(Stmt* s, std::string_view want);
  void parseIfHeader(Stmt** init, Expr** cond);
  Stmt* parseIfStmt();
  CaseClause* parseCaseClause();
  bool isTypeSwitchGuard(Stmt* s);
  Stmt* parseSwitchStmt();
  CommClause* parseCommClause();
  Stmt* parseSelectStmt();
  Stmt* parseForStmt();

  // ---- declarations (parser_decl.cpp)
  Decl* parseDecl(SyncSet sync);
  GenDecl* parseGenDecl(Token keyword);
  Spec* parseImportSpec();
  Spec* parseValueSpec(Token keyword);
  Spec* parseTypeSpec();
  void parseGenericType(TypeSpec* spec, Pos lbrack, Ident* name0, Expr* type0);
  FuncDecl* parseFuncDecl();

  source::Arena& arena_;
  const source::FileBuffer& buffer_;
  ParseMode mode_;
  std::vector<SyntaxError> errors_;
  Scanner s_;

  int funcDecls_ = 0;                    // function declarations being parsed
  bool funcLitOutsideFuncDecl_ = false;  // a function literal met where funcDecls_ was 0
  int exprLev_ = 0;     // < 0: in a control clause; >= 0: in an expression
  bool inRhs_ = false;  // parsing a right-hand side ('=' then reads as '==')
  int nesting_ = 0;
  bool nestingExceeded_ = false;
  std::uintptr_t stackBase_ = 0;  // address of a local of parseFile, for the stack budget
  std::size_t stackBudget_ = 0;   // bytes of stack the parse may use below stackBase_
  std::uintptr_t stackLowest_ = 0;  // stackBase_ - stackBudget_
  Pos syncPos_ = NoPos;  // advance() progress guard
  int syncCount_ = 0;

  std::vector<Node*> scratch_;  // list building, used as a stack of marks
  std::vector<ParamEntry> params_;
  std::vector<ImportSpec*> imports_;
};

// NestingGuard counts one level of recursion for its scope.
class NestingGuard {
 public:
  explicit NestingGuard(Parser& p) : p_(p) { ++p_.nesting_; }
  ~NestingGuard() { --p_.nesting_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  Parser& p_;
};

// ChainNesting counts one level per step of a loop that builds a left-deep
// chain (a.b.c, x+y+z), released together when the loop ends.
class ChainNesting {
 public:
  explicit ChainNesting(Parser& p) : p_(p) {}
  ~ChainNesting() { p_.nesting_ -= steps_; }
  ChainNesting(const ChainNesting&) = delete;
  ChainNesting& operator=(const ChainNesting&) = delete;
  // step counts one more level; true when that is too deep.
  bool step() {
    ++steps_;
    ++p_.nesting_;
    return p_.tooDeep();
  }

 private:
  Parser& p_;
  int steps_ = 0;
};

template <class T>
NodeList<T> Parser::takeList(std::size_t mark) {
  std::size_t n = scratch_.size() - mark;
  if (n == 0) return {};
  auto** items = static_cast<T**>(arena_.allocate(sizeof(T*) * n, alignof(T*)));
  for (std::size_t i = 0; i < n; ++i) items[i] = static_cast<T*>(scratch_[mark + i]);
  scratch_.resize(mark);
  return {items, n};
}

// unparen strips any number of parentheses.
inline Expr* unparen(Expr* x) {
  while (x != nullptr && x->kind == NodeKind::ParenExpr) x = cast<ParenExpr>(x)->X;
  return x;
}

}  // namespace golang::syntax
