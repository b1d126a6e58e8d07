// Storage of tree nodes: blocks mapped in the low 4 GB of the address space
// (with poisoned gaps between the nodes under the address sanitizer), their
// release between runs, and the memory-shortage stops.
#include "tree/node_arena.h"

#include <sys/mman.h>

#include <cerrno>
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

using node_arena_block::kBlockBytes;
using node_blocks::kSpaceEnd;

// The stretch of the referenced space where the default source maps blocks,
// from the top down, as the system hands out its own mappings. Below
// kSpaceBottom the space is left to a program image loaded low and its heap.
// Under the address sanitizer the low memory that it lets a program use ends
// where its shadow begins.
#if defined(VESK_ADDRESS_SANITIZER)
constexpr uintptr_t kSanitizerShadowStart = 0x7fff8000;
constexpr uintptr_t kSpaceTop = kSanitizerShadowStart & ~uintptr_t{kBlockBytes - 1};
#else
constexpr uintptr_t kSpaceTop = kSpaceEnd;
#endif
constexpr uintptr_t kSpaceBottom = uintptr_t{1} << 26;  // 64 MB
static_assert(kSpaceTop <= kSpaceEnd && kSpaceBottom < kSpaceTop);

// The stretches the default source has mapped, each a run of adjoining
// mappings, newest (lowest) last, so that they can be released; a place taken
// by another mapping starts a new stretch. Every mapping takes at least one
// block of the space, so there are never more stretches than blocks.
struct Stretch {
  uintptr_t start;
  size_t bytes;
};
constexpr size_t kMaxStretches = (kSpaceTop - kSpaceBottom) / kBlockBytes;
Stretch stretches[kMaxStretches];
size_t stretch_count = 0;
// The end of the next mapping: every place above it is mapped or taken.
uintptr_t lowest_place = kSpaceTop;

void record_mapping(uintptr_t start, size_t bytes) {
  if (stretch_count != 0 && stretches[stretch_count - 1].start == start + bytes) {
    stretches[stretch_count - 1].start = start;
    stretches[stretch_count - 1].bytes += bytes;
  } else {
    stretches[stretch_count++] = Stretch{start, bytes};
  }
}

// Zero-filled memory for count x size bytes mapped right below the places
// mapped or taken so far, in whole blocks; null when the system has no memory
// left or the stretch is full.
void* map_below_space_end(size_t count, size_t size) {
  if (size != 0 && count > (kSpaceTop - kSpaceBottom) / size) return nullptr;
  const size_t bytes = (count * size + kBlockBytes - 1) & ~(kBlockBytes - 1);
  while (lowest_place - kSpaceBottom >= bytes) {
    const uintptr_t place = lowest_place - bytes;
    void* wanted = reinterpret_cast<void*>(place);
    void* got = mmap(wanted, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == wanted) {
      lowest_place = place;
      record_mapping(place, bytes);
      return got;
    }
    if (got == MAP_FAILED) {
      // Any answer but "the place is taken" means no memory is left.
      if (errno != EEXIST) return nullptr;
    } else {
      // A system that takes the place as a hint only mapped it elsewhere.
      munmap(got, bytes);
    }
    // One block lower: what is left above the place taken stays usable by
    // the next attempt.
    lowest_place -= kBlockBytes;
  }
  return nullptr;
}

node_block_source source = &map_below_space_end;

// A request above kLarge gets a block of its own.
constexpr size_t kLarge = kBlockBytes / 4;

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

// A new block below the space's end, made the current one of `family`; false
// when none can be had.
bool start_block(node_family family) {
  char* block = static_cast<char*>(source(1, kBlockBytes));
  if (block == nullptr) return false;
  const uintptr_t at = reinterpret_cast<uintptr_t>(block);
  if (at > kSpaceEnd - kBlockBytes || at % node_arena_block::kAlign != 0) return false;
  node_arena_block::next[family] = block;
  node_arena_block::end[family] = block + kBlockBytes;
#if defined(VESK_ADDRESS_SANITIZER)
  ASAN_POISON_MEMORY_REGION(block, kBlockBytes);
  node_arena_block::next[family] += kRedZone;
#endif
  return true;
}

// No current block in any family: the next node of each starts one.
void drop_current_blocks() {
  for (unsigned family = 0; family < kNodeFamilies; ++family) {
    node_arena_block::next[family] = node_arena_block::end[family] = nullptr;
  }
}

}  // namespace

char* node_arena_block::next[kNodeFamilies] = {};
char* node_arena_block::end[kNodeFamilies] = {};

void* node_arena_block::allocate_slow(size_t size, size_t align, node_family family) {
#if defined(VESK_ADDRESS_SANITIZER)
  if (size > kLarge) {
    char* room = static_cast<char*>(source(1, size + kRedZone));
    if (room != nullptr) ASAN_POISON_MEMORY_REGION(room + size, kRedZone);
    return room;
  }
  align = kAlign;
  size_t gap = kRedZone;
#else
  if (size > kLarge) return source(1, size);
  size_t gap = 0;
#endif
  auto room_in_block = [&]() -> char* {
    char* room = next[family] + (-reinterpret_cast<uintptr_t>(next[family]) & (align - 1));
    if (static_cast<ptrdiff_t>(size + gap) > end[family] - room) return nullptr;
    next[family] = room + size + gap;
    return room;
  };
  char* room = room_in_block();
  if (room == nullptr) {
    if (!start_block(family)) return nullptr;
    room = room_in_block();
  }
#if defined(VESK_ADDRESS_SANITIZER)
  ASAN_UNPOISON_MEMORY_REGION(room, size);
#endif
  return room;
}

void node_arena_set_source(node_block_source new_source) {
  source = new_source != nullptr ? new_source : &map_below_space_end;
  drop_current_blocks();
}

void node_arena_forget_blocks() {
  // The nodes held the only text references, source places and spilled
  // nats, and their texts are gone too.
  text_megabytes::forget();
  source_places::forget();
  packed_nats::forget();
  for (size_t at = 0; at < stretch_count; ++at) {
#if defined(VESK_ADDRESS_SANITIZER)
    // The poison goes with the blocks: a room of its own mapped there later
    // is not poisoned again before use.
    ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void*>(stretches[at].start), stretches[at].bytes);
#endif
    munmap(reinterpret_cast<void*>(stretches[at].start), stretches[at].bytes);
  }
  stretch_count = 0;
  lowest_place = kSpaceTop;
  drop_current_blocks();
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
