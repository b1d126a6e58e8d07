// Tests of the emitted scanner block: names, quoted texts, the sorted keyword
// table and its perfect hash.
#include "tools/hsscangen/scangen_emit.h"

#include <gtest/gtest.h>

namespace scangen {
namespace {

// Exercises camel_case and emit_scanner_block by searching the emitted C++ text for exact
// fragments. Most tests fill an Automaton by hand through with_keywords instead of parsing a
// description, so only the fields set there reach the emitter. The checks cover the keyword hash,
// the keywords it refuses, and the order of the keyword table.
TEST(ScangenEmit, CamelCaseJoinsWords) {
  EXPECT_EQ(camel_case("paren_ahead"), "ParenAhead");
  EXPECT_EQ(camel_case("char_octal_1"), "CharOctal1");
}

// The resized lists hold just enough for the emitter to run: slot 0 is a placeholder, so three
// classes mean classes 1 and 2. The terminals passed in must start with an empty entry too, so
// that index equals code.
Automaton with_keywords(const std::vector<Terminal>& terminals) {
  Automaton a{};
  a.block = std::string("b");
  a.keyword_table = std::string("kw");
  a.terminals = terminals;
  a.classes.resize(3);
  a.states.resize(1);
  a.actions.resize(1);
  a.global_messages.resize(1);
  return a;
}

TEST(ScangenEmit, KeywordHashGivesEachKeywordItsOwnSlot) {
  std::string out = emit_scanner_block(with_keywords({{},
                                                      {1, "keyword", "then"},
                                                      {2, "keyword", "if"},
                                                      {3, "keyword", "else"},
                                                      {4, "eof", "End Of File"}}));
  // Three keywords take 8 slots (at least twice as many); the lengths run from 2 to 4.
  size_t slots = out.find("const uint16_t kKwSlots[8] = {");
  ASSERT_NE(slots, std::string::npos);
  size_t hash = out.find("extern const HsKeywordHash kw_hash = {");
  ASSERT_NE(hash, std::string::npos);
  EXPECT_NE(out.find(", 29, 2, 4, kKwSlots};", hash), std::string::npos);
  std::string body = out.substr(slots, out.find("};", slots) - slots);
  // Each number must turn up in the slot array; two keywords sharing a slot would leave one of
  // them out.
  for (const char* entry : {" 1,", " 2,", " 3,"})
    EXPECT_NE(body.find(entry), std::string::npos) << entry;
}

TEST(ScangenEmit, KeywordsTheHashCannotTellApartAreRefused) {
  // Same length, first, middle and last characters.
  EXPECT_THROW(
      emit_scanner_block(with_keywords(
          {{}, {1, "keyword", "abcd"}, {2, "keyword", "axcd"}, {3, "eof", "End Of File"}})),
      DescriptionError);
  EXPECT_THROW(emit_scanner_block(with_keywords({{}, {1, "keyword", ""}, {2, "eof", "End"}})),
               DescriptionError);
}

TEST(ScangenEmit, KeywordTableIsSortedByLengthThenBytes) {
  Automaton a{};
  a.block = "b";
  a.keyword_table = std::string("kw");
  a.terminals = {{},
                 {1, "keyword", "then"},
                 {2, "keyword", "if"},
                 {3, "symbol", "("},
                 {4, "keyword", "else"},
                 {5, "eof", "End Of File"}};
  a.classes.resize(3);
  a.states.resize(1);
  a.actions.resize(1);
  a.global_messages.resize(1);
  std::string out = emit_scanner_block(a);
  size_t table = out.find("extern const HsKeyword kw[] = {");
  ASSERT_NE(table, std::string::npos);
  // "if" comes first by length, then "else" before "then" by bytes. The last number is the
  // terminal code, which sorting leaves attached to its keyword.
  EXPECT_NE(out.find("    {\"if\", 2, 2},\n    {\"else\", 4, 4},\n    {\"then\", 4, 1},\n};\n"
                     "extern const int kw_count = 3;",
                     table),
            std::string::npos);
  // The list starts with its count, then the codes in terminal order; symbol 3 is left out.
  EXPECT_NE(out.find("const short kKeywords[4] = {\n    3,\n    1, 2, 4,\n};"), std::string::npos);
}

}  // namespace
}  // namespace scangen
