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
// The maps are PointerMaps: the analysis looks up every identifier of the
// module in them, and a flat table answers with about one cache miss.
//
// Owns: the maps. Calls: object.h, ast.h, pointer_map.h.
#pragma once

#include "golang/source/pointer_map.h"
#include "golang/syntax/ast.h"
#include "golang/types/object.h"

namespace golang::types {

struct Info {
  // defs: defining identifier -> object (absent where nothing is defined).
  source::PointerMap<const syntax::Ident*, Object*> defs;
  // uses: referring identifier -> object.
  source::PointerMap<const syntax::Ident*, Object*> uses;
  // implicits: import specs without a name, type-switch case clauses, and
  // anonymous fields -> the object declared implicitly.
  source::PointerMap<const syntax::Node*, Object*> implicits;

  Object* defOf(const syntax::Ident* id) const {
    auto it = defs.find(id);
    return it == defs.end() ? nullptr : it->second;
  }
  Object* useOf(const syntax::Ident* id) const {
    auto it = uses.find(id);
    return it == uses.end() ? nullptr : it->second;
  }
};

}  // namespace golang::types
