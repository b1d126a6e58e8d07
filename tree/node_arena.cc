// Storage of tree nodes: the block arena (one block per node under the address
// sanitizer) and the memory-shortage stops.
#include "tree/node_arena.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

// Under the address sanitizer each node gets a block of its own. GCC tells of
// the sanitizer through __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define NODE_ARENA_PER_NODE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NODE_ARENA_PER_NODE 1
#endif
#endif

namespace {

void* system_source(size_t count, size_t size) {
  return std::calloc(count, size);
}

node_block_source source = &system_source;

// Nodes are carved from blocks of kBlock bytes, in steps of kAlign; a request
// above kLarge gets a block of its own.
constexpr size_t kBlock = size_t{1} << 20;
constexpr size_t kLarge = kBlock / 4;
constexpr size_t kAlign = 8;
char* arena_next = nullptr;
char* arena_end = nullptr;

[[noreturn]] void terminate_process() {
  std::fflush(stdout);
  std::raise(SIGTERM);
  // Reached only when the termination signal is blocked or ignored.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

void* node_arena_allocate(size_t size) {
  size = (size + kAlign - 1) & ~(kAlign - 1);
#if defined(NODE_ARENA_PER_NODE)
  // Under the address sanitizer every node gets a block of its own, so that an
  // access beyond a node is caught.
  return source(1, size);
#else
  if (size > static_cast<size_t>(arena_end - arena_next)) {
    if (size > kLarge) return source(1, size);
    char* block = static_cast<char*>(source(1, kBlock));
    if (block == nullptr) return nullptr;
    arena_next = block;
    arena_end = block + kBlock;
  }
  char* room = arena_next;
  arena_next += size;
  return room;
#endif
}

void node_arena_set_source(node_block_source new_source) {
  source = new_source != nullptr ? new_source : &system_source;
  arena_next = arena_end = nullptr;
}

void node_memory_shortage(const char* operation, const char* function, const char* file, int line) {
  std::printf(
      "#213 error in file ``'':\n"
      "    memory shortage for abstract data types\n"
      "    in operation %s\n"
      "    implemented by the function %s [%s:%d]\n",
      operation, function, file, line);
  terminate_process();
}

void walk_memory_shortage(const char* function, const char* file, int line) {
  std::printf("memory shortage in function %s [%s:%d]\n", function, file, line);
  terminate_process();
}
