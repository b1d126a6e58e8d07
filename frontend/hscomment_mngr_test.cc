// Tests of the comment store: texts stay in place, an area too small for a
// text is followed by a larger one, texts kept again share one copy.
#include "frontend/hscomment_mngr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/hsgrammar_tables.h"

namespace {

class Comments : public testing::Test {
 protected:
  void SetUp() override { hscomment_mngr(HS_PHASE_OPEN, 1024); }
  void TearDown() override { hscomment_mngr(HS_PHASE_CLOSE); }
  static char* put(const std::string& text) {
    char* room = hs_comment_space(static_cast<long>(text.size()));
    EXPECT_EQ(room[text.size()], '\0');
    std::memcpy(room, text.data(), text.size());
    return room;
  }
};

TEST_F(Comments, TextsFollowEachOtherInAnArea) {
  char* a = put(std::string(500, 'a'));
  char* b = put(std::string(522, 'b'));
  EXPECT_EQ(b, a + 501);  // 501 + 523 bytes fill the 1024 + 1 exactly
  char* c = put("");
  EXPECT_NE(c, b + 523);
  // The next area is twice the previous one's 1025 bytes.
  char* d = put(std::string(2048, 'd'));
  EXPECT_EQ(d, c + 1);
  char* e = put("");
  EXPECT_NE(e, d + 2049);
  EXPECT_EQ(std::string(a), std::string(500, 'a'));
  EXPECT_EQ(std::string(b), std::string(522, 'b'));
  EXPECT_EQ(std::string(d), std::string(2048, 'd'));
}

TEST_F(Comments, LongTextGetsAnAreaOfItsOwnSize) {
  char* a = put("x");
  char* big = put(std::string(3000, 'c'));
  EXPECT_NE(big, a + 2);
  // max(2 x 1025, 3001) + 1 = 3002 bytes: the 3000 characters and their NUL
  // leave nothing for another text.
  char* after = put("");
  EXPECT_NE(after, big + 3001);
  EXPECT_EQ(std::string(big), std::string(3000, 'c'));
  EXPECT_STREQ(a, "x");
}

TEST_F(Comments, ManyAreasKeepTheirTexts) {
  char* texts[40];
  for (int i = 0; i < 40; ++i) texts[i] = put(std::string(900, static_cast<char>('A' + i)));
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(std::string(texts[i]), std::string(900, static_cast<char>('A' + i)));
}

TEST_F(Comments, OtherCodesAreIgnored) {
  char* a = put("kept");
  const long codes[] = {-2, -4, -5, -8, -11};
  for (long code : codes) hscomment_mngr(code, 16);
  EXPECT_STREQ(a, "kept");
  EXPECT_EQ(put("next"), a + 5);
}

}  // namespace

// A kept text equal to the last one of its kind is that copy; texts that
// differ anywhere, even with the same length and end characters, or only
// past a NUL, stay apart.
TEST(CommentsKept, EqualTextsShareOneCopyAndOthersDoNot) {
  hscomment_mngr(HS_PHASE_OPEN, 1024);
  const char* blank = hs_comment_keep("\n   ", 4);
  EXPECT_EQ(hs_comment_keep("\n   ", 4), blank);
  const char* tab = hs_comment_keep("\n \t ", 4);
  EXPECT_NE(tab, blank);
  EXPECT_EQ(hs_comment_keep("\n \t ", 4), tab);
  EXPECT_STREQ(blank, "\n   ");
  EXPECT_STREQ(tab, "\n \t ");
  const char* with_nul = hs_comment_keep("(*\0x*)", 6);
  const char* other_nul = hs_comment_keep("(*\0y*)", 6);
  EXPECT_NE(other_nul, with_nul);
  EXPECT_EQ(std::memcmp(with_nul, "(*\0x*)", 7), 0);
  EXPECT_EQ(std::memcmp(other_nul, "(*\0y*)", 7), 0);
  // Texts longer than sixteen bytes are compared whole as well.
  const char* long_a = hs_comment_keep("(* a longer comment a *)", 24);
  const char* long_b = hs_comment_keep("(* a longer commenT a *)", 24);
  EXPECT_NE(long_b, long_a);
  EXPECT_EQ(hs_comment_keep("(* a longer commenT a *)", 24), long_b);
  EXPECT_STREQ(long_a, "(* a longer comment a *)");
  // One-character texts: one copy each, whatever was kept in between.
  const char* space = hs_comment_keep(" ", 1);
  const char* newline = hs_comment_keep("\n", 1);
  const char* nul = hs_comment_keep("\0", 1);
  EXPECT_NE(newline, space);
  EXPECT_NE(nul, space);
  EXPECT_EQ(hs_comment_keep(" ", 1), space);
  EXPECT_EQ(hs_comment_keep(" \n", 2), hs_comment_keep(" \n", 2));
  EXPECT_EQ(hs_comment_keep(" ", 1), space);
  EXPECT_EQ(hs_comment_keep("\n", 1), newline);
  EXPECT_EQ(std::memcmp(space, " ", 2), 0);
  EXPECT_EQ(std::memcmp(newline, "\n", 2), 0);
  EXPECT_EQ(std::memcmp(nul, "\0", 2), 0);
  hscomment_mngr(HS_PHASE_CLOSE);
  // A store opened again shares nothing with the closed one's texts.
  hscomment_mngr(HS_PHASE_OPEN, 1024);
  const char* again = hs_comment_keep("\n   ", 4);
  EXPECT_STREQ(again, "\n   ");
  EXPECT_EQ(hs_comment_keep("\n   ", 4), again);
  const char* space_again = hs_comment_keep(" ", 1);
  EXPECT_EQ(std::memcmp(space_again, " ", 2), 0);
  EXPECT_EQ(hs_comment_keep(" ", 1), space_again);
  hscomment_mngr(HS_PHASE_CLOSE);
}
