// Tests of the call-trace frames: the chain of frames, leaving with and without try
// frames above, handlers and the raise, the try-block helper and the fatal stops.
#include "runtime/ostrel_except.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The names from the root down to the current frame, walking the chain up from
// the current frame; checks on the way that the frames of the pool link to the
// pool frame entered from them.
std::vector<std::string> chain() {
  std::vector<std::string> names;
  // The frame visited one step earlier, which is the one entered from `f`. The callee check needs
  // both to be pool frames: a guard's frame has no `callee` set, so `pooled()` is tested before
  // that field is read.
  const trace_frame* below = nullptr;
  for (const trace_frame* f = ostrel_current_frame; f != nullptr; f = f->caller()) {
    if (f->pooled() && below != nullptr && below->pooled()) {
      EXPECT_EQ(f->callee, below) << "at " << f->name;
    }
    // Compared by pointer, as the runtime does, so a frame named with a mere copy of the marker's
    // text shows up under that text and not as "<try>".
    names.push_back(f->name == try_block_marker ? "<try>" : f->name);
    below = f;
  }
  // The walk goes from the innermost frame outwards, so the list is turned round to begin with the
  // root.
  return std::vector<std::string>(names.rbegin(), names.rend());
}

using Names = std::vector<std::string>;

// A regular expression that matches exactly `text`.
std::string exactly(const std::string& text) {
  // EXPECT_EXIT accepts a match anywhere in the output, so the anchors are what make the
  // comparison exact. The text "C ?" becomes "^C \?$"; without the backslash the question mark
  // would make the space optional.
  std::string re = "^";
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) re += '\\';
    re += c;
  }
  return re + "$";
}

// Gives each test a stack that holds the root alone, so the frame counts below can be absolute
// numbers.
class FrameChainTest : public ::testing::Test {
 protected:
  // Calling it again releases the stack of the test before, including frames that test left open.
  void SetUp() override { OSTREL_INIT(); }
};

TEST_F(FrameChainTest, InitMakesTheRootCurrentAndThePredefinedException) {
  EXPECT_EQ(chain(), Names({"ROOTS"}));
  EXPECT_NE(predefined_exception, nullptr);
  EXPECT_EQ(ostrel_current_frame->open_handlers, 0);
  EXPECT_EQ(ostrel_current_frame->handlers, nullptr);
}

TEST_F(FrameChainTest, EnteredFramesKeepTheirNameByReference) {
  const char* name = "KAV_COMPILE_KAV_BIND_VAR_STATEMENT";
  enter_function("f");
  enter_function(name);
  // Both sides are `const char*`, so this compares addresses: it would fail if the frame held a
  // copy of the name.
  EXPECT_EQ(ostrel_current_frame->name, name);
  EXPECT_EQ(chain(), Names({"ROOTS", "f", "KAV_COMPILE_KAV_BIND_VAR_STATEMENT"}));
  leave_function(0);
  EXPECT_EQ(chain(), Names({"ROOTS", "f"}));
  // Leaving must clear the caller's link down. A stale `callee` would point to a frame already on
  // the free list and would send the next leave of "f" down the slow path.
  EXPECT_EQ(ostrel_current_frame->callee, nullptr);
  leave_function(0);
  EXPECT_EQ(chain(), Names({"ROOTS"}));
}

// An array of its own, so its address differs from that of `try_block_marker` whatever characters
// it holds. Leaving looks at the address alone.
char marker_copy[] = "*-+$# nofunction name: exception";

// One call of leave_function on a prepared chain; `remaining` starts with the root, although
// `entered` does not.
struct LeaveCase {
  const char* title;
  std::vector<const char*> entered;  // below the root, in order
  int mode;
  Names remaining;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is reported by its
// title and not as raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.title;
}

// WithParamInterface and not TestWithParam, because FrameChainTest already brings in
// ::testing::Test and a second copy of that base would be ambiguous.
class LeaveFunctionTest : public FrameChainTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveFunctionTest, LeavesTheRightFramesAndReleasesThem) {
  const LeaveCase& c = GetParam();
  const int64_t before = ostrel_live_frames();
  for (const char* name : c.entered) enter_function(name);
  leave_function(c.mode);
  EXPECT_EQ(chain(), c.remaining);
  // The root was counted in `before` and is also listed in `remaining`, hence the minus one. With
  // "f" and "g" entered and "g" left, two names remain and the count has grown by 1.
  EXPECT_EQ(ostrel_live_frames() - before, static_cast<int64_t>(c.remaining.size()) - 1);
}

// Mode 0 first climbs past the try frames and then leaves one function: from f, g, try, try it
// drops both try frames and g, and f stays. Mode 1 leaves just the current frame, so f, try ends
// at f.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveFunctionTest,
    ::testing::Values(
        LeaveCase{"ReturnFromFunction", {"f", "g"}, 0, {"ROOTS", "f"}},
        LeaveCase{"ReturnPopsTryFrameAndFunctionTogether", {"f", try_block_marker}, 0, {"ROOTS"}},
        LeaveCase{"ReturnPopsEveryTryFrame",
                  {"f", "g", try_block_marker, try_block_marker},
                  0,
                  {"ROOTS", "f"}},
        LeaveCase{"EndOfTryBlockPopsOnlyTheTryFrame", {"f", try_block_marker}, 1, {"ROOTS", "f"}},
        LeaveCase{"CopyOfTheMarkerTextIsNoTryFrame", {"f", marker_copy}, 0, {"ROOTS", "f"}}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.title); });

// Here no pool frame but the root is in use, so both guards can leave on the short path, by
// storing their caller as current. The final count of 1 is the root.
TEST_F(FrameChainTest, GuardsEnterAndLeave) {
  {
    ostrel_frame f("f");
    {
      ostrel_frame g("g");
      EXPECT_EQ(chain(), Names({"ROOTS", "f", "g"}));
    }
    EXPECT_EQ(chain(), Names({"ROOTS", "f"}));
  }
  EXPECT_EQ(chain(), Names({"ROOTS"}));
  EXPECT_EQ(ostrel_live_frames(), 1);
}

// The two enter_function calls raise `irregular`, so the destructor of `f` takes the slow path. It
// finds its frame above the current one and must release "g" and the try frame before the root
// becomes current.
TEST_F(FrameChainTest, GuardLeavesTheFramesItsBodyDidNotLeave) {
  {
    ostrel_frame f("f");
    enter_function("g");
    enter_function(try_block_marker);
    EXPECT_EQ(chain(), Names({"ROOTS", "f", "g", "<try>"}));
  }
  EXPECT_EQ(chain(), Names({"ROOTS"}));
  EXPECT_EQ(ostrel_live_frames(), 1);
}

// The second OSTREL_INIT cuts the frame of `f` out of the chain while the guard is still alive.
// When the guard ends, "g" has to stay current; storing the guard's caller would bring back the
// root of the released stack.
TEST_F(FrameChainTest, GuardOfAnEarlierStackLeavesNothing) {
  {
    ostrel_frame f("f");
    OSTREL_INIT();
    enter_function("g");
  }
  EXPECT_EQ(chain(), Names({"ROOTS", "g"}));
  leave_function(0);
  EXPECT_EQ(ostrel_live_frames(), 1);
}

// `g` leaves while the try frame keeps `irregular` above zero, so the slow path must also handle a
// guard whose frame is the current one. Leaving the try frame lowers the count again before `h` is
// entered.
TEST_F(FrameChainTest, GuardsLeaveInsideAndAfterATryFrame) {
  ostrel_frame f("f");
  enter_function(try_block_marker);
  {
    ostrel_frame g("g");
    EXPECT_EQ(chain(), Names({"ROOTS", "f", "<try>", "g"}));
  }
  EXPECT_EQ(chain(), Names({"ROOTS", "f", "<try>"}));
  leave_function(1);
  {
    ostrel_frame h("h");
    EXPECT_EQ(chain(), Names({"ROOTS", "f", "h"}));
  }
  EXPECT_EQ(chain(), Names({"ROOTS", "f"}));
  // The root and the frame of `f`, whose guard is still alive here.
  EXPECT_EQ(ostrel_live_frames(), 2);
}

// `h` and `g` belong to the new stack and must leave normally, although `f` from the old one is
// still waiting. Their leaving must not make `irregular` look like zero, or `f` would end on the
// short path and make its old caller current.
TEST_F(FrameChainTest, GuardsOfANewStackLeaveWhileAGuardOfTheEarlierOneWaits) {
  {
    ostrel_frame f("f");
    OSTREL_INIT();
    {
      ostrel_frame g("g");
      {
        ostrel_frame h("h");
        EXPECT_EQ(chain(), Names({"ROOTS", "g", "h"}));
      }
      EXPECT_EQ(chain(), Names({"ROOTS", "g"}));
    }
    EXPECT_EQ(chain(), Names({"ROOTS"}));
  }
  EXPECT_EQ(chain(), Names({"ROOTS"}));
  EXPECT_EQ(ostrel_live_frames(), 1);
}

// A guard below a frame of the pool, raising through the handler given.
void raise_below_pool_frame(handler_record* h) {
  // The guard comes first so that its frame lies between the handler's frame and "pooled". By the
  // time its destructor runs, the raise has already made the handler's frame current, and the
  // guard's frame is no longer in the chain.
  ostrel_frame frame("guarded");
  enter_function("pooled");
  raise_common(h, predefined_exception, "file", 1, 1);
}

TEST_F(FrameChainTest, UnwoundGuardsLeaveThePoolFramesBelowThemToTheHandlersPop) {
  // Its address is what identifies the try block; the value is not used.
  const char identity = 0;
  enter_function(try_block_marker);
  trace_frame* try_frame = ostrel_current_frame;
  handler_record* h = push_handler(&identity);
  try {
    raise_below_pool_frame(h);
  } catch (const ostrel_raise&) {
  }
  // The guard's frame was unwound with its call; the pool's frame below it
  // stays linked below the handler's frame until the handler's pop.
  EXPECT_EQ(ostrel_current_frame, try_frame);
  // An assertion that ends the test, since the next lines read through this pointer.
  ASSERT_NE(try_frame->callee, nullptr);
  EXPECT_EQ(std::string(try_frame->callee->name), "pooled");
  EXPECT_EQ(try_frame->callee->callee, nullptr);
  // The root, the try frame and "pooled". The guard's frame has left the chain and is not counted.
  EXPECT_EQ(ostrel_live_frames(), 3);
  pop_handler(h);
  EXPECT_EQ(try_frame->callee, nullptr);
  EXPECT_EQ(ostrel_live_frames(), 2);
  leave_function(1);
  EXPECT_EQ(chain(), Names({"ROOTS"}));
  EXPECT_EQ(ostrel_live_handlers(), 0);
}

TEST_F(FrameChainTest, HandlersCountLevelsAndKeepTheFirstTarget) {
  // Two objects with equal values still have different addresses, which is what tells the two
  // targets apart.
  const char first = 0, second = 0;
  enter_function(try_block_marker);
  trace_frame* frame = ostrel_current_frame;
  handler_record* h1 = push_handler(&first);
  handler_record* h2 = push_handler(&second);
  EXPECT_EQ(h1->frame, frame);
  EXPECT_EQ(h1->level, 1);
  EXPECT_EQ(h2->level, 2);
  EXPECT_EQ(frame->open_handlers, 2);
  // Opening the second handler leaves the target alone: a frame resumes in one place, and the
  // level carried by the raise tells which handler was meant.
  EXPECT_EQ(frame->jump_target, &first);
  EXPECT_EQ(frame->handlers, h1);
  EXPECT_EQ(h1->next, h2);
  EXPECT_EQ(ostrel_live_handlers(), 2);

  // A raise through the second handler resumes at the frame's target with level 2.
  try {
    raise_common(h2, predefined_exception, "model.vesk", 12, 1);
  } catch (const ostrel_raise& raised) {
    EXPECT_EQ(raised.target, &first);
    EXPECT_EQ(raised.level, 2);
  }
  // Closing the second handler lowers the count from 2 to 1, which is not enough to drop the
  // exception record; closing the first brings it to 0 and releases the record.
  pop_handler(h2);
  EXPECT_EQ(frame->open_handlers, 1);
  EXPECT_EQ(frame->handlers, h1);
  EXPECT_EQ(h1->next, nullptr);
  EXPECT_NE(frame->exception, nullptr) << "kept while a handler is still open";
  pop_handler(h1);
  EXPECT_EQ(frame->open_handlers, 0);
  EXPECT_EQ(frame->handlers, nullptr);
  EXPECT_EQ(frame->exception, nullptr);
  EXPECT_EQ(ostrel_live_handlers(), 0);
  leave_function(1);
  EXPECT_EQ(chain(), Names({"ROOTS"}));
}

TEST_F(FrameChainTest, RaiseMakesTheHandlersFrameCurrentAndRecordsTheException) {
  const char identity = 0;
  const char* file = "/common/Ostrel/incl/kelvon_predefined";
  enter_function("f");
  enter_function(try_block_marker);
  trace_frame* try_frame = ostrel_current_frame;
  handler_record* h = push_handler(&identity);
  enter_function("g");
  enter_function("h");
  // Without this flag the test would also pass the catch by if nothing had been thrown.
  bool caught = false;
  try {
    raise_common(h, predefined_exception, file, 345, 1);
  } catch (const ostrel_raise& raised) {
    caught = true;
    EXPECT_EQ(raised.target, &identity);
    EXPECT_EQ(raised.level, 1);
  }
  ASSERT_TRUE(caught);
  EXPECT_EQ(ostrel_current_frame, try_frame);
  EXPECT_EQ(current_exception(), predefined_exception);
  EXPECT_EQ(exception_line(), 345);
  EXPECT_EQ(exception_column(), 1);
  // Compares addresses: the record keeps the pointer it was given and does not copy the file name.
  EXPECT_EQ(exception_file(), file);
  // The abandoned frames stay linked below the handler's frame until its pop.
  EXPECT_EQ(std::string(try_frame->callee->name), "g");
  // The root, "f", the try frame, "g" and "h". The pop releases the last two, which leaves 3.
  EXPECT_EQ(ostrel_live_frames(), 5);
  pop_handler(h);
  EXPECT_EQ(try_frame->callee, nullptr);
  EXPECT_EQ(ostrel_live_frames(), 3);
  leave_function(1);
  EXPECT_EQ(chain(), Names({"ROOTS", "f"}));
}

// Two calls below the try block, the second raising through the handler.
int depth_two(handler_record* h) {
  ostrel_frame frame("depth_two");
  EXPECT_EQ(chain(), Names({"ROOTS", "caller", "<try>", "depth_one", "depth_two"}));
  raise_common(h, predefined_exception, "file", 1, 1);
}

int depth_one(handler_record* h) {
  ostrel_frame frame("depth_one");
  // The addition is never carried out, because depth_two leaves by an exception. The -1 expected
  // by the caller can therefore come only from `on_raise`.
  return depth_two(h) + 1;
}

TEST_F(FrameChainTest, RaiseTwoFramesDeepIsCaughtInTheFunctionThatOpenedTheBlock) {
  ostrel_frame frame("caller");
  trace_frame* caller = ostrel_current_frame;
  // ostrel_try pops its handler and leaves the try frame before it calls `on_raise`, so the second
  // lambda already sees the caller's frame as current.
  int result = ostrel_try([](handler_record* h) { return depth_one(h); },
                          [&] {
                            EXPECT_EQ(ostrel_current_frame, caller);
                            return -1;
                          });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(chain(), Names({"ROOTS", "caller"}));
  EXPECT_EQ(ostrel_live_frames(), 2) << "the try frame and both abandoned frames are released";
  EXPECT_EQ(ostrel_live_handlers(), 0);
}

TEST_F(FrameChainTest, BodyWithoutRaiseLeavesTheStackAsBefore) {
  ostrel_frame frame("caller");
  const Names before = chain();
  const int64_t frames = ostrel_live_frames();
  bool raised = false;
  int result = ostrel_try(
      [](handler_record* h) {
        EXPECT_NE(h, nullptr);
        EXPECT_EQ(chain(), Names({"ROOTS", "caller", "<try>"}));
        // This guard ends before ostrel_try pops the handler, so the try frame is current again by
        // then.
        ostrel_frame inner("inner");
        return 42;
      },
      [&] {
        raised = true;
        return 0;
      });
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(raised);
  EXPECT_EQ(chain(), before);
  EXPECT_EQ(ostrel_live_frames(), frames);
  EXPECT_EQ(ostrel_live_handlers(), 0);
  EXPECT_EQ(current_exception(), nullptr);
}

// The inner block catches the exception first, sees a target that is not its own and throws it on
// without popping its handler. The outer pop then releases the inner try frame, which still holds
// that handler.
TEST_F(FrameChainTest, RaiseThroughAnOuterHandlerPassesAnInnerTryBlock) {
  ostrel_frame frame("caller");
  bool inner_caught = false;
  int result = ostrel_try(
      [&](handler_record* outer) {
        ostrel_frame middle("middle");
        return ostrel_try(
            [&](handler_record*) -> int {
              ostrel_frame deep("deep");
              raise_common(outer, predefined_exception, "file", 1, 1);
            },
            [&] {
              inner_caught = true;
              return 1;
            });
      },
      [] { return 2; });
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(inner_caught);
  EXPECT_EQ(chain(), Names({"ROOTS", "caller"}));
  EXPECT_EQ(ostrel_live_frames(), 2);
  EXPECT_EQ(ostrel_live_handlers(), 0) << "the inner block's handler goes with its frame";
}

TEST_F(FrameChainTest, TryBlocksWorkAgainAfterARaise) {
  ostrel_frame frame("caller");
  // Later rounds run on frames taken back from the free list. enter_function does not reset
  // `callee`, `handlers` or `exception`, so a field left set by the raise would show up here.
  for (int round = 0; round < 3; ++round) {
    // The body returns void, which exercises the other branch of ostrel_try; `on_raise` must then
    // return void as well.
    ostrel_try([](handler_record* h) { raise_common(h, predefined_exception, "f", 1, 1); }, [] {});
    int value = ostrel_try([&](handler_record*) { return round; }, [] { return -1; });
    EXPECT_EQ(value, round);
    EXPECT_EQ(chain(), Names({"ROOTS", "caller"}));
  }
  EXPECT_EQ(ostrel_live_frames(), 2);
}

// `stop` is a plain function pointer, so the lambdas given for it cannot capture anything.
struct FatalCase {
  const char* title;
  void (*stop)();
  const char* expected_stderr;
};

void PrintTo(const FatalCase& c, std::ostream* os) {
  *os << c.title;
}

class FatalStopTest : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalStopTest, WritesTheMessageToStandardErrorAndExitsWithOne) {
  const FatalCase& c = GetParam();
  // The statement runs in a child process, so the exit does not end the test program. Clearing
  // errno first fixes the description at "Success", whatever earlier calls left there.
  EXPECT_EXIT(
      {
        errno = 0;
        c.stop();
      },
      ::testing::ExitedWithCode(1), exactly(c.expected_stderr));
}

// Some messages end in a new line of their own, which puts the ": Success" that follows on the
// next line.
INSTANTIATE_TEST_SUITE_P(
    Cases, FatalStopTest,
    ::testing::Values(FatalCase{"RuntimeFatal",
                                [] { runtime_fatal("memory full in exceptions init"); },
                                "memory full in exceptions init: Success\n"},
                      FatalCase{"UnexpectedCodeReached", [] { unexpected_code_reached(); },
                                "unexpected code reached\n: Success\n"},
                      FatalCase{"RaiseWithoutHandler",
                                [] {
                                  OSTREL_INIT();
                                  raise_common(nullptr, predefined_exception, "file", 1, 1);
                                },
                                "exception raised outside any try block: Success\n"},
                      FatalCase{"LeaveTheRoot",
                                [] {
                                  OSTREL_INIT();
                                  // The root has no caller, so the inline path of leave_function
                                  // refuses it and the slow path stops the run.
                                  leave_function(0);
                                },
                                "no frame to leave in exceptions leave_function: Success\n"},
                      FatalCase{"HandlerInAGuardsFrame",
                                [] {
                                  OSTREL_INIT();
                                  // Makes a guard's frame current. Its handler fields are never
                                  // set, so push_handler has to stop before using them.
                                  ostrel_frame guard("f");
                                  static const char identity = 0;
                                  push_handler(&identity);
                                },
                                "handler outside a try frame in exceptions push_handler: "
                                "Success\n"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.title); });

TEST(FatalStopTest, RuntimeFatalDescribesTheLastSystemError) {
  EXPECT_EXIT(
      {
        errno = ENOMEM;
        runtime_fatal("memory full in exceptions enter_function");
      },
      ::testing::ExitedWithCode(1),
      exactly("memory full in exceptions enter_function: Cannot allocate memory\n"));
}

TEST(FatalStopTest, EnterFunctionBeforeInitStops) {
  // A fresh process, in which OSTREL_INIT has not run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The default style forks, and the child would inherit the stack made by earlier tests, so
  // enter_function would succeed. The threadsafe style starts the program anew, and the current
  // frame is still null.
  EXPECT_EXIT(
      {
        errno = 0;
        enter_function("f");
      },
      ::testing::ExitedWithCode(1),
      exactly("stack not initialized, was OSTREL_INIT () called in C ?\n: Success\n"));
}

}  // namespace
