// Comment store: the texts of layout and comments in a list of text areas; a
// text never spans two areas and stays in place until the store is closed.
#include "frontend/hscomment_mngr.h"

#include <algorithm>
#include <cstring>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hsmem_mngr.h"
#include "frontend/hsutil.h"

HsGrowString* hs_comment_area = nullptr;

namespace {

HsGrowString** areas = nullptr;
long list_capacity = 0;
long current = 0;  // index of the area being filled

// Texts kept recently, found by their length and end characters.
struct SharedText {
  const char* text;
  long length;
};
constexpr long kSharedTexts = 256;  // a power of two
constexpr unsigned long kLengthSpread = 37;
constexpr unsigned long kFirstSpread = 5;
SharedText shared[kSharedTexts];

// Short texts are compared byte by byte: a call costs more than the loop.
constexpr long kShortText = 16;
inline bool same_bytes(const char* a, const char* b, long n) {
  if (n > kShortText) return std::memcmp(a, b, static_cast<size_t>(n)) == 0;
  for (long i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

void forget_shared() {
  for (SharedText& s : shared) s = SharedText{nullptr, 0};
}

unsigned long shared_slot(const char* text, long n) {
  auto byte = [text](long i) {
    return static_cast<unsigned long>(static_cast<unsigned char>(text[i]));
  };
  return (static_cast<unsigned long>(n) * kLengthSpread + byte(0) * kFirstSpread + byte(n - 1)) &
         (kSharedTexts - 1);
}

}  // namespace

void hscomment_mngr(long code, long size) {
  if (code == HS_PHASE_OPEN) {
    if (areas != nullptr) hscomment_mngr(HS_PHASE_CLOSE);
    areas = static_cast<HsGrowString**>(hs_mem_get(sizeof(HsGrowString*)));
    list_capacity = 1;
    current = 0;
    areas[0] = hs_gstr_alloc(size);
    hs_comment_area = areas[0];
    forget_shared();
  } else if (code == HS_PHASE_CLOSE) {
    if (areas == nullptr) return;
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
  if (area->limit - area->end <= n) {
    // The area's size counts its terminating byte.
    long previous_size = area->limit - area->start + 1;
    if (++current == list_capacity) {
      list_capacity *= 2;
      areas = static_cast<HsGrowString**>(
          hs_mem_resize(areas, sizeof(HsGrowString*) * static_cast<size_t>(list_capacity)));
    }
    area = areas[current] = hs_gstr_alloc(std::max(2 * previous_size, n + 1));
    hs_comment_area = area;
  }
  char* room = area->end;
  room[n] = '\0';
  area->end = room + n + 1;
  return room;
}

const char* hs_comment_keep(const char* text, long n) {
  SharedText& s = shared[shared_slot(text, n)];
  if (s.text != nullptr && s.length == n && same_bytes(s.text, text, n)) return s.text;
  char* room = hs_comment_space(n);
  std::memcpy(room, text, static_cast<size_t>(n));
  s = SharedText{room, n};
  return room;
}
