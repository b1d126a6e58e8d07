// Tests of the parser recovery on the Vesk tables: each correction model that
// Vesk errors call for, forced insertion, global recovery with and without
// the list of expected terminals, and what the semantic actions see after a
// correction. Sentences are chosen so that one candidate only fits.
#include "frontend/hsp_rcvr.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/grammar/vesk_test_tokens.h"

namespace {

using vesk_test::parse;

struct Recovery {
  const char* name;
  std::string sentence;
  long result;
  std::string messages;
};

void PrintTo(const Recovery& r, std::ostream* out) {
  *out << r.name;
}

class Recoveries : public ::testing::TestWithParam<Recovery> {};

TEST_P(Recoveries, ReportAndGoOn) {
  const Recovery& r = GetParam();
  std::string messages;
  EXPECT_EQ(parse(r.sentence, 1, &messages), r.result);
  EXPECT_EQ(messages, r.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Vesk, Recoveries,
    ::testing::Values(
        Recovery{"MisspelledKeyword", "modul M is end module", 1,
                 "[t:1] Warning:\tMisspelling of \"modul\" which is replaced by the keyword "
                 "\"module\".\n"},
        // "whle" is taken as a variable; the error comes at "x".
        Recovery{"MisspelledKeywordBeforeTheError",
                 "module M is block B is / whle x loop null end loop end block end module", 1,
                 "[t:2] Warning:\tMisspelling of \"whle\" before \"x\" which is replaced by the "
                 "keyword \"while\".\n"},
        Recovery{"MissingSemicolon", "module M is block B is x := 1 y := 2 end block end module", 1,
                 "[t:1] Warning:\t\";\" is inserted before \"y\".\n"},
        Recovery{"MissingIdentifier", "module is end module", 1,
                 "[t:1] Error:\t\"%IDENTIFIER\" is inserted before \"is\".\n"},
        Recovery{"SuperfluousEnd", "module M is end / end module", 1,
                 "[t:2] Warning:\t\"end\" is deleted.\n"},
        Recovery{"ExpectedList", "module M x y z end module", 0,
                 "[t:1] Error:\t\"module\", \"is\" is expected\n"
                 "[t:1] Error:\tGlobal recovery.\n"
                 "[t:1] Error:\tParsing stops on End Of File.\n"},
        Recovery{"TooManyExpected", "module M is x y z", 0,
                 "[t:1] Error:\tGlobal recovery.\n"
                 "[t:1] Error:\tParsing stops on End Of File.\n"},
        Recovery{"EmptyInput", "", 0,
                 "[t:1] Warning:\t\"module\" is forced before \"End Of File\".\n"
                 "[t:1] Error:\t\"%IDENTIFIER\" is forced before \"End Of File\".\n"
                 "[t:1] Error:\t\"module\", \"is\" is expected\n"
                 "[t:1] Error:\tGlobal recovery.\n"
                 "[t:1] Error:\tParsing stops on End Of File.\n"}),
    [](const ::testing::TestParamInfo<Recovery>& info) { return std::string(info.param.name); });

TEST(VeskRecovery, SemanticActionsSeeOnlyTheCorrectedTokens) {
  ASSERT_EQ(parse("modul M is end module", 1), 1);
  EXPECT_EQ(vesk_test::rules(), (std::vector<long>{235, 2, 4, 1}));
}

TEST(VeskRecovery, CountsMessagesBySeverity) {
  parse("module is end / end module", 1);
  EXPECT_EQ(hs_message_count(1), 1);  // the deleted "end"
  EXPECT_EQ(hs_message_count(2), 1);  // the inserted identifier
  EXPECT_EQ(hs_parse_control.error_count, 2);
}

TEST(VeskRecovery, GlobalRecoveryStopsTheTreeBuilding) {
  parse("module M x y z end module", 1);
  EXPECT_NE(std::find(vesk_test::phases.begin(), vesk_test::phases.end(), HS_PHASE_ERROR),
            vesk_test::phases.end());
}

TEST(VeskRecovery, LocalCorrectionsDoNotStopTheTreeBuilding) {
  parse("modul M is end module", 1);
  EXPECT_EQ(std::find(vesk_test::phases.begin(), vesk_test::phases.end(), HS_PHASE_ERROR),
            vesk_test::phases.end());
}

TEST(VeskRecovery, LocalOnlyGivesUpInsteadOfSkipping) {
  std::string messages;
  EXPECT_EQ(parse("module M x y z end module", 2, &messages), 0);
  EXPECT_EQ(messages, "");
  EXPECT_EQ(parse("modul M is end module", 2, &messages), 1);
  EXPECT_NE(messages.find("Misspelling"), std::string::npos);
}

TEST(VeskRecovery, RefusesUnknownPhaseCodes) {
  EXPECT_EXIT(hsprecovery(HS_PHASE_INIT), ::testing::ExitedWithCode(1),
              "The function \"hsprecovery\" is out of date with respect to its specification.\n");
}

}  // namespace
