// Valid snippets: the tree shapes go/parser builds, in particular where the
// grammar is ambiguous and go/parser decides by a rule of its own.
#include <gtest/gtest.h>

#include <string>

#include "syntax_test_support.h"

namespace {

using namespace golang::syntax;
using syntax_test::firstOfKind;
using syntax_test::parse;
using syntax_test::shape;

// One snippet and the tree expected for it. In the shape text a node is its kind, then its name,
// operator or literal in round brackets, then its children in square brackets in source order; a
// node without children stands bare, like BlockStmt for an empty block.
struct ShapeCase {
  const char* name;
  std::string decls;  // declarations after "package p"
  // Of nested nodes of one kind the outer one is meant: "T{..., "k": {5}}" holds two composite
  // literals, and the row describes the whole literal with {5} inside it.
  NodeKind root;      // the first node of this kind is compared
  // Not every token shows up here. "f(a, b...)" reads like a call with two plain arguments, "x +=
  // 2" is an AssignStmt without its operator, and an alias looks like a defined type. Such details
  // need a check on the node's own fields, as in the Positions test.
  std::string shape;
};

TEST(ParserValidTest, TreeShapes) {
  // After "type T[P" the parser first reads an expression and turns it into a type parameter only
  // if something in it can be nothing but a type, or a comma follows. So "[P *C]" is the product P
  // * C used as an array length and "[P (C)]" is a call, while "[P *C,]" and "[P *struct{}]"
  // declare P with a pointer constraint. "[P *C|D]" has neither sign and stays an array whose
  // length is the binary expression (P * C) | D.
  const ShapeCase cases[] = {
      // type parameter list or array length: go/parser's rules
      {"[P *C] alone is an array length", "type A[P *C] struct{}", NodeKind::TypeSpec,
       "TypeSpec[Ident(A) ArrayType[BinaryExpr(*)[Ident(P) Ident(C)] StructType[FieldList]]]"},
      {"[P * C]int is an array", "type A [P * C]int", NodeKind::TypeSpec,
       "TypeSpec[Ident(A) ArrayType[BinaryExpr(*)[Ident(P) Ident(C)] Ident(int)]]"},
      {"a trailing comma forces parameters", "type A[P *C,] struct{}", NodeKind::TypeSpec,
       "TypeSpec[Ident(A) FieldList[Field[Ident(P) StarExpr[Ident(C)]]] StructType[FieldList]]"},
      {"[P interface{}]", "type A[P interface{}] int", NodeKind::TypeSpec,
       "TypeSpec[Ident(A) FieldList[Field[Ident(P) InterfaceType[FieldList]]] Ident(int)]"},
      {"[N]T is an array", "type A[N]int", NodeKind::TypeSpec, "TypeSpec[Ident(A) ArrayType[Ident(N) Ident(int)]]"},
      {"[P []int] has a slice constraint", "type V[P []int] int", NodeKind::TypeSpec,
       "TypeSpec[Ident(V) FieldList[Field[Ident(P) ArrayType[Ident(int)]]] Ident(int)]"},
      {"[P *struct{}] splits on a type element", "type T[P *struct{}] int", NodeKind::TypeSpec,
       "TypeSpec[Ident(T) FieldList[Field[Ident(P) StarExpr[StructType[FieldList]]]] Ident(int)]"},
      {"[P *C|D] stays an array", "type T[P *C|D] int", NodeKind::TypeSpec,
       "TypeSpec[Ident(T) ArrayType[BinaryExpr(|)[BinaryExpr(*)[Ident(P) Ident(C)] Ident(D)] Ident(int)]]"},
      {"[P ([]int)] keeps the parentheses", "type T[P ([]int)] int", NodeKind::TypeSpec,
       "TypeSpec[Ident(T) FieldList[Field[Ident(P) ParenExpr[ArrayType[Ident(int)]]]] Ident(int)]"},
      {"[P (C)] stays an array", "type T[P (C)] int", NodeKind::TypeSpec,
       "TypeSpec[Ident(T) ArrayType[CallExpr[Ident(P) Ident(C)] Ident(int)]]"},
      {"union and ~ terms", "type U[P ~int | string, Q any] int", NodeKind::TypeSpec,
       "TypeSpec[Ident(U) FieldList[Field[Ident(P) BinaryExpr(|)[UnaryExpr(~)[Ident(int)] Ident(string)]] "
       "Field[Ident(Q) Ident(any)]] Ident(int)]"},
      {"shared constraint", "type M[K, V comparable] int", NodeKind::TypeSpec,
       "TypeSpec[Ident(M) FieldList[Field[Ident(K) Ident(V) Ident(comparable)]] Ident(int)]"},
      {"generic alias", "type L[T any] = []T", NodeKind::TypeSpec,
       "TypeSpec[Ident(L) FieldList[Field[Ident(T) Ident(any)]] ArrayType[Ident(T)]]"},
      // expressions
      {"instantiation with several type arguments", "var _ = f[int, string](x)", NodeKind::CallExpr,
       "CallExpr[IndexListExpr[Ident(f) Ident(int) Ident(string)] Ident(x)]"},
      {"method expression", "var _ = (*T).M", NodeKind::SelectorExpr,
       "SelectorExpr[ParenExpr[StarExpr[Ident(T)]] Ident(M)]"},
      {"conversion to a parenthesized type", "var _ = (*int)(nil)", NodeKind::CallExpr,
       "CallExpr[ParenExpr[StarExpr[Ident(int)]] Ident(nil)]"},
      {"receive-only channel conversion", "var _ = (<-chan int)(nil)", NodeKind::CallExpr,
       "CallExpr[ParenExpr[ChanType(recv)[Ident(int)]] Ident(nil)]"},
      {"arrow re-associates through channel types", "var _ = (<-chan chan<- int)(nil)", NodeKind::ParenExpr,
       "ParenExpr[ChanType(recv)[ChanType(send)[Ident(int)]]]"},
      {"receive of a conversion", "var _ = <-chan int(nil)", NodeKind::UnaryExpr,
       "UnaryExpr(<-)[CallExpr[ChanType(both)[Ident(int)] Ident(nil)]]"},
      {"three-index slice", "var _ = a[1:2:3]", NodeKind::SliceExpr,
       "SliceExpr[Ident(a) BasicLit(1) BasicLit(2) BasicLit(3)]"},
      {"precedence", "var _ = a || b && c == d + e * f", NodeKind::BinaryExpr,
       "BinaryExpr(||)[Ident(a) BinaryExpr(&&)[Ident(b) BinaryExpr(==)[Ident(c) BinaryExpr(+)[Ident(d) "
       "BinaryExpr(*)[Ident(e) Ident(f)]]]]]"},
      {"keyed struct literal", "var _ = struct{ x int }{x: 1}", NodeKind::CompositeLit,
       "CompositeLit[StructType[FieldList[Field[Ident(x) Ident(int)]]] KeyValueExpr[Ident(x) BasicLit(1)]]"},
      {"elided element types", "var _ = map[string][]int{\"a\": {1}}", NodeKind::CompositeLit,
       "CompositeLit[MapType[Ident(string) ArrayType[Ident(int)]] KeyValueExpr[BasicLit(\"a\") "
       "CompositeLit[BasicLit(1)]]]"},
      {"variadic call", "var _ = f(a, b...)", NodeKind::CallExpr, "CallExpr[Ident(f) Ident(a) Ident(b)]"},
      // control clauses: '{' opens the block unless parenthesized
      {"composite literal in parentheses in an if", "func f() { if x == (T{}) {} }", NodeKind::IfStmt,
       "IfStmt[BinaryExpr(==)[Ident(x) ParenExpr[CompositeLit[Ident(T)]]] BlockStmt]"},
      {"array literal in a range clause", "func f() { for _, v := range []int{1} {} }", NodeKind::RangeStmt,
       "RangeStmt[Ident(_) Ident(v) CompositeLit[ArrayType[Ident(int)] BasicLit(1)] BlockStmt]"},
      {"for range without variables", "func f() { for range ch {} }", NodeKind::RangeStmt,
       "RangeStmt[Ident(ch) BlockStmt]"},
      {"three-clause for", "func f() { for i := 0; i < n; i++ {} }", NodeKind::ForStmt,
       "ForStmt[AssignStmt[Ident(i) BasicLit(0)] BinaryExpr(<)[Ident(i) Ident(n)] IncDecStmt[Ident(i)] BlockStmt]"},
      {"type switch with init", "func f() { switch y := g(); x := y.(type) { case int, nil: default: } }",
       NodeKind::TypeSwitchStmt,
       "TypeSwitchStmt[AssignStmt[Ident(y) CallExpr[Ident(g)]] AssignStmt[Ident(x) TypeAssertExpr[Ident(y)]] "
       "BlockStmt[CaseClause[Ident(int) Ident(nil)] CaseClause]]"},
      {"select clauses", "func f() { select { case v, ok := <-c: case c <- 1: case <-d: default: } }",
       NodeKind::SelectStmt,
       "SelectStmt[BlockStmt[CommClause[AssignStmt[Ident(v) Ident(ok) UnaryExpr(<-)[Ident(c)]]] "
       "CommClause[SendStmt[Ident(c) BasicLit(1)]] CommClause[ExprStmt[UnaryExpr(<-)[Ident(d)]]] CommClause]]"},
      {"labeled statements", "func f() { L: for { continue L }; M: }", NodeKind::BlockStmt,
       "BlockStmt[LabeledStmt[Ident(L) ForStmt[BlockStmt[BranchStmt[Ident(L)]]]] LabeledStmt[Ident(M) EmptyStmt]]"},
      {"go, defer, send and inc/dec", "func f() { go g(); defer h(); c <- 1; x--; x += 2 }", NodeKind::BlockStmt,
       "BlockStmt[GoStmt[CallExpr[Ident(g)]] DeferStmt[CallExpr[Ident(h)]] SendStmt[Ident(c) BasicLit(1)] "
       "IncDecStmt[Ident(x)] AssignStmt[Ident(x) BasicLit(2)]]"},
      {"else if chain", "func f() { if a {} else if b {} else {} }", NodeKind::IfStmt,
       "IfStmt[Ident(a) BlockStmt IfStmt[Ident(b) BlockStmt BlockStmt]]"},
      {"local declarations", "func f() { const c = 1; type t int; var v, w = 1, 2 }", NodeKind::BlockStmt,
       "BlockStmt[DeclStmt[GenDecl[ValueSpec[Ident(c) BasicLit(1)]]] DeclStmt[GenDecl[TypeSpec[Ident(t) Ident(int)]]] "
       "DeclStmt[GenDecl[ValueSpec[Ident(v) Ident(w) BasicLit(1) BasicLit(2)]]]]"},
      // declarations
      {"grouped parameters and results", "func f(a, b int, c ...string) (r int, err error)", NodeKind::FuncType,
       "FuncType[FieldList[Field[Ident(a) Ident(b) Ident(int)] Field[Ident(c) Ellipsis[Ident(string)]]] "
       "FieldList[Field[Ident(r) Ident(int)] Field[Ident(err) Ident(error)]]]"},
      {"unnamed parameters", "func f(int, []string) error", NodeKind::FuncType,
       "FuncType[FieldList[Field[Ident(int)] Field[ArrayType[Ident(string)]]] FieldList[Field[Ident(error)]]]"},
      {"generic receiver", "func (r *R[K, V]) M() {}", NodeKind::FuncDecl,
       "FuncDecl[FieldList[Field[Ident(r) StarExpr[IndexListExpr[Ident(R) Ident(K) Ident(V)]]]] Ident(M) "
       "FuncType[FieldList] BlockStmt]"},
      {"generic function", "func Map[T, U any](s []T) []U { return nil }", NodeKind::FuncDecl,
       "FuncDecl[Ident(Map) FuncType[FieldList[Field[Ident(T) Ident(U) Ident(any)]] FieldList[Field[Ident(s) "
       "ArrayType[Ident(T)]]] FieldList[Field[ArrayType[Ident(U)]]]] BlockStmt[ReturnStmt[Ident(nil)]]]"},
      {"struct fields", "type S struct { T[int]; a, b []int; c [4]int; *pkg.E; F `tag` }", NodeKind::StructType,
       "StructType[FieldList[Field[IndexExpr[Ident(T) Ident(int)]] Field[Ident(a) Ident(b) ArrayType[Ident(int)]] "
       "Field[Ident(c) ArrayType[BasicLit(4) Ident(int)]] Field[StarExpr[SelectorExpr[Ident(pkg) Ident(E)]]] "
       "Field[Ident(F) BasicLit(`tag`)]]]"},
      {"interface elements", "type I interface { M(x int) string; ~int | ~string; fmt.Stringer; E[int] }",
       NodeKind::InterfaceType,
       "InterfaceType[FieldList[Field[Ident(M) FuncType[FieldList[Field[Ident(x) Ident(int)]] FieldList[Field[Ident(string)]]]] "
       "Field[BinaryExpr(|)[UnaryExpr(~)[Ident(int)] UnaryExpr(~)[Ident(string)]]] "
       "Field[SelectorExpr[Ident(fmt) Ident(Stringer)]] Field[IndexExpr[Ident(E) Ident(int)]]]]"},
      // literal elements, read without the full descent when nothing follows them
      {"literal elements and keys", "var t = T{1, \"a\", 'c', 1.5, 2i, 3: 4, \"k\": {5}}", NodeKind::CompositeLit,
       "CompositeLit[Ident(T) BasicLit(1) BasicLit(\"a\") BasicLit('c') BasicLit(1.5) BasicLit(2i) "
       "KeyValueExpr[BasicLit(3) BasicLit(4)] KeyValueExpr[BasicLit(\"k\") CompositeLit[BasicLit(5)]]]"},
      {"literal elements that go on", "var t = T{1 + 2*3, \"ab\"[0], 1 << k, \"s\" + t, 2.5.x, 7: 8 | 9}",
       NodeKind::CompositeLit,
       "CompositeLit[Ident(T) BinaryExpr(+)[BasicLit(1) BinaryExpr(*)[BasicLit(2) BasicLit(3)]] "
       "IndexExpr[BasicLit(\"ab\") BasicLit(0)] BinaryExpr(<<)[BasicLit(1) Ident(k)] "
       "BinaryExpr(+)[BasicLit(\"s\") Ident(t)] SelectorExpr[BasicLit(2.5) Ident(x)] "
       "KeyValueExpr[BasicLit(7) BinaryExpr(|)[BasicLit(8) BasicLit(9)]]]"},
      {"imports", "import (\n\tf \"fmt\"\n\t. \"math\"\n\t_ \"os\"\n)", NodeKind::GenDecl,
       "GenDecl[ImportSpec[Ident(f) BasicLit(\"fmt\")] ImportSpec[Ident(.) BasicLit(\"math\")] "
       "ImportSpec[Ident(_) BasicLit(\"os\")]]"},
  };
  for (const auto& c : cases) {
    // Each row is a complete file once the package clause is put in front; the newline at the end
    // closes its last declaration.
    auto p = parse("package p\n" + c.decls + "\n");
    // Every row must be free of errors, so a shape can never be taken from a tree that recovery
    // has patched up.
    EXPECT_TRUE(p->errors.empty()) << c.name << ": " << p->allErrors();
    // Choosing the root keeps the expected text short: for "(<-chan chan<- int)(nil)" it is the
    // ParenExpr, so only the type inside is described and not the call around it.
    Node* root = firstOfKind(p->file, c.root);
    // Without a root there is nothing to compare, so the test ends here, whereas a wrong shape is
    // reported and the next row still runs.
    ASSERT_NE(root, nullptr) << c.name;
    EXPECT_EQ(shape(root), c.shape) << c.name;
  }
}

// Whether a function literal appears outside every function declaration:
// the declaration pass walks package-level values only when one does.
TEST(ParserValidTest, FuncLitOutsideFuncDecl) {
  // What counts is whether the literal lies inside a FuncDecl, not whether it lies in a body: the
  // one in the parameter type of M gives false. Array lengths and constant values at package level
  // give true, and in the last row the function that comes first must not hide the literal after
  // it.
  const struct {
    const char* decls;
    bool outside;
  } cases[] = {
      {"var x = []int{1, 2}", false},
      {"func f() { g := func() {}; g() }", false},
      {"func (r T) M(p [len(func(){})]int) {}", false},
      {"var x = func() int { return 1 }()", true},
      {"type A [unsafe.Sizeof(func(){})]int", true},
      {"func f() {}\nconst c = len(func() {})", true},
  };
  for (const auto& c : cases) {
    // Only syntax matters here; whether len(func() {}) makes sense as a constant is no concern of
    // the parser.
    auto p = parse(std::string("package p\n") + c.decls + "\n");
    // The flag is a property of the whole file, read once parsing is done, so one literal outside
    // is enough to set it.
    EXPECT_EQ(p->file->FuncLitOutsideFuncDecl, c.outside) << c.decls;
  }
}

// Positions as go/ast reports them, including the ones that are not simply
// the first and last token of a node.
TEST(ParserValidTest, Positions) {
  // The snippets searched for below must occur first at the place that is meant, because at()
  // takes the first match. Keep this in mind when adding lines: an earlier "{1}" or "; }" would
  // move the expected offset without any error.
  const std::string src =
      "package p\n"                            // 0..9
      "func (r T) M(a int) (b int) { return }\n"  // 10..
      "var x = []int{1}\n"
      "type L[T any] = []T\n"
      "func f() { L: ; }\n";
  auto p = parse(src);
  ASSERT_TRUE(p->errors.empty()) << p->allErrors();
  // Turns a piece of the source into its byte offset, so the expected values follow the text when
  // it changes. "func (r" gives 10, since "package p" and its newline fill 0 to 9. A piece that is
  // missing gives -1, not an error.
  auto at = [&](std::string_view needle) { return long(src.find(needle)); };

  // f is a FuncDecl as well; the method is found because it comes first in the file.
  auto* method = as<FuncDecl>(firstOfKind(p->file, NodeKind::FuncDecl));
  EXPECT_EQ(p->offset(nodePos(method)), at("func (r"));
  // An end is the offset just past the last byte: the closing brace is at 47, so the method ends
  // at 48.
  EXPECT_EQ(p->offset(nodeEnd(method)), at("}\nvar") + 1);
  // The function type starts at the func keyword, before the receiver and the name, although both
  // come ahead of it in the shape of the declaration.
  EXPECT_EQ(p->offset(method->Type->Func), at("func (r"));
  auto* ret = as<ReturnStmt>(firstOfKind(method, NodeKind::ReturnStmt));
  // A return without values ends with its keyword: it starts at 40 and ends at 46, not at the
  // brace that follows.
  EXPECT_EQ(p->offset(nodeEnd(ret)), at("return") + 6);

  auto* lit = as<CompositeLit>(firstOfKind(p->file, NodeKind::CompositeLit));
  // The literal starts with its type at 57, not with the brace, which has a field of its own and
  // stands at 62.
  EXPECT_EQ(p->offset(nodePos(lit)), at("[]int{"));
  EXPECT_EQ(p->offset(lit->Lbrace), at("{1}"));
  // The three bytes of "{1}" put the end at 65, just past the closing brace.
  EXPECT_EQ(p->offset(nodeEnd(lit)), at("{1}") + 3);

  auto* alias = as<TypeSpec>(firstOfKind(p->file, NodeKind::TypeSpec));
  // Assign holds the place of the equals sign, here 80. The shape text shows no trace of it, so
  // this is where an alias is seen to be recorded as one.
  EXPECT_EQ(p->offset(alias->Assign), at("= []T"));
  // Opening is the square bracket at 72, so the list of type parameters covers its brackets and
  // not only the fields between them.
  EXPECT_EQ(p->offset(alias->TypeParams->Opening), at("[T any]"));

  // The label is followed by a semicolon written in the source, which makes an empty statement of
  // its own.
  auto* labeled = as<LabeledStmt>(firstOfKind(p->file, NodeKind::LabeledStmt));
  auto* empty = as<EmptyStmt>(labeled->S);
  ASSERT_NE(empty, nullptr);
  // Implicit tells an empty statement that is only implied, as before a closing brace, from one
  // with a real semicolon.
  EXPECT_FALSE(empty->Implicit);
  // The written semicolon is one byte long: it stands at 100 and the statement ends at 101.
  EXPECT_EQ(p->offset(nodeEnd(empty)), at("; }") + 1);

  // The file has two extents. FileStart and FileEnd span all the bytes, 0 to 104, whatever the
  // declarations cover.
  EXPECT_EQ(p->offset(p->file->FileStart), 0);
  EXPECT_EQ(p->offset(p->file->FileEnd), long(src.size()));
  // The end of the file node is that of its last declaration, 103, which leaves out the final
  // newline.
  EXPECT_EQ(p->offset(nodeEnd(p->file)), long(src.rfind('}')) + 1);
  EXPECT_EQ(p->file->Imports.size(), 0u);
}

}  // namespace
