// Sharing checked types between threads. While roots are checked in
// parallel (parallel_check.cpp), the types of every package checked so far
// are read by every thread, and the declarations of standard-library
// dependencies are completed on demand, by whichever thread asks first,
// under the lock: a dependency's declarations, lookups of its names and of
// its types' methods, and its loading all take it (Object::type,
// qualifiedIdent, namedMethod). A declaration so completed is published by
// a release store of its colour (black), which type() reads with an
// acquire load before it takes the type without the lock. Most of what the
// checked packages hold is final once their declarations are checked (their
// bodies may still be under check, on another thread); what is computed
// from them on first request (the underlying type and methods of an
// instance, a type set, a method index, the interfaces a type was found to
// satisfy, the instance table) is computed under the same lock, taken only
// on that first request and only while threads share the types. A result
// so computed is published with a release store and its fast path reads it
// with an acquire load (settled/publish).
//
// Owns: the lock and the flag saying types are shared. Calls: the arena,
// scope.h, typeset.h, universe.h.
#pragma once

#include <atomic>
#include <mutex>

#include "golang/source/arena.h"

namespace golang::types {

struct Package;
struct Scope;

namespace shared_types {
// The SharedTypes alive: programs checked on several threads at once.
inline std::atomic<int> active{0};
std::recursive_mutex& mutex();
// The module package the thread is checking, whose objects only it
// completes; every other package's are complete once visible (the
// packages it imports, checked before it) or completed under the lock
// (dependencies, completed on demand by whichever thread asks first).
inline thread_local const Package* ownPackage = nullptr;
}  // namespace shared_types

// OwnPackage names, for its lifetime, the package the thread checks.
class OwnPackage {
 public:
  explicit OwnPackage(const Package* pkg) : previous_(shared_types::ownPackage) { shared_types::ownPackage = pkg; }
  ~OwnPackage() { shared_types::ownPackage = previous_; }
  OwnPackage(const OwnPackage&) = delete;
  OwnPackage& operator=(const OwnPackage&) = delete;

 private:
  const Package* previous_;
};

namespace shared_types {
// onDemand tells whether pkg, a dependency, has its declarations and
// indexes completed on demand (so under the lock) while types are shared;
// module packages are complete before any other thread sees them.
bool onDemand(const Package* pkg);
}  // namespace shared_types

// SharedTypesLock holds the lock while types are shared, else nothing;
// given a package, only when that package is completed on demand.
class SharedTypesLock {
 public:
  SharedTypesLock() {
    if (shared_types::active.load(std::memory_order_acquire) > 0) lock_ = std::unique_lock(shared_types::mutex());
  }
  explicit SharedTypesLock(const Package* pkg) {
    if (shared_types::active.load(std::memory_order_acquire) > 0 && pkg != shared_types::ownPackage &&
        shared_types::onDemand(pkg))
      lock_ = std::unique_lock(shared_types::mutex());
  }

 private:
  std::unique_lock<std::recursive_mutex> lock_;
};

// settled reads a lazily computed pointer (null until computed).
template <class T>
T* settled(T* const& field) {
  return std::atomic_ref<T*>(const_cast<T*&>(field)).load(std::memory_order_acquire);
}

// publish stores a lazily computed pointer for settled readers.
template <class T, class U>
void publish(T*& field, U* value) {
  std::atomic_ref<T*>(field).store(value, std::memory_order_release);
}

// SharedTypes shares the types for its lifetime: it completes what the
// universe computes lazily (in the program-independent arenas), marks the
// program's arena and the derived-types arena shared (every thread then
// needs a ThreadArena), and turns the lock on. completeIndexes(scope)
// completes a scope's name index, and the method indexes of its types,
// before other threads read them.
class SharedTypes {
 public:
  explicit SharedTypes(source::Arena& programArena);
  ~SharedTypes();
  SharedTypes(const SharedTypes&) = delete;
  SharedTypes& operator=(const SharedTypes&) = delete;

  void completeIndexes(const Scope& scope);

 private:
  source::Arena& programArena_;
};

}  // namespace golang::types
