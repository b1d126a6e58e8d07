// Tests of the parser runtime on small hand-made tables: lookups in single
// entry rows, the comb vector, common rows and defaults; predicate entries
// decided by the hook; non-deterministic entries resolved by looking further
// ahead, and the recovery called when that fails.
#include "frontend/hsparser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "frontend/hestor.h"
#include "frontend/hsscanner_tables.h"
#include "frontend/hsstr_mngr.h"
#include "frontend/hstoken_mngr.h"

namespace {

// Terminals: 1 "a", 2 "b", 3 End Of File. Rules: 0 start -> EOF x EOF,
// 1 x -> "a" "b", 2 x -> "a" "a". The state after End Of File does not decide
// on "a" by itself: a non-deterministic entry looks at the token after it.
//
// States: 1 after EOF, 2 after "a" (before "b"), 3 after "a" (before "a"),
// 4 the pseudo-state of the look-ahead, 5 after x (final), 6 initial.
// Reduction entries (no goto-reduce entries, P0 = 0): 1 rule 1 and 2 rule 2,
// shift-reduce with a fixed goto into 5; 3 rule 0. Entry 4 is a predicate
// entry (P1 = 3, P2 = 4), so shifts into s are coded 4 + s; P5 = 4 + 6 = 10.
constexpr long kP2 = 4;
constexpr long kP5 = 10;

const HsReduction kReductions[] = {
    {0, 0, 0, 0}, {1, 1, 1, -(kP2 + 5)}, {2, 2, 1, -(kP2 + 5)}, {0, 0, 2, 0}};

// State 2 takes "b" through the predicate entry 4.
// clang-format off
HsRow rows[] = {
    {0, 0, 0},
    {0, -(kP5 + 4), 1},  // 1: "a" is non-deterministic, pseudo-state 4
    {0, 4, 2},           // 2: "b" goes to the predicate entry
    {0, 2, 1},           // 3: "a" shift-reduces by entry 2
    {0, 11, 0},          // 4: comb row: "a" shifts into 3, "b" into 2
    {0, 3, 3},           // 5: End Of File accepts by entry 3
    {0, kP2 + 1, 3},     // 6: End Of File shifts into 1
};
// clang-format on
const HsCombEntry kComb[] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},       {0, 0},
                             {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, kP2 + 3}, {2, kP2 + 2}};
// "b" shift-reduces by entry 1 when predicate 1 holds, else it is an error.
const HsPredicatePair kReduceIfTrue[] = {{1, 1}, {-1, 0}};
const HsPredicatePair* const kPredicateLists[] = {nullptr, kReduceIfTrue};
const int16_t kFallback[] = {0, 0, 0, 0, kP2 + 2, 0, 0};

std::vector<long> input;
size_t next_input = 0;
void scan() {
  long code = next_input < input.size() ? input[next_input++] : 3;
  hs_token_append(HsToken{code, 1, HsSourcePosition{"t", 1, next_input}, nullptr});
}

std::vector<long> actions, predicates;
long predicate_answer = 1;
long semantic(long code, long number) {
  if (code == HS_PHASE_ACTION) actions.push_back(number);
  return 0;
}
// The parser actions met, and the element each one's left-hand side takes.
std::vector<long> parser_actions, parser_action_elements;
long hook(long code, long number) {
  if (code == HS_PHASE_PREDICATE) {
    predicates.push_back(number);
    return predicate_answer;
  }
  if (code == HS_PHASE_ACTION) {
    parser_actions.push_back(number);
    parser_action_elements.push_back(hs_parse_top - hs_parse_popped);
  }
  return 0;
}
std::vector<long> recovery_calls;
long recovery(long code, long a, long b) {
  recovery_calls.push_back(code);
  if (code == HS_PHASE_ERROR) {
    // A failed look-ahead takes the code of "a" before "b".
    *reinterpret_cast<long*>(a) = kFallback[*reinterpret_cast<long*>(a)];
    recovery_calls.push_back(b);
    return 1;
  }
  return 0;
}

// A parser block whose terminal and nonterminal rows are one table, with the
// scanner, recovery and actions of these tests; `p` holds its first words.
HsParserTables block_over(std::initializer_list<long> p, const HsReduction* reductions,
                          HsRow* table_rows, const HsCombEntry* comb) {
  HsParserTables t{};
  std::copy(p.begin(), p.end(), t.p);
  t.reductions = reductions;
  t.terminal_rows = table_rows;
  t.nonterminal_rows = table_rows;
  t.comb = comb;
  t.scan = scan;
  t.recovery_entry = recovery;
  t.semantic_actions = semantic;
  return t;
}

HsParserTables block() {
  HsParserTables t =
      block_over({0, 3, kP2, 0, kP5, kP5, 12, 13, 3, 1, 2, 2, 6, 5}, kReductions, rows, kComb);
  t.predicate_lists = kPredicateLists;
  t.nondeterministic_fallback = kFallback;
  t.hook = hook;
  return t;
}

const HsParserTables kBlock = block();
const HsScannerTables kScanner{};
const HsGrammarTables kTables = {HS_TABLES_MAGIC, nullptr, hsparser, &kScanner,
                                 &kBlock,         nullptr, ""};

// The same tables with rule 1 the last grammar rule: rule 2 is a parser action.
HsParserTables block_with_parser_action() {
  HsParserTables t = block();
  t.p[hs_parse_word::kLastRule] = 1;
  return t;
}
const HsParserTables kActionBlock = block_with_parser_action();
const HsGrammarTables kActionTables = {HS_TABLES_MAGIC, nullptr, hsparser, &kScanner,
                                       &kActionBlock,   nullptr, ""};

// Tables without predicate entries and non-deterministic codes, which the
// parser runs through its loop without their tests. Rules as above without
// the predicate: 0 start -> EOF x EOF, 2 x -> "a" "a"; P1 = P2 = 3, so shifts
// into s are coded 3 + s, and P5 = 3 + 6 = 9. States: 1 after EOF ("a"
// shifts into 3), 3 after "a" (the second "a" shift-reduces by entry 2 into
// 5), 5 after x (End Of File accepts by entry 3), 6 initial (End Of File
// shifts into 1).
constexpr long kPlainP2 = 3;
constexpr long kPlainP5 = 9;
const HsReduction kPlainReductions[] = {
    {0, 0, 0, 0}, {1, 1, 1, -(kPlainP2 + 5)}, {2, 2, 1, -(kPlainP2 + 5)}, {0, 0, 2, 0}};
// clang-format off
HsRow plain_rows[] = {
    {0, 0, 0},
    {0, kPlainP2 + 3, 1},  // 1: "a" shifts into 3
    {0, 0, 0},
    {0, 2, 1},             // 3: "a" shift-reduces by entry 2
    {0, 0, 0},
    {0, 3, 3},             // 5: End Of File accepts by entry 3
    {0, kPlainP2 + 1, 3},  // 6: End Of File shifts into 1
};
// clang-format on
const HsCombEntry kPlainComb[] = {{0, 0}};

const HsParserTables kPlainBlock =
    block_over({0, 3, kPlainP2, 0, kPlainP5, kPlainP5, 0, 0, 3, 1, 2, 2, 6, 5}, kPlainReductions,
               plain_rows, kPlainComb);
const HsGrammarTables kPlainTables = {HS_TABLES_MAGIC, nullptr, hsparser, &kScanner,
                                      &kPlainBlock,    nullptr, ""};

class SmallTables : public ::testing::Test {
 protected:
  void SetUp() override {
    actions.clear();
    predicates.clear();
    parser_actions.clear();
    parser_action_elements.clear();
    recovery_calls.clear();
    predicate_answer = 1;
    hsstr_mngr(HS_PHASE_BEGIN);
    hsparser(HS_PHASE_BEGIN, &kTables);
    hsparser(HS_PHASE_OPEN, &kTables);
    recovery_calls.clear();  // the open
  }
  void TearDown() override {
    hsparser(HS_PHASE_CLOSE, &kTables);
    hsparser(HS_PHASE_END, &kTables);
    hsstr_mngr(HS_PHASE_END);
  }
  // Parses the tokens; `configure` may change the control switches set at init.
  long parse(std::vector<long> tokens, void (*configure)() = nullptr) {
    input = std::move(tokens);
    next_input = 0;
    hsparser(HS_PHASE_INIT, &kTables);
    if (configure != nullptr) configure();
    long result = hsparser(HS_PHASE_ACTION, &kTables);
    hsparser(HS_PHASE_FINAL, &kTables);
    return result;
  }
};

TEST_F(SmallTables, LookupReadsSingleEntriesCombRowsAndDefaults) {
  EXPECT_EQ(hs_parse_terminal_code(6, 3), kP2 + 1);
  EXPECT_EQ(hs_parse_terminal_code(6, 1), 0);
  EXPECT_EQ(hs_parse_terminal_code(4, 1), kP2 + 3);
  EXPECT_EQ(hs_parse_terminal_code(4, 2), kP2 + 2);
  EXPECT_EQ(hs_parse_terminal_code(4, 3), 0);  // beyond the comb vector
}

TEST_F(SmallTables, CommonRowsAreConsultedAfterTheRowsOwnEntries) {
  HsRow saved = rows[2];
  // Own base 12 (slot 13 belongs to "b", not "a"; 14 and 15 lie beyond the
  // vector), common row 11, the one of state 4.
  rows[2] = HsRow{-3, 12, 11};
  EXPECT_EQ(hs_parse_terminal_code(2, 1), kP2 + 3);
  EXPECT_EQ(hs_parse_terminal_code(2, 2), kP2 + 2);
  EXPECT_EQ(hs_parse_terminal_code(2, 3), -3);
  // Own base 11 finds its entries before the common row is looked at.
  rows[2] = HsRow{-3, 11, 12};
  EXPECT_EQ(hs_parse_terminal_code(2, 1), kP2 + 3);
  rows[2] = saved;
}

TEST_F(SmallTables, NonDeterministicEntriesLookFurtherAhead) {
  EXPECT_EQ(parse({1, 2}), 1);
  EXPECT_EQ(actions, (std::vector<long>{1}));
  EXPECT_EQ(parse({1, 1}), 1);
  EXPECT_EQ(actions, (std::vector<long>{1, 2}));
  EXPECT_TRUE(recovery_calls.empty());
  EXPECT_EQ(predicates, (std::vector<long>{1}));  // only "a" "b" meets the predicate
}

TEST_F(SmallTables, AFailedLookAheadGoesToTheRecovery) {
  // "a" then End Of File: the pseudo-state has no action on End Of File; the
  // recovery gives the code of "a" before "b", and "b" is then missing.
  EXPECT_EQ(parse({1}), 0);
  ASSERT_GE(recovery_calls.size(), 2u);
  EXPECT_EQ(recovery_calls[0], HS_PHASE_ERROR);
  EXPECT_EQ(recovery_calls[1], 2);  // the token index looked at
  EXPECT_EQ(recovery_calls.back(), HS_PHASE_ACTION);
}

TEST_F(SmallTables, PredicateEntriesAskTheHook) {
  EXPECT_EQ(parse({1, 2}), 1);
  EXPECT_EQ(predicates, (std::vector<long>{1}));
  // Tokens 1 "a", 2 "b", 3 End Of File were each consumed once.
  EXPECT_EQ(hs_current_token, 4);
  predicate_answer = 0;
  EXPECT_EQ(parse({1, 2}), 0);
  EXPECT_EQ(predicates, (std::vector<long>{1, 1}));
  EXPECT_EQ(recovery_calls, (std::vector<long>{HS_PHASE_ACTION}));
}

TEST_F(SmallTables, PredicatesOffTakeTheLastPair) {
  hsparser(HS_PHASE_INIT, &kTables);
  input = {1, 2};
  next_input = 0;
  hs_parse_control.predicates = false;
  EXPECT_EQ(hsparser(HS_PHASE_ACTION, &kTables), 0);
  EXPECT_TRUE(predicates.empty());
}

TEST_F(SmallTables, RecoveryNotAllowedEndsTheParse) {
  hsparser(HS_PHASE_INIT, &kTables);
  input = {2};
  next_input = 0;
  hs_parse_control.recovery = 0;
  EXPECT_EQ(hsparser(HS_PHASE_ACTION, &kTables), 0);
  EXPECT_EQ(hs_parse_control.error_count, 1);
  EXPECT_TRUE(recovery_calls.empty());
}

TEST_F(SmallTables, ReductionsCallTheSemanticActionsOrTheHookByRule) {
  // "a" "b" reduces rule 1 and "a" "a" rule 2, each into the element after
  // the first End Of File (the parse starts 5 elements above top 0: End Of
  // File at 5, x at 6); with rule 1 the last grammar rule, rule 2 is a parser
  // action: the hook takes it and its left-hand side's code word is -1.
  constexpr long kElementOfX = 6;
  struct Case {
    const char* name;
    const HsGrammarTables* tables;
    std::vector<long> tokens;
    void (*configure)();
    std::vector<long> semantic, hook;
  };
  const Case cases[] = {
      {"grammar rule", &kTables, {1, 1}, nullptr, {2}, {}},
      {"semantic actions off",
       &kTables,
       {1, 1},
       [] { hs_parse_control.semantic_actions = false; },
       {},
       {}},
      {"parser action", &kActionTables, {1, 1}, nullptr, {}, {2}},
      {"parser actions off",
       &kActionTables,
       {1, 1},
       [] { hs_parse_control.parser_actions = false; },
       {},
       {}},
      {"grammar rule beside a parser action", &kActionTables, {1, 2}, nullptr, {1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hsparser(HS_PHASE_OPEN, c.tables);
    actions.clear();
    parser_actions.clear();
    parser_action_elements.clear();
    EXPECT_EQ(parse(c.tokens, c.configure), 1);
    EXPECT_EQ(actions, c.semantic);
    EXPECT_EQ(parser_actions, c.hook);
    if (!c.hook.empty()) {
      EXPECT_EQ(parser_action_elements, (std::vector<long>{kElementOfX}));
    }
    bool parser_action = c.tables == &kActionTables && c.tokens[1] == 1;
    EXPECT_EQ(hs_parse_stack[kElementOfX].token.code, parser_action ? -1 : 0);
  }
  hsparser(HS_PHASE_OPEN, &kTables);
}

TEST_F(SmallTables, TablesWithoutRarerEntriesParseAndRecoverAlike) {
  struct Case {
    const char* name;
    std::vector<long> tokens;
    void (*configure)();
    long result;
    std::vector<long> semantic;
    std::vector<long> recovery;
  };
  const std::vector<Case> cases = {
      {"accepted", {1, 1}, nullptr, 1, {2}, {}},
      {"semantic actions off",
       {1, 1},
       [] { hs_parse_control.semantic_actions = false; },
       1,
       {},
       {}},
      // End Of File after one "a" is an error; the recovery gives up, and the
      // reduction that never came is not executed.
      {"error", {1}, nullptr, 0, {}, {HS_PHASE_ACTION}},
      // Code 7 lies beyond End Of File, outside the tables: state 1 has no
      // entry for it, so its default (an error) is taken; the next parse reads
      // the tables as before.
      {"terminal outside the tables", {7}, nullptr, 0, {}, {HS_PHASE_ACTION}},
      {"accepted after it", {1, 1}, nullptr, 1, {2}, {}},
  };
  hsparser(HS_PHASE_OPEN, &kPlainTables);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    actions.clear();
    recovery_calls.clear();
    EXPECT_EQ(parse(c.tokens, c.configure), c.result);
    EXPECT_EQ(actions, c.semantic);
    EXPECT_EQ(recovery_calls, c.recovery);
  }
  hsparser(HS_PHASE_OPEN, &kTables);
}

}  // namespace
