// Comment store of the front end: the layout and comment texts that the scanner
// attaches to the following token; they live until the store is closed.
#pragma once

#include "frontend/hsutil.h"

/// -3 open with a first area of `size` bytes, -10 close. Other codes are ignored.
void hscomment_mngr(long code, long size = 0);

/// The area being filled, read by the inline hs_comment_space below.
extern HsGrowString* hs_comment_area;
/// Room for n characters and a NUL in a next area (hs_comment_space when the
/// current one is full).
char* hs_comment_space_in_next_area(long n);

/// A kept copy of the n characters of text (n >= 1), NUL-terminated. Texts
/// are never changed once kept, so a text equal to one kept recently is the
/// same copy: a model's layout is a few runs of blanks and newlines repeated
/// before nearly every token.
const char* hs_comment_keep(const char* text, long n);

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
