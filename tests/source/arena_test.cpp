#include "golang/source/arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using golang::source::Arena;

TEST(Arena, AlignsAndKeepsObjectsAcrossChunks) {
  for (bool prefault : {false, true}) {
    SCOPED_TRACE(prefault ? "prefaulted" : "faulted as written");
    Arena arena(128);
    if (prefault) arena.prefault();
    std::vector<double*> made;
    for (int i = 0; i < 1000; ++i) {
      arena.allocate(1, 1);  // misalign the cursor on purpose
      made.push_back(arena.make<double>(i));
    }
    for (int i = 0; i < 1000; ++i) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made[i]) % alignof(double), 0u);
      EXPECT_EQ(*made[i], i);
    }
    // An allocation larger than a chunk gets a chunk of its own.
    auto big = arena.array<int>(10000);
    big[9999] = 7;
    EXPECT_EQ(big[0], 0);
    EXPECT_GE(arena.bytesAllocated(), 40000u);
  }
}

TEST(Arena, RunsDestructorsOfNonTrivialObjects) {
  int destroyed = 0;
  struct Tracker {
    int* counter;
    std::vector<std::string> payload{"x", "y"};
    ~Tracker() { ++*counter; }
  };
  {
    Arena arena;
    for (int i = 0; i < 3; ++i) arena.make<Tracker>(Tracker{&destroyed});
    destroyed = 0;  // the temporaries above were destroyed already
  }
  EXPECT_EQ(destroyed, 3);
}
