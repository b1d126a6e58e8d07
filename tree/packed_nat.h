// A nat field that shares the first word of a tagged node with the tag: small
// values sit above the tag's bits, any other value is kept whole in a table
// beside the nodes. Read and set as a nat.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/kelvon_predefined.h"

namespace packed_nats {

// The values kept whole, by index.
extern ADT_NAT* spilled;

/// A new spilled value, by its index (the memory-shortage stop when none can
/// be had or `limit` indexes are taken).
uint32_t spill(ADT_NAT value, uint32_t limit);

/// Test entry for runs of the whole translation in one process, once every
/// node has been released: no value is spilled.
void forget();

/// How many values are spilled.
size_t spilled_count();

}  // namespace packed_nats

/// Above the tag's `TagBits` low bits, the top bit tells a value held in place
/// (clear) from the index of a spilled one (set). Zero-filled memory holds 0.
/// Setting it leaves the tag alone; assigned from another such field, it takes
/// that field's value, not its tag.
template <unsigned TagBits>
class nat_behind_bits {
  static_assert(TagBits > 0 && TagBits < 8);

 public:
  nat_behind_bits() = default;
  nat_behind_bits(const nat_behind_bits&) = default;
  nat_behind_bits& operator=(const nat_behind_bits& other) { return *this = other.get(); }

  nat_behind_bits& operator=(ADT_NAT value) {
    const uint32_t held = value < kSpilled ? value : kSpilled | packed_nats::spill(value, kSpilled);
    word_ = held << TagBits | (word_ & kTagMask);
    return *this;
  }

  operator ADT_NAT() const {
    const uint32_t held = word_ >> TagBits;
    return held < kSpilled ? held : packed_nats::spilled[held & ~kSpilled];
  }
  ADT_NAT get() const { return *this; }

 private:
  static constexpr uint32_t kTagMask = (uint32_t{1} << TagBits) - 1;
  // The flag of a spilled value: the top bit of the room above the tag.
  static constexpr uint32_t kSpilled = uint32_t{1} << (31 - TagBits);
  uint32_t word_;
};
