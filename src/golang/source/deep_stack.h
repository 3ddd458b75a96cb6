// Threads with stacks deep enough for the syntax trees go/parser accepts.
//
// go/parser accepts 100,000 levels of nesting, and every pass after it (the
// checker, the tree walks, the printers, the JSON writer) recurses along the
// tree. A goroutine's stack grows on demand; a thread's is fixed when it
// starts. So the front end and the analysis run on threads started here,
// whose stacks reserve kDeepStackBytes of address space. Only touched pages
// are backed by memory, so an ordinary file costs what it would on any stack.
//
// Owns: the threads it starts and their stack mappings.
// Calls: POSIX threads and mmap.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace golang::source {

// kDeepStackBytes is the address space reserved for one deep stack. When the
// system refuses that much, smaller reservations are tried down to
// kMinDeepStackBytes; the parser's stack guard (stackLeft) adapts to
// whatever the thread got.
inline constexpr std::size_t kDeepStackBytes = std::size_t{4} << 30;
inline constexpr std::size_t kMinDeepStackBytes = std::size_t{64} << 20;

// DeepStackThread runs one piece of work on a thread of its own with a deep
// stack. The work must not throw.
class DeepStackThread {
 public:
  explicit DeepStackThread(std::function<void()> work);
  ~DeepStackThread();  // joins
  DeepStackThread(const DeepStackThread&) = delete;
  DeepStackThread& operator=(const DeepStackThread&) = delete;

  // started is false when no thread could be had; the work then never runs.
  bool started() const { return started_; }
  void join();

 private:
  static void* entry(void* self);

  std::function<void()> work_;
  void* mapping_ = nullptr;
  std::size_t mappingBytes_ = 0;
  pthread_t thread_{};
  bool started_ = false;
  bool joined_ = false;
};

// runOnDeepStack runs work on a DeepStackThread and waits for it; when no
// thread can be started it runs work on the calling thread instead.
void runOnDeepStack(const std::function<void()>& work);

// stackLeft is the number of bytes between the caller's frame and the end of
// the current thread's stack (a generous figure when the bounds are unknown).
std::size_t stackLeft();

}  // namespace golang::source
