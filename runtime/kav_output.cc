// Current output stream, write primitives, counters and hidden warnings.
#include "runtime/kav_output.h"

#include <cstddef>

namespace {

FILE* current_output = nullptr;
FILE* saved_output = nullptr;
bool warnings_hidden = false;
int error_count = 0;
int warning_count = 0;

// One discarding stream for the whole run. A custom stream needs no device, so
// it works even where /dev/null cannot be opened.
FILE* discarding_sink() {
  static FILE* sink = [] {
    cookie_io_functions_t functions{};
    functions.write = [](void*, const char*, size_t size) -> ssize_t {
      return static_cast<ssize_t>(size);
    };
    return fopencookie(nullptr, "w", functions);
  }();
  return sink;
}

// The stand-in of kav_output_stream::buffered for the unbuffered standard
// output: its put pointer and the end of its free room are one place, so no
// text fits (an empty text copies nothing there).
char no_room[1];
constinit FILE no_room_stream = [] {
  FILE stream{};
  stream._IO_write_ptr = no_room;
  stream._IO_write_end = no_room;
  return stream;
}();

FILE* output() {
  return current_output != nullptr ? current_output : stdout;
}

// Sets the current output stream, and with it the stream of the inline writes.
void point_output_at(FILE* stream) {
  current_output = stream;
  FILE* out = output();
  kav_output_stream::buffered = out == stdout ? &no_room_stream : out;
}

// The letters a-z in upper case; every other byte unchanged.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

FILE* KAV_CURRENT_OUTPUT() {
  return output();
}

void KAV_SET_OUTPUT(FILE* stream) {
  point_output_at(stream);
}

// The program runs on one thread, so the writes skip the stream's lock. Into a
// buffered stream (every output file, the sink) the inline writes copy the
// text into the buffer's free room themselves, which costs less than a call
// per string for the short texts of the printers; only a text that does not
// fit comes here. Standard output is unbuffered: there a character at a time
// would be a system call each, so it gets whole strings.

FILE* kav_output_stream::buffered = &no_room_stream;

// Texts of unknown length (names, mostly) are copied character by character.
// While the free room holds a whole run, the run is copied without a look at
// the room, eight characters to a step; the NUL that ends the text is copied
// too, into the free room that the put pointer does not cover.
void kav_output_stream::write_text(const char* text) {
  FILE* out = buffered;
  constexpr std::ptrdiff_t kUncheckedRun = 64;
  constexpr std::ptrdiff_t kStep = 8;
  char* put = put_pointer(out);
  char* const end = room_end(out);
  while (end - put >= kUncheckedRun) {
    for (std::ptrdiff_t copied = 0; copied < kUncheckedRun; copied += kStep) {
      for (std::ptrdiff_t at = 0; at < kStep; ++at) {
        if ((put[at] = text[at]) == '\0') {
          put_pointer(out) = put + at;
          return;
        }
      }
      put += kStep;
      text += kStep;
    }
  }
  for (; *text != '\0'; ++text) {
    if (put == end) {
      put_pointer(out) = put;
      write_rest(text);
      return;
    }
    *put++ = *text;
  }
  put_pointer(out) = put;
}

void kav_output_stream::write_rest(const char* text) {
  fputs_unlocked(text, output());
}

void kav_output_stream::write_rest(const char* text, size_t length) {
  fwrite_unlocked(text, 1, length, output());
}

void KAV_WRITE_UPPER_STRING(const char* text) {
  FILE* out = output();
  if (out == stdout) {
    // Upper-cased through a small buffer, written a piece at a time.
    char piece[256];
    size_t used = 0;
    for (const char* p = text; *p != '\0'; ++p) {
      piece[used++] = upper(*p);
      if (used == sizeof piece) {
        fwrite_unlocked(piece, 1, used, out);
        used = 0;
      }
    }
    if (used > 0) fwrite_unlocked(piece, 1, used, out);
    return;
  }
  for (const char* p = text; *p != '\0'; ++p) putc_unlocked(upper(*p), out);
}

void KAV_INCREMENT_ERRORS() {
  ++error_count;
}
void KAV_INCREMENT_WARNINGS() {
  ++warning_count;
}
int KAV_ERRORS() {
  return error_count;
}
int KAV_WARNINGS() {
  return warning_count;
}

void KAV_HIDE_WARNINGS() {
  warnings_hidden = true;
}

void KAV_OPEN_WARNING() {
  if (!warnings_hidden) return;
  saved_output = output();
  point_output_at(discarding_sink());
}

void KAV_CLOSE_WARNING() {
  if (!warnings_hidden) return;
  point_output_at(saved_output);
  saved_output = nullptr;
}

void KAV_RESET_OUTPUT() {
  point_output_at(nullptr);
  saved_output = nullptr;
  warnings_hidden = false;
  error_count = 0;
  warning_count = 0;
}
