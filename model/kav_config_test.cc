// Tests of the configuration: every fixed text, number and switch, the made
// values, the type functions row by row (the character default '\000'
// included) and the unknown default value of a named type.
#include "model/kav_config.h"

#include <gtest/gtest.h>

#include <string>

#include "model/kav_tree_testing.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;

// Runs OSTREL_INIT before each test body, so the runtime is set up before a test makes tree nodes,
// writes messages or counts frames.
class Config : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
};

TEST_F(Config, FixedTexts) {
  // The getters are held as plain function pointers, so a getter whose signature or result type
  // changes no longer compiles here.
  struct row {
    ADT_STRING (*get)();
    const char* expected;
  };
  const row rows[] = {
      {KAV_COMPILE_KAV_GET_TYPE_LIB, "VESK_V1"},
      {KAV_COMPILE_KAV_GET_EXTENSION, ".vesk"},
      {KAV_COMPILE_KAV_GET_RESERVED_KEYWORD_PREFIX, "VESK"},
      {KAV_COMPILE_KAV_GET_VESK_PREFIX_TYPE, "VESK"},
      {KAV_COMPILE_KAV_GET_DRUSEL_PREFIX_TYPE, "DRUSEL_ADT_TYPE"},
      {KAV_COMPILE_KAV_GET_CHAN_PREFIX, "CHANNEL"},
      {KAV_COMPILE_KAV_GET_GATE_PREFIX, "GATE"},
      {KAV_COMPILE_KAV_GET_MERGED_GATE_PREFIX, "G"},
      {KAV_COMPILE_KAV_GET_CONVERSION_PREFIX, "CONV"},
      {KAV_COMPILE_KAV_GET_LOCK_GATE, "Start"},
      {KAV_COMPILE_KAV_GET_RELEASE_GATE, "Finish"},
      {KAV_COMPILE_KAV_GET_MUTEX_NAME, "Mutex"},
      {KAV_COMPILE_KAV_GET_LOCK_CHAN_NAME, "BLOCK"},
      {KAV_COMPILE_KAV_GET_RELEASE_CHAN_NAME, "None"},
      {KAV_COMPILE_KAV_GET_LOCK_TYPE, "BLOCK"},
      {KAV_COMPILE_KAV_GET_INACTIVE_BLOCKS_PROCESS_NAME, "SCHEDULED"},
      {KAV_COMPILE_KAV_GET_INACTIVE_BLOCKS_VARIABLE_NAME, "Block"},
      {KAV_COMPILE_KAV_GET_UNCONNECTED_ACT_NAME, "block"},
      {KAV_COMPILE_KAV_GET_MEM_PREFIX, "BUFFER"},
      {KAV_COMPILE_KAV_GET_DEFAULT_NAME, ""},
      {KAV_COMPILE_KAV_GET_DEFAUT_VESK_ROOT_SYSTEM, "Main"},
      {KAV_COMPILE_KAV_GET_DEFAUT_PLOM_ROOT_PROCESS, "Main"},
      {KAV_COMPILE_KAV_GET_EMPTY_VESK_SYSTEM, ""},
  };
  // Compares characters, not addresses: two getters with equal texts, such as the two "Main" ones,
  // may return different pointers.
  for (const row& r : rows) EXPECT_STREQ(r.get(), r.expected);
}

// Pins the values themselves. A switch flipped for a trial run fails here before its effect is
// searched for in generated text.
TEST_F(Config, SwitchesAndNumbers) {
  EXPECT_EQ(KAV_COMPILE_KAV_GET_PRINT_COMMENT(), 1);
  EXPECT_EQ(KAV_COMPILE_KAV_GET_PRINT_ABSTRACT_TREE_PARAMETERS(), 0);
  EXPECT_EQ(KAV_COMPILE_KAV_GET_FIND_UNUSED_ENTITIES(), 1);
  EXPECT_EQ(KAV_COMPILE_KAV_GET_MERGED_MODE_USES_RELEASE_GATE(), 1);
  EXPECT_EQ(KAV_COMPILE_KAV_GET_PAR_UNCONNECTED_GATE(), 1);
  EXPECT_EQ(KAV_COMPILE_KAV_GET_NB_INDENT_SPACES(), 3U);
  EXPECT_EQ(KAV_COMPILE_KAV_GET_STEP_NO(), 3U);
  EXPECT_EQ(KAV_COMPILE_KAV_GET_DEFAULT_NO(), 0U);
  EXPECT_EQ(KAV_COMPILE_KAV_GET_IO_DEF_NO(), 34U);
  EXPECT_EQ(KAV_COMPILE_KAV_GET_CST_DEF_NO(), 35U);
  // Kinds 1 to 3 start at their own number and advance by the step of 3, giving 1, 4, 7, then 2,
  // 5, 8, then 3, 6, 9. The series never meet, so a number also tells its kind.
  for (ADT_NAT kind : {1U, 2U, 3U}) EXPECT_EQ(KAV_COMPILE_KAV_GET_INIT_NO(kind), kind);
}

// Covers both prefixes and the empty name, for which the prefix alone is the result.
TEST_F(Config, UnconnectedNamesAreNewStrings) {
  ADT_STRING name = "x";
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_OUT_UNCONNECTED_PREFIX(name), "DUMMY_OUT_x");
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_IN_UNCONNECTED_PREFIX(name), "DUMMY_IN_x");
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_IN_UNCONNECTED_PREFIX(""), "DUMMY_IN_");
}

// EXPECT_NE on the handles compares addresses and shows that each call makes a new node; the EQUAL
// functions compare contents. Both are needed, since a getter that returned one shared node would
// pass the content checks.
TEST_F(Config, MadeValuesAreFreshAndEqual) {
  KAV_IDENTIFIER first = KAV_COMPILE_KAV_GET_DEFAULT_ID();
  KAV_IDENTIFIER second = KAV_COMPILE_KAV_GET_DEFAULT_ID();
  EXPECT_NE(first, second);
  EXPECT_EQ(KAV_IDENTIFIER_EQUAL(first, second), 1);
  EXPECT_EQ(KAV_IDENTIFIER_EQUAL(first, KAV_ADT_IDENTIFIER("", "", 0)), 1);

  KAV_VARIABLE variable = KAV_COMPILE_KAV_GET_DEFAULT_VARIABLE();
  EXPECT_EQ(KAV_VARIABLE_EQUAL(variable, KAV_ADT_VARIABLE(KAV_ADT_IDENTIFIER("", "", 0), 0)), 1);
  EXPECT_NE(variable, KAV_COMPILE_KAV_GET_DEFAULT_VARIABLE());

  KAV_TYPE activation = KAV_COMPILE_KAV_GET_ACTIVATION_TYPE();
  EXPECT_EQ(KAV_TYPE_EQUAL(activation, KAV_ADT_TYPE(KAV_ADT_IDENTIFIER("block", "", 0), 0)), 1);
  EXPECT_NE(activation, KAV_COMPILE_KAV_GET_ACTIVATION_TYPE());
}

// Runs all five type functions on each predefined type. The expected rows repeat the table of
// kav_config.cc in tag order, so two rows swapped there show up as wrong names.
TEST_F(Config, PredefinedTypeRows) {
  struct row {
    KAV_TYPE type;
    const char* vesk;
    const char* plom;
    ADT_BOOL force;
    KAV_LITERAL_CONSTANT default_value;
  };
  const row rows[] = {
      {KAV_ADT_BASIC_TYPE_BOOL(), "bool", "Bool", 0,
       KAV_ADT_BOOL_FALSE_LITERAL_CONSTANT("false", "", 0)},
      {KAV_ADT_BASIC_TYPE_NAT(), "nat", "Nat8", 1, KAV_ADT_INTEGER_LITERAL_CONSTANT("0", "", 0)},
      {KAV_ADT_BASIC_TYPE_NAT16(), "nat16", "Nat16", 1,
       KAV_ADT_INTEGER_LITERAL_CONSTANT("0", "", 0)},
      {KAV_ADT_BASIC_TYPE_NAT32(), "nat32", "Nat", 1, KAV_ADT_INTEGER_LITERAL_CONSTANT("0", "", 0)},
      {KAV_ADT_BASIC_TYPE_INT(), "int", "Int8", 1, KAV_ADT_INTEGER_LITERAL_CONSTANT("0", "", 0)},
      {KAV_ADT_BASIC_TYPE_INT16(), "int16", "Int16", 1,
       KAV_ADT_INTEGER_LITERAL_CONSTANT("0", "", 0)},
      {KAV_ADT_BASIC_TYPE_INT32(), "int32", "Int", 1, KAV_ADT_INTEGER_LITERAL_CONSTANT("0", "", 0)},
      // The character of code 0 as Vesk writes it (quote, backslash, 000, quote), so
      // that the default stands for a value wherever it is written.
      {KAV_ADT_BASIC_TYPE_CHARACTER(), "char", "char", 0,
       KAV_ADT_CHARACTER_LITERAL_CONSTANT("'\\000'", "", 0)},
      {KAV_ADT_BASIC_TYPE_STRING(), "string", "string", 0,
       KAV_ADT_STRING_LITERAL_CONSTANT("", "", 0)},
  };
  // Starts before the loop, so that the last check of the test can show that no predefined type
  // reports an unknown default value.
  output_capture capture;
  for (const row& r : rows) {
    // Names the row in a failure, since the checks in the loop share the same source lines.
    SCOPED_TRACE(r.vesk);
    EXPECT_STREQ(KAV_COMPILE_KAV_GET_TYPE_NAME(r.type), r.vesk);
    EXPECT_STREQ(KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(r.type), r.plom);
    EXPECT_EQ(KAV_COMPILE_KAV_GET_TYPE_NO(r.type), 0U);
    EXPECT_EQ(KAV_COMPILE_KAV_GET_FORCE_TYPE(r.type), r.force);
    KAV_LITERAL_CONSTANT value = KAV_COMPILE_KAV_GET_TYPE_DEFAULT_VALUE(r.type);
    EXPECT_EQ(KAV_LITERAL_CONSTANT_EQUAL(value, r.default_value), 1)
        << KAV_LITERAL_CONSTANT_TO_STRING(value);
    // A second call must give another node, even where the text is the same constant.
    EXPECT_NE(value, KAV_COMPILE_KAV_GET_TYPE_DEFAULT_VALUE(r.type));
  }
  // Checks the stored text itself: six characters, namely quote, backslash, three zeros and quote,
  // not one character of code 0, which would read as an empty string.
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_LEXEME(
                   KAV_COMPILE_KAV_GET_TYPE_DEFAULT_VALUE(KAV_ADT_BASIC_TYPE_CHARACTER())),
               "'\\000'");
  EXPECT_EQ(capture.text(), "");
}

// The type number 8 differs from the default 0, so a result that ignored the node would be
// noticed. Both name functions give the same lexeme, and the force flag is 1.
TEST_F(Config, NamedTypeRow) {
  KAV_TYPE type = KAV_ADT_TYPE(KAV_ADT_IDENTIFIER("Colour", "m", 3), 8);
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_TYPE_NAME(type), "Colour");
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(type), "Colour");
  EXPECT_EQ(KAV_COMPILE_KAV_GET_TYPE_NO(type), 8U);
  EXPECT_EQ(KAV_COMPILE_KAV_GET_FORCE_TYPE(type), 1);
}

// Calls the getter twice on one type to show that nothing is remembered between calls: each one
// writes the message and adds one to the error count.
TEST_F(Config, NamedTypeDefaultValueIsReportedOncePerCall) {
  KAV_TYPE type = KAV_ADT_TYPE(KAV_ADT_IDENTIFIER("Colour", "m", 3), 8);
  // The count is compared with its value at the start, so errors counted before this point do not
  // matter.
  const int errors = KAV_ERRORS();
  output_capture capture;
  for (int call = 1; call <= 2; ++call) {
    KAV_LITERAL_CONSTANT value = KAV_COMPILE_KAV_GET_TYPE_DEFAULT_VALUE(type);
    // The value returned after the error is a usable string literal with an empty text, not null.
    EXPECT_EQ(value->tag, KAV_STRING_TAG);
    EXPECT_STREQ(KAV_COMPILE_KAV_GET_LEXEME(value), "");
    EXPECT_EQ(KAV_ERRORS(), errors + call);
  }
  const std::string message =
      "** error at line 3\n        cannot compute default value for type Colour. Predefined "
      "type should be used\n\n";
  EXPECT_EQ(capture.text(), message + message);
}

// The accessor returns the source spelling: "0x1F" is not converted to 31, and the character
// literal keeps its quotes.
TEST_F(Config, LexemeAccessors) {
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_LEXEME(KAV_ADT_IDENTIFIER("abc", "m", 1)), "abc");
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_LEXEME(KAV_ADT_INTEGER_LITERAL_CONSTANT("0x1F", "m", 1)),
               "0x1F");
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_LEXEME(KAV_ADT_CHARACTER_LITERAL_CONSTANT("'a'", "m", 1)),
               "'a'");
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_LEXEME(KAV_ADT_STRING_LITERAL_CONSTANT("s", "m", 1)), "s");
  EXPECT_STREQ(KAV_COMPILE_KAV_GET_LEXEME(KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("true", "m", 1)),
               "true");
}

// The fixed getters are constants: usable where the compiler needs a value.
static_assert(KAV_COMPILE_KAV_GET_STEP_NO() == 3);
// These checks run at compile time, so a getter that is no longer constexpr breaks the build of
// this test even if its value is right.
static_assert(KAV_COMPILE_KAV_GET_IO_DEF_NO() == 34);
static_assert(KAV_COMPILE_KAV_GET_INIT_NO(2) == 2);
static_assert(KAV_COMPILE_KAV_GET_PRINT_ABSTRACT_TREE_PARAMETERS() == 0);

TEST_F(Config, GettersLeaveNoFrameOpen) {
  // Taken before the calls because the test body may already run inside open frames; only the
  // difference counts.
  const int64_t frames = ostrel_live_frames();
  // The three calls cover a getter that opens no frame, one that opens its own, and one that calls
  // further functions below its frame.
  KAV_COMPILE_KAV_GET_LOCK_GATE();
  KAV_COMPILE_KAV_GET_TYPE_NAME(KAV_ADT_BASIC_TYPE_NAT());
  KAV_COMPILE_KAV_GET_DEFAULT_ID();
  EXPECT_EQ(ostrel_live_frames(), frames);
}

}  // namespace
