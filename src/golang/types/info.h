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
// live on the identifiers themselves (syntax::Ident::useObject), with a list
// of the identifiers for whoever wants them all.
//
// Owns: the maps. Calls: object.h, ast.h, pointer_map.h.
#pragma once

#include <utility>
#include <vector>

#include "golang/source/pointer_map.h"
#include "golang/syntax/ast.h"
#include "golang/types/object.h"

namespace golang::types {

// UseTable: referring identifier -> object, kept on the identifiers; it
// iterates as (identifier, object) pairs in the order first recorded.
class UseTable {
 public:
  void record(syntax::Ident* id, Object* obj) {
    if (id->useObject == nullptr) ids_.push_back(id);
    id->useObject = obj;
  }
  static Object* find(const syntax::Ident* id) { return static_cast<Object*>(id->useObject); }
  std::size_t size() const { return ids_.size(); }

  class iterator {
   public:
    explicit iterator(std::vector<const syntax::Ident*>::const_iterator at) : at_(at) {}
    std::pair<const syntax::Ident*, Object*> operator*() const { return {*at_, find(*at_)}; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    std::vector<const syntax::Ident*>::const_iterator at_;
  };
  iterator begin() const { return iterator(ids_.begin()); }
  iterator end() const { return iterator(ids_.end()); }

 private:
  std::vector<const syntax::Ident*> ids_;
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
