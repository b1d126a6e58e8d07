// Tests of the reusable map: entries made and found across growth, emptied by
// a clear, and made again after it; number 0 and node addresses are keys like
// any other.
#include "model/kav_reusable_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ReusableMap, MakesFindsAndKeepsEntriesThroughGrowth) {
  kav_reusable_map<unsigned, int> map;
  for (unsigned key = 0; key < 1000; ++key) {
    auto [value, made] = map.try_emplace(key, static_cast<int>(key) * 2);
    EXPECT_TRUE(made);
    EXPECT_EQ(*value, static_cast<int>(key) * 2);
  }
  auto [value, made] = map.try_emplace(0, -1);
  EXPECT_FALSE(made);
  EXPECT_EQ(*value, 0);
  for (unsigned key = 0; key < 1000; ++key) ASSERT_EQ(*map.find(key), static_cast<int>(key) * 2);
  EXPECT_EQ(map.find(1000), nullptr);
}

TEST(ReusableMap, ClearForgetsEveryEntryAndTheMapFillsAgain) {
  std::vector<int> nodes(50);
  kav_reusable_map<const int*, unsigned> map;
  for (unsigned round = 0; round < 3; ++round) {
    for (unsigned i = 0; i < nodes.size(); ++i)
      EXPECT_TRUE(map.try_emplace(&nodes[i], i + round).second);
    for (unsigned i = 0; i < nodes.size(); ++i) EXPECT_EQ(*map.find(&nodes[i]), i + round);
    map.clear();
    for (const int& node : nodes) EXPECT_EQ(map.find(&node), nullptr);
  }
}

}  // namespace
