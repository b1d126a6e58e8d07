// The current output stream that every printer and diagnostic writes to, its two
// write primitives, the error and warning counters and the hiding of warnings.
// The driver points the stream at standard output or at the file being written.
#pragma once

#include <cstdio>

/// The stream that KAV_WRITE_STRING and KAV_WRITE_UPPER_STRING write to.
FILE* KAV_CURRENT_OUTPUT();
/// Points the current output stream at `stream`.
void KAV_SET_OUTPUT(FILE* stream);

/// The printers write many short strings, so the common write is inline.
namespace kav_output_stream {
/// The current output stream while it is buffered (an output file, the
/// warnings sink), null while it is the unbuffered standard output.
extern FILE* buffered;
/// KAV_WRITE_STRING to standard output: the whole string in one write.
void write_unbuffered(const char* text);
}  // namespace kav_output_stream

/// Writes `text` unchanged to the current output stream. The program has one
/// thread, so the writes skip the stream's lock; into a buffered stream the
/// characters go one by one into its buffer.
inline void KAV_WRITE_STRING(const char* text) {
  FILE* out = kav_output_stream::buffered;
  if (out == nullptr) {
    kav_output_stream::write_unbuffered(text);
    return;
  }
  for (const char* p = text; *p != '\0'; ++p) putc_unlocked(*p, out);
}
/// Writes the `length` characters at `text` unchanged (for callers that know
/// the length).
void KAV_WRITE_STRING(const char* text, size_t length);
/// Writes `text` with only the letters a-z changed to upper case.
void KAV_WRITE_UPPER_STRING(const char* text);

void KAV_INCREMENT_ERRORS();
void KAV_INCREMENT_WARNINGS();
int KAV_ERRORS();
int KAV_WARNINGS();

/// Option -warning: warnings are still counted but their text is discarded.
void KAV_HIDE_WARNINGS();
/// Before a warning's first text: when warnings are hidden, the current output
/// stream becomes a sink that discards everything.
void KAV_OPEN_WARNING();
/// After a warning's last text: the stream saved by KAV_OPEN_WARNING comes back.
void KAV_CLOSE_WARNING();

/// Test entry for runs of the whole translation in one process: the counters
/// back to zero, warnings shown, the current and saved streams unset, as at
/// the start of the process.
void KAV_RESET_OUTPUT();
