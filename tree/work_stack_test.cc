// Tests of the work stacks' registry: once told to forget their room, stacks
// start empty and take new room from the arena on their next push.
#include "tree/work_stack.h"

#include <gtest/gtest.h>

namespace {

constexpr WalkOrigin kOrigin = {"test", "work_stack_test", 1};

// Static, as every work stack is: the registry keeps it.
WorkStack<int> numbers;
WorkStack<double> reals;

TEST(WorkStack, ForgettingTheRoomEmptiesEveryStackThatGrew) {
  numbers.push(1, kOrigin);
  numbers.push(2, kOrigin);
  reals.push(0.5, kOrigin);
  const int* old_room = &numbers.top() - 1;
  work_stacks_forget_room();
  EXPECT_EQ(numbers.size(), 0u);
  EXPECT_EQ(reals.size(), 0u);
  numbers.push(3, kOrigin);
  reals.push(1.5, kOrigin);
  EXPECT_NE(&numbers.top(), old_room) << "new room, not the forgotten one";
  EXPECT_EQ(numbers.pop(), 3);
  EXPECT_EQ(reals.pop(), 1.5);
}

}  // namespace
