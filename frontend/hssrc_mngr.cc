// Source manager: reads the current source (a stream, in large blocks, or a
// text in memory) one character at a time, keeps the position of the current
// character, and serves look-ahead and pushed-back text from a buffer of
// characters with positions.
#include "frontend/hssrc_mngr.h"

#include <sys/stat.h>

#include <cstring>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hsmem_mngr.h"
#include "runtime/drusel_standard.h"

HsSourceState hs_source;

namespace {

// The first look-ahead buffer; larger or further buffers are allocated.
constexpr long kStaticSlots = 8;
// Bytes read from a stream at once.
constexpr size_t kReadBlock = 64 * 1024;
int16_t static_chars[kStaticSlots];
HsSourcePosition static_positions[kStaticSlots];
bool static_in_use = false;

// The position of the character after one at p whose code is c.
void advance(HsSourcePosition& p, int c) {
  if (c == '\n') {
    ++p.line;
    p.column = 1;
  } else {
    ++p.column;
  }
}

// Reads the next block of the stream; false at its end. A failed read is
// fatal, whatever it delivered before: the bytes read before the failure were
// taken by the earlier blocks.
bool read_block() {
  HsSourceState& s = hs_source;
  if (s.stream == nullptr || s.at_end) return false;
  if (std::ferror(s.stream)) DRUSEL_FATAL_ERROR("file ``%s'' is unreadable", s.path);
  if (s.block == nullptr) s.block = static_cast<unsigned char*>(hs_mem_get(kReadBlock));
  size_t n = std::fread(s.block, 1, kReadBlock, s.stream);
  if (n == 0) {
    if (std::ferror(s.stream)) DRUSEL_FATAL_ERROR("file ``%s'' is unreadable", s.path);
    s.at_end = true;
    return false;
  }
  // A short block ends the stream, unless the read failed: then the next
  // read reports the failure.
  if (n < kReadBlock && !std::ferror(s.stream)) s.at_end = true;
  s.next_byte = s.block;
  s.end_byte = s.block + n;
  return true;
}

// The next character of the stream or the text: 0..255, or -1 at the end.
int read_raw() {
  HsSourceState& s = hs_source;
  if (s.next_byte == s.end_byte && !read_block()) return -1;
  return *s.next_byte++;
}

// Reallocates both arrays to `slots` slots, keeping slots 0..top.
void resize_buffer(long slots) {
  HsSourceState& s = hs_source;
  size_t n = static_cast<size_t>(slots);
  if (s.chars == static_chars) {
    int16_t* chars = static_cast<int16_t*>(hs_mem_get(n * sizeof(int16_t)));
    HsSourcePosition* positions =
        static_cast<HsSourcePosition*>(hs_mem_get(n * sizeof(HsSourcePosition)));
    long keep = s.capacity < slots ? s.capacity : slots;
    std::memcpy(chars, s.chars, static_cast<size_t>(keep) * sizeof(int16_t));
    std::memcpy(positions, s.positions, static_cast<size_t>(keep) * sizeof(HsSourcePosition));
    static_in_use = false;
    s.chars = chars;
    s.positions = positions;
  } else {
    s.chars = static_cast<int16_t*>(hs_mem_resize(s.chars, n * sizeof(int16_t)));
    s.positions =
        static_cast<HsSourcePosition*>(hs_mem_resize(s.positions, n * sizeof(HsSourcePosition)));
  }
  s.capacity = slots;
}

// Makes sure the arrays exist with at least `slots` slots.
void ensure_buffer(long slots) {
  HsSourceState& s = hs_source;
  if (s.chars == nullptr) {
    if (slots <= kStaticSlots && !static_in_use) {
      static_in_use = true;
      s.chars = static_chars;
      s.positions = static_positions;
      s.capacity = kStaticSlots;
      return;
    }
    long n = slots < kStaticSlots ? kStaticSlots : slots;
    s.chars = static_cast<int16_t*>(hs_mem_get(static_cast<size_t>(n) * sizeof(int16_t)));
    s.positions = static_cast<HsSourcePosition*>(
        hs_mem_get(static_cast<size_t>(n) * sizeof(HsSourcePosition)));
    s.capacity = n;
    return;
  }
  if (s.capacity < slots) resize_buffer(slots);
}

// Opens n free slots before the current one and stores the current character
// there; afterwards the current index is at least n.
void open_room(long n) {
  HsSourceState& s = hs_source;
  if (s.buffered) {
    long remaining = s.top - s.current_index + 1;
    if (s.capacity < remaining + n) resize_buffer(remaining + n);
    if (s.current_index < n) {
      long shift = s.capacity - remaining - s.current_index;
      std::memmove(s.chars + s.current_index + shift, s.chars + s.current_index,
                   static_cast<size_t>(remaining) * sizeof(int16_t));
      std::memmove(s.positions + s.current_index + shift, s.positions + s.current_index,
                   static_cast<size_t>(remaining) * sizeof(HsSourcePosition));
      s.current_index += shift;
      s.top += shift;
      s.lookahead_index += shift;
    }
  } else {
    ensure_buffer(n + 1);
    s.top = n;
    s.current_index = n;
    s.lookahead_index = n;
    s.buffered = 1;
  }
  s.chars[s.current_index] = s.current;
  s.positions[s.current_index] = s.position;
}

void release_buffer();

// Moves the slots from the current one to the top to the start of the arrays.
void drop_read_slots() {
  HsSourceState& s = hs_source;
  long shift = s.current_index;
  long live = s.top - s.current_index;  // the slots current .. top - 1
  std::memmove(s.chars, s.chars + shift, static_cast<size_t>(live) * sizeof(int16_t));
  std::memmove(s.positions, s.positions + shift,
               static_cast<size_t>(live) * sizeof(HsSourcePosition));
  s.current_index = 0;
  s.lookahead_index -= shift;
  s.top -= shift;
}

// A look-ahead that starts outside the buffer gets a buffer of the first size
// (the static one when free): the buffer's size follows the look-ahead of one
// token, never what earlier tokens needed. An allocated buffer of that size
// is kept as it is.
void fresh_buffer() {
  HsSourceState& s = hs_source;
  if (s.chars != nullptr && s.capacity == kStaticSlots) return;
  release_buffer();
  ensure_buffer(1);
}

void release_buffer() {
  HsSourceState& s = hs_source;
  if (s.chars == static_chars) {
    static_in_use = false;
  } else if (s.chars != nullptr) {
    hs_mem_release(s.chars);
    hs_mem_release(s.positions);
  }
  s.chars = nullptr;
  s.positions = nullptr;
  s.capacity = 0;
  s.top = 0;
  s.current_index = 0;
  s.lookahead_index = 0;
  s.buffered = 0;
}

}  // namespace

FILE* hs_open_source(const char* path) {
  FILE* stream = std::fopen(path, "r");
  if (stream == nullptr) return nullptr;
  struct stat status;
  if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

void hssrc_mngr(long code, FILE* stream, const char* name_or_text) {
  if (code == HS_PHASE_INIT) {
    // The arrays of an earlier source are not released here: the include
    // manager keeps them with the saved state.
    HsSourceState& s = hs_source;
    s = HsSourceState{};
    s.stream = stream;
    if (stream != nullptr) {
      s.path = name_or_text != nullptr ? name_or_text : "";
      s.position.file = name_or_text;
    } else {
      // A text is read up to its NUL, in place.
      s.text = name_or_text != nullptr ? name_or_text : "";
      s.position.file = "<string>";
      s.next_byte = reinterpret_cast<const unsigned char*>(s.text);
      s.end_byte = s.next_byte + std::strlen(s.text);
    }
    s.previous = -1;
    s.current = '\n';  // the first read then starts line 1 at column 1
  } else if (code == HS_PHASE_FINAL) {
    release_buffer();
    HsSourceState& s = hs_source;
    if (s.block != nullptr) hs_mem_release(s.block);
    s.block = nullptr;
    s.next_byte = s.end_byte = nullptr;
  }
}

int hs_source_next_char() {
  HsSourceState& s = hs_source;
  s.previous = s.current;
  if (s.buffered) {
    if (s.current_index < s.top) {
      ++s.current_index;
      s.current = s.chars[s.current_index];
      s.position = s.positions[s.current_index];
      return s.current;
    }
    s.buffered = 0;
  }
  advance(s.position, s.current);
  s.current = static_cast<int16_t>(read_raw());
  return s.current;
}

int hs_source_lookahead_start() {
  HsSourceState& s = hs_source;
  if (s.buffered) {
    s.lookahead_index = s.current_index;
  } else {
    fresh_buffer();
    s.chars[0] = s.current;
    s.positions[0] = s.position;
    s.top = 0;
    s.lookahead_index = 0;
    s.current_index = 0;
    s.buffered = 1;
  }
  return hs_source_lookahead_next();
}

int hs_source_lookahead_next() {
  HsSourceState& s = hs_source;
  if (!s.buffered) return hs_source_lookahead_start();
  if (s.lookahead_index < s.top) return s.chars[++s.lookahead_index];
  ++s.top;
  if (s.top >= s.capacity) {
    // The slots before the current one are read: when they are half the
    // buffer it is compacted instead of grown, so its size follows what is
    // still to read.
    if (s.current_index >= s.capacity / 2) drop_read_slots();
    if (s.top >= s.capacity) resize_buffer(s.capacity * 2);
  }
  HsSourcePosition p = s.positions[s.lookahead_index];
  advance(p, s.chars[s.lookahead_index]);
  s.chars[s.top] = static_cast<int16_t>(read_raw());
  s.positions[s.top] = p;
  ++s.lookahead_index;
  return s.chars[s.lookahead_index];
}

void hs_source_lookahead_back(long n) {
  HsSourceState& s = hs_source;
  s.lookahead_index -= n;
  if (s.lookahead_index < s.current_index) s.lookahead_index = s.current_index;
}

void hs_source_back(int c) {
  HsSourceState& s = hs_source;
  open_room(1);
  --s.current_index;
  s.chars[s.current_index] = static_cast<int16_t>(c);
  s.positions[s.current_index] = s.position;
  s.current = static_cast<int16_t>(c);
}

void hs_source_push_text(int previous, const char* text, const HsSourcePosition& position) {
  HsSourceState& s = hs_source;
  long n = static_cast<long>(std::strlen(text));
  open_room(n);
  s.current_index -= n;
  HsSourcePosition p = position;
  for (long i = 0; i < n; ++i) {
    int16_t c = static_cast<signed char>(text[i]);
    s.chars[s.current_index + i] = c;
    s.positions[s.current_index + i] = p;
    advance(p, c);
  }
  s.current = s.chars[s.current_index];
  s.position = s.positions[s.current_index];
  s.previous = static_cast<int16_t>(previous);
}
