// The Vesk keyword check: a perfect hash over the generated table of keywords
// gives the only keyword a word can be, and one comparison tells.
#include "frontend/grammar/vesk_keywords.h"

#include <cstring>

long hs_check_keyword(const char* text, long length) {
  const HsKeywordHash& hash = vesk_keyword_table_hash;
  if (text == nullptr || length < hash.min_length || length > hash.max_length) return 0;
  uint16_t entry = hash.slots[hs_keyword_slot(hash, text, length)];
  if (entry == 0) return 0;
  const HsKeyword& k = vesk_keyword_table[entry - 1];
  return k.length == length && std::memcmp(k.text, text, static_cast<size_t>(length)) == 0 ? k.code
                                                                                           : 0;
}
