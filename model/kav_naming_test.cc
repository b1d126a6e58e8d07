// Tests of the output and naming helpers: each rule with an input that hits it
// and one that does not, the operator tables whole, the variable test on
// binding numbers and the table dumps.
#include "model/kav_naming.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/kav_tree_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;

// gtest builds a new fixture for each test and calls SetUp before its body, so OSTREL_INIT comes
// ahead of the tables of nodes that the bodies build and of the frame and handler counts they
// compare.
class Naming : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }

  // Runs one write step and returns the text it produced. The capture has to be made before the
  // call, and its text is taken before it goes out of scope, so the order of these three lines
  // matters.
  static std::string written(const std::function<void()>& write) {
    output_capture capture;
    write();
    return capture.text();
  }
};

// A module of which only the name is filled in: both lists are empty and the other nodes are null.
// It suits the helpers that print a module's name and read nothing more of it.
KAV_PROGRAM program(ADT_STRING name) {
  return KAV_ADT_PROGRAM(id(name), KAV_ADT_NIL_PROGRAM_LIST(), KAV_ADT_DEFINITION_NIL_LIST(),
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, "");
}

TEST_F(Naming, LayoutAndComments) {
  struct row {
    const char* what;
    std::function<void()> write;
    const char* expected;
  };
  // Each expected text is the whole output, line breaks and trailing blanks included. One
  // indentation level is three blanks: level 2 gives six, and a line comment at level 1 has three
  // before its dashes.
  const row rows[] = {
      {"indent 0", [] { KAV_COMPILE_KAV_PRINT_INDENT(0); }, ""},
      {"indent 2", [] { KAV_COMPILE_KAV_PRINT_INDENT(2); }, "      "},
      {"new line", [] { KAV_COMPILE_KAV_PRINT_NEW_LINE(); }, "\n"},
      {"comment", [] { KAV_COMPILE_KAV_PRINT_COMMENT("types"); }, "(* types *)\n"},
      {"comment in pieces",
       [] {
         // The pieces are joined with nothing between them, so the empty one in the middle leaves
         // no trace: "a", "" and "bc" give "abc".
         KAV_COMPILE_KAV_PRINT_COMMENT_PIECES({"a", "", "bc"});
       },
       "(* abc *)\n"},
      {"line comment 0", [] { KAV_COMPILE_KAV_PRINT_LINE_COMMENT(0, "x"); }, "-- x\n"},
      {"line comment 1", [] { KAV_COMPILE_KAV_PRINT_LINE_COMMENT(1, "x"); }, "   -- x\n"},
      {"pragmas", [] { KAV_COMPILE_KAV_PRINT_PRAGMAS(); },
       "(* Pragmas definition *)\n!nat_bits 32\n!int_bits 32\n"},
      {"operators", [] { KAV_COMPILE_KAV_PRINT_PREDEFINIED_OPERATORS(0); },
       "with \"!=\", \"==\", \"<\", \"<=\", \">\", \">=\""},
      {"operators and accessors", [] { KAV_COMPILE_KAV_PRINT_PREDEFINIED_OPERATORS(1); },
       "with \"!=\", \"==\", \"<\", \"<=\", \">\", \">=\", \"get\", \"set\""},
      {"plom pragma",
       [] {
         // The two null arguments do not show in the expected text, which has only the name, on an
         // indented line of its own with a line break on both sides.
         KAV_COMPILE_KAV_PRINT_EXTERNAL_PRAGMA(KAV_ADT_PLOM_EXTERNAL_PRAGMA("F", nullptr, nullptr));
       },
       "\n   !plom \"F\"\n"},
      {"c pragma", [] { KAV_COMPILE_KAV_PRINT_EXTERNAL_PRAGMA(KAV_ADT_C_EXTERNAL_PRAGMA("g", 0)); },
       "\n   !c \"g\"\n"},
      {"reserved name", [] { KAV_COMPILE_KAV_PRINT_RESERVED_NAME("x"); }, "VESK_x"},
      {"prefixed name", [] { KAV_COMPILE_KAV_PRINT_NAME_WITH_PREFIX("GATE", "x"); }, "GATE_x"},
      {"name without prefix", [] { KAV_COMPILE_KAV_PRINT_NAME_WITH_PREFIX("", "x"); }, "x"},
      {"identifier", [] { KAV_COMPILE_KAV_PRINT_IDENTIFIER(id("abc")); }, "abc"},
      {"program", [] { KAV_COMPILE_KAV_PRINT_PROGRAM_REC(program("M")); }, "M"},
  };
  // A failed row does not stop the loop, so the label is what tells which row went wrong.
  for (const row& r : rows) EXPECT_EQ(written(r.write), r.expected) << r.what;
}

TEST_F(Naming, MadeNames) {
  // An empty prefix drops the separator too, giving "x" and not "_x". The reverse does not hold:
  // two lines below, an empty name after "i1" still gets its underscore.
  EXPECT_STREQ(KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX("", "x"), "x");
  EXPECT_STREQ(KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX("GATE", "x"), "GATE_x");
  EXPECT_STREQ(KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX("i1", ""), "i1_");
  // Here the underscore goes in front and nothing between the two parts, unlike the prefix helper
  // above, which puts it in the middle.
  EXPECT_STREQ(KAV_COMPILE_KAV_MAKE_AND_ADD_NAME("a", "b"), "_ab");
  EXPECT_STREQ(KAV_COMPILE_KAV_MAKE_AND_ADD_NAME("nat", ""), "_nat");
  EXPECT_STREQ(kav_joined_text({"a", "", "bc", "_"}), "abc_");
  // No pieces at all give an empty string, not null, so the result can be compared and printed
  // like the others.
  EXPECT_STREQ(kav_joined_text({}), "");
  EXPECT_STREQ(KAV_COMPILE_KAV_MAKE_RESERVED_NAME("x"), "VESK_x");
  // Results are new strings even when equal to an argument.
  ADT_STRING name = "x";
  // Compares the two pointers, not the characters; the first check of this test already showed
  // that the text is equal.
  EXPECT_NE(KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX("", name), name);
}

TEST_F(Naming, VariableNumbers) {
  struct row {
    ADT_NAT number;
    ADT_BOOL variable;
  };
  // 0 is no binding: the subtraction's raise is caught and gives false.
  const row rows[] = {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {6, 0}, {7, 1}};
  // Taken before the loop because the row for 0 leaves by a raise: afterwards the count must be
  // back at this value and no handler may still be in place.
  const int64_t frames = ostrel_live_frames();
  // The true rows are 1, 4 and 7, three apart: the number less one must be a multiple of three. 4
  // - 1 = 3 passes, 5 - 1 = 4 does not.
  for (const row& r : rows) {
    EXPECT_EQ(KAV_COMPILE_KAV_IS_LOCAL_VAR(r.number), r.variable) << r.number;
  }
  EXPECT_EQ(ostrel_live_frames(), frames);
  EXPECT_EQ(ostrel_live_handlers(), 0);
}

TEST_F(Naming, PrefixOfVariables) {
  struct row {
    ADT_STRING prefix;
    ADT_NAT number;
    const char* output;
    ADT_BOOL written;
  };
  // The answer tells whether a prefix was written, not whether the number is a variable's: 4
  // passes the variable test, yet with an empty prefix the result is 0. The numbers 5 and 0 fail
  // that test, so "i1_" is held back.
  const row rows[] = {{"i1_", 4, "i1_", 1}, {"", 4, "", 0}, {"i1_", 5, "", 0}, {"i1_", 0, "", 0}};
  for (const row& r : rows) {
    ADT_BOOL result = 0;
    // The captured text is the return value of `written`, so the helper's own answer has to leave
    // the lambda through `result`, which is checked only after the call.
    EXPECT_EQ(written([&] { result = KAV_COMPILE_KAV_PRINT_PREFIX(r.prefix, r.number); }),
              r.output);
    EXPECT_EQ(result, r.written) << r.prefix << " " << r.number;
  }
}

TEST_F(Naming, ProgramLists) {
  // Builds the linked list from its items, with the nil list as its end; no items give the nil
  // list alone.
  auto list = [](std::initializer_list<KAV_PROGRAM> items) {
    return list_of(items, KAV_ADT_PROGRAM_LIST, KAV_ADT_NIL_PROGRAM_LIST());
  };
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_PROGRAM_LIST(list({})); }), "");
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_PROGRAM_LIST(list({program("A")})); }), "A");
  // Three items show that the comma stands between two names only, with none before the first or
  // after the last.
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_PRINT_PROGRAM_LIST(list({program("A"), program("B"), program("C")}));
            }),
            "A, B, C");
}

TEST_F(Naming, Literals) {
  struct row {
    KAV_LITERAL_CONSTANT literal;
    const char* expected;
  };
  // Texts are printed as held, not interpreted: the first row holds a backslash and a "t", and
  // both come out again. String literals gain their double quotes in printing, a character literal
  // already carries its own, and 0x1F is not turned into 31.
  const row rows[] = {
      {KAV_ADT_STRING_LITERAL_CONSTANT("a\\tb", "m", 1), "\"a\\tb\""},
      {KAV_ADT_STRING_LITERAL_CONSTANT("", "m", 1), "\"\""},
      {KAV_ADT_CHARACTER_LITERAL_CONSTANT("'a'", "m", 1), "'a'"},
      {KAV_ADT_INTEGER_LITERAL_CONSTANT("0x1F", "m", 1), "0x1F"},
      {KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("true", "m", 1), "true"},
      {KAV_ADT_BOOL_FALSE_LITERAL_CONSTANT("false", "m", 1), "false"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_LITERAL_CONSTANT(r.literal); }), r.expected);
  }
}

TEST_F(Naming, BinaryOperators) {
  // The entries follow the order of the enumerators from ADD to XOR, since the loop below joins
  // the outputs in that order; a new operator needs its text at the same position.
  const char* expected[] = {" + ",  " - ",   " * ",       " / ",   " % ",  " ^",
                            " < ",  " > ",   " >= ",      " <= ",  " == ", " != ",
                            " or ", " and ", " implies ", " equ ", " xor "};
  std::string all;
  for (const char* text : expected) all += text;
  EXPECT_EQ(written([] {
              for (int op = KAV_BINARY_OPERATOR_ADD; op <= KAV_BINARY_OPERATOR_XOR; ++op) {
                KAV_COMPILE_KAV_PRINT_BINARY_OPERATOR(static_cast<KAV_BINARY_OPERATOR>(op));
              }
            }),
            all);
  // Checked alone because the joined text cannot tell where a blank belongs: " ^" followed by " <
  // " reads the same as " ^ " followed by "< ".
  EXPECT_EQ(written([] { KAV_COMPILE_KAV_PRINT_BINARY_OPERATOR(KAV_BINARY_OPERATOR_EXP); }), " ^");
}

TEST_F(Naming, UnaryOperators) {
  // Indexed by the operator's own value, so the table relies on PLUS being 0 and the others
  // following without gaps. The signs have no blank after them, the words have one.
  const char* expected[] = {"+",      "-",      "not ", "abs ",   "nat ",
                            "nat16 ", "nat32 ", "int ", "int16 ", "int32 "};
  for (int op = KAV_UNARY_OPERATOR_PLUS; op <= KAV_UNARY_OPERATOR_INT32; ++op) {
    EXPECT_EQ(written([op] {
                KAV_COMPILE_KAV_PRINT_UNARY_OPERATOR(static_cast<KAV_UNARY_OPERATOR>(op));
              }),
              expected[op]);
  }
}

TEST_F(Naming, MergedChannels) {
  // Only the name and the merged flag vary; the flag is what the checks below depend on.
  auto channel = [](ADT_STRING name, ADT_BOOL merged) {
    return KAV_ADT_CHANNEL(name, "", KAV_ADT_NIL_TYPE_LIST(), merged);
  };
  auto list = [](std::initializer_list<KAV_TYPE_CHANNEL> items) {
    return list_of(items, KAV_ADT_CHANNEL_LIST, KAV_ADT_NIL_CHANNEL_LIST());
  };
  EXPECT_EQ(KAV_COMPILE_KAV_EMPTY_CHANNEL_LIST(list({})), 1);
  // Two channels that are not merged still count as an empty list; in the next check a single
  // merged one is enough to make the answer 0.
  EXPECT_EQ(KAV_COMPILE_KAV_EMPTY_CHANNEL_LIST(list({channel("_nat", 0), channel("_bool", 0)})), 1);
  EXPECT_EQ(KAV_COMPILE_KAV_EMPTY_CHANNEL_LIST(list({channel("_nat", 0), channel("_nat", 1)})), 0);
}

TEST_F(Naming, CallListDump) {
  // Each entry starts with a line break and ends without one, so the entries join up directly. The
  // empty instance name of the second leaves the blank after its colon as the last character.
  KAV_CALL_LIST calls = list_of({KAV_ADT_CALL(2, 5, "i"), KAV_ADT_CALL(8, 0, "")},
                                KAV_ADT_CALL_LIST, KAV_ADT_NIL_CALL_LIST());
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_DEBUG_CALL_LIST(calls); }),
            "\n   Entity : 2\n   Callee : 5\n   Instance Name : i"
            "\n   Entity : 8\n   Callee : 0\n   Instance Name : ");
}

TEST_F(Naming, BindingListDumpsTheOldestFirst) {
  // The list is given with "new" first, and the dump must turn it round. Fields not named here
  // show the helper's defaults, such as TRUE for Ext and 0 for No_Liste.
  KAV_BINDING_LIST list = binding_list({{.name = "new", .no = 4, .nb_util = 2, .cst = true},
                                        {.name = "old", .no = 1, .index = 1, .def_no = 35}});
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_DEBUG_BINDING_LIST(list); }),
            "\nElement : old\nNo : 1\nName : old\nNb_Util : 0\nExt : TRUE\nNo_Liste : 0"
            "\nCst : FALSE\nIs_Input : FALSE\nIs_Output : FALSE\nIs_Enum : FALSE\nIndex : 1"
            "\nDef Name : \nDef No : 35\n"
            "\nElement : new\nNo : 4\nName : new\nNb_Util : 2\nExt : TRUE\nNo_Liste : 0"
            "\nCst : TRUE\nIs_Input : FALSE\nIs_Output : FALSE\nIs_Enum : FALSE\nIndex : 0"
            "\nDef Name : \nDef No : 0\n");
}

}  // namespace
