// Tests of the C++ source text: string literals with their escapes, plain and
// counted lists of numbers.
#include "tools/support/c_text.h"

#include <gtest/gtest.h>

namespace gen_support {
namespace {

TEST(CText, StringEscapesWhatCppNeeds) {
  EXPECT_EQ(c_string("a\"b\\c\n\t"), "\"a\\\"b\\\\c\\n\\t\"");
  EXPECT_EQ(c_string(std::string("\x01", 1)), "\"\\001\"");
}

TEST(CText, StringWritesOtherBytesInOctal) {
  EXPECT_EQ(c_string(""), "\"\"");
  EXPECT_EQ(c_string("%s ok ~"), "\"%s ok ~\"");
  EXPECT_EQ(c_string("\x7f\xe9\r"), "\"\\177\\351\\015\"");
}

TEST(CText, ListsSeparateByCommas) {
  EXPECT_EQ(c_list({}), "");
  EXPECT_EQ(c_list({7}), "7");
  EXPECT_EQ(c_list({1, -2, 30}), "1, -2, 30");
}

TEST(CText, CountedListsStartWithTheCount) {
  EXPECT_EQ(c_counted({}), "{0}");
  EXPECT_EQ(c_counted({5}), "{1, 5}");
  EXPECT_EQ(c_counted({3, 9, 12}), "{3, 3, 9, 12}");
}

}  // namespace
}  // namespace gen_support
