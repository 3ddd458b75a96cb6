// Collecting a package's objects: package and file scopes, imports (named,
// dot and blank), constants with their iota and inherited initialisers,
// variables (n:1 included), types, functions, init functions and methods
// associated with their receiver base type; then checking them in order.
#include <algorithm>
#include <unordered_set>

#include "golang/load/package_graph.h"
#include "golang/types/checker.h"
#include "golang/types/universe.h"

namespace golang::types {

namespace {

// importPathOf unquotes an import path literal; empty if it is not a plain
// string literal (escapes never occur in real import paths).
std::string_view importPathOf(const syntax::BasicLit* lit, source::Arena& arena, bool* valid) {
  std::string_view v = lit->Value();
  *valid = false;
  if (v.size() < 2) return {};
  char q = v.front();
  if ((q != '"' && q != '`') || v.back() != q) return {};
  if (q == '"' && v.find('\\') != std::string_view::npos) {
    // Escapes spell a path like any other string: "m\x61th" imports math.
    constant::Value unquoted = constant::makeFromLiteral(v, syntax::Token::STRING);
    if (unquoted.kind() != constant::Kind::String) return v.substr(1, v.size() - 2);
    v = arena.string(constant::stringVal(unquoted));
  } else {
    v = v.substr(1, v.size() - 2);
  }
  if (v.empty()) return v;
  for (unsigned char c : v) {
    if (c <= ' ' || c == 0x7f) return v;
    static constexpr std::string_view illegal = "!\"#$%&'()*,:;<=>?[\\]^{|}`";
    if (illegal.find(static_cast<char>(c)) != std::string_view::npos) return v;
  }
  *valid = true;
  return v;
}

}  // namespace

void Checker::arityMatch(syntax::ValueSpec* s, syntax::ValueSpec* init) {
  std::size_t l = s->Names.size();
  std::size_t r = init != nullptr ? init->Values.size() : s->Values.size();
  if (init == nullptr && r == 0) {
    if (s->Type == nullptr) errorf(syntax::nodePos(s), "missing type or init expr");
  } else if (l < r) {
    if (l < s->Values.size()) {
      errorf(syntax::nodePos(s->Values[l]), "extra init expr ", s->Values[l]);
    } else {
      errorf(syntax::nodePos(s), "extra init expr");
    }
  } else if (l > r && (init != nullptr || r != 1)) {
    errorf(s->Names[r]->NamePos, "missing init expr for ", s->Names[r]->Name());
  }
}

void Checker::declarePkgObj(syntax::Ident* ident, Object* obj, DeclInfo* d) {
  if (ident->Name() == "init") {
    errorf(ident->NamePos, "cannot declare init - must be func");
    return;
  }
  if (ident->Name() == "main" && pkg->name == "main") {
    errorf(ident->NamePos, "cannot declare main - must be func");
    return;
  }
  declare(pkg->scope, ident, obj, NoPos);
  objMap[obj] = d;
  obj->order = ++lastOrder_;
  if (lazy_ != nullptr) objList.push_back(obj);
}

bool Checker::constantSource(syntax::ValueSpec* s, syntax::ValueSpec*& last) {
  bool inherited = true;
  if (s->Type != nullptr || !s->Values.empty()) {
    last = s;
    inherited = false;
  } else if (last == nullptr) {
    last = make<syntax::ValueSpec>();  // no initialisers at all
    inherited = false;
  }
  arityMatch(s, last);
  return inherited;
}

Package* Checker::importPackage(Pos pos, std::string_view path) {
  Package* imp = state.program.importPackageLazily(path, listed);
  if (imp == nullptr || imp->fake) {
    errorf(pos, "could not import ", path, " (package not found)");
  }
  return imp;
}

void Checker::collectObjects() {
  if (collected_) return;
  collected_ = true;
  if (lazy_ != nullptr) {
    // Files the index could not read completely may declare anything: they
    // are parsed now, in order.
    for (std::size_t i = 0; i < lazy_->size(); ++i) {
      if (!lazy_->file(i).index.complete) loadLazyFile(i);
    }
    return;
  }
  collectObjectsFrom(0);
}

void Checker::collectMoreFiles(std::vector<syntax::File*> more) {
  const std::size_t first = files.size();
  files.insert(files.end(), more.begin(), more.end());
  collectObjectsFrom(first);
}

Scope* Checker::openFileScope(syntax::File* file) {
  Pos pos = file->FileStart, end = file->FileEnd;
  if (file->Buffer != nullptr) {
    pos = file->Buffer->base();
    end = file->Buffer->base() + file->Buffer->size();
  }
  std::string_view name = file->Buffer != nullptr ? std::string_view(file->Buffer->name()) : "file";
  Scope* fileScope = newFileScope(pos, end, name);
  fileScopes.push_back(fileScope);
  recordScope(file, fileScope);
  // The blank package name never names the package; go/types reports each
  // file that uses it.
  if (file->Name != nullptr && file->Name->Name() == "_") errorf(file->Name->NamePos, "invalid package name _");
  return fileScope;
}

void Checker::collectDecl(syntax::Decl* decl, Scope* fileScope, std::vector<CollectedMethod>& pending,
                          std::unordered_set<Package*>& seenImports) {
  if (auto* fd = syntax::as<syntax::FuncDecl>(decl)) {
    std::string_view fname = fd->Name->Name();
    Func* obj = newFunc(fd->Name->NamePos, fname, nullptr);
    bool isMethod = fd->Recv != nullptr && fd->Recv->NumFields() > 0;
    if (!isMethod) {
      if (fd->Recv != nullptr) errorf(syntax::nodePos(fd->Recv), "method has no receiver");
      if (fname == "init" || (fname == "main" && pkg->name == "main")) {
        if (fd->Type->TypeParams != nullptr && fd->Type->TypeParams->NumFields() != 0)
          softErrorf(syntax::nodePos(fd->Type->TypeParams->List[0]), "func ", fname,
                     " must have no type parameters");
        if (fd->Type->Params->NumFields() != 0 || fd->Type->Results != nullptr)
          softErrorf(fd->Name->NamePos, "func ", fname, " must have no arguments and no return values");
      }
      if (fname == "init") {
        // init functions are not declared in the package scope.
        obj->parent = pkg->scope;
        recordDef(fd->Name, obj);
        if (fd->Body == nullptr && checkBodies) softErrorf(obj->pos, "func init must have a body");
      } else {
        declare(pkg->scope, fd->Name, obj, NoPos);
      }
    } else {
      // Methods are associated with their receiver base type below.
      bool ptr = false;
      syntax::Expr* base = unpackRecv(fd->Recv->List[0]->Type, false, &ptr, nullptr);
      if (auto* recv = syntax::as<syntax::Ident>(base); recv != nullptr && fname != "_") {
        if (lazy_ != nullptr) {
          // Its type may be in a file not parsed yet: the method waits
          // for the type's declaration.
          collectedMethods[recv->Name()].push_back({obj, ptr, recv});
        } else {
          pending.push_back({obj, ptr, recv});
        }
      }
      recordDef(fd->Name, obj);
    }
    DeclInfo* d = newDeclInfo();
    d->file = fileScope;
    d->fdecl = fd;
    objMap[obj] = d;
    obj->order = ++lastOrder_;
    if (lazy_ != nullptr) objList.push_back(obj);
    return;
  }
  auto* gd = syntax::as<syntax::GenDecl>(decl);
  if (gd == nullptr) return;  // BadDecl
  syntax::ValueSpec* last = nullptr;  // last constant spec with a type or values
  for (std::size_t iota = 0; iota < gd->Specs.size(); ++iota) {
    syntax::Spec* spec = gd->Specs[iota];
    switch (spec->kind) {
      case syntax::NodeKind::ImportSpec: {
        auto* s = syntax::cast<syntax::ImportSpec>(spec);
        if (s->Path == nullptr || s->Path->Value().empty()) break;  // reported by the parser
        bool valid = false;
        std::string_view path = importPathOf(s->Path, state.arena, &valid);
        if (!valid) {
          errorf(s->Path->ValuePos, "invalid import path (", s->Path->Value(), ")");
          break;
        }
        Package* imp = importPackage(s->Path->ValuePos, path);
        if (imp == nullptr) break;
        std::string_view local = imp->name;
        if (s->Name != nullptr) {
          local = s->Name->Name();
          if (path == "C") {
            errorf(s->Name->NamePos, "cannot rename import \"C\"");
            break;
          }
        }
        if (local == "init") {
          errorf(syntax::nodePos(s), "cannot import package as init - init must be a func");
          break;
        }
        if (seenImports.insert(imp).second) pkg->imports.push_back(imp);
        PkgName* pkgName = newPkgName(syntax::nodePos(s), local, imp);
        if (s->Name != nullptr) {
          recordDef(s->Name, pkgName);
        } else {
          recordImplicit(s, pkgName);
        }
        if (imp->fake) pkgName->used = true;  // no follow-up errors for broken imports
        imports.push_back(pkgName);
        if (local == ".") {
          // Dot imports put the exported objects into the file scope.
          state.program.loadImportedWhole(imp);
          if (imp->scope == nullptr) break;
          // The missing files may hold exported names too.
          if (imp->partial != nullptr) imp->partial->observed = true;
          // In source order, however the package's files were parsed.
          std::vector<Object*> exported(imp->scope->objects().begin(), imp->scope->objects().end());
          std::stable_sort(exported.begin(), exported.end(),
                           [](const Object* a, const Object* b) { return a->order < b->order; });
          for (Object* obj : exported) {
            if (!obj->exported()) continue;
            if (Object* alt = fileScope->lookup(obj->name)) {
              errorf(s->Name->NamePos, alt->name, " redeclared in this block");
            } else {
              fileScope->insert(obj, state.arena);
              dotImports[obj].push_back({fileScope, pkgName});
            }
          }
        } else {
          declare(fileScope, nullptr, pkgName, NoPos);
        }
        break;
      }
      case syntax::NodeKind::ValueSpec: {
        auto* s = syntax::cast<syntax::ValueSpec>(spec);
        if (gd->Tok == syntax::Token::CONST) {
          const bool inherited = constantSource(s, last);
          for (std::size_t i = 0; i < s->Names.size(); ++i) {
            syntax::Ident* name = s->Names[i];
            Const* obj = newConst(name->NamePos, name->Name(), nullptr, iotaValue(static_cast<std::int64_t>(iota)));
            DeclInfo* d = newDeclInfo();
            d->file = fileScope;
            d->vtype = last->Type;
            d->init = i < last->Values.size() ? last->Values[i] : nullptr;
            d->inherited = inherited;
            d->iota = static_cast<std::int64_t>(iota);
            declarePkgObj(name, obj, d);
          }
        } else if (gd->Tok == syntax::Token::VAR) {
          arityMatch(s, nullptr);
          std::span<Var*> lhs = declArena().array<Var*>(s->Names.size());
          DeclInfo* shared = nullptr;
          if (s->Values.size() == 1) {
            shared = newDeclInfo();
            shared->file = fileScope;
            shared->lhs = lhs;
            shared->vtype = s->Type;
            shared->init = s->Values[0];
          }
          for (std::size_t i = 0; i < s->Names.size(); ++i) {
            syntax::Ident* name = s->Names[i];
            Var* obj = newVar(VarKind::PackageVar, name->NamePos, name->Name(), nullptr);
            lhs[i] = obj;
            DeclInfo* d = shared;
            if (d == nullptr) {
              d = newDeclInfo();
              d->file = fileScope;
              d->vtype = s->Type;
              d->init = i < s->Values.size() ? s->Values[i] : nullptr;
            }
            declarePkgObj(name, obj, d);
          }
        }
        break;
      }
      case syntax::NodeKind::TypeSpec: {
        auto* s = syntax::cast<syntax::TypeSpec>(spec);
        TypeName* obj = newTypeName(s->Name->NamePos, s->Name->Name(), nullptr);
        DeclInfo* d = newDeclInfo();
        d->file = fileScope;
        d->tdecl = s;
        declarePkgObj(s->Name, obj, d);
        break;
      }
      default: break;
    }
  }
}

void Checker::checkImportClashes(std::size_t firstFile) {
  // Package objects must not clash with names imported into a file scope.
  for (std::size_t i = firstFile; i < fileScopes.size(); ++i) {
    Scope* fileScope = fileScopes[i];
    for (Object* obj : fileScope->objects()) {
      if (Object* alt = pkg->scope->lookup(obj->name)) {
        if (auto* pn = as<PkgName>(obj)) {
          errorf(alt->pos, alt->name, " already declared through import of ", pn->imported->path);
        } else {
          errorf(alt->pos, alt->name, " already declared through dot-import of ", obj->pkg->path);
        }
      }
    }
  }
}

void Checker::collectObjectsFrom(std::size_t firstFile) {
  std::vector<CollectedMethod> pending;
  std::unordered_set<Package*> seenImports(pkg->imports.begin(), pkg->imports.end());
  collecting_ = true;
  outerLookups_.reset();  // the file and package scopes grow
  const std::size_t objectsBefore = objList.size();

  fileScopes.reserve(files.size());
  for (std::size_t fileIndex = firstFile; fileIndex < files.size(); ++fileIndex) {
    Scope* fileScope = openFileScope(files[fileIndex]);
    for (syntax::Decl* decl : files[fileIndex]->Decls) collectDecl(decl, fileScope, pending, seenImports);
  }

  checkImportClashes(firstFile);

  if (lazy_ != nullptr) {
    // One file's objects, in source order; their methods wait in collectedMethods.
    directCycles(std::span<Object* const>(objList).subspan(objectsBefore));
    collecting_ = false;
    return;
  }

  objList.clear();
  objList.reserve(objMap.size());
  for (auto& entry : objMap) objList.push_back(entry.first);
  std::sort(objList.begin(), objList.end(), [](Object* a, Object* b) { return a->order < b->order; });

  associateMethods(pending);
  // Files collected late (a partial package completed) may add methods to
  // types already checked: they join the method lists now, after the ones
  // there, as if they had been collected with the rest.
  std::vector<TypeName*> checkedBases;
  for (auto& [base, list] : methods)
    if (base->typ != nullptr) checkedBases.push_back(base);
  for (TypeName* base : checkedBases) collectMethods(base);
  directCycles(objList);
  collecting_ = false;
}

void Checker::associateMethods(const std::vector<CollectedMethod>& collected) {
  for (const CollectedMethod& m : collected) {
    bool ptr = false;
    if (TypeName* base = resolveBaseTypeName(m.ptr, m.recv, &ptr)) {
      m.obj->hasPtrRecv = ptr;
      methods[base].push_back(m.obj);
    }
  }
}

syntax::Expr* Checker::unpackRecv(syntax::Expr* rtyp, bool unpackParams, bool* ptr,
                                  std::vector<syntax::Ident*>* tparams) {
  syntax::Expr* base = unparen(rtyp);
  *ptr = false;
  if (auto* star = syntax::as<syntax::StarExpr>(base)) {
    *ptr = true;
    base = unparen(star->X);
  }
  std::span<syntax::Expr*> indices;
  if (auto* ix = syntax::as<syntax::IndexExpr>(base)) {
    indices = std::span<syntax::Expr*>(&ix->Index, 1);
    base = ix->X;
  } else if (auto* il = syntax::as<syntax::IndexListExpr>(base)) {
    indices = il->Indices;
    base = il->X;
  }
  if (unpackParams && tparams != nullptr) {
    for (syntax::Expr* arg : indices) {
      auto* par = syntax::as<syntax::Ident>(arg);
      if (par == nullptr) {
        if (arg != nullptr && !syntax::isa<syntax::BadExpr>(arg))
          errorf(syntax::nodePos(arg), "receiver type parameter ", arg, " must be an identifier");
        par = make<syntax::Ident>();
        par->NamePos = arg != nullptr ? syntax::nodePos(arg) : syntax::nodePos(base);
        par->SetName("_", state.arena);
      }
      tparams->push_back(par);
    }
  }
  return base;
}

Object* Checker::lookupPackageScope(std::string_view name) {
  if (lazy_ != nullptr) loadDeclarationsOf(name);
  Object* found = pkg->scope->lookup(name);
  // A name the package scope lacks but the universe has is the universe's
  // in the whole package too, unless a cgo file declares it.
  if (pkg->partial != nullptr)
    pkg->partial->noteLookup(name, found != nullptr || universe()->lookup(name) != nullptr);
  return found;
}

TypeName* Checker::resolveBaseTypeName(bool seenPtr, syntax::Ident* name, bool* ptr) {
  // Follow alias declarations (type A = *B) syntactically, since types may
  // not be known yet; at most one pointer indirection is allowed.
  *ptr = seenPtr;
  std::unordered_set<TypeName*> seen;  // the aliases followed (a cycle ends the walk)
  while (name != nullptr) {
    auto* tname = as<TypeName>(lookupPackageScope(name->Name()));
    if (tname == nullptr) break;
    auto it = objMap.find(tname);
    if (it == objMap.end() || it->second->tdecl == nullptr) break;
    syntax::TypeSpec* tdecl = it->second->tdecl;
    if (tdecl->Assign == NoPos) return tname;  // not an alias: the base type
    if (!seen.insert(tname).second) break;
    if (tdecl->TypeParams != nullptr) break;   // generic alias: no methods
    syntax::Expr* typ = unparen(tdecl->Type);
    if (auto* star = syntax::as<syntax::StarExpr>(typ)) {
      if (*ptr) break;  // at most one pointer indirection
      *ptr = true;
      typ = unparen(star->X);
    }
    name = syntax::as<syntax::Ident>(typ);
  }
  *ptr = false;
  return nullptr;
}

void Checker::directCycles(std::span<Object* const> objects) {
  // A chain of declarations naming each other directly (type A B; type B A)
  // has no underlying type: mark the start of the cycle invalid.
  std::unordered_map<TypeName*, int> pathIdx;  // >= 0: on the path; -1: done
  std::vector<TypeName*> path;
  for (Object* obj : objects) {
    auto* tname = as<TypeName>(obj);
    if (tname == nullptr) continue;
    path.clear();
    while (true) {
      auto it = pathIdx.find(tname);
      if (it != pathIdx.end()) {
        if (it->second >= 0) {
          tname->typ = invalidType();
          std::vector<Object*> cycle(path.begin() + it->second, path.end());
          cycleError(cycle, 0);
        }
        break;
      }
      pathIdx[tname] = static_cast<int>(path.size());
      path.push_back(tname);
      auto* rhs = syntax::as<syntax::Ident>(objMap[tname]->tdecl->Type);
      if (rhs == nullptr) break;
      auto* next = as<TypeName>(lookupPackageScope(rhs->Name()));
      if (next == nullptr || objMap.find(next) == objMap.end()) break;
      tname = next;
    }
    for (TypeName* t : path) pathIdx[t] = -1;
  }
}

void Checker::packageObjects() {
  // Non-alias types first, then aliases, then everything else: this keeps
  // the types of aliases available where they are needed, as the toolchain does.
  std::vector<TypeName*> aliases;
  std::vector<Object*> others;
  for (Object* obj : objList) {
    if (auto* tname = as<TypeName>(obj)) {
      if (objMap[tname]->tdecl->Assign != NoPos) {
        aliases.push_back(tname);
      } else {
        objDecl(obj);
      }
    } else {
      others.push_back(obj);
    }
  }
  for (TypeName* a : aliases) objDecl(a);
  for (Object* obj : others) objDecl(obj);
  methods.clear();  // methods of unknown receiver types were reported
}

void Checker::unusedImports() {
  if (errors_ == nullptr) return;
  for (PkgName* p : imports) {
    if (p->used || p->name == "_") continue;
    // Soft errors, as in go/types: an unused import invalidates no type.
    std::string_view path = p->imported != nullptr ? std::string_view(p->imported->path) : p->name;
    std::string_view elem = path.substr(path.rfind('/') + 1);
    if (p->name.empty() || p->name == "." || p->name == elem) {
      softErrorf(p->pos, "\"", path, "\" imported and not used");
    } else {
      softErrorf(p->pos, "\"", path, "\" imported as ", p->name, " and not used");
    }
  }
}

}  // namespace golang::types
