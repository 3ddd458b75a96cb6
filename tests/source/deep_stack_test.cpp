// Deep stacks: the work runs on a thread whose stack is far deeper than an
// ordinary one, and stackLeft reports it, so the parser's guard sees it.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "golang/source/deep_stack.h"

namespace {

using golang::source::DeepStackThread;
using golang::source::kMinDeepStackBytes;
using golang::source::runOnDeepStack;
using golang::source::stackLeft;

// burn recurses with a sizeable frame and returns how deep it went.
std::size_t burn(std::size_t levels) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(levels);
  if (levels == 0) return frame[0];
  return 1 + burn(levels - 1) + static_cast<std::size_t>(frame[0] & 0);
}

TEST(DeepStack, WorkRunsOnAStackDeeperThanAnOrdinaryThread) {
  std::size_t left = 0, depth = 0;
  runOnDeepStack([&] {
    left = stackLeft();
    // 48 MB of frames: far past an ordinary 8 MB stack.
    depth = burn(48 * 1024);
  });
  EXPECT_GT(left, kMinDeepStackBytes / 2);
  EXPECT_EQ(depth, 48u * 1024u);
  EXPECT_LT(stackLeft(), left);  // this thread's stack is the ordinary one
}

TEST(DeepStack, ThreadsRunSideBySideAndJoin) {
  std::vector<int> done(3, 0);
  std::vector<std::unique_ptr<DeepStackThread>> threads;
  for (int i = 0; i < 3; ++i) threads.push_back(std::make_unique<DeepStackThread>([&done, i] { done[i] = i + 1; }));
  for (auto& t : threads) {
    ASSERT_TRUE(t->started());
    t->join();
  }
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
}

}  // namespace
