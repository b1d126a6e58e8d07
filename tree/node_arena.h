// Storage of tree nodes: zero-filled memory carved from large blocks that live
// until the process ends, and the stops taken when memory runs out while a node,
// a comparison or a text is being made.
#pragma once

#include <cstddef>
#include <new>

#include "runtime/address_sanitizer.h"

/// The arena's current block: nodes are carved from its free room, most of them
/// by the inline step below; the rest of the work is out of line.
namespace node_arena_block {
constexpr size_t kAlign = 8;
extern char* next;
extern char* end;
/// Room for `size` bytes (a multiple of kAlign) from a new block, or a block of
/// its own for a large request; null when the system has no memory left.
void* allocate_slow(size_t size);
}  // namespace node_arena_block

/// Zero-filled room for `size` bytes, aligned for any node; null when the system
/// has no memory left.
inline void* node_arena_allocate(size_t size) {
  using namespace node_arena_block;
  size = (size + kAlign - 1) & ~(kAlign - 1);
#if !defined(VESK_ADDRESS_SANITIZER)
  if (size <= static_cast<size_t>(end - next)) {
    char* room = next;
    next += size;
    return room;
  }
#endif
  return allocate_slow(size);
}

/// Where the arena's blocks come from (calloc by default; null restores it). The
/// room still free in the current block is abandoned, so the next node is made
/// from the new source.
using node_block_source = void* (*)(size_t count, size_t size);
void node_arena_set_source(node_block_source source);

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

/// A new zero-filled node, or the memory-shortage stop of the constructor named.
template <typename Node>
Node* new_node(const char* operation, const char* function, const char* file, int line) {
  void* room = node_arena_allocate(sizeof(Node));
  if (room == nullptr) node_memory_shortage(operation, function, file, line);
  return ::new (room) Node;  // default-initialised: the zero fill stays
}
