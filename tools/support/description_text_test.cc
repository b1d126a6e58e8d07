// Tests of the reading of descriptions: faults with file and line, quoted
// texts with their escapes, terminal list lines.
#include "tools/support/description_text.h"

#include <gtest/gtest.h>

namespace gen_support {
namespace {

// The tests call the readers directly and compare results or fault texts. Fault cases go through
// fault_of, which runs a captureless lambda, turns a DescriptionError into its message and yields
// "no fault" on a normal return, so a missing throw shows up as a failed comparison. An exception
// of another type passes through to the test framework.
std::string fault_of(void (*read)()) {
  try {
    read();
  } catch (const DescriptionError& e) {
    return e.what();
  }
  return "no fault";
}

TEST(DescriptionText, FailNamesFileAndLine) {
  EXPECT_EQ(fault_of([] { fail("a.txt", 12, "bad"); }), "a.txt:12: bad");
}

TEST(DescriptionText, BlankAndCommentLines) {
  EXPECT_TRUE(is_blank_or_comment(""));
  EXPECT_TRUE(is_blank_or_comment(" \t "));
  EXPECT_TRUE(is_blank_or_comment("  # note"));
  EXPECT_FALSE(is_blank_or_comment("a # note"));
  // Only blanks and tabs count as blank, so a lone carriage return is content.
  EXPECT_FALSE(is_blank_or_comment("\r"));
}

TEST(DescriptionText, QuotedTextUndoesEscapes) {
  std::string line = R"(x "a\"b\\c\nd\te" y)";
  // Index 2 is the opening quote, after x and a blank.
  size_t i = 2;
  EXPECT_EQ(read_quoted(line, i, "f", 1, "open"), "a\"b\\c\nd\te");
  EXPECT_EQ(line.substr(i), " y");
  line = R"("" z)";
  i = 0;
  EXPECT_EQ(read_quoted(line, i, "f", 1, "open"), "");
  EXPECT_EQ(i, 2u);
}

TEST(DescriptionText, QuotedTextFaults) {
  EXPECT_EQ(fault_of([] {
              size_t i = 0;
              read_quoted(R"("a\x")", i, "f", 3, "open");
            }),
            "f:3: unknown escape \\x");
  EXPECT_EQ(fault_of([] {
              size_t i = 0;
              read_quoted(R"("abc)", i, "f", 4, "no closing quote");
            }),
            "f:4: no closing quote");
  // A backslash at the end of the line escapes nothing: the text is open.
  EXPECT_EQ(fault_of([] {
              size_t i = 0;
              read_quoted("\"abc\\", i, "f", 5, "no closing quote");
            }),
            "f:5: no closing quote");
}

TEST(DescriptionText, TerminalLineTakesTheNameBetweenTheOuterQuotes) {
  // The last quote stands before # c, so the inner quote stays in the name and the tail is
  // dropped.
  Terminal t = read_terminal_line(R"(  12 symbol "a"b" # c)", "t", 1, "name?");
  EXPECT_EQ(t.code, 12);
  EXPECT_EQ(t.kind, "symbol");
  EXPECT_EQ(t.name, "a\"b");
  t = read_terminal_line(R"(3 eof "End Of File")", "t", 1, "name?");
  EXPECT_EQ(t.name, "End Of File");
}

TEST(DescriptionText, TerminalLineFaults) {
  EXPECT_EQ(fault_of([] { read_terminal_line("1 keyword a", "t", 2, "name?"); }), "t:2: name?");
  // A single quote is both first and last, so it makes no pair.
  EXPECT_EQ(fault_of([] { read_terminal_line("1 keyword \"a", "t", 3, "name?"); }), "t:3: name?");
  EXPECT_EQ(fault_of([] { read_terminal_line("keyword \"a\"", "t", 4, "name?"); }),
            "t:4: code and kind expected");
  // The code 7 is read, but no word is left for the kind.
  EXPECT_EQ(fault_of([] { read_terminal_line("7 \"a\"", "t", 5, "name?"); }),
            "t:5: code and kind expected");
}

}  // namespace
}  // namespace gen_support
