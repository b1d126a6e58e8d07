// The registry of the work stacks that have room, and the test entry that makes
// every one of them forget it.
#include "tree/work_stack.h"

namespace {

WorkStackEntry* registered = nullptr;

}  // namespace

void work_stack_register(WorkStackEntry* entry) {
  entry->next = registered;
  registered = entry;
}

void work_stacks_forget_room() {
  for (WorkStackEntry* entry = registered; entry != nullptr; entry = entry->next) {
    entry->forget(entry->stack);
  }
}
