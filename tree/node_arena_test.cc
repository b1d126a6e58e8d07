// Tests of the node arena: zero-filled, aligned, distinct rooms, and null once
// its source of blocks has no memory left.
#include "tree/node_arena.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

void* no_memory(size_t, size_t) {
  return nullptr;
}

TEST(NodeArena, GivesDistinctZeroFilledAlignedRooms) {
  const size_t sizes[] = {1, 8, 24, 136, 300000};
  unsigned char* previous = nullptr;
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    auto room = static_cast<unsigned char*>(node_arena_allocate(size));
    ASSERT_NE(room, nullptr);
    EXPECT_NE(room, previous);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(room) % 8, 0u);
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(room[i], 0) << "byte " << i;
    room[size - 1] = 0xFF;  // the next room must not overlap this one
    previous = room;
  }
}

TEST(NodeArena, GivesNullWhenItsSourceHasNoMemory) {
  node_arena_set_source(no_memory);
  EXPECT_EQ(node_arena_allocate(16), nullptr);
  node_arena_set_source(nullptr);
  EXPECT_NE(node_arena_allocate(16), nullptr);
}

}  // namespace
