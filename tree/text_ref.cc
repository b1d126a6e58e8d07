// The numbers of the megabytes that hold the texts of text references: given
// on the first store of a text in a megabyte, kept to the end of the run.
#include "tree/text_ref.h"

#include "tree/node_arena.h"

uintptr_t text_megabytes::deltas[text_megabytes::kMaxNumbers] = {};
uintptr_t text_megabytes::megabytes[text_megabytes::kSlots] = {};
uint32_t text_megabytes::shifts[text_megabytes::kSlots] = {};

namespace {

// The numbers given so far; the next one is the number after it.
uint32_t numbered = 0;

}  // namespace

uint32_t text_megabytes::shift_of_other(uintptr_t megabyte) {
  size_t at = megabyte & (kSlots - 1);
  // Slot 0 counts as taken, by megabyte 0.
  while (at == 0 || megabytes[at] != 0) {
    if (at != 0 && megabytes[at] == megabyte) return shifts[at];
    at = (at + 1) & (kSlots - 1);
  }
  if (numbered + 1 >= kMaxNumbers) {
    walk_memory_shortage("text_megabytes::shift_of_other", __FILE__, __LINE__);
  }
  const uint32_t number = ++numbered;
  const uintptr_t number_start = uintptr_t{number} << kOffsetBits;
  const uintptr_t megabyte_start = megabyte << kOffsetBits;
  deltas[number] = megabyte_start - number_start;
  megabytes[at] = megabyte;
  shifts[at] = static_cast<uint32_t>(number_start - megabyte_start);
  return shifts[at];
}

void text_megabytes::forget() {
  for (uint32_t number = 1; number <= numbered; ++number) deltas[number] = 0;
  for (size_t at = 0; at < kSlots; ++at) {
    megabytes[at] = 0;
    shifts[at] = 0;
  }
  numbered = 0;
}

size_t text_megabytes::count() {
  return numbered;
}
