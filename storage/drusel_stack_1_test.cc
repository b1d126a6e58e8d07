// Tests of exploration stacks on a small model: push, swap, reject and pop, copies
// with and without successor lists, every print format, the overflow procedures,
// want of memory and every argument error. The edge layout is fixed once per
// process, so every case runs in a child of its own.
#include "storage/drusel_stack_1.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "storage/drusel_edge.h"
#include "storage/drusel_edge_testing.h"
#include "storage/drusel_plug.h"
#include "storage/drusel_plug_testing.h"

namespace {

// Checks exploration stacks by running short scenarios in child processes and comparing what each
// child prints, and often its exit status, with fixed text. A scenario first fixes the edge layout
// through init_stack_layout, then builds a stack with new_stack or three_items and turns it into
// text with summary or a captured printout. Breadth is the sum of the successor lists of all
// items, so the figures can be followed by hand: creating a list adds its length, and a swap or
// reject takes one away. Failure cases come as tables of actions, each run in a fresh child, since
// an argument error ends the process.
constexpr int kErrorStatus = 1;
// With this order the list of s0 reads b>s1 a>s2 b>s3 c>s4 a>s5. With kOrderIncreasing it is
// sorted by label and then by state: a>s2 a>s5 b>s1 b>s3 c>s4. The first entry is what a swap or
// reject takes, so the expected texts depend on the order chosen.
constexpr unsigned kOrderTail = 1;
constexpr unsigned kOrderIncreasing = 3;

fake_state s0 = fake_state_of(0);
fake_state s1 = fake_state_of(1);

// The layout is set once per process and before any stack is used, so each child calls this first
// and the parent test process does not call it at all.
void init_stack_layout() {
  install_fake_model();
  DRUSEL_INIT_STACK_1();
}

// A null overflow selects the default procedure, which is why stacks made without one name
// DRUSEL_OVERFLOW_SIGNAL_STACK_1 in their information printout.
DRUSEL_STACK_1 new_stack(unsigned order, DRUSEL_OVERFLOW_STACK_1 overflow = nullptr) {
  DRUSEL_STACK_1 stack;
  DRUSEL_CREATE_STACK_1(&stack, order, overflow);
  return stack;
}

std::string figures(DRUSEL_STACK_1 stack) {
  std::string text = "depth=";
  text.append(std::to_string(DRUSEL_DEPTH_STACK_1(stack)));
  text.append(" breadth=").append(std::to_string(DRUSEL_BREADTH_STACK_1(stack)));
  return text;
}

/// Figures, and for a stack with a top item its state, its label and its list.
std::string summary(DRUSEL_STACK_1 stack) {
  std::string text = figures(stack);
  // The top accessors end the process with errors 950 to 953 on an empty stack, so the text stops
  // here before any of them is called.
  if (DRUSEL_EMPTY_STACK_1(stack)) return text.append(" empty");
  text.append(" top=").append(printed_text([&](FILE* f) {
    DRUSEL_PRINT_LABEL(f, DRUSEL_TOP_LABEL_STACK_1(stack));
    std::fputc('>', f);
    DRUSEL_PRINT_STATE(f, DRUSEL_TOP_STATE_STACK_1(stack));
  }));
  text.append(DRUSEL_EXPLORED_STACK_1(stack) ? " explored" : " list=");
  return text.append(fake_list_text(DRUSEL_TOP_EDGE_STACK_1(stack), false));
}

/// A stack of three items: the base s0 (no label) with the list a>s5 b>s1 b>s3
/// c>s4, the item a>s2 with an empty list, and the top item b>s1 with a>s6 c>s7.
DRUSEL_STACK_1 three_items(DRUSEL_OVERFLOW_STACK_1 overflow) {
  // With the list of s0 in increasing order, a>s2 comes first and the swap makes it the second
  // item. Breadth ends at 4 + 0 + 2 = 6 and depth at 3, the figures that the copy and overflow
  // cases below start from.
  DRUSEL_STACK_1 stack = new_stack(kOrderIncreasing, overflow);
  DRUSEL_PUSH_STACK_1(stack, nullptr, &s0);
  DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);
  DRUSEL_SWAP_STACK_1(stack);
  uint32_t label = kLabelB;
  // Pushed directly and not by a swap, so no list loses an entry: b>s1 stays in the base item's
  // list as well. The push copies the label and the state, so the local variable may go out of
  // scope.
  DRUSEL_PUSH_STACK_1(stack, &label, &s1);
  DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);
  return stack;
}

// Follows one exploration step by step. Breadth is 5 with the list of s0, 4 after the swap, 6 with
// the two successors of s1, 5 after the reject and 4 after the second swap. It stays 4 through the
// next two pops, because a popped item has no successors left to subtract.
TEST(DruselStack, PushSwapRejectPop) {
  drusel_child_result outcome = drusel_run_in_child([] {
    init_stack_layout();
    DRUSEL_STACK_1 stack = new_stack(kOrderTail);
    std::string text = std::string("new: ").append(summary(stack));
    DRUSEL_PUSH_STACK_1(stack, nullptr, &s0);
    text.append("\npush: ").append(summary(stack));
    DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);
    text.append("\ncreate: ").append(summary(stack));
    DRUSEL_SWAP_STACK_1(stack);
    text.append("\nswap: ").append(summary(stack));
    DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);
    text.append("\ncreate: ").append(summary(stack));
    DRUSEL_REJECT_STACK_1(stack);
    text.append("\nreject: ").append(summary(stack));
    DRUSEL_SWAP_STACK_1(stack);
    DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);  // s7 has no successors
    text.append("\nswap, create: ").append(summary(stack));
    DRUSEL_POP_STACK_1(stack);
    text.append("\npop: ").append(summary(stack));
    DRUSEL_POP_STACK_1(stack);
    text.append("\npop: ").append(summary(stack));
    // The base item still holds four successors and a pop of an unexplored item is refused, so
    // they are given up first. Breadth drops from 4 to 0 in one step.
    DRUSEL_DELETE_TOP_EDGE_STACK_1(stack);
    text.append("\ndelete edges: ").append(summary(stack));
    DRUSEL_POP_STACK_1(stack);
    text.append("\npop: ").append(summary(stack));
    DRUSEL_DELETE_STACK_1(&stack);
    text.append(stack == nullptr ? "\ndeleted" : "\nkept");
    std::fputs(text.c_str(), stdout);
  });
  EXPECT_EQ(outcome.status, 0);
  // The base item was pushed without a label: its label bytes are cleared (a).
  EXPECT_EQ(outcome.output,
            "new: depth=0 breadth=0 empty\n"
            "push: depth=1 breadth=0 top=a>s0 explored\n"
            "create: depth=1 breadth=5 top=a>s0 list=b>s1 a>s2 b>s3 c>s4 a>s5\n"
            "swap: depth=2 breadth=4 top=b>s1 explored\n"
            "create: depth=2 breadth=6 top=b>s1 list=a>s6 c>s7\n"
            "reject: depth=2 breadth=5 top=b>s1 list=c>s7\n"
            "swap, create: depth=3 breadth=4 top=c>s7 explored\n"
            "pop: depth=2 breadth=4 top=b>s1 explored\n"
            "pop: depth=1 breadth=4 top=a>s0 list=a>s2 b>s3 c>s4 a>s5\n"
            "delete edges: depth=1 breadth=0 top=a>s0 explored\n"
            "pop: depth=0 breadth=0 empty\n"
            "deleted");
}

// Rejecting the first successor must equal visiting it and coming straight back: both ways leave
// depth 1 and breadth 5 - 1 = 4, with a>s2 as the next successor.
TEST(DruselStack, SwapThenPopLeavesWhatRejectLeaves) {
  drusel_child_result outcome = drusel_run_in_child([] {
    init_stack_layout();
    DRUSEL_STACK_1 swapped = new_stack(kOrderTail);
    DRUSEL_STACK_1 rejected = new_stack(kOrderTail);
    for (DRUSEL_STACK_1 stack : {swapped, rejected}) {
      DRUSEL_PUSH_STACK_1(stack, nullptr, &s0);
      DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);
    }
    DRUSEL_SWAP_STACK_1(swapped);
    DRUSEL_POP_STACK_1(swapped);
    DRUSEL_REJECT_STACK_1(rejected);
    std::string text = summary(swapped);
    text.append("\n").append(summary(rejected));
    std::fputs(text.c_str(), stdout);
  });
  EXPECT_EQ(outcome.output,
            "depth=1 breadth=4 top=a>s0 list=a>s2 b>s3 c>s4 a>s5\n"
            "depth=1 breadth=4 top=a>s0 list=a>s2 b>s3 c>s4 a>s5");
}

// Prints one fixed path in each format, 0 to 5, and compares the whole text. Items are numbered in
// printing order, so the top item c>s7 is #3 from the base and #1 from the top.
TEST(DruselStackPrint, EveryFormat) {
  drusel_child_result outcome = drusel_run_in_child([] {
    init_stack_layout();
    // Base s0, then b>s1 (its successor a>s6 rejected), then c>s7 on top.
    DRUSEL_STACK_1 stack = new_stack(kOrderTail);
    DRUSEL_PUSH_STACK_1(stack, nullptr, &s0);
    DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);
    DRUSEL_SWAP_STACK_1(stack);
    DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);
    DRUSEL_REJECT_STACK_1(stack);
    DRUSEL_SWAP_STACK_1(stack);
    std::string text;
    // Formats 3 and 5 go from top to base. The second 2 would give a different text if either of
    // them had left the items reversed.
    for (unsigned format : {0u, 1u, 2u, 3u, 4u, 5u, 2u}) {
      DRUSEL_FORMAT_STACK_1(stack, format);
      text.append("== ").append(std::to_string(format)).append("\n");
      text.append(printed_text([&](FILE* f) { DRUSEL_PRINT_STACK_1(f, stack); }));
    }
    std::fputs(text.c_str(), stdout);
  });
  EXPECT_EQ(outcome.status, 0);
  // The base item shows none as its label, although summary prints its cleared label bytes as a,
  // because no transition led to it. The \1 and \2 are single control bytes that belong to the
  // printed text.
  const std::string from_base_items =
      "\t stack item #1 at address 0x@:\n\t\t \1label: \2none\n\t\t state: s0\n"
      "\t stack item #2 at address 0x@:\n\t\t \1label: \2\"b\"\n\t\t state: s1\n"
      "\t stack item #3 at address 0x@:\n\t\t \1label: \2\"c\" \1(hidden)\2\n\t\t state: s7\n";
  const std::string from_base_heading =
      "stack contents at address 0x@:\n\t order of items: from base to top\n\n";
  // What remains of the five successors of s0 after the first swap took b>s1. The other two items
  // have no_edges: s1 lost a>s6 to the reject and c>s7 to the swap, and no list was created for
  // s7.
  const std::string base_edges =
      "\t\t edges: edge list with 4 items:\n\n"
      "\t\t edge list item #1 at address 0x@:\n"
      "\t\t\t label: a\n\t\t\t next state: s2\n\t\t\t mark: 0x0000000000000000\n\n"
      "\t\t edge list item #2 at address 0x@:\n"
      "\t\t\t label: b\n\t\t\t next state: s3\n\t\t\t mark: 0x0000000000000000\n\n"
      "\t\t edge list item #3 at address 0x@:\n"
      "\t\t\t label: c\n\t\t\t next state: s4\n\t\t\t mark: 0x0000000000000000\n\n"
      "\t\t edge list item #4 at address 0x@:\n"
      "\t\t\t label: a\n\t\t\t next state: s5\n\t\t\t mark: 0x0000000000000000\n\n";
  const std::string no_edges = "\t\t edges: edge list with 0 items:\n\n";
  // Addresses differ between runs and appear masked as 0x@. The expected total size is 48 bytes
  // plus 32 for each successor, here 48 + 4 * 32 = 176; depth does not enter into it. Format 1
  // prints two labels for three items, as no transition belongs to the base item.
  EXPECT_EQ(
      drusel_masked(outcome.output),
      "== 0\n"
      "stack information at address 0x@:\n"
      "\t number of in-depth items: 3\n"
      "\t number of in-breadth items: 4\n"
      "\t item order: 1\n"
      "\t edge size in bytes: 32\n"
      "\t total size in bytes: 176\n"
      "\t overflow procedure: DRUSEL_OVERFLOW_SIGNAL_STACK_1()\n"
      "== 1\n"
      "\"b\"\n"
      "\"c\" \1(hidden)\2\n"
      "== 2\n" +
          from_base_heading + from_base_items +
          "== 3\n"
          "stack contents at address 0x@:\n\t order of items: from top to base\n\n"
          "\t stack item #1 at address 0x@:\n\t\t \1label: \2\"c\" \1(hidden)\2\n"
          "\t\t state: s7\n"
          "\t stack item #2 at address 0x@:\n\t\t \1label: \2\"b\"\n\t\t state: s1\n"
          "\t stack item #3 at address 0x@:\n\t\t \1label: \2none\n\t\t state: s0\n"
          "== 4\n" +
          from_base_heading +
          "\t stack item #1 at address 0x@:\n\t\t \1label: \2none\n\t\t state: s0\n" + base_edges +
          "\t stack item #2 at address 0x@:\n\t\t \1label: \2\"b\"\n\t\t state: s1\n" + no_edges +
          "\t stack item #3 at address 0x@:\n\t\t \1label: \2\"c\" \1(hidden)\2\n"
          "\t\t state: s7\n" +
          no_edges +
          "== 5\n"
          "stack contents at address 0x@:\n\t order of items: from top to base\n\n"
          "\t stack item #1 at address 0x@:\n\t\t \1label: \2\"c\" \1(hidden)\2\n"
          "\t\t state: s7\n" +
          no_edges + "\t stack item #2 at address 0x@:\n\t\t \1label: \2\"b\"\n\t\t state: s1\n" +
          no_edges + "\t stack item #3 at address 0x@:\n\t\t \1label: \2none\n\t\t state: s0\n" +
          base_edges +
          // Printing leaves the items in their order.
          "== 2\n" + from_base_heading + from_base_items);
}

// With the base item alone the path has no transition, so format 1 prints no line at all, while
// format 2 still shows the item.
TEST(DruselStackPrint, OneItem) {
  drusel_child_result outcome = drusel_run_in_child([] {
    init_stack_layout();
    DRUSEL_STACK_1 stack = new_stack(kOrderTail);
    DRUSEL_PUSH_STACK_1(stack, nullptr, &s0);
    std::string text;
    for (unsigned format : {1u, 2u}) {
      DRUSEL_FORMAT_STACK_1(stack, format);
      text.append("== ").append(std::to_string(format)).append("\n");
      text.append(printed_text([&](FILE* f) { DRUSEL_PRINT_STACK_1(f, stack); }));
    }
    std::fputs(text.c_str(), stdout);
  });
  EXPECT_EQ(drusel_masked(outcome.output),
            "== 1\n"
            "== 2\n"
            "stack contents at address 0x@:\n\t order of items: from base to top\n\n"
            "\t stack item #1 at address 0x@:\n\t\t \1label: \2none\n\t\t state: s0\n");
}

// Format 4 is set before the purge, yet the print afterwards gives the information text, so the
// format went back to 0. Order 3 and the overflow procedure stay as they were, and with breadth 0
// the total falls from 240 to 48 bytes.
TEST(DruselStack, PurgeEmptiesAndResetsTheFormat) {
  drusel_child_result outcome = drusel_run_in_child([] {
    init_stack_layout();
    DRUSEL_STACK_1 stack = three_items(DRUSEL_OVERFLOW_IGNORE_STACK_1);
    DRUSEL_FORMAT_STACK_1(stack, 4);
    DRUSEL_PURGE_STACK_1(stack);
    std::string text = summary(stack);
    text.append("\n").append(printed_text([&](FILE* f) { DRUSEL_PRINT_STACK_1(f, stack); }));
    std::fputs(text.c_str(), stdout);
  });
  EXPECT_EQ(drusel_masked(outcome.output),
            "depth=0 breadth=0 empty\n"
            "stack information at address 0x@:\n"
            "\t number of in-depth items: 0\n"
            "\t number of in-breadth items: 0\n"
            "\t item order: 3\n"
            "\t edge size in bytes: 32\n"
            "\t total size in bytes: 48\n"
            "\t overflow procedure: DRUSEL_OVERFLOW_IGNORE_STACK_1()\n");
}

TEST(DruselStack, CopiesWithAndWithoutSuccessors) {
  drusel_child_result outcome = drusel_run_in_child([] {
    init_stack_layout();
    DRUSEL_STACK_1 source = three_items(DRUSEL_OVERFLOW_IGNORE_STACK_1);
    DRUSEL_FORMAT_STACK_1(source, 1);
    std::string text = std::string("source: ").append(summary(source));

    // The destination's own items go; order, format and overflow procedure come
    // from the source.
    DRUSEL_STACK_1 full = new_stack(0);
    // Gives the destination a depth of 1 and a breadth of 2 of its own. Had they survived the
    // copy, full would report 4 and 8 instead of the source's 3 and 6.
    DRUSEL_PUSH_STACK_1(full, nullptr, &s1);
    DRUSEL_CREATE_TOP_EDGE_STACK_1(full);
    DRUSEL_COPY_STACK_1(full, source, true);
    text.append("\nfull: ").append(summary(full));
    text.append("\npath: ").append(printed_text([&](FILE* f) { DRUSEL_PRINT_STACK_1(f, full); }));
    // The path just printed came out without a format being set on full, so format 1 was copied.
    // Format 0 now shows the order and the overflow procedure that replaced order 0 and the
    // default.
    DRUSEL_FORMAT_STACK_1(full, 0);
    text.append(printed_text([&](FILE* f) { DRUSEL_PRINT_STACK_1(f, full); }));

    DRUSEL_STACK_1 bare = new_stack(0);
    DRUSEL_COPY_STACK_1(bare, source, false);
    text.append("bare: ").append(summary(bare));
    // Without lists each copied item is already explored, so bare can be popped at once, where
    // full would first need its top list deleted.
    DRUSEL_POP_STACK_1(bare);
    text.append("\nbare popped: ").append(summary(bare));
    DRUSEL_POP_STACK_1(bare);
    text.append("\nbare popped: ").append(summary(bare));

    // The copies hold lists of their own.
    DRUSEL_DELETE_TOP_EDGE_STACK_1(source);
    // Works because the list was deleted just before. The next pop needs no such step, since no
    // list was ever created for a>s2.
    DRUSEL_POP_STACK_1(source);
    DRUSEL_POP_STACK_1(source);
    DRUSEL_DELETE_TOP_EDGE_STACK_1(source);
    text.append("\nsource emptied: ").append(summary(source));
    text.append("\nfull: ").append(summary(full));
    DRUSEL_DELETE_STACK_1(&source);
    // The source is gone by now, so a>s6 can come only from full's own list. Depth goes from 3 to
    // 4 and breadth from 6 to 5.
    DRUSEL_SWAP_STACK_1(full);
    text.append("\nfull swapped: ").append(summary(full));
    DRUSEL_DELETE_STACK_1(&full);
    DRUSEL_DELETE_STACK_1(&bare);
    std::fputs(text.c_str(), stdout);
  });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(drusel_masked(outcome.output),
            "source: depth=3 breadth=6 top=b>s1 list=a>s6 c>s7\n"
            "full: depth=3 breadth=6 top=b>s1 list=a>s6 c>s7\n"
            "path: \"a\"\n\"b\"\n"
            "stack information at address 0x@:\n"
            "\t number of in-depth items: 3\n"
            "\t number of in-breadth items: 6\n"
            "\t item order: 3\n"
            "\t edge size in bytes: 32\n"
            "\t total size in bytes: 240\n"
            "\t overflow procedure: DRUSEL_OVERFLOW_IGNORE_STACK_1()\n"
            "bare: depth=3 breadth=0 top=b>s1 explored\n"
            "bare popped: depth=2 breadth=0 top=a>s2 explored\n"
            "bare popped: depth=1 breadth=0 top=a>s0 explored\n"
            "source emptied: depth=1 breadth=0 top=a>s0 explored\n"
            "full: depth=3 breadth=6 top=b>s1 list=a>s6 c>s7\n"
            "full swapped: depth=4 breadth=5 top=a>s6 explored");
}

// Calls each procedure directly on a stack of 3 items and 6 successors. The printout names the
// procedure stored in the stack, not the one called, so the abort case also reads
// DRUSEL_OVERFLOW_SIGNAL_STACK_1.
TEST(DruselStackOverflow, SignalAbortAndIgnore) {
  struct Case {
    DRUSEL_OVERFLOW_STACK_1 overflow;
    int status;
    const char* expected;
  };
  const char* information =
      "stack overflow at address 0x@:\n"
      "stack information at address 0x@:\n"
      "\t number of in-depth items: 3\n"
      "\t number of in-breadth items: 6\n"
      "\t item order: 3\n"
      "\t edge size in bytes: 32\n"
      "\t total size in bytes: 240\n"
      "\t overflow procedure: DRUSEL_OVERFLOW_SIGNAL_STACK_1()\n";
  const Case cases[] = {
      {DRUSEL_OVERFLOW_SIGNAL_STACK_1, 0, information},
      {DRUSEL_OVERFLOW_ABORT_STACK_1, kErrorStatus, information},
      {DRUSEL_OVERFLOW_IGNORE_STACK_1, 0, ""},
  };
  for (const Case& c : cases) {
    drusel_child_result outcome = drusel_run_in_child([&] {
      init_stack_layout();
      DRUSEL_STACK_1 stack = three_items(nullptr);  // the default procedure
      // The signal procedure prints the information of format 0. A stack left in that format would
      // print it a second time below in place of the path.
      DRUSEL_FORMAT_STACK_1(stack, 1);
      c.overflow(stack);
      // The stack keeps its own format.
      std::fputs(printed_text([&](FILE* f) { DRUSEL_PRINT_STACK_1(f, stack); }).c_str(), stdout);
    });
    EXPECT_EQ(outcome.status, c.status) << c.expected;
    // Abort ends the child before the path is printed, so the two labels are expected just for
    // status 0.
    EXPECT_EQ(drusel_masked(outcome.output),
              std::string(c.expected) + (c.status == 0 ? "\"a\"\n\"b\"\n" : ""));
  }
}

// Want of memory calls the overflow procedure; what could be stored stays, and the
// figures count it.
TEST(DruselStackOverflow, WantOfMemory) {
  if (!edge_allocation_failures_possible()) GTEST_SKIP() << "allocator of the sanitizer";
  struct Case {
    const char* name;
    std::function<void(DRUSEL_STACK_1)> action;
    // How many edge-sized allocations still succeed once failures are switched on; the next one
    // fails.
    long successes;
    const char* expected;
  };
  // The flag is captured by value because the returned action runs after copy_of has ended.
  // Creating the copy's descriptor uses up none of the counted successes: three are enough for
  // three items.
  auto copy_of = [](bool with_successors) {
    return [=](DRUSEL_STACK_1 source) {
      DRUSEL_STACK_1 copy = new_stack(0, DRUSEL_OVERFLOW_IGNORE_STACK_1);
      DRUSEL_COPY_STACK_1(copy, source, with_successors);
      std::fputs(summary(copy).c_str(), stdout);
    };
  };
  // The counts follow from the order in which a copy allocates: all items first, from the top
  // down, then the lists. Two successes therefore keep b>s1 and a>s2 but not the base, with
  // breadth 0. Four give the three items and the first successor a>s6. Three are exactly enough
  // without lists, so no overflow text appears.
  const Case cases[] = {
      {"push", [](DRUSEL_STACK_1 stack) { DRUSEL_PUSH_STACK_1(stack, nullptr, &s0); }, 0,
       "stack overflow at address 0x@:\n"
       "stack information at address 0x@:\n"
       "\t number of in-depth items: 3\n"
       "\t number of in-breadth items: 6\n"
       "\t number of exceeding items: 1\n"
       "\t item order: 3\n"
       "\t edge size in bytes: 32\n"
       "\t total size in bytes: 240\n"
       "\t overflow procedure: DRUSEL_OVERFLOW_SIGNAL_STACK_1()\n"},
      {"successors",
       [](DRUSEL_STACK_1 stack) {
         // Creating a list on an unexplored item is refused, so the old one goes first. Breadth
         // falls from 6 to 4, and the single success brings it to 5 before the second successor
         // fails.
         DRUSEL_DELETE_TOP_EDGE_STACK_1(stack);
         DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);
         std::fputs(summary(stack).c_str(), stdout);
       },
       1,
       "stack overflow at address 0x@:\n"
       "stack information at address 0x@:\n"
       "\t number of in-depth items: 3\n"
       "\t number of in-breadth items: 5\n"
       "\t number of exceeding items: 1\n"
       "\t item order: 3\n"
       "\t edge size in bytes: 32\n"
       "\t total size in bytes: 208\n"
       "\t overflow procedure: DRUSEL_OVERFLOW_SIGNAL_STACK_1()\n"
       "depth=3 breadth=5 top=b>s1 list=a>s6"},
      // A copy that stops early has the depth and breadth of what it holds.
      // The copy took the source's overflow procedure.
      {"copy of the items", copy_of(true), 2,
       "stack overflow at address 0x@:\n"
       "stack information at address 0x@:\n"
       "\t number of in-depth items: 2\n"
       "\t number of in-breadth items: 0\n"
       "\t number of exceeding items: 1\n"
       "\t item order: 3\n"
       "\t edge size in bytes: 32\n"
       "\t total size in bytes: 48\n"
       "\t overflow procedure: DRUSEL_OVERFLOW_SIGNAL_STACK_1()\n"
       "depth=2 breadth=0 top=b>s1 explored"},
      {"copy of the lists", copy_of(true), 4,
       "stack overflow at address 0x@:\n"
       "stack information at address 0x@:\n"
       "\t number of in-depth items: 3\n"
       "\t number of in-breadth items: 1\n"
       "\t number of exceeding items: 1\n"
       "\t item order: 3\n"
       "\t edge size in bytes: 32\n"
       "\t total size in bytes: 80\n"
       "\t overflow procedure: DRUSEL_OVERFLOW_SIGNAL_STACK_1()\n"
       "depth=3 breadth=1 top=b>s1 list=a>s6"},
      {"copy without lists", copy_of(false), 3, "depth=3 breadth=0 top=b>s1 explored"},
  };
  for (const Case& c : cases) {
    drusel_child_result outcome = drusel_run_in_child([&] {
      init_stack_layout();
      DRUSEL_STACK_1 stack = three_items(DRUSEL_OVERFLOW_SIGNAL_STACK_1);
      // Switched on after three_items has run, so building the starting stack uses up none of the
      // successes.
      fail_edge_allocations(DRUSEL_SIZE_EDGE(), c.successes);
      c.action(stack);
    });
    EXPECT_EQ(outcome.status, 0) << c.name;
    EXPECT_EQ(drusel_masked(outcome.output), c.expected) << c.name;
  }
}

// Runs each misuse in its own child, because the message is followed by the end of the process.
// The error number tells which check refused: two numbers for one function, such as 957 and 958,
// separate an empty stack from a top item in the wrong state.
TEST(DruselStackErrors, EveryMessage) {
  struct Case {
    const char* name;
    std::function<void(DRUSEL_STACK_1)> action;
    const char* expected;
  };
  // Pushes one item without successors, so that a swap or reject gets past the empty-stack check
  // and meets the one for an empty list.
  auto on_explored = [](std::function<void(DRUSEL_STACK_1)> action) {
    return [=](DRUSEL_STACK_1 stack) {
      DRUSEL_PUSH_STACK_1(stack, nullptr, &s0);
      action(stack);
    };
  };
  // Leaves the five successors of s0 in place, so that a second creation or a pop gets past the
  // empty-stack check. Cases without either wrapper run on the empty stack itself.
  auto on_unexplored = [](std::function<void(DRUSEL_STACK_1)> action) {
    return [=](DRUSEL_STACK_1 stack) {
      DRUSEL_PUSH_STACK_1(stack, nullptr, &s0);
      DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);
      action(stack);
    };
  };
  const Case cases[] = {
      {"top state", [](DRUSEL_STACK_1 k) { DRUSEL_TOP_STATE_STACK_1(k); },
       "#950 error in function DRUSEL_TOP_STATE_STACK_1 [drusel_stack_1:#]\n"},
      {"top label", [](DRUSEL_STACK_1 k) { DRUSEL_TOP_LABEL_STACK_1(k); },
       "#951 error in function DRUSEL_TOP_LABEL_STACK_1 [drusel_stack_1:#]\n"},
      {"top edge", [](DRUSEL_STACK_1 k) { DRUSEL_TOP_EDGE_STACK_1(k); },
       "#952 error in function DRUSEL_TOP_EDGE_STACK_1 [drusel_stack_1:#]\n"},
      {"explored", [](DRUSEL_STACK_1 k) { DRUSEL_EXPLORED_STACK_1(k); },
       "#953 error in function DRUSEL_EXPLORED_STACK_1 [drusel_stack_1:#]\n"},
      {"create top edge", DRUSEL_CREATE_TOP_EDGE_STACK_1,
       "#954 error in function DRUSEL_CREATE_TOP_EDGE_STACK_1 [drusel_stack_1:#]\n"},
      {"create top edge twice", on_unexplored(DRUSEL_CREATE_TOP_EDGE_STACK_1),
       "#955 error in function DRUSEL_CREATE_TOP_EDGE_STACK_1 [drusel_stack_1:#]\n"},
      {"delete top edge", DRUSEL_DELETE_TOP_EDGE_STACK_1,
       "#956 error in function DRUSEL_DELETE_TOP_EDGE_STACK_1 [drusel_stack_1:#]\n"},
      {"pop", DRUSEL_POP_STACK_1, "#957 error in function DRUSEL_POP_STACK_1 [drusel_stack_1:#]\n"},
      {"pop unexplored", on_unexplored(DRUSEL_POP_STACK_1),
       "#958 error in function DRUSEL_POP_STACK_1 [drusel_stack_1:#]\n"},
      {"swap", DRUSEL_SWAP_STACK_1,
       "#959 error in function DRUSEL_SWAP_STACK_1 [drusel_stack_1:#]\n"},
      {"swap explored", on_explored(DRUSEL_SWAP_STACK_1),
       "#960 error in function DRUSEL_SWAP_STACK_1 [drusel_stack_1:#]\n"},
      {"reject", DRUSEL_REJECT_STACK_1,
       "#961 error in function DRUSEL_REJECT_STACK_1 [drusel_stack_1:#]\n"},
      {"reject explored", on_explored(DRUSEL_REJECT_STACK_1),
       "#962 error in function DRUSEL_REJECT_STACK_1 [drusel_stack_1:#]\n"},
  };
  const std::string argument_k = "     incorrect value for argument DRUSEL_K\n     quit\n";
  for (const Case& c : cases) {
    drusel_child_result outcome = drusel_run_in_child([&] {
      init_stack_layout();
      c.action(new_stack(kOrderTail));
    });
    EXPECT_EQ(outcome.status, kErrorStatus) << c.name;
    EXPECT_EQ(drusel_masked(outcome.output), std::string(c.expected) + argument_k) << c.name;
  }
}

// The three limits are checked at different moments: the format when it is set, order 255 when the
// stack is created, and order 7 inside DRUSEL_CREATE_EDGE_LIST, which is why that message carries
// number 946 and the name of the edge module.
TEST(DruselStackErrors, FormatsAndOrders) {
  struct Case {
    const char* name;
    std::function<void()> body;
    const char* expected;
  };
  const Case cases[] = {
      {"format 6",
       [] {
         init_stack_layout();
         DRUSEL_FORMAT_STACK_1(new_stack(kOrderTail), DRUSEL_MAX_FORMAT_STACK_1() + 1);
       },
       "#963 error in function DRUSEL_FORMAT_STACK_1 [drusel_stack_1:#]\n"
       "     incorrect value for argument DRUSEL_FORMAT\n     quit\n"},
      {"order 255",
       [] {
         init_stack_layout();
         new_stack(254);
         new_stack(255);
       },
       "#965 error in function DRUSEL_CREATE_STACK_1 [drusel_stack_1:#]\n"
       "     incorrect value for argument DRUSEL_ORDER\n     quit\n"},
      // Orders above 6 are refused only when a successor list is built.
      {"order 7",
       [] {
         init_stack_layout();
         DRUSEL_STACK_1 stack = new_stack(7);
         DRUSEL_PUSH_STACK_1(stack, nullptr, &s0);
         DRUSEL_CREATE_TOP_EDGE_STACK_1(stack);
       },
       "#946 error in function DRUSEL_CREATE_EDGE_LIST [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_ORDER\n     quit\n"},
  };
  for (const Case& c : cases) {
    drusel_child_result outcome = drusel_run_in_child(c.body);
    EXPECT_EQ(outcome.status, kErrorStatus) << c.name;
    EXPECT_EQ(drusel_masked(outcome.output), c.expected) << c.name;
  }
  // Runs in the test process itself, as the call takes no stack and no layout has been set here.
  EXPECT_EQ(DRUSEL_MAX_FORMAT_STACK_1(), 5u);
}

}  // namespace
