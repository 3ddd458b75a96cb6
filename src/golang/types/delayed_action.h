// DelayedAction: one action of a checker's queue of delayed work, kept in
// place. Its captures are a few pointers and spans, so queueing one never
// allocates, as a std::function with more than two captured words would
// (there is one for nearly every type expression and function body).
//
// Owns: the copy of the callable, which must be trivially copyable and
// destructible (the queue moves actions by copying their bytes). Calls:
// nothing but the callable.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace golang::types {

class DelayedAction {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, DelayedAction>>>
  explicit DelayedAction(F action) {
    static_assert(sizeof(F) <= sizeof(storage_) && alignof(F) <= alignof(void*),
                  "a delayed action captures too much to be kept in place");
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "a delayed action may capture only plain values");
    new (storage_) F(action);
    call_ = [](void* callable) { (*static_cast<F*>(callable))(); };
  }

  void operator()() { call_(storage_); }

 private:
  alignas(void*) unsigned char storage_[64];
  void (*call_)(void*);
};

}  // namespace golang::types
