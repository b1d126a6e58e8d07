// Comment store of the front end: the layout and comment texts that the scanner
// attaches to the following token; they live until the store is closed.
#pragma once

#include <cstring>

#include "frontend/hsutil.h"

/// -3 open with a first area of `size` bytes, -10 close. Other codes are ignored.
void hscomment_mngr(long code, long size = 0);

/// The area being filled, read by the inline hs_comment_space below.
extern HsGrowString* hs_comment_area;
/// Room for n characters and a NUL in a next area (hs_comment_space when the
/// current one is full).
char* hs_comment_space_in_next_area(long n);

/// Texts kept recently, found by their length and end characters (read by
/// the inline hs_comment_keep below).
struct HsSharedComment {
  const char* text;
  long length;
};
constexpr long HS_SHARED_COMMENTS = 256;  // a power of two
extern HsSharedComment hs_shared_comments[HS_SHARED_COMMENTS];

/// The slot of hs_shared_comments for the n characters of text (n >= 1).
inline unsigned long hs_shared_comment_slot(const char* text, long n) {
  constexpr unsigned long kLengthSpread = 37;
  constexpr unsigned long kFirstSpread = 5;
  auto byte = [text](long i) {
    return static_cast<unsigned long>(static_cast<unsigned char>(text[i]));
  };
  return (static_cast<unsigned long>(n) * kLengthSpread + byte(0) * kFirstSpread + byte(n - 1)) &
         (HS_SHARED_COMMENTS - 1);
}

/// A new copy of the n characters of text, made the shared one of its slot.
const char* hs_comment_keep_new(const char* text, long n, unsigned long slot);

/// The kept copy of each one-character text, or null: nearly every layout
/// run between two tokens of a line is one blank.
constexpr long HS_SINGLE_COMMENTS = 256;
extern const char* hs_single_comments[HS_SINGLE_COMMENTS];
/// A new copy of the one-character text c, made the shared one.
const char* hs_comment_keep_single(char c);

/// A kept copy of the n characters of text (n >= 1), NUL-terminated. Texts
/// are never changed once kept, so a text equal to one kept recently is the
/// same copy: a model's layout is a few runs of blanks and newlines repeated
/// before nearly every token. Inline for the scanner: a shared copy is found
/// here, only a new one takes the call.
inline const char* hs_comment_keep(const char* text, long n) {
  if (n == 1) {
    const char* kept = hs_single_comments[static_cast<unsigned char>(text[0])];
    return kept != nullptr ? kept : hs_comment_keep_single(text[0]);
  }
  unsigned long slot = hs_shared_comment_slot(text, n);
  const HsSharedComment& s = hs_shared_comments[slot];
  // Short texts are compared byte by byte: a call costs more than the loop.
  constexpr long kShortText = 16;
  if (s.text != nullptr && s.length == n) {
    if (n > kShortText) {
      if (std::memcmp(s.text, text, static_cast<size_t>(n)) == 0) return s.text;
    } else {
      long i = 0;
      while (i < n && s.text[i] == text[i]) ++i;
      if (i == n) return s.text;
    }
  }
  return hs_comment_keep_new(text, n, slot);
}

/// Room for n characters and a NUL (stored at the end); the caller copies the text in.
inline char* hs_comment_space(long n) {
  HsGrowString* area = hs_comment_area;
  if (n < 0 || area == nullptr || area->limit - area->end <= n)
    return hs_comment_space_in_next_area(n);
  char* room = area->end;
  room[n] = '\0';
  area->end = room + n + 1;
  return room;
}
