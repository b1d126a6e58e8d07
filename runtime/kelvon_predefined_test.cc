// Tests of the predefined data library: the raising number operations, the text
// forms, the string operations at their edges, the conversions of text to numbers,
// the hash, the arena and the memory-shortage stop.
#include "runtime/kelvon_predefined.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Each test starts from a fresh stack: OSTREL_INIT releases the frames left by the test before and
// makes a new root frame. Without it there would be no current frame for a try block to be entered
// from.
class PredefinedTest : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
};

// The result of `op` run inside a try block, or nothing when it raised.
template <class Op>
auto attempt(Op op) -> std::optional<decltype(op(nullptr))> {
  using result = std::optional<decltype(op(nullptr))>;
  // Both lambdas must return the same optional type, so a raise and a normal result leave by one
  // type. The calls of op with a null handler stand only inside decltype and are not evaluated;
  // the real call gets the handler of the try block.
  return ostrel_try([&](handler_record* h) -> result { return op(h); },
                    []() -> result { return std::nullopt; });
}

// ---- Booleans

struct BoolCase {
  // Operands first, then the expected result of each operation. The trailing underscores are
  // needed because and, or and xor are operator tokens in C++.
  ADT_BOOL a, b;
  ADT_BOOL and_, or_, xor_, iff;
};

TEST(BoolTest, TruthTables) {
  const BoolCase cases[] = {
      {0, 0, 0, 0, 0, 1},
      {0, 1, 0, 1, 1, 0},
      {1, 0, 0, 1, 1, 0},
      {1, 1, 1, 1, 0, 1},
  };
  for (const BoolCase& c : cases) {
    // The casts make the operands print as digits even if ADT_BOOL is a character type.
    SCOPED_TRACE(testing::Message() << int(c.a) << "," << int(c.b));
    EXPECT_EQ(ADT_AND_BOOL(c.a, c.b), c.and_);
    EXPECT_EQ(ADT_OR_BOOL(c.a, c.b), c.or_);
    EXPECT_EQ(ADT_XOR_BOOL(c.a, c.b), c.xor_);
    EXPECT_EQ(ADT_IFF_BOOL(c.a, c.b), c.iff);
  }
}

// ---- Numbers

struct NumberCase {
  // The title doubles as the generated test name, so it must be unique within its suite and hold
  // only letters, digits and underscores.
  const char* title;
  // Results of every type are widened to double. That loses nothing for 32-bit integers, since a
  // double is exact up to 2 to the 53rd, so the test can compare with plain equality.
  std::function<double(handler_record*)> op;
  std::optional<double> expected;  // nothing: the operation raises
};

// NaN is unequal to itself, so a case that expects it is checked with isnan instead of by
// comparison.
const double kNaN = std::nan("");

// GoogleTest finds this overload by argument-dependent lookup and prints the title for a parameter
// instead of the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.title;
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which
// PredefinedTest already brings in.
class NumberTest : public PredefinedTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberTest, ResultOrRaise) {
  const NumberCase& c = GetParam();
  std::optional<double> got = attempt(c.op);
  if (!c.expected) {
    // The streamed operands are evaluated only when the check fails, which is just when got holds
    // a value to dereference.
    EXPECT_FALSE(got.has_value()) << "gave " << *got;
  } else if (std::isnan(*c.expected)) {
    // ASSERT ends the test here if the operation raised, so the next line does not read an empty
    // optional.
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(std::isnan(*got));
  } else {
    ASSERT_TRUE(got.has_value()) << "raised";
    EXPECT_EQ(*got, *c.expected);
  }
  // Only the root frame may remain, whether the operation returned or raised. A higher count means
  // that the try block's frame, or one below it, was not released.
  EXPECT_EQ(ostrel_live_frames(), 1);
}

// The expression must use the name h for the handler, since it is pasted into the body of a lambda
// with that parameter. The lambda also delays the operation until the test runs, when the stack
// exists and a raise can be caught.
#define CASE(title, expr, expected)                                   \
  NumberCase {                                                        \
    title, [](handler_record* h) -> double { return expr; }, expected \
  }
// Converts to an empty optional, which ResultOrRaise reads as an expected raise.
const auto raises = std::nullopt;

// Pairs of cases sit on both sides of each limit. For example, 2147483647 still fits a signed
// 32-bit integer while 2147483648 must raise, and 0 minus 1 must raise instead of wrapping to
// 4294967295.
INSTANTIATE_TEST_SUITE_P(
    Nat, NumberTest,
    ::testing::Values(CASE("MinusBelowZero", ADT_MINUS_NAT(0, 1, h), raises),
                      CASE("MinusToZero", ADT_MINUS_NAT(5, 5, h), 0),
                      CASE("MinusLargest", ADT_MINUS_NAT(4294967295u, 1, h), 4294967294.0),
                      CASE("ModByZero", ADT_MOD_NAT(7, 0, h), raises),
                      CASE("Mod", ADT_MOD_NAT(7, 3, h), 1),
                      CASE("DivByZero", ADT_DIV_NAT(7, 0, h), raises),
                      CASE("DivRoundsDown", ADT_DIV_NAT(7, 2, h), 3),
                      CASE("IntToNatNegative", ADT_INT_TO_NAT(-1, h), raises),
                      CASE("IntToNatLargest", ADT_INT_TO_NAT(INT32_MAX, h), 2147483647.0),
                      CASE("NatToIntAboveRange", ADT_NAT_TO_INT(2147483648u, h), raises),
                      CASE("NatToIntLargest", ADT_NAT_TO_INT(2147483647u, h), 2147483647.0),
                      CASE("NatToCharAbove255", ADT_NAT_TO_CHAR(256, h), raises),
                      CASE("NatToChar", ADT_NAT_TO_CHAR(65, h), 'A'),
                      CASE("NatToReal", ADT_NAT_TO_REAL(4294967295u, h), 4294967295.0)),
    [](const auto& info) { return std::string(info.param.title); });

// Quotient and remainder belong together: -7 by 2 gives -3 and -1, since -3 * 2 - 1 is -7. The
// minimum divided by -1 would be 2147483648, which does not fit, so it raises; its remainder is 0,
// though the plain C++ expression would be undefined. Conversion to a character is lopsided: 256
// raises, but -2 keeps its low byte, 256 - 2 = 254. The cast to unsigned char keeps that from
// reading as -2 where char is signed.
INSTANTIATE_TEST_SUITE_P(
    Int, NumberTest,
    ::testing::Values(CASE("DivTruncatesTowardZero", ADT_DIV_INT(-7, 2, h), -3),
                      CASE("ModHasTheSignOfTheDividend", ADT_MOD_INT(-7, 2, h), -1),
                      CASE("ModByNegative", ADT_MOD_INT(7, -2, h), 1),
                      CASE("DivByZero", ADT_DIV_INT(1, 0, h), raises),
                      CASE("ModByZero", ADT_MOD_INT(1, 0, h), raises),
                      CASE("DivMinimumByMinusOne", ADT_DIV_INT(INT32_MIN, -1, h), raises),
                      CASE("ModMinimumByMinusOne", ADT_MOD_INT(INT32_MIN, -1, h), 0),
                      CASE("DivMinimumByOne", ADT_DIV_INT(INT32_MIN, 1, h), -2147483648.0),
                      CASE("IntToCharAbove255", ADT_INT_TO_CHAR(256, h), raises),
                      CASE("IntToCharNegativeKeepsTheLowByte",
                           static_cast<unsigned char>(ADT_INT_TO_CHAR(-2, h)), 254),
                      CASE("IntToChar255", static_cast<unsigned char>(ADT_INT_TO_CHAR(255, h)),
                           255),
                      CASE("IntToReal", ADT_INT_TO_REAL(INT32_MIN, h), -2147483648.0)),
    [](const auto& info) { return std::string(info.param.title); });

// Negative zero equals zero and so raises as a divisor, while NaN equals nothing and is divided
// by, giving NaN. The range for integers applies before truncation: 2147483647.5 raises although
// cutting off its fraction would give a value that fits.
INSTANTIATE_TEST_SUITE_P(
    Real, NumberTest,
    ::testing::Values(CASE("DivByZero", ADT_DIV_REAL(1.0, 0.0, h), raises),
                      CASE("DivByNegativeZero", ADT_DIV_REAL(1.0, -0.0, h), raises),
                      CASE("DivByNaNDivides", ADT_DIV_REAL(1.0, kNaN, h), kNaN),
                      CASE("Div", ADT_DIV_REAL(1.0, 4.0, h), 0.25),
                      CASE("ToIntTruncatesTowardZero", ADT_REAL_TO_INT(-2.9, h), -2),
                      CASE("ToIntLargest", ADT_REAL_TO_INT(2147483647.0, h), 2147483647.0),
                      CASE("ToIntAboveRange", ADT_REAL_TO_INT(2147483647.5, h), raises),
                      CASE("ToIntSmallest", ADT_REAL_TO_INT(-2147483648.0, h), -2147483648.0),
                      CASE("ToIntBelowRange", ADT_REAL_TO_INT(-2147483649.0, h), raises),
                      CASE("ToIntNaN", ADT_REAL_TO_INT(kNaN, h), raises)),
    [](const auto& info) { return std::string(info.param.title); });

// Leading blanks and a sign are accepted, and reading stops at the first character that cannot
// continue the number; text without digits gives zero and does not raise. Twenty nines exceed even
// an unsigned 64-bit integer, so overflow has to be noticed while reading, not only by a range
// check afterwards. Minus one as a natural number must raise instead of wrapping, and a real too
// small to represent raises just like one too large.
INSTANTIATE_TEST_SUITE_P(
    TextToNumber, NumberTest,
    ::testing::Values(
        CASE("IntStopsAtTheFirstNonDigit", ADT_STRING_TO_INT("12x", h), 12),
        CASE("IntWithoutDigitsIsZero", ADT_STRING_TO_INT("x", h), 0),
        CASE("IntOfEmptyTextIsZero", ADT_STRING_TO_INT("", h), 0),
        CASE("IntLeadingBlanksAndSign", ADT_STRING_TO_INT("  +7", h), 7),
        CASE("IntNegative", ADT_STRING_TO_INT(" -0012", h), -12),
        CASE("IntLargest", ADT_STRING_TO_INT("2147483647", h), 2147483647.0),
        CASE("IntSmallest", ADT_STRING_TO_INT("-2147483648", h), -2147483648.0),
        CASE("IntAboveRange", ADT_STRING_TO_INT("2147483648", h), raises),
        CASE("IntBelowRange", ADT_STRING_TO_INT("-2147483649", h), raises),
        CASE("IntOverflowsSixtyFourBits", ADT_STRING_TO_INT("99999999999999999999", h), raises),
        CASE("NatLargest", ADT_STRING_TO_NAT("4294967295", h), 4294967295.0),
        CASE("NatAboveRange", ADT_STRING_TO_NAT("4294967296", h), raises),
        CASE("NatOverflowsSixtyFourBits", ADT_STRING_TO_NAT("99999999999999999999", h), raises),
        CASE("NatOfMinusOne", ADT_STRING_TO_NAT("-1", h), raises),
        CASE("NatStopsAtTheFirstNonDigit", ADT_STRING_TO_NAT("12x", h), 12),
        CASE("Real", ADT_STRING_TO_REAL(" 1.5e1z", h), 15.0),
        CASE("RealWithoutDigitsIsZero", ADT_STRING_TO_REAL("x", h), 0.0),
        CASE("RealOverflow", ADT_STRING_TO_REAL("1e999", h), raises),
        CASE("RealNegativeOverflow", ADT_STRING_TO_REAL("-1e999", h), raises),
        CASE("RealUnderflowToZero", ADT_STRING_TO_REAL("1e-999", h), raises)),
    [](const auto& info) { return std::string(info.param.title); });

#undef CASE

// Opens the try block by hand so that the exception's details can be read between the catch and
// the pop of the handler.
TEST_F(PredefinedTest, RaiseNamesTheHeaderPathAndColumnOne) {
  const char identity = 0;
  enter_function(try_block_marker);
  // This must follow enter_function, because the handler is attached to the current frame. As the
  // first handler there, it also sets the frame's jump target to the address of identity, which
  // the thrown object carries back.
  handler_record* h = push_handler(&identity);
  bool caught = false;
  try {
    ADT_MOD_NAT(7, 0, h);
  } catch (const ostrel_raise& raised) {
    caught = raised.target == &identity;
  }
  EXPECT_TRUE(caught);
  // The raise made the handler's frame current again, and these accessors read that frame's
  // record. They must run before pop_handler, which releases the record when the last handler
  // closes; after that they would give null or zero.
  EXPECT_EQ(current_exception(), predefined_exception);
  EXPECT_STREQ(exception_file(), "/common/Ostrel/incl/kelvon_predefined");
  EXPECT_EQ(exception_column(), 1);
  EXPECT_GT(exception_line(), 0);
  pop_handler(h);
  // Mode 1 leaves the current frame itself. Mode 0 passes over frames named try_block_marker, so
  // here it would arrive at the root and stop the process.
  leave_function(1);
}

TEST_F(PredefinedTest, RaiseOutsideATryBlockStops) {
  // With a null handler, raise_common goes to runtime_fatal, which prints through perror and exits
  // with 1. perror adds a colon, a blank and the text for errno; the pattern ends before that text
  // because it can vary.
  EXPECT_EXIT(ADT_MINUS_NAT(0, 1, nullptr), ::testing::ExitedWithCode(1),
              "^exception raised outside any try block: ");
}

// ---- Text forms and strings

struct TextCase {
  const char* title;
  // Called inside the test, so the string is made then and not while the table of cases is built.
  std::function<ADT_STRING()> make;
  const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.title;
}

// No stack is set up here, since these operations take no handler.
class TextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextTest, Text) {
  const TextCase& c = GetParam();
  EXPECT_STREQ(c.make(), c.expected);
}

#define TEXT(title, expr, expected)      \
  TextCase {                             \
    title, [] { return expr; }, expected \
  }

// Reals follow the %g form of printf with six significant digits: 100000 stays plain, 1000000
// turns into 1e+06, and 123456789 is rounded to 1.23457e+08. Small values switch to an exponent
// below 0.0001. The smallest integer is an edge of its own, because its magnitude, 2147483648,
// does not fit a signed 32-bit integer.
INSTANTIATE_TEST_SUITE_P(
    NumberForms, TextTest,
    ::testing::Values(TEXT("BoolTrue", ADT_TO_STRING_BOOL(1), "TRUE"),
                      TEXT("BoolFalse", ADT_TO_STRING_BOOL(0), "FALSE"),
                      TEXT("NatZero", ADT_TO_STRING_NAT(0), "0"),
                      TEXT("NatNine", ADT_TO_STRING_NAT(9), "9"),
                      TEXT("NatTen", ADT_TO_STRING_NAT(10), "10"),
                      TEXT("NatPowerOfTen", ADT_TO_STRING_NAT(1000000000u), "1000000000"),
                      TEXT("NatLargest", ADT_TO_STRING_NAT(4294967295u), "4294967295"),
                      TEXT("IntZero", ADT_TO_STRING_INT(0), "0"),
                      TEXT("IntMinusTen", ADT_TO_STRING_INT(-10), "-10"),
                      TEXT("IntLargest", ADT_TO_STRING_INT(INT32_MAX), "2147483647"),
                      TEXT("IntSmallest", ADT_TO_STRING_INT(INT32_MIN), "-2147483648"),
                      TEXT("RealHalf", ADT_TO_STRING_REAL(0.5), "0.5"),
                      TEXT("RealSixDigits", ADT_TO_STRING_REAL(100000.0), "100000"),
                      TEXT("RealSevenDigits", ADT_TO_STRING_REAL(1000000.0), "1e+06"),
                      TEXT("RealRounded", ADT_TO_STRING_REAL(123456789.0), "1.23457e+08"),
                      TEXT("RealSmall", ADT_TO_STRING_REAL(0.00001), "1e-05"),
                      TEXT("RealNegative", ADT_TO_STRING_REAL(-0.0001), "-0.0001"),
                      TEXT("Char", ADT_TO_STRING_CHAR('a'), "a")),
    [](const auto& info) { return std::string(info.param.title); });

// Positions count from 1, so position 0 and positions past the end give empty text, and lengths
// that are too long are cut to what is there. With position 3 and length 4294967295 a 32-bit sum
// would wrap to 2, so an end computed that way would lie before the start; the expected result is
// still "cdef".
INSTANTIATE_TEST_SUITE_P(
    Strings, TextTest,
    ::testing::Values(TEXT("NewCopies", ADT_STRING_NEW("xyz"), "xyz"),
                      TEXT("ConcatBothEmpty", ADT_CONCAT_STRING("", ""), ""),
                      TEXT("ConcatEmptySecond", ADT_CONCAT_STRING("ab", ""), "ab"),
                      TEXT("ConcatEmptyFirst", ADT_CONCAT_STRING("", "cd"), "cd"),
                      TEXT("Concat", ADT_CONCAT_STRING("ab", "cd"), "abcd"),
                      TEXT("PrefixZero", ADT_PREFIX_STRING("abc", 0), ""),
                      TEXT("Prefix", ADT_PREFIX_STRING("abc", 2), "ab"),
                      TEXT("PrefixLongerThanTheString", ADT_PREFIX_STRING("abc", 9), "abc"),
                      TEXT("SuffixZero", ADT_SUFFIX_STRING("abc", 0), ""),
                      TEXT("Suffix", ADT_SUFFIX_STRING("abc", 2), "bc"),
                      TEXT("SuffixOfTheWholeLength", ADT_SUFFIX_STRING("abc", 3), "abc"),
                      TEXT("SuffixLongerThanTheString", ADT_SUFFIX_STRING("abc", 5), "abc"),
                      TEXT("SuffixOfEmpty", ADT_SUFFIX_STRING("", 1), ""),
                      TEXT("SubstrAtPositionZero", ADT_SUBSTR_STRING("abcdef", 0, 2), ""),
                      TEXT("SubstrPastTheEnd", ADT_SUBSTR_STRING("abcdef", 7, 1), ""),
                      TEXT("SubstrCutAtTheEnd", ADT_SUBSTR_STRING("abcdef", 6, 5), "f"),
                      TEXT("Substr", ADT_SUBSTR_STRING("abcdef", 2, 3), "bcd"),
                      TEXT("SubstrOfNoCharacter", ADT_SUBSTR_STRING("abcdef", 1, 0), ""),
                      TEXT("SubstrLargestLength", ADT_SUBSTR_STRING("abcdef", 3, 4294967295u),
                           "cdef")),
    [](const auto& info) { return std::string(info.param.title); });

#undef TEXT

TEST(StringTest, ResultsAreNewAndOperandsUnchanged) {
  char s[] = "abc";
  // Every call here yields the whole operand, the case where returning the operand itself would be
  // tempting. The results must still have addresses of their own.
  ADT_STRING results[] = {ADT_STRING_NEW(s), ADT_SUFFIX_STRING(s, 5), ADT_PREFIX_STRING(s, 3),
                          ADT_CONCAT_STRING(s, ""), ADT_SUBSTR_STRING(s, 1, 3)};
  for (ADT_STRING r : results) {
    EXPECT_NE(r, s);
    EXPECT_STREQ(r, "abc");
  }
  EXPECT_STREQ(s, "abc");
  // Even the fixed texts are made anew by each call, so two results never share storage.
  EXPECT_NE(ADT_TO_STRING_BOOL(1), ADT_TO_STRING_BOOL(1));
}

TEST(StringTest, ManyStringsStayIntactAcrossArenaBlocks) {
  // Keeps an independent copy of each expected text beside the arena string. The comparison waits
  // until all strings exist, so one overwritten by a later string is noticed.
  std::vector<std::pair<ADT_STRING, std::string>> made;
  for (int i = 0; i < 20000; ++i) {
    const std::string number = std::to_string(i);
    // Tails of 0 to 36 characters vary the lengths, so that blocks do not all fill up at the same
    // offset.
    const std::string tail(i % 37, 'x');
    made.emplace_back(ADT_CONCAT_STRING(number.c_str(), tail.c_str()), number + tail);
  }
  std::string large(100000, 'y');
  ADT_STRING big = ADT_CONCAT_STRING(large.c_str(), "z");
  for (const auto& [string, text] : made) ASSERT_STREQ(string, text.c_str());
  EXPECT_EQ(std::strlen(big), 100001u);
  // Index 100000 is the last character, right after the 100000 copies of y.
  EXPECT_EQ(big[100000], 'z');
}

// Positions count from 1; position 0 and any position beyond the length give the NUL character
// instead of failing.
TEST(StringTest, CharAt) {
  const struct {
    ADT_STRING s;
    ADT_NAT p;
    ADT_CHAR expected;
  } cases[] = {
      {"abc", 0, '\0'},           {"abc", 1, 'a'}, {"abc", 3, 'c'},
      {"abc", 4, '\0'},           {"", 1, '\0'},   {"", 0, '\0'},
      {"abc", 4294967295u, '\0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ADT_CHAR_AT_STRING(c.s, c.p), c.expected) << '"' << c.s << "\" at " << c.p;
  }
}

// Both results count from 1, and 0 means not found. Matches may overlap: "aa" in "aaa" is first at
// 1 and last at 2. Empty search text is found first at 1 and last at the length of the string, so
// for two empty strings the last position is 0 as well.
TEST(StringTest, IndexAndRindex) {
  const struct {
    ADT_STRING s, t;
    ADT_NAT index, rindex;
  } cases[] = {
      {"abcabc", "bc", 2, 5}, {"aaa", "aa", 1, 2},  {"abc", "", 1, 3},
      {"", "", 1, 0},         {"", "a", 0, 0},      {"abc", "x", 0, 0},
      {"ab", "abc", 0, 0},    {"abc", "abc", 1, 1}, {"abcc", "c", 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.s << "\" / \"" << c.t << '"');
    EXPECT_EQ(ADT_INDEX_STRING(c.s, c.t), c.index);
    EXPECT_EQ(ADT_RINDEX_STRING(c.s, c.t), c.rindex);
  }
}

TEST(StringTest, Empty) {
  EXPECT_EQ(ADT_EMPTY_STRING(""), 1);
  EXPECT_EQ(ADT_EMPTY_STRING("a"), 0);
}

// Each step multiplies by 16, adds the character and folds the top four bits back in. For "\x80"
// followed by "a", the signed byte is 0xFFFFFF80, folded to 0x0FFFFF70; the next step gives
// 0xFFFFF761, folded to 0x0FFFF791. An unsigned byte would give another value. The literal is
// split because "a" is a hex digit and would otherwise join the escape.
TEST(StringTest, HashTakesCharactersAsSignedBytes) {
  const struct {
    ADT_STRING s;
    ADT_NAT expected;
  } cases[] = {
      {"", 0},
      {"a", 97},
      {"ab", 97 * 16 + 98},
      // 0xFFFFFFFF: the top four bits go down to 0xF0, are xored in and cleared.
      {"\xff", 0x0FFFFF0Fu},
      {"\x80"
       "a",
       0x0FFFF791u},
      {"abcdefgh", 0x089ABAA8u},
  };
  // In "abcdefgh" the fold first matters at the seventh character: 0x6789ABC7 becomes 0x0789ABA7.
  // The eighth gives 0x789ABAD8 and then 0x089ABAA8.
  for (const auto& c : cases) EXPECT_EQ(ADT_HASH_STRING(c.s), c.expected) << '"' << c.s << '"';
}

// ---- The arena and memory shortage

int blocks_requested = 0;
// The signature passes nothing but a size, so the count has to live in a global that the test
// resets.
void* counting_allocator(size_t size) {
  ++blocks_requested;
  return std::malloc(size);
}
// Refuses every request, which stands for exhausted memory.
void* failing_allocator(size_t) {
  return nullptr;
}

TEST(ArenaTest, StringsComeFromTheInstalledSource) {
  blocks_requested = 0;
  ADT_SET_ALLOCATOR(&counting_allocator);
  EXPECT_STREQ(ADT_CONCAT_STRING("a", "b"), "ab");
  EXPECT_GE(blocks_requested, 1);
  // Null goes back to the default source, which also keeps the counting one from serving later
  // tests in this process.
  ADT_SET_ALLOCATOR(nullptr);
  const int before = blocks_requested;
  EXPECT_STREQ(ADT_STRING_NEW("c"), "c");
  EXPECT_EQ(blocks_requested, before);
}

TEST(ArenaTest, AllocStringGivesRoomForTheNul) {
  // The size does not include the NUL: a request for 3 must leave room for the 4 bytes copied
  // below.
  char* s = ADT_ALLOC_STRING(3, "KAV_TEST", 1);
  std::memcpy(s, "abc", 4);
  EXPECT_STREQ(s, "abc");
}

TEST(ArenaTest, StringsFillAlignedBlocksLongOnesGetRoomOfTheirOwn) {
  // Clears the low bits of an address to get the start of its block, which works only while the
  // block size is a power of two and blocks are aligned to it. The value is widened before it is
  // inverted, so the upper address bits survive.
  constexpr uintptr_t kBlockMask = ~uintptr_t{ADT_STRING_BLOCK_BYTES - 1};
  auto block_of = [&](ADT_STRING s) { return reinterpret_cast<uintptr_t>(s) & kBlockMask; };
  // Installing the source starts a new block: the first string opens it at
  // its aligned start, the next ones follow in it.
  ADT_SET_ALLOCATOR(nullptr);
  const ADT_STRING first = ADT_STRING_NEW("first");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first), block_of(first));
  const ADT_STRING second = ADT_TO_STRING_NAT(42);
  EXPECT_EQ(block_of(second), block_of(first));
  // Strings of a quarter block: the fourth does not fit behind the others and
  // opens the next block.
  const std::string quarter(ADT_STRING_BLOCK_BYTES / 4 - 1, 'q');
  std::vector<ADT_STRING> quarters;
  // With its NUL each string takes exactly a quarter of a block. Three fit behind the two short
  // strings, but those have already used part of the last quarter, so the fourth cannot.
  for (int i = 0; i < 4; ++i) quarters.push_back(ADT_STRING_NEW(quarter.c_str()));
  EXPECT_EQ(block_of(quarters[2]), block_of(first));
  EXPECT_NE(block_of(quarters[3]), block_of(first));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(quarters[3]), block_of(quarters[3]));
  // A longer string lies outside the blocks; the next short one goes on in the
  // current block.
  const std::string longer(ADT_STRING_BLOCK_BYTES / 4 + 1, 'l');
  EXPECT_STREQ(ADT_STRING_NEW(longer.c_str()), longer.c_str());
  const ADT_STRING after = ADT_STRING_NEW("after");
  // A long string must not close the current block, or the space left in it would be lost.
  EXPECT_EQ(block_of(after), block_of(quarters[3]));
}

#if defined(VESK_ADDRESS_SANITIZER)
TEST(ArenaDeathTest, AnAccessBeyondAStringIsCaught) {
  // volatile keeps the compiler from dropping the stray write. Index 3 is the NUL and still
  // belongs to the string; index 4 is the first byte beyond it.
  auto text = const_cast<volatile char*>(ADT_STRING_NEW("abc"));
  EXPECT_EQ(text[3], '\0');
  EXPECT_DEATH(text[4] = 1, "use-after-poison");
}
#endif

struct Child {
  std::string out, err;
  // The raw value from waitpid, to be read with the WIF macros and not as an exit code.
  int status;
};

std::string drain(int fd) {
  std::string text;
  char buffer[512];
  // read gives 0 only once every write end of the pipe is closed, so the caller must close its own
  // copies first. The descriptor is closed here and must not be used afterwards.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fd);
  return text;
}

// Runs `body` in a child process and collects its two output streams and status.
Child run_in_child(const std::function<void()>& body) {
  // Text still buffered at the fork would be copied into the child and could turn up in the
  // collected output.
  std::fflush(stdout);
  std::fflush(stderr);
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) ADD_FAILURE() << "pipe";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    close(err[0]);
    close(err[1]);
    // The child ends by a signal or by _exit, and neither flushes stdio, so each write has to
    // reach the pipe at once.
    std::setbuf(stdout, nullptr);
    body();
    // Leaves without running the exit handlers inherited from the test process.
    _exit(0);
  }
  // While the parent held these write ends open, drain would never see the end of the streams.
  close(out[1]);
  close(err[1]);
  Child child;
  child.out = drain(out[0]);
  child.err = drain(err[0]);
  // Waiting comes after the reading, since a child blocked on a full pipe could not end before its
  // output is taken.
  waitpid(pid, &child.status, 0);
  return child;
}

struct ShortageCase {
  const char* title;
  std::function<void()> make;
  const char* expected_stdout;
};

void PrintTo(const ShortageCase& c, std::ostream* os) {
  *os << c.title;
}

class MemoryShortageTest : public ::testing::TestWithParam<ShortageCase> {};

TEST_P(MemoryShortageTest, ReportsOnStandardOutputAndEndsByTheTerminationSignal) {
  const ShortageCase& c = GetParam();
  Child child = run_in_child([&] {
    // Set in the child, so the parent's source is untouched. Installing it also starts a new
    // block; otherwise a short string might fit in the current one and never ask for memory.
    ADT_SET_ALLOCATOR(&failing_allocator);
    c.make();
    // Reached only if the operation returned despite the shortage; the extra text and the normal
    // exit then both fail the checks.
    std::printf("survived\n");
  });
  EXPECT_EQ(child.out, c.expected_stdout);
  EXPECT_EQ(child.err, "");
  // WTERMSIG has a meaning only for a child ended by a signal, so the test stops here otherwise.
  ASSERT_TRUE(WIFSIGNALED(child.status)) << "status " << child.status;
  EXPECT_EQ(WTERMSIG(child.status), SIGTERM);
}

// The name and line must be string literals, because they are joined with their neighbours into
// one message at compile time.
#define SHORT(title, expr, name, line)                                                            \
  ShortageCase {                                                                                  \
    title, [] { (void)(expr); },                                                                  \
        "memory shortage in function " name " [/common/Ostrel/incl/kelvon_predefined:" line "]\n" \
  }

// The line numbers are part of the reported text and are compared exactly. ADT_SUBSTR_STRING
// appears with two of them, one for an empty result and one for a real piece. The string of
// 1048576 characters must report the same place as a short one, and the last case shows that
// ADT_ALLOC_STRING reports the name, line and path its caller passes.
INSTANTIATE_TEST_SUITE_P(
    Operations, MemoryShortageTest,
    ::testing::Values(
        SHORT("ToStringBool", ADT_TO_STRING_BOOL(1), "ADT_TO_STRING_BOOL", "553"),
        SHORT("ToStringNat", ADT_TO_STRING_NAT(7), "ADT_TO_STRING_NAT", "682"),
        SHORT("ToStringInt", ADT_TO_STRING_INT(-7), "ADT_TO_STRING_INT", "793"),
        SHORT("ToStringReal", ADT_TO_STRING_REAL(1.5), "ADT_TO_STRING_REAL", "860"),
        SHORT("ToStringChar", ADT_TO_STRING_CHAR('c'), "ADT_TO_STRING_CHAR", "881"),
        SHORT("StringNew", ADT_STRING_NEW("abc"), "ADT_STRING_NEW", "902"),
        SHORT("Concat", ADT_CONCAT_STRING("a", "b"), "ADT_CONCAT_STRING", "925"),
        SHORT("Prefix", ADT_PREFIX_STRING("abc", 1), "ADT_PREFIX_STRING", "943"),
        SHORT("Suffix", ADT_SUFFIX_STRING("abc", 1), "ADT_SUFFIX_STRING", "961"),
        SHORT("SubstrEmpty", ADT_SUBSTR_STRING("abc", 0, 1), "ADT_SUBSTR_STRING", "986"),
        SHORT("Substr", ADT_SUBSTR_STRING("abc", 1, 1), "ADT_SUBSTR_STRING", "994"),
        ShortageCase{"LargeString", [] { (void)ADT_STRING_NEW(std::string(1 << 20, 'x').c_str()); },
                     "memory shortage in function ADT_STRING_NEW "
                     "[/common/Ostrel/incl/kelvon_predefined:902]\n"},
        ShortageCase{"OtherModule", [] { (void)ADT_ALLOC_STRING(4, "KAV_ADT_NODE", 77, "/t/kav"); },
                     "memory shortage in function KAV_ADT_NODE [/t/kav:77]\n"}),
    [](const auto& info) { return std::string(info.param.title); });

#undef SHORT

}  // namespace
