// Tests of the description reader: numbering of symbols and rules, the
// recovery tables, and the faults it refuses with their file and line.
#include "tools/lalr_tables/grammar_description.h"

#include <gtest/gtest.h>

#include "tools/lalr_tables/grammars_testing.h"

namespace lalr {
namespace {

using testing::grammar;

// The terminal list has 8 entries, so sum, product and factor become symbols 9, 10 and 11. The
// start symbol is met first, on the left of rule 0, yet gets the last number, 12.
TEST(GrammarDescription, NumbersSymbolsWithTheStartSymbolLast) {
  Grammar g = grammar(testing::kExpressions);
  ASSERT_EQ(g.terminal_count(), 8);
  EXPECT_EQ(g.eof, 8);
  ASSERT_EQ(g.nonterminal_count(), 4);
  EXPECT_EQ(g.produced_nonterminals(), 3);
  EXPECT_EQ(g.nonterminals[1], "sum");
  EXPECT_EQ(g.nonterminals[2], "product");
  EXPECT_EQ(g.nonterminals[3], "factor");
  EXPECT_EQ(g.nonterminals[4], "start");
  ASSERT_EQ(g.rules.size(), 7u);
  EXPECT_EQ(g.rules[0].lhs, 8 + 4);
  // Terminals and nonterminals share one numbering: 8 is End Of File and 9 is sum, 8 + 1.
  EXPECT_EQ(g.rules[0].rhs, (std::vector<int>{8, 9, 8}));
  EXPECT_EQ(g.rules[5].rhs, (std::vector<int>{4, 9, 5}));
  EXPECT_EQ(g.rule_text(1), "sum -> sum \"+\" product");
  EXPECT_EQ(g.block_name, "test_tables");
  EXPECT_EQ(g.block_header, "test_tables.h");
}

// Spelled out in full because the shared helper writes no %entry line. Rule 1 has nothing after
// its arrow and must give an empty right-hand side, not a fault.
TEST(GrammarDescription, ReadsEmptyRulesAndEntries) {
  Grammar g = parse_grammar(testing::kTerminals, "t",
                            "%parser p \"p.h\"\n%entry recovery rec \"r.h\"\n%rules\n"
                            "0 start -> \"End Of File\" list \"End Of File\"\n"
                            "1 list ->\n"
                            "2 list -> \"a\" list\n" +
                                std::string(testing::kRecovery),
                            "g");
  EXPECT_TRUE(g.rules[1].rhs.empty());
  ASSERT_NE(g.entry("recovery"), nullptr);
  EXPECT_EQ(g.entry("recovery")->function, "rec");
  EXPECT_EQ(g.entry("recovery")->header, "r.h");
  EXPECT_EQ(g.entry("scan"), nullptr);
}

TEST(GrammarDescription, ReadsTheRecoveryTables) {
  Grammar g = grammar(testing::kExpressions);
  const RecoveryTables& r = g.recovery;
  EXPECT_EQ(r.parameters, (std::vector<long>{0, 2, 4, 3, 2, 5, 11, 1, 2}));
  ASSERT_EQ(r.models.size(), 2u);
  EXPECT_EQ(r.models[0].elements, (std::vector<int>{0, -1, 1}));
  EXPECT_EQ(r.models[0].head, 1);
  // The escapes of the description are gone here: a backslash and quote inside the text are read
  // as a plain double quote, while %s stays as it is.
  EXPECT_EQ(r.models[0].message, "%s\"%s\" is inserted before \"%s\".");
  EXPECT_EQ(r.models[0].parameters, (std::vector<int>{-2, 1}));
  EXPECT_EQ(r.forced_parameters, (std::vector<int>{-1, 1}));
  ASSERT_EQ(r.global_messages.size(), 9u);
  EXPECT_EQ(r.global_messages[8], "%sParsing stops on End Of File.");
}

struct Fault {
  // Becomes the last part of the test's name in gtest, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  std::string description;
  const char* message;
};

// gtest finds this overload through the namespace of Fault; without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const Fault& f, std::ostream* out) {
  *out << f.name;
}

class GrammarFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(GrammarFaults, AreRefusedWithTheirPlace) {
  const Fault& fault = GetParam();
  try {
    parse_grammar(testing::kTerminals, "terminals.txt", fault.description, "test.grammar");
    // Reached only when the parse returns normally. An exception of another type passes the
    // handler below, and gtest reports that as a failure too.
    FAIL() << "accepted";
  } catch (const DescriptionError& error) {
    EXPECT_EQ(std::string(error.what()), fault.message);
  }
}

const std::string kStart =
    "%parser p \"p.h\"\n%rules\n0 start -> \"End Of File\" s \"End Of File\"\n";

INSTANTIATE_TEST_SUITE_P(
    Descriptions, GrammarFaults,
    ::testing::Values(
        Fault{"UnknownTerminal", kStart + "1 s -> \"b\"\n" + testing::kRecovery,
              "test.grammar:4: unknown terminal \"b\""},
        Fault{"RuleOutOfOrder", kStart + "2 s -> \"a\"\n" + testing::kRecovery,
              "test.grammar:4: rule 2 out of order: rule 1 expected"},
        Fault{"NonterminalWithoutRule", kStart + "1 s -> t\n" + testing::kRecovery,
              "test.grammar:4: nonterminal t has no rule"},
        Fault{"Unproductive", kStart + "1 s -> s \"a\"\n" + testing::kRecovery,
              "test.grammar: nonterminal s derives no string of terminals"},
        Fault{"Unreachable", kStart + "1 s -> \"a\"\n2 t -> \"a\"\n" + testing::kRecovery,
              "test.grammar: nonterminal t cannot be reached from the start symbol"},
        Fault{"StartOnRightHandSide", kStart + "1 s -> start\n2 s -> \"a\"\n" + testing::kRecovery,
              "test.grammar:4: the start symbol may not stand on a right-hand side"},
        Fault{"SecondStartRule", kStart + "1 s -> \"a\"\n2 start -> s\n" + testing::kRecovery,
              "test.grammar:3: the start symbol may have one rule only"},
        Fault{"MissingArrow", kStart + "1 s \"a\"\n" + testing::kRecovery,
              "test.grammar:4: rule expected: NUMBER lhs -> symbols"},
        Fault{"OpenText", kStart + "1 s -> \"a\n" + testing::kRecovery,
              "test.grammar:4: text without its closing double quote"},
        Fault{"NoParserName",
              "%rules\n0 start -> \"End Of File\"\n" + std::string(testing::kRecovery),
              "test.grammar: %parser NAME is missing"},
        Fault{"ModelCountDiffers",
              kStart + "1 s -> \"a\"\n%recovery\nparameters 0 3 4 3 2 5 11 1 2\n",
              "test.grammar: recovery: the number of models differs from the second parameter"},
        Fault{"ModelBeyondWindow",
              kStart + "1 s -> \"a\"\n%recovery\nmodel 1 | 0 5 | 5 | \"x\" | 0\n"
                       "parameters 0 1 4 2 2 5 11 1 2\n",
              "test.grammar: recovery: model 1 reads beyond the correction window"},
        Fault{"HeadNotInModel",
              kStart + "1 s -> \"a\"\n%recovery\nmodel 1 | 0 -1 2 | 1 | \"x\" | 0\n",
              "test.grammar:6: the head must be one of the model's input tokens"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// The first list jumps from code 1 to code 3; the second has no eof terminal.
TEST(TerminalList, MustRunWithoutGapsAndHaveAnEnd) {
  EXPECT_THROW(parse_grammar("1 symbol \"a\"\n3 eof \"End Of File\"\n", "t", "", "g"),
               DescriptionError);
  EXPECT_THROW(parse_grammar("1 symbol \"a\"\n", "t", "", "g"), DescriptionError);
}

}  // namespace
}  // namespace lalr
