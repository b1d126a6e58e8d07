// Storage of tree nodes: new numbered blocks of the arena (with poisoned gaps
// between the nodes under the address sanitizer) and the memory-shortage stops.
#include "tree/node_arena.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tree/packed_nat.h"
#include "tree/source_place.h"
#include "tree/text_ref.h"

#if defined(VESK_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace {

void* system_source(size_t count, size_t size) {
  return std::calloc(count, size);
}

node_block_source source = &system_source;

using node_blocks::kBlockBytes;
using node_blocks::kMaxBlocks;

// A request above kLarge gets a block of its own, outside the numbered blocks.
constexpr size_t kLarge = kBlockBytes / 4;
// The first word of a numbered block holds its number; nodes follow.
constexpr size_t kHeader = node_arena_block::kAlign;

// The number of blocks handed out; the next one gets the number after it.
size_t blocks_made = 0;

#if defined(VESK_ADDRESS_SANITIZER)
// Under the address sanitizer poisoned bytes follow every room, so that an
// access beyond a node is caught; rooms start on the sanitizer's 8-byte grain.
constexpr size_t kRedZone = 16;
#endif

[[noreturn]] void terminate_process() {
  std::fflush(stdout);
  std::raise(SIGTERM);
  // Reached only when the termination signal is blocked or ignored.
  std::_Exit(EXIT_FAILURE);
}

// A new numbered block, made the current one; false when none can be had.
bool start_block() {
  const size_t number = blocks_made + 1;
  if (number >= kMaxBlocks) return false;
  // Twice the size, so that an aligned block fits whatever the source returns;
  // the pages outside it are never touched.
  char* raw = static_cast<char*>(source(1, 2 * kBlockBytes));
  if (raw == nullptr) return false;
  const uintptr_t base = (reinterpret_cast<uintptr_t>(raw) + kBlockBytes - 1) & ~(kBlockBytes - 1);
  char* block = raw + (base - reinterpret_cast<uintptr_t>(raw));
  *reinterpret_cast<uint32_t*>(block) = static_cast<uint32_t>(number);
  node_blocks::bases[number] = base;
  blocks_made = number;
  node_arena_block::next = block + kHeader;
  node_arena_block::end = block + kBlockBytes;
#if defined(VESK_ADDRESS_SANITIZER)
  ASAN_POISON_MEMORY_REGION(node_arena_block::next, kBlockBytes - kHeader);
  node_arena_block::next += kRedZone;
#endif
  return true;
}

}  // namespace

uintptr_t node_blocks::bases[node_blocks::kMaxBlocks] = {};

char* node_arena_block::next = nullptr;
char* node_arena_block::end = nullptr;

void* node_arena_block::allocate_slow(size_t size, size_t align) {
  if (size > kLarge) return source(1, size);
#if defined(VESK_ADDRESS_SANITIZER)
  align = kAlign;
  size_t gap = kRedZone;
#else
  size_t gap = 0;
#endif
  auto room_in_block = [&]() -> char* {
    char* room = next + (-reinterpret_cast<uintptr_t>(next) & (align - 1));
    if (static_cast<ptrdiff_t>(size + gap) > end - room) return nullptr;
    next = room + size + gap;
    return room;
  };
  char* room = room_in_block();
  if (room == nullptr) {
    if (!start_block()) return nullptr;
    room = room_in_block();
  }
#if defined(VESK_ADDRESS_SANITIZER)
  ASAN_UNPOISON_MEMORY_REGION(room, size);
#endif
  return room;
}

void node_arena_set_source(node_block_source new_source) {
  source = new_source != nullptr ? new_source : &system_source;
  node_arena_block::next = node_arena_block::end = nullptr;
}

void node_arena_forget_blocks() {
  // The nodes held the only text references, source places and spilled
  // nats, and their texts are gone too.
  text_megabytes::forget();
  source_places::forget();
  packed_nats::forget();
  for (size_t number = 1; number <= blocks_made; ++number) node_blocks::bases[number] = 0;
  blocks_made = 0;
  node_arena_block::next = node_arena_block::end = nullptr;
}

void node_memory_shortage(const char* operation, const char* function, const char* file, int line) {
  std::printf(
      "#213 error in file ``'':\n"
      "    memory shortage for abstract data types\n"
      "    in operation %s\n"
      "    implemented by the function %s [%s:%d]\n",
      operation, function, file, line);
  terminate_process();
}

void walk_memory_shortage(const char* function, const char* file, int line) {
  std::printf("memory shortage in function %s [%s:%d]\n", function, file, line);
  terminate_process();
}
