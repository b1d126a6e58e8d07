// Tests of the string table: reserved and sequential ids, the sampling hash
// over signed bytes, texts that hash alike, text blocks, and the growth of the
// entries and of the buckets.
#include "frontend/hsstr_mngr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/hsgrammar_tables.h"

namespace {

class StringTable : public testing::Test {
 protected:
  void SetUp() override { hsstr_mngr(HS_PHASE_BEGIN); }
  void TearDown() override { hsstr_mngr(HS_PHASE_END); }

  static long save(const std::string& text) {
    return hs_string_save(text.data(), static_cast<long>(text.size()));
  }
  static std::string text_of(long id) {
    return std::string(hs_string_text(id), static_cast<size_t>(hs_string_length(id)));
  }
};

TEST_F(StringTable, ReservedAndSequentialIds) {
  EXPECT_EQ(hs_string_save(""), 1);
  EXPECT_EQ(hs_string_save("a"), 2);
  EXPECT_EQ(hs_string_save("b"), 3);
  EXPECT_EQ(hs_string_save("a"), 2);
  EXPECT_EQ(hs_string_save("", 0), 1);
  EXPECT_EQ(text_of(0), "");
  EXPECT_EQ(text_of(1), "");
  EXPECT_EQ(text_of(2), "a");
  EXPECT_EQ(hs_string_text(3)[1], '\0');
  EXPECT_EQ(hs_string_lookup(""), 1);
}

TEST_F(StringTable, LookupInsertsNothing) {
  EXPECT_EQ(hs_string_lookup("model"), 0);
  EXPECT_EQ(hs_string_save("model"), 2);
  EXPECT_EQ(hs_string_lookup("model"), 2);
  EXPECT_EQ(hs_string_lookup("mode", 4), 0);
  EXPECT_EQ(hs_string_save("other"), 3);
}

TEST_F(StringTable, TextsAreComparedByLengthAndBytes) {
  EXPECT_EQ(save(std::string("a\0b", 3)), 2);
  EXPECT_EQ(save(std::string("a\0c", 3)), 3);
  EXPECT_EQ(save("a"), 4);
  EXPECT_EQ(save(std::string("a\0", 2)), 5);
  EXPECT_EQ(save(std::string("a\0b", 3)), 2);
  EXPECT_EQ(text_of(3), std::string("a\0c", 3));
}

// Texts of 65535 bytes and more, of lengths and bytes that differ only at the
// end, keep ids of their own.
TEST_F(StringTable, VeryLongTextsAreComparedByLengthAndBytes) {
  std::string a(65535, 'x'), b(70000, 'x'), c(70001, 'x'), d = b;
  d.back() = 'y';
  EXPECT_EQ(save(a), 2);
  EXPECT_EQ(save(b), 3);
  EXPECT_EQ(save(c), 4);
  EXPECT_EQ(save(d), 5);
  EXPECT_EQ(save(c), 4);
  EXPECT_EQ(save(b), 3);
  EXPECT_EQ(save(a), 2);
  EXPECT_EQ(hs_string_lookup(d.data(), static_cast<long>(d.size())), 5);
  EXPECT_EQ(hs_string_lookup(b.data(), static_cast<long>(b.size()) - 1), 0);
}

TEST(Hsscrmbl, SignedBytesWrapModulo64Bits) {
  struct Case {
    std::string text;
    uint64_t hash;
  };
  const Case cases[] = {
      {"", 0u},
      {"a", 24833u},
      {"\xff", 18446744073709551361u},  // -1 << 8, plus 1
      {"ab", 26038264322u},
      {"\xc3\xa9", 18446744057334966530u},
      {"abc", 26307097347u},
      {"abcd", 26575538708u},
      {"abcdefg", 29135191367u},
      {"abcdefghi", 28164716873u},
      {"\xfe\x80"
       "cdefg\x81",
       18446744041175468360u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hsscrmbl(c.text.data(), static_cast<long>(c.text.size())), c.hash) << c.text;
}

// Nine-character texts that differ only at position 5 are alike for the
// sampling hash; the table tells them apart and keeps their ids, whatever
// order they are saved and looked up in.
TEST_F(StringTable, TextsTheSamplingHashConfusesKeepTheirIds) {
  ASSERT_EQ(hsscrmbl("aaaaa1aaa", 9), hsscrmbl("aaaaa0aaa", 9));
  EXPECT_EQ(hs_string_save("aaaaa0aaa"), 2);
  EXPECT_EQ(hs_string_save("aaaaa1aaa"), 3);
  EXPECT_EQ(hs_string_save("aaaaa2aaa"), 4);
  EXPECT_EQ(hs_string_save("aaaaa2aaa"), 4);
  EXPECT_EQ(hs_string_save("aaaaa1aaa"), 3);
  EXPECT_EQ(hs_string_save("aaaaa3aaa"), 5);
  EXPECT_EQ(hs_string_save("aaaaa1aaa"), 3);
  EXPECT_EQ(hs_string_lookup("aaaaa5aaa"), 0);
  EXPECT_EQ(hs_string_lookup("aaaaa0aaa"), 2);
  EXPECT_EQ(hs_string_save("aaaaa5aaa"), 6);
}

// Far more texts than the first buckets, all of a common prefix and a
// counter: ids are handed out in order of first saving and found again, also
// after a begin that returns the table to its first size.
TEST_F(StringTable, ManyTextsOfOnePrefixKeepTheirIds) {
  const int count = 100000;
  auto name = [](int i) { return "counter_" + std::to_string(100000 + i).substr(1); };
  for (int i = 0; i < count; ++i) ASSERT_EQ(save(name(i)), i + 2) << i;
  for (int i = count - 1; i >= 0; --i) {
    ASSERT_EQ(hs_string_lookup(name(i).c_str()), i + 2) << i;
    ASSERT_EQ(save(name(i)), i + 2) << i;
    ASSERT_EQ(text_of(i + 2), name(i));
  }
  EXPECT_EQ(hs_string_save(""), 1);
  hsstr_mngr(HS_PHASE_BEGIN);
  EXPECT_EQ(hs_string_lookup(name(7).c_str()), 0);
  EXPECT_EQ(save(name(7)), 2);
  EXPECT_EQ(save(name(3)), 3);
  EXPECT_EQ(save(name(7)), 2);
}

TEST_F(StringTable, LongTextGetsALargerBlockThatLaterTextsShare) {
  std::string big(40000, 'x');
  long id = save(big);
  long next = hs_string_save("short");
  EXPECT_EQ(text_of(id), big);
  EXPECT_EQ(hs_string_text(next), hs_string_text(id) + 40001);
  // That block's area is 65528 bytes: 65528 - 40001 - 6 bytes are still free.
  std::string fill(65528 - 40001 - 6 - 1 - 1, 'y');
  long filler = save(fill);
  EXPECT_EQ(hs_string_text(filler), hs_string_text(next) + 6);
  long after = hs_string_save("z");
  EXPECT_NE(hs_string_text(after), hs_string_text(filler) + fill.size() + 1);
}

TEST_F(StringTable, EntriesGrowPastTheFirstCapacity) {
  std::vector<std::string> texts;
  for (int i = 0; i < 8200; ++i) texts.push_back(std::string("t").append(std::to_string(i)));
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(save(texts[i]), static_cast<long>(i) + 2);
  // Id 8192 (the 8191st text) was the first beyond the initial 8192 entries.
  EXPECT_EQ(text_of(8192), texts[8190]);
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(text_of(static_cast<long>(i) + 2), texts[i]);
    ASSERT_EQ(save(texts[i]), static_cast<long>(i) + 2);
  }
}

TEST_F(StringTable, BeginAgainRestartsIds) {
  hs_string_save("alpha");
  hs_string_save("beta");
  hsstr_mngr(HS_PHASE_BEGIN);
  EXPECT_EQ(hs_string_lookup("alpha"), 0);
  EXPECT_EQ(hs_string_lookup("beta"), 0);
  EXPECT_EQ(hs_string_save("beta"), 2);
  EXPECT_EQ(hs_string_save(""), 1);
}

// After a long text grew the blocks, a new begin keeps only the first block:
// texts must again start a new block once that one is full.
TEST_F(StringTable, BeginAgainAfterALargeBlockStaysInTheFirstBlock) {
  save(std::string(40000, 'x'));
  hsstr_mngr(HS_PHASE_BEGIN);
  std::vector<long> ids;
  for (int i = 0; i < 40; ++i) {
    std::string text(1000, static_cast<char>('A' + i));
    ids.push_back(save(text));
  }
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(text_of(ids[static_cast<size_t>(i)]), std::string(1000, static_cast<char>('A' + i)));
  // 1 + 32 x 1001 bytes fill the first block's 32760 as far as they can.
  EXPECT_EQ(hs_string_text(ids[31]), hs_string_text(ids[30]) + 1001);
  EXPECT_NE(hs_string_text(ids[32]), hs_string_text(ids[31]) + 1001);
}

TEST_F(StringTable, OtherCodesAreIgnored) {
  hs_string_save("kept");
  const long codes[] = {-3, -4, -5, -8, -10, 0};
  for (long code : codes) hsstr_mngr(code);
  EXPECT_EQ(hs_string_lookup("kept"), 2);
}

TEST(StringTableLife, EndThenBeginStartsFresh) {
  hsstr_mngr(HS_PHASE_BEGIN);
  hs_string_save("one");
  hsstr_mngr(HS_PHASE_END);
  hsstr_mngr(HS_PHASE_BEGIN);
  EXPECT_EQ(hs_string_lookup("one"), 0);
  EXPECT_EQ(hs_string_save("two"), 2);
  hsstr_mngr(HS_PHASE_END);
}

}  // namespace
