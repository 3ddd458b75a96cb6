// Info: what the checker records for the module's packages, keyed by syntax
// node identity.
//
// defs and uses are recorded exactly where the Go toolchain's checker records
// them: a defining identifier maps to the object it declares (or to nothing:
// the package clause name and a type-switch symbolic variable define nothing
// and are absent); an identifier that refers to an object maps to it; an
// embedded field's identifier is in both maps; struct-literal keys are uses
// of fields; a method selected on an instance of a generic type is an
// instance object whose origin is the generic method.
//
// defs and implicits are PointerMaps (a flat table answers with about one
// cache miss); uses, looked up for every identifier the analysis walks,
// live on the identifiers themselves (syntax::Ident::useObject): a list of
// them all would cost a pointer per use for nobody in a run.
//
// Owns: the maps. Calls: object.h, ast.h, pointer_map.h.
#pragma once

#include "golang/source/pointer_map.h"
#include "golang/syntax/ast.h"
#include "golang/types/object.h"

namespace golang::types {

// UseTable: referring identifier -> object, kept on the identifiers
// themselves. Whoever wants every use walks the package's identifiers.
class UseTable {
 public:
  static void record(syntax::Ident* id, Object* obj) { id->useObject = obj; }
  static Object* find(const syntax::Ident* id) { return static_cast<Object*>(id->useObject); }
};

struct Info {
  // defs: defining identifier -> object (absent where nothing is defined).
  source::PointerMap<const syntax::Ident*, Object*> defs;
  // uses: referring identifier -> object.
  UseTable uses;
  // implicits: import specs without a name, type-switch case clauses, and
  // anonymous fields -> the object declared implicitly.
  source::PointerMap<const syntax::Node*, Object*> implicits;

  Object* defOf(const syntax::Ident* id) const {
    auto it = defs.find(id);
    return it == defs.end() ? nullptr : it->second;
  }
  Object* useOf(const syntax::Ident* id) const { return UseTable::find(id); }
};

}  // namespace golang::types
