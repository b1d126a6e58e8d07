// The new-handler of a translation and the scope that installs it.
#include "driver/kav_memory_handler.h"

#include "tree/node_arena.h"

namespace {

// The file is named as in the source tree, not as the compiler was given it,
// so that the message does not depend on where the sources lie.
[[noreturn]] void operator_new_shortage() {
  walk_memory_shortage("operator new", "driver/kav_memory_handler.cc", __LINE__);
}

}  // namespace

kav_memory_handler_scope::kav_memory_handler_scope()
    : previous_(std::set_new_handler(&operator_new_shortage)) {}

kav_memory_handler_scope::~kav_memory_handler_scope() {
  std::set_new_handler(previous_);
}
