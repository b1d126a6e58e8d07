// Tests of the include manager: switching to an included file and back, the
// check against files already being read (by string id or by name), failures.
#include "frontend/hsincl_mngr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hssrc_mngr.h"
#include "frontend/hsstr_mngr.h"

namespace {

// The ASSERT returns from this helper alone, so a failed open marks the test as failed but the
// caller goes on.
void write_file(const char* name, const char* content) {
  FILE* f = std::fopen(name, "w");
  ASSERT_NE(f, nullptr);
  std::fputs(content, f);
  std::fclose(f);
}

// Reads the rest of the current source up to End Of File.
std::string drain() {
  // Starts with the character already current, so text consumed before the call is left out but
  // the current character is included. Afterwards the source stands at its end, with current at
  // -1.
  std::string text;
  for (int c = hs_source.current; c != -1; c = hs_source_next_char()) text += static_cast<char>(c);
  return text;
}

// Runs each test with an in-memory source, "ab\ncd", as the outermost one. A null stream makes the
// source manager read the given text, and its positions then carry the file name "<string>".
class Include : public testing::Test {
 protected:
  void SetUp() override {
    // The string table comes first because a push saves the file name in it unless comparison is
    // by name.
    hsstr_mngr(HS_PHASE_BEGIN);
    hsincl_mngr(HS_PHASE_OPEN);
    hsincl_mngr(HS_PHASE_INIT);
    hssrc_mngr(HS_PHASE_INIT, nullptr, "ab\ncd");
  }
  void TearDown() override {
    // Final must come before close: it pops the entries that the test left open, closing their
    // streams, and close then frees the stack. The string table ends last, since positions point
    // at its names.
    hsincl_mngr(HS_PHASE_FINAL);
    hsincl_mngr(HS_PHASE_CLOSE);
    hssrc_mngr(HS_PHASE_FINAL);
    hsstr_mngr(HS_PHASE_END);
  }
};

TEST_F(Include, ReadsTheFileThenResumesAfterTheIncludePoint) {
  write_file("incl_lib.vesk", "xy\nz");
  hs_source_next_char();  // a
  hs_source_next_char();  // b
  ASSERT_EQ(hs_include_push("incl_lib.vesk", 1), 1);
  // The push itself reads the first character, so no further call is needed before looking at
  // current.
  EXPECT_EQ(hs_source.current, 'x');
  EXPECT_EQ(hs_source.position.line, 1u);
  EXPECT_EQ(hs_source.position.column, 1u);
  // The file name is the string table's copy.
  EXPECT_EQ(hs_source.position.file, hs_string_text(hs_string_lookup("incl_lib.vesk")));
  EXPECT_EQ(drain(), "xy\nz");
  EXPECT_EQ(hs_source.position.line, 2u);
  ASSERT_EQ(hs_include_pop(), 1);
  EXPECT_EQ(hs_source.current, 'b');
  EXPECT_STREQ(hs_source.position.file, "<string>");
  EXPECT_EQ(hs_source.position.column, 2u);
  // The pop restores 'b' as already read, so reading goes on behind it. drain then begins at the
  // newline, which is why its result repeats it.
  EXPECT_EQ(hs_source_next_char(), '\n');
  EXPECT_EQ(drain(), "\ncd");
  EXPECT_EQ(hs_include_pop(), 0);
}

TEST_F(Include, LookAheadOfTheIncludingSourceSurvives) {
  write_file("incl_la.vesk", "0123456789");
  hs_source_next_char();
  // Looking ahead shows 'b' while 'a' stays current. That pending state is part of what the push
  // saves.
  EXPECT_EQ(hs_source_lookahead_start(), 'b');
  ASSERT_EQ(hs_include_push("incl_la.vesk", 1), 1);
  // The included file looks ahead beyond a static-sized buffer of its own.
  hs_source_lookahead_start();
  for (int i = 0; i < 9; ++i) hs_source_lookahead_next();
  EXPECT_EQ(drain(), "0123456789");
  ASSERT_EQ(hs_include_pop(), 1);
  EXPECT_EQ(hs_source.current, 'a');
  EXPECT_EQ(hs_source_next_char(), 'b');
  EXPECT_EQ(drain(), "b\ncd");
}

TEST_F(Include, AFileAlreadyBeingReadIsRefused) {
  write_file("incl_self.vesk", "s");
  ASSERT_EQ(hs_include_push("incl_self.vesk", 1), 1);
  // The refusal happens before the file is opened, so the current source is untouched.
  EXPECT_EQ(hs_include_push("incl_self.vesk", 1), 0);
  EXPECT_EQ(hs_source.current, 's');
  // Without the check it is pushed again.
  EXPECT_EQ(hs_include_push("incl_self.vesk", 0), 1);
  EXPECT_EQ(hs_include_pop(), 1);
  EXPECT_EQ(hs_include_pop(), 1);
  EXPECT_EQ(hs_include_pop(), 0);
  // Once popped it may be read again.
  EXPECT_EQ(hs_include_push("incl_self.vesk", 1), 1);
}

TEST_F(Include, ComparisonByName) {
  write_file("incl_name.vesk", "n");
  hsincl_mngr(HS_INCLUDE_BY_NAME);
  ASSERT_EQ(hs_include_push("incl_name.vesk", 1), 1);
  EXPECT_STREQ(hs_source.position.file, "incl_name.vesk");
  // No string id was made for it.
  EXPECT_EQ(hs_string_lookup("incl_name.vesk"), 0);
  EXPECT_EQ(hs_include_push("incl_name.vesk", 1), 0);
  // Popped before the init below, because init sets the depth to 0 without closing streams.
  EXPECT_EQ(hs_include_pop(), 1);
  // Init returns to comparison by string id.
  hsincl_mngr(HS_PHASE_INIT);
  ASSERT_EQ(hs_include_push("incl_name.vesk", 1), 1);
  EXPECT_EQ(hs_source.position.file, hs_string_text(hs_string_lookup("incl_name.vesk")));
}

TEST_F(Include, UnopenableFileChangesNothing) {
  hs_source_next_char();
  EXPECT_EQ(hs_include_push("incl_missing.vesk", 1), 0);
  EXPECT_EQ(hs_source.current, 'a');
  EXPECT_STREQ(hs_source.position.file, "<string>");
  // The failed push gave its stack entry back, so there is nothing to pop.
  EXPECT_EQ(hs_include_pop(), 0);
}

TEST_F(Include, DeepNestingGrowsTheStack) {
  // The stack grows by 5 entries at a time, so twelve pushes resize it at the sixth and the
  // eleventh, while saved sources are in it.
  for (int i = 0; i < 12; ++i) {
    std::string name = "incl_deep" + std::to_string(i) + ".vesk";
    write_file(name.c_str(), std::to_string(i).c_str());
  }
  hs_source_next_char();
  for (int i = 0; i < 12; ++i) {
    std::string name = "incl_deep" + std::to_string(i) + ".vesk";
    ASSERT_EQ(hs_include_push(name.c_str(), 1), 1) << i;
    // For 10 and 11 the first character is '1'.
    EXPECT_EQ(hs_source.current, std::to_string(i)[0]);
  }
  for (int i = 0; i < 12; ++i) ASSERT_EQ(hs_include_pop(), 1);
  EXPECT_EQ(hs_source.current, 'a');
}

TEST_F(Include, FinalClosesAllAndRestoresTheOutermostSource) {
  write_file("incl_fin1.vesk", "1");
  write_file("incl_fin2.vesk", "2");
  hs_source_next_char();
  ASSERT_EQ(hs_include_push("incl_fin1.vesk", 1), 1);
  ASSERT_EQ(hs_include_push("incl_fin2.vesk", 1), 1);
  hsincl_mngr(HS_PHASE_FINAL);
  EXPECT_EQ(hs_source.current, 'a');
  EXPECT_EQ(hs_include_pop(), 0);
}

TEST_F(Include, OtherCodesAreIgnored) {
  write_file("incl_codes.vesk", "c");
  ASSERT_EQ(hs_include_push("incl_codes.vesk", 1), 1);
  const long codes[] = {-2, -5, -9, -11, -16};
  for (long code : codes) hsincl_mngr(code);
  // Still refused, so none of the codes reset the depth.
  EXPECT_EQ(hs_include_push("incl_codes.vesk", 1), 0);
  EXPECT_EQ(hs_include_pop(), 1);
}

}  // namespace
