// Tests of the pooled vectors: a borrowed vector starts empty, nested
// borrowings get vectors of their own, and a vector given back keeps its room
// for the next borrowing.
#include "model/kav_pooled_vector.h"

#include <gtest/gtest.h>

namespace {

// An element type of its own, so that no other code shares this pool.
struct Probe {
  int value;
};

TEST(KavPooledVector, NestedBorrowingsHoldTheirOwnItemsAndComeBackEmptyWithTheirRoom) {
  const Probe* outer_data = nullptr;
  {
    kav_pooled_vector<Probe> outer;
    EXPECT_TRUE(outer->empty());
    outer->assign(100, Probe{1});
    outer_data = outer->data();
    {
      kav_pooled_vector<Probe> inner;
      EXPECT_TRUE(inner->empty());
      inner->push_back(Probe{2});
      EXPECT_NE(inner->data(), outer->data());
    }
    ASSERT_EQ(outer->size(), 100u);
    EXPECT_EQ((*outer)[99].value, 1);
  }
  // The vector given back last is taken first: the outer one, empty, with the
  // room of its 100 items.
  kav_pooled_vector<Probe> again;
  EXPECT_TRUE(again->empty());
  EXPECT_GE(again->capacity(), 100u);
  EXPECT_EQ(again->data(), outer_data);
}

}  // namespace
