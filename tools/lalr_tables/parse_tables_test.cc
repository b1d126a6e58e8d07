// Tests of the compressed tables: numbering, folding, reduction entries,
// default actions, the comb vector, and a walk of the tables that parses
// sentences as the parser would. The Vesk grammar's counts are checked too.
#include "tools/lalr_tables/parse_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "tools/lalr_tables/grammars_testing.h"
#include "tools/lalr_tables/table_writer.h"

namespace lalr {
namespace {

// Checks the folded, renumbered parser tables by inspecting their numbers and by running sentences
// through them. The helper build turns rule text into a grammar, then an automaton, then tables,
// and keeps all three, because the checks compare table rows with the automaton's states and the
// rules' lengths. The helper walk drives the tables with a state stack and a stream of terminal
// numbers, asking lookup for each code taken from a row, and returns the rules in the order
// reduced. The last test reads a full grammar from disk and pins its counts.
struct Built {
  Grammar grammar;
  Automaton automaton;
  ParseTables tables;
};

Built build(const std::string& rules) {
  Built b{testing::grammar(rules), {}, {}};
  b.automaton = build_automaton(b.grammar);
  b.tables = build_tables(b.grammar, b.automaton);
  return b;
}

// A base up to P5 is itself the code of the row's one entry, and negative codes take this path
// too. Above P5 the slot at base + symbol belongs to the row when its check equals the symbol:
// base 40 and symbol 3 read slot 43, which must hold check 3. A mismatch, or an index past the
// comb's end, gives the default code, where 0 is an error.
long lookup(const ParseTables& t, const TableRow& row, int symbol) {
  if (row.base <= t.p[5]) return symbol == row.check ? row.base : row.default_code;
  size_t i = static_cast<size_t>(row.base + symbol);
  if (i < t.comb.size() && t.comb[i].check == symbol) return t.comb[i].code;
  return row.default_code;
}

// Walks the tables as the parser's control does; the rules reduced, or -1
// appended at an error.
std::vector<int> walk(const ParseTables& t, std::vector<int> input, int eof) {
  // End of file stands at both ends of the input, since the first step looks it up in the initial
  // state's row.
  input.insert(input.begin(), eof);
  input.push_back(eof);
  std::vector<int> states{0};  // depth 0 stands below the initial state
  std::vector<int> rules;
  size_t next = 0;
  long code = lookup(t, t.terminal_rows[t.initial], input[next]);
  for (int steps = 0; steps < 10000; ++steps) {
    if (code == 0) {
      rules.push_back(-1);
      return rules;
    }
    // The sign says whether the lookahead is consumed. Plain reductions and gotos must therefore
    // carry negative codes, or a token would be skipped.
    if (code > 0) ++next;
    long c = std::labs(code);
    // Codes above P2 enter a state and smaller ones name a reduction entry. With P2 = 7, code 10
    // or -10 enters state 3, while 5 or -5 is entry 5.
    if (c > t.p[2]) {
      states.push_back(static_cast<int>(c - t.p[2]));
      // The index is clamped so that a lookahead past the end reads the closing end of file again.
      code = lookup(t, t.terminal_rows[states.back()], input[std::min(next, input.size() - 1)]);
      continue;
    }
    const ReductionEntry& e = t.reductions[c];
    // Rule 0 is the accept; it ends the walk without being recorded, so the expected lists omit
    // it.
    if (e.rule == 0) return rules;
    rules.push_back(e.rule);
    // The pop comes before the goto lookup, because the nonterminal's row is that of the state
    // uncovered. A fixed goto code needs no row and goes straight into the next round.
    states.resize(states.size() - static_cast<size_t>(e.popped));
    code = e.goto_code;
    if (code > t.p[5])
      code = lookup(t, t.nonterminal_rows[states.back()], static_cast<int>(code - t.p[5]));
  }
  ADD_FAILURE() << "the walk does not end";
  return rules;
}

TEST(ParseTables, ExpressionTablesParseWithPrecedence) {
  Built b = build(testing::kExpressions);
  // id + id * id
  EXPECT_EQ(walk(b.tables, {7, 2, 7, 3, 7}, 8), (std::vector<int>{6, 4, 2, 6, 4, 6, 3, 1}));
  // ( id + id ) * id
  EXPECT_EQ(walk(b.tables, {4, 7, 2, 7, 5, 3, 7}, 8),
            (std::vector<int>{6, 4, 2, 6, 4, 1, 5, 4, 6, 3, 2}));
}

// The parameter is a sentence without its end of file marks, which walk adds.
class RejectedExpressions : public ::testing::TestWithParam<std::vector<int>> {};

TEST_P(RejectedExpressions, EndInAnError) {
  Built b = build(testing::kExpressions);
  // Default reductions can run before the error is noticed, so the test looks at the last element
  // and not at the rules before it.
  std::vector<int> rules = walk(b.tables, GetParam(), 8);
  ASSERT_FALSE(rules.empty());
  EXPECT_EQ(rules.back(), -1);
}

INSTANTIATE_TEST_SUITE_P(Sentences, RejectedExpressions,
                         ::testing::Values(std::vector<int>{7, 2, 3, 7}, std::vector<int>{},
                                           std::vector<int>{4, 7}, std::vector<int>{7, 7},
                                           std::vector<int>{7, 5}));

// In the first sentence rule 3 is followed by the 4 of the second id with no 5 between, so the =
// is shifted directly after rule 3. In the second, end of file follows and 5 and 2 are reduced.
TEST(ParseTables, LalrGrammarParsesBothSides) {
  Built b = build(testing::kAssignments);
  // * id = id
  EXPECT_EQ(walk(b.tables, {3, 7, 6, 7}, 8), (std::vector<int>{4, 5, 3, 4, 5, 1}));
  // id
  EXPECT_EQ(walk(b.tables, {7}, 8), (std::vector<int>{4, 5, 2}));
}

TEST(ParseTables, NumbersGotoStatesFirstAndTheInitialStateLast) {
  Built b = build(testing::kExpressions);
  const ParseTables& t = b.tables;
  EXPECT_EQ(t.initial, t.states);
  EXPECT_EQ(t.p[12], t.states);
  EXPECT_EQ(t.lr0_of_state[t.initial], 0);
  for (int s = 1; s <= t.states; ++s) {
    // Whether a state has gotos is worked out afresh from its LR(0) transitions. Comparing for
    // equality tests both directions: no state with gotos lies above goto_states and none without
    // lies below.
    bool gotos = false;
    for (const auto& [symbol, target] : b.automaton.states[t.lr0_of_state[s]].transitions) {
      gotos = gotos || !b.grammar.is_terminal(symbol);
    }
    EXPECT_EQ(gotos, s <= t.goto_states) << "state " << s;
  }
  // Every state has a nonterminal row; those of the states without gotos are empty.
  ASSERT_EQ(t.nonterminal_rows.size(), static_cast<size_t>(t.states) + 1);
  for (int s = t.goto_states + 1; s <= t.states; ++s) {
    const TableRow& row = t.nonterminal_rows[s];
    EXPECT_EQ(row.default_code, 0) << "state " << s;
    EXPECT_EQ(row.base, 0) << "state " << s;
    EXPECT_EQ(row.check, 0) << "state " << s;
  }
}

TEST(ParseTables, FoldsStatesThatOnlyReduce) {
  Built b = build(testing::kExpressions);
  const ParseTables& t = b.tables;
  // 14 LR(0) states; five only reduce: after "id", after "( sum )", after
  // "factor", after "product * factor" and after the final End Of File.
  int goto_reduce = 0, shift_reduce = 0, plain = 0;
  for (size_t e = 1; e < t.reductions.size(); ++e) {
    const ReductionEntry& r = t.reductions[e];
    // A folded entry pops one state fewer than its rule is long, because the state after the last
    // symbol no longer exists and was not pushed. For "( sum )" that is 2 of 3 symbols, for "id" 0
    // of 1.
    int length = static_cast<int>(b.grammar.rules[r.rule].rhs.size());
    switch (r.kind) {
      case ReductionEntry::kGotoReduce:
        ++goto_reduce;
        EXPECT_EQ(r.popped, length - 1);
        EXPECT_LE(static_cast<long>(e), t.p[0]);
        break;
      case ReductionEntry::kShiftReduce:
        ++shift_reduce;
        EXPECT_EQ(r.popped, length - 1);
        EXPECT_GT(static_cast<long>(e), t.p[0]);
        break;
      case ReductionEntry::kPlain:
        ++plain;
        EXPECT_EQ(r.popped, length);
        break;
    }
  }
  // Goto-reduce: product * factor, product -> factor (from the start of a sum
  // or a product); shift-reduce: factor -> id, factor -> ( sum ), the accept.
  EXPECT_EQ(goto_reduce, 2);
  EXPECT_EQ(shift_reduce, 3);
  // Plain: sum -> sum + product, sum -> product.
  EXPECT_EQ(plain, 2);
  // The 9 remaining states take the codes just above the 7 reduction entries, 8 to 16, so P5 is 16
  // and larger goto codes name nonterminals.
  EXPECT_EQ(t.states, 14 - 5);
  EXPECT_EQ(t.p[1], 7);
  EXPECT_EQ(t.p[2], 7);
  EXPECT_EQ(t.p[5], 7 + t.states);
}

TEST(ParseTables, DefaultsAreReductionsOrErrorsAndBasesAreUnique) {
  for (const char* rules : {testing::kExpressions, testing::kAssignments}) {
    Built b = build(rules);
    const ParseTables& t = b.tables;
    std::set<int> bases;
    for (int s = 1; s <= t.states; ++s) {
      const TableRow& row = t.terminal_rows[s];
      // A default applies to whatever terminal comes next, so it must not consume it: it is an
      // error (0) or a negative code for a plain reduction.
      EXPECT_LE(row.default_code, 0) << "state " << s;
      if (row.default_code != 0) {
        EXPECT_EQ(t.reductions[-row.default_code].kind, ReductionEntry::kPlain);
      }
      // Terminal and nonterminal rows share one comb, hence the one set of bases. A slot records
      // its symbol but not its row, so two rows with base 40 would both accept slot 43 for symbol
      // 3.
      if (row.base > t.p[5]) {
        EXPECT_TRUE(bases.insert(row.base).second);
      }
    }
    for (int s = 1; s <= t.goto_states; ++s) {
      const TableRow& row = t.nonterminal_rows[s];
      if (row.base > t.p[5]) {
        EXPECT_TRUE(bases.insert(row.base).second);
      }
    }
    EXPECT_EQ(t.comb.size(), static_cast<size_t>(t.p[7]) + 1);
  }
}

TEST(ParseTables, TheOutputIsDeterministic) {
  Built first = build(testing::kAssignments);
  Built second = build(testing::kAssignments);
  std::ostringstream a, b;
  write_tables(a, first.grammar, first.tables, first.automaton);
  write_tables(b, second.grammar, second.tables, second.automaton);
  EXPECT_EQ(a.str(), b.str());
  // This keeps the comparison from passing on two empty outputs, and shows that the block's name
  // reaches the record.
  EXPECT_NE(a.str().find("constinit const HsParserTables test_tables = {"), std::string::npos);
}

TEST(VeskTables, HaveTheCountsOfTheReferenceTables) {
  Grammar g =
      read_grammar(VESK_GRAMMAR_DIR "/vesk_terminals.txt", VESK_GRAMMAR_DIR "/vesk.grammar");
  EXPECT_EQ(g.rules.size(), 242u);
  EXPECT_EQ(g.terminal_count(), 94);
  EXPECT_EQ(g.produced_nonterminals(), 88);
  Automaton a = build_automaton(g);
  // Freedom from conflicts is a precondition of build_tables.
  EXPECT_TRUE(a.conflicts.empty());
  ParseTables t = build_tables(g, a);
  EXPECT_EQ(t.states, 291);
  EXPECT_EQ(t.initial, 291);
  EXPECT_EQ(t.final, 176);
  EXPECT_EQ(t.goto_states, 175);
  EXPECT_EQ(t.p[0], 107);
  EXPECT_EQ(t.p[1], 245);
  EXPECT_EQ(t.p[2], 245);
  // The limits fit together: 245 reduction entries plus 291 states give 536. Likewise the final
  // state, 176, is the first one after the 175 states with gotos.
  EXPECT_EQ(t.p[5], 536);
  EXPECT_EQ(t.p[8], 94);
  EXPECT_EQ(t.p[9], 88);
  EXPECT_EQ(t.p[10], 241);
  EXPECT_EQ((std::vector<long>(t.p + 14, t.p + 23)),
            (std::vector<long>{0, 11, 4, 7, 2, 5, 11, 2, 6}));
}

}  // namespace
}  // namespace lalr
