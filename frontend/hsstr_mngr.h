// String table of the front end: every distinct token text gets a small id
// (0 absent, 1 the empty text); texts live until the table is emptied.
#pragma once

#include <cstdint>

/// One entry of the table, indexed by id.
struct HsStringEntry {
  const char* text;  ///< NUL-terminated
  long length;       ///< bytes, without the terminating NUL
  long next;         ///< id of the next entry of the same chain, 0 at the end
  uint64_t
      hash;  ///< the table's hash of the text: a chain walk compares texts only where it agrees
};

/// The entry array (reallocated as the table grows: ids are stable, entry pointers are not).
extern HsStringEntry* hs_string_entries;

/// -2 begin (create or empty the table), -11 end (release everything); other codes ignored.
void hsstr_mngr(long code);
/// Counts the begins and ends: ids kept outside the table are valid only
/// while it stays the same.
extern unsigned long hs_string_generation;
/// Id of the text, inserted when absent.
long hs_string_save(const char* text, long length);
long hs_string_save(const char* text);
/// Id of the text, or 0 when absent; inserts nothing.
long hs_string_lookup(const char* text, long length);
long hs_string_lookup(const char* text);
/// The runtime's sampling hash of a text (its bytes taken as signed): its
/// length and at most seven of its characters. The table itself hashes whole
/// texts.
uint64_t hsscrmbl(const char* text, long length);

/// Text and length of an id.
inline const char* hs_string_text(long id) {
  return hs_string_entries[id].text;
}
inline long hs_string_length(long id) {
  return hs_string_entries[id].length;
}
