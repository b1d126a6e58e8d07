// Tests of whole-file reading and writing (byte for byte, failures reported)
// and of the file name part of a path.
#include "tools/support/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace gen_support {
namespace {

TEST(TextFile, WritesAndReadsBackByteForByte) {
  std::string path = ::testing::TempDir() + "gen_support_text_file.txt";
  std::string text("a\r\nb\0c\n\xff", 8);
  ASSERT_TRUE(write_file(path, text));
  std::string back = "old";
  ASSERT_TRUE(read_file(path, back));
  EXPECT_EQ(back, text);
  ASSERT_TRUE(write_file(path, "short"));
  ASSERT_TRUE(read_file(path, back));
  EXPECT_EQ(back, "short");
  std::remove(path.c_str());
}

TEST(TextFile, ReportsWhatCannotBeReadOrWritten) {
  std::string text = "kept";
  EXPECT_FALSE(read_file(::testing::TempDir() + "no_such_dir/none.txt", text));
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(write_file(::testing::TempDir() + "no_such_dir/none.txt", "x"));
}

TEST(TextFile, BaseNameIsWhatFollowsTheLastSlash) {
  EXPECT_EQ(base_name("a/b/c.txt"), "c.txt");
  EXPECT_EQ(base_name("c.txt"), "c.txt");
  EXPECT_EQ(base_name("dir/"), "");
}

}  // namespace
}  // namespace gen_support
