// The numbered file texts of source places and the table of spilled places,
// kept to the end of the run.
#include "tree/source_place.h"

#include <new>
#include <vector>

#include "tree/node_arena.h"

const char* source_places::files[source_places::kFiles] = {};
size_t source_places::last_number = 0;
source_places::Spilled* source_places::spilled = nullptr;

namespace {

// The numbers given so far; the next one is the number after it.
size_t numbered = 0;

std::vector<source_places::Spilled>& spilled_places() {
  static std::vector<source_places::Spilled> places;
  return places;
}

}  // namespace

size_t source_places::number_of_other(const char* file) {
  for (size_t number = 1; number <= numbered; ++number) {
    if (files[number] == file) {
      last_number = number;
      return number;
    }
  }
  if (numbered + 1 >= kFiles) return 0;
  files[++numbered] = file;
  last_number = numbered;
  return numbered;
}

uint32_t source_places::spill(const char* file, ADT_NAT line) {
  std::vector<Spilled>& places = spilled_places();
  if (places.size() >= kSpilled) {
    walk_memory_shortage("source_places::spill", __FILE__, __LINE__);
  }
  try {
    places.push_back({file, line});
  } catch (const std::bad_alloc&) {
    walk_memory_shortage("source_places::spill", __FILE__, __LINE__);
  }
  spilled = places.data();
  return kSpilled | static_cast<uint32_t>(places.size() - 1);
}

void source_places::forget() {
  for (size_t number = 1; number <= numbered; ++number) files[number] = nullptr;
  numbered = 0;
  last_number = 0;
  std::vector<Spilled>().swap(spilled_places());
  spilled = nullptr;
}

size_t source_places::spilled_count() {
  return spilled_places().size();
}
