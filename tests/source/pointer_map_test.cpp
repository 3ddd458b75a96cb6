// PointerMap against std::unordered_map as the model: random inserts,
// lookups and erasures (erasing moves entries back, the risky part), growth,
// and the null pointer as an ordinary key.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <unordered_map>
#include <vector>

#include "golang/source/pointer_map.h"

namespace golang::source {
namespace {

TEST(PointerMap, AgreesWithUnorderedMapUnderRandomOperations) {
  // Keys are addresses within one array, so neighbours collide in the low
  // bits, as nodes of one arena do; a small pool forces many erasures.
  std::vector<int> pool(512);
  std::mt19937 random(7);
  PointerMap<const int*, int> map;
  std::unordered_map<const int*, int> model;
  for (int step = 0; step < 200000; ++step) {
    const int* key = &pool[random() % pool.size()];
    switch (random() % 4) {
      case 0:
      case 1:
        map[key] = step;
        model[key] = step;
        break;
      case 2:
        ASSERT_EQ(map.erase(key), model.erase(key)) << step;
        break;
      default: {
        auto it = map.find(key);
        auto expected = model.find(key);
        ASSERT_EQ(it == map.end(), expected == model.end()) << step;
        if (expected != model.end()) {
          ASSERT_EQ(it->second, expected->second) << step;
        }
      }
    }
    ASSERT_EQ(map.size(), model.size()) << step;
  }
  std::map<const int*, int> seen;
  for (auto [key, value] : map) seen.emplace(key, value);
  EXPECT_EQ(seen, (std::map<const int*, int>(model.begin(), model.end())));
}

TEST(PointerMap, NullIsAKeyAndTryEmplaceKeepsTheFirstValue) {
  PointerMap<const char*, int> map;
  EXPECT_FALSE(map.contains(nullptr));
  EXPECT_TRUE(map.try_emplace(nullptr, 1).second);
  EXPECT_FALSE(map.try_emplace(nullptr, 2).second);
  EXPECT_EQ(map.at(nullptr), 1);
  EXPECT_EQ(map.count(nullptr), 1u);
  EXPECT_THROW(map.at("x"), std::out_of_range);
  const PointerMap<const char*, int>& view = map;
  EXPECT_EQ(view.find(nullptr)->second, 1);
  EXPECT_EQ(map.erase(nullptr), 1u);
  EXPECT_TRUE(map.empty());
}

}  // namespace
}  // namespace golang::source
