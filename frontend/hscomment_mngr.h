// Comment store of the front end: the layout and comment texts that the scanner
// attaches to the following token; they live until the store is closed.
#pragma once

/// -3 open with a first area of `size` bytes, -10 close. Other codes are ignored.
void hscomment_mngr(long code, long size = 0);
/// Room for n characters and a NUL (stored at the end); the caller copies the text in.
char* hs_comment_space(long n);
