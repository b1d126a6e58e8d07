// Tests of the -root splitting and the extension rule.
#include "driver/kav_options.h"

#include <gtest/gtest.h>

namespace {

// In "S(clock)" the name stops at "(", and the argument scan over "(clock)" meets the "c" after
// one character, leaving "(". A blank ends the name too but stays in the argument text, as " (x)"
// shows.
TEST(KavOptions, RootSplitsAtParenthesisOrBlankAndStopsAtLowerCaseC) {
  struct Case {
    const char* argument;
    const char* name;
    const char* arguments;
  } cases[] = {
      {"S(a, b)", "S", "(a, b)"},
      {"S (x)", "S", " (x)"},
      {"S(clock)", "S", "("},
      {"Sys", "Sys", ""},
      {"Abc(x)", "Abc", "(x)"},  // only a lower-case c ends the
                                 // argument text
      {"S(C)", "S", "(C)"},
  };
  // Fresh options for each case: an empty argument part keeps the old value, so "Sys" would
  // otherwise show the text of the case before.
  for (const Case& c : cases) {
    KavOptions options;
    kav_split_root(c.argument, options);
    EXPECT_EQ(options.root_name, c.name) << c.argument;
    EXPECT_EQ(options.root_arguments, c.arguments) << c.argument;
  }
}

TEST(KavOptions, EmptyRootPartsKeepEarlierValues) {
  KavOptions options;
  kav_split_root("S(1)", options);
  kav_split_root("T", options);  // no argument part: "(1)" stays
  EXPECT_EQ(options.root_name, "T");
  EXPECT_EQ(options.root_arguments, "(1)");
  kav_split_root("(2)", options);  // no name: the argument part is not read either
  EXPECT_EQ(options.root_name, "T");
  EXPECT_EQ(options.root_arguments, "(1)");
  // The name scan looks only for "(" or a blank, so it takes both characters and leaves nothing
  // for the argument scan.
  kav_split_root("Uc", options);  // argument part empty up to the "c"
  EXPECT_EQ(options.root_name, "Uc");
}

// ".vesk" alone is as long as the suffix and matches from position 0, so it stays as it is.
TEST(KavOptions, ExtensionAppendedOnlyWhenMissing) {
  EXPECT_EQ(kav_with_extension("m"), "m.vesk");
  EXPECT_EQ(kav_with_extension("m.vesk"), "m.vesk");
  EXPECT_EQ(kav_with_extension("dir/m"), "dir/m.vesk");
  EXPECT_EQ(kav_with_extension(".vesk"), ".vesk");
  EXPECT_EQ(kav_with_extension("m.ves"), "m.ves.vesk");
}

TEST(KavOptions, FlagsLastWinsAndInputEndsOptions) {
  // "-print" consumes "out", which leaves "m" as the first argument without a dash. Parsing stops
  // there: the last "-silent" only causes the warning and cannot undo "-verbose".
  const char* argv[] = {"vesk2plom", "-silent",  "-verbose", "-merge", "-sync",
                        "-onlyroot", "-showall", "-relabel", "-force", "-warnings",
                        "-ignore",   "-print",   "out",      "m",      "-silent"};
  KavOptions options;
  testing::internal::CaptureStdout();
  const char* input =
      kav_parse_arguments(static_cast<int>(std::size(argv)), const_cast<char**>(argv), options);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "extra argument(s) after input file name\n\n");
  EXPECT_STREQ(input, "m");
  EXPECT_FALSE(options.quiet);
  EXPECT_EQ(options.merge, 1);
  EXPECT_EQ(options.sync, 1);
  EXPECT_EQ(options.only_root, 1);
  EXPECT_EQ(options.show_all, 1);
  EXPECT_TRUE(options.relabel && options.force && options.warnings && options.ignore);
  EXPECT_TRUE(options.print);
  EXPECT_EQ(options.print_argument, "out");
}

}  // namespace
