// Tests of the LR(0) automaton and its LALR(1) look-aheads: the states of a
// known grammar, a grammar that needs LALR rather than follow sets, and the
// two kinds of conflict.
#include "tools/lalr_tables/lalr_automaton.h"

#include <gtest/gtest.h>

#include "tools/lalr_tables/grammars_testing.h"

namespace lalr {
namespace {

TEST(TerminalSet, MergesAndCounts) {
  TerminalSet a(100), b(100);
  a.insert(3);
  b.insert(3);
  b.insert(99);
  EXPECT_TRUE(a.merge(b));
  EXPECT_FALSE(a.merge(b));
  EXPECT_TRUE(a.contains(99));
  EXPECT_FALSE(a.contains(98));
  EXPECT_EQ(a.size(), 2);
}

TEST(Automaton, ExpressionGrammarHasTheTextbookStates) {
  Grammar g = testing::grammar(testing::kExpressions);
  Automaton a = build_automaton(g);
  EXPECT_TRUE(a.conflicts.empty());
  // The classic 12 states of the expression grammar, plus the two End Of File
  // states of the framing rule.
  EXPECT_EQ(a.states.size(), 14u);
  // The initial state reads only End Of File.
  ASSERT_EQ(a.states[0].transitions.size(), 1u);
  EXPECT_EQ(a.states[0].transitions[0].first, g.eof);
}

TEST(Automaton, LookAheadsSeparateWhatFollowSetsWouldMix) {
  Grammar g = testing::grammar(testing::kAssignments);
  Automaton a = build_automaton(g);
  EXPECT_TRUE(a.conflicts.empty());
  // After "l" at the start, "=" shifts and End Of File reduces r -> l.
  int after_eof = a.transition(0, g.eof);
  int l = g.terminal_count() + 2;
  int after_l = a.transition(after_eof, l);
  ASSERT_GE(after_l, 0);
  EXPECT_EQ(a.actions[after_l][6].kind, Action::kShift);
  EXPECT_EQ(a.actions[after_l][g.eof].kind, Action::kReduce);
  EXPECT_EQ(a.actions[after_l][g.eof].value, 5);
}

TEST(Automaton, ReportsShiftReduceConflicts) {
  Automaton a = build_automaton(testing::grammar(testing::kAmbiguous));
  ASSERT_EQ(a.conflicts.size(), 1u);
  EXPECT_NE(a.conflicts[0].find("on \"+\": shift, or reduce by rule 1 (e -> e \"+\" e)"),
            std::string::npos)
      << a.conflicts[0];
}

TEST(Automaton, ReportsReduceReduceConflicts) {
  Automaton a = build_automaton(testing::grammar(testing::kTwoWays));
  ASSERT_EQ(a.conflicts.size(), 1u);
  EXPECT_NE(a.conflicts[0].find("on \"End Of File\": reduce by rule 3 (x -> \"a\"), or reduce by "
                                "rule 4 (y -> \"a\")"),
            std::string::npos)
      << a.conflicts[0];
}

}  // namespace
}  // namespace lalr
