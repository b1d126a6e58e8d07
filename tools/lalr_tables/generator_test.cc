// Tests of the generator's command line: it writes the tables and a summary
// for a good grammar and refuses a conflicting one with status 1.
#include "tools/lalr_tables/generator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/lalr_tables/grammars_testing.h"

namespace lalr {
namespace {

std::string write(const std::string& name, const std::string& text) {
  std::string path = ::testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

// Each test has files of its own: ctest runs the tests side by side.
int run(const std::string& rules, const std::string& output) {
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string terminals = write(test + "_terminals.txt", testing::kTerminals);
  std::string grammar = write(test + "_generator.grammar", testing::description(rules));
  std::string args[] = {"lalr_tables", terminals, grammar, output};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data()};
  return run_generator(4, argv);
}

// The expression grammar has 14 LR(0) states; five only reduce (after "id",
// after "( sum )", after "factor", after "product * factor", after the final End
// Of File). Of the other nine, four have gotos (after the first End Of File,
// after "(", after "+", after "*"); the final state, after "End Of File sum",
// is the first of the rest.
TEST(Generator, WritesTablesAndASummary) {
  std::string output = ::testing::TempDir() + "generator_tables.cc";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run(testing::kExpressions, output), 0);
  std::string summary = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(summary,
            "test_tables: 7 rules over 8 terminals and 3 nonterminals besides the start symbol; 9 "
            "states (initial 9, final 5, nonterminal rows 1 to 4); 7 reduction entries, 2 of them "
            "goto-reduce; comb vector " +
                summary.substr(summary.find("vector ") + 7));
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("#include \"test_tables.h\""), std::string::npos);
}

TEST(Generator, RefusesAConflictingGrammar) {
  std::string output = ::testing::TempDir() + "generator_conflict.cc";
  EXPECT_EXIT(std::exit(run(testing::kAmbiguous, output)), ::testing::ExitedWithCode(1),
              "_generator.grammar: the grammar is not LALR\\(1\\):\n  conflict in LR\\(0\\) state "
              "[0-9]+ \\(reached by e\\) on \"\\+\": shift, or reduce by rule 1");
}

TEST(Generator, RefusesAFaultyDescription) {
  std::string output = ::testing::TempDir() + "generator_fault.cc";
  EXPECT_EXIT(std::exit(run("0 start -> \"End Of File\" x \"End Of File\"\n", output)),
              ::testing::ExitedWithCode(1), "_generator.grammar:3: nonterminal x has no rule");
}

TEST(Generator, NeedsThreeArguments) {
  char name[] = "lalr_tables";
  char* argv[] = {name};
  EXPECT_EXIT(std::exit(run_generator(1, argv)), ::testing::ExitedWithCode(1),
              "usage: lalr_tables TERMINALS DESCRIPTION OUTPUT");
}

}  // namespace
}  // namespace lalr
