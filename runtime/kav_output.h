// The current output stream that every printer and diagnostic writes to, its two
// write primitives, the error and warning counters and the hiding of warnings.
// The driver points the stream at standard output or at the file being written.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

/// The stream that KAV_WRITE_STRING and KAV_WRITE_UPPER_STRING write to.
FILE* KAV_CURRENT_OUTPUT();
/// Points the current output stream at `stream`.
void KAV_SET_OUTPUT(FILE* stream);

/// The printers write many short strings, so the common writes are inline.
namespace kav_output_stream {
/// The stream whose buffer the inline writes fill: the current output stream
/// while it is buffered (an output file, the warnings sink). While the current
/// stream is the unbuffered standard output it is a stand-in that is never
/// handed to stdio and whose buffer has no free room, so that every write takes
/// the path of a text that does not fit, which writes to standard output in
/// whole pieces. It is never null, so the writes test only the room.
extern FILE* buffered;
/// KAV_WRITE_STRING of a text whose length is not known before it is read.
void write_text(const char* text);
/// The part of a text that did not fit in the buffer's free room, and a text
/// of known length that did not.
void write_rest(const char* text);
void write_rest(const char* text, size_t length);

/// The free room of a buffered stream's buffer: the put pointer and the end,
/// the very fields that putc_unlocked moves one character at a time. A stream
/// without a buffer yet has no room, so its first write takes the stream's own
/// path, which makes the buffer.
inline char*& put_pointer(FILE* out) {
  return out->_IO_write_ptr;
}
inline char* room_end(FILE* out) {
  return out->_IO_write_end;
}
}  // namespace kav_output_stream

/// Writes `text` unchanged to the current output stream. The program has one
/// thread, so the writes skip the stream's lock; into a buffered stream the
/// characters are copied straight into the free room of its buffer, with the
/// put pointer kept in a register until the end of the text.
inline void KAV_WRITE_STRING(const char* text, size_t length);
inline void KAV_WRITE_STRING(const char* text) {
  // A fixed text (a literal, a constant array) has a length the compiler
  // knows: it is copied in one piece.
  if (__builtin_constant_p(__builtin_strlen(text))) {
    KAV_WRITE_STRING(text, __builtin_strlen(text));
    return;
  }
  kav_output_stream::write_text(text);
}
/// Writes the `length` characters at `text` unchanged (for callers that know
/// the length): one copy into the buffer's free room when they fit.
inline void KAV_WRITE_STRING(const char* text, size_t length) {
  FILE* out = kav_output_stream::buffered;
  char* put = kav_output_stream::put_pointer(out);
  if (static_cast<size_t>(kav_output_stream::room_end(out) - put) >= length) [[likely]] {
    std::memcpy(put, text, length);
    kav_output_stream::put_pointer(out) = put + length;
    return;
  }
  kav_output_stream::write_rest(text, length);
}
namespace kav_output_stream {
/// The room of a short text kept in a table: its characters and then anything,
/// so that it is copied as one piece of a fixed size.
inline constexpr size_t kPaddedRoom = 8;
/// The room of a longer text kept so (the operators of expressions).
inline constexpr size_t kWidePaddedRoom = 16;
/// Writes the first `length` characters (at most `Room`) of `padded`: while
/// the free room holds the whole array it is copied there at its fixed size,
/// and the put pointer moves past `length` characters only.
template <size_t Room>
inline void write_padded(const char (&padded)[Room], size_t length) {
  FILE* out = buffered;
  char* put = put_pointer(out);
  if (room_end(out) - put >= static_cast<std::ptrdiff_t>(Room)) [[likely]] {
    std::memcpy(put, padded, Room);
    put_pointer(out) = put + length;
    return;
  }
  write_rest(padded, length);
}
}  // namespace kav_output_stream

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
