// Tests of integer literal texts as numbers of any length: each base prefix,
// leading zeros, values beyond 64 bits, order across signs and counts.
#include "model/kav_integer_text.h"

#include <gtest/gtest.h>

#include "runtime/ostrel_except.h"

namespace {

// A fresh fixture is built for each TEST_F, so OSTREL_INIT runs before every test body and thus
// before the first ostrel_frame that the tested functions open.
class IntegerText : public testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
};

// Each text goes through the reader and back out as decimal, so a row checks both directions. The
// last row, twenty hexadecimal F digits, is 2^80 - 1 and needs carries far beyond 64 bits.
TEST_F(IntegerText, ValueOfEachForm) {
  struct Case {
    const char* text;
    bool negative;
    const char* decimal;
  } cases[] = {
      {"0", false, "0"},
      {"0", true, "0"},  // minus zero is zero
      {"007", false, "7"},
      {"42", true, "-42"},
      {"0x1F", false, "31"},
      {"0Xff", false, "255"},
      {"0b101", false, "5"},
      {"0B0", true, "0"},
      {"0o17", false, "15"},
      {"0O777", true, "-511"},
      {"0x", false, "0"},  // a prefix alone is read as the decimal 0
      {"12abc", false, "12"},
      {"18446744073709551616", false, "18446744073709551616"},
      {"0xFFFFFFFFFFFFFFFFFFFF", false, "1208925819614629174706175"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kav_integer_decimal(kav_integer_of_text(c.text, c.negative)), c.decimal) << c.text;
  }
}

TEST_F(IntegerText, OrderAndCount) {
  struct Case {
    const char* low;
    bool low_negative;
    const char* high;
    bool high_negative;
    // The expected result of kav_integer_less with the high bound as its first argument; false for
    // equal bounds.
    bool high_less;
    const char* count;  // when the high bound is not less
  } cases[] = {
      {"0", false, "9", false, false, "10"},
      {"9", false, "10", false, false, "2"},
      {"5", false, "5", false, false, "1"},
      {"3", true, "5", false, false, "9"},
      {"5", true, "3", true, false, "3"},
      {"0", true, "0", false, false, "1"},
      {"99999999999999999999", false, "100000000000000000000", false, false, "2"},
      {"18446744073709551616", true, "0xFFFFFFFFFFFFFFFF", false, false, "36893488147419103232"},
      {"10", false, "9", false, true, nullptr},
      {"3", true, "5", true, true, nullptr},
      {"0", false, "1", true, true, nullptr},
      {"100", false, "99", false, true, nullptr},
  };
  for (const Case& c : cases) {
    const kav_signed_integer low = kav_integer_of_text(c.low, c.low_negative);
    const kav_signed_integer high = kav_integer_of_text(c.high, c.high_negative);
    // The arguments are swapped on purpose: true means the bounds are out of order, which rules
    // out a count.
    EXPECT_EQ(kav_integer_less(high, low), c.high_less) << c.low << " .. " << c.high;
    // kav_integer_count requires low <= high, and the rows that are out of order hold a null
    // count, so they must not get further. The row from -2^64 to 2^64 - 1 expects 2^65 integers.
    if (!c.high_less) {
      EXPECT_EQ(kav_integer_count(low, high), c.count) << c.low << " .. " << c.high;
    }
  }
}

}  // namespace
