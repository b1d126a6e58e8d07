// Token store of the front end: the tokens of the current parse, numbered from
// 0, in pages of 1024 that are recycled once the parser no longer needs them.
#pragma once

#include "frontend/hsparser_tables.h"
#include "frontend/hssrc_mngr.h"

/// One token.
struct HsToken {
  long code;                  ///< terminal code
  long string_id;             ///< id of its text; 1 (empty) for keywords and End Of File
  HsSourcePosition position;  ///< of its first character
  const char* comment;        ///< layout and comments before it, or null
};
static_assert(sizeof(HsToken) == 48, "a token is six words");

/// Tokens per page.
constexpr long HS_TOKEN_PAGE = 1024;

/// Number of the last token stored.
extern long hs_last_token;
/// The parser's look-ahead token.
extern long hs_current_token;
/// The next token the parser's deferred actions move onto the parse stack.
extern long hs_next_token_to_stack;
/// The last token moved onto the parse stack; pages before its page may be recycled.
extern long hs_oldest_needed_token;

/// -3 open with `pages` pages, -4 init, -8 final, -10 close. Other codes are ignored.
void hstoken_mngr(long code, long pages = 0);
/// The scan function that fills the store and the End Of File code (set by the parser at open).
void hs_token_set_scanner(HsScanFunction scan, long eof_code);
/// Stores the token as number last + 1.
void hs_token_append(const HsToken& token);
/// The slot of a new token number last + 1 when its page must be made first
/// (hs_token_new_slot below finds it straight on a page there is).
HsToken* hs_token_new_slot_making_room();
/// Makes room for token n: recycles pages before the oldest needed, adds pages.
void hs_token_make_room(long n);
/// The page table (slot i holds the i-th page from the one that starts with
/// token hs_token_first_number), read by the inline hs_token_get below.
extern HsToken** hs_token_pages;
extern long hs_token_first_number;
/// One past the last page of the table.
extern long hs_token_end_page;

/// The slot of token last + 1 and the end of its page while appending goes on
/// on one page (both null when the next token must find its page first).
extern HsToken* hs_token_fill;
extern HsToken* hs_token_fill_end;

/// Counts a new token, number last + 1, and returns its slot for the caller
/// to fill. Inline for the scanner, which stores every token field by field:
/// within a page the next slot is at hand; the first token of a page takes
/// the call, which also recycles the pages the parser no longer needs.
inline HsToken* hs_token_new_slot() {
  HsToken* slot = hs_token_fill;
  if (slot != hs_token_fill_end) {
    hs_token_fill = slot + 1;
    ++hs_last_token;
    return slot;
  }
  return hs_token_new_slot_making_room();
}

/// Token n, scanning ahead as needed and padding with End Of File copies past the end;
/// null when n lies on a recycled page.
HsToken* hs_token_get_scanning(long n);
/// The same, inline for the parser: a token already stored is found here.
/// Counted from the first page kept, a token number needs no page arithmetic
/// beyond its own page and slot.
inline HsToken* hs_token_get(long n) {
  long k = n - hs_token_first_number;
  if (k >= 0 && n <= hs_last_token)
    return &hs_token_pages[static_cast<unsigned long>(k) / HS_TOKEN_PAGE]
                          [static_cast<unsigned long>(k) % HS_TOKEN_PAGE];
  return hs_token_get_scanning(n);
}
/// Replaces the k tokens from s by the m tokens given; later tokens shift. Returns s.
long hs_token_replace(const HsToken* tokens, long m, long s, long k);
