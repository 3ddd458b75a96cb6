#include "golang/source/arena.h"

#include <algorithm>
#include <cstdlib>

namespace golang::source {

Arena::~Arena() {
  for (auto it = finalizers_.rbegin(); it != finalizers_.rend(); ++it) it->destroy(it->object);
  for (const Chunk& c : chunks_) std::free(c.data);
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
  char* data = static_cast<char*>(std::malloc(want));
  if (data == nullptr) throw std::bad_alloc();
  chunks_.push_back({data, want});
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
