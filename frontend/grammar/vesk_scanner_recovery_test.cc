// Tests of the scanner recovery over the Vesk scanner block: every lexical
// error point of Vesk with the correction chosen, its message and the tokens
// that result, and the layout of the messages on the error stream.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/grammar/vesk_scanner_testing.h"
#include "frontend/hssrc_mngr.h"

namespace vesk_scan {
namespace {

using Expected = std::vector<std::pair<long, std::string>>;
using Lines = std::vector<std::string>;

// An aggregate, so a case is written as a braced list in field order. The token list leaves End Of
// File out because the test body appends it to each case.
struct RecoveryCase {
  const char* what;
  std::string input;
  Lines messages;   // the message texts after the position prefix
  Expected tokens;  // End Of File follows
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RecoveryCase. Failures then show the case name instead of the bytes of the struct.
void PrintTo(const RecoveryCase& c, std::ostream* out) {
  *out << c.what;
}

class VeskRecovery : public testing::TestWithParam<RecoveryCase> {};

// The whole input is scanned first, because messages arise while tokens are read. Both checks are
// EXPECTs, so a failing case shows its messages and its tokens together.
TEST_P(VeskRecovery, RepairsReportsAndGoesOn) {
  const RecoveryCase& c = GetParam();
  Scan scan(c.input);
  Expected got;
  for (const Token& t : scan.All()) got.emplace_back(t.code, t.text);
  Expected want = c.tokens;
  want.emplace_back(kEof, "");
  EXPECT_EQ(scan.MessageLines(), c.messages) << c.what;
  EXPECT_EQ(got, want) << c.what;
}

// Ends in an open quote: a case appends the displayed character and the rest of the sentence. It
// is wrapped in std::string there because two character arrays cannot be added.
const char kDeleted[] = "Warning:\tThe invalid character \"";

// A deletion leaves no gap, so the token being read goes on: "a\b" yields the single word "ab",
// and the string broken by a newline yields "abcd". After a complete token the deletion just
// removes what follows, so "()" gives code 5 alone. Unprintable bytes are displayed as a backslash
// and three octal digits: 0x80 appears as \200.
INSTANTIATE_TEST_SUITE_P(
    Deletions, VeskRecovery,
    testing::Values(
        RecoveryCase{"illegal character between blanks",
                     "a @ b",
                     {std::string(kDeleted) + "@\" is deleted."},
                     {{88, "a"}, {88, "b"}}},
        RecoveryCase{"control character shown in octal",
                     "a \x07 b",
                     {std::string(kDeleted) + "\\007\" is deleted."},
                     {{88, "a"}, {88, "b"}}},
        RecoveryCase{"byte above 127 after a word",
                     "a\x80",
                     {std::string(kDeleted) + "\\200\" is deleted."},
                     {{88, "a"}}},
        RecoveryCase{"backslash in a word",
                     "a\\b",
                     {std::string(kDeleted) + "\\\\\" is deleted."},
                     {{88, "ab"}}},
        RecoveryCase{"binary digit out of range",
                     "0b102",
                     {std::string(kDeleted) + "2\" is deleted."},
                     {{89, "0b10"}}},
        RecoveryCase{"octal escape too long",
                     "'\\1012'",
                     {std::string(kDeleted) + "2\" is deleted."},
                     {{90, "'\\101'"}}},
        RecoveryCase{"newline inside a string",
                     "\"ab\ncd\"",
                     {std::string(kDeleted) + "End Of Line\" is deleted."},
                     {{91, "abcd"}}},
        RecoveryCase{"parenthesis before a closing one",
                     "()",
                     {std::string(kDeleted) + ")\" is deleted."},
                     {{5, ""}}},
        RecoveryCase{"parenthesis before a bang",
                     "(!",
                     {std::string(kDeleted) + "!\" is deleted."},
                     {{5, ""}}},
        RecoveryCase{"colon before a digit",
                     "x:1",
                     {std::string(kDeleted) + "1\" is deleted."},
                     {{88, "x"}, {23, ""}}},
        RecoveryCase{"dot before a digit",
                     "a.1",
                     {std::string(kDeleted) + "1\" is deleted."},
                     {{88, "a"}, {49, ""}}},
        RecoveryCase{
            "colon after a number", "5:", {std::string(kDeleted) + ":\" is deleted."}, {{89, "5"}}},
        RecoveryCase{"underscore after a number",
                     "12_",
                     {std::string(kDeleted) + "_\" is deleted."},
                     {{89, "12"}}}));

// A replacement uses up the wrong character. In "x = y" the blank after "=" becomes the second
// "=", which gives code 79, and in "..x" the x is gone, so no word follows. In the last case the 8
// turns into a quote that belongs to the escape, so the final quote of the input still closes the
// string.
INSTANTIATE_TEST_SUITE_P(
    Replacements, VeskRecovery,
    testing::Values(RecoveryCase{"single equal sign",
                                 "x = y",
                                 {"Warning:\tThe invalid character \" \" is replaced by \"=\"."},
                                 {{88, "x"}, {79, ""}, {88, "y"}}},
                    RecoveryCase{
                        "equal sign before a newline",
                        "x =\ny",
                        {"Warning:\tThe invalid character \"End Of Line\" is replaced by \"=\"."},
                        {{88, "x"}, {79, ""}, {88, "y"}}},
                    RecoveryCase{"hexadecimal prefix without digits",
                                 "0x ",
                                 {"Warning:\tThe invalid character \" \" is replaced by \"0\"."},
                                 {{89, "0x0"}}},
                    RecoveryCase{"pragma misspelt at its end",
                                 "!plox",
                                 {"Warning:\tThe invalid character \"x\" is replaced by \"m\"."},
                                 {{16, ""}}},
                    // "=", "c" and "p" may follow "!"; the smallest class that fits wins.
                    RecoveryCase{"first fitting class in class order",
                                 "!xlom",
                                 {"Warning:\tThe invalid character \"x\" is replaced by \"=\"."},
                                 {{80, ""}, {88, "lom"}}},
                    RecoveryCase{"two dots",
                                 "..x",
                                 {"Warning:\tThe invalid character \"x\" is replaced by \".\"."},
                                 {{67, ""}}},
                    RecoveryCase{"escape of a decimal digit in a string",
                                 "\"a\\8\"",
                                 {"Warning:\tThe invalid character \"8\" is replaced by \"\\\"\"."},
                                 {{91, "a\\\""}}}));

// An insertion keeps the character it stands before, so "!pom" is read as "!plom", code 16. It
// also works at the end of the input, where "a_" is completed to "a_0". The expected text of the
// empty character contains a zero byte, so it is built with an explicit length of 3; otherwise it
// would end after the first quote.
INSTANTIATE_TEST_SUITE_P(
    Insertions, VeskRecovery,
    testing::Values(
        RecoveryCase{"pragma missing a letter",
                     "!pom",
                     {"Warning:\tThe character \"l\" is inserted before \"o\"."},
                     {{16, ""}}},
        RecoveryCase{"pragma missing its o",
                     "!plm",
                     {"Warning:\tThe character \"o\" is inserted before \"m\"."},
                     {{16, ""}}},
        RecoveryCase{"word ending with an underscore",
                     "a_",
                     {"Warning:\tThe character \"0\" is inserted before \"End Of File\"."},
                     {{88, "a_0"}}},
        RecoveryCase{"binary prefix at the end",
                     "0b",
                     {"Warning:\tThe character \"0\" is inserted before \"End Of File\"."},
                     {{89, "0b0"}}},
        RecoveryCase{"empty character",
                     "''",
                     {"Warning:\tThe character \"\\000\" is inserted before \"'\"."},
                     {{90, std::string("'\0'", 3)}}},
        RecoveryCase{"line comment without a final newline",
                     "x -- c",
                     {"Warning:\tThe character \"End Of Line\" is inserted before \"End Of "
                      "File\"."},
                     {{88, "x"}}}));

// When no correction fits, the character is deleted with an Error and the next one is tried: in
// "!@@" the first "@" goes and the second becomes "=", giving code 80. When scanning stops on End
// Of File, the unfinished token or comment yields nothing, hence the empty token lists.
INSTANTIATE_TEST_SUITE_P(
    Failures, VeskRecovery,
    testing::Values(
        RecoveryCase{"nothing fits: forced delete, then a replacement",
                     "!@@",
                     {"Error:\t\"@\" is deleted.",
                      "Warning:\tThe invalid character \"@\" is replaced by \"=\"."},
                     {{80, ""}}},
        RecoveryCase{"pragma cut short",
                     "!px",
                     {"Error:\t\"x\" is deleted.", "Error:\tScanning stops on End Of File."},
                     {}},
        RecoveryCase{
            "unterminated comment", "(* abc", {"Error:\tScanning stops on End Of File."}, {}},
        RecoveryCase{
            "character cut by a newline",
            "'\n",
            {"Error:\t\"End Of Line\" is deleted.", "Error:\tScanning stops on End Of File."},
            {}}));

TEST(VeskRecoveryLayout, MessageShowsTheLineAndACaretUnderTheCharacter) {
  Scan scan("a @ b");
  scan.All();
  // A message is a newline, the source line, the caret line, then the prefix and the text. "@" is
  // at column 3, so two blanks precede the caret.
  EXPECT_EQ(scan.Messages(), "\na @ b\n  ^\n" + scan.Prefix(1) +
                                 "Warning:\tThe invalid character \"@\" is deleted.\n");
}

TEST(VeskRecoveryLayout, ErrorOnALaterLine) {
  Scan scan("ok\n  !pom\n");
  scan.All();
  EXPECT_EQ(scan.Messages(), "\n  !pom\n    ^\n" + scan.Prefix(2) +
                                 "Warning:\tThe character \"l\" is inserted before \"o\".\n");
}

TEST(VeskRecoveryLayout, StopAtEndOfFileIsReportedPastTheLastCharacter) {
  Scan scan("(* abc");
  std::vector<Token> t = scan.All();
  // The input has six characters, so the caret stands at column 7, where no character is.
  EXPECT_EQ(scan.Messages(),
            "\n(* abc\n      ^\n" + scan.Prefix(1) + "Error:\tScanning stops on End Of File.\n");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].string_id, 1);
  Token again = scan.Next();
  EXPECT_EQ(again.code, kEof);
  EXPECT_EQ(std::make_pair(again.line, again.column), std::make_pair(1ul, 7ul));
}

// Each of these lines opens a string that the recovery ends by inserting a
// character in front of the buffered ones; the look-ahead buffer keeps the
// size one line needs instead of doubling line after line.
TEST(VeskRecoveryLayout, RecoveriesInStringsOverManyLinesKeepTheBufferSmall) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "#+3\\e Gu\n";
  Scan scan(text);
  std::vector<Token> tokens = scan.All();
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(tokens.back().code, kEof);
  // Read after the whole scan, so growth adding up over the 200 lines would show here.
  EXPECT_LE(hs_source.capacity, 16);
  // Every line is recovered alike.
  std::vector<std::string> lines = scan.MessageLines();
  ASSERT_GT(lines.size(), 200u);
  // The size divided by 200 is the number of messages per line, so both indexes name the same
  // message of neighbouring lines. With 3 messages per line there would be 600, and 300 would be
  // compared with 297.
  EXPECT_EQ(lines[lines.size() / 2], lines[lines.size() / 2 - lines.size() / 200]);
}

TEST(VeskRecoveryCounts, CorrectionsAreWarningsForcedDeletesAndStopsAreErrors) {
  Scan scan("!@@ x (*");
  scan.All();
  // The one warning is the second "@" replaced by "=". The two errors are the forced delete of the
  // first "@" and the stop inside the open comment.
  EXPECT_EQ(hs_message_count(1), 1);
  EXPECT_EQ(hs_message_count(2), 2);
}

TEST(VeskRecoveryComments, InsertedNewlineEndsTheLineComment) {
  Scan scan("x -- c");
  std::vector<Token> t = scan.All();
  ASSERT_EQ(t.size(), 2u);
  // The inserted newline becomes part of the comment text, although the input has none.
  EXPECT_EQ(t[1].comment, " -- c\n");
}

TEST(VeskRecoveryComments, DeletedCharacterSplitsTheLayoutRun) {
  Scan scan("a \x01\t b");
  std::vector<Token> t = scan.All();
  ASSERT_EQ(t.size(), 3u);
  // The blank before the deleted byte is not in the comment: only the run after it reaches "b".
  EXPECT_EQ(t[1].comment, "\t ");
}

// Any bytes end in End Of File: a fixed pseudo-random series of inputs over
// all byte values, weighted towards the characters that start tokens. The
// library actions are left out: they would look for the files a list names.
TEST(VeskRobustness, AnyBytesEndInEndOfFile) {
  // A copy, because the shared block is const. It is declared before the scans that take its
  // address and so outlives them.
  HsScannerTables lexical = vesk_scanner_tables;
  lexical.actions_entry = [](long, long) -> long { return 0; };
  const std::string alphabet = "!\"%'()*+,-./0189:;<=>?AObx[\\]^_afcl{|}pmo \n\t@#";
  unsigned state = 12345;
  auto next = [&] {
    // An own generator gives the same inputs on every platform. Unsigned arithmetic wraps, so the
    // overflow is well defined.
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  for (int round = 0; round < 300; ++round) {
    std::string input;
    size_t length = next() % 40;
    for (size_t i = 0; i < length; ++i) {
      unsigned r = next();
      // The two low bits choose the source and the rest choose the character: r = 8 gives byte 2,
      // r = 9 gives alphabet[2], which is "%".
      input += r % 4 == 0 ? static_cast<char>(r >> 2) : alphabet[(r >> 2) % alphabet.size()];
    }
    Scan scan(input, &lexical);
    std::vector<Token> t = scan.All();
    ASSERT_EQ(t.back().code, kEof) << round;
    // Insertions can yield more tokens than there are characters, so the bound is a multiple of
    // the length; the constant covers empty input.
    ASSERT_LE(t.size(), 4 * length + 2) << round;
  }
}

}  // namespace
}  // namespace vesk_scan
