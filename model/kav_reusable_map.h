// A map from word-sized keys (numbers, node addresses) to small values that is
// emptied and filled again for every item of a walk: emptying it resets only
// the slots in use, so the walk allocates nothing once the map has grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

/// Open addressing over a power-of-two table kept at most half full, with
/// multiplicative hashing of the key's bits.
template <class Key, class Value>
class kav_reusable_map {
 public:
  kav_reusable_map() : slots_(std::size_t{1} << kFirstBits) {}

  /// Forgets every entry; only the slots in use are reset.
  void clear() {
    for (std::size_t at : used_) slots_[at].used = false;
    used_.clear();
  }

  /// The value of `key`, made from `value` when the key has none; the flag
  /// tells whether it was made.
  std::pair<Value*, bool> try_emplace(Key key, Value value) {
    if (2 * (used_.size() + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slot_of(key);; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (!slot.used) {
        slot = Slot{key, value, true};
        used_.push_back(at);
        return {&slot.value, true};
      }
      if (slot.key == key) return {&slot.value, false};
    }
  }

  /// The value of `key`, or nullptr.
  const Value* find(Key key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slot_of(key);; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }

 private:
  struct Slot {
    Key key;
    Value value;
    bool used;
  };
  static constexpr unsigned kFirstBits = 5;
  static constexpr unsigned kWordBits = 64;

  std::size_t slot_of(Key key) const {
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    std::uint64_t bits;
    if constexpr (std::is_pointer_v<Key>) {
      bits = reinterpret_cast<std::uintptr_t>(key);
    } else {
      bits = static_cast<std::uint64_t>(key);
    }
    return static_cast<std::size_t>((bits * kMix) >> (kWordBits - bits_));
  }

  void grow() {
    kept_.clear();
    for (std::size_t at : used_) kept_.push_back(slots_[at]);
    ++bits_;
    slots_.assign(std::size_t{1} << bits_, Slot{});
    used_.clear();
    for (const Slot& slot : kept_) try_emplace(slot.key, slot.value);
  }

  std::vector<Slot> slots_;
  std::vector<std::size_t> used_;  // the places of the slots in use
  std::vector<Slot> kept_;         // room for the slots moved by a growth
  unsigned bits_ = kFirstBits;
};
