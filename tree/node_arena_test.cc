// Tests of the node arena: zero-filled, aligned, distinct rooms, references that
// name a room in any block and read back as its address, null once its source
// of blocks has no memory left or every block number is taken, and (under the
// address sanitizer) the poisoned gap behind each room.
#include "tree/node_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tree/node_ref.h"

namespace {

void* no_memory(size_t, size_t) {
  return nullptr;
}

TEST(NodeArena, GivesDistinctZeroFilledAlignedRooms) {
  struct Case {
    size_t size;
    size_t align;
  };
  const Case cases[] = {{1, 8}, {8, 8}, {12, 4}, {4, 4}, {24, 8}, {136, 8}, {300000, 8}};
  unsigned char* previous = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto room = static_cast<unsigned char*>(node_arena_allocate(c.size, c.align));
    ASSERT_NE(room, nullptr);
    EXPECT_NE(room, previous);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(room) % c.align, 0u);
    for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(room[i], 0) << "byte " << i;
    room[c.size - 1] = 0xFF;  // the next room must not overlap this one
    previous = room;
  }
}

TEST(NodeArena, GivesNullWhenItsSourceHasNoMemory) {
  node_arena_set_source(no_memory);
  EXPECT_EQ(node_arena_allocate(16), nullptr);
  node_arena_set_source(nullptr);
  EXPECT_NE(node_arena_allocate(16), nullptr);
}

struct Cell {
  node_ref<Cell*> next;
  uint32_t value;
};
static_assert(sizeof(node_ref<Cell*>) == 4);
static_assert(std::is_trivial_v<node_ref<Cell*>>);

TEST(NodeRef, ZeroFillAndNullReadAsTheAbsentNode) {
  auto cell = static_cast<Cell*>(node_arena_allocate(sizeof(Cell), alignof(Cell)));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->next == nullptr);
  EXPECT_EQ(static_cast<Cell*>(cell->next), nullptr);
  EXPECT_FALSE(cell->next);
  cell->next = cell;
  EXPECT_TRUE(cell->next);
  cell->next = nullptr;
  EXPECT_EQ(static_cast<Cell*>(cell->next), nullptr);
}

// A chain longer than a block: every link reads back as the room it was set to,
// in the first block and in later ones.
TEST(NodeRef, ReadsBackTheNodeItWasSetToInEveryBlock) {
  const size_t count = 2 * node_blocks::kBlockBytes / sizeof(Cell) + 3;
  std::vector<Cell*> cells;
  Cell* previous = nullptr;
  for (size_t i = 0; i < count; ++i) {
    auto cell = static_cast<Cell*>(node_arena_allocate(sizeof(Cell), alignof(Cell)));
    ASSERT_NE(cell, nullptr);
    cell->next = previous;
    cell->value = static_cast<uint32_t>(i);
    cells.push_back(cell);
    previous = cell;
  }
  for (size_t i = 1; i < count; ++i) {
    ASSERT_EQ(static_cast<Cell*>(cells[i]->next), cells[i - 1]) << "link " << i;
    ASSERT_EQ(cells[i]->next->value, i - 1);
    ASSERT_TRUE(cells[i]->next == node_ref<Cell*>(cells[i - 1]));
  }
}

// One room of the size of two blocks serves every block: only the block
// numbers are looked at.
void* same_room(size_t, size_t) {
  static void* room = std::calloc(1, 2 * node_blocks::kBlockBytes);
  return room;
}

TEST(NodeArenaDeathTest, GivesNullOnceEveryBlockNumberIsTaken) {
  EXPECT_EXIT(
      {
        node_arena_forget_blocks();
        node_arena_set_source(same_room);
        // The largest room a block gives: a few fill a block.
        const size_t largest = node_blocks::kBlockBytes / 4;
        for (size_t made = 0; made < 4 * node_blocks::kMaxBlocks; ++made) {
          if (node_arena_allocate(largest) == nullptr) {
            std::exit(made >= node_blocks::kMaxBlocks - 1 ? 0 : 1);
          }
        }
        std::exit(2);
      },
      testing::ExitedWithCode(0), "");
}

#if defined(VESK_ADDRESS_SANITIZER)
TEST(NodeArenaDeathTest, AnAccessBeyondARoomIsCaught) {
  auto room = static_cast<volatile char*>(node_arena_allocate(12, 4));
  ASSERT_NE(room, nullptr);
  room[11] = 1;
  EXPECT_DEATH(room[12] = 1, "use-after-poison");
}
#endif

}  // namespace
