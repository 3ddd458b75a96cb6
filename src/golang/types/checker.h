// Checker: the type checker of one package. Internal to golang_types.
//
// One Checker exists per package whose files were parsed. A module package's
// checker records Info and errors and checks every function body; a
// dependency's checker records nothing and is driven only through the
// Resolver interface, so its declarations are checked when something asks
// for them. Either way the order of questions never changes an answer:
// objects are checked white -> grey -> black, and a grey object met again
// is a cycle (valid through type definitions, invalid otherwise).
//
// The methods are grouped by the file that implements them. Expression,
// statement and inference code is written against this header.
//
// Threads: a checker is used by one thread at a time: the one that
// collects its package, then the one that checks it (parallel_check.cpp);
// a dependency's checker only ever by the thread that checks the module.
//
// Owns: its declaration infos, file scopes and delayed actions (the objects
// and types it makes go to the program's arena). Calls: every header of
// golang_types, the syntax tree, Program::State.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "golang/syntax/ast.h"
#include "golang/types/constant.h"
#include "golang/types/delayed_action.h"
#include "golang/types/info.h"
#include "golang/types/lazy_files.h"
#include "golang/types/object.h"
#include "golang/types/package.h"
#include "golang/types/program.h"
#include "golang/types/program_state.h"
#include "golang/types/scope.h"
#include "golang/types/type.h"
#include "golang/types/untyped_table.h"

namespace golang::types {

// DeclInfo describes a package-level object's declaration (or a method's).
struct DeclInfo {
  Scope* file = nullptr;               // scope of the file holding the declaration
  std::span<Var*> lhs;                 // all variables of an n:1 var declaration, else empty
  syntax::Expr* vtype = nullptr;       // const/var: declared type, or null
  syntax::Expr* init = nullptr;        // const/var: initialiser (inherited one for constants), or null
  bool inherited = false;              // const: init repeats an earlier line of the group
  std::int64_t iota = 0;               // const: index of the spec in its group
  syntax::TypeSpec* tdecl = nullptr;   // type declaration, or null
  syntax::FuncDecl* fdecl = nullptr;   // function or method declaration, or null

  bool hasInitializer() const { return init != nullptr || (fdecl != nullptr && fdecl->Body != nullptr); }
};

// CollectedMethod is a method collected before it joins its receiver's base
// type: at the end of the collection, or, for a file parsed lazily, when
// the type is declared.
struct CollectedMethod {
  Func* obj;
  bool ptr;             // the receiver is a pointer
  syntax::Ident* recv;  // the receiver's base type name
};

// OperandMode says what an operand denotes.
enum class OperandMode : std::uint8_t {
  Invalid,   // operand is invalid (an error was reported)
  NoValue,   // no value (call of a function without results)
  Builtin,   // built-in function
  TypeExpr,  // a type
  Constant,  // a constant; val holds its value
  Variable,  // an addressable variable
  MapIndex,  // a map index expression (assignable, not addressable)
  Value,     // a computed value
  NilValue,  // the predeclared nil (typed: Typ[UntypedNil])
  CommaOk,   // a value that may be used in a comma-ok assignment
  CommaErr,  // like CommaOk, with an error as second value (unused by gc)
};

// Operand is the result of checking an expression.
struct Operand {
  OperandMode mode = OperandMode::Invalid;
  syntax::Expr* expr = nullptr;  // the expression, or null
  Type* type = nullptr;          // its type (null only when invalid or novalue)
  constant::Value val;           // value when mode is Constant
  BuiltinId id = BuiltinId::Len; // built-in when mode is Builtin

  bool invalid() const { return mode == OperandMode::Invalid; }
  void setInvalid() { mode = OperandMode::Invalid; }
  void setConst(syntax::Expr* e, Type* t, constant::Value v) {
    mode = OperandMode::Constant;
    expr = e;
    type = t;
    val = std::move(v);
  }
};

// OperandList: the operands of an expression list, of a call's arguments or
// of a multi-valued expression. Nearly all hold one or two, and there is one
// for every call and assignment: a few live in the list's own buffer, so
// those allocate nothing. Not movable: the items live in it.
class OperandList {
 public:
  OperandList() = default;
  OperandList(const OperandList&) = delete;
  OperandList& operator=(const OperandList&) = delete;

 private:
  alignas(Operand) std::byte buffer_[4 * sizeof(Operand)];
  std::pmr::monotonic_buffer_resource resource_{buffer_, sizeof buffer_};

 public:
  std::pmr::vector<Operand> items{&resource_};
};

// Target describes the type an untyped function value is assigned to, for
// inference of generic function arguments (see go/types' target).
struct Target {
  Signature* sig = nullptr;
  std::string_view desc;  // "variable x" and the like, for errors
};

// UntypedInfo records an untyped expression whose final type is not known yet.
struct UntypedInfo {
  bool isLhs = false;  // left operand of a shift with a delayed type
  OperandMode mode = OperandMode::Invalid;
  Basic* type = nullptr;
  constant::Value val;
};

// ExprKind classifies expressions for statement checks (go/types' exprKind).
enum class ExprKind : std::uint8_t { Conversion, Expression, Statement };

// Environment is what checking one object (or body) needs; saved and
// restored around every nested object declaration.
struct Environment {
  DeclInfo* decl = nullptr;      // package-level declaration whose init or body is checked
  Scope* scope = nullptr;        // innermost scope for lookups
  constant::Value iota;          // value of iota in a constant declaration; unknown otherwise
  Pos errpos = NoPos;            // name of a constant with an inherited initialiser, for errors
  bool inTParamList = false;     // inside a type parameter list
  Signature* sig = nullptr;      // signature of the function whose body is checked, or null
  std::unordered_set<const syntax::CallExpr*>* isPanic = nullptr;  // panic calls (termination), or null
  bool hasLabel = false;         // the function body uses labels
  bool hasCallOrRecv = false;    // the expression holds a call or a receive
};

class Checker final : public Resolver {
 public:
  // A module package's checker gets its CheckedPackage (Info, errors) and
  // checks bodies; a dependency's gets null.
  Checker(Program::State& state, Package* pkg, const load::ListedPackage* listed, CheckedPackage* checked);
  ~Checker() override;
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  // ---- checker.cpp: set-up, errors, delayed actions, recording, objects ---

  // addFiles takes the package's parsed files (before collectObjects).
  void addFiles(std::vector<syntax::File*> parsed);
  // checkDeclarations checks every package-level object of a module
  // package (its delayed actions, bodies included, wait for checkFiles).
  // Once it returns, importers may be checked while the bodies are.
  // Idempotent.
  void checkDeclarations();
  // checkFiles runs the full check of a module package: every package-level
  // object, delayed actions (bodies included), unused imports. Idempotent.
  void checkFiles();

  bool reportsErrors() const { return errors_ != nullptr; }
  // errorsRead tells whether anyone reads the errors reported: work whose
  // only product is an error is left out when not (Program::setTypeErrorsRead).
  bool errorsRead() const { return errorsRead_; }
  // errorf reports an error at pos; the parts (strings, numbers, Type*,
  // Object*, syntax::Expr*) are formatted only when errors are reported.
  template <class... Parts>
  void errorf(Pos pos, const Parts&... parts) {
    if (errors_ == nullptr) return;
    std::string msg;
    (appendErrorPart(msg, parts), ...);
    report(pos, std::move(msg), false);
  }
  template <class... Parts>
  void softErrorf(Pos pos, const Parts&... parts) {
    if (errors_ == nullptr) return;
    std::string msg;
    (appendErrorPart(msg, parts), ...);
    report(pos, std::move(msg), true);
  }
  void report(Pos pos, std::string message, bool soft);
  static void appendErrorPart(std::string& out, std::string_view s) { out += s; }
  static void appendErrorPart(std::string& out, const char* s) { out += s; }
  static void appendErrorPart(std::string& out, const std::string& s) { out += s; }
  static void appendErrorPart(std::string& out, long long n) { out += std::to_string(n); }
  static void appendErrorPart(std::string& out, int n) { out += std::to_string(n); }
  static void appendErrorPart(std::string& out, std::size_t n) { out += std::to_string(n); }
  static void appendErrorPart(std::string& out, std::int64_t n) { out += std::to_string(n); }
  static void appendErrorPart(std::string& out, Type* t);
  static void appendErrorPart(std::string& out, Object* obj);
  static void appendErrorPart(std::string& out, const syntax::Node* e);

  // later queues an action to run after the current object (FIFO order);
  // processDelayed runs the actions queued from index top on.
  template <class F>
  void later(F action) {
    delayed.emplace_back(action);
  }
  void processDelayed(std::size_t top);

  // where resolves a position for a message, under the shared-types lock
  // while threads share types: a dependency parsed meanwhile adds its file
  // to the table.
  source::Position where(Pos p) const;

  // push/pop the object path (grey objects) for cycle detection.
  void push(Object* obj);
  Object* pop();

  // Recording into Info (no-ops for dependencies). recordDef with a null
  // object records nothing: such identifiers are absent from defs.
  void recordDef(syntax::Ident* id, Object* obj) {
    if (info != nullptr && id != nullptr && obj != nullptr) info->recordDef(id, obj);
  }
  void recordUse(syntax::Ident* id, Object* obj) {
    if (info != nullptr && id != nullptr && obj != nullptr) info->recordUse(id, obj);
  }
  void recordImplicit(syntax::Node* node, Object* obj);
  // Hooks for what Info does not keep (yet): expression types, instances,
  // selections, scopes. Cheap no-ops unless a recorder is attached.
  void recordTypeAndValue(syntax::Expr* x, OperandMode mode, Type* type, const constant::Value& val);
  void recordBuiltinType(syntax::Expr* f, Signature* sig);
  void recordCommaOkTypes(syntax::Expr* x, Type* t0, Type* t1);
  void recordInstance(syntax::Expr* x, std::span<Type*> targs, Type* type);
  void recordSelection(syntax::SelectorExpr* x, int kind, Type* recv, Object* obj, std::span<const int> index,
                       bool indirect);
  void recordScope(syntax::Node* node, Scope* scope);
  // record records x's final type and value. Info keeps no expression
  // types, so only an untyped one is remembered, for the errors its final
  // type may show (a shifted operand that is not an integer, a constant
  // that does not fit), and only while errors are read.
  void record(Operand& x) {
    if (errorsRead_) rememberIfUntyped(x);
  }
  void rememberIfUntyped(Operand& x);
  void rememberUntyped(syntax::Expr* e, bool lhs, OperandMode mode, Basic* type, const constant::Value& val);
  // recordUntyped records the final types of remembered untyped expressions.
  void recordUntyped();

  // Object construction in the program's arena.
  Var* newVar(VarKind kind, Pos pos, std::string_view name, Type* type);
  Var* newField(Pos pos, std::string_view name, Type* type, bool embedded);
  Const* newConst(Pos pos, std::string_view name, Type* type, constant::Value val);
  TypeName* newTypeName(Pos pos, std::string_view name, Type* type);
  Func* newFunc(Pos pos, std::string_view name, Signature* sig);
  PkgName* newPkgName(Pos pos, std::string_view name, Package* imported);
  Label* newLabel(Pos pos, std::string_view name);
  // newScope makes a scope inside the package: in the scratch arena when the
  // package's bodies are checked, freed with it once the package is done.
  Scope* newScope(Scope* parent, Pos pos, Pos end, std::string_view comment, bool isFunc = false);
  // newFileScope makes a file's scope, which lasts as long as the package.
  Scope* newFileScope(Pos pos, Pos end, std::string_view name);
  // arenaFor is the arena that scope's names live in.
  source::Arena& arenaFor(const Scope* scope) { return scope->scratch ? *scratch_ : state.arena; }
  Tuple* newTuple(std::span<Var* const> vars);
  Signature* newSignature();
  template <class T, class... Args>
  T* make(Args&&... args) {
    return state.arena.make<T>(std::forward<Args>(args)...);
  }
  template <class T>
  std::span<T> copySpan(const std::vector<T>& items) {
    return state.arena.copy(std::span<const T>(items.data(), items.size()));
  }

  // ---- named.cpp: Resolver (lazy completion), Named and Alias types -------

  void resolveObject(Object* obj) override;
  void resolveNamed(Named* named) override;
  Named* newNamed(TypeName* obj, Type* fromRHS);
  Alias* newAlias(TypeName* obj, Type* rhs);
  TypeParam* newTypeParam(TypeName* obj, Type* constraint);
  // instance instantiates a generic Named or Alias with type arguments
  // (deduplicated per program); pos is for errors.
  Type* instance(Pos pos, Type* generic, std::span<Type*> targs);
  // validateTArgLen reports a wrong number of type arguments for name.
  bool validateTArgLen(Pos pos, std::string_view name, std::size_t want, std::size_t got);

  // ---- lazy_collect.cpp: a dependency's files parsed as needed ------------

  // useLazyFiles has the package parse its files one at a time, as names
  // are asked for (before collectObjects, which parses those not indexed
  // completely).
  void useLazyFiles(std::unique_ptr<LazyFiles> files);
  void loadDeclarationsOf(std::string_view name) override;
  void loadAllDeclarations() override;
  // loadLazyFile parses and collects lazy file i, if not done yet.
  void loadLazyFile(std::size_t i);
  // loadLazyDecl parses and collects declaration d of lazy file i, if not
  // done yet, its file's imports first (openLazyFile).
  void loadLazyDecl(std::size_t i, std::size_t d);
  bool openLazyFile(std::size_t i);
  // loadLazyRestWhole collects what file i's declarations not collected yet
  // are in a parse of the whole file: a declaration parsed alone had errors.
  void loadLazyRestWhole(std::size_t i);
  // A run of declarations collected lazily: between beginLazyRun and
  // endLazyRun lookups load nothing; the run's type names are then checked
  // for direct cycles, and its objects counted.
  std::size_t beginLazyRun();
  void endLazyRun(std::size_t objectsBefore);
  // collectLazyDecl collects one declaration of a file begun by openLazyFile.
  void collectLazyDecl(syntax::Decl* decl, const LazyFiles::File& file);
  // attachLazyMethods loads the files that may hold methods of obj and
  // gives every method collected for it to methods[obj], in source order.
  void attachLazyMethods(TypeName* obj);
  // attachCollectedMethods associates the methods whose receiver is named
  // receiver with their base type.
  void attachCollectedMethods(std::string_view receiver);
  // appendLazyFiles parses and collects files the listing adds to a package
  // known in part, after all the others, as if they had been there from
  // the start; their methods of types declared already join those types.
  void appendLazyFiles(const std::vector<const std::string*>& paths);
  bool parsedAsNeeded() const { return lazy_ != nullptr; }

  // ---- resolver.cpp: collecting package-level objects ---------------------

  // collectObjects declares every package-level object and method, with its
  // DeclInfo, in the package and file scopes; imports only name their
  // packages, except dot imports, which load them.
  void collectObjects();
  // collectMoreFiles adds files to a package collected already and collects
  // their objects as collectObjects would have, had they been there first.
  void collectMoreFiles(std::vector<syntax::File*> more);
  // directCycles marks type names whose declarations form a cycle of plain
  // names (type A B; type B A) as invalid before anything is checked;
  // objects are those just collected, in source order.
  void directCycles(std::span<Object* const> objects);
  // packageObjects checks every collected object in source order (types,
  // then aliases, then the rest, as the toolchain does).
  void packageObjects();
  void unusedImports();
  Package* importPackage(Pos pos, std::string_view path);
  void declarePkgObj(syntax::Ident* ident, Object* obj, DeclInfo* d);
  void arityMatch(syntax::ValueSpec* s, syntax::ValueSpec* init);
  // constantSource sets last to the spec whose type and values the constant
  // spec s takes (s itself when it has either, else the last one that had,
  // or an empty one), checks s's arity against it, and tells whether s
  // inherits them.
  bool constantSource(syntax::ValueSpec* s, syntax::ValueSpec*& last);
  // unpackRecv splits a receiver type expression into pointer-ness, base
  // type expression and (if unpackParams) its type parameter names.
  syntax::Expr* unpackRecv(syntax::Expr* rtyp, bool unpackParams, bool* ptr, std::vector<syntax::Ident*>* tparams);
  // associateMethods gives each collected method to the methods list of
  // the type its receiver names (following aliases); unknown types get none.
  void associateMethods(const std::vector<CollectedMethod>& collected);
  // resolveBaseTypeName follows aliases from a receiver base name to the
  // package-level type name the method belongs to, or null.
  TypeName* resolveBaseTypeName(bool seenPtr, syntax::Ident* name, bool* ptr);

  // ---- decl.cpp: declarations ----------------------------------------------

  // declare inserts obj into scope (reporting redeclarations) and records the definition.
  void declare(Scope* scope, syntax::Ident* id, Object* obj, Pos scopePos);
  // objDecl checks a package-level object (or method) of this package.
  void objDecl(Object* obj);
  bool validCycle(Object* obj);
  void cycleError(std::span<Object* const> cycle, std::size_t start);
  void constDecl(Const* obj, syntax::Expr* typ, syntax::Expr* init, bool inherited);
  void varDecl(Var* obj, std::span<Var*> lhs, syntax::Expr* typ, syntax::Expr* init);
  void typeDecl(TypeName* obj, syntax::TypeSpec* tdecl);
  // collectTypeParams declares the type parameters of list in the current
  // scope; *dst is set before the bounds are checked (they may refer to it).
  void collectTypeParams(std::span<TypeParam*>* dst, syntax::FieldList* list);
  Type* bound(syntax::Expr* x);
  TypeParam* declareTypeParam(syntax::Ident* name, Pos scopePos);
  // collectMethods attaches the methods collected for obj to its Named type.
  void collectMethods(TypeName* obj);
  void checkFieldUniqueness(Named* base);
  // lookupPackageScope looks name up in the package scope alone, reporting
  // the lookup when the package is partial (pkg->partial).
  Object* lookupPackageScope(std::string_view name);
  // collectObjectsFrom collects the objects of files[firstFile..].
  void collectObjectsFrom(std::size_t firstFile);
  // openFileScope makes the scope of file, the next of files, and records it.
  Scope* openFileScope(syntax::File* file);
  // collectDecl collects one package-level declaration of a file whose
  // scope is fileScope: methods go to pending (or, parsed as needed, to
  // collectedMethods), imported packages once to the package's imports.
  void collectDecl(syntax::Decl* decl, Scope* fileScope, std::vector<CollectedMethod>& pending,
                   std::unordered_set<Package*>& seenImports);
  // checkImportClashes reports package objects named as an import of one
  // of fileScopes[firstFile..].
  void checkImportClashes(std::size_t firstFile);
  void funcDecl(Func* obj, DeclInfo* decl);
  // declStmt checks a declaration inside a function body.
  void declStmt(syntax::GenDecl* d);
  bool isBrokenAlias(TypeName* alias) const { return brokenAliases.count(alias) != 0; }

  // ---- typexpr.cpp: type expressions ----------------------------------------

  // lookupScope finds name from the current scope outwards.
  std::pair<Scope*, Object*> lookupScope(std::string_view name);
  // lookupFromFile is lookupScope from file, a file scope, outwards, through
  // outerLookups_.
  std::pair<Scope*, Object*> lookupFromFile(Scope* file, std::string_view name, std::uint64_t hash);
  Object* lookup(std::string_view name) { return lookupScope(name).second; }
  // ident resolves an identifier (recording its use) into x.
  void ident(Operand& x, syntax::Ident* e, bool wantType);
  // qualifiedIdent handles pkg.Name selectors; false if e.X is not a package name.
  bool qualifiedIdent(Operand& x, syntax::SelectorExpr* e, bool wantType);
  // typ checks a type expression and returns its type (invalidType() on errors).
  Type* typ(syntax::Expr* e);
  // varType is typ, but rejects constraint interfaces.
  Type* varType(syntax::Expr* e);
  void validVarType(syntax::Expr* e, Type* type);
  // declaredType checks the right-hand side of the declaration of def.
  Type* declaredType(syntax::Expr* e, TypeName* def);
  // genericType checks a generic type expression without instantiating it.
  Type* genericType(syntax::Expr* e, std::string* cause);
  Type* typInternal(syntax::Expr* e, TypeName* def);
  // instantiatedType checks T[A, B] in a type context.
  Type* instantiatedType(syntax::Expr* x, std::span<syntax::Expr*> indices, syntax::Expr* orig);
  // arrayLength returns the constant length, or -1 after an error.
  std::int64_t arrayLength(syntax::Expr* e);
  std::vector<Type*> typeList(std::span<syntax::Expr*> list);

  // ---- signature.cpp: function types -----------------------------------------

  // funcType fills sig from a receiver list (or null) and a function type.
  void funcType(Signature* sig, syntax::FieldList* recvPar, syntax::FuncType* ftyp);
  Var* collectRecv(syntax::Field* rparam, Pos scopePos, std::vector<TypeParam*>* recvTParams);
  // paramCount is how many variables a parameter list declares (one per
  // name, one per anonymous field).
  static std::size_t paramCount(const syntax::FieldList* list);
  // collectParams checks a parameter list into params, paramCount(list) long.
  void collectParams(VarKind kind, syntax::FieldList* list, std::span<Var*> params, bool* variadic);
  // declareParams declares the named ones of params, made from list.
  void declareParams(const syntax::FieldList* list, std::span<Var* const> params, Pos scopePos);
  void validRecv(Pos pos, Var* recv);

  // ---- struct.cpp, interface.cpp ------------------------------------------------

  void structType(Struct* styp, syntax::StructType* e);
  std::string_view tag(syntax::BasicLit* t);
  void interfaceType(Interface* ityp, syntax::InterfaceType* iface, TypeName* def);
  void duplicateEmbeddedMethods(Interface* ityp);
  // unionType checks a term list A | ~B (interface element or constraint).
  Type* unionType(syntax::Expr* e);

  // ---- expr.cpp (expressions) ------------------------------------------------------

  ExprKind rawExpr(Target* T, Operand& x, syntax::Expr* e, Type* hint, bool allowGeneric);
  ExprKind exprInternal(Target* T, Operand& x, syntax::Expr* e, Type* hint);
  void expr(Target* T, Operand& x, syntax::Expr* e);
  void genericExpr(Operand& x, syntax::Expr* e);
  void multiExpr(syntax::Expr* e, bool allowCommaOk, bool* commaOk, OperandList& list);
  void exprWithHint(Operand& x, syntax::Expr* e, Type* hint);
  void exprOrType(Operand& x, syntax::Expr* e, bool allowGeneric);
  void exclude(Operand& x, unsigned modeset);
  void singleValue(Operand& x);
  void unary(Operand& x, syntax::UnaryExpr* e);
  void binary(Operand& x, syntax::Expr* e, syntax::Expr* lhs, syntax::Expr* rhs, syntax::Token op, Pos opPos);
  // stringSum makes x the constant e = lhs + rhs when e is a long sum of
  // string literals only (generated tables hold thousands), added up at
  // once; false, with nothing done, for anything else.
  bool stringSum(Operand& x, syntax::Expr* e, syntax::Expr* lhs, syntax::Expr* rhs);
  void shift(Operand& x, Operand& y, syntax::Expr* e, syntax::Token op);
  void comparison(Operand& x, Operand& y, syntax::Token op, bool switchCase);
  void matchTypes(Operand& x, Operand& y);
  void updateExprType(syntax::Expr* x, Type* type, bool final);
  void updateExprVal(syntax::Expr* x, const constant::Value& val);
  void typeAssertion(syntax::Expr* e, Operand& x, Type* T, bool typeSwitch);
  Type* chanElem(Pos pos, Operand& x, bool recv);

  // ---- call.cpp (calls, selectors, use) --------------------------------------------

  ExprKind callExpr(Operand& x, syntax::CallExpr* call);
  // selector checks x.Sel (calls qualifiedIdent first for package names).
  void selector(Operand& x, syntax::SelectorExpr* e, bool wantType);
  void exprList(std::span<syntax::Expr*> elist, OperandList& list);
  Signature* arguments(syntax::CallExpr* call, Signature* sig, std::span<Type*> targs,
                       std::span<syntax::Expr*> xlist, std::span<Operand> args);
  std::vector<Type*> funcInst(Target* T, Pos pos, Operand& x, syntax::Expr* ix, bool infer);
  Signature* instantiateSignature(Pos pos, syntax::Expr* expr, Signature* typ, std::span<Type*> targs);
  // use evaluates expressions only for their uses (after errors).
  bool use(std::span<syntax::Expr* const> args);
  bool useLHS(std::span<syntax::Expr* const> args);

  // ---- builtins.cpp, conversions.cpp, const.cpp -------------------------------------

  bool builtin(Operand& x, syntax::CallExpr* call, BuiltinId id);
  void conversion(Operand& x, Type* T);
  // representable reports (and fixes up) whether constant x fits typ.
  void representable(Operand& x, Basic* typ);
  void overflow(Operand& x, Pos opPos);
  void convertUntyped(Operand& x, Type* target);

  // ---- index.cpp, literals.cpp ---------------------------------------------------------

  // indexExpr checks x[i] (true if it was a generic function instantiation).
  bool indexExpr(Operand& x, syntax::Expr* e);
  void sliceExpr(Operand& x, syntax::SliceExpr* e);
  // index checks an index expression against max (or -1); returns its value or -1.
  std::int64_t index(syntax::Expr* index, std::int64_t max, Type** type);
  void basicLit(Operand& x, syntax::BasicLit* e);
  // literalElement evaluates a literal that is converted to a typed basic
  // type at once (an element of a table): as exprWithHint would, but with
  // no untyped record, which would only be made and forgotten again.
  void literalElement(Operand& x, syntax::BasicLit* e);
  void funcLit(Operand& x, syntax::FuncLit* e);
  void compositeLit(Operand& x, syntax::CompositeLit* e, Type* hint);

  // ---- assignments.cpp ----------------------------------------------------------------

  // AssignContext names where a value is assigned, for messages: text,
  // then " to " and the expression of, when given ("argument to f"), put
  // together only if a message is written.
  struct AssignContext {
    AssignContext(std::string_view text, const syntax::Node* of = nullptr) : text(text), of(of) {}
    AssignContext(const char* text) : text(text) {}
    AssignContext(const std::string& text) : text(text) {}
    std::string_view text;
    const syntax::Node* of = nullptr;
  };
  static void appendErrorPart(std::string& out, const AssignContext& context);
  // assignment checks that x may be assigned to a variable of type T (null:
  // an untyped x takes its default type), converting an untyped x; x is
  // invalid where it may not.
  void assignment(Operand& x, Type* T, AssignContext context);
  // assignDiscarded is assignment for an x its caller drops afterwards:
  // nothing but an error can come of it then, so it is left out where no
  // one reads errors.
  void assignDiscarded(Operand& x, Type* T, AssignContext context) {
    if (errorsRead_) assignment(x, T, context);
  }
  void initConst(Const* lhs, Operand& x);
  void initVar(Var* lhs, Operand& x, std::string_view context);
  // isUnreadAssertion tells whether initVar(lhs, x) can only report an
  // error, and no one reads errors.
  bool isUnreadAssertion(const Var* lhs, const Operand& x) const;
  // initVars initialises lhs from rhs (n:n or n:1); returnStmt is set for returns.
  void initVars(std::span<Var*> lhs, std::span<syntax::Expr*> rhs, syntax::ReturnStmt* returnStmt);
  void assignVars(std::span<syntax::Expr*> lhs, std::span<syntax::Expr*> rhs);
  // assignVar assigns x (or, when x is null, the value of rhs) to lhs.
  void assignVar(syntax::Expr* lhs, syntax::Expr* rhs, Operand* x, std::string_view context);
  void shortVarDecl(Pos pos, std::span<syntax::Expr*> lhs, std::span<syntax::Expr*> rhs);

  // ---- stmt.cpp, range.cpp, labels.cpp, return.cpp (statements) --------------------

  // funcBody checks a function body with sig; decl is the enclosing
  // package-level declaration; iota is the enclosing constant's, if any.
  void funcBody(DeclInfo* decl, std::string_view name, Signature* sig, syntax::BlockStmt* body,
                const constant::Value& iota);
  void openScope(syntax::Node* node, std::string_view comment);
  void closeScope();
  void usage(Scope* scope);
  void labels(syntax::BlockStmt* body);
  bool isTerminating(syntax::Stmt* s, std::string_view label);

  // ---- infer.cpp, unify.cpp (type inference) -----------------------------------------

  // infer infers the missing type arguments of tparams (targs may be shorter)
  // from params and args; empty on failure (an error was reported, prefixed
  // "in call to F, " when inCall is the callee F).
  std::vector<Type*> infer(Pos pos, std::span<TypeParam*> tparams, std::span<Type*> targs, Tuple* params,
                           std::span<Operand> args, bool reverse, syntax::Expr* inCall = nullptr);
  // renameTParams gives tparams fresh copies (bounds renamed too) and
  // returns them with typ renamed, so that a generic function called in its
  // own body is inferred without confusing the two sets.
  std::pair<std::vector<TypeParam*>, Type*> renameTParams(std::span<TypeParam* const> tparams, Type* typ);

  // ---- state -------------------------------------------------------------------------------

  Program::State& state;
  Package* pkg;
  const load::ListedPackage* listed;
  CheckedPackage* checked;  // null for dependencies
  Info* info;               // null for dependencies: nothing is recorded
  bool checkBodies;         // function bodies (and function literal bodies) are checked

  std::vector<syntax::File*> files;
  std::vector<Scope*> fileScopes;  // parallel to files
  // The scopes of bodies, blocks, signatures and type parameter lists, their
  // names, and the declaration infos: nothing reads them once the package is
  // checked (the analysis reads objects, not scopes), so they go then.
  std::unique_ptr<source::Arena> scratch_ = std::make_unique<source::Arena>();
  std::vector<Scope*> scratchScopes_;  // the scopes made in scratch_
  // dropScratch frees scratch_ once the package is checked. The objects
  // declared in its scopes get a lasting stand-in as their parent, so that
  // no object ever points at freed memory and a parent still says what it
  // is asked: set, and not the package's scope.
  void dropScratch();

  // declArena holds the declaration infos: a module package's are scratch,
  // since every object they describe is checked by the end of checkFiles; a
  // dependency's last, since its objects are checked when first asked for.
  source::Arena& declArena() { return checkBodies ? *scratch_ : state.arena; }
  DeclInfo* newDeclInfo() { return declArena().make<DeclInfo>(); }
  source::PointerMap<Object*, DeclInfo*> objMap;  // package-level objects and methods; emptied once checked
  std::vector<Object*> objList;                   // objMap keys in source order
  std::vector<PkgName*> imports;                  // every import of every file
  // dotImports maps (file scope, object) to the PkgName of the dot import that brought it in.
  std::unordered_map<const Object*, std::vector<std::pair<const Scope*, PkgName*>>> dotImports;
  std::unordered_map<TypeName*, std::vector<Func*>> methods;  // methods not yet attached to their type
  // Methods of files parsed lazily, by their receiver's name, until the
  // type is declared.
  std::unordered_map<std::string_view, std::vector<CollectedMethod>> collectedMethods;
  std::unordered_set<TypeName*> brokenAliases;
  UntypedTable<UntypedInfo> untyped;
  std::vector<DelayedAction> delayed;
  std::vector<Object*> objPath;  // grey objects, outermost first
  Environment env;

 private:
  std::vector<TypeError>* errors_;  // null: errors are not reported
  bool errorsRead_;                  // reported, and read (fixed before checking starts)
  int resolveDepth_ = 0;            // nesting of Resolver calls (dependencies flush delayed actions at 0)
  bool processingDelayed_ = false;  // a flush is running: nested requests leave new actions to it
  bool collected_ = false;
  bool checkedDeclarations_ = false;
  bool checkedFiles_ = false;
  std::unique_ptr<LazyFiles> lazy_;  // a dependency parsed file by file; else null
  bool collecting_ = false;          // within collectObjectsFrom: lookups load no file
  // What names looked up from a file scope outwards last found (in the file,
  // package or universe scope), by the name's hash: most identifiers name an
  // import, a package-level object or a predeclared one, and finding those
  // again cost two index probes and a search of the file scope each. Kept
  // only while those scopes cannot change: once the package's objects are
  // collected (emptied when more are), and never for a dependency, whose
  // declarations are loaded on demand.
  struct OuterLookup {
    std::uint64_t hash = 0;
    const Scope* file = nullptr;
    Scope* scope = nullptr;
    Object* obj = nullptr;
  };
  static constexpr std::size_t kOuterLookups = 256;
  std::unique_ptr<OuterLookup[]> outerLookups_;
  std::uint32_t lastOrder_ = 0;      // order of the last object collected
};

// iotaValue is the value of iota for the spec at index n of a const group.
constant::Value iotaValue(std::int64_t n);

// unparen strips parentheses.
syntax::Expr* unparen(syntax::Expr* e);

}  // namespace golang::types
