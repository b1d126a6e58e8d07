// Tests of the parser recovery on the Vesk tables: each correction model that
// Vesk errors call for, forced insertion, global recovery with and without
// the list of expected terminals, and what the semantic actions see after a
// correction. Sentences are chosen so that one candidate only fits.
#include "frontend/hsp_rcvr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "frontend/grammar/vesk_tokens_testing.h"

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
        // After "end module" only End Of File is valid: model 3 inserts it
        // before the first extra token and the parse accepts there, whatever
        // follows.
        Recovery{"EndOfFileBeforeOneExtraToken", "module M is end module foo", 1,
                 "[t:1] Warning:\t\"End Of File\" is inserted before \"foo\".\n"},
        Recovery{"EndOfFileBeforeThreeExtraTokens", "module M is end module foo bar baz", 1,
                 "[t:1] Warning:\t\"End Of File\" is inserted before \"foo\".\n"},
        // A keyword token has no text of its own, so a wrong keyword is never
        // a misspelling: model 4 replaces it.
        Recovery{"WrongKeywordForThen",
                 "module M is block B is if x when null end if end block end module", 1,
                 "[t:1] Warning:\t\"when\" is replaced by \"then\".\n"},
        Recovery{"WrongKeywordForEnd", "module M is block B is null and block end module", 1,
                 "[t:1] Warning:\t\"and\" is replaced by \"end\".\n"},
        Recovery{"IdentifierCloseToAKeyword",
                 "module M is block B is if x thn null end if end block end module", 1,
                 "[t:1] Warning:\tMisspelling of \"thn\" which is replaced by the keyword "
                 "\"then\".\n"},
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

// The terminals valid after "1" are found by reducing through the whole
// statement list, one reduction per statement: a list far longer than any
// fixed bound on the steps of a simulation is still corrected.
TEST(VeskRecovery, CorrectsAfterAVeryLongStatementList) {
  std::string body;
  for (int i = 0; i < 150000; ++i) body += "null ; ";
  std::string messages;
  EXPECT_EQ(
      parse("module M is block B is " + body + "x := 1 y := 2 end block end module", 1, &messages),
      1);
  EXPECT_EQ(messages, "[t:1] Warning:\t\";\" is inserted before \"y\".\n");
}

// No model fits after "1": every terminal is tried after it, and most reduce
// through the whole statement list before they fail or are taken; more than
// five are valid, so none is listed.
TEST(VeskRecovery, GlobalRecoveryAfterAVeryLongStatementList) {
  std::string body;
  for (int i = 0; i < 100000; ++i) body += "null ; ";
  std::string messages;
  EXPECT_EQ(
      parse("module M is block B is " + body + "x := 1 5 5 5 5 end block end module", 1, &messages),
      0);
  EXPECT_EQ(messages,
            "[t:1] Error:\tGlobal recovery.\n"
            "[t:1] Error:\tParsing stops on End Of File.\n");
}

// Each error of a long body reduces through the statements before it; what
// one recovery learnt about them serves the next ones, and every error still
// gets its own correction, also after the list was cut by other corrections.
TEST(VeskRecovery, ManyErrorsInOneBodyAreEachCorrected) {
  // Statement i stands on line i + 2; from the second on, each lacks its ";".
  const int count = 2000;
  std::string body, expected;
  auto inserted = [](int line, const char* before) {
    return "[t:" + std::to_string(line) + "] Warning:\t\";\" is inserted before \"" + before +
           "\".\n";
  };
  for (int i = 0; i < count; ++i) {
    body += "/ x := 1 ";
    if (i > 0) expected += inserted(i + 2, "x");
  }
  body += "/ when ?c -> x := 1 / y := 2 / end block";
  expected += inserted(count + 2, "when") + inserted(count + 3, "y");
  std::string messages;
  EXPECT_EQ(parse("module M is block B is " + body + " end module", 1, &messages), 1);
  EXPECT_TRUE(messages == expected) << messages.substr(0, 400);
}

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

// A word for each terminal but End Of File ("/" would start a new line).
std::string word_for(long code) {
  switch (code) {
    case vesk_test::kIdentifier:
      return "x";
    case vesk_test::kInteger:
      return "7";
    case vesk_test::kCharacter:
      return "'c'";
    case vesk_test::kString:
      return "\"s\"";
    default:
      return vesk_test::terminal_names()[static_cast<size_t>(code)];
  }
}

TEST(VeskRecovery, EndsOnRandomTokenSequences) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string sentence;
    int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      long code = 1 + static_cast<long>(random() % 93);
      if (code == 74) continue;  // "/"
      sentence += word_for(code) + " ";
    }
    long result = parse(sentence, 1);
    EXPECT_TRUE(result == 0 || result == 1) << sentence;
  }
}

TEST(VeskRecovery, EndsOnDamagedModules) {
  const std::string good =
      "module M is block B ( in x : int ) [ receive c : int ] is var t : int := 0 when c -> t := "
      "x + 1 ; if t > 3 then null else enable x end if end block system S is block list B ( a ) "
      "[ b ] end system type R is record f : int , g : bool end type end module";
  std::vector<std::string> words;
  std::istringstream in(good);
  for (std::string w; in >> w;) words.push_back(w);
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> damaged = words;
    for (int change = 0; change < 1 + static_cast<int>(random() % 4); ++change) {
      size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0:
          damaged.erase(damaged.begin() + static_cast<long>(at));
          break;
        case 1:
          damaged.insert(damaged.begin() + static_cast<long>(at),
                         word_for(1 + static_cast<long>(random() % 73)));
          break;
        default:
          damaged[at] = word_for(1 + static_cast<long>(random() % 73));
      }
      if (damaged.empty()) damaged.push_back("module");
    }
    std::string sentence;
    for (const std::string& w : damaged) sentence += w + " ";
    long result = parse(sentence, 1);
    EXPECT_TRUE(result == 0 || result == 1) << sentence;
  }
}

TEST(VeskRecovery, RefusesUnknownPhaseCodes) {
  EXPECT_EXIT(hsprecovery(HS_PHASE_INIT), ::testing::ExitedWithCode(1),
              "The function \"hsprecovery\" is out of date with respect to its specification.\n");
}

}  // namespace
