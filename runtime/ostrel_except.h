// Call-trace frames and exceptions: the stack of frames on which the translator's
// logic runs, exception handlers opened inside frames, the raise that delivers an
// exception back to the frame of its handler, and the two fatal stops.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

struct trace_frame;
struct handler_record;
struct exception_record;

/// An exception value: only its identity matters.
using exception_value = const void*;

/// One per active function of the logic or open try block. The frames form one
/// chain through their callers, from the current frame up to the root. A
/// guard's frame (see ostrel_frame) sets only `name` and `link`: the other
/// fields are read of frames of the pool only. A pool frame's `callee` is the
/// pool frame entered from it and not yet left, or the chain of pool frames a
/// raise left below a handler's frame.
struct trace_frame {
  /// The lowest bit of `link`, set in frames taken from the pool. Frames are
  /// aligned, so the bit is free in the caller's address; a guard's frame,
  /// entered far more often, stores its caller as it is.
  static constexpr std::uintptr_t kPooledBit = 1;

  const char* name;             ///< shared, not copied; a try frame holds `try_block_marker`
  std::uintptr_t link;          ///< the caller's address (null for the root), and kPooledBit
  int32_t open_handlers;        ///< handlers opened in this frame and not yet closed
  const void* jump_target;      ///< identity of the try block of the frame's first open handler
  trace_frame* callee;          ///< pool frames only: see above
  handler_record* handlers;     ///< the frame's first open handler record
  exception_record* exception;  ///< the last exception raised to this frame

  /// The frame that entered this one (null for the root).
  trace_frame* caller() const { return reinterpret_cast<trace_frame*>(link & ~kPooledBit); }
  /// Taken from the pool (not held by an ostrel_frame guard).
  bool pooled() const { return (link & kPooledBit) != 0; }
  /// Links a frame of the pool below `caller`.
  void link_pooled(trace_frame* caller) {
    link = reinterpret_cast<std::uintptr_t>(caller) | kPooledBit;
  }
};

struct handler_record {
  trace_frame* frame;    ///< owning frame
  int32_t level;         ///< the frame's open-handler count just after this one was opened
  handler_record* next;  ///< next open handler record of the same frame
};

struct exception_record {
  int32_t line;
  int32_t column;  ///< always 1 in this program
  const char* file;
  exception_value value;
};

/// The one exception value raised by the predefined library and the field
/// selectors; set by OSTREL_INIT.
extern exception_value predefined_exception;

/// The name of every try frame; a frame is a try frame when its name is this very
/// object (identity of the pointer, not equality of the characters).
extern const char try_block_marker[];

/// The current frame (null before OSTREL_INIT). Read it; change it only through
/// the operations below.
extern trace_frame* ostrel_current_frame;

/// Makes `predefined_exception` and the root frame "ROOTS" and makes the root
/// current. A second call releases the old stack and starts a new, empty one.
void OSTREL_INIT();

/// The pool of frames. Every function of the logic enters and leaves a frame, so
/// the common case of both is inline below; the rest stays out of line.
namespace ostrel_pool {
/// Released frames, linked through `link` (plain addresses); their callee,
/// handler list and exception record are already null, as a new frame needs
/// them.
extern trace_frame* free_frames;
extern int64_t live_frames;
/// Zero while a guard that leaves can only find its own frame current: no
/// frame of the pool but the root is in use (none is a try frame, a frame a
/// body left open, or the handler's frame of a raise on its way) and no stack
/// was started again under live guards. Then a guard leaves on one test of
/// this count instead of comparing the current frame with its own.
extern int64_t irregular;
inline trace_frame* next_free(const trace_frame* frame) {
  return reinterpret_cast<trace_frame*>(frame->link);
}
/// enter_function without a free frame or before OSTREL_INIT (which stops the
/// run).
void enter_slow(const char* name);
/// A guard entered before OSTREL_INIT: stops the run.
[[noreturn]] void no_stack();
/// leave_function past try frames, or of a frame with handlers, an exception
/// record or frames left below it by a raise; also the faults of leaving.
void leave_slow(int mode);
}  // namespace ostrel_pool

/// Enters a new frame named `name` (kept by reference) below the current one.
inline void enter_function(const char* name) {
  trace_frame* current = ostrel_current_frame;
  trace_frame* frame = ostrel_pool::free_frames;
  if (current == nullptr || frame == nullptr) [[unlikely]] {
    ostrel_pool::enter_slow(name);
    return;
  }
  ostrel_pool::free_frames = ostrel_pool::next_free(frame);
  ++ostrel_pool::live_frames;
  ++ostrel_pool::irregular;
  frame->name = name;
  frame->open_handlers = 0;
  frame->jump_target = nullptr;
  frame->link_pooled(current);
  current->callee = frame;
  ostrel_current_frame = frame;
}

/// mode 0: return from a function (first moves up past every try frame);
/// mode 1: end of a try block. The caller becomes current, and the frame left is
/// released with every frame below it.
inline void leave_function(int mode) {
  trace_frame* frame = ostrel_current_frame;
  // The common case: a plain frame with nothing below it and nothing to release
  // but itself.
  if (frame != nullptr && frame->pooled() && (mode != 0 || frame->name != try_block_marker) &&
      frame->caller() != nullptr && frame->callee == nullptr && frame->handlers == nullptr &&
      frame->exception == nullptr) [[likely]] {
    trace_frame* caller = frame->caller();
    caller->callee = nullptr;
    ostrel_current_frame = caller;
    frame->link = reinterpret_cast<std::uintptr_t>(ostrel_pool::free_frames);
    ostrel_pool::free_frames = frame;
    --ostrel_pool::live_frames;
    --ostrel_pool::irregular;
    return;
  }
  ostrel_pool::leave_slow(mode);
}

/// Opens a handler in the current frame, which is a frame of the pool (a try
/// frame); `jump_target` identifies the try block. Opening one in a guard's frame
/// is a fault of the caller and stops the run.
handler_record* push_handler(const void* jump_target);

/// Closes `handler`; when its frame has no open handler left, the frame's exception
/// record and every frame left below it by a raise are released.
void pop_handler(handler_record* handler);

/// Delivers `value` to the frame of `handler`, which becomes current, and resumes
/// in the try block that opened the handler. With a null handler (a raise outside
/// any try block) the run stops as runtime_fatal does.
[[noreturn]] void raise_common(handler_record* handler, exception_value value, const char* file,
                               int line, int column);

/// The value, line, column and file of the current frame's exception record
/// (null, 0, 0 and null when it has none).
exception_value current_exception();
int32_t exception_line();
int32_t exception_column();
const char* exception_file();

/// Writes `message`, ": ", the description of errno and a new line to standard
/// error, then exits with status 1.
[[noreturn]] void runtime_fatal(const char* message);

/// A case analysis of the logic found no case.
[[noreturn]] void unexpected_code_reached();

/// Frames and handler records currently in use (the root frame included): the
/// frames taken from the pool and the guards' frames in the chain.
int64_t ostrel_live_frames();
int64_t ostrel_live_handlers();

/// What raise_common throws to unwind to the try block `target`.
struct ostrel_raise {
  const void* target;
  int32_t level;
};

/// Enters a frame for the lifetime of the guard: every function of the logic
/// opens with one. The guard holds the frame itself and links it only upward
/// (its name and its caller, without the pool's bit), so entering is two
/// stores beside the current frame's and leaving a test and a store. Nothing
/// below a guard's frame links to it: the chain is walked from the current
/// frame up.
class ostrel_frame {
 public:
  explicit ostrel_frame(const char* name) {
    trace_frame* current = ostrel_current_frame;
    if (current == nullptr) [[unlikely]]
      ostrel_pool::no_stack();
    frame_.name = name;
    frame_.link = reinterpret_cast<std::uintptr_t>(current);
    ostrel_current_frame = &frame_;
  }
  ~ostrel_frame() {
    // The common case: no frame of the pool below the root, so the frame is
    // current and nothing is below it.
    if (ostrel_pool::irregular == 0) [[likely]] {
      assert(ostrel_current_frame == &frame_);
      ostrel_current_frame = reinterpret_cast<trace_frame*>(frame_.link);
      return;
    }
    leave_slow(frame_.link);
  }
  ostrel_frame(const ostrel_frame&) = delete;
  ostrel_frame& operator=(const ostrel_frame&) = delete;

 private:
  // The frame may not be current. When it is in the chain above the current frame
  // (the body left frames of the pool open), those frames are released and the
  // caller becomes current. Otherwise a raise to a handler above it unwinds its
  // call (the frames of the pool below the handler wait for the handler's pop),
  // or the stack was started again: nothing refers to the frame.
  // The frame is told by its link (`link`): in a chain one frame at most has a
  // given caller, so the guard need not keep its own address for this rare
  // case.
  static void leave_slow(std::uintptr_t link);

  // Only `name` and `link` are set.
  trace_frame frame_;
};

/// A try block: runs `body(handler)` in a try frame of its own, passing the
/// handler that raising operations of the body take as last argument. When the
/// body raises through that handler, the abandoned frames are released, the
/// enclosing frame is current again and the result is `on_raise()`.
template <class Body, class OnRaise>
auto ostrel_try(Body body, OnRaise on_raise)
    -> decltype(body(static_cast<handler_record*>(nullptr))) {
  using result = decltype(body(static_cast<handler_record*>(nullptr)));
  enter_function(try_block_marker);
  const char identity = 0;
  handler_record* handler = push_handler(&identity);
  int32_t level = 0;
  try {
    if constexpr (std::is_void_v<result>) {
      body(handler);
      pop_handler(handler);
      leave_function(1);
      return;
    } else {
      result value = body(handler);
      pop_handler(handler);
      leave_function(1);
      return value;
    }
  } catch (const ostrel_raise& raised) {
    if (raised.target != &identity) throw;
    level = raised.level;
  }
  pop_handler(handler);
  leave_function(1);
  if (level != 1) unexpected_code_reached();
  return on_raise();
}
