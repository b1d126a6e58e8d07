// Storage of tree nodes: zero-filled memory carved from large blocks that live
// until the process ends, and the stops taken when memory runs out while a node,
// a comparison or a text is being made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "runtime/address_sanitizer.h"
#include "tree/node_ref.h"

/// The families of nodes, each carved from current blocks of its own, so that
/// the nodes one walk reads lie together: a walk over the definitions and
/// statements does not load the lines of the expressions it skips, and one
/// over the expressions does not load the statements around them. The tree
/// generator gives each node type its family.
enum node_family : unsigned {
  kSpineNodes,       // definitions, statements, declarations, their lists; rooms
  kExpressionNodes,  // expressions, their operands, the identifiers and variables
  kTableNodes,       // the tables the analysis builds
  kNodeFamilies
};

/// The arena's current blocks, one per family: nodes are carved from their
/// free room, most of them by the inline step below; the rest of the work is
/// out of line. Blocks lie below node_blocks::kSpaceEnd, so that a node in one
/// is named by its address in a 32-bit reference (tree/node_ref.h).
namespace node_arena_block {
constexpr size_t kAlign = 8;  // the alignment of rooms that are not nodes
constexpr size_t kUnit = size_t{1} << node_blocks::kUnitShift;
constexpr size_t kBlockBytes = size_t{4} << 20;
extern char* next[kNodeFamilies];
extern char* end[kNodeFamilies];
/// Room for `size` bytes (a multiple of kUnit) aligned at `align` from a new
/// block of `family`, or a block of its own for a large request; null when
/// the system has no memory left or the space below node_blocks::kSpaceEnd is
/// full.
void* allocate_slow(size_t size, size_t align, node_family family);
}  // namespace node_arena_block

/// Zero-filled room for `size` bytes aligned at `align` (at most kAlign) among
/// the nodes of `family`; null when the system has no memory left. Only rooms
/// of up to a quarter of a block are sure to lie below node_blocks::kSpaceEnd,
/// so only they can be referenced.
inline void* node_arena_allocate(size_t size, size_t align = node_arena_block::kAlign,
                                 node_family family = kSpineNodes) {
  using namespace node_arena_block;
  size = (size + kUnit - 1) & ~(kUnit - 1);
#if !defined(VESK_ADDRESS_SANITIZER)
  // Every room takes whole units, so the free room starts on a unit.
  char* room = next[family];
  if (align > kUnit) room += -reinterpret_cast<uintptr_t>(room) & (align - 1);
  // Blocks end below node_blocks::kSpaceEnd, so the end of the room cannot
  // wrap: one comparison with the block's end.
  if (reinterpret_cast<uintptr_t>(room) + size <= reinterpret_cast<uintptr_t>(end[family])) {
    next[family] = room + size;
    return room;
  }
#endif
  return allocate_slow(size, align, family);
}

/// Where the arena's blocks come from (null restores the default, which maps
/// them below node_blocks::kSpaceEnd). A block that does not lie wholly below
/// that end is of no use: the arena then has no memory. The room still free in
/// the current blocks is abandoned, so the next node is made from the new
/// source.
using node_block_source = void* (*)(size_t count, size_t size);
void node_arena_set_source(node_block_source source);

/// Test entry for runs of the whole translation in one process, once the run
/// is over: the blocks the default source mapped are released (those of
/// another source are that source's to release), the current blocks are dropped,
/// and the next blocks are mapped where the first ones were; the megabytes that
/// held the nodes' texts and the files of their source places are numbered
/// anew too.
void node_arena_forget_blocks();

/// The stop of a constructor or record setter that found no memory: the
/// memory-shortage message of the node types on standard output, naming the
/// constructor's operation and function and the position `file`:`line`, then the
/// termination signal.
[[noreturn]] void node_memory_shortage(const char* operation, const char* function,
                                       const char* file, int line);

/// The stop of a comparison or printer that found no memory for its work stack:
/// "memory shortage in function <function> [<file>:<line>]" on standard output,
/// then the termination signal.
[[noreturn]] void walk_memory_shortage(const char* function, const char* file, int line);

/// A new zero-filled node of `size` bytes among the nodes of `Family`, or the
/// memory-shortage stop of the constructor named. A tagged node takes only the
/// room of its constructor's fields, which may be less than sizeof(Node).
template <typename Node, node_family Family = kSpineNodes>
Node* new_node(size_t size, const char* operation, const char* function, const char* file,
               int line) {
  // Zero-filled memory is the node's value.
  static_assert(std::is_trivially_default_constructible_v<Node> &&
                std::is_trivially_destructible_v<Node>);
  using namespace node_arena_block;
#if !defined(VESK_ADDRESS_SANITIZER)
  // The common case, as in node_arena_allocate, without the test for null.
  const size_t units = (size + kUnit - 1) & ~(kUnit - 1);
  char* room = next[Family];
  if (alignof(Node) > kUnit) room += -reinterpret_cast<uintptr_t>(room) & (alignof(Node) - 1);
  if (reinterpret_cast<uintptr_t>(room) + units <= reinterpret_cast<uintptr_t>(end[Family]))
      [[likely]] {
    next[Family] = room + units;
    return reinterpret_cast<Node*>(room);
  }
#endif
  void* made = node_arena_allocate(size, alignof(Node), Family);
  if (made == nullptr) node_memory_shortage(operation, function, file, line);
  return static_cast<Node*>(made);
}

template <typename Node, node_family Family = kSpineNodes>
Node* new_node(const char* operation, const char* function, const char* file, int line) {
  return new_node<Node, Family>(sizeof(Node), operation, function, file, line);
}
