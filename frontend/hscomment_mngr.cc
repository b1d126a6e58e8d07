// Comment store: the texts of layout and comments in a list of text areas; a
// text never spans two areas and stays in place until the store is closed.
#include "frontend/hscomment_mngr.h"

#include <algorithm>
#include <cstring>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hsmem_mngr.h"
#include "frontend/hsutil.h"

HsGrowString* hs_comment_area = nullptr;
HsSharedComment hs_shared_comments[HS_SHARED_COMMENTS];
const char* hs_single_comments[HS_SINGLE_COMMENTS];

namespace {

// Null means the store is closed. While it is open, hs_comment_area equals areas[current], and
// both must change together because the inline fast path sees only the former.
HsGrowString** areas = nullptr;
long list_capacity = 0;
long current = 0;  // index of the area being filled

// Both tables point into the areas; an entry left after a close would make hs_comment_keep hand
// out freed memory.
void forget_shared() {
  for (HsSharedComment& s : hs_shared_comments) s = HsSharedComment{nullptr, 0};
  for (const char*& kept : hs_single_comments) kept = nullptr;
}

}  // namespace

void hscomment_mngr(long code, long size) {
  if (code == HS_PHASE_OPEN) {
    // Opening an open store frees its areas first, so texts from the earlier opening die here.
    if (areas != nullptr) hscomment_mngr(HS_PHASE_CLOSE);
    areas = static_cast<HsGrowString**>(hs_mem_get(sizeof(HsGrowString*)));
    list_capacity = 1;
    current = 0;
    areas[0] = hs_gstr_alloc(size);
    hs_comment_area = areas[0];
    forget_shared();
  } else if (code == HS_PHASE_CLOSE) {
    if (areas == nullptr) return;
    // The bound is inclusive because current is an index; list slots beyond it were never filled.
    for (long i = 0; i <= current; ++i) hs_gstr_free(areas[i]);
    hs_mem_release(areas);
    areas = nullptr;
    hs_comment_area = nullptr;
    list_capacity = 0;
    current = 0;
    forget_shared();
  }
}

char* hs_comment_space_in_next_area(long n) {
  if (n < 0) n = 0;
  HsGrowString* area = areas[current];
  // Equality counts as full because the NUL needs a byte too: with 10 bytes left, 9 characters fit
  // and 10 do not.
  if (area->limit - area->end <= n) {
    // The area's size counts its terminating byte.
    long previous_size = area->limit - area->start + 1;
    if (++current == list_capacity) {
      list_capacity *= 2;
      // Only the list of pointers may move; the areas stay put, and so do the texts in them.
      areas = static_cast<HsGrowString**>(
          hs_mem_resize(areas, sizeof(HsGrowString*) * static_cast<size_t>(list_capacity)));
    }
    // After a 1025-byte area, a short text gets max(2050, n + 1), while 3000 characters get 3001.
    area = areas[current] = hs_gstr_alloc(std::max(2 * previous_size, n + 1));
    hs_comment_area = area;
  }
  char* room = area->end;
  room[n] = '\0';
  area->end = room + n + 1;
  return room;
}

const char* hs_comment_keep_new(const char* text, long n, unsigned long slot) {
  char* room = hs_comment_space(n);
  std::memcpy(room, text, static_cast<size_t>(n));
  // The slot's former text loses its entry but stays valid in its area.
  hs_shared_comments[slot] = HsSharedComment{room, n};
  return room;
}

const char* hs_comment_keep_single(char c) {
  char* room = hs_comment_space(1);
  room[0] = c;
  // The cast keeps the index within 0..255 where char is signed.
  hs_single_comments[static_cast<unsigned char>(c)] = room;
  return room;
}
