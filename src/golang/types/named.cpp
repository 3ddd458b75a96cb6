// The Resolver side of the checker (declarations completed on demand) and
// the construction of Named, Alias and TypeParam types and instances.
#include <vector>

#include "golang/types/checker.h"
#include "golang/types/instantiate.h"
#include "golang/types/universe.h"

namespace golang::types {

void Checker::resolveObject(Object* obj) {
  if (obj->color == Color::Black && obj->typ != nullptr) return;
  if (objMap.find(obj) == objMap.end()) return;
  ++resolveDepth_;
  objDecl(obj);
  --resolveDepth_;
  // A dependency is never checked as a whole, so its delayed actions run
  // when the outermost request is done. Module packages keep theirs for
  // checkFiles, which also checks the bodies they hold.
  if (resolveDepth_ == 0 && checked == nullptr && !processingDelayed_) {
    processingDelayed_ = true;
    processDelayed(0);
    processingDelayed_ = false;
  }
}

void Checker::resolveNamed(Named* named) {
  // The core follows right-hand sides itself; it asks us only when a
  // Named has none yet, that is when its declaration was not checked.
  if (named->isInstance() || named->obj == nullptr) return;
  if (named->obj->color == Color::Grey) return;  // under way: the caller sees a cycle
  resolveObject(named->obj);
}

Named* Checker::newNamed(TypeName* obj, Type* fromRHS) {
  Named* n = make<Named>();
  n->obj = obj;
  n->fromRHS = fromRHS;
  if (obj->typ == nullptr) obj->typ = n;
  return n;
}

Alias* Checker::newAlias(TypeName* obj, Type* rhs) {
  Alias* a = make<Alias>();
  a->obj = obj;
  a->fromRHS = rhs;
  if (obj->typ == nullptr) obj->typ = a;
  return a;
}

TypeParam* Checker::newTypeParam(TypeName* obj, Type* constraint) {
  TypeParam* t = make<TypeParam>();
  t->obj = obj;
  t->bound = constraint;
  t->id = state.nextTypeParamId++;
  if (obj->typ == nullptr) obj->typ = t;
  return t;
}

// instance makes generic[targs]; a wrong argument count still gives an
// instance (with an invalid underlying type), reported by validateTArgLen.
Type* Checker::instance(Pos, Type* generic, std::span<Type*> targs) {
  return types::instantiate(*state.instances, generic, std::span<Type* const>(targs.data(), targs.size()));
}

bool Checker::validateTArgLen(Pos pos, std::string_view name, std::size_t want, std::size_t got) {
  if (got == want) return true;
  const char* what = got < want ? "not enough" : "too many";
  errorf(pos, what, " type arguments for type ", name, ": have ", got, ", want ", want);
  return false;
}

}  // namespace golang::types
