// The Vesk keyword check: a binary search over the generated table of keywords,
// ordered by length first so that most words are told apart by length alone.
#include "frontend/grammar/vesk_keywords.h"

#include <cstring>

long hs_check_keyword(const char* text, long length) {
  if (text == nullptr || length <= 0) return 0;
  int low = 0, high = vesk_keyword_table_count;
  while (low < high) {
    int mid = low + (high - low) / 2;
    const HsKeyword& k = vesk_keyword_table[mid];
    int order = k.length < length   ? -1
                : k.length > length ? 1
                                    : std::memcmp(k.text, text, static_cast<size_t>(length));
    if (order == 0) return k.code;
    if (order < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return 0;
}
