// Call-trace frames and exceptions: frame and handler pools, entering and leaving
// frames, opening and closing handlers, the raise, and the fatal stops.
// Frames and records are recycled through free lists, so entering costs no
// allocation; the common enter and leave are inline in the header.
#include "runtime/ostrel_except.h"

#include <cstdio>
#include <cstdlib>

exception_value predefined_exception = nullptr;
const char try_block_marker[] = "*-+$# nofunction name: exception";
trace_frame* ostrel_current_frame = nullptr;

namespace {

// The object whose address is the predefined exception.
const char predefined_exception_object = 0;

// An exception record with the link of its free list.
struct exception_slot {
  exception_record record;
  exception_slot* next;
};

// Free lists: handler records are linked through `next`.
handler_record* free_handlers = nullptr;
exception_slot* free_exceptions = nullptr;
int64_t live_handlers = 0;

// Set once a stack is started again while guards hold frames of the old one;
// it then keeps `irregular` away from zero for the rest of the process (every
// guard leaves by the slower exact test from then on; no translation does this).
bool stale_guards = false;
constexpr int64_t kStaleGuards = int64_t{1} << 40;

// Records are carved from blocks of this many at a time.
constexpr int kBlock = 256;

// Returns a zero-filled block of kBlock objects of type T from the C allocator,
// chained into a free list through `link`, or null when memory is exhausted.
template <class T, class Link>
T* grow(Link link) {
  T* block = static_cast<T*>(std::calloc(kBlock, sizeof(T)));
  if (block == nullptr) return nullptr;
  for (int i = 0; i + 1 < kBlock; ++i) link(block[i], &block[i + 1]);
  link(block[kBlock - 1], nullptr);
  return block;
}

using ostrel_pool::free_frames;
using ostrel_pool::live_frames;

trace_frame* new_frame(const char* failure) {
  if (free_frames == nullptr) {
    free_frames = grow<trace_frame>(
        [](trace_frame& f, trace_frame* n) { f.link = reinterpret_cast<std::uintptr_t>(n); });
    if (free_frames == nullptr) runtime_fatal(failure);
  }
  trace_frame* frame = free_frames;
  free_frames = ostrel_pool::next_free(frame);
  ++live_frames;
  ++ostrel_pool::irregular;
  return frame;
}

handler_record* new_handler() {
  if (free_handlers == nullptr) {
    free_handlers = grow<handler_record>([](handler_record& h, handler_record* n) { h.next = n; });
    if (free_handlers == nullptr) runtime_fatal("memory full in exceptions push_handler");
  }
  handler_record* record = free_handlers;
  free_handlers = record->next;
  ++live_handlers;
  return record;
}

exception_record* new_exception() {
  if (free_exceptions == nullptr) {
    // Exception records are rare (one per raise, released by the handler's pop):
    // they are made one at a time.
    free_exceptions = static_cast<exception_slot*>(std::malloc(sizeof(exception_slot)));
    if (free_exceptions == nullptr) runtime_fatal("memory full in exceptions raise_common");
    free_exceptions->next = nullptr;
  }
  exception_slot* slot = free_exceptions;
  free_exceptions = slot->next;
  return &slot->record;
}

void release_exception(exception_record* record) {
  // The record is the first member of its slot.
  exception_slot* slot = reinterpret_cast<exception_slot*>(record);
  slot->next = free_exceptions;
  free_exceptions = slot;
}

void release_handler(handler_record* record) {
  record->next = free_handlers;
  free_handlers = record;
  --live_handlers;
}

// Releases the handler and exception records of `frame`.
void release_records(trace_frame* frame) {
  for (handler_record* h = frame->handlers; h != nullptr;) {
    handler_record* next = h->next;
    release_handler(h);
    h = next;
  }
  if (frame->exception != nullptr) release_exception(frame->exception);
  frame->handlers = nullptr;
  frame->exception = nullptr;
  frame->open_handlers = 0;
}

// Releases `frame`, a frame of the pool, with its handler and exception records
// (not the frames below it).
void release_one(trace_frame* frame) {
  release_records(frame);
  // A free frame keeps no links but the free list's.
  frame->callee = nullptr;
  frame->link = reinterpret_cast<std::uintptr_t>(free_frames);
  free_frames = frame;
  --live_frames;
  --ostrel_pool::irregular;
}

// Releases `frame` and every frame below it through `callee` (frames of the
// pool only); iterative, since the chain may be long.
void release_chain(trace_frame* frame) {
  while (frame != nullptr) {
    trace_frame* below = frame->callee;
    release_one(frame);
    frame = below;
  }
}

// Releases the frames of the chain from `from` up to `to`, `to` itself not, with
// the frames a raise left below `from`. Guards' frames on the way are skipped:
// their guards own them.
void release_up_to(trace_frame* from, trace_frame* to) {
  if (from == to) return;
  if (from->pooled()) {
    release_chain(from->callee);
    from->callee = nullptr;
  }
  while (from != to) {
    trace_frame* up = from->caller();
    if (from->pooled()) release_one(from);
    from = up;
  }
}

void init_frame(trace_frame* frame, const char* name, trace_frame* caller) {
  frame->name = name;
  frame->open_handlers = 0;
  frame->jump_target = nullptr;
  frame->link_pooled(caller);
  frame->callee = nullptr;
  frame->handlers = nullptr;
  frame->exception = nullptr;
}

}  // namespace

void OSTREL_INIT() {
  // A second call releases the stack it replaces. Guards still holding frames
  // of that stack will find another frame current when they leave: from then
  // on every guard leaves by the test that its frame is current.
  for (const trace_frame* f = ostrel_current_frame; f != nullptr; f = f->caller()) {
    if (!f->pooled()) stale_guards = true;
  }
  if (ostrel_current_frame != nullptr) release_up_to(ostrel_current_frame, nullptr);
  predefined_exception = &predefined_exception_object;
  trace_frame* root = new_frame("memory full in exceptions init");
  init_frame(root, "ROOTS", nullptr);
  ostrel_current_frame = root;
  ostrel_pool::irregular = live_frames - 1 + (stale_guards ? kStaleGuards : 0);
}

trace_frame* ostrel_pool::free_frames = nullptr;
int64_t ostrel_pool::live_frames = 0;
int64_t ostrel_pool::irregular = 0;

void ostrel_pool::no_stack() {
  runtime_fatal("stack not initialized, was OSTREL_INIT () called in C ?\n");
}

void ostrel_pool::enter_slow(const char* name) {
  trace_frame* current = ostrel_current_frame;
  if (current == nullptr) no_stack();
  trace_frame* frame = new_frame("memory full in exceptions enter_function");
  init_frame(frame, name, current);
  current->callee = frame;
  ostrel_current_frame = frame;
}

void ostrel_pool::leave_slow(int mode) {
  trace_frame* frame = ostrel_current_frame;
  if (mode == 0) {
    while (frame != nullptr && frame->name == try_block_marker) frame = frame->caller();
  }
  // Leaving the root, or leaving before OSTREL_INIT, is a fault of the caller.
  if (frame == nullptr || frame->caller() == nullptr)
    runtime_fatal("no frame to leave in exceptions leave_function");
  trace_frame* caller = frame->caller();
  release_up_to(ostrel_current_frame, caller);
  caller->callee = nullptr;
  ostrel_current_frame = caller;
}

void ostrel_frame::leave_slow(std::uintptr_t link) {
  // A guard's frame holds its caller's address without the pool's bit.
  trace_frame* self = ostrel_current_frame;
  while (self != nullptr && !(self->link == link && !self->pooled())) self = self->caller();
  if (self == nullptr) return;
  release_up_to(ostrel_current_frame, self);
  ostrel_current_frame = self->caller();
}

handler_record* push_handler(const void* jump_target) {
  trace_frame* frame = ostrel_current_frame;
  // A guard leaves its frame on the assumption that it holds no handler.
  if (frame == nullptr || !frame->pooled())
    runtime_fatal("handler outside a try frame in exceptions push_handler");
  if (frame->open_handlers == 0) frame->jump_target = jump_target;
  ++frame->open_handlers;
  handler_record* record = new_handler();
  record->frame = frame;
  record->level = frame->open_handlers;
  record->next = nullptr;
  if (frame->handlers == nullptr) {
    frame->handlers = record;
  } else {
    // Chained at the end of the frame's own list of open handlers.
    handler_record* last = frame->handlers;
    while (last->next != nullptr) last = last->next;
    last->next = record;
  }
  return record;
}

void pop_handler(handler_record* handler) {
  trace_frame* frame = handler->frame;
  // Unlink the record from its frame's list (it is the last one when handlers
  // are closed in the order they were opened).
  handler_record** link = &frame->handlers;
  while (*link != nullptr && *link != handler) link = &(*link)->next;
  if (*link == handler) *link = handler->next;
  release_handler(handler);
  if (--frame->open_handlers == 0) {
    if (frame->exception != nullptr) {
      release_exception(frame->exception);
      frame->exception = nullptr;
    }
    frame->handlers = nullptr;
    release_chain(frame->callee);
    frame->callee = nullptr;
  }
}

void raise_common(handler_record* handler, exception_value value, const char* file, int line,
                  int column) {
  if (handler == nullptr) runtime_fatal("exception raised outside any try block");
  trace_frame* frame = handler->frame;
  exception_record* record = new_exception();
  record->line = line;
  record->column = column;
  record->file = file;
  record->value = value;
  // A second raise to the same frame replaces the earlier record.
  if (frame->exception != nullptr) release_exception(frame->exception);
  frame->exception = record;
  // The frames of the pool between the raise and the handler's frame stay
  // linked below it, the upper first, until the handler's pop releases them;
  // guards' frames on the way leave with their calls as the raise unwinds them.
  trace_frame* below = nullptr;
  for (trace_frame* f = ostrel_current_frame; f != nullptr && f != frame; f = f->caller()) {
    if (!f->pooled()) continue;
    if (below != nullptr) f->callee = below;
    below = f;
  }
  frame->callee = below;
  // The pool frames kept below still name unwound guards' frames as their
  // callers; nothing follows those links, because the try block pops its
  // handler straight after the catch, before any frame is entered from here.
  ostrel_current_frame = frame;
  throw ostrel_raise{frame->jump_target, handler->level};
}

namespace {

const exception_record* current_record() {
  // A guard's frame holds no exception record (raises go to try frames).
  const trace_frame* frame = ostrel_current_frame;
  return frame != nullptr && frame->pooled() ? frame->exception : nullptr;
}

}  // namespace

exception_value current_exception() {
  const exception_record* record = current_record();
  return record != nullptr ? record->value : nullptr;
}

int32_t exception_line() {
  const exception_record* record = current_record();
  return record != nullptr ? record->line : 0;
}

int32_t exception_column() {
  const exception_record* record = current_record();
  return record != nullptr ? record->column : 0;
}

const char* exception_file() {
  const exception_record* record = current_record();
  return record != nullptr ? record->file : nullptr;
}

void runtime_fatal(const char* message) {
  std::perror(message);
  std::exit(1);
}

void unexpected_code_reached() {
  runtime_fatal("unexpected code reached\n");
}

int64_t ostrel_live_frames() {
  // The pool's frames in use, and the guards' frames in the chain.
  int64_t count = live_frames;
  for (const trace_frame* f = ostrel_current_frame; f != nullptr; f = f->caller()) {
    if (!f->pooled()) ++count;
  }
  return count;
}
int64_t ostrel_live_handlers() {
  return live_handlers;
}
