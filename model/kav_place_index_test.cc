// Tests of the place index: keys told apart by the caller's comparison, even
// when their hashes agree, across the index's growth.
#include "model/kav_place_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The key made from a number, "n0" for 0, so that a loop can rebuild the key it stored earlier.
std::string numbered(int i) {
  std::string name = "n";
  name += std::to_string(i);
  return name;
}

// Plays the caller of the index: the names live here and the index holds only hashes and positions
// in `names`. A name has to be in the vector before its position is looked up again.
struct Table {
  std::vector<std::string> names;
  kav_place_index index;
  // The comparison copies the name but keeps a pointer to this table, so it is for use while the
  // table stays where it is.
  auto named(const std::string& name) const {
    return [this, name](std::size_t at) { return names[at] == name; };
  }
};

TEST(PlaceIndex, KeysWithOneHashStayApartThroughGrowth) {
  Table t;
  constexpr std::uint32_t kOneHash = 7;
  // With one hash each key probes past all the earlier ones. The table starts at 16 slots and
  // doubles at the 9th, 17th, 33rd and 65th key, so four moves are covered.
  for (int i = 0; i < 100; ++i) {
    const std::string name = numbered(i);
    t.names.push_back(name);
    EXPECT_EQ(t.index.find_or_put(kOneHash, t.names.size() - 1, t.named(name)),
              kav_place_index::kNone);
  }
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(t.index.find(kOneHash, t.named(numbered(i))), std::size_t(i));
  }
  EXPECT_EQ(t.index.find(kOneHash, t.named("absent")), kav_place_index::kNone);
  // "n3" is held under hash 7; under 8 the stored hashes differ, so the comparison is not even
  // asked.
  EXPECT_EQ(t.index.find(kOneHash + 1, t.named("n3")), kav_place_index::kNone);
}

TEST(PlaceIndex, PutReplacesAndFindOrPutKeeps) {
  Table t;
  t.names = {"a", "b", "a"};
  EXPECT_EQ(t.index.find(1, t.named("a")), kav_place_index::kNone);  // empty index
  t.index.put(1, 0, t.named("a"));
  t.index.put(2, 1, t.named("b"));
  t.index.put(1, 2, t.named("a"));  // the newer "a" takes the key
  EXPECT_EQ(t.index.find(1, t.named("a")), 2u);
  EXPECT_EQ(t.index.find_or_put(2, 5, t.named("b")), 1u);  // held: nothing put
  EXPECT_EQ(t.index.find(2, t.named("b")), 1u);
}

TEST(PlaceIndex, ExchangeHoldsTheNewPlaceAndGivesTheOneBefore) {
  Table t;
  t.names = {"a", "b", "a", "a"};
  EXPECT_EQ(t.index.exchange(1, 0, t.named("a")), kav_place_index::kNone);
  EXPECT_EQ(t.index.exchange(1, 1, t.named("b")), kav_place_index::kNone);  // same hash
  EXPECT_EQ(t.index.exchange(1, 2, t.named("a")), 0u);
  EXPECT_EQ(t.index.exchange(1, 3, t.named("a")), 2u);
  EXPECT_EQ(t.index.find(1, t.named("a")), 3u);
  EXPECT_EQ(t.index.find(1, t.named("b")), 1u);
}

TEST(PlaceIndex, ClearForgetsEveryKeySmallOrLarge) {
  // 5 keys stay within 16 slots, which are wiped in place; 3000 keys need 8192, above the 1024
  // that are kept.
  for (int count : {5, 3000}) {  // room kept, and room dropped
    Table t;
    for (int i = 0; i < count; ++i) {
      t.names.push_back(numbered(i));
      t.index.put(static_cast<std::uint32_t>(i), t.names.size() - 1, t.named(t.names.back()));
    }
    t.index.clear();
    EXPECT_EQ(t.index.find(3, t.named("n3")), kav_place_index::kNone) << count;
    t.names = {"n3"};
    EXPECT_EQ(t.index.find_or_put(3, 0, t.named("n3")), kav_place_index::kNone) << count;
    EXPECT_EQ(t.index.find(3, t.named("n3")), 0u) << count;
  }
}

TEST(PlaceIndex, ReservedRoomHoldsEveryKeyPutAfterIt) {
  for (int count : {0, 1, 8, 9, 100}) {  // at, below and past the first size
    Table t;
    t.index.reserve(count);
    for (int i = 0; i < count; ++i) {
      t.names.push_back(numbered(i));
      // Multiples of 16 all start at slot 0 of a 16-slot table, so the keys collide there.
      t.index.put(static_cast<std::uint32_t>(i * 16), t.names.size() - 1, t.named(t.names.back()));
    }
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(t.index.find(static_cast<std::uint32_t>(i * 16), t.named(numbered(i))),
                std::size_t(i))
          << count;
    }
    // From two keys on, "n1" holds hash 16, and only the name comparison can turn "absent" away.
    EXPECT_EQ(t.index.find(16, t.named("absent")), kav_place_index::kNone) << count;
  }
}

}  // namespace
