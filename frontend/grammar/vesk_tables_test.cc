// Tests of the Vesk tables record run through the phase driver as the driver
// runs it: a source file is scanned and parsed, and the recovery's messages
// reach the error stream with their source line and caret.
#include "frontend/grammar/vesk_tables.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/grammar/vesk_parser_tables.h"
#include "frontend/hestor.h"
#include "frontend/hserr_mngr.h"
#include "frontend/hsparser.h"
#include "frontend/hssrc_mngr.h"
#include "frontend/hsstr_mngr.h"

namespace {

// Filled by record() during a run with kRecording and emptied at the start of each run(), so after
// a call it holds the rules of that source alone, in the order of reduction.
std::vector<long> reduced;
long record(long code, long rule) {
  if (code == HS_PHASE_ACTION) reduced.push_back(rule);
  return 0;
}

// The Vesk record with semantic actions that record the rules reduced.
const HsParserTables kRecordingBlock = [] {
  HsParserTables block = vesk_parser_tables;
  block.semantic_actions = record;
  return block;
}();
const HsGrammarTables kRecording = [] {
  HsGrammarTables tables = vesk_grammar_tables;
  tables.parser_tables = &kRecordingBlock;
  return tables;
}();

// Runs the front end on a source as the driver does; returns the error stream.
std::string run(const std::string& source, const HsGrammarTables& tables = vesk_grammar_tables) {
  // mkdtemp writes the real name over the six X, so this has to be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/vesk_parse_XXXXXX";
  EXPECT_NE(mkdtemp(folder), nullptr);
  std::string path = std::string(folder) + "/t.vesk";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before fopen opens it.
  std::ofstream(path, std::ios::binary) << source;
  reduced.clear();

  FILE* errors = std::tmpfile();
  // Set before the source is read, so that the messages land in the temporary file, and cleared
  // before that file is closed, so that the global does not keep a dead stream.
  hs_err_stream = errors;
  FILE* input = std::fopen(path.c_str(), "r");
  hs_read_source(&tables, input, path.c_str(), "t");  // "t": the base name
  std::fclose(input);
  hsstr_mngr(HS_PHASE_END);
  hs_err_stream = nullptr;
  std::remove(path.c_str());
  rmdir(folder);

  std::rewind(errors);
  std::string text;
  for (int c; (c = std::fgetc(errors)) != EOF;) text += static_cast<char>(c);
  std::fclose(errors);
  return text;
}

TEST(VeskFrontEnd, ScansAndParsesAModule) {
  EXPECT_EQ(run("module M is\nend module\n", kRecording), "");
  EXPECT_EQ(reduced, (std::vector<long>{235, 2, 4, 1}));
}

TEST(VeskFrontEnd, ParsesABlockWithLayoutAndComments) {
  EXPECT_EQ(run("module M is\n  block B (in x : int) is\n    x := x + 1 -- step\n  end block\nend "
                "module\n",
                kRecording),
            "");
  // Only the last rule is checked here: 1, which also ends the list of the shorter module above.
  EXPECT_EQ(reduced.back(), 1);
}

struct Case {
  const char* name;
  std::string source;
  std::string messages;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class Recovery : public ::testing::TestWithParam<Case> {};

TEST_P(Recovery, ReportsWithTheSourceLine) {
  EXPECT_EQ(run(GetParam().source), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    VeskFrontEnd, Recovery,
    ::testing::Values(
        Case{"MisspelledKeyword", "modul M is end module\n",
             "\nmodul M is end module\n^\n"
             "[t:1] Warning:\tMisspelling of \"modul\" which is replaced by the keyword "
             "\"module\".\n"},
        Case{"MissingSemicolon", "module M is\nblock B is\nx := 1\ny := 2\nend block\nend module\n",
             "\ny := 2\n^\n[t:4] Warning:\t\";\" is inserted before \"y\".\n"},
        Case{"MissingIdentifier", "module is end module\n",
             "\nmodule is end module\n       ^\n"
             "[t:1] Error:\t\"%IDENTIFIER\" is inserted before \"is\".\n"},
        Case{"SuperfluousEnd", "module M is end\nend module\n",
             "\nend module\n^\n[t:2] Warning:\t\"end\" is deleted.\n"},
        Case{"GlobalRecovery", "module M x y z end module\n",
             // Nine columns before the caret: a tab and a blank.
             "\nmodule M x y z end module\n\t ^\n[t:1] Error:\t\"module\", \"is\" is expected\n"
             "\nmodule M x y z end module\n\t ^\n[t:1] Error:\tGlobal recovery.\n"
             "\n\n^\n[t:2] Error:\tParsing stops on End Of File.\n"},
        Case{"EmptyFile", "",
             "\n\n^\n[t:1] Warning:\t\"module\" is forced before \"End Of File\".\n"
             "\n\n^\n[t:1] Error:\t\"%IDENTIFIER\" is forced before \"End Of File\".\n"
             "\n\n^\n[t:1] Error:\t\"module\", \"is\" is expected\n"
             "\n\n^\n[t:1] Error:\tGlobal recovery.\n"
             "\n\n^\n[t:1] Error:\tParsing stops on End Of File.\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(VeskFrontEnd, CountsTheRecoveryMessages) {
  run("module is end\nend module\n");
  EXPECT_EQ(hs_message_count(1), 1);
  EXPECT_EQ(hs_message_count(2), 1);
}

}  // namespace
