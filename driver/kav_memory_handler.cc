#include "driver/kav_memory_handler.h"

#include "tree/node_arena.h"

namespace {

[[noreturn]] void operator_new_shortage() {
  walk_memory_shortage("operator new", "driver/kav_memory_handler.cc", __LINE__);
}

}  // namespace

kav_memory_handler_scope::kav_memory_handler_scope()
    : previous_(std::set_new_handler(&operator_new_shortage)) {}

kav_memory_handler_scope::~kav_memory_handler_scope() {
  std::set_new_handler(previous_);
}
