// Tests of the node arena: zero-filled, aligned, distinct rooms, references that
// name a room in any block and read back as its address, null once its source
// of blocks has no memory left or gives a block beyond the referenced space or
// that space is full, the same rooms again after the blocks are released, the
// rooms of each family kept together, and (under the address sanitizer) the
// poisoned gap behind each room.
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

// A block of the ordinary heap, which lies far above the referenced space.
void* heap_block(size_t count, size_t size) {
  static void* block = std::calloc(count, size);
  return block;
}

TEST(NodeArena, GivesNullWhenItsSourceHasNoMemoryOrAnUnreferencedBlock) {
  for (node_block_source source : {&no_memory, &heap_block}) {
    node_arena_set_source(source);
    EXPECT_EQ(node_arena_allocate(16), nullptr);
    node_arena_set_source(nullptr);
    void* room = node_arena_allocate(16);
    ASSERT_NE(room, nullptr);
    EXPECT_LT(reinterpret_cast<uintptr_t>(room), node_blocks::kSpaceEnd);
  }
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
  const size_t count = 2 * node_arena_block::kBlockBytes / sizeof(Cell) + 3;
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

// The largest room a block gives: a few fill a block.
constexpr size_t kLargestRoom = node_arena_block::kBlockBytes / 4;

TEST(NodeArenaDeathTest, GivesNullOnceTheReferencedSpaceIsFull) {
  EXPECT_EXIT(
      {
        const size_t most = node_blocks::kSpaceEnd / kLargestRoom;
        for (size_t made = 0; made < most; ++made) {
          void* room = node_arena_allocate(kLargestRoom);
          if (room == nullptr) std::exit(made > 0 ? 0 : 1);
          const uintptr_t at = reinterpret_cast<uintptr_t>(room);
          if (at + kLargestRoom > node_blocks::kSpaceEnd) std::exit(2);
          if (node_blocks::pointer_of(node_blocks::reference_of(room)) != room) std::exit(3);
        }
        std::exit(4);
      },
      testing::ExitedWithCode(0), "");
}

// Once released, the blocks are mapped again where they were and zero-filled,
// so that a second run in one process places its nodes as the first did. (In
// a child: the nodes of other tests go with the blocks.)
TEST(NodeArenaDeathTest, GivesTheSameZeroFilledRoomsAfterItsBlocksAreReleased) {
  EXPECT_EXIT(
      {
        auto rooms = [] {
          std::vector<unsigned char*> made;
          for (size_t size :
               {size_t{8}, kLargestRoom, kLargestRoom, size_t{12}, 2 * kLargestRoom}) {
            made.push_back(static_cast<unsigned char*>(node_arena_allocate(size)));
          }
          return made;
        };
        node_arena_forget_blocks();
        const std::vector<unsigned char*> first = rooms();
        for (unsigned char* room : first) {
          if (room == nullptr) std::exit(1);
          room[0] = 0xFF;
        }
        node_arena_forget_blocks();
        const std::vector<unsigned char*> second = rooms();
        if (second != first) std::exit(2);
        for (unsigned char* room : second) {
          if (room[0] != 0) std::exit(3);
        }
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A room of its own mapped where a released block lay is whole and writable:
// nothing of the block (its poisoned gaps, under the address sanitizer) is
// left there. (In a child: the nodes of other tests go with the blocks.)
TEST(NodeArenaDeathTest, ARoomOfItsOwnWhereAReleasedBlockLayIsWritable) {
  EXPECT_EXIT(
      {
        node_arena_forget_blocks();
        if (node_arena_allocate(8) == nullptr) std::exit(1);
        node_arena_forget_blocks();
        auto room = static_cast<unsigned char*>(node_arena_allocate(2 * kLargestRoom));
        if (room == nullptr) std::exit(2);
        room[0] = 0xFF;
        room[2 * kLargestRoom - 1] = 0xFF;
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// Rooms of one family follow each other in that family's own block, whatever
// rooms of the other families are made between them. (In a child, after the
// blocks are released, so that every family starts a block.)
TEST(NodeArenaDeathTest, KeepsTheRoomsOfEachFamilyTogether) {
  EXPECT_EXIT(
      {
        constexpr size_t kRoom = 16;
        constexpr size_t kMostStep = 64;  // a room and, under the sanitizer, its gap
        node_arena_forget_blocks();
        uintptr_t last[kNodeFamilies] = {};
        for (int round = 0; round < 100; ++round) {
          for (unsigned family = 0; family < kNodeFamilies; ++family) {
            const auto at = reinterpret_cast<uintptr_t>(
                node_arena_allocate(kRoom, node_arena_block::kAlign, node_family(family)));
            if (at == 0) std::exit(1);
            if (last[family] != 0 && (at < last[family] + kRoom || at > last[family] + kMostStep))
              std::exit(2);
            for (unsigned other = 0; other < kNodeFamilies; ++other) {
              const uintptr_t block = node_arena_block::kBlockBytes;
              if (other != family && last[other] / block == at / block) std::exit(3);
            }
            last[family] = at;
          }
        }
        std::exit(0);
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
