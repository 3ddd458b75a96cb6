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

// A big arena's later chunks are mapped in huge-page units and asked to be
// backed by transparent huge pages: the type checker's and the passes'
// walks over a syntax tree of tens of megabytes then miss the TLB far less
// (std checks in about 8% less CPU on one thread), and a chunk faults in
// once a huge page instead of once a page. Only past kHugeFrom, so that
// small modules, whose arenas stay under it, keep their footprint: the last
// huge page an arena touches is resident whole.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeFrom = std::size_t{16} << 20;
constexpr std::size_t kHugeChunk = std::size_t{8} << 20;

// mapHuge maps size bytes (a multiple of kHugePage) at a kHugePage boundary
// with huge pages asked for, populated at once when prefault; null where
// that is not to be had. Where huge pages are not (their madvise fails, or
// they are switched off) it is plain memory faulted in as used.
char* mapHuge(std::size_t size, bool prefault) {
#if defined(MADV_HUGEPAGE)
  void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t tail = start + size + kHugePage - (aligned + size);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
  auto* data = reinterpret_cast<char*>(aligned);
  madvise(data, size, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
  if (prefault) madvise(data, size, MADV_POPULATE_WRITE);  // kernels before 5.14 refuse: faulted as used
#endif
  (void)prefault;
  return data;
#else
  (void)size;
  (void)prefault;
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
  char* data = nullptr;
  if (bytesAllocated_ >= kHugeFrom || hugeFromStart_) {
    const std::size_t huge = (std::max(want, kHugeChunk) + kHugePage - 1) & ~(kHugePage - 1);
    data = mapHuge(huge, prefault_);
    if (data != nullptr) want = huge;
  }
  if (data == nullptr && prefault_) data = mapPrefaulted(want);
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
