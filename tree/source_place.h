// A source place (a file name text and a line) held in one 32-bit word of a
// node, read and set through its two fields as a string field and a nat field.
// The few file texts of a run are numbered; a place they cannot hold is kept
// whole in a table beside the nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "runtime/kelvon_predefined.h"

namespace source_places {

// A word with the top bit clear holds a file number (kFileBits) above a line
// (kLineBits); number 0 is the absent file, so a zero word is the place of no
// file at line 0. A word with the top bit set holds the index of a whole place
// in the table of spilled places: a file beyond the numbered ones, or a line
// of kLineBits bits or more.
constexpr unsigned kLineBits = 24;
constexpr unsigned kFileBits = 7;
constexpr uint32_t kSpilled = uint32_t{1} << 31;
constexpr uint32_t kLineMask = (uint32_t{1} << kLineBits) - 1;
constexpr size_t kFiles = size_t{1} << kFileBits;

// The numbered file texts, by number (0 is null), and the number last asked
// for: runs of places share a file.
extern const char* files[kFiles];
extern size_t last_number;

// A spilled place, by its index.
struct Spilled {
  const char* file;
  ADT_NAT line;
};
extern Spilled* spilled;

/// The file number of `file` (not null), numbered when new; 0 once every
/// number is taken.
size_t number_of_other(const char* file);

inline size_t number_of(const char* file) {
  return files[last_number] == file ? last_number : number_of_other(file);
}

/// A new spilled place (the memory-shortage stop when none can be had).
uint32_t spill(const char* file, ADT_NAT line);

inline uint32_t make(const char* file, ADT_NAT line) {
  if (line <= kLineMask) {
    if (file == nullptr) return line;
    const size_t number = number_of(file);
    if (number != 0) return static_cast<uint32_t>(number) << kLineBits | line;
  }
  return spill(file, line);
}

inline const char* file_of(uint32_t word) {
  if ((word & kSpilled) != 0) return spilled[word & ~kSpilled].file;
  return files[word >> kLineBits];
}

inline ADT_NAT line_of(uint32_t word) {
  if ((word & kSpilled) != 0) return spilled[word & ~kSpilled].line;
  return word & kLineMask;
}

/// Test entry for runs of the whole translation in one process, once every
/// node has been released: no file is numbered and no place spilled.
void forget();

/// How many places are spilled.
size_t spilled_count();

}  // namespace source_places

/// The file half of a source place: reads as the very pointer it was set
/// from, and setting it keeps the line.
class place_file {
 public:
  place_file() = default;
  place_file(const place_file&) = default;
  place_file& operator=(const place_file& other) { return *this = other.get(); }
  place_file& operator=(const char* file) {
    word_ = source_places::make(file, source_places::line_of(word_));
    return *this;
  }
  /// Sets the whole place at once.
  void set(const char* file, ADT_NAT line) { word_ = source_places::make(file, line); }

  operator const char*() const { return source_places::file_of(word_); }
  const char* get() const { return *this; }

  friend std::string operator+(const std::string& a, const place_file& b) { return a + b.get(); }
  friend std::string operator+(std::string&& a, const place_file& b) {
    return std::move(a) + b.get();
  }

 private:
  uint32_t word_;
};

/// The line half of a source place: setting it keeps the file.
class place_line {
 public:
  place_line() = default;
  place_line(const place_line&) = default;
  place_line& operator=(const place_line& other) { return *this = other.get(); }
  place_line& operator=(ADT_NAT line) {
    word_ = source_places::make(source_places::file_of(word_), line);
    return *this;
  }

  operator ADT_NAT() const { return source_places::line_of(word_); }
  ADT_NAT get() const { return *this; }

 private:
  uint32_t word_;
};
