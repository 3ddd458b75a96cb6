// Info: what the checker records for the module's packages, keyed by syntax
// node identity.
//
// defs and uses are recorded exactly where the Go toolchain's checker records
// them: a defining identifier maps to the object it declares (or to nothing:
// the package clause name and a type-switch symbolic variable define nothing
// and are absent); an identifier that refers to an object maps to it; an
// embedded field's identifier records both; struct-literal keys are uses
// of fields; a method selected on an instance of a generic type is an
// instance object whose origin is the generic method.
//
// What identifiers define and refer to lives on the identifiers themselves
// (syntax::Ident::object), read for every identifier the analysis walks: a
// table would cost a lookup each, and a pointer per entry for nobody in a
// run. An identifier records one object there; the few that both define and
// refer (embedded fields) keep their definition in a flat table beside it.
// implicits is a PointerMap (a flat table answers with about one cache miss).
//
// Owns: the tables. Calls: object.h, ast.h, pointer_map.h.
#pragma once

#include "golang/source/pointer_map.h"
#include "golang/syntax/ast.h"
#include "golang/types/object.h"

namespace golang::types {

struct Info {
  // implicits: import specs without a name, type-switch case clauses, and
  // anonymous fields -> the object declared implicitly.
  source::PointerMap<const syntax::Node*, Object*> implicits;

  // recordDef and recordUse keep what id defines and what it refers to; a
  // later record of the same kind replaces an earlier one.
  void recordDef(syntax::Ident* id, Object* obj) {
    if (id->object != nullptr && !id->objectDefined) {
      defsBesideUses_[id] = obj;
      return;
    }
    id->object = obj;
    id->objectDefined = true;
  }
  void recordUse(syntax::Ident* id, Object* obj) {
    if (id->object != nullptr && id->objectDefined) defsBesideUses_[id] = static_cast<Object*>(id->object);
    id->object = obj;
    id->objectDefined = false;
  }

  // defOf is the object id defines (null where it defines none); useOf the
  // one it refers to (null where it refers to none).
  Object* defOf(const syntax::Ident* id) const {
    if (id->objectDefined) return static_cast<Object*>(id->object);
    if (defsBesideUses_.empty()) return nullptr;
    auto it = defsBesideUses_.find(id);
    return it == defsBesideUses_.end() ? nullptr : it->second;
  }
  static Object* useOf(const syntax::Ident* id) {
    return id->objectDefined ? nullptr : static_cast<Object*>(id->object);
  }

 private:
  source::PointerMap<const syntax::Ident*, Object*> defsBesideUses_;
};

}  // namespace golang::types
