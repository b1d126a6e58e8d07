// Tests of the description reader: encoding of codes, class table, and the
// faults it must refuse.
#include "tools/hsscangen/scangen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace scangen {
namespace {

// Checks the description reader on small texts put together in memory, with no files involved.
// description() wraps the rows of state start, and optional extra records, in a fixed frame.
// read() turns the result into an Automaton using kTerminals, and fault() turns a refusal into its
// message. The encoding tests compare finished codes and table entries, while the fault tests
// compare whole messages, line number included, so a change in the layout of the frame shifts the
// expected numbers.
const char kTerminals[] =
    "# code kind name\n"
    "1 keyword \"if\"\n"
    "2 symbol \"(\"\n"
    "3 generic \"%IDENTIFIER\"\n"
    "4 eof \"End Of File\"\n";

// A small automaton: words and "(", with one predicate list.
std::string description(const std::string& start_rows, const std::string& extra = "") {
  return "block t_tables\nkeyword_table t_keywords\nentries a r k\ncounters 2\n"
         "class 1 nothing\nclass 2 eof end_of_file\nclass 3 other 0..39 41..96 123..255\n"
         "class 4 lparen \"(\"\nclass 5 letter \"a\"..\"z\"\n"
         "state start\n" +
         start_rows +
         "state word\n  letter : stay keep\n  others : do word_end\n"
         "action word_end user 3 : keyword_end \"%IDENTIFIER\"\n" +
         extra +
         "recovery window 2\nmodel delete elements 1 2 message \"%s%s\" 0\n"
         "message 1 \"a\"\nmessage 2 \"b\"\nmessage 3 \"c\"\nmessage 4 \"d\"\nmessage 5 \"e\"\n";
}

// One row for each of the classes 2 to 5, so state start is complete without an "others" row.
const char kRows[] =
    "  eof : end \"End Of File\"\n  other : error\n  lparen : end \"(\" read\n"
    "  letter : go word keep read\n";

Automaton read(const std::string& text) {
  return read_automaton(text, "t.txt", read_terminals(kTerminals, "terms.txt"));
}

// Only DescriptionError is caught. A text that is accepted gives "no fault", which then shows up
// as a mismatch with the expected message.
std::string fault(const std::string& text) {
  try {
    read(text);
  } catch (const DescriptionError& e) {
    return e.what();
  }
  return "no fault";
}

TEST(ScangenModel, EncodesCommandsIndexesAndBits) {
  Automaton a = read(description(kRows));
  ASSERT_EQ(a.states.size(), 3u);
  // The command stands in the top four bits and its index in the low ones: command 4 is end, and
  // index 4 is the terminal code of "End Of File".
  EXPECT_EQ(a.states[1].row[2].value, 4 << 12 | 4);                  // end End Of File
  EXPECT_EQ(a.states[1].row[3].value, 0);                            // error
  EXPECT_EQ(a.states[1].row[4].value, 4 << 12 | kRead | 2);          // end "(" read
  EXPECT_EQ(a.states[1].row[5].value, 2 << 12 | kKeep | kRead | 2);  // go word keep read
  EXPECT_EQ(a.actions[1].next.value, 3 << 12 | 3);                   // keyword_end %IDENTIFIER
  EXPECT_FALSE(a.actions[1].system);
  EXPECT_EQ(a.actions[1].action, 3);
}

TEST(ScangenModel, StayAlwaysReadsAndNamesItsOwnState) {
  Automaton a = read(description(kRows));
  // The row says neither "read" nor a state name, yet the code has kRead set and index 2, the
  // number of state word.
  EXPECT_EQ(a.states[2].row[5].value, 1 << 12 | kKeep | kRead | 2);
}

TEST(ScangenModel, ClassTableCoversNegativeCodesAndEndOfFile) {
  Automaton a = read(description(kRows));
  // The table index is the character code plus 128. Code -1 must stay End Of File, although byte
  // 255, listed in class other, has the same value when sign-extended.
  EXPECT_EQ(a.class_of[-1 + 128], 2);
  EXPECT_EQ(a.class_of['(' + 128], 4);
  EXPECT_EQ(a.class_of['q' + 128], 5);
  EXPECT_EQ(a.class_of[200 + 128], 3);
  EXPECT_EQ(a.class_of[-56 + 128], 3);  // byte 200 pushed back sign-extended
}

TEST(ScangenModel, LookAheadStatesCarryTheFlagInClassOne) {
  Automaton a =
      read(description("  eof : end \"End Of File\"\n  other : error\n  lparen : lookahead ahead\n"
                       "  letter : go word keep read\n",
                       "state ahead lookahead\n  others : end \"(\" read\n"));
  // State ahead comes after start and word, so it is number 3, which is also the index in the
  // lookahead code 7 << 12 | 3 below.
  EXPECT_EQ(a.states[3].row[1].value, 1);
  EXPECT_EQ(a.states[1].row[1].value, 0);
  EXPECT_EQ(a.states[1].row[4].value, 7 << 12 | 3);
}

TEST(ScangenModel, PredicateListsEndWithAlways) {
  Automaton a = read(description(
      "  eof : end \"End Of File\"\n  other : error\n  lparen : do paren\n"
      "  letter : go word keep read\n",
      "predicates paren\n  counter_set 2 : end none read\n  always : end \"(\" read\n"));
  // Slot 0 is unused, word_end is record 1, and the two predicates of paren follow as records 2
  // and 3 in the order written.
  ASSERT_EQ(a.actions.size(), 4u);
  EXPECT_TRUE(a.actions[2].predicate_list);
  EXPECT_EQ(a.actions[2].action, 2);
  EXPECT_EQ(a.actions[2].parameter, 2);
  EXPECT_TRUE(a.actions[3].predicate_list);
  EXPECT_EQ(a.actions[3].action, 0);
}

// One refused description; what only labels a failing case, and message is the complete text
// expected.
struct FaultCase {
  const char* what;
  std::string text;
  const char* message;
};

class ScangenFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(ScangenFaults, AreRefusedWithTheirLine) {
  EXPECT_EQ(fault(GetParam().text), GetParam().message) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, ScangenFaults,
    testing::Values(
        FaultCase{"class missing in a row",
                  description("  eof : end \"End Of File\"\n  other : error\n  letter : go word\n"),
                  "t.txt:10: state start has no code for class lparen"},
        FaultCase{"class given twice", description(std::string(kRows) + "  letter : error\n"),
                  "t.txt:15: class letter given twice"},
        FaultCase{"unknown terminal", description("  eof : end \"End\"\n  others : error\n"),
                  "t.txt:11: unknown terminal \"End\""},
        FaultCase{"always not last",
                  description("  eof : end \"End Of File\"\n  other : error\n  lparen : do p\n"
                              "  letter : go word\n",
                              "predicates p\n  always : error\n  counter_set 1 : error\n"),
                  "t.txt:19: predicate list p must end with 'always', and only there"},
        FaultCase{"counter out of range", description(kRows, "action x increment 3 : error\n"),
                  "t.txt:19: no counter 3"},
        FaultCase{"stay in an action", description(kRows, "action x nothing : stay\n"),
                  "t.txt:19: 'stay' is only allowed in a state row"},
        FaultCase{"unused action", description(kRows, "action x nothing : error\n"),
                  "t.txt:1: action x is never used"}));

TEST(ScangenModel, CharacterInTwoClassesIsRefused) {
  std::string text = description(kRows);
  // The quoted range is 8 characters long, so the replacement adds 40, the code of "(", to class 5
  // while class 4 already holds it.
  text.replace(text.find("\"a\"..\"z\""), 8, "\"a\"..\"z\" 40");
  EXPECT_EQ(fault(text), "t.txt:1: character 40 is in classes 4 and 5");
}

TEST(ScangenTerminals, ReadsCodesKindsAndNames) {
  std::vector<Terminal> t = read_terminals(kTerminals, "terms.txt");
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[3].kind, "generic");
  EXPECT_EQ(t[3].name, "%IDENTIFIER");
  EXPECT_EQ(t[4].name, "End Of File");
}

TEST(ScangenTerminals, RefusesCodesOutOfOrder) {
  EXPECT_THROW(read_terminals("2 keyword \"a\"\n", "x"), DescriptionError);
  // These codes do run 1, 2 in order and the list must still be refused; unlike kTerminals it has
  // no line of kind eof.
  EXPECT_THROW(read_terminals("1 keyword \"a\"\n2 symbol \"b\"\n", "x"), DescriptionError);
}

}  // namespace
}  // namespace scangen
