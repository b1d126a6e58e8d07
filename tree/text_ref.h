// 32-bit references to texts, the form in which a node holds its string
// fields: the number given to the megabyte of address space that holds the
// text, and the text's offset in it. The zero reference is the absent text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace text_megabytes {

// A reference holds a megabyte's number above kOffsetBits bits of offset.
// Megabytes are numbered on the first store of a text in them; the string
// arena's blocks are megabytes of their own, so its strings take few numbers.
constexpr unsigned kOffsetBits = 20;
constexpr size_t kMaxNumbers = size_t{1} << (32 - kOffsetBits);  // 4 GB of texts

// A reference is the low 32 bits of the text's address plus its megabyte's
// shift, (number - megabyte) << kOffsetBits modulo 2^32, and the address is the
// reference plus its number's delta, (megabyte - number) << kOffsetBits: one
// load and one add each way. Number 0 is none and its delta is 0, so
// reference 0 reads as null.
extern uintptr_t deltas[kMaxNumbers];

// An open-addressing index from a megabyte (address >> kOffsetBits) to its
// shift, at most half full; 0 is a free slot. A megabyte's home slot is its
// low bits: the arena's blocks follow each other in memory, so they seldom
// share one. Slot 0 is never taken: it holds megabyte 0 with number 0 and
// shift 0, so that a null text (or any address below 1 MB) is its own
// reference without a test.
constexpr size_t kSlots = 2 * kMaxNumbers;
extern uintptr_t megabytes[kSlots];
extern uint32_t shifts[kSlots];

/// The shift of `megabyte`, whose home slot holds another one or none:
/// searched from there, and numbered when new (the memory-shortage stop once
/// every number is taken).
uint32_t shift_of_other(uintptr_t megabyte);

inline uint32_t reference_of(const char* text) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(text);
  const uintptr_t megabyte = address >> kOffsetBits;
  const size_t home = megabyte & (kSlots - 1);
  const uint32_t shift = megabytes[home] == megabyte ? shifts[home] : shift_of_other(megabyte);
  return static_cast<uint32_t>(address) + shift;
}

inline const char* text_of(uint32_t reference) {
  return reinterpret_cast<const char*>(deltas[reference >> kOffsetBits] + reference);
}

/// Test entry for runs of the whole translation in one process, once every
/// node and string has been released: the numbers are given anew from the
/// first.
void forget();

/// How many megabytes are numbered.
size_t count();

}  // namespace text_megabytes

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

  operator const char*() const { return text_megabytes::text_of(reference_); }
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
  static uint32_t make(const char* text) { return text_megabytes::reference_of(text); }

  uint32_t reference_;
};
