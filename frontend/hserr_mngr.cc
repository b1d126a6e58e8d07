// Message manager: writes scanner and parser messages on the error stream as
// the offending source line, a caret line under the offending column, a
// position prefix and the text; counts them per severity. Also the images of
// characters in messages and the terminal side stream.
#include "frontend/hserr_mngr.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frontend/hestor.h"
#include "frontend/hsgrammar_tables.h"
#include "frontend/hsmem_mngr.h"
#include "frontend/hssrc_mngr.h"

namespace {

// Images of the codes 0..255 as shown in messages.
using ImageTable = std::array<std::array<char, 5>, 256>;

constexpr ImageTable make_images() {
  ImageTable table{};
  for (int c = 0; c < 256; ++c) {
    std::array<char, 5>& image = table[static_cast<size_t>(c)];
    const char* named = c == 8    ? "b"
                        : c == 9  ? "t"
                        : c == 10 ? "n"
                        : c == 12 ? "f"
                        : c == 13 ? "r"
                                  : nullptr;
    if (named != nullptr) {
      image = {'\\', named[0], '\0', '\0', '\0'};
    } else if (c < 32 || (c >= 127 && c <= 160)) {
      image = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
               static_cast<char>('0' + (c & 7)), '\0'};
    } else if (c == '"' || c == '\\') {
      image = {'\\', static_cast<char>(c), '\0', '\0', '\0'};
    } else {
      image = {static_cast<char>(c), '\0', '\0', '\0', '\0'};
    }
  }
  return table;
}

constexpr ImageTable kImages = make_images();

long counts[3] = {0, 0, 0};
long position_format = 0;
char* custom_prefix = nullptr;
// The listing of messages is kept only as far as anything reads it: the
// excerpt of the message being reported. It exists between begin and end.
bool listing_open = false;

// Growable byte buffer for the excerpt and the formatted text.
struct Buffer {
  char* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;

  void reserve(size_t n) {
    if (n <= capacity) return;
    size_t grown = capacity == 0 ? 256 : capacity;
    while (grown < n) grown *= 2;
    data = static_cast<char*>(hs_mem_resize(data, grown));
    capacity = grown;
  }
  void put(const char* text, size_t n) {
    reserve(size + n);
    std::memcpy(data + size, text, n);
    size += n;
  }
  void put(const char* text) { put(text, std::strlen(text)); }
  void put(char c) { put(&c, 1); }
  void release() {
    if (data != nullptr) hs_mem_release(data);
    *this = Buffer{};
  }
};

Buffer excerpt;
Buffer message;

const char* or_empty(const char* text) {
  return text != nullptr ? text : "";
}

// What tells a file from another one that has taken its name since its lines
// were indexed (a file replaced or rewritten during the run). An unknown
// identity (a stream without a file descriptor) matches nothing.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;  // -1: unknown
  timespec modified{};

  bool known() const { return size >= 0; }
  bool operator==(const FileIdentity& other) const {
    return known() && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileIdentity identity_of(FILE* f) {
  FileIdentity identity;
  struct stat status {};
  int descriptor = fileno(f);
  if (descriptor < 0 || fstat(descriptor, &status) != 0) return identity;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  identity.size = status.st_size;
  identity.modified = status.st_mtim;
  return identity;
}

// Bytes read at a time while indexing the lines of a source.
constexpr size_t kIndexBlock = 64 * 1024;

// The offsets where the lines of one source start, found as far as messages
// needed them: each excerpt then reads only its own line.
struct LineIndex {
  FileIdentity file;             // the file the offsets belong to
  std::vector<off_t> starts{0};  // of lines 1, 2, ...
  off_t scanned = 0;             // bytes read so far from the start
  bool complete = false;         // the end of the file was met
};

// Files read by name, and current sources read through their stream; kept
// from the manager's begin or init to its end.
std::map<std::string, LineIndex> named_sources;
std::map<std::string, LineIndex> current_sources;

void forget_sources() {
  named_sources.clear();
  current_sources.clear();
}

// Positions f at the start of `line`, extending the index as far as needed;
// false when the file has fewer lines or cannot be repositioned.
bool seek_line(FILE* f, LineIndex& index, unsigned long line) {
  FileIdentity file = identity_of(f);
  if (!(file == index.file)) {
    index = LineIndex{};
    index.file = file;
  }
  if (index.starts.size() < line && !index.complete) {
    if (fseeko(f, index.scanned, SEEK_SET) != 0) return false;
    // Whole blocks are indexed: the lines after the one asked come for free.
    std::array<char, kIndexBlock> block;
    while (index.starts.size() < line) {
      size_t got = std::fread(block.data(), 1, block.size(), f);
      if (got == 0) {
        index.complete = true;
        break;
      }
      const char* p = block.data();
      const char* end = p + got;
      while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) !=
             nullptr) {
        ++p;
        index.starts.push_back(index.scanned + (p - block.data()));
      }
      index.scanned += static_cast<off_t>(got);
    }
  }
  return index.starts.size() >= line && fseeko(f, index.starts[line - 1], SEEK_SET) == 0;
}

// Copies line `line` of f into the excerpt with its caret line; false when the
// stream cannot be read again or has fewer lines.
bool copy_line(FILE* f, LineIndex& lines, unsigned long line, unsigned long column) {
  if (isatty(fileno(f)) || !seek_line(f, lines, line)) return false;
  unsigned long width = 0;  // display columns written so far
  unsigned long caret = 0;  // display columns before the caret
  bool found = false;
  unsigned long index = 0;
  for (int c = std::getc(f); c != EOF && c != '\n'; c = std::getc(f)) {
    if (++index == column) {
      caret = width;
      found = true;
    }
    if (c == '\t') {
      excerpt.put('\t');
      width = (width / 8 + 1) * 8;
    } else if (c == '"' || c == '\\') {
      excerpt.put(static_cast<char>(c));
      ++width;
    } else {
      const char* image = hsc_to_str(c);
      excerpt.put(image);
      width += std::strlen(image);
    }
  }
  excerpt.put('\n');
  if (!found) caret = width;
  for (; caret > 8; caret -= 8) excerpt.put('\t');
  excerpt.put("        ", caret);
  if (position_format == 0)
    excerpt.put("|\b^\n");
  else if (position_format == 1 || position_format == 2)
    excerpt.put("^\n");
  return true;
}

// The source line of the position with its caret line, into the excerpt.
bool make_excerpt(const char* file, unsigned long line, unsigned long column) {
  excerpt.size = 0;
  if (!listing_open || line == 0) return false;
  if (*file != '\0') {
    if (FILE* f = std::fopen(file, "r")) {
      bool done = copy_line(f, named_sources[file], line, column);
      std::fclose(f);
      return done;
    }
  }
  FILE* current = hs_source.stream;
  if (current == nullptr || hs_source.position.file == nullptr ||
      std::strcmp(file, hs_source.position.file) != 0)
    return false;
  off_t offset = ftello(current);
  if (offset < 0) return false;
  bool done = copy_line(current, current_sources[file], line, column);
  fseeko(current, offset, SEEK_SET);
  return done;
}

void write_prefix(FILE* err, const char* file, unsigned long line, unsigned long column) {
  switch (position_format) {
    case 0:
      std::fprintf(err, "%s, line %lu: column %lu: ", file, line, column);
      break;
    case 1:
      if (*file == '\0') {
        std::fprintf(err, "[%lu] ", line);
      } else {
        const char* dot = std::strrchr(file, '.');
        int length = static_cast<int>(dot != nullptr ? dot - file : std::strlen(file));
        std::fprintf(err, "[%.*s:%lu] ", length, file, line);
      }
      break;
    case 2:
      std::fputs(or_empty(custom_prefix), err);
      break;
    default:
      break;
  }
}

}  // namespace

void hserr_mngr(long code, long format, const char* prefix) {
  switch (code) {
    case HS_PHASE_BEGIN:
      forget_sources();
      listing_open = true;
      position_format = 0;
      break;
    case HS_PHASE_INIT:
      forget_sources();
      position_format = 0;
      break;
    case HS_PHASE_END:
      listing_open = false;
      forget_sources();
      excerpt.release();
      message.release();
      break;
    case HS_MESSAGE_FORMAT:
      position_format = format;
      if (custom_prefix != nullptr) hs_mem_release(custom_prefix);
      custom_prefix = nullptr;
      if (format == 2 && prefix != nullptr) {
        size_t length = std::strlen(prefix) + 1;
        custom_prefix = static_cast<char*>(hs_mem_get(length));
        std::memcpy(custom_prefix, prefix, length);
      }
      break;
    case HS_MESSAGE_RESET_COUNTS:
      counts[0] = counts[1] = counts[2] = 0;
      break;
    default:
      break;
  }
}

void hs_report(long severity, const char* format, const char* a1, const char* a2, const char* a3,
               const char* a4, const char* file, unsigned long line, unsigned long column,
               const char* a5, const char* a6) {
  if (severity >= 0 && severity <= 2) ++counts[severity];
  // Severity 0 goes only to the listing, which nothing reads back.
  if (severity == 0) return;
  file = or_empty(file);
  format = or_empty(format);
  a1 = or_empty(a1);
  a2 = or_empty(a2);
  a3 = or_empty(a3);
  a4 = or_empty(a4);
  a5 = or_empty(a5);
  a6 = or_empty(a6);
  int length = std::snprintf(nullptr, 0, format, a1, a2, a3, a4, a5, a6);
  if (length < 0) length = 0;
  message.size = 0;
  message.reserve(static_cast<size_t>(length) + 1);
  std::snprintf(message.data, static_cast<size_t>(length) + 1, format, a1, a2, a3, a4, a5, a6);
  message.size = static_cast<size_t>(length);

  FILE* err = hs_error_stream();
  if (make_excerpt(file, line, column)) {
    std::fputc('\n', err);
    std::fwrite(excerpt.data, 1, excerpt.size, err);
  }
  write_prefix(err, file, line, column);
  std::fwrite(message.data, 1, message.size, err);
  std::fputc('\n', err);
}

long hs_message_count(long severity) {
  return severity >= 0 && severity <= 2 ? counts[severity] : 0;
}

const char* hsc_to_str(int c) {
  if (c < -128 || c > 255) return "";
  return kImages[static_cast<size_t>(c < 0 ? c + 256 : c)].data();
}

namespace {

ssize_t discard(void*, const char*, size_t size) {
  return static_cast<ssize_t>(size);
}

}  // namespace

FILE* hs_open_side_stream(const char* terminal, const char* sink) {
  if (FILE* tty = std::fopen(terminal, "a")) {
    if (isatty(fileno(tty))) {
      std::setbuf(tty, nullptr);
      return tty;
    }
    std::fclose(tty);
  }
  if (FILE* null = std::fopen(sink, "w")) return null;
  // Neither device is there (a sandbox without devices): a stream that discards.
  cookie_io_functions_t io{};
  io.write = discard;
  FILE* nowhere = fopencookie(nullptr, "w", io);
  if (nowhere == nullptr) {
    std::fprintf(hs_error_stream(), "\tNO MORE ALLOCATION POSSIBLE...%c\n", hs_bell_char());
    hsexit(3);
  }
  return nowhere;
}

void hsopentty() {
  hs_tty_stream = hs_open_side_stream("/dev/tty", "/dev/null");
}
