// The Vesk keyword check: the terminal code of a keyword, found through a
// perfect hash over the table of the keywords sorted by length and bytes (both
// generated from vesk_terminals.txt).
#pragma once

#include "frontend/hsscanner_tables.h"

/// The keywords sorted by length, then by their bytes (generated).
extern const HsKeyword vesk_keyword_table[];
extern const int vesk_keyword_table_count;
/// Their perfect hash (generated).
extern const HsKeywordHash vesk_keyword_table_hash;

/// The terminal code of the keyword spelled by exactly `length` bytes of `text`,
/// or 0 when those bytes are no keyword.
long hs_check_keyword(const char* text, long length);
