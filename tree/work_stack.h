// The stack on which the iterative walks over trees (comparison, printing) keep
// the work still to do. It grows by doubling into fresh arena memory and keeps its
// room for the next walk; nothing is freed during a run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "tree/node_arena.h"

/// The public operation on whose behalf a walk runs, named when memory runs out.
struct WalkOrigin {
  const char* function;
  const char* file;
  int line;
};

/// A work stack that has room is registered once, so that its room can be
/// forgotten with that of every other (see work_stacks_forget_room).
struct WorkStackEntry {
  void (*forget)(void* stack);
  void* stack;
  WorkStackEntry* next;
};
void work_stack_register(WorkStackEntry* entry);

/// Test entry for runs of the whole translation in one process: every work
/// stack forgets its room, whose arena memory the run released; each grows
/// anew on its next use.
void work_stacks_forget_room();

/// A stack of trivially copyable items. Objects of this class have no
/// constructor to run, so they can live in static storage; every one lives
/// there, since the registry keeps a stack that grew until the process ends.
template <typename Item>
class WorkStack {
 public:
  size_t size() const { return size_; }
  Item& top() { return items_[size_ - 1]; }
  Item pop() { return items_[--size_]; }
  void truncate(size_t size) { size_ = size; }
  void reverse_from(size_t first) { std::reverse(items_ + first, items_ + size_); }

  void push(const Item& item, const WalkOrigin& origin) {
    if (size_ == capacity_) grow(origin);
    items_[size_++] = item;
  }

 private:
  void grow(const WalkOrigin& origin) {
    size_t capacity = capacity_ == 0 ? 256 : capacity_ * 2;
    void* room = capacity < capacity_ ? nullptr : node_arena_allocate(capacity * sizeof(Item));
    if (room == nullptr) walk_memory_shortage(origin.function, origin.file, origin.line);
    Item* items = static_cast<Item*>(room);
    if (size_ != 0) std::memcpy(static_cast<void*>(items), items_, size_ * sizeof(Item));
    items_ = items;  // the old room is abandoned, not freed
    capacity_ = capacity;
    if (entry_.forget == nullptr) {
      entry_ = WorkStackEntry{&forget_room, this, nullptr};
      work_stack_register(&entry_);
    }
  }

  static void forget_room(void* stack) {
    WorkStack* self = static_cast<WorkStack*>(stack);
    self->items_ = nullptr;
    self->size_ = 0;
    self->capacity_ = 0;
  }

  Item* items_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  WorkStackEntry entry_ = {};
};
