// Tests of the string table: reserved and sequential ids, the hash over signed
// bytes, chains with move-to-front, text blocks and the growth of the entries.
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
  // The empty text sits in bucket 0, its hash being 0.
  EXPECT_EQ(hs_string_chain_head(0), 1);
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

TEST_F(StringTable, TextGoesToItsBucket) {
  long id = hs_string_save("a");
  EXPECT_EQ(hs_string_chain_head(24833 % 8209), id);
}

// Nine-character texts that differ only at position 5 are not sampled by the
// hash: they share one bucket and are told apart by comparison.
TEST_F(StringTable, ChainsAppendNewAndMoveHitsToFront) {
  const long bucket = static_cast<long>(hsscrmbl("aaaaa0aaa", 9) % 8209);
  ASSERT_EQ(hsscrmbl("aaaaa1aaa", 9), hsscrmbl("aaaaa0aaa", 9));
  long first = hs_string_save("aaaaa0aaa");
  long second = hs_string_save("aaaaa1aaa");
  long third = hs_string_save("aaaaa2aaa");
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(third, 4);
  auto chain = [bucket] {
    std::vector<long> ids;
    for (long id = hs_string_chain_head(bucket); id != 0; id = hs_string_entries[id].next)
      ids.push_back(id);
    return ids;
  };
  EXPECT_EQ(chain(), (std::vector<long>{2, 3, 4}));
  EXPECT_EQ(hs_string_save("aaaaa2aaa"), 4);
  EXPECT_EQ(chain(), (std::vector<long>{4, 2, 3}));
  EXPECT_EQ(hs_string_save("aaaaa1aaa"), 3);
  EXPECT_EQ(chain(), (std::vector<long>{3, 4, 2}));
  EXPECT_EQ(hs_string_save("aaaaa3aaa"), 5);
  EXPECT_EQ(chain(), (std::vector<long>{3, 4, 2, 5}));
  // A hit at the front changes nothing; lookup never reorders.
  EXPECT_EQ(hs_string_save("aaaaa1aaa"), 3);
  EXPECT_EQ(hs_string_lookup("aaaaa5aaa"), 0);
  EXPECT_EQ(hs_string_lookup("aaaaa0aaa"), 2);
  EXPECT_EQ(chain(), (std::vector<long>{3, 4, 2, 5}));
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
