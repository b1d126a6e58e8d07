// Tests of the call tree: the breadth-first order and its starting-point
// message, the cycle check (also against a literal list walk on generated
// graphs), extern types as leaves and the dependency order of the copies.
#include "analysis/kav_call_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/kav_bind_helpers.h"
#include "model/kav_errors.h"
#include "model/kav_tree_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;
using edge_t = std::pair<ADT_NAT, ADT_NAT>;  // (entity, callee)

// The tests compare the whole captured text with these strings, so a message printed twice, or
// anything else printed beside it, fails them as surely as a missing one.
constexpr const char* kNoStart =
    "** error \n        no starting point can be found (check circular references)\n\n";
constexpr const char* kCircular = "** error \n        found circular references\n\n";

class CallTree : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object and calls this before each test body, so no test depends
  // on the initialisation made by another or on the order in which they run.
  void SetUp() override { OSTREL_INIT(); }
};

KAV_TYPE_CALL call(ADT_NAT entity, ADT_NAT callee, ADT_STRING name = "") {
  return KAV_ADT_CALL(entity, callee, name);
}
KAV_CALL_LIST calls(std::initializer_list<KAV_TYPE_CALL> items) {
  return list_of(items, KAV_ADT_CALL_LIST, KAV_ADT_NIL_CALL_LIST());
}
// Built from the back so that `edges[0]` becomes the head of the list, which makes
// `edges(calls_of(v))` give `v` again.
KAV_CALL_LIST calls_of(const std::vector<edge_t>& edges) {
  KAV_CALL_LIST list = KAV_ADT_NIL_CALL_LIST();
  for (auto it = edges.rbegin(); it != edges.rend(); ++it) {
    list = KAV_ADT_CALL_LIST(call(it->first, it->second), list);
  }
  return list;
}
/// The edges in list order (from the head).
std::vector<edge_t> edges(KAV_CALL_LIST list) {
  std::vector<edge_t> result;
  for (; list->tag == KAV_CALL_LIST_TAG; list = list->CALL_LIST.tail) {
    result.emplace_back(list->CALL_LIST.head->Entity, list->CALL_LIST.head->Callee);
  }
  return result;
}
/// The edges from the last element to the head (the order of the copies).
std::vector<edge_t> walk(KAV_CALL_LIST list) {
  std::vector<edge_t> result = edges(list);
  return {result.rbegin(), result.rend()};
}
std::string repeat(const char* text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

struct built {
  std::vector<edge_t> order;  // breadth-first
  bool input_empty;
  std::string messages;
};
// Starts the ordering as its contract asks: entity 0, position 1 and an empty `ordered`. `input`
// is this function's own variable, so the emptying done through the reference shows in
// `input_empty` while the caller's list variable keeps its edges and can be used again.
built build(KAV_CALL_LIST input) {
  output_capture capture;
  KAV_CALL_LIST ordered = KAV_ADT_NIL_CALL_LIST();
  KAV_COMPILE_KAV_BUILD_CALL_TREE(0, 1, input, ordered);
  return {walk(ordered), input->tag == KAV_NIL_CALL_LIST_TAG, capture.text()};
}
// An empty result means that no cycle was found; otherwise the text holds one `kCircular` for each
// closing edge. The path is taken by reference, hence the local variable, which is dropped here.
std::string check(KAV_CALL_LIST ordered) {
  output_capture capture;
  KAV_NAT_LIST path = KAV_ADT_NIL_NAT_LIST();
  KAV_COMPILE_KAV_CHECK_CALL_TREE(ordered, 0, path);
  return capture.text();
}

// Numbers of definitions as the entity pass hands them out.
constexpr ADT_NAT C1 = 2, C2 = 5, S = 8, A = 11, B = 14, L = 17;

TEST_F(CallTree, EdgesComeBreadthFirstFromTheLeavesInInputOrder) {
  built result = build(calls({call(C1, 0), call(C2, 0), call(S, C1, "a"), call(S, C2, "b")}));
  EXPECT_EQ(result.order, (std::vector<edge_t>{{C1, 0}, {C2, 0}, {S, C1}, {S, C2}}));
  EXPECT_TRUE(result.input_empty);
  EXPECT_EQ(result.messages, "");
}

TEST_F(CallTree, StartingPointMessageComesOnceAndEmptiesTheInput) {
  struct row {
    const char* what;
    KAV_CALL_LIST input;
    std::vector<edge_t> order;
  };
  const row rows[] = {
      {"no edge depends on nothing", calls({call(A, B), call(B, A)}), {}},
      {"edges never reached", calls({call(L, 0), call(A, B), call(B, A)}), {{L, 0}}},
      {"self-instantiation only", calls({call(S, S)}), {}},
  };
  for (const row& r : rows) {
    built result = build(r.input);
    EXPECT_EQ(result.order, r.order) << r.what;
    EXPECT_TRUE(result.input_empty) << r.what;
    EXPECT_EQ(result.messages, kNoStart) << r.what;
    // Edges that were never reached are not in the order, so the cycle check run over it stays
    // silent. For these inputs the starting-point message is the one report of the cycle.
    EXPECT_EQ(check(calls_of(r.order)), "") << r.what;
  }
}

TEST_F(CallTree, MutualInstantiationReachedFromALeafIsOneCycle) {
  built result = build(calls({call(L, 0), call(A, L), call(A, B), call(B, A)}));
  EXPECT_EQ(result.order, (std::vector<edge_t>{{L, 0}, {A, L}, {B, A}, {A, B}}));
  EXPECT_EQ(result.messages, "");
  // `order` runs from the last element to the head, so putting its edges at the head one by one
  // rebuilds the list as the ordering made it. The check goes from 0 to L, from L to A and from A
  // to B; by then A is on the path as a callee already passed, and (A, B) closes the cycle.
  KAV_CALL_LIST ordered = KAV_ADT_NIL_CALL_LIST();
  for (const edge_t& e : result.order)
    ordered = KAV_ADT_CALL_LIST(call(e.first, e.second), ordered);
  EXPECT_EQ(check(ordered), kCircular);
}

TEST_F(CallTree, DefinitionInstantiatingItselfIsACycle) {
  built result = build(calls({call(L, 0), call(S, L), call(S, S)}));
  EXPECT_EQ(result.order, (std::vector<edge_t>{{L, 0}, {S, L}, {S, S}}));
  EXPECT_EQ(result.messages, "");
  // When (S, S) is met the path holds 0 and L but not yet S, so the edge is found by comparing its
  // caller with its own callee and not by searching the path.
  EXPECT_EQ(check(calls({call(S, S), call(S, L), call(L, 0)})), kCircular);
}

TEST_F(CallTree, AcyclicSharingIsNoCycle) {
  // S uses A and B, both use L: L's edges are followed twice, no caller twice.
  EXPECT_EQ(check(calls({call(S, B), call(S, A), call(B, L), call(A, L), call(L, 0)})), "");
}

// ------------------------------------------------ against the list walks

/// The ordering as the list recursion does it, through the list helpers.
void literal_build(ADT_NAT entity, ADT_NAT position, KAV_CALL_LIST& input, KAV_CALL_LIST& ordered,
                   std::string& messages) {
  for (;;) {
    // Looks for edges whose callee is `entity`. As long as some are found `position` stays, and
    // the same entity is tried again; a round that finds none moves on to the next edge of
    // `ordered`, whose caller becomes the entity to look for. A caller of 0 means that `ordered`
    // has no edge at that position, which ends the walk.
    ADT_BOOL found = 0;
    KAV_COMPILE_KAV_FIND_CALLEE(entity, input, ordered, found);
    if (found != 1) {
      if (entity == 0) {
        messages += kNoStart;
        // Emptying the input here keeps the message from being repeated after the loop, where
        // edges left over are reported with the same text.
        input = KAV_ADT_NIL_CALL_LIST();
      } else {
        ++position;
      }
    }
    ADT_NAT count = 0, caller = 0;
    KAV_COMPILE_KAV_FIND_CALLER_NO(ordered, position, count, caller);
    if (caller == 0) break;
    entity = caller;
  }
  if (input->tag == KAV_CALL_LIST_TAG) {
    messages += kNoStart;
    input = KAV_ADT_NIL_CALL_LIST();
  }
}

/// The cycle check as the list recursion does it (with the self edge).
void literal_check(KAV_CALL_LIST list, ADT_NAT value, KAV_NAT_LIST& path, int& messages) {
  for (;;) {
    // Edges that do not match go to the head of `rest`, so the next pass sees them in the opposite
    // order. Matching edges leave the list whether they extend the path or are reported, which is
    // what lets the walk end.
    KAV_CALL_LIST rest = KAV_ADT_NIL_CALL_LIST();
    bool found = false;
    for (KAV_CALL_LIST it = list; it->tag == KAV_CALL_LIST_TAG; it = it->CALL_LIST.tail) {
      KAV_TYPE_CALL x = it->CALL_LIST.head;
      if (x->Callee != value) {
        rest = KAV_ADT_CALL_LIST(x, rest);
        continue;
      }
      if (KAV_COMPILE_KAV_SEARCH_CALL_LIST(path, x->Entity) == 1 || x->Entity == x->Callee) {
        ++messages;
        continue;
      }
      path = KAV_ADT_NAT_LIST(x->Callee, path);
      // The value changes within the pass, so one pass can follow a chain over several edges as
      // long as they come in the right order. With (A, L), (B, A) and the value L, both edges are
      // taken in the same pass and the value ends as B.
      value = x->Entity;
      found = true;
    }
    if (!found) {
      if (list->tag != KAV_CALL_LIST_TAG) return;
      // A chain that cannot go on gives way to a new one: the path is emptied and the callee of
      // the first edge in the list just walked becomes the new value. If that list was already
      // empty, the return above has ended the walk.
      path = KAV_ADT_NIL_NAT_LIST();
      value = list->CALL_LIST.head->Callee;
    }
    list = rest;
  }
}

TEST_F(CallTree, GeneratedGraphsGiveTheListWalksOrderMessagesAndPath) {
  // The seed is fixed and the numbers are taken straight from `std::mt19937`, whose sequence the
  // standard defines, so a round number in a failure names the same graph on every run.
  std::mt19937 random(7);
  int with_cycles = 0, without_start = 0;
  for (int round = 0; round < 300; ++round) {
    const int nodes = 2 + static_cast<int>(random() % 9);
    const int count = static_cast<int>(random() % 25);
    std::vector<edge_t> input;
    for (int i = 0; i < count; ++i) {
      // Gives entities 2, 5, 8 and so on, up to 29 with ten nodes. About a quarter of the callees
      // are 0, so most graphs have leaves to start from, but some have none; duplicate and self
      // edges can occur as well.
      const ADT_NAT entity = 2 + 3 * (random() % nodes);
      const ADT_NAT callee = random() % 4 == 0 ? 0 : 2 + 3 * (random() % nodes);
      input.emplace_back(entity, callee);
    }
    KAV_CALL_LIST mine_input = calls_of(input);
    KAV_CALL_LIST theirs_input = calls_of(input);
    KAV_CALL_LIST mine = KAV_ADT_NIL_CALL_LIST();
    KAV_CALL_LIST theirs = KAV_ADT_NIL_CALL_LIST();
    std::string expected;
    literal_build(0, 1, theirs_input, theirs, expected);
    {
      output_capture capture;
      KAV_COMPILE_KAV_BUILD_CALL_TREE(0, 1, mine_input, mine);
      ASSERT_EQ(capture.text(), expected) << "round " << round;
    }
    ASSERT_EQ(edges(mine), edges(theirs)) << "round " << round;
    if (!expected.empty()) ++without_start;
    ASSERT_EQ(mine_input->tag, KAV_NIL_CALL_LIST_TAG);

    // The check runs on the input order too, which holds more cycles.
    for (KAV_CALL_LIST list : {mine, calls_of(input)}) {
      int messages = 0;
      KAV_NAT_LIST literal_path = KAV_ADT_NIL_NAT_LIST();
      literal_check(list, 0, literal_path, messages);
      output_capture capture;
      KAV_NAT_LIST path = KAV_ADT_NIL_NAT_LIST();
      KAV_COMPILE_KAV_CHECK_CALL_TREE(list, 0, path);
      ASSERT_EQ(capture.text(), repeat(kCircular, messages)) << "round " << round;
      ASSERT_EQ(KAV_NAT_LIST_EQUAL(path, literal_path), 1) << "round " << round;
      // Counts lists with at least two messages, so that the final expectation shows that repeated
      // reports were compared and not just single ones.
      if (messages > 1) ++with_cycles;
    }

    // The whole ordering skips the check only where it would say nothing.
    {
      int messages = 0;
      KAV_NAT_LIST literal_path = KAV_ADT_NIL_NAT_LIST();
      literal_check(theirs, 0, literal_path, messages);
      output_capture capture;
      KAV_COMPILE_KAV_ORDER_CALL_TREE(calls_of(input), KAV_ADT_NIL_MEM_LIST());
      ASSERT_EQ(capture.text(), expected + repeat(kCircular, messages)) << "round " << round;
    }
  }
  // The generated graphs reach both messages, cycles reported more than once.
  EXPECT_GT(with_cycles, 10);
  EXPECT_GT(without_start, 10);
}

// ------------------------------------------------------- extern leaves

TEST_F(CallTree, ExternElementTypeIsALeaf) {
  // The record depends on the extern type, which has no edge of its own. The system's edge gives
  // the ordering a start, yet leads nowhere near the record.
  constexpr ADT_NAT kRecord = 5, kExtern = 8, kSystem = 11;
  KAV_MEM_LIST externs = KAV_ADT_MEM_LIST(
      KAV_ADT_MEM(var("", named_type("T", kExtern)), kExtern, ""), KAV_ADT_NIL_MEM_LIST());
  KAV_CALL_LIST input = calls({call(kSystem, 0), call(kRecord, kExtern, "T")});
  // Without the leaf the record's edge is never reached.
  EXPECT_EQ(build(input).messages, kNoStart);
  KAV_CALL_LIST with_leaf = input;
  KAV_COMPILE_KAV_ADD_EXTERN_LEAF_CALLS(externs, with_leaf);
  EXPECT_EQ(edges(with_leaf),
            (std::vector<edge_t>{{kExtern, 0}, {kSystem, 0}, {kRecord, kExtern}}));
  output_capture capture;
  KAV_CALL_LIST ordered = KAV_COMPILE_KAV_ORDER_CALL_TREE(input, externs);
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(walk(ordered), (std::vector<edge_t>{{kExtern, 0}, {kSystem, 0}, {kRecord, kExtern}}));
}

TEST_F(CallTree, ExternNumberWithAnEdgeOrWithoutUseGetsNoLeaf) {
  KAV_MEM_LIST externs = list_of({KAV_ADT_MEM(var("", named_type("T", 8)), 8, ""),
                                  KAV_ADT_MEM(var("", named_type("U", 20)), 20, "")},
                                 KAV_ADT_MEM_LIST, KAV_ADT_NIL_MEM_LIST());
  // Number 8 is an extern type but already has an edge, and 20 is an extern type that is no callee
  // here; both conditions for a leaf are tried in one call.
  KAV_CALL_LIST input = calls({call(5, 8), call(8, 0)});
  KAV_CALL_LIST with_leaf = input;
  KAV_COMPILE_KAV_ADD_EXTERN_LEAF_CALLS(externs, with_leaf);
  EXPECT_EQ(with_leaf, input);
}

// ---------------------------------------------------- dependency order

// Y -> X -> {Z, W}, W -> M; Z's leaf comes before M's.
constexpr ADT_NAT M = 2, Z = 5, W = 8, X = 11, Y = 14;

TEST_F(CallTree, CopiesReachEveryEdgeAfterTheEdgesOfItsCallee) {
  KAV_CALL_LIST input = calls(
      {call(Z, 0), call(M, 0), call(X, Z, "z"), call(W, M, "m"), call(Y, X, "x"), call(X, W, "w")});
  built result = build(input);
  // (Y, X) comes before (X, W) because the breadth-first order reaches X through Z before it gets
  // to W. A copy made for Y at that point would lack what X takes over from W, so the expected
  // order below has these two edges exchanged.
  const std::vector<edge_t> breadth_first{{Z, 0}, {M, 0}, {X, Z}, {W, M}, {Y, X}, {X, W}};
  ASSERT_EQ(result.order, breadth_first);
  output_capture capture;
  KAV_CALL_LIST ordered =
      KAV_COMPILE_KAV_ORDER_CALL_TREE(calls({call(Z, 0), call(M, 0), call(X, Z, "z"),
                                             call(W, M, "m"), call(Y, X, "x"), call(X, W, "w")}),
                                      KAV_ADT_NIL_MEM_LIST());
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(walk(ordered), (std::vector<edge_t>{{Z, 0}, {M, 0}, {X, Z}, {W, M}, {X, W}, {Y, X}}));

  // M's static variable reaches Y through X and W.
  KAV_MEM_LIST memories = KAV_ADT_MEM_LIST(
      KAV_ADT_MEM(var("VESK_s", KAV_ADT_BASIC_TYPE_NAT()), M, ""), KAV_ADT_NIL_MEM_LIST());
  KAV_COMPILE_KAV_BUILD_MEM_LIST(ordered, memories);
  KAV_MEM_LIST of_y = KAV_ADT_NIL_MEM_LIST();
  KAV_COMPILE_KAV_FIND_DEF_MEM_LIST(Y, "", memories, of_y);
  // The name shows the way of the copy: "x", "w" and "m" are the names on the edges from Y to X, X
  // to W and W to M, put before the variable's own name.
  EXPECT_EQ(mem_names(of_y), (std::vector<std::string>{"x_w_m_VESK_s"}));
}

TEST_F(CallTree, OrderAlreadyRightOrCyclicStaysAsItIs) {
  KAV_CALL_LIST right = calls({call(S, C2), call(S, C1), call(C2, 0), call(C1, 0)});
  EXPECT_EQ(KAV_COMPILE_KAV_DEPENDENCY_ORDER_CALL_TREE(right), right);
  // A waits for B and B for A: nothing can move.
  KAV_CALL_LIST cyclic = calls({call(A, B), call(B, A), call(A, L), call(L, 0)});
  EXPECT_EQ(KAV_COMPILE_KAV_DEPENDENCY_ORDER_CALL_TREE(cyclic), cyclic);
}

}  // namespace
