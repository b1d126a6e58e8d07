// Tests of the scanner runtime on a small test automaton: the commands, system
// actions, predicates and switches that the Vesk automaton leaves unused, and
// the phase codes and tables check of the scanner entry.
#include "frontend/hsscanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hsscan_codes.h"
#include "frontend/hsscanner_tables_testing.h"
#include "frontend/hsscanner_testing.h"

namespace {

using hs_scan_test::Harness;
using hs_scan_test::Token;
using Expected = std::vector<std::pair<long, std::string>>;

constexpr long kEof = 9;

// What the test double of the scanner actions saw and is to answer.
struct Double {
  std::vector<std::pair<long, long>> calls;  // (phase code, number)
  long predicate = 0;                        // result of user predicate 1
  long terminal_seen = 0;                    // the terminal when action 7 ran
  long terminal_override = 0;                // set by action 7 when non-zero
  long stop_terminal = 6;                    // set by action 8
};

Double* double_ = nullptr;

class HsScannerRun : public testing::Test {
 protected:
  HsScannerRun() { double_ = &d; }
  ~HsScannerRun() override { double_ = nullptr; }

  static Expected Codes(const std::vector<Token>& tokens) {
    Expected out;
    for (const Token& t : tokens) out.emplace_back(t.code, t.text);
    return out;
  }

  Double d;
};

}  // namespace

long hs_test_scan_action(long code, long number) {
  if (double_ == nullptr || (code != HS_PHASE_ACTION && code != HS_PHASE_PREDICATE)) return 0;
  double_->calls.emplace_back(code, number);
  if (code == HS_PHASE_PREDICATE) return number == 1 ? double_->predicate : 0;
  if (number == 7) {
    double_->terminal_seen = hs_scanner_token().terminal;
    if (double_->terminal_override != 0) hs_scanner_token().terminal = double_->terminal_override;
  } else if (number == 8) {
    hs_scanner_token().terminal = double_->stop_terminal;
    hs_scanner_token().string_id = 1;
  }
  return 0;
}

long hs_test_check_keyword(const char* text, long length) {
  for (int i = 0; i < hs_test_keywords_count; ++i) {
    const HsKeyword& k = hs_test_keywords[i];
    if (k.length == length && std::memcmp(k.text, text, static_cast<size_t>(length)) == 0)
      return k.code;
  }
  return 0;
}

namespace {

TEST_F(HsScannerRun, KeywordEndGivesKeywordsWithId1AndWordsWithTheirText) {
  Harness scan("if ab", &hs_test_scanner_tables);
  std::vector<Token> t = scan.All();
  EXPECT_EQ(Codes(t), (Expected{{1, ""}, {2, "ab"}, {kEof, ""}}));
  EXPECT_EQ(t[0].string_id, 1);
}

TEST_F(HsScannerRun, LowerCasedWholeTextMayBecomeAKeyword) {
  Harness scan("IF", &hs_test_scanner_tables);
  EXPECT_EQ(Codes(scan.All()), (Expected{{1, ""}, {kEof, ""}}));
}

TEST_F(HsScannerRun, UnknownKeywordIsErasedAndReported) {
  Harness scan("XY ab", &hs_test_scanner_tables);
  EXPECT_EQ(Codes(scan.All()), (Expected{{2, "ab"}, {kEof, ""}}));
  EXPECT_EQ(hs_scanner_unknown_keywords(), 1);
  EXPECT_EQ(scan.Messages(),
            "\nXY ab\n^\n" + scan.Prefix(1) + "Error:\tThis unknown keyword is erased.\n");
}

TEST_F(HsScannerRun, CaseActionsChangeOnlyLetters) {
  Harness scan("^abC *abc", &hs_test_scanner_tables);
  EXPECT_EQ(Codes(scan.All()), (Expected{{2, "ABC"}, {2, "abC"}, {kEof, ""}}));
}

TEST_F(HsScannerRun, EraseCutsTheTextBackToTheMark) {
  Harness scan("~ab~cd ~ab", &hs_test_scanner_tables);
  std::vector<Token> t = scan.All();
  EXPECT_EQ(Codes(t), (Expected{{2, "ab"}, {2, ""}, {kEof, ""}}));
  EXPECT_EQ(t[1].string_id, 1);  // an unset mark erases everything
}

TEST_F(HsScannerRun, ReleasePushesTheTextAfterTheMarkBackIntoTheSource) {
  Harness scan("&ab&cd x", &hs_test_scanner_tables);
  std::vector<Token> t = scan.All();
  EXPECT_EQ(Codes(t), (Expected{{2, "ab"}, {2, "cd"}, {2, "x"}, {kEof, ""}}));
  std::vector<std::pair<unsigned long, unsigned long>> at;
  for (const Token& x : t) at.emplace_back(x.line, x.column);
  EXPECT_EQ(at,
            (std::vector<std::pair<unsigned long, unsigned long>>{{1, 1}, {1, 5}, {1, 8}, {1, 9}}));
}

TEST_F(HsScannerRun, EndThenActionRunsTheUserActionAfterTheTokenEnded) {
  Harness scan("! !", &hs_test_scanner_tables);
  EXPECT_EQ(scan.Next().code, 3);
  EXPECT_EQ(d.terminal_seen, 3);
  d.terminal_override = 4;
  EXPECT_EQ(scan.Next().code, 4);
  EXPECT_EQ(d.calls,
            (std::vector<std::pair<long, long>>{{HS_PHASE_ACTION, 7}, {HS_PHASE_ACTION, 7}}));
}

TEST_F(HsScannerRun, LookAheadNextDecidesOnTheSecondCharacterAhead) {
  Harness scan("==> ==x =", &hs_test_scanner_tables);
  EXPECT_EQ(Codes(scan.All()),
            (Expected{{5, ""}, {4, ""}, {4, ""}, {2, "x"}, {4, ""}, {kEof, ""}}));
}

TEST_F(HsScannerRun, UserPredicateWithNegation) {
  Harness scan("? ?", &hs_test_scanner_tables);
  d.predicate = 1;
  EXPECT_EQ(scan.Next().code, 6);
  d.predicate = 0;
  EXPECT_EQ(scan.Next().code, 7);
  EXPECT_EQ(d.calls,
            (std::vector<std::pair<long, long>>{{HS_PHASE_PREDICATE, 1}, {HS_PHASE_PREDICATE, 1}}));
}

TEST_F(HsScannerRun, BeginningOfLinePredicate) {
  Harness scan("#\n #", &hs_test_scanner_tables);
  EXPECT_EQ(Codes(scan.All()), (Expected{{8, ""}, {2, "#"}, {kEof, ""}}));
}

TEST_F(HsScannerRun, EndOfLineAheadPredicate) {
  Harness scan("%x %\n%", &hs_test_scanner_tables);
  EXPECT_EQ(Codes(scan.All()), (Expected{{7, ""}, {2, "x"}, {6, ""}, {6, ""}, {kEof, ""}}));
}

TEST_F(HsScannerRun, StopEndsTheTokenAsTheActionLeftIt) {
  Harness scan("$", &hs_test_scanner_tables);
  EXPECT_EQ(Codes(scan.All()), (Expected{{6, ""}, {kEof, ""}}));
}

// A stop goes straight to the token store: unlike the end commands, it
// neither drops a token without a terminal nor restarts the scan.
TEST_F(HsScannerRun, StopProducesTheTokenEvenWithoutATerminal) {
  Harness scan("$ab", &hs_test_scanner_tables);
  d.stop_terminal = 0;
  EXPECT_EQ(scan.Next().code, 0);
  EXPECT_EQ(Codes(scan.All()), (Expected{{2, "ab"}, {kEof, ""}}));
  EXPECT_EQ(d.calls, (std::vector<std::pair<long, long>>{{HS_PHASE_ACTION, 8}}));
}

TEST_F(HsScannerRun, SwitchesTurnUserActionsAndPredicatesOff) {
  Harness scan("! ?", &hs_test_scanner_tables);
  hs_scanner_token().user_actions = false;
  hs_scanner_token().predicates = false;
  d.terminal_override = 4;
  d.predicate = 1;
  EXPECT_EQ(Codes(scan.All()), (Expected{{3, ""}, {7, ""}, {kEof, ""}}));
  EXPECT_TRUE(d.calls.empty());
}

// A predicate list that tests a counter and else always holds, and a
// counter's increase followed by a user action: with system actions off the
// increase is a user action of its own and the counter stays 0.
TEST_F(HsScannerRun, GoAfterAnActionKeepsTheCharacterOnlyWhenItsCodeKeepsIt) {
  // "+" reads without keeping, then the state keeps the "+" that follow.
  Harness scan("+++ +", &hs_test_scanner_tables);
  EXPECT_EQ(Codes(scan.All()), (Expected{{2, "++"}, {2, ""}, {kEof, ""}}));
}

TEST_F(HsScannerRun, CounterTestAndCountedUserActionFollowTheSystemActionsSwitch) {
  using Calls = std::vector<std::pair<long, long>>;
  {
    Harness scan(">> > >", &hs_test_scanner_tables);
    EXPECT_EQ(Codes(scan.All()), (Expected{{7, ""}, {6, ""}, {6, ""}, {kEof, ""}}));
    EXPECT_EQ(hs_scanner_counter(2), 1);
    EXPECT_EQ(d.calls, (Calls{{HS_PHASE_ACTION, 9}}));
  }
  d.calls.clear();
  {
    Harness scan(">> > >", &hs_test_scanner_tables);
    hs_scanner_token().system_actions = false;
    EXPECT_EQ(Codes(scan.All()), (Expected{{7, ""}, {7, ""}, {7, ""}, {kEof, ""}}));
    EXPECT_EQ(hs_scanner_counter(2), 0);
    EXPECT_EQ(d.calls, (Calls{{HS_PHASE_ACTION, 12},
                              {HS_PHASE_ACTION, 9},
                              {HS_PHASE_ACTION, 12},
                              {HS_PHASE_ACTION, 9},
                              {HS_PHASE_ACTION, 12},
                              {HS_PHASE_ACTION, 9}}));
  }
}

TEST_F(HsScannerRun, CharacterNeverToDeleteIsDeletedOnlyAsASecondChoice) {
  Harness scan("@a", &hs_test_scanner_tables);
  EXPECT_EQ(Codes(scan.All()), (Expected{{2, "a"}, {kEof, ""}}));
  EXPECT_EQ(scan.MessageLines(),
            (std::vector<std::string>{"Warning:\tThe invalid character \"@\" is deleted."}));
}

TEST_F(HsScannerRun, CountersAreReadAndSetWithinTheirRange) {
  Harness scan("", &hs_test_scanner_tables);
  hs_scanner_set_counter(2, 5);
  hs_scanner_set_counter(3, 7);
  EXPECT_EQ(hs_scanner_counter(2), 5);
  EXPECT_EQ(hs_scanner_counter(3), 0);
  EXPECT_EQ(hs_scanner_counter(0), 0);
}

TEST(HsScannerDeathTest, UnknownPhaseCodeIsOutOfDate) {
  EXPECT_EXIT(hsscanner(HS_PHASE_ERROR, nullptr), testing::ExitedWithCode(1),
              "^The function \"hsscanner\" is out of date with respect to its specification\\.\n$");
  EXPECT_EXIT(hsscanner(HS_PHASE_BEGIN, nullptr), testing::ExitedWithCode(1),
              "\"hsscanner\" is out of date");
}

TEST(HsScannerDeathTest, GarbledTablesStopTheOpen) {
  HsGrammarTables record{52112, hsscanner, nullptr, nullptr, nullptr, nullptr, nullptr};
  EXPECT_EXIT(hsscanner(HS_PHASE_OPEN, &record), testing::ExitedWithCode(3),
              "^\nSCANNER: Tables garbled, code 52112\\.\n$");
}

// A code that names a state the tables do not have stops the scan as an
// internal error, whatever character comes next.
TEST(HsScannerDeathTest, AStateTheTablesDoNotHaveIsAnInternalError) {
  using namespace hs_scan_code;
  HsScannerTables tables = hs_test_scanner_tables;
  std::vector<const uint16_t*> rows(tables.transitions,
                                    tables.transitions + tables.state_count + 1);
  std::vector<uint16_t> start(rows[1], rows[1] + tables.class_count + 1);
  // Class 1 keeps its entry (whether state 1 looks ahead).
  for (long c = 2; c <= tables.class_count; ++c)
    start[c] = static_cast<uint16_t>(kGo << kCommandShift | (tables.state_count + 1));
  rows[1] = start.data();
  tables.transitions = rows.data();
  EXPECT_EXIT(
      {
        Harness scan("abc", &tables);
        hs_err_stream = stderr;  // the harness collects it elsewhere
        scan.Next();
      },
      testing::ExitedWithCode(3), "Internal system ERROR in \"hsscanner\" during \"transition\"");
}

}  // namespace
