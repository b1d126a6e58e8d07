// The table-driven scanner: walks the scanner block of a tables record over the
// characters of the current source and appends one token per call to the token
// store, with the layout and comments before it. It knows no language.
#pragma once

#include "frontend/hsgrammar_tables.h"
#include "frontend/hssrc_mngr.h"

/// The mark of the token under construction (system actions 5, 10 and 11).
struct HsScanMark {
  HsSourcePosition position;  ///< source position when the mark was set
  long length;                ///< text length at the mark, -1 when unset
  int previous;               ///< the source's previous character at the mark
};

/// The token under construction, with the switches; saved whole when an
/// included source is entered and taken back at its end.
struct HsScanToken {
  long state;                  ///< current state of the automaton
  long terminal;               ///< terminal code
  long string_id;              ///< id of the text in the string table
  HsSourcePosition position;   ///< of the token's first character
  const char* comment;         ///< the pending layout and comment text, or null
  long end_of_include_action;  ///< user action run when the included source ends
  int previous;                ///< the source's previous character at the token's start
  HsScanMark mark;
  bool suppress_messages;  ///< switch: no scanner or recovery messages (off)
  bool system_actions;     ///< switch: system actions are performed (on)
  bool user_actions;       ///< switch: user actions are called (on)
  bool predicates;         ///< switch: user predicates are evaluated (on)
};

/// -3 open on `tables`, -4 init, -5 scan one token, -8 final (nothing),
/// -10 close; any other code is fatal (status 1).
long hsscanner(long code, const HsGrammarTables* tables);

/// The scan function: scans one token and appends it to the token store.
void hs_scan_token();

// What the scanner actions and the scanner recovery may read and change.

/// The token under construction.
HsScanToken& hs_scanner_token();
/// The token text built so far (NUL-terminated while an action runs) and its length.
char* hs_scanner_text();
long hs_scanner_text_length();
/// Replaces the token text.
void hs_scanner_set_text(const char* text, long length);
/// The counters, index 1..hs_scanner_counter_count (read through the two below).
extern long* hs_scanner_counters;
extern long hs_scanner_counter_count;
/// Counter n (1..counters of the tables; 0 for any other n) and its update;
/// inline, since every word reads and sets counters.
inline long hs_scanner_counter(long n) {
  return n >= 1 && n <= hs_scanner_counter_count ? hs_scanner_counters[n] : 0;
}
inline void hs_scanner_set_counter(long n, long value) {
  if (n >= 1 && n <= hs_scanner_counter_count) hs_scanner_counters[n] = value;
}
/// Depth of included sources entered by system action 6.
long hs_scanner_include_depth();
/// Words that ended with no terminal and were erased.
long hs_scanner_unknown_keywords();

/// The tables record the scanner was opened on.
const HsGrammarTables* hs_scanner_tables();
/// Class of a character code -128..255 (2 for End Of File, -1).
long hs_scanner_class(int c);
/// The code of `state` for class `cls`.
uint16_t hs_scanner_code(long state, long cls);
/// True when `state` is a look-ahead state.
bool hs_scanner_lookahead_state(long state);

/// Reports a message with the severity title `title` (an index into the
/// tables' severity titles) as first argument, unless messages are suppressed.
void hs_scanner_report(long title, const char* format, const char* a2, const char* a3,
                       const char* a4, const HsSourcePosition& at);
