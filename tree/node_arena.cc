// Storage of tree nodes: new blocks of the arena (one block per node under the
// address sanitizer) and the memory-shortage stops.
#include "tree/node_arena.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

void* system_source(size_t count, size_t size) {
  return std::calloc(count, size);
}

node_block_source source = &system_source;

// Nodes are carved from blocks of kBlock bytes, in steps of kAlign; a request
// above kLarge gets a block of its own.
constexpr size_t kBlock = size_t{1} << 20;
constexpr size_t kLarge = kBlock / 4;

[[noreturn]] void terminate_process() {
  std::fflush(stdout);
  std::raise(SIGTERM);
  // Reached only when the termination signal is blocked or ignored.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

char* node_arena_block::next = nullptr;
char* node_arena_block::end = nullptr;

void* node_arena_block::allocate_slow(size_t size) {
#if defined(VESK_ADDRESS_SANITIZER)
  // Under the address sanitizer every node gets a block of its own, so that an
  // access beyond a node is caught.
  return source(1, size);
#else
  if (size > kLarge) return source(1, size);
  char* block = static_cast<char*>(source(1, kBlock));
  if (block == nullptr) return nullptr;
  next = block + size;
  end = block + kBlock;
  return block;
#endif
}

void node_arena_set_source(node_block_source new_source) {
  source = new_source != nullptr ? new_source : &system_source;
  node_arena_block::next = node_arena_block::end = nullptr;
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
