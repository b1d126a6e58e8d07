// Source manager of the front end: delivers the characters of the current
// source with their positions, looks ahead without consuming and pushes text
// back in front of the current character.
#pragma once

#include <cstdint>
#include <cstdio>

/// Position of a character: file name (not owned), line and column, from 1.
struct HsSourcePosition {
  const char* file;
  unsigned long line;
  unsigned long column;
};

/// State of the current source (saved and restored whole by the include manager).
struct HsSourceState {
  FILE* stream;                 ///< null when the source is a text in memory
  const char* path;             ///< the name the stream was opened under (for read errors)
  HsSourcePosition position;    ///< of the current character
  int16_t previous;             ///< previous character; -1 is end of file
  int16_t current;              ///< current character; -1 is end of file
  int16_t* chars;               ///< look-ahead characters
  HsSourcePosition* positions;  ///< their positions
  long capacity;                ///< slots of both arrays
  long top;                     ///< last filled slot
  long current_index;           ///< slot of the current character while buffered
  long lookahead_index;         ///< slot of the last character examined by look-ahead
  long buffered;                ///< 1 while the current character comes from the buffer
  const char* text;             ///< the text read when there is no stream
  // Bytes not yet read: the rest of the text, or of the block last read from
  // the stream (the scanner takes runs of one class from here at once).
  const unsigned char* next_byte;
  const unsigned char* end_byte;
  unsigned char* block;  ///< the read block of the stream, allocated at the first read
  bool at_end;           ///< the stream reached its end: nothing more is read from it
};

/// The current source.
extern HsSourceState hs_source;

/// Opens a file to read as a source: null when it cannot be opened or is a
/// directory, which holds no text.
FILE* hs_open_source(const char* path);

/// -4 initialise on a stream (name) or, without a stream, on a text ("<string>");
/// -8 release the look-ahead arrays. Other codes are ignored.
void hssrc_mngr(long code, FILE* stream = nullptr, const char* name_or_text = nullptr);
/// Advances to the next character and returns it. A read error of the stream
/// is fatal ("file ``%s'' is unreadable", status 1), never taken as its end.
int hs_source_next_char();
/// The same, inline for the scanner's loops: the common case (no look-ahead
/// buffer, a byte left in the block) is taken here, the rest out of line.
inline int hs_source_next_char_inline() {
  HsSourceState& s = hs_source;
  if (s.buffered || s.next_byte == s.end_byte) return hs_source_next_char();
  s.previous = s.current;
  if (s.current == '\n') {
    ++s.position.line;
    s.position.column = 1;
  } else {
    ++s.position.column;
  }
  s.current = *s.next_byte++;
  return s.current;
}
/// Begins look-ahead at the current character; returns the character after it.
int hs_source_lookahead_start();
/// Returns the character after the last one examined.
int hs_source_lookahead_next();
/// Moves the look-ahead index back by n.
void hs_source_lookahead_back(long n);
/// Makes c the current character, in front of the old one. c is a character
/// code -128..255 or -1 (End Of File): the scanner's code rows have a column
/// for those only.
void hs_source_back(int c);
/// Puts text in front of the current character; its first byte gets position.
void hs_source_push_text(int previous, const char* text, const HsSourcePosition& position);
