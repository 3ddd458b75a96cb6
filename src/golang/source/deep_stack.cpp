/*
 * Starts a thread on a stack mapped here, and tells a running thread how much of its stack
 * remains. The constructor maps and starts; join waits and then unmaps, and the destructor calls
 * it too, so the mapping outlives the thread. stackLeft shares no state with that: it asks pthread
 * for the bounds of whichever thread calls it.
 */
#include "golang/source/deep_stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace golang::source {

namespace {

// A few pages below the stack stay inaccessible, so an overflow faults
// instead of writing into whatever lies below.
constexpr std::size_t kGuardBytes = std::size_t{64} << 10;

}  // namespace

DeepStackThread::DeepStackThread(std::function<void()> work) : work_(std::move(work)) {
  // Halving from 4 GiB down to 64 MiB gives at most seven tries; a failed mapping and a failed
  // thread start both move on to the next size.
  for (std::size_t bytes = kDeepStackBytes; bytes >= kMinDeepStackBytes && !started_; bytes /= 2) {
    std::size_t total = bytes + kGuardBytes;
    void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) continue;
    // The stack grows down, so its low end is closed off; pthread adds no guard to a stack the
    // caller supplies.
    mprotect(mapping, kGuardBytes, PROT_NONE);
    pthread_attr_t attr;
    bool ok = pthread_attr_init(&attr) == 0;
    ok = ok && pthread_attr_setstack(&attr, static_cast<char*>(mapping) + kGuardBytes, bytes) == 0;
    ok = ok && pthread_create(&thread_, &attr, &DeepStackThread::entry, this) == 0;
    pthread_attr_destroy(&attr);
    if (!ok) {
      munmap(mapping, total);
      continue;
    }
    mapping_ = mapping;
    mappingBytes_ = total;
    started_ = true;
  }
}

DeepStackThread::~DeepStackThread() { join(); }

void DeepStackThread::join() {
  if (!started_ || joined_) return;
  joined_ = true;
  pthread_join(thread_, nullptr);
  // Only after pthread_join, since the thread runs on this memory until it ends.
  munmap(mapping_, mappingBytes_);
}

void* DeepStackThread::entry(void* self) {
  static_cast<DeepStackThread*>(self)->work_();
  return nullptr;
}

void runOnDeepStack(const std::function<void()>& work) {
  DeepStackThread thread(work);
  if (!thread.started()) work();
}

std::size_t stackLeft() {
  // The lowest address of this thread's stack, looked up once per thread.
  thread_local std::uintptr_t low = [] {
    std::uintptr_t bottom = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      std::size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) bottom = reinterpret_cast<std::uintptr_t>(addr);
      pthread_attr_destroy(&attr);
    }
    return bottom;
  }();
  char here;
  // A local's address marks how far down the stack has come.
  auto at = reinterpret_cast<std::uintptr_t>(&here);
  if (low == 0 || at <= low) return std::size_t{8} << 20;  // unknown bounds: assume an ordinary stack
  return at - low;
}

}  // namespace golang::source
