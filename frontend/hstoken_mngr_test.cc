// Tests of the token store: paging and recycling across 1024-token pages,
// reading past the end of the input, and the replacement of tokens.
#include "frontend/hstoken_mngr.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/hsgrammar_tables.h"

namespace {

// Checks the token store through a fixture that opens it with two pages and writes an End Of File
// token at number 0 by hand. Appended helper tokens mostly carry their own number as code, so
// reading codes back shows which token ended up where after pages move or tokens shift. The store
// is global state, so the tests depend on the open and init in SetUp and on the close in TearDown.
// The counter `scanned` is a second global, which a test using four_tokens has to reset first.
constexpr long kEof = 94;

HsToken token(long code, unsigned long line = 1, unsigned long column = 1) {
  return HsToken{code, code + 100, HsSourcePosition{"t", line, column}, nullptr};
}

// A scanner over four tokens and End Of File at line 9, column 4.
int scanned = 0;
// Calls 1 to 4 append codes 1 to 4 and later calls append kEof, so `scanned` also tells how often
// the store asked for input.
void four_tokens() {
  ++scanned;
  if (scanned <= 4)
    hs_token_append(token(scanned, 1, static_cast<unsigned long>(scanned)));
  else
    hs_token_append(HsToken{kEof, 1, HsSourcePosition{"t", 9, 4}, nullptr});
}

class Tokens : public testing::Test {
 protected:
  void SetUp() override {
    hstoken_mngr(HS_PHASE_OPEN, 2);
    // Init sets the last token to 0, so token 0 counts as stored and can be fetched and written
    // below while no scanner is set.
    hstoken_mngr(HS_PHASE_INIT);
    hs_token_set_scanner(nullptr, kEof);
    *hs_token_get(0) = HsToken{kEof, 1, HsSourcePosition{"t", 1, 1}, nullptr};
  }
  void TearDown() override {
    hstoken_mngr(HS_PHASE_FINAL);
    hstoken_mngr(HS_PHASE_CLOSE);
  }
  static void fill_to(long n) {
    while (hs_last_token < n) hs_token_append(token(hs_last_token + 1));
  }
  static std::vector<long> codes(long from, long to) {
    std::vector<long> result;
    for (long i = from; i <= to; ++i) result.push_back(hs_token_get(i)->code);
    return result;
  }
};

TEST_F(Tokens, ThirdPageIsAddedWhileTheOldestIsOnPageZero) {
  // 2047 is the last number that fits the two opened pages; token 2048 forces a third.
  fill_to(2047);
  HsToken* first = hs_token_get(0);
  HsToken* second_page = hs_token_get(1024);
  EXPECT_EQ(hs_token_get(1023) + 1, &first[1024]);
  fill_to(2048);
  EXPECT_EQ(hs_last_token, 2048);
  // Adding a page may move the table of page pointers but not the pages, so token pointers taken
  // earlier stay valid.
  EXPECT_EQ(hs_token_get(0), first);
  EXPECT_EQ(hs_token_get(1024), second_page);
  EXPECT_EQ(hs_token_get(2048)->code, 2048);
  EXPECT_EQ(hs_token_get(2047)->code, 2047);
  EXPECT_NE(hs_token_get(2048), first);
  EXPECT_NE(hs_token_get(2048), second_page);
}

TEST_F(Tokens, PagesBeforeTheOldestNeededAreRecycled) {
  fill_to(2048);
  HsToken* page0 = hs_token_get(0);
  HsToken* page1 = hs_token_get(1024);
  // 2100 lies on page 2, so pages 0 and 1 may be recycled once token 3072 needs page 3. The table
  // then holds pages 2, 3 and 4 in the buffers of old pages 2, 0 and 1.
  hs_oldest_needed_token = 2100;
  fill_to(3072);
  EXPECT_EQ(hs_token_get(0), nullptr);
  EXPECT_EQ(hs_token_get(2047), nullptr);
  EXPECT_EQ(hs_token_get(2048)->code, 2048);
  // Page 3 lives in page 0's buffer.
  EXPECT_EQ(hs_token_get(3072), page0);
  EXPECT_EQ(hs_token_get(3072)->code, 3072);
  fill_to(4096);
  EXPECT_EQ(hs_token_get(4096), page1);
  EXPECT_EQ(codes(2048, 4096).size(), 2049u);
  EXPECT_EQ(hs_token_get(4096)->code, 4096);
  EXPECT_EQ(hs_token_get(-1), nullptr);
}

TEST_F(Tokens, FinalRenumbersThePagesForTheNextParse) {
  fill_to(2048);
  hs_oldest_needed_token = 2048;
  fill_to(3500);
  // Passing 3072 left the table with pages 2 to 4. Final renumbers the same three buffers as pages
  // 0 to 2, so token 2500 needs no new page.
  hstoken_mngr(HS_PHASE_FINAL);
  hstoken_mngr(HS_PHASE_INIT);
  EXPECT_EQ(hs_last_token, 0);
  EXPECT_EQ(hs_oldest_needed_token, 0);
  *hs_token_get(0) = token(kEof);
  fill_to(2500);
  EXPECT_EQ(hs_token_get(0)->code, kEof);
  EXPECT_EQ(hs_token_get(1)->code, 1);
  EXPECT_EQ(hs_token_get(2500)->code, 2500);
}

TEST_F(Tokens, ReadingPastTheEndGivesEndOfFileCopies) {
  scanned = 0;
  hs_token_set_scanner(four_tokens, kEof);
  EXPECT_EQ(hs_token_get(2)->code, 2);
  EXPECT_EQ(hs_last_token, 2);  // scanned only as far as needed
  // Three more scans give tokens 3, 4 and End Of File as number 5; numbers 6 to 10 are copies of
  // it made without scanning.
  HsToken* t = hs_token_get(10);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, kEof);
  EXPECT_EQ(t->string_id, 1);
  EXPECT_EQ(t->position.line, 9u);
  EXPECT_EQ(t->position.column, 4u);
  EXPECT_EQ(hs_last_token, 10);
  EXPECT_EQ(scanned, 5);
  EXPECT_EQ(codes(0, 10),
            (std::vector<long>{kEof, 1, 2, 3, 4, kEof, kEof, kEof, kEof, kEof, kEof}));
}

TEST_F(Tokens, ReplacingShiftsTheLaterTokens) {
  fill_to(6);
  const HsToken two[] = {token(50), token(51)};
  EXPECT_EQ(hs_token_replace(two, 2, 3, 1), 3);
  EXPECT_EQ(hs_last_token, 7);
  EXPECT_EQ(codes(1, 7), (std::vector<long>{1, 2, 50, 51, 4, 5, 6}));
  EXPECT_EQ(hs_token_replace(nullptr, 0, 2, 2), 2);
  EXPECT_EQ(hs_last_token, 5);
  EXPECT_EQ(codes(1, 5), (std::vector<long>{1, 51, 4, 5, 6}));
  const HsToken one[] = {token(60)};
  hs_token_replace(one, 1, 5, 1);
  EXPECT_EQ(codes(1, 5), (std::vector<long>{1, 51, 4, 5, 60}));
  // Insertion at the end.
  hs_token_replace(one, 1, 6, 0);
  EXPECT_EQ(codes(1, 6), (std::vector<long>{1, 51, 4, 5, 60, 60}));
}

TEST_F(Tokens, ReplacingAcrossAPageBoundary) {
  fill_to(1030);
  const HsToken three[] = {token(70), token(71), token(72)};
  // Tokens 1023 to 1030 move up by two, across the page end at 1024. They are copied from the last
  // one down, or a token would be overwritten before it was moved.
  hs_token_replace(three, 3, 1022, 1);
  EXPECT_EQ(hs_last_token, 1032);
  EXPECT_EQ(codes(1020, 1032), (std::vector<long>{1020, 1021, 70, 71, 72, 1023, 1024, 1025, 1026,
                                                  1027, 1028, 1029, 1030}));
  hs_token_replace(nullptr, 0, 1020, 6);
  EXPECT_EQ(hs_last_token, 1026);
  EXPECT_EQ(codes(1018, 1026),
            (std::vector<long>{1018, 1019, 1024, 1025, 1026, 1027, 1028, 1029, 1030}));
}

TEST_F(Tokens, AppendingAfterAReplacementGoesOnAfterTheNewLastToken) {
  fill_to(10);
  hs_token_replace(nullptr, 0, 3, 2);
  // The replacement forgot the cached append slot. Had it stayed, this token would be written to
  // slot 11 but counted as number 9.
  hs_token_append(token(50));
  EXPECT_EQ(hs_last_token, 9);
  const HsToken two[] = {token(60), token(61)};
  hs_token_replace(two, 2, 1, 0);
  hs_token_append(token(70));
  EXPECT_EQ(hs_last_token, 12);
  EXPECT_EQ(codes(1, 12), (std::vector<long>{60, 61, 1, 2, 5, 6, 7, 8, 9, 10, 50, 70}));
  // Across the end of a page after a replacement there.
  fill_to(1030);
  // The last token drops from 1030 on page 1 to 1022 on page 0, so the refill crosses the page end
  // again.
  hs_token_replace(nullptr, 0, 1020, 8);
  fill_to(1030);
  EXPECT_EQ(hs_token_get(1022)->code, 1030);
  EXPECT_EQ(codes(1023, 1030), (std::vector<long>{1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030}));
}

TEST_F(Tokens, WithoutAScannerNothingIsReadAhead) {
  fill_to(2);
  EXPECT_EQ(hs_token_get(3), nullptr);
  EXPECT_EQ(hs_last_token, 2);
}

TEST_F(Tokens, OtherCodesAreIgnored) {
  fill_to(3);
  const long codes_ignored[] = {-2, -5, -9, -11};
  for (long code : codes_ignored) hstoken_mngr(code);
  EXPECT_EQ(hs_last_token, 3);
  EXPECT_EQ(hs_token_get(3)->code, 3);
}

}  // namespace
