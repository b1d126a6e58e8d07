// String table: buckets of chains over an entry array, texts in large blocks.
#include "frontend/hsstr_mngr.h"

#include <cstring>

HsStringEntry* hs_string_entries = nullptr;

void hsstr_mngr(long) {}
long hs_string_save(const char*, long) {
  return 0;
}
long hs_string_save(const char* text) {
  return hs_string_save(text, std::strlen(text));
}
long hs_string_lookup(const char*, long) {
  return 0;
}
long hs_string_lookup(const char* text) {
  return hs_string_lookup(text, std::strlen(text));
}
uint64_t hsscrmbl(const char*, long) {
  return 0;
}
long hs_string_chain_head(long) {
  return 0;
}
