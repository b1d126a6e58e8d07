// 32-bit references to texts, the form in which a node holds its string
// fields: a string of the arena by its block's number and its offset, any other
// text by the number of its pointer in a run-wide table. The zero reference is
// the absent text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/kelvon_predefined.h"

namespace text_table {

// The table keeps its pointers in chunks of kChunkSize, made as it grows, so
// that it is never moved; a reference holds the chunk's number above
// kChunkBits bits of place in it.
constexpr unsigned kChunkBits = 16;
constexpr size_t kChunkSize = size_t{1} << kChunkBits;
constexpr uint32_t kPlaceMask = kChunkSize - 1;
constexpr size_t kMaxChunks = size_t{1} << (32 - kChunkBits);

// Chunk 0 is there from the start; its place 0 holds null.
extern const char** chunks[kMaxChunks];

// A reference with kInBlock set names a string of the arena: the block's
// number above string_blocks::kOffsetBits bits of offset. Without it, a
// reference is the place of the text in the table.
constexpr uint32_t kInBlock = uint32_t{1} << 31;
static_assert(string_blocks::kNumberBits + string_blocks::kOffsetBits < 32);

inline const char* text_of(uint32_t reference) {
  if ((reference & kInBlock) != 0) {
    using namespace string_blocks;
    return reinterpret_cast<const char*>(bases[(reference & ~kInBlock) >> kOffsetBits] +
                                         (reference & kOffsetMask));
  }
  return chunks[reference >> kChunkBits][reference & kPlaceMask];
}

/// The place of `text` (not null) in the table: the same for every store of
/// the same pointer, a new one for a pointer not seen before in the run.
uint32_t table_place_of(const char* text);

/// The reference of `text` (not null); reads back as the very same pointer.
inline uint32_t reference_of(const char* text) {
  const uint32_t number = string_blocks::number_of(text);
  if (number != 0) {
    return kInBlock | number << string_blocks::kOffsetBits |
           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text) & string_blocks::kOffsetMask);
  }
  return table_place_of(text);
}

/// Test entry for runs of the whole translation in one process, once every
/// node and string has been released: empties the table and forgets the
/// string blocks, whose texts are gone too.
void forget();

/// The number of distinct texts in the table (those outside the string blocks).
size_t size();

}  // namespace text_table

/// A string field: reads as the very pointer `const char*` it was set from
/// (null for the absent text), while it takes four bytes in the node. It is
/// trivial, so zero-filled memory holds the absent text.
class text_ref {
 public:
  text_ref() = default;
  text_ref(std::nullptr_t) : reference_(0) {}
  explicit text_ref(const char* text) : reference_(make(text)) {}

  text_ref& operator=(const char* text) {
    reference_ = make(text);
    return *this;
  }
  text_ref& operator=(std::nullptr_t) {
    reference_ = 0;
    return *this;
  }

  operator const char*() const { return text_table::text_of(reference_); }
  /// The text as a view, for keys of maps and sets of names (not null).
  operator std::string_view() const { return std::string_view(get()); }
  const char* get() const { return *this; }
  explicit operator bool() const { return reference_ != 0; }

  // Equal references hold the same pointer, and the other way round.
  friend bool operator==(text_ref a, text_ref b) { return a.reference_ == b.reference_; }
  friend bool operator==(text_ref a, std::nullptr_t) { return a.reference_ == 0; }
  friend bool operator==(text_ref a, const char* b) { return a.get() == b; }

  // Joined to a std::string as its pointer would be.
  friend std::string operator+(const std::string& a, text_ref b) { return a + b.get(); }
  friend std::string operator+(std::string&& a, text_ref b) { return std::move(a) + b.get(); }
  friend std::string operator+(text_ref a, const std::string& b) { return a.get() + b; }

 private:
  static uint32_t make(const char* text) {
    return text == nullptr ? 0 : text_table::reference_of(text);
  }

  uint32_t reference_;
};
