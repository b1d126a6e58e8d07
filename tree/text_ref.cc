// The run-wide table of the text pointers that lie outside the string arena's
// blocks: the pointers in chunks, and an open-addressing index from a pointer to
// its place.
#include "tree/text_ref.h"

#include <cstdlib>

#include "tree/node_arena.h"

namespace {

// The first chunk is there from the start, so that a reference read before
// any text was stored (a zero-filled node's) finds null in its place 0.
const char* first_chunk[text_table::kChunkSize] = {};

}  // namespace

const char** text_table::chunks[text_table::kMaxChunks] = {first_chunk};

namespace {

using text_table::chunks;
using text_table::kChunkBits;
using text_table::kChunkSize;
using text_table::kMaxChunks;
using text_table::kPlaceMask;

constexpr size_t kFirstSlots = size_t{1} << 12;
constexpr uint64_t kScramble = 0x9E3779B97F4A7C15u;

// References handed out so far, the null text's 0 included; the next one is
// `used`. The index holds references, 0 for a free slot, at most half full.
uint32_t used = 1;
uint32_t* slots = nullptr;
size_t slot_count = 0;  // a power of two
unsigned slot_bits = 0;

[[noreturn]] void no_memory() {
  walk_memory_shortage("text_table::table_place_of", __FILE__, __LINE__);
}

size_t slot_of(const char* text) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(text) * kScramble) >> (64 - slot_bits));
}

// Places `reference`, whose text is not in the index yet, in a free slot.
void place(uint32_t reference) {
  size_t at = slot_of(text_table::text_of(reference));
  while (slots[at] != 0) at = (at + 1) & (slot_count - 1);
  slots[at] = reference;
}

// An index of `count` slots holding every reference handed out.
void rebuild(size_t count) {
  std::free(slots);
  slots = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
  if (slots == nullptr) no_memory();
  slot_count = count;
  slot_bits = 0;
  while ((size_t{1} << slot_bits) < count) ++slot_bits;
  for (uint32_t reference = 1; reference < used; ++reference) place(reference);
}

// A new reference for `text`, at the end of the table.
uint32_t append(const char* text) {
  const uint32_t reference = used;
  const size_t chunk = reference >> kChunkBits;
  if (chunk >= kMaxChunks) no_memory();
  if (chunks[chunk] == nullptr) {
    chunks[chunk] = static_cast<const char**>(std::calloc(kChunkSize, sizeof(const char*)));
    if (chunks[chunk] == nullptr) no_memory();
  }
  chunks[chunk][reference & kPlaceMask] = text;
  ++used;
  return reference;
}

}  // namespace

uint32_t text_table::table_place_of(const char* text) {
  if (slots == nullptr) rebuild(kFirstSlots);
  size_t at = slot_of(text);
  for (;;) {
    const uint32_t reference = slots[at];
    if (reference == 0) break;
    if (text_of(reference) == text) return reference;
    at = (at + 1) & (slot_count - 1);
  }
  const uint32_t reference = append(text);
  if (2 * size_t{used} > slot_count) {
    rebuild(2 * slot_count);
  } else {
    slots[at] = reference;
  }
  return reference;
}

void text_table::forget() {
  ADT_FORGET_STRING_BLOCKS();
  for (size_t chunk = 1; chunk < kMaxChunks && chunks[chunk] != nullptr; ++chunk) {
    std::free(chunks[chunk]);
    chunks[chunk] = nullptr;
  }
  std::free(slots);
  slots = nullptr;
  slot_count = 0;
  slot_bits = 0;
  used = 1;
}

size_t text_table::size() {
  return used - 1;
}
