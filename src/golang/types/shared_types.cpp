// The lock and set-up of types shared between threads.
#include "golang/types/shared_types.h"

#include "golang/load/package_graph.h"
#include "golang/types/instantiate_internal.h"
#include "golang/types/object.h"
#include "golang/types/package.h"
#include "golang/types/scope.h"
#include "golang/types/typeset.h"
#include "golang/types/universe.h"

namespace golang::types {

bool shared_types::onDemand(const Package* pkg) {
  return pkg != nullptr && (pkg->listed == nullptr || pkg->listed->depOnly);
}

std::recursive_mutex& shared_types::mutex() {
  static std::recursive_mutex lock;
  return lock;
}

SharedTypes::SharedTypes(source::Arena& programArena) : programArena_(programArena) {
  // The universe's lazy parts live as long as the process: compute them now,
  // in the static arenas, rather than in a thread's arena of this program.
  completeIndexes(*universe());
  typeSet(universeAnyInterface());
  if (auto* error = as<Interface>(underlying(universeError()))) typeSet(error);
  if (auto* comparable = as<Interface>(underlying(universeComparable()))) typeSet(comparable);
  programArena_.shareWithThreads(true);
  std::lock_guard<std::recursive_mutex> hold(shared_types::mutex());
  if (shared_types::active.fetch_add(1, std::memory_order_acq_rel) == 0) derivedArena().shareWithThreads(true);
}

SharedTypes::~SharedTypes() {
  std::lock_guard<std::recursive_mutex> hold(shared_types::mutex());
  if (shared_types::active.fetch_sub(1, std::memory_order_acq_rel) == 1) derivedArena().shareWithThreads(false);
  programArena_.shareWithThreads(false);
}

void SharedTypes::completeIndexes(const Scope& scope) {
  scope.lookup("");  // brings the name index up to date
  // Method indexes of the scope's types, complete: lookups only read them.
  for (Object* obj : scope.objects()) {
    auto* tname = obj->kind == ObjectKind::TypeName ? static_cast<TypeName*>(obj) : nullptr;
    Named* named = tname != nullptr ? as<Named>(tname->typ) : nullptr;
    if (named == nullptr || named->isInstance() || named->methods.size() <= NameIndex::kMinimum) continue;
    if (named->methodIndex == nullptr) named->methodIndex = std::make_unique<NameIndex>();
    named->methodIndex->complete(named->methods.size(), [named](std::size_t k) { return named->methods[k]->name; });
  }
}

}  // namespace golang::types
