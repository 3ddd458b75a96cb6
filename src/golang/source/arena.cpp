#include "golang/source/arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

namespace golang::source {

namespace {

// mapPrefaulted maps size bytes with every page already in place, or
// returns null where that is not to be had.
char* mapPrefaulted(std::size_t size) {
#ifdef MAP_POPULATE
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  return data == MAP_FAILED ? nullptr : static_cast<char*>(data);
#else
  (void)size;
  return nullptr;
#endif
}

}  // namespace

Arena::~Arena() {
  for (auto it = finalizers_.rbegin(); it != finalizers_.rend(); ++it) it->destroy(it->object);
  for (const Chunk& c : chunks_) {
    if (c.mapped) {
      munmap(c.data, c.size);
    } else {
      std::free(c.data);
    }
  }
}

void Arena::shareWithThreads(bool shared) {
  if (shared == shared_) return;
  shared_ = shared;
  if (shared) {
    sharedLimit_ = limit_;
    limit_ = cursor_;  // every request takes the slow path
  } else {
    limit_ = sharedLimit_;
  }
}

void* Arena::allocateSlow(std::size_t size, std::size_t align) {
  if (shared_) {
    if (threadArena_ == nullptr) std::abort();  // a thread without an arena of its own
    return threadArena_->allocate(size, align);
  }
  std::size_t want = std::max(chunkSize_, size + align);
  char* data = prefault_ ? mapPrefaulted(want) : nullptr;
  const bool mapped = data != nullptr;
  if (data == nullptr) data = static_cast<char*>(std::malloc(want));
  if (data == nullptr) throw std::bad_alloc();
  chunks_.push_back({data, want, mapped});
  bytesAllocated_ += want;
  cursor_ = reinterpret_cast<std::uintptr_t>(data);
  limit_ = cursor_ + want;
  std::uintptr_t p = (cursor_ + (align - 1)) & ~(std::uintptr_t)(align - 1);
  cursor_ = p + size;
  return reinterpret_cast<void*>(p);
}

std::size_t Arena::bytesUsed() const {
  if (chunks_.empty()) return 0;
  std::size_t used = bytesAllocated_ - chunks_.back().size;
  return used + (cursor_ - reinterpret_cast<std::uintptr_t>(chunks_.back().data));
}

}  // namespace golang::source
