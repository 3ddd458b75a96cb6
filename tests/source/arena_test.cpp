#include "golang/source/arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <utility>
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

    // Past some megabytes the chunks come in huge-page units: blocks on
    // either side of that, and one larger than such a chunk, keep their
    // bytes apart.
    std::vector<std::span<unsigned char>> blocks;
    for (auto [size, count] : {std::pair{std::size_t{700} << 10, 12}, {std::size_t{3} << 20, 6}, {std::size_t{20} << 20, 2}}) {
      for (int i = 0; i < count; ++i) {
        blocks.push_back(arena.array<unsigned char>(size + static_cast<std::size_t>(i)));
        std::memset(blocks.back().data(), static_cast<int>(blocks.size()), blocks.back().size());
      }
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      EXPECT_EQ(blocks[b].front(), static_cast<unsigned char>(b + 1));
      EXPECT_EQ(blocks[b].back(), static_cast<unsigned char>(b + 1));
    }
    EXPECT_EQ(*made[999], 999);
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
