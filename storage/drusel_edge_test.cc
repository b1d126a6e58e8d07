// Tests of edges and edge lists: layouts, successor lists in every order on a small
// model, list operations, printouts, want of memory and every argument error. The
// layout is fixed once per process, so every case runs in a child of its own.
#include "storage/drusel_edge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "storage/drusel_edge_testing.h"
#include "storage/drusel_plug_testing.h"

// Allocation failures for edges: calloc is replaced in this test program, except
// under the address sanitizer, whose allocator must see every allocation.
#if defined(__SANITIZE_ADDRESS__)
bool edge_allocation_failures_possible() {
  // The one test that needs failing allocations asks this first and skips itself when the answer
  // is false.
  return false;
}
// Does nothing, but keeps that test compiling and linking when calloc is not replaced.
void fail_edge_allocations(uint64_t, long) {}
#else
// The C library's own entry to its allocator. Forwarding to it keeps the replaced calloc from
// calling itself.
extern "C" void* __libc_calloc(size_t count, size_t size);
namespace {
// Total bytes of the requests to refuse. It starts at 0, which turns the refusal off, so calloc
// calls made before a test arms it pass straight through.
uint64_t failing_size;
// Matching requests still to be granted. It stops at 0, so from then on each matching request is
// refused until the hook is set again.
long successes_left;
}  // namespace
// Replaces calloc for the whole program, so the choice of victims is by total size alone: any
// request whose count times size equals the armed value uses up a success or fails, whoever makes
// it.
extern "C" void* calloc(size_t count, size_t size) noexcept {
  if (failing_size != 0 && count * size == failing_size) {
    if (successes_left == 0) return nullptr;
    --successes_left;
  }
  return __libc_calloc(count, size);
}
bool edge_allocation_failures_possible() {
  return true;
}
// Arms the hook for requests of the given total size. With size 48 and successes 2, the first two
// requests of 48 bytes succeed and the later ones return null; size 0 disarms it.
void fail_edge_allocations(uint64_t size, long successes) {
  failing_size = size;
  successes_left = successes;
}
#endif

namespace {

// The exit status that a child reporting an argument error must end with, as opposed to 0 for a
// child that ran to its end.
constexpr int kErrorStatus = 1;

/// Which components an edge has and its mark.
struct layout_choice {
  bool previous;
  bool label;
  bool next;
  uint64_t mark_size;
  uint64_t mark_alignment;
};

constexpr layout_choice kAllWithByteMark = {true, true, true, 1, 1};
constexpr layout_choice kAllWithTwoByteMark = {true, true, true, 2, 2};

// The model goes in first because the layout depends on its state and label sizes. This may run
// only once in a child, since a second DRUSEL_INIT_EDGE is an error.
void init_layout(const layout_choice& choice, const fake_model_sizes& sizes = {}) {
  install_fake_model(sizes);
  DRUSEL_INIT_EDGE(choice.previous, choice.label, choice.next, choice.mark_size,
                   choice.mark_alignment);
}

/// "name=offset " of a field of `edge`.
std::string offset_of(const char* name, DRUSEL_EDGE edge, const void* field) {
  std::string text = name;
  // Both addresses are taken as char pointers so that their difference counts bytes. The caller's
  // component address must lie in the same edge.
  text.append("=").append(
      std::to_string(static_cast<const char*>(field) - reinterpret_cast<const char*>(edge)));
  return text.append(" ");
}

/// " created=N exceeding=M" of the last list made.
std::string counts_text() {
  // The counters describe only the latest creation or copy, so this must be called before another
  // list is made.
  std::string text = " created=";
  text.append(std::to_string(DRUSEL_CREATED_EDGE_LIST()));
  return text.append(" exceeding=").append(std::to_string(DRUSEL_EXCEEDING_EDGE_LIST()));
}

// Each case traces one layout: the present components in the order previous state, label, next
// state, then link, then mark, each moved up to its alignment, and the total rounded up to the
// largest alignment in use.
TEST(DruselEdgeLayout, FieldsFollowEachOtherAtTheirAlignments) {
  struct Case {
    layout_choice choice;
    // The four numbers are state size, state alignment, label size and label alignment.
    fake_model_sizes sizes;
    const char* expected;
  };
  // In the second case the states take 12 bytes and the label 4, so the next state ends at 28; the
  // 8-byte link moves up to 32, the mark lands at 40, and the end at 41 is rounded up to 48. With
  // states aligned to 32, the end at 44 is rounded up to 64.
  const Case cases[] = {
      // The stack's layout: label, next state and a word mark.
      {{false, true, true, 8, 8}, {12, 4, 4, 4}, "label=0 next=4 link=16 mark=24 size=32 align=8"},
      {kAllWithByteMark, {12, 4, 4, 4}, "prev=0 label=12 next=16 link=32 mark=40 size=48 align=8"},
      {{false, false, false, 0, 0}, {12, 4, 4, 4}, "link=0 size=8 align=8"},
      // The stubs' sizes and alignments are 0: alignment 0 counts as 1.
      {{false, true, true, 2, 2}, {0, 0, 0, 0}, "label=0 next=0 link=0 mark=8 size=16 align=8"},
      {{true, false, false, 4, 4}, {32, 32, 4, 4}, "prev=0 link=32 mark=40 size=64 align=32"},
      {{false, true, false, 2, 2}, {12, 4, 3, 1}, "label=0 link=8 mark=16 size=24 align=8"},
      {{true, false, true, 0, 0}, {6, 2, 4, 4}, "prev=0 next=6 link=16 size=24 align=8"},
  };
  for (const Case& c : cases) {
    // The child only gathers facts and prints them, and the parent judges them. A failed
    // expectation inside the child would be recorded in the child's memory and not reach the
    // parent.
    drusel_child_result outcome = drusel_run_in_child([&] {
      init_layout(c.choice, c.sizes);
      DRUSEL_EDGE edge;
      DRUSEL_ALLOCATE_EDGE(&edge);
      std::string text;
      // Only components present in the layout may be asked for; asking for an absent one would end
      // the child with status 1.
      if (c.choice.previous) text += offset_of("prev", edge, DRUSEL_PREVIOUS_STATE_EDGE(edge));
      if (c.choice.label) text += offset_of("label", edge, DRUSEL_LABEL_EDGE(edge));
      if (c.choice.next) text += offset_of("next", edge, DRUSEL_NEXT_STATE_EDGE(edge));
      text += offset_of("link", edge, DRUSEL_NEXT_EDGE(edge));
      // Mark size 0 means that the layout has no mark, so its address must not be requested.
      if (c.choice.mark_size != 0) text += offset_of("mark", edge, DRUSEL_MARK_EDGE(edge));
      text += "size=";
      text += std::to_string(DRUSEL_SIZE_EDGE());
      text += " align=";
      text += std::to_string(DRUSEL_ALIGNMENT_EDGE());
      // A new edge lies at its alignment, with link none and mark cleared.
      if (reinterpret_cast<uintptr_t>(edge) % DRUSEL_ALIGNMENT_EDGE() != 0) text += " misaligned";
      // From here on, words are appended only when something is wrong. Any such word makes the
      // output differ from the expected text, which names none of them.
      if (*DRUSEL_NEXT_EDGE(edge) != nullptr) text += " linked";
      for (uint64_t i = 0; i < c.choice.mark_size; ++i)
        if (static_cast<unsigned char*>(DRUSEL_MARK_EDGE(edge))[i] != 0) text += " marked";
      DRUSEL_DELETE_EDGE(&edge);
      // Deletion must clear the caller's pointer, so a later use meets null and not a released
      // block.
      if (edge != nullptr) text += " kept";
      std::fputs(text.c_str(), stdout);
    });
    EXPECT_EQ(outcome.status, 0) << c.expected;
    EXPECT_EQ(outcome.output, c.expected);
  }
}

// An argument error: its message on standard output and the end with status 1.
struct ErrorCase {
  // Appears only in failure messages, to tell which case of a table went wrong.
  const char* name;
  std::function<void()> body;
  const char* expected;
};

// Runs the half-open range of cases, one child each, because an argument error ends the process.
// Outputs are masked before comparison: the position after the file name becomes # and addresses
// become @, so the expected texts do not depend on them.
void expect_errors(const ErrorCase* first, const ErrorCase* last) {
  for (const ErrorCase* c = first; c != last; ++c) {
    drusel_child_result outcome = drusel_run_in_child(c->body);
    EXPECT_EQ(outcome.status, kErrorStatus) << c->name;
    EXPECT_EQ(drusel_masked(outcome.output), c->expected) << c->name;
  }
}

// Where several arguments are bad at once, the message shows which check comes first, so changing
// the order of the checks in DRUSEL_INIT_EDGE changes these results.
TEST(DruselEdgeErrors, LayoutChecksInTheirOrder) {
  const ErrorCase cases[] = {
      {"mark without component",
       [] {
         init_layout({false, false, false, 1, 1});
       },
       "#990 error in function DRUSEL_INIT_EDGE [drusel_edge:#]\n     quit\n"},
      // The missing component is found before the missing alignment.
      {"mark without component or alignment",
       [] {
         // Size 3 and alignment 0 would each be refused on their own, yet error 990 must win
         // because no component is present to carry the mark.
         init_layout({false, false, false, 3, 0});
       },
       "#990 error in function DRUSEL_INIT_EDGE [drusel_edge:#]\n     quit\n"},
      {"mark alignment 0",
       [] {
         // A component is present here, so the check for one passes and the non-zero size with
         // alignment 0 is what gets reported.
         init_layout({true, false, false, 4, 0});
       },
       "#949 error in function DRUSEL_INIT_EDGE [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_ALIGNMENT_MARK\n     quit\n"},
      {"mark size 0",
       [] {
         // The reverse mismatch. With size 0 there is no mark that would need a component, so the
         // answer is 949 and not 990.
         init_layout({false, false, false, 0, 4});
       },
       "#949 error in function DRUSEL_INIT_EDGE [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_ALIGNMENT_MARK\n     quit\n"},
      {"mark size 3",
       [] {
         // The alignment is non-zero, so only the size is at fault: 3 is not among 1, 2, 4 and 8.
         init_layout({false, true, false, 3, 1});
       },
       "#948 error in function DRUSEL_INIT_EDGE [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_ALIGNMENT_MARK\n     quit\n"},
      {"mark size 16",
       [] {
         // A power of two is not enough; sizes stop at 8.
         init_layout({false, true, false, 16, 8});
       },
       "#948 error in function DRUSEL_INIT_EDGE [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_ALIGNMENT_MARK\n     quit\n"},
      {"second call",
       [] {
         init_layout(kAllWithByteMark);
         // These arguments are valid in themselves, so the error can come only from the
         // repetition, even though the layout asked for is a different one.
         DRUSEL_INIT_EDGE(false, true, true, 8, 8);
       },
       "#890 error in function DRUSEL_INIT_EDGE [drusel_edge:#]\n     quit\n"},
  };
  expect_errors(std::begin(cases), std::end(cases));
}

TEST(DruselEdgeErrors, ComponentsMissingFromTheLayout) {
  // Builds the body of a case: fix the layout, allocate an edge, then ask for the absent
  // component. Any of the four accessors fits, since they share one signature.
  auto with_edge = [](layout_choice choice, void* (*access)(DRUSEL_EDGE)) {
    // Captured by value because the body runs after with_edge has returned, when its parameters no
    // longer exist.
    return [=] {
      init_layout(choice);
      DRUSEL_EDGE edge;
      DRUSEL_ALLOCATE_EDGE(&edge);
      access(edge);
    };
  };
  // Lacks the previous state, next state and mark, which covers three of the four errors; the
  // missing label needs the other layout.
  const layout_choice label_only = {false, true, false, 0, 0};
  const layout_choice previous_only = {true, false, false, 0, 0};
  const ErrorCase cases[] = {
      {"previous", with_edge(label_only, DRUSEL_PREVIOUS_STATE_EDGE),
       "#991 error in function DRUSEL_PREVIOUS_STATE_EDGE [drusel_edge:#]\n     quit\n"},
      {"label", with_edge(previous_only, DRUSEL_LABEL_EDGE),
       "#992 error in function DRUSEL_LABEL_EDGE [drusel_edge:#]\n     quit\n"},
      {"next", with_edge(label_only, DRUSEL_NEXT_STATE_EDGE),
       "#993 error in function DRUSEL_NEXT_STATE_EDGE [drusel_edge:#]\n     quit\n"},
      {"mark", with_edge(label_only, DRUSEL_MARK_EDGE),
       "#994 error in function DRUSEL_MARK_EDGE [drusel_edge:#]\n     quit\n"},
  };
  expect_errors(std::begin(cases), std::end(cases));
}

TEST(DruselEdgeErrors, FormatsOrdersAndPositions) {
  // Prepares a valid list of the three successors of s8 and hands it to the case, so that only the
  // last call can fail. Cases that need neither layout nor list pass a plain function instead.
  auto with_list = [](std::function<void(DRUSEL_EDGE_LIST)> use) {
    return [=] {
      init_layout(kAllWithByteMark);
      DRUSEL_EDGE_LIST list;
      fake_state s8 = fake_state_of(8);
      DRUSEL_CREATE_EDGE_LIST(&s8, &list, 1);
      use(list);
    };
  };
  const ErrorCase cases[] = {
      {"edge format", [] { DRUSEL_FORMAT_EDGE(1); },
       "#940 error in function DRUSEL_FORMAT_EDGE [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_FORMAT\n     quit\n"},
      {"list format", [] { DRUSEL_FORMAT_EDGE_LIST(1); },
       "#942 error in function DRUSEL_FORMAT_EDGE_LIST [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_FORMAT\n     quit\n"},
      {"order 7", with_list([](DRUSEL_EDGE_LIST) {
         DRUSEL_EDGE_LIST other;
         fake_state s0 = fake_state_of(0);
         // The largest order is 6, so 7 is the first value refused.
         DRUSEL_CREATE_EDGE_LIST(&s0, &other, 7);
       }),
       "#946 error in function DRUSEL_CREATE_EDGE_LIST [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_ORDER\n     quit\n"},
      {"item 0", with_list([](DRUSEL_EDGE_LIST list) { DRUSEL_ITEM_EDGE_LIST(list, 0); }),
       "#944 error in function DRUSEL_ITEM_EDGE_LIST [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_N\n     quit\n"},
      {"item beyond the end",
       with_list([](DRUSEL_EDGE_LIST list) { DRUSEL_ITEM_EDGE_LIST(list, 4); }),
       "#945 error in function DRUSEL_ITEM_EDGE_LIST [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_N\n     quit\n"},
      {"item of the empty list", [] { DRUSEL_ITEM_EDGE_LIST(nullptr, 1); },
       "#945 error in function DRUSEL_ITEM_EDGE_LIST [drusel_edge:#]\n"
       "     incorrect value for argument DRUSEL_N\n     quit\n"},
  };
  expect_errors(std::begin(cases), std::end(cases));
}

// The transitions of s0 are b to s1, a to s2, b to s3, c to s4 and a to s5, in that order. Order 4
// is not order 3 read backwards: that would give s3 before s1, whereas equal labels must keep the
// transition order, s1 before s3.
TEST(DruselEdgeList, SuccessorsInEveryOrder) {
  struct Case {
    unsigned order;
    uint32_t state;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, "s0:a>s5 s0:c>s4 s0:b>s3 s0:a>s2 s0:b>s1"},
      {1, 0, "s0:b>s1 s0:a>s2 s0:b>s3 s0:c>s4 s0:a>s5"},
      {2, 0, "s0:a>s5 s0:c>s4 s0:b>s3 s0:a>s2 s0:b>s1"},
      {3, 0, "s0:a>s2 s0:a>s5 s0:b>s1 s0:b>s3 s0:c>s4"},
      {4, 0, "s0:c>s4 s0:b>s1 s0:b>s3 s0:a>s2 s0:a>s5"},
      {5, 0, "s0:a>s2 s0:a>s5 s0:b>s1 s0:b>s3 s0:c>s4"},
      {6, 0, "s0:c>s4 s0:b>s1 s0:b>s3 s0:a>s2 s0:a>s5"},
      // Labels "b", "a", "b": equal texts keep the order of the transitions.
      {3, 8, "s8:a>s10 s8:b>s9 s8:b>s11"},
      {4, 8, "s8:b>s9 s8:b>s11 s8:a>s10"},
      {1, 1, "s1:a>s6 s1:c>s7"},
      // A state without transitions.
      {1, 2, ""},
      {3, 2, ""},
  };
  for (const Case& c : cases) {
    drusel_child_result outcome = drusel_run_in_child([&] {
      init_layout(kAllWithByteMark);
      fake_state state = fake_state_of(c.state);
      DRUSEL_EDGE_LIST list;
      DRUSEL_CREATE_EDGE_LIST(&state, &list, c.order);
      std::string text = fake_list_text(list, true);
      std::string counts = counts_text();
      // New edges must come with a cleared mark in each order. An edge with a non-zero mark adds a
      // word that the expected output lacks.
      for (DRUSEL_EDGE e = list; e != nullptr; e = *DRUSEL_NEXT_EDGE(e))
        if (*static_cast<unsigned char*>(DRUSEL_MARK_EDGE(e)) != 0) counts += " marked";
      DRUSEL_DELETE_EDGE_LIST(&list);
      std::fputs((text + counts).c_str(), stdout);
    });
    const std::string expected = c.expected;
    // Derives the created count from the expected text, where edges are separated by single
    // spaces: four spaces mean five edges. The empty text is handled apart, since it would
    // otherwise count as one.
    const size_t edges =
        expected.empty() ? 0 : std::count(expected.begin(), expected.end(), ' ') + 1;
    EXPECT_EQ(outcome.status, 0) << c.order << " s" << c.state;
    EXPECT_EQ(outcome.output, expected + " created=" + std::to_string(edges) + " exceeding=0")
        << "order " << c.order << " s" << c.state;
  }
  // Asked in the parent, where no layout has been fixed; the answer does not need one.
  EXPECT_EQ(DRUSEL_MAX_ORDER_EDGE_LIST(), 6u);
}

// One long scenario in a single child: each step works on the list left by the step before, so
// inserting or reordering steps changes the expected text further down.
TEST(DruselEdgeList, LengthItemsReverseCopyAndDelete) {
  drusel_child_result outcome = drusel_run_in_child([] {
    init_layout(kAllWithByteMark);
    fake_state s0 = fake_state_of(0);
    DRUSEL_EDGE_LIST list;
    DRUSEL_CREATE_EDGE_LIST(&s0, &list, 1);
    std::string text = "length=";
    text += std::to_string(DRUSEL_LENGTH_EDGE_LIST(list));
    DRUSEL_EDGE last = DRUSEL_ITEM_EDGE_LIST(list, 5);
    text += DRUSEL_ITEM_EDGE_LIST(list, 1) == list ? " first-is-head" : " first-wrong";
    // Item 5 of five must be the end of the chain, so its link has to be null.
    text += *DRUSEL_NEXT_EDGE(last) == nullptr ? " last-ends" : " last-wrong";
    // The third edge alone: its link is cut for the moment.
    DRUSEL_EDGE third = DRUSEL_ITEM_EDGE_LIST(list, 3);
    // Saved before the cut, because this link is the only way to the fourth and fifth edges. It is
    // put back before the list is used as a whole again.
    DRUSEL_EDGE after_third = *DRUSEL_NEXT_EDGE(third);
    *DRUSEL_NEXT_EDGE(third) = nullptr;
    text += " third=";
    text += fake_list_text(third, false);
    *DRUSEL_NEXT_EDGE(third) = after_third;

    DRUSEL_REVERSE_EDGE_LIST(&list);
    text += "\nreversed: ";
    text += fake_list_text(list, false);
    // The second reversal restores the transition order, which the copy is then expected to show.
    DRUSEL_REVERSE_EDGE_LIST(&list);

    DRUSEL_EDGE_LIST copy;
    DRUSEL_COPY_EDGE_LIST(&copy, list);
    text += "\ncopy: ";
    text += fake_list_text(copy, true) + counts_text();
    // Compares the addresses of each pair of edges from the two lists. Equal contents are
    // expected, but a single common address would mean that deleting one list breaks the other.
    bool shared = false;
    for (DRUSEL_EDGE a = list; a != nullptr; a = *DRUSEL_NEXT_EDGE(a))
      for (DRUSEL_EDGE b = copy; b != nullptr; b = *DRUSEL_NEXT_EDGE(b)) shared |= a == b;
    text += shared ? " shared" : " own";
    // The original goes first and the copy is printed afterwards, which shows that the copy does
    // not lean on the original's edges.
    DRUSEL_DELETE_EDGE_LIST(&list);
    text += list == nullptr ? " deleted length=" : " kept length=";
    text += std::to_string(DRUSEL_LENGTH_EDGE_LIST(list));
    text += "\ncopy after: ";
    text += fake_list_text(copy, false);

    // Starts out non-null on purpose, so that the test can see the copy of an empty list overwrite
    // it with null. Only this second pointer changes; the edges stay reachable through copy.
    DRUSEL_EDGE_LIST empty_copy = copy;
    DRUSEL_COPY_EDGE_LIST(&empty_copy, nullptr);
    text += empty_copy == nullptr ? "\nempty copy: none" : "\nempty copy: some";
    // Copying the empty list also resets the counters, so the 5 from the copy before must have
    // become 0.
    text += counts_text();

    // A single edge copies all its bytes, link and mark included.
    DRUSEL_EDGE twin;
    DRUSEL_ALLOCATE_EDGE(&twin);
    *static_cast<unsigned char*>(DRUSEL_MARK_EDGE(copy)) = 0x5a;
    // The twin now holds the same link as the head of copy and so leads into that list without
    // owning the rest of it.
    DRUSEL_COPY_EDGE(twin, copy);
    text += std::memcmp(twin, copy, DRUSEL_SIZE_EDGE()) == 0 ? "\ntwin: same" : "\ntwin: differs";
    // Deleted as a single edge. Deleting it as a list would follow the copied link and release
    // edges that the deletion of copy releases again.
    DRUSEL_DELETE_EDGE(&twin);
    DRUSEL_DELETE_EDGE_LIST(&copy);
    std::fputs(text.c_str(), stdout);
  });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output,
            "length=5 first-is-head last-ends third=b>s3\n"
            "reversed: a>s5 c>s4 b>s3 a>s2 b>s1\n"
            "copy: s0:b>s1 s0:a>s2 s0:b>s3 s0:c>s4 s0:a>s5 created=5 exceeding=0 own deleted "
            "length=0\n"
            "copy after: b>s1 a>s2 b>s3 c>s4 a>s5\n"
            "empty copy: none created=0 exceeding=0\n"
            "twin: same");
}

// Only the first edge gets a mark, so the other two must print zeros.
TEST(DruselEdgePrint, EdgesAndListsWithTheirFields) {
  drusel_child_result outcome = drusel_run_in_child([] {
    init_layout(kAllWithTwoByteMark);
    fake_state s8 = fake_state_of(8);
    DRUSEL_EDGE_LIST list;
    DRUSEL_CREATE_EDGE_LIST(&s8, &list, 1);
    unsigned char* mark = static_cast<unsigned char*>(DRUSEL_MARK_EDGE(list));
    // The two bytes are printed in address order, giving 0x0aff on any byte order; read as a
    // little-endian number they would give 0xff0a.
    mark[0] = 0x0a;
    mark[1] = 0xff;
    std::string text;
    // A null edge prints a single line, while the null list further down prints a count of 0 and a
    // blank line.
    text += printed_text([](FILE* f) { DRUSEL_PRINT_EDGE(f, nullptr); });
    text += printed_text([&](FILE* f) { DRUSEL_PRINT_EDGE(f, list); });
    text += printed_text([](FILE* f) { DRUSEL_PRINT_EDGE_LIST(f, nullptr); });
    text += printed_text([&](FILE* f) { DRUSEL_PRINT_EDGE_LIST(f, list); });
    // The prefix comes on top of the usual tab, so the field lines begin with three tabs. The
    // title line with the address stays as it was.
    DRUSEL_SET_PREFIX_EDGE_LIST("\t\t");
    text += printed_text([&](FILE* f) { DRUSEL_PRINT_EDGE(f, *DRUSEL_NEXT_EDGE(list)); });
    // The prefix is kept between printouts, so it has to be emptied for the next one to return to
    // a single tab.
    DRUSEL_SET_PREFIX_EDGE_LIST("");
    text += printed_text([&](FILE* f) { DRUSEL_PRINT_EDGE(f, *DRUSEL_NEXT_EDGE(list)); });
    DRUSEL_DELETE_EDGE_LIST(&list);
    std::fputs(text.c_str(), stdout);
  });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(drusel_masked(outcome.output),
            "edge contents: NULL\n"
            "edge contents at address 0x@:\n"
            "\t previous state: s8\n\t label: b\n\t next state: s9\n\t mark: 0x0aff\n"
            "edge list with 0 items:\n\n"
            "edge list with 3 items:\n\n"
            " edge list item #1 at address 0x@:\n"
            "\t previous state: s8\n\t label: b\n\t next state: s9\n\t mark: 0x0aff\n\n"
            " edge list item #2 at address 0x@:\n"
            "\t previous state: s8\n\t label: a\n\t next state: s10\n\t mark: 0x0000\n\n"
            " edge list item #3 at address 0x@:\n"
            "\t previous state: s8\n\t label: b\n\t next state: s11\n\t mark: 0x0000\n\n"
            "edge contents at address 0x@:\n"
            "\t\t\t previous state: s8\n\t\t\t label: a\n\t\t\t next state: s10\n"
            "\t\t\t mark: 0x0000\n"
            "edge contents at address 0x@:\n"
            "\t previous state: s8\n\t label: a\n\t next state: s10\n\t mark: 0x0000\n");
}

// The layout holds just a label, so the printout must leave out the lines of the absent states and
// mark.
TEST(DruselEdgePrint, OnlyTheFieldsOfTheLayout) {
  drusel_child_result outcome = drusel_run_in_child([] {
    init_layout({false, true, false, 0, 0});
    DRUSEL_EDGE edge;
    DRUSEL_ALLOCATE_EDGE(&edge);
    uint32_t label = kLabelC;
    // The label is stored as raw bytes through an untyped address, so it is copied in and not
    // assigned.
    std::memcpy(DRUSEL_LABEL_EDGE(edge), &label, sizeof label);
    DRUSEL_FORMAT_EDGE(0);
    DRUSEL_FORMAT_EDGE_LIST(0);
    // A freshly allocated edge has a null link and is therefore already a valid list of one.
    std::string text = printed_text([&](FILE* f) { DRUSEL_PRINT_EDGE_LIST(f, edge); });
    text += "max=";
    // Both maxima are 0 and are joined without a separator, hence the two zeros in the expected
    // text.
    text +=
        std::to_string(DRUSEL_MAX_FORMAT_EDGE()) + std::to_string(DRUSEL_MAX_FORMAT_EDGE_LIST());
    DRUSEL_DELETE_EDGE(&edge);
    std::fputs(text.c_str(), stdout);
  });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(drusel_masked(outcome.output),
            "edge list with 1 items:\n\n"
            " edge list item #1 at address 0x@:\n\t label: c\n\n"
            "max=00");
}

// Want of memory is no error: the list keeps what could be made and the exceeding
// count tells how many edges are missing.
TEST(DruselEdgeList, WantOfMemoryShowsInTheExceedingCount) {
  if (!edge_allocation_failures_possible()) GTEST_SKIP() << "allocator of the sanitizer";
  struct Case {
    const char* name;
    unsigned order;  // of the successor list; the copy copies an order-1 list
    bool copy;
    // How many edge allocations are granted before the rest are refused.
    long successes;
    const char* expected;
  };
  // Edges are made in transition order and only then placed, so memory decides which transitions
  // survive. With two successes, order 3 holds a to s2 and b to s1, the first two transitions
  // sorted, and not the two edges labelled a. With four successes, order 0 lacks a to s5, the last
  // transition, at its head. Created and exceeding add up to 5 in each case.
  const Case cases[] = {
      {"at the tail", 1, false, 2, "b>s1 a>s2 created=2 exceeding=3"},
      {"at the head", 0, false, 4, "c>s4 b>s3 a>s2 b>s1 created=4 exceeding=1"},
      {"sorted", 3, false, 2, "a>s2 b>s1 created=2 exceeding=3"},
      {"none at all", 4, false, 0, " created=0 exceeding=5"},
      {"copy", 1, true, 1, "b>s1 created=1 exceeding=4"},
  };
  for (const Case& c : cases) {
    drusel_child_result outcome = drusel_run_in_child([&] {
      init_layout(kAllWithByteMark);
      fake_state s0 = fake_state_of(0);
      DRUSEL_EDGE_LIST list;
      if (c.copy) {
        DRUSEL_EDGE_LIST original;
        DRUSEL_CREATE_EDGE_LIST(&s0, &original, c.order);
        // Armed only after the original is complete, so the shortage hits the copy alone. The size
        // is read at run time, as it depends on the layout.
        fail_edge_allocations(DRUSEL_SIZE_EDGE(), c.successes);
        DRUSEL_COPY_EDGE_LIST(&list, original);
      } else {
        fail_edge_allocations(DRUSEL_SIZE_EDGE(), c.successes);
        DRUSEL_CREATE_EDGE_LIST(&s0, &list, c.order);
      }
      // Disarms the hook before the text is built and printed, so nothing later in the child can
      // be refused memory.
      fail_edge_allocations(0, 0);
      std::string text = fake_list_text(list, false) + counts_text();
      std::fputs(text.c_str(), stdout);
    });
    EXPECT_EQ(outcome.status, 0) << c.name;
    EXPECT_EQ(outcome.output, c.expected) << c.name;
  }
}

// A creation or a copy must replace the count and not add to it; otherwise the 7 or the 2 set here
// would still show.
TEST(DruselEdgeList, ExceedingCountIsSetAndResetByTheNextList) {
  drusel_child_result outcome = drusel_run_in_child([] {
    init_layout(kAllWithByteMark);
    DRUSEL_SET_EXCEEDING_EDGE_LIST(7);
    std::string text = std::to_string(DRUSEL_EXCEEDING_EDGE_LIST());
    fake_state s1 = fake_state_of(1);
    DRUSEL_EDGE_LIST list;
    DRUSEL_CREATE_EDGE_LIST(&s1, &list, 0);
    text += " ";
    text += std::to_string(DRUSEL_EXCEEDING_EDGE_LIST());
    // Set to a non-zero value again, because the creation has left 0 and the reset by the copy
    // would not be visible.
    DRUSEL_SET_EXCEEDING_EDGE_LIST(2);
    DRUSEL_EDGE_LIST copy;
    DRUSEL_COPY_EDGE_LIST(&copy, list);
    text += " ";
    text += std::to_string(DRUSEL_EXCEEDING_EDGE_LIST());
    std::fputs(text.c_str(), stdout);
  });
  EXPECT_EQ(outcome.output, "7 0 0");
}

}  // namespace
