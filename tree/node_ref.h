// 32-bit references to tree nodes, the form in which a node holds its node
// fields: the node's address itself. Nodes lie in the low 4 GB of the address
// space on 4-byte boundaries (tree/node_arena.h), so a reference is the low
// word of the address and its low bits are free for a one-bit tag or flag.
// The zero reference is the absent node.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace node_blocks {

// The arena places every node below kSpaceEnd, the first address that 32 bits
// cannot name, and on a kUnit boundary.
constexpr unsigned kUnitShift = 2;
constexpr uintptr_t kSpaceEnd = uintptr_t{1} << 32;  // 4 GB
// A word that holds a reference leaves its 32 - kReferenceBits low bits to a
// tag or flag (the tree generator lays out nodes by this).
constexpr unsigned kReferenceBits = 31;
static_assert(32 - kReferenceBits <= kUnitShift);

inline void* pointer_of(uint32_t reference) {
  return reinterpret_cast<void*>(uintptr_t{reference});
}

inline uint32_t reference_of(const void* node) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(node);
  // A node made outside the arena (on the stack, say) has no reference.
  assert(at < kSpaceEnd && at % (uintptr_t{1} << kUnitShift) == 0);
  return static_cast<uint32_t>(at);
}

}  // namespace node_blocks

/// A node field: reads as the node pointer `Node` (null for the absent node)
/// and is set from one, while it takes four bytes in the node. It is trivial,
/// so zero-filled memory holds the absent node.
template <typename Node>
class node_ref {
  static_assert(std::is_pointer_v<Node>);

 public:
  node_ref() = default;
  node_ref(std::nullptr_t) : reference_(0) {}
  explicit node_ref(Node node) : reference_(node_blocks::reference_of(node)) {}

  node_ref& operator=(Node node) {
    reference_ = node_blocks::reference_of(node);
    return *this;
  }
  node_ref& operator=(std::nullptr_t) {
    reference_ = 0;
    return *this;
  }

  operator Node() const { return static_cast<Node>(node_blocks::pointer_of(reference_)); }
  Node operator->() const { return *this; }
  explicit operator bool() const { return reference_ != 0; }

  friend bool operator==(node_ref a, std::nullptr_t) { return a.reference_ == 0; }
  friend bool operator==(node_ref a, node_ref b) { return a.reference_ == b.reference_; }

 private:
  uint32_t reference_;
};

/// A node field that shares the first word of a node with its tag or flag
/// bit-fields: the reference leaves their `TagBits` low bits (always zero in a
/// node's address) to them. Read and set as a `node_ref`; zero-filled memory
/// holds the absent node. Assigned from another such field, it takes that
/// field's node, not its bits.
template <typename Node, unsigned TagBits>
class node_ref_behind_bits {
  static_assert(std::is_pointer_v<Node>);
  static_assert(TagBits + node_blocks::kReferenceBits <= 32);

 public:
  node_ref_behind_bits() = default;
  node_ref_behind_bits(const node_ref_behind_bits&) = default;
  node_ref_behind_bits(std::nullptr_t) : word_(0) {}

  node_ref_behind_bits& operator=(const node_ref_behind_bits& other) {
    return *this = static_cast<Node>(other);
  }

  node_ref_behind_bits& operator=(Node node) {
    word_ = node_blocks::reference_of(node) | (word_ & kTagMask);
    return *this;
  }
  node_ref_behind_bits& operator=(std::nullptr_t) {
    word_ &= kTagMask;
    return *this;
  }

  operator Node() const { return static_cast<Node>(node_blocks::pointer_of(word_ & ~kTagMask)); }
  Node operator->() const { return *this; }
  explicit operator bool() const { return (word_ & ~kTagMask) != 0; }

  friend bool operator==(node_ref_behind_bits a, std::nullptr_t) { return !a; }
  friend bool operator==(node_ref_behind_bits a, node_ref_behind_bits b) {
    return (a.word_ & ~kTagMask) == (b.word_ & ~kTagMask);
  }

 private:
  static constexpr uint32_t kTagMask = (uint32_t{1} << TagBits) - 1;
  uint32_t word_;
};
