// Tests of the Vesk keyword check: every keyword gives its terminal code, and
// any other text, of whatever bytes and length, gives 0.
#include "frontend/grammar/vesk_keywords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Check passes a string's full size, so embedded NUL bytes count, while the test of lengths calls
// hs_check_keyword directly because there the pointer and the length have to disagree. The lookup
// turns down a null pointer or a length out of bounds before it hashes, then compares the bytes
// with the one entry its slot names. The last test reads the generated table itself.
long Check(const std::string& text) {
  return hs_check_keyword(text.data(), static_cast<long>(text.size()));
}

TEST(VeskKeywords, EachKeywordGivesItsCode) {
  const std::vector<std::pair<const char*, long>> keywords = {
      {"module", 1}, {"is", 2},       {"end", 3},          {"system", 4},  {"var", 7},
      {"block", 8},  {"list", 9},     {"environment", 13}, {"medium", 14}, {"in", 17},
      {"out", 18},   {"receive", 19}, {"send", 20},        {"alias", 21},  {"as", 22},
      {"from", 24},  {"to", 25},      {"static", 28},      {"any", 32},    {"const", 35},
      {"when", 37},  {"enable", 39},  {"null", 40},        {"if", 41},     {"then", 42},
      {"elsif", 43}, {"else", 44},    {"while", 45},       {"loop", 46},   {"for", 47},
      {"by", 48},    {"case", 50},    {"select", 52},      {"where", 54},  {"of", 55},
      {"bool", 56},  {"nat", 57},     {"nat16", 58},       {"nat32", 59},  {"int", 60},
      {"int16", 61}, {"int32", 62},   {"char", 63},        {"string", 64}, {"type", 65},
      {"array", 66}, {"range", 68},   {"enum", 69},        {"record", 70}, {"or", 81},
      {"and", 82},   {"implies", 83}, {"equ", 84},         {"xor", 85},    {"not", 86},
      {"abs", 87},   {"true", 92},    {"false", 93}};
  // Both sizes are pinned, so a keyword added to the table fails here until its code is listed;
  // the loop alone would not notice it.
  ASSERT_EQ(keywords.size(), 58u);
  ASSERT_EQ(vesk_keyword_table_count, 58);
  for (auto [word, code] : keywords) EXPECT_EQ(Check(word), code) << word;
}

TEST(VeskKeywords, OtherWordsAreNoKeywords) {
  for (const char* word : {"", "i", "Module", "MODULE", "modules", "modul", "int8", "nat64", "en",
                           "environments", "True", "x", "plom", "c", "identifier"})
    EXPECT_EQ(Check(word), 0) << word;
}

TEST(VeskKeywords, OnlyTheGivenLengthCounts) {
  // Only two bytes may be read: "inx" is then "in", code 17.
  EXPECT_EQ(hs_check_keyword("inx", 2), 17);
  EXPECT_EQ(hs_check_keyword("in", 1), 0);
  EXPECT_EQ(hs_check_keyword("module", 0), 0);
  EXPECT_EQ(hs_check_keyword(nullptr, 0), 0);
}

TEST(VeskKeywords, AnyBytesAreAccepted) {
  // The explicit size keeps the NUL, so three bytes are looked up and cannot equal the two of
  // "in".
  EXPECT_EQ(Check(std::string("in\0", 3)), 0);
  EXPECT_EQ(Check(std::string("\0in", 3)), 0);
  EXPECT_EQ(Check("\xff\x80\x01"), 0);
  EXPECT_EQ(Check(std::string(5000, 'a')), 0);
}

TEST(VeskKeywords, TableIsSortedByLengthThenBytes) {
  for (int i = 1; i < vesk_keyword_table_count; ++i) {
    const HsKeyword& a = vesk_keyword_table[i - 1];
    const HsKeyword& b = vesk_keyword_table[i];
    // The order is strict, so a repeated keyword fails too; memcmp runs only on equal lengths and
    // stays inside both texts.
    ASSERT_TRUE(a.length < b.length ||
                (a.length == b.length && std::memcmp(a.text, b.text, a.length) < 0))
        << a.text << " " << b.text;
  }
}

}  // namespace
