// An index of the items of a table kept by the caller (a vector of entries, a
// text of names), found by a key the index never sees: it holds each key's hash
// and the place of its item, and asks the caller whether an item has the key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

/// Places by key, in open addressing over a power-of-two table kept at most
/// half full. `same(place)` tells whether the item at `place` has the key
/// looked for; it is asked only of places whose stored hash is the key's.
class kav_place_index {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  /// The place held for the key, or kNone.
  template <class Same>
  std::size_t find(std::uint32_t hash, Same same) const {
    if (slots_.empty()) return kNone;
    return held(slots_[slot_of(hash, same)]);
  }

  /// `place` becomes the place of its key, in place of any held before.
  template <class Same>
  void put(std::uint32_t hash, std::size_t place, Same same) {
    Slot& slot = room_for(hash, same);
    if (slot.place_plus_one == 0) ++count_;
    slot = Slot{hash, static_cast<std::uint32_t>(place + 1)};
  }

  /// `place` becomes the place of its key; the answer is the place held
  /// before, or kNone.
  template <class Same>
  std::size_t exchange(std::uint32_t hash, std::size_t place, Same same) {
    Slot& slot = room_for(hash, same);
    const std::size_t before = held(slot);
    if (slot.place_plus_one == 0) ++count_;
    slot = Slot{hash, static_cast<std::uint32_t>(place + 1)};
    return before;
  }

  /// Room for `count` keys at once, so that putting them never grows the
  /// table; only for an empty index.
  void reserve(std::size_t count) {
    if (count_ != 0) return;
    std::size_t size = kFirstSize;
    while (size < 2 * count) size *= 2;
    if (size > slots_.size()) slots_.assign(size, Slot{0, 0});
  }

  /// Forgets every key. The room is kept for the next keys unless it is large
  /// (emptying it costs its size).
  void clear() {
    if (slots_.size() > kKeptSize) {
      slots_ = std::vector<Slot>();
    } else {
      std::fill(slots_.begin(), slots_.end(), Slot{0, 0});
    }
    count_ = 0;
  }

  /// The place held for the key; when there is none, `place` becomes it and
  /// the answer is kNone.
  template <class Same>
  std::size_t find_or_put(std::uint32_t hash, std::size_t place, Same same) {
    Slot& slot = room_for(hash, same);
    if (slot.place_plus_one != 0) return held(slot);
    ++count_;
    slot = Slot{hash, static_cast<std::uint32_t>(place + 1)};
    return kNone;
  }

 private:
  struct Slot {
    std::uint32_t hash;
    std::uint32_t place_plus_one;  // 0 for an empty slot
  };
  static constexpr std::size_t kFirstSize = 16;
  static constexpr std::size_t kKeptSize = 1024;

  static std::size_t held(const Slot& slot) {
    return slot.place_plus_one == 0 ? kNone : slot.place_plus_one - 1;
  }

  // The slot of the key, or the empty slot where it goes.
  template <class Same>
  std::size_t slot_of(std::uint32_t hash, Same& same) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.place_plus_one == 0 || (slot.hash == hash && same(held(slot)))) return at;
    }
  }

  template <class Same>
  Slot& room_for(std::uint32_t hash, Same& same) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    return slots_[slot_of(hash, same)];
  }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstSize : 2 * old.size(), Slot{0, 0});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.place_plus_one == 0) continue;
      std::size_t at = slot.hash & mask;
      while (slots_[at].place_plus_one != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;  // slots in use
};
