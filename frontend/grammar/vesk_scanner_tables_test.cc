// Tests of the Vesk scanner block driven by the scanner: every token form with
// its text, comments and positions, the end of file, and the library-list
// modes of counters 2 and 3 with a test double for the scanner actions.
#include "frontend/grammar/vesk_scanner_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/grammar/vesk_scanner_testing.h"
#include "frontend/hsincl_mngr.h"
#include "frontend/hsstr_mngr.h"

namespace vesk_scan {
namespace {

using Expected = std::vector<std::pair<long, std::string>>;

// Inputs here must be free of lexical errors, since the test body also demands an empty message
// stream.
struct TokenCase {
  const char* what;
  std::string input;
  Expected tokens;  // End Of File follows
};

// Names the case in googletest output; the overload is chosen by the type of the parameter.
void PrintTo(const TokenCase& c, std::ostream* out) {
  *out << c.what;
}

class VeskTokens : public testing::TestWithParam<TokenCase> {};

// Compares code and text of each token. Keywords and symbols are expected with an empty text,
// because their code says it all; only codes 88 to 91 (words, integers, characters and strings)
// carry one.
TEST_P(VeskTokens, GiveTheirCodesAndTexts) {
  const TokenCase& c = GetParam();
  Scan scan(c.input);
  std::vector<Token> got = scan.All();
  Expected codes;
  for (const Token& t : got) codes.emplace_back(t.code, t.text);
  Expected want = c.tokens;
  want.emplace_back(kEof, "");
  EXPECT_EQ(codes, want) << c.what;
  EXPECT_EQ(scan.Messages(), "") << c.what;
}

// A word is read to its end before it is compared with the keywords, so "int8" is one word and not
// "int" followed by 8, and "plom" without its "!" is an ordinary word. An underscore belongs to a
// word only after its first character: "_a" gives symbol 31 and then "a".
INSTANTIATE_TEST_SUITE_P(
    Words, VeskTokens,
    testing::Values(TokenCase{"keyword nat16", "nat16", {{58, ""}}},
                    TokenCase{"keyword int32", "int32", {{62, ""}}},
                    TokenCase{"keyword in", "in", {{17, ""}}},
                    TokenCase{"longest keyword", "environment", {{13, ""}}},
                    TokenCase{"keywords are case-sensitive",
                              "Nat INT Module TRUE",
                              {{88, "Nat"}, {88, "INT"}, {88, "Module"}, {88, "TRUE"}}},
                    TokenCase{"int8 is no keyword", "int8", {{88, "int8"}}},
                    TokenCase{"true and false are keywords", "true false", {{92, ""}, {93, ""}}},
                    TokenCase{"underscores inside a word", "a__b", {{88, "a__b"}}},
                    TokenCase{"leading underscore is a symbol", "_a", {{31, ""}, {88, "a"}}},
                    TokenCase{"digits in a word", "x1_2y", {{88, "x1_2y"}}},
                    TokenCase{"pragma letters in words", "plom mop", {{88, "plom"}, {88, "mop"}}}));

// Integers keep their spelling, prefix and leading zeros included; nothing is converted. A number
// ends at the first character that cannot continue it, and no layout is needed there: in "0xfFg"
// both f and F are hexadecimal digits but g is not, so "0xfF" and the word "g" result. In "1...5"
// the dots stay out of the number.
INSTANTIATE_TEST_SUITE_P(
    Integers, VeskTokens,
    testing::Values(TokenCase{"hexadecimal", "0x1F", {{89, "0x1F"}}},
                    TokenCase{"hexadecimal lower case", "0Xfa0", {{89, "0Xfa0"}}},
                    TokenCase{"binary", "0B101", {{89, "0B101"}}},
                    TokenCase{"octal", "0o17", {{89, "0o17"}}},
                    TokenCase{"octal upper case", "0O7", {{89, "0O7"}}},
                    TokenCase{"leading zeros are decimal", "007", {{89, "007"}}},
                    TokenCase{"zero", "0", {{89, "0"}}},
                    TokenCase{"a word follows a number", "12abc", {{89, "12"}, {88, "abc"}}},
                    TokenCase{
                        "a word follows a hexadecimal number", "0xfFg", {{89, "0xfF"}, {88, "g"}}},
                    TokenCase{"a word follows zero", "0a", {{89, "0"}, {88, "a"}}},
                    TokenCase{"range", "1...5", {{89, "1"}, {67, ""}, {89, "5"}}},
                    TokenCase{"symbols after numbers",
                              "1)2,3;4]5+6-7",
                              {{89, "1"},
                               {6, ""},
                               {89, "2"},
                               {10, ""},
                               {89, "3"},
                               {36, ""},
                               {89, "4"},
                               {12, ""},
                               {89, "5"},
                               {71, ""},
                               {89, "6"},
                               {72, ""},
                               {89, "7"}}}));

// The two kinds of literal differ in their text: a character keeps its quotes, a string loses
// them. Escapes are left as written, so the C++ literal "\\n" stands for the two characters
// backslash and n in both input and result. An escaped quote does not close the literal, and
// characters that are illegal elsewhere are accepted inside it.
INSTANTIATE_TEST_SUITE_P(
    Literals, VeskTokens,
    testing::Values(
        TokenCase{"character keeps its quotes", "'a'", {{90, "'a'"}}},
        TokenCase{"character escape", "'\\n'", {{90, "'\\n'"}}},
        TokenCase{"octal character escape", "'\\101'", {{90, "'\\101'"}}},
        TokenCase{"short octal escapes", "'\\1' '\\12'", {{90, "'\\1'"}, {90, "'\\12'"}}},
        TokenCase{"any escaped character", "'\\q' '\\''", {{90, "'\\q'"}, {90, "'\\''"}}},
        TokenCase{"illegal characters in a character", "'@'", {{90, "'@'"}}},
        TokenCase{"string keeps escapes as written", "\"a\\tb\"", {{91, "a\\tb"}}},
        TokenCase{"empty string", "\"\"", {{91, ""}}},
        TokenCase{"escaped double quote", "\"x\\\"y\"", {{91, "x\\\"y"}}},
        TokenCase{"one octal digit escaped", "\"\\101\"", {{91, "\\101"}}},
        TokenCase{"every string escape",
                  "\"\\\"\\'\\?\\\\\\a\\b\\f\\n\\r\\t\\v\\0\"",
                  {{91, "\\\"\\'\\?\\\\\\a\\b\\f\\n\\r\\t\\v\\0"}}},
        TokenCase{"illegal characters in a string", "\"#@~\x80\"", {{91, "#@~\x80"}}}));

// The longest symbol wins: "<=" is code 77 and not 33 with something after it, and "[]" is code 53
// while "[" before a digit is 11. The cases for "(" and ">" put them directly before characters
// that must start a new token, as "(-1" gives 5, 72 and 89: the minus is no part of the number.
INSTANTIATE_TEST_SUITE_P(
    Symbols, VeskTokens,
    testing::Values(TokenCase{"assignment", "x := y", {{88, "x"}, {29, ""}, {88, "y"}}},
                    TokenCase{"arrow", "a->b", {{88, "a"}, {38, ""}, {88, "b"}}},
                    TokenCase{"pragmas", "!c !plom", {{15, ""}, {16, ""}}},
                    TokenCase{"not equal", "a!=b", {{88, "a"}, {80, ""}, {88, "b"}}},
                    TokenCase{"single symbols",
                              "a,b;c]d^e*f/g%h+i?j{k}l|m _n",
                              {{88, "a"}, {10, ""}, {88, "b"}, {36, ""}, {88, "c"}, {12, ""},
                               {88, "d"}, {76, ""}, {88, "e"}, {73, ""}, {88, "f"}, {74, ""},
                               {88, "g"}, {75, ""}, {88, "h"}, {71, ""}, {88, "i"}, {30, ""},
                               {88, "j"}, {26, ""}, {88, "k"}, {27, ""}, {88, "l"}, {51, ""},
                               {88, "m"}, {31, ""}, {88, "n"}}},
                    TokenCase{"comparisons",
                              "a<b>c<=d>=e==f",
                              {{88, "a"},
                               {33, ""},
                               {88, "b"},
                               {34, ""},
                               {88, "c"},
                               {77, ""},
                               {88, "d"},
                               {78, ""},
                               {88, "e"},
                               {79, ""},
                               {88, "f"}}},
                    TokenCase{"brackets", "[] [1]", {{53, ""}, {11, ""}, {89, "1"}, {12, ""}}},
                    TokenCase{"dot and colon before letters",
                              "a.b:c",
                              {{88, "a"}, {49, ""}, {88, "b"}, {23, ""}, {88, "c"}}},
                    TokenCase{"parenthesis before its followers",
                              "(-1) (\"s\" ('c' (_ (<",
                              {{5, ""},
                               {72, ""},
                               {89, "1"},
                               {6, ""},
                               {5, ""},
                               {91, "s"},
                               {5, ""},
                               {90, "'c'"},
                               {5, ""},
                               {31, ""},
                               {5, ""},
                               {33, ""}}},
                    TokenCase{"greater before its followers",
                              ">) >] >,",
                              {{34, ""}, {6, ""}, {34, ""}, {12, ""}, {34, ""}, {10, ""}}},
                    TokenCase{"minus at the end", "a-", {{88, "a"}, {72, ""}}}));

struct CommentCase {
  const char* what;
  std::string input;
  // The list has one entry more than the input has visible tokens, because layout at the end of
  // the input belongs to End Of File.
  std::vector<std::string> comments;  // per token, End Of File included; "-" for none
};

void PrintTo(const CommentCase& c, std::ostream* out) {
  *out << c.what;
}

class VeskComments : public testing::TestWithParam<CommentCase> {};

// has_comment is asked first, so that a token without layout before it shows up as "-" and not as
// an empty text.
TEST_P(VeskComments, AttachLayoutAndCommentsToTheNextToken) {
  const CommentCase& c = GetParam();
  Scan scan(c.input);
  std::vector<std::string> got;
  for (const Token& t : scan.All()) got.push_back(t.has_comment ? t.comment : "-");
  EXPECT_EQ(got, c.comments) << c.what;
  EXPECT_EQ(scan.Messages(), "") << c.what;
}

// Neighbouring blanks, newlines and comments form one run, and its full text goes to the token
// after it. A block comment ends at the first "*)": in "(*)*)" the ")" after the opening is plain
// text and the next two characters close it. "-" and "(" after a blank must end the run when no
// comment follows, which takes a look at the character behind them.
INSTANTIATE_TEST_SUITE_P(
    Layout, VeskComments,
    testing::Values(
        CommentCase{"no layout", "a", {"-", "-"}},
        CommentCase{"blanks and a line comment", "a--b\n", {"-", "--b\n"}},
        CommentCase{"one run of blanks, comments and newlines",
                    "x  -- one\n (* two *)\t y",
                    {"-", "  -- one\n (* two *)\t ", "-"}},
        CommentCase{"block comments do not nest", "(* a (* b *) z", {"(* a (* b *) ", "-"}},
        CommentCase{"a star inside a block comment", "(*)*) (***) z", {"(*)*) (***) ", "-"}},
        CommentCase{"layout before end of file", "x \n\f\v\r\b", {"-", " \n\f\v\r\b"}},
        CommentCase{"minus after layout is a symbol", "a -b", {"-", " ", "-", "-"}},
        CommentCase{"parenthesis after layout is a symbol", "a (b", {"-", " ", "-", "-"}},
        CommentCase{"comment right after a token", "a(*c*)--d\nb", {"-", "(*c*)--d\n", "-"}}));

TEST(VeskComments, BlockCommentTextIsKept) {
  Scan scan("(* a (* b *)");
  std::vector<Token> t = scan.All();
  // The inner "(*" opens nothing, so the single "*)" closes the comment and End Of File is the
  // only token.
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].code, kEof);
  EXPECT_EQ(t[0].comment, "(* a (* b *)");
}

TEST(VeskPositions, TokensCarryLineAndColumnOfTheirFirstCharacter) {
  Scan scan("ab\n  cd := 'x'\n\t\"s\"");
  std::vector<Token> t = scan.All();
  std::vector<std::pair<unsigned long, unsigned long>> got;
  for (const Token& x : t) got.emplace_back(x.line, x.column);
  std::vector<std::pair<unsigned long, unsigned long>> want = {{1, 1}, {2, 3}, {2, 6},
                                                               {2, 9}, {3, 2}, {3, 5}};
  EXPECT_EQ(got, want);
}

TEST(VeskPositions, RunsAcrossReadBlocksKeepTheirTextsAndPositions) {
  // The source is read in blocks of 65536 bytes: the word and the layout run
  // below both cross a block's end.
  const std::string layout = "\n\n\n" + std::string(65536, ' ');
  // The word takes bytes 65531 to 65540 and so crosses the first block end at 65536. The layout
  // run takes bytes 65541 to 131079 and crosses the second at 131072.
  Scan scan(std::string(65530, ' ') + "abcdefghij" + layout + "k");
  std::vector<Token> t = scan.All();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].text, "abcdefghij");
  EXPECT_EQ(std::make_pair(t[0].line, t[0].column), std::make_pair(1ul, 65531ul));
  EXPECT_EQ(t[1].text, "k");
  EXPECT_EQ(t[1].comment, layout);
  EXPECT_EQ(std::make_pair(t[1].line, t[1].column), std::make_pair(4ul, 65537ul));
  EXPECT_EQ(t[2].code, kEof);
  EXPECT_EQ(std::make_pair(t[2].line, t[2].column), std::make_pair(4ul, 65538ul));
}

TEST(VeskPositions, TokensStartingAtTheEndOfAReadBlockKeepTheirTextsAndPositions) {
  // Each token starts at the second last, the last or the first byte of a
  // read block (65536 bytes): at column `start`, after a ";" at `start` - 1.
  // A "y" follows, after a blank unless the token is layout (code 0), which
  // is then the comment of the "y".
  struct Case {
    std::string token;
    long code;
    // Differs from 1 only for the layout tokens that contain newlines.
    unsigned long y_line;
    unsigned long y_column;  // 0: on line 1, right after the token (and its blank)
  };
  const Case cases[] = {{"abc", 88, 1, 0},  {"123", 89, 1, 0},   {"-", 72, 1, 0},
                        {"(", 5, 1, 0},     {"\n\n  ", 0, 3, 3}, {"(* c *)", 0, 1, 0},
                        {"-- c\n", 0, 2, 1}};
  // Columns count from 1, so 65536 is the last byte of the first block and 65537 the first byte of
  // the second.
  for (unsigned long start : {65535ul, 65536ul, 65537ul}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.token + " at column " + std::to_string(start));
      // The ";" gives a token just before the one under test, so that this one starts exactly at
      // `start` and is not merged with the leading blanks. A layout token gets no blank after it,
      // as that would lengthen its run.
      Scan scan(std::string(start - 2, ' ') + ";" + c.token + (c.code != 0 ? " y" : "y"));
      std::vector<Token> t = scan.All();
      // The tokens are ";", the one under test unless it is layout, "y" and End Of File. The
      // assertion guards the indexes used below.
      ASSERT_EQ(t.size(), c.code != 0 ? 4u : 3u);
      EXPECT_EQ(t[0].code, 36);
      EXPECT_EQ(std::make_pair(t[0].line, t[0].column), std::make_pair(1ul, start - 1));
      const Token& y = t[c.code != 0 ? 2 : 1];
      EXPECT_EQ(y.text, "y");
      EXPECT_EQ(y.comment, c.code != 0 ? " " : c.token);
      // For "abc" at 65535 this is 65535 + 3 + 1 = 65539; for the block comment of seven
      // characters it is 65535 + 7 = 65542, with no blank to add.
      unsigned long y_column =
          c.y_column != 0 ? c.y_column : start + c.token.size() + (c.code != 0 ? 1 : 0);
      EXPECT_EQ(std::make_pair(y.line, y.column), std::make_pair(c.y_line, y_column));
      if (c.code != 0) {
        EXPECT_EQ(t[1].code, c.code);
        // Of the codes used here only words and integers carry a text; "-" and "(" are known by
        // their code.
        EXPECT_EQ(t[1].text, c.code == 88 || c.code == 89 ? c.token : "");
        EXPECT_EQ(std::make_pair(t[1].line, t[1].column), std::make_pair(1ul, start));
      }
    }
  }
}

TEST(VeskEndOfFile, IsRepeatedAtTheSamePosition) {
  Scan scan("x\n");
  std::vector<Token> t = scan.All();
  ASSERT_EQ(t.size(), 2u);
  // All() has already returned End Of File, so this call reads past it.
  Token again = scan.Next();
  EXPECT_EQ(again.code, kEof);
  EXPECT_EQ(again.string_id, 1);
  EXPECT_EQ(std::make_pair(again.line, again.column), std::make_pair(t[1].line, t[1].column));
  EXPECT_EQ(std::make_pair(t[1].line, t[1].column), std::make_pair(2ul, 1ul));
}

TEST(VeskEndOfFile, EmptyInputGivesEndOfFileAtLineOne) {
  Scan scan("");
  Token t = scan.Next();
  EXPECT_EQ(t.code, kEof);
  EXPECT_EQ(std::make_pair(t.line, t.column), std::make_pair(1ul, 1ul));
  // With no layout before it, End Of File carries no comment at all.
  EXPECT_FALSE(t.has_comment);
}

TEST(VeskTexts, EqualIdentifiersShareAStringIdAndKeywordsCarryId1) {
  Scan scan("abc module abc abd");
  std::vector<Token> t = scan.All();
  ASSERT_EQ(t.size(), 5u);
  // The keyword has an empty text, and id 1 stands for that; End Of File carries the same id.
  EXPECT_EQ(t[1].string_id, 1);
  EXPECT_EQ(t[0].string_id, t[2].string_id);
  EXPECT_NE(t[0].string_id, t[3].string_id);
}

TEST(VeskTexts, RepeatedWordsKeepTheirCodesAndIds) {
  // Words of 8, 9, 16 and 17 bytes, words that differ in their last byte or
  // only in their length, and keywords beside words that begin like them.
  Scan scan(
      "abcdefgh abcdefghi int abcdefghijklmnop abcdefghijklmnoq abcdefghijklmnopq in "
      "int3 int32 abcdefghijklmnopq abcdefghijklmnop abcdefghi abcdefgh int3 in int");
  std::vector<Token> t = scan.All();
  Expected codes;
  for (const Token& x : t) codes.emplace_back(x.code, x.text);
  // The words come back in reverse order, so each is met a second time after others that resemble
  // it. A lookup that compared only a beginning or only a length would confuse some of them.
  EXPECT_EQ(codes, (Expected{{88, "abcdefgh"},
                             {88, "abcdefghi"},
                             {60, ""},
                             {88, "abcdefghijklmnop"},
                             {88, "abcdefghijklmnoq"},
                             {88, "abcdefghijklmnopq"},
                             {17, ""},
                             {88, "int3"},
                             {62, ""},
                             {88, "abcdefghijklmnopq"},
                             {88, "abcdefghijklmnop"},
                             {88, "abcdefghi"},
                             {88, "abcdefgh"},
                             {88, "int3"},
                             {17, ""},
                             {60, ""},
                             {kEof, ""}}));
  ASSERT_EQ(t.size(), 17u);
  // New texts get ids 2, 3, ... in the order they are first met.
  std::vector<long> ids;
  for (const Token& x : t) ids.push_back(x.string_id);
  // Keywords and End Of File show id 1 and use up no number: "abcdefghijklmnop" follows "int" and
  // still gets 4. A repeated word gets its first id again, as "int3" does with 7.
  EXPECT_EQ(ids, (std::vector<long>{2, 3, 1, 4, 5, 6, 1, 7, 1, 6, 4, 3, 2, 7, 1, 1, 1}));
}

TEST(VeskTexts, IdsComeFromTheStringTableAsItStandsWhenTheWordEnds) {
  Scan scan("a b a");
  EXPECT_EQ(scan.Next().string_id, 2);
  // A string table begun anew hands out ids from 2 again: "a" is a new text.
  hsstr_mngr(HS_PHASE_BEGIN);
  // The table is new when "b" is read, so "b" takes the id that "a" had before.
  EXPECT_EQ(scan.Next().string_id, 2);
  Token a = scan.Next();
  EXPECT_EQ(a.text, "a");
  // An id remembered from the first "a" would be 2 here, the same as that of "b".
  EXPECT_EQ(a.string_id, 3);
}

TEST(VeskTexts, WordsAndLayoutRunsOfEveryLengthUpToFortyKeepTheirTexts) {
  // Runs of 1 to 40 characters: each ends at another place within the steps
  // in which a run's bytes are taken. A word and a blank run of n characters
  // each, then "z", ";" and the word again, written without layout.
  for (unsigned long n = 1; n <= 40; ++n) {
    SCOPED_TRACE("runs of " + std::to_string(n));
    std::string word;
    // Each third character is a digit and the others are letters, so the word starts with a letter
    // and mixes both kinds: it begins "ab2de5".
    for (unsigned long i = 0; i < n; ++i)
      word += static_cast<char>(i % 3 == 2 ? '0' + i % 10 : 'a' + i % 26);
    const std::string blanks(n, ' ');
    // The second word starts right after ";", so the same text is read once from the start of the
    // source and once behind a symbol.
    Scan scan(word + blanks + "z;" + word);
    std::vector<Token> t = scan.All();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].text, word);
    EXPECT_EQ(t[1].text, "z");
    EXPECT_EQ(t[1].comment, blanks);
    // Word and blanks take n columns each. For n = 4 the "z" is at 9, the ";" at 10, the second
    // word at 11 to 14 and End Of File at 15.
    EXPECT_EQ(t[1].column, 2 * n + 1);
    EXPECT_EQ(t[2].code, 36);
    EXPECT_EQ(t[3].text, word);
    EXPECT_EQ(t[3].column, 2 * n + 3);
    EXPECT_EQ(t[4].code, kEof);
    EXPECT_EQ(t[4].column, 3 * n + 3);
  }
}

TEST(VeskTexts, LongTextsGrowTheBuffer) {
  // The string is 1002 characters long in the source with its quotes, while the expected text has
  // only the 1000 between them.
  std::string word(119, 'w'), longer(1000, 'q');
  Scan scan(word + " \"" + longer + "\"");
  std::vector<Token> t = scan.All();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].text, word);
  EXPECT_EQ(t[1].text, longer);
}

// ---- Library-list modes, through a test double of the scanner actions ----

struct ActionLog {
  // Each text still has its bars and delimiters, such as "(|a|,".
  std::vector<std::string> names;  // texts seen by user action 1
  std::vector<long> counter3;      // counter 3 when action 1 ran
  int ends = 0;                    // calls of user action 2
  std::string library;             // a file pushed when its name is read
  // The bare name, without bars, at which action 1 pushes the file in `library`.
  std::string library_name;
};

// The actions entry is a plain function pointer and cannot carry state, so FakeActions reaches the
// log of the running test through this pointer. It is set only while a VeskLibraryList fixture
// lives, and FakeActions uses it unchecked.
ActionLog* log_ = nullptr;

// What library inclusion does with the counters; names are logged, and the
// library named log_->library_name is read from log_->library.
long FakeActions(long code, long number) {
  // Only action calls matter to the double; calls for other phases leave log and counters alone.
  if (code != HS_PHASE_ACTION) return 0;
  switch (number) {
    case 1: {
      std::string text = hs_scanner_text();
      log_->names.push_back(text);
      // Read at the moment of the call, because the counter differs from one name of a list to the
      // next.
      log_->counter3.push_back(hs_scanner_counter(3));
      size_t bar = text.find('|');
      // Takes what stands between the two bars. In "(|a|," they are at 1 and 3, so one character
      // from position 2 is taken, which is "a".
      std::string name = text.substr(bar + 1, text.find('|', bar + 1) - bar - 1);
      // Pushing during the action makes the tokens of the file appear where the list stood.
      if (name == log_->library_name) hs_include_push(log_->library.c_str(), 1);
      break;
    }
    case 2:
      ++log_->ends;
      // Runs for names without a pushed file too: the first list test pushes none and still
      // expects two calls for its two names.
      hs_include_pop();
      break;
    case 3:
      // Sets counter 2 to 1 when counter 1 is exactly 2, and to 0 otherwise.
      hs_scanner_set_counter(2, hs_scanner_counter(1) == 2);
      break;
    case 4:
      hs_scanner_set_counter(1, 0);
      break;
    default:
      break;
  }
  return 0;
}

// Gives each test its own copy of the scanner block, with FakeActions in place of the real
// actions, and a fresh log. Tests must pass &block_ to Scan; without it the double would not be
// used.
class VeskLibraryList : public testing::Test {
 protected:
  VeskLibraryList() : block_(vesk_scanner_tables) {
    block_.actions_entry = FakeActions;
    log_ = &log;
  }
  // The log dies with the fixture, so the global pointer must not keep its address.
  ~VeskLibraryList() override { log_ = nullptr; }

  // Drops positions, ids and comments, so that a token list can be compared with a short Expected.
  static Expected Codes(const std::vector<Token>& tokens) {
    Expected out;
    for (const Token& t : tokens) out.emplace_back(t.code, t.text);
    return out;
  }

  HsScannerTables block_;
  ActionLog log;
};

TEST_F(VeskLibraryList, ParenthesisAfterTheSecondWordOpensTheList) {
  Scan scan("module M (a, b) is", &block_);
  // The list itself gives no tokens: "is", code 2, follows directly on the name "M".
  EXPECT_EQ(Codes(scan.All()), (Expected{{1, ""}, {88, "M"}, {2, ""}, {kEof, ""}}));
  // The text passed to the action includes the delimiters around the name: the opening parenthesis
  // for the first name, a comma or the closing parenthesis at the end.
  EXPECT_EQ(log.names, (std::vector<std::string>{"(|a|,", "|b|)"}));
  // The counter is 1 after the name that ends with a comma, when another name has to follow, and 0
  // after the one that ends with ")".
  EXPECT_EQ(log.counter3, (std::vector<long>{1, 0}));
  EXPECT_EQ(log.ends, 2);  // one saved state per name, taken back at the end of file
  EXPECT_EQ(scan.Messages(), "");
}

TEST_F(VeskLibraryList, NamesMayFollowLayoutAfterAComma) {
  Scan scan("module M (a_1,\n  b__c) is", &block_);
  scan.All();
  // The newline and blanks after the comma are not part of the text that the action sees for the
  // second name.
  EXPECT_EQ(log.names, (std::vector<std::string>{"(|a_1|,", "|b__c|)"}));
  EXPECT_EQ(scan.Messages(), "");
}

TEST_F(VeskLibraryList, ParenthesisElsewhereIsASymbolOrAComment) {
  Scan scan("module (a) x (* c *) (b)", &block_);
  // The first "(" comes after only one word and the second one after a comment, and both give
  // plain code 5. The "(*" between them opens a comment, which yields no token.
  EXPECT_EQ(Codes(scan.All()), (Expected{{1, ""},
                                         {5, ""},
                                         {88, "a"},
                                         {6, ""},
                                         {88, "x"},
                                         {5, ""},
                                         {88, "b"},
                                         {6, ""},
                                         {kEof, ""}}));
  EXPECT_TRUE(log.names.empty());
}

TEST_F(VeskLibraryList, ACommentAfterTheModuleNameIsNoComment) {
  Scan scan("module M (* c *) (a)", &block_);
  scan.All();
  std::vector<std::string> lines = scan.MessageLines();
  ASSERT_FALSE(lines.empty());
  // After the module name "(" opens the list, so the "*" has no place there. Only the first
  // message is checked; the later ones depend on how the recovery goes on.
  EXPECT_EQ(lines[0], "Error:\t\"*\" is deleted.");
}

TEST_F(VeskLibraryList, ANumberEndsBeforeALetterWhileANameIsExpected) {
  Scan scan("module M (a,0x1)", &block_);
  // Elsewhere "0x1" would be one integer. After the comma a name may start at the "x", so the
  // number ends after "0" and "x1" is logged as a name.
  EXPECT_EQ(Codes(scan.All()), (Expected{{1, ""}, {88, "M"}, {89, "0"}, {kEof, ""}}));
  EXPECT_EQ(log.names, (std::vector<std::string>{"(|a|,", "|x1|)"}));
}

TEST_F(VeskLibraryList, AnIncludedFileGivesItsTokensInPlaceOfTheList) {
  Scan scan("module M (lib) is end", &block_);
  // The file is written and named before All() runs, because action 1 reads both fields during the
  // scan.
  log.library = scan.Write("lib.vesk", "module L end\n");
  log.library_name = "lib";
  EXPECT_EQ(
      Codes(scan.All()),
      (Expected{{1, ""}, {88, "M"}, {1, ""}, {88, "L"}, {3, ""}, {2, ""}, {3, ""}, {kEof, ""}}));
  EXPECT_EQ(log.ends, 1);
  // Depth 0 shows that the scanner is back in the outer source.
  EXPECT_EQ(hs_scanner_include_depth(), 0);
}

TEST_F(VeskLibraryList, TokensOfAnIncludedFileCarryTheirOwnPositions) {
  Scan scan("module M (lib)\n  is", &block_);
  log.library = scan.Write("lib.vesk", "\n x");
  log.library_name = "lib";
  std::vector<Token> t = scan.All();
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[2].text, "x");
  // Counted within the file: the "x" follows one newline and one blank.
  EXPECT_EQ(std::make_pair(t[2].line, t[2].column), std::make_pair(2ul, 2ul));
  EXPECT_EQ(t[3].code, 2);
  // Back in the outer source its own count goes on, and "is" stands after the newline and two
  // blanks.
  EXPECT_EQ(std::make_pair(t[3].line, t[3].column), std::make_pair(2ul, 3ul));
}

TEST_F(VeskLibraryList, LayoutInsideTheListIsAnError) {
  Scan scan("module M ( a) is", &block_);
  scan.All();
  // The blank after "(" is deleted with a warning and the name is still read, unlike a blank after
  // a comma, which is allowed.
  EXPECT_EQ(scan.MessageLines(),
            (std::vector<std::string>{"Warning:\tThe invalid character \" \" is deleted."}));
  EXPECT_EQ(log.names, (std::vector<std::string>{"(|a|)"}));
}

TEST_F(VeskLibraryList, LayoutBeforeACommaIsAnError) {
  Scan scan("module M (a ,b) is", &block_);
  scan.All();
  // A name must be followed directly by its comma or ")"; the blank is deleted and both names are
  // still logged.
  EXPECT_EQ(scan.MessageLines(),
            (std::vector<std::string>{"Warning:\tThe invalid character \" \" is deleted."}));
  EXPECT_EQ(log.names, (std::vector<std::string>{"(|a|,", "|b|)"}));
}

// ---- Follow-character checks ------------------------------------------------

// Display column of the caret under the first message when that message is
// about line 1, else 0.
unsigned long FirstCaretColumn(Scan& scan) {
  // Takes the layout apart that the messages have: a newline, the source line, the caret line,
  // then the prefix. A return of 0 cannot be mistaken for a column, as columns start at 1.
  std::string m = scan.Messages();
  if (m.empty() || m[0] != '\n') return 0;
  size_t source_end = m.find('\n', 1);
  size_t caret_end = m.find('\n', source_end + 1);
  // Both results are checked together: if the first search fails, npos + 1 wraps to 0, so the
  // second search is still well defined.
  if (source_end == std::string::npos || caret_end == std::string::npos) return 0;
  if (m.compare(caret_end + 1, scan.Prefix(1).size(), scan.Prefix(1)) != 0) return 0;
  unsigned long column = 1;
  // Counts what stands before the caret, a tab as eight columns. For "(@" one blank precedes the
  // caret, which gives column 2.
  for (size_t i = source_end + 1; i < caret_end; ++i) {
    if (m[i] == '\t')
      column += 8;
    else if (m[i] == ' ')
      ++column;
    else
      break;
  }
  return column;
}

// -1 stands for End Of File, which may follow wherever a blank may.
bool Layout(int c) {
  return c == -1 || c == ' ' || c == '\n' || c == '\t' || c == '\v' || c == '\f' || c == '\r' ||
         c == '\b';
}
bool Letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool Digit(int c) {
  return c >= '0' && c <= '9';
}
bool Quote(int c) {
  return c == '"' || c == '\'';
}
bool In(int c, const char* set) {
  // The range check comes first because strchr also finds the terminating zero, so a zero byte
  // would otherwise be in every set.
  return c > 0 && c < 128 && std::strchr(set, c) != nullptr;
}
// Characters that may appear nowhere but in strings, characters and comments.
bool Illegal(int c) {
  // Layout is excluded before the test for control characters, since newline and tab are below 32
  // too.
  return c != -1 && !Layout(c) && (c < 32 || c >= 127 || In(c, "#$&@`~\\"));
}
bool AfterInteger(int c) {
  // Letters and digits pass, because they continue the number or start a word after it. ":" and
  // "_" are refused, in line with the recovery cases "5:" and "12_".
  return !Illegal(c) && !Quote(c) && !In(c, ":?_{");
}

struct FollowCase {
  const char* token;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  bool (*may_follow)(int c);  // also true where the character continues the token
};

void PrintTo(const FollowCase& c, std::ostream* out) {
  *out << c.token;
}

class VeskFollowCharacters : public testing::TestWithParam<FollowCase> {};

// The token followed by each byte, and by End Of File: the error is at the
// character that follows exactly when that character may not follow.
TEST_P(VeskFollowCharacters, ErrorIsAtTheCharacterThatMayNotFollow) {
  const FollowCase& c = GetParam();
  // The column right after the token, where the following character or End Of File stands.
  unsigned long column = std::strlen(c.token) + 1;
  for (int f = -1; f <= 255; ++f) {
    std::string input = c.token;
    // Appending a char also works for byte 0, which a C string could not carry.
    if (f >= 0) input += static_cast<char>(f);
    // A new scan for each byte, so that the first message belongs to this input alone.
    Scan scan(input);
    scan.All();
    // Compares two truth values, so both a missing and an unexpected error fail. An error further
    // on does not count: "(*" opens a comment and stops at column 3, not 2, so "*" may follow "(".
    EXPECT_EQ(FirstCaretColumn(scan) == column, !c.may_follow(f))
        << "\"" << c.token << "\" followed by " << f;
  }
}

// These predicates also list characters that make a longer token or open a comment, such as ">"
// and "-" after "-", or "=" after ":". After "0b1" and "0o7" the digits outside the base are
// refused, which is how "0b102" gets its error at the 2.
INSTANTIATE_TEST_SUITE_P(
    Checked, VeskFollowCharacters,
    testing::Values(
        FollowCase{"(",
                   [](int f) {
                     return Layout(f) || Quote(f) || Digit(f) || Letter(f) || In(f, "(+,-:<?_*");
                   }},
        FollowCase{
            "-",
            [](int f) { return Layout(f) || Quote(f) || Digit(f) || Letter(f) || In(f, "(+->"); }},
        FollowCase{".", [](int f) { return Layout(f) || Letter(f) || In(f, "(-."); }},
        FollowCase{":", [](int f) { return Layout(f) || Letter(f) || In(f, "(-="); }},
        FollowCase{
            "<",
            [](int f) { return Layout(f) || Quote(f) || Digit(f) || Letter(f) || In(f, "(+-_="); }},
        FollowCase{">",
                   [](int f) {
                     return Layout(f) || Quote(f) || Digit(f) || Letter(f) || In(f, "()+,-]=");
                   }},
        FollowCase{"[",
                   [](int f) {
                     return Layout(f) || Quote(f) || Digit(f) || Letter(f) || In(f, "(+-<?_]");
                   }},
        FollowCase{"word", [](int f) { return !Illegal(f); }}, FollowCase{"0", AfterInteger},
        FollowCase{"42", AfterInteger},
        FollowCase{"0b1", [](int f) { return AfterInteger(f) && !In(f, "23456789"); }},
        FollowCase{"0o7", [](int f) { return AfterInteger(f) && !In(f, "89"); }},
        FollowCase{"0xF", AfterInteger}));

// The other symbols and the literals check nothing: only what may not start
// a token is an error right after them.
INSTANTIATE_TEST_SUITE_P(Unchecked, VeskFollowCharacters,
                         testing::Values(FollowCase{")", [](int f) { return !Illegal(f); }},
                                         FollowCase{",", [](int f) { return !Illegal(f); }},
                                         FollowCase{";", [](int f) { return !Illegal(f); }},
                                         FollowCase{"]", [](int f) { return !Illegal(f); }},
                                         FollowCase{"{", [](int f) { return !Illegal(f); }},
                                         FollowCase{"}", [](int f) { return !Illegal(f); }},
                                         FollowCase{"*", [](int f) { return !Illegal(f); }},
                                         FollowCase{"+", [](int f) { return !Illegal(f); }},
                                         FollowCase{"/", [](int f) { return !Illegal(f); }},
                                         FollowCase{"%", [](int f) { return !Illegal(f); }},
                                         FollowCase{"^", [](int f) { return !Illegal(f); }},
                                         FollowCase{"|", [](int f) { return !Illegal(f); }},
                                         FollowCase{"?", [](int f) { return !Illegal(f); }},
                                         FollowCase{"_", [](int f) { return !Illegal(f); }},
                                         FollowCase{"[]", [](int f) { return !Illegal(f); }},
                                         FollowCase{"...", [](int f) { return !Illegal(f); }},
                                         FollowCase{":=", [](int f) { return !Illegal(f); }},
                                         FollowCase{"->", [](int f) { return !Illegal(f); }},
                                         FollowCase{"<=", [](int f) { return !Illegal(f); }},
                                         FollowCase{">=", [](int f) { return !Illegal(f); }},
                                         FollowCase{"==", [](int f) { return !Illegal(f); }},
                                         FollowCase{"!=", [](int f) { return !Illegal(f); }},
                                         FollowCase{"!c", [](int f) { return !Illegal(f); }},
                                         FollowCase{"!plom", [](int f) { return !Illegal(f); }},
                                         FollowCase{"'c'", [](int f) { return !Illegal(f); }},
                                         FollowCase{"\"s\"", [](int f) { return !Illegal(f); }}));

TEST(VeskScannerBlock, CarriesTheVeskCountsAndLists) {
  const HsScannerTables& t = vesk_scanner_tables;
  EXPECT_EQ(t.last_char, 255);
  EXPECT_EQ(t.eof_terminal, 94);
  EXPECT_EQ(t.recovery_models, 3);
  EXPECT_EQ(t.recovery_window, 4);
  EXPECT_EQ(t.counter_count, 4);
  EXPECT_EQ(t.actions_flag, 1);
  EXPECT_EQ(t.comments_erased, 0);
  // Entry 0 holds the count and the keyword codes follow in entries 1 to 58. The assertion comes
  // before the access to the last one.
  ASSERT_EQ(t.keywords[0], 58);
  EXPECT_EQ(t.keywords[1], 1);
  EXPECT_EQ(t.keywords[58], 93);
  // Count first again, then the four codes whose tokens carry a text.
  EXPECT_EQ(std::vector<short>(t.generic_terminals, t.generic_terminals + 5),
            (std::vector<short>{4, 88, 89, 90, 91}));
  // Indexed by terminal code: 16 is the code the token tests expect for "!plom".
  EXPECT_STREQ(t.terminal_names[16], "!plom");
  EXPECT_STREQ(t.terminal_names[94], "End Of File");
  EXPECT_EQ(t.never_delete[0], 0);
  EXPECT_EQ(t.never_insert[0], 0);
}

TEST(VeskScannerBlock, KeepsTheClassNumbersOfTheLexicalRules) {
  // The entry for character 0 is at 128, so the pointer is moved there and can be indexed by the
  // character value.
  const unsigned char* k = vesk_scanner_tables.class_table + 128;
  // Characters that the rules treat alike share a number: 0, "#", "~" and 200 are all in class 3.
  // The order matters to the recovery as well: "=" is 25, "c" 40 and "p" 48, which is why "!xlom"
  // is repaired with "=".
  std::vector<std::pair<int, int>> want = {
      {0, 3},    {'#', 3},  {'~', 3},  {200, 3},  {'\t', 4}, {8, 4},     {'\n', 5}, {'!', 6},
      {'"', 7},  {'%', 8},  {'\'', 9}, {'(', 10}, {')', 11}, {'*', 12},  {'+', 13}, {',', 14},
      {'-', 15}, {'.', 16}, {'/', 17}, {'0', 18}, {'1', 19}, {'7', 20},  {'9', 21}, {':', 22},
      {';', 23}, {'<', 24}, {'=', 25}, {'>', 26}, {'?', 27}, {'A', 28},  {'e', 28}, {'B', 29},
      {'G', 30}, {'z', 30}, {'O', 31}, {'x', 32}, {'[', 33}, {'\\', 34}, {']', 35}, {'^', 36},
      {'_', 37}, {'a', 38}, {'f', 38}, {'b', 39}, {'c', 40}, {'l', 41},  {'n', 42}, {'v', 43},
      {'t', 44}, {'{', 45}, {'|', 46}, {'}', 47}, {'p', 48}, {'m', 49},  {'o', 50}};
  for (auto [c, cls] : want) EXPECT_EQ(k[c], cls) << c;
}

}  // namespace
}  // namespace vesk_scan
