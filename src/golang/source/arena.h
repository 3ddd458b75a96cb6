// Arena: a bump allocator that owns everything living as long as the run
// (syntax trees, type-checker objects, model records).
//
// Owns: its memory chunks and the destructors of the non-trivially
// destructible objects it made, which run when the arena is destroyed.
// Calls: nothing but the C++ runtime.
//
// An arena is not thread-safe; give each thread its own. An arena marked
// shared (shareWithThreads) may still be handed to code running on several
// threads, each of which names an arena of its own (ThreadArena) first:
// while shared, the arena takes no request itself and hands each to the
// calling thread's arena, so only one thread ever bumps each arena. The
// bump window of a shared arena is closed, so that the fast path of
// allocate stays one comparison: only the slow path looks for the thread's
// arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace golang::source {

class Arena {
 public:
  explicit Arena(std::size_t chunkSize = 64 * 1024) : chunkSize_(chunkSize) {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  // prefault has every later chunk mapped with all its pages in place, in
  // one call, rather than faulted in page by page as it is written. For the
  // arenas that threads parse into at once: their page faults contend for
  // the process's page tables, which made parsing on two threads only 1.2
  // times as fast as on one (1.8 times with this). A chunk's unused end is
  // then memory taken for nothing, so only for arenas that fill many chunks.
  void prefault() { prefault_ = true; }

  // growsLarge tells the arena it will hold tens of megabytes: it takes its
  // chunks in huge pages from the first (see allocateSlow), as a big arena
  // does once it has grown.
  void growsLarge() { hugeFromStart_ = true; }

  // shareWithThreads marks the arena shared (see above), or not; by the
  // one thread using it, before others do and after they are done.
  void shareWithThreads(bool shared);

  // allocate returns uninitialised memory that stays valid until the arena
  // that gave it dies (this one, or the thread's own when this one is shared).
  void* allocate(std::size_t size, std::size_t align) {
    std::uintptr_t p = (cursor_ + (align - 1)) & ~(std::uintptr_t)(align - 1);
    if (p + size > limit_) return allocateSlow(size, align);
    cursor_ = p + size;
    return reinterpret_cast<void*>(p);
  }

  // make constructs a T in the arena. Destructors of non-trivial types run
  // when the arena is destroyed, so records may hold std::vector and the like.
  template <class T, class... Args>
  T* make(Args&&... args) {
    if constexpr (std::is_trivially_destructible_v<T>) {
      return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    } else {
      // The destructor goes with the arena the memory came from.
      Arena& owner = shared_ ? *threadArena_ : *this;
      T* obj = new (owner.allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
      owner.finalizers_.push_back({obj, [](void* p) { static_cast<T*>(p)->~T(); }});
      return obj;
    }
  }

  // array returns n value-initialised Ts; T must be trivially destructible.
  template <class T>
  std::span<T> array(std::size_t n) {
    static_assert(std::is_trivially_destructible_v<T>);
    if (n == 0) return {};
    T* p = static_cast<T*>(allocate(sizeof(T) * n, alignof(T)));
    for (std::size_t i = 0; i < n; ++i) new (p + i) T();
    return {p, n};
  }

  // copy returns an arena copy of the given elements.
  template <class T>
  std::span<T> copy(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (items.empty()) return {};
    T* p = static_cast<T*>(allocate(sizeof(T) * items.size(), alignof(T)));
    std::memcpy(static_cast<void*>(p), items.data(), sizeof(T) * items.size());
    return {p, items.size()};
  }

  // string copies text into the arena.
  std::string_view string(std::string_view text) {
    if (text.empty()) return {};
    char* p = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
  }

  // bytesAllocated is the total of the chunks taken from the system.
  std::size_t bytesAllocated() const { return bytesAllocated_; }
  // bytesUsed is what callers asked for, padding included.
  std::size_t bytesUsed() const;

 private:
  friend class ThreadArena;
  void* allocateSlow(std::size_t size, std::size_t align);

  static inline thread_local Arena* threadArena_ = nullptr;

  struct Chunk {
    char* data;
    std::size_t size;
    bool mapped;  // by mmap (prefaulted, or in huge pages), else from malloc
  };
  struct Finalizer {
    void* object;
    void (*destroy)(void*);
  };

  std::size_t chunkSize_;
  std::uintptr_t cursor_ = 0;
  std::uintptr_t limit_ = 0;
  std::size_t bytesAllocated_ = 0;
  std::vector<Chunk> chunks_;
  std::vector<Finalizer> finalizers_;
  bool shared_ = false;
  bool prefault_ = false;
  bool hugeFromStart_ = false;
  std::uintptr_t sharedLimit_ = 0;  // limit_ while the window is closed
};

// ThreadArena names, for its lifetime, the arena that takes the calling
// thread's requests to shared arenas. The arena must outlive every object
// made in it, so it belongs to whoever owns the shared one.
class ThreadArena {
 public:
  explicit ThreadArena(Arena& own) : previous_(Arena::threadArena_) { Arena::threadArena_ = &own; }
  ~ThreadArena() { Arena::threadArena_ = previous_; }
  ThreadArena(const ThreadArena&) = delete;
  ThreadArena& operator=(const ThreadArena&) = delete;

 private:
  Arena* previous_;
};

}  // namespace golang::source
