// What a translation does when operator new finds no memory: the tables of
// the analysis and the generation (vectors, maps, strings) come from it, and
// their shortage stops the run with a message like every other shortage,
// instead of an uncaught exception that aborts the process.
#pragma once

#include <new>

/// While it lives, a failed operator new writes "memory shortage in function
/// operator new [FILE:LINE]" to standard output and ends the process with the
/// termination signal; the handler before it comes back at its end.
class kav_memory_handler_scope {
 public:
  kav_memory_handler_scope();
  ~kav_memory_handler_scope();
  kav_memory_handler_scope(const kav_memory_handler_scope&) = delete;
  kav_memory_handler_scope& operator=(const kav_memory_handler_scope&) = delete;

 private:
  std::new_handler previous_;
};
