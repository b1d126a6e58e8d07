// Tests of the generation helpers: the conversion table cell by cell, the
// conversion and operator functions of range types and their order, the range
// name look-up with its internal errors, the dummy variables in their reversed
// order and the variable list of an external call.
#include "plom/kav_plom_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "plom/kav_plom_testing.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_plom_testing;

// Feeds small hand-built trees to the range-function printers, the dummy-variable search and the
// variable-list printer, then compares the captured text or the resulting list with literals. A
// test usually builds entries with range() and ranges(), hands the writing call to written(), and
// checks the string whole, by prefix or through function_lines(). Range entries carry a type
// number and an empty name, so the printed name comes from looking that number up in declared_ or
// in a type list built by the test. The error counter keeps its value between calls, so tests
// compare it with a count taken beforehand.
class PlomHelpers : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }

  // The capture object must exist before `write` runs and must still be alive when its text is
  // read, which is why the three steps share one scope.
  static std::string written(const std::function<void()>& write) {
    output_capture capture;
    write();
    return capture.text();
  }

  /// The lines of `text` that open a function.
  static std::vector<std::string> function_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      // Searching backwards from position 0 can match at the start of the line alone, so "end
      // function" lines are not collected and one generated function gives one entry.
      if (line.rfind("function ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  /// A range entry over `base` owned by type number `number`.
  static KAV_TYPE_MEM range(ADT_NAT number, KAV_TYPE base) {
    // The variable name and the last text stay empty, so two calls with equal arguments build
    // structurally equal entries; ConversionsBetweenRanges relies on this.
    return KAV_ADT_MEM(formal("", base), number, "");
  }

  static KAV_MEM_LIST ranges(std::initializer_list<KAV_TYPE_MEM> items) {
    return kav_tree_testing::list_of(items, KAV_ADT_MEM_LIST, KAV_ADT_NIL_MEM_LIST());
  }

  KAV_TYPE nat32_ = KAV_ADT_BASIC_TYPE_NAT32();
  KAV_TYPE int32_ = KAV_ADT_BASIC_TYPE_INT32();
  // The number ties a range entry to its declared type: range(kSpeed, nat32_) prints as "Speed"
  // because declared_ lists that name under 5. The two numbers must differ from each other and
  // from the 0 of "block", as the look-up takes the first match.
  static constexpr ADT_NAT kSpeed = 5;
  static constexpr ADT_NAT kTemp = 8;
  /// The declared types: the activation type first, then Speed and Temp.
  KAV_TYPE_LIST declared_ =
      types({named_type("block", 0), named_type("Speed", kSpeed), named_type("Temp", kTemp)});
};

TEST_F(PlomHelpers, ConversionTableCellByCell) {
  // The flags pick the int32 or nat32 base of each side, and a difference between them brings in
  // IntToNat or NatToInt. The names decide which casts are dropped: for Speed over nat32, source
  // Nat gives "Speed (a)" but source Nat8 gives "Speed (Nat (a))".
  struct row {
    ADT_STRING target;
    ADT_STRING source;
    bool target_signed;
    bool source_signed;
    std::string body;
  };
  // The two mixed groups are not mirror images: Nat from Int keeps the inner cast, "IntToNat (Int
  // (a))", while Int from Nat is plain "NatToInt (a)".
  const std::vector<row> rows = {
      // nat32 from nat32
      {"Speed", "Dist", false, false, "Speed (Nat (a))"},
      {"Speed", "Nat", false, false, "Speed (a)"},
      {"Nat", "Dist", false, false, "Nat (a)"},
      {"Nat8", "Speed", false, false, "Nat8 (Nat (a))"},
      // int32 from int32
      {"Temp", "Delta", true, true, "Temp (Int (a))"},
      {"Temp", "Int", true, true, "Temp (a)"},
      {"Int", "Delta", true, true, "Int (a)"},
      {"Speed2", "Int16", true, true, "Speed2 (Int (a))"},
      // nat32 from int32
      {"Nat", "Int", false, true, "IntToNat (Int (a))"},
      {"Speed", "Int", false, true, "Speed (IntToNat (a))"},
      {"Nat", "Temp", false, true, "IntToNat (Int (a))"},
      {"Speed", "Int8", false, true, "Speed (IntToNat (Int (a)))"},
      // int32 from nat32
      {"Int", "Nat", true, false, "NatToInt (a)"},
      {"Temp", "Nat", true, false, "Temp (NatToInt (a))"},
      {"Int", "Speed", true, false, "NatToInt (Nat (a))"},
      {"Int8", "Speed", true, false, "Int8 (NatToInt (Nat (a)))"},
  };
  for (const row& r : rows) {
    // The row {"Temp", "Nat", true, false, ...} expects "function CONV_Temp (in a : Nat) : Temp
    // is", then "return Temp (NatToInt (a))" indented by three blanks, the end line and an empty
    // line.
    const std::string expected = std::string("function CONV_") + r.target + " (in a : " + r.source +
                                 ") : " + r.target + " is\n   return " + r.body +
                                 "\nend function\n\n";
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTION(r.target, r.source,
                                                             r.target_signed ? int32_ : nat32_,
                                                             r.source_signed ? int32_ : nat32_);
              }),
              expected);
  }
}

TEST_F(PlomHelpers, ConversionsOfOneRangeOverNat) {
  const std::string text = written([&] {
    // One list serves as both the walked entries and the possible sources, so Speed meets itself
    // there; the expected text has no conversion from Speed to Speed.
    KAV_MEM_LIST list = ranges({range(kSpeed, nat32_)});
    KAV_COMPILE_KAV_GENERATE_ALL_CONVERSION_FUNCTIONS(list, list, declared_);
  });
  // Twelve functions follow the heading: six into Speed, then six out of it, both in the order
  // Int8, Int16, Int, Nat8, Nat16, Nat. Comparing the whole text fixes this order as well as the
  // bodies.
  const std::string expected =
      "(* Generated conversion functions for type Speed *)\n"
      "function CONV_Speed (in a : Int8) : Speed is\n   return Speed (IntToNat (Int (a)))\n"
      "end function\n\n"
      "function CONV_Speed (in a : Int16) : Speed is\n   return Speed (IntToNat (Int (a)))\n"
      "end function\n\n"
      "function CONV_Speed (in a : Int) : Speed is\n   return Speed (IntToNat (a))\n"
      "end function\n\n"
      "function CONV_Speed (in a : Nat8) : Speed is\n   return Speed (Nat (a))\n"
      "end function\n\n"
      "function CONV_Speed (in a : Nat16) : Speed is\n   return Speed (Nat (a))\n"
      "end function\n\n"
      "function CONV_Speed (in a : Nat) : Speed is\n   return Speed (a)\nend function\n\n"
      "function CONV_Int8 (in a : Speed) : Int8 is\n   return Int8 (NatToInt (Nat (a)))\n"
      "end function\n\n"
      "function CONV_Int16 (in a : Speed) : Int16 is\n   return Int16 (NatToInt (Nat (a)))\n"
      "end function\n\n"
      "function CONV_Int (in a : Speed) : Int is\n   return NatToInt (Nat (a))\n"
      "end function\n\n"
      "function CONV_Nat8 (in a : Speed) : Nat8 is\n   return Nat8 (Nat (a))\nend function\n\n"
      "function CONV_Nat16 (in a : Speed) : Nat16 is\n   return Nat16 (Nat (a))\n"
      "end function\n\n"
      "function CONV_Nat (in a : Speed) : Nat is\n   return Nat (a)\nend function\n\n";
  EXPECT_EQ(text, expected);
}

TEST_F(PlomHelpers, ConversionsBetweenRanges) {
  const std::string two = written([&] {
    KAV_MEM_LIST list = ranges({range(kSpeed, nat32_), range(kTemp, int32_)});
    KAV_COMPILE_KAV_GENERATE_ALL_CONVERSION_FUNCTIONS(list, list, declared_);
  });
  const std::vector<std::string> lines = function_lines(two);
  // Each range gets 6 conversions from the predefined types, 6 to them and 1 from the other range,
  // so 2 * 13 = 26. Speed takes indexes 0 to 12 and Temp 13 to 25. The assertion stops the test
  // before a shorter vector could be indexed.
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[12], "function CONV_Speed (in a : Temp) : Speed is");
  EXPECT_EQ(lines[13], "function CONV_Temp (in a : Int8) : Temp is");
  EXPECT_EQ(lines[25], "function CONV_Temp (in a : Speed) : Temp is");
  EXPECT_NE(two.find("function CONV_Speed (in a : Temp) : Speed is\n"
                     "   return Speed (IntToNat (Int (a)))\n"),
            std::string::npos);
  EXPECT_NE(two.find("function CONV_Temp (in a : Speed) : Temp is\n"
                     "   return Temp (NatToInt (Nat (a)))\n"),
            std::string::npos);

  // Two structurally equal entries are one range: no conversion between them.
  const std::string same = written([&] {
    // Equal entries are skipped as sources of each other but are still walked separately, so the
    // twelve predefined conversions come out twice: 24 lines, not 12 and not 26.
    KAV_MEM_LIST list = ranges({range(kSpeed, nat32_), range(kSpeed, nat32_)});
    KAV_COMPILE_KAV_GENERATE_ALL_CONVERSION_FUNCTIONS(list, list, declared_);
  });
  EXPECT_EQ(function_lines(same).size(), 24u);

  // The conversions to one range from the others, walked alone.
  const std::string others = written([&] {
    // The target entry comes from its own range() call and stands second in the list, so the skip
    // is tested by structure and away from the head. This function writes neither the heading nor
    // the predefined conversions.
    KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTIONS(
        "Speed", range(kSpeed, nat32_), ranges({range(kTemp, int32_), range(kSpeed, nat32_)}),
        declared_);
  });
  EXPECT_EQ(others,
            "function CONV_Speed (in a : Temp) : Speed is\n   return Speed (IntToNat (Int (a)))\n"
            "end function\n\n");

  // With no entries not even a heading comment is written.
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_GENERATE_ALL_CONVERSION_FUNCTIONS(ranges({}), ranges({}), declared_);
              KAV_COMPILE_KAV_GENERATE_ALL_OPERATOR_FUNCTIONS(ranges({}), declared_);
            }),
            "");
}

TEST_F(PlomHelpers, OperatorFunctions) {
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_OPERATOR_FUNCTION(nat32_, "Speed", "+"); }),
            "function _+_ (a : Speed, b : Speed) : Speed is\n"
            "   return Speed (Nat (a) + Nat (b))\n"
            "end function\n\n");

  const std::string text = written([&] {
    KAV_COMPILE_KAV_GENERATE_ALL_OPERATOR_FUNCTIONS(
        ranges({range(kSpeed, nat32_), range(kTemp, int32_)}), declared_);
  });
  // Rebuilds one function from range, base and operator: ("Temp", "Int", "mod") gives "function
  // _mod_ (a : Temp, b : Temp) : Temp is" with the body "return Temp (Int (a) mod Int (b))".
  auto function = [](const std::string& r, const std::string& b, const std::string& o) {
    return "function _" + o + "_ (a : " + r + ", b : " + r + ") : " + r + " is\n   return " + r +
           " (" + b + " (a) " + o + " " + b + " (b))\nend function\n\n";
  };
  std::string expected;
  // The output is grouped by range, not by operator: one heading, then the six operators in this
  // fixed order, before the next range starts.
  for (const auto& [r, b] : {std::pair{"Speed", "Nat"}, std::pair{"Temp", "Int"}}) {
    expected += std::string("(* Generated operator functions for type ") + r + " *)\n";
    for (const char* o : {"+", "-", "div", "*", "mod", "**"}) expected += function(r, b, o);
  }
  EXPECT_EQ(text, expected);
}

TEST_F(PlomHelpers, RangeNameLookUp) {
  // The first named type of the number wins.
  KAV_TYPE_LIST list = types({named_type("block", 0), named_type("Speed", kSpeed),
                              named_type("Again", kSpeed), named_type("Temp", kTemp)});
  // A successful look-up must leave the error counter alone, so it is compared with its value from
  // before both calls.
  const int errors = KAV_ERRORS();
  EXPECT_STREQ(KAV_COMPILE_KAV_FIND_RANGE_TYPE_NO(kSpeed, list), "Speed");
  EXPECT_STREQ(KAV_COMPILE_KAV_FIND_RANGE_TYPE_NO(kTemp, list), "Temp");
  EXPECT_EQ(KAV_ERRORS(), errors);

  struct row {
    KAV_TYPE_LIST list;
    std::string error;
  };
  // Puts a predefined type ahead of the matching "Speed". The search gives up at the predefined
  // type and never reaches the match, and the error number tells which type stopped it.
  auto before = [&](KAV_TYPE predefined) {
    return types({named_type("block", 0), predefined, named_type("Speed", kSpeed)});
  };
  const std::vector<row> rows = {
      {types({named_type("block", 0)}), "1"},        {before(KAV_ADT_BASIC_TYPE_BOOL()), "2"},
      {before(KAV_ADT_BASIC_TYPE_NAT()), "3"},       {before(KAV_ADT_BASIC_TYPE_NAT16()), "4"},
      {before(KAV_ADT_BASIC_TYPE_NAT32()), "5"},     {before(KAV_ADT_BASIC_TYPE_INT()), "6"},
      {before(KAV_ADT_BASIC_TYPE_INT16()), "7"},     {before(KAV_ADT_BASIC_TYPE_INT32()), "8"},
      {before(KAV_ADT_BASIC_TYPE_CHARACTER()), "9"}, {before(KAV_ADT_BASIC_TYPE_STRING()), "10"},
  };
  for (const row& r : rows) {
    // Starts as null because EXPECT_STREQ tells null from "", so the check below proves that the
    // look-up returned an empty string.
    ADT_STRING name = nullptr;
    // Read anew for each row, since the errors of earlier rows stay in the counter.
    const int count = KAV_ERRORS();
    EXPECT_EQ(written([&] { name = KAV_COMPILE_KAV_FIND_RANGE_TYPE_NO(kSpeed, r.list); }),
              "** error \n        internal error #" + r.error + "\n\n");
    EXPECT_STREQ(name, "");
    EXPECT_EQ(KAV_ERRORS(), count + 1);

    // The range functions report it once per look-up and go on with an empty name.
    const std::string text = written([&] {
      KAV_COMPILE_KAV_GENERATE_ALL_OPERATOR_FUNCTIONS(ranges({range(kSpeed, nat32_)}), r.list);
    });
    // A prefix check is enough here: the error text stands before the heading, so the name is
    // looked up before anything is written for the range.
    EXPECT_EQ(text.rfind("** error \n        internal error #" + r.error +
                             "\n\n(* Generated operator functions for type  *)\n"
                             "function _+_ (a : , b : ) :  is\n",
                         0),
              0u);
    // One error is from the direct look-up and one from the operator functions, although six of
    // them print the name: a range is looked up once, not per operator.
    EXPECT_EQ(KAV_ERRORS(), count + 2);
  }

  // The range functions name each range as the look-up does: the first named
  // type of its number, and an error for a range whose type comes only after
  // a predefined type.
  const int count = KAV_ERRORS();
  const std::string text = written([&] {
    // Temp is walked first and its type lies behind the predefined one, so its look-up fails with
    // error 2. Speed is found before that point, which shows that one failed range does not stop
    // the next.
    KAV_COMPILE_KAV_GENERATE_ALL_OPERATOR_FUNCTIONS(
        ranges({range(kTemp, int32_), range(kSpeed, nat32_)}),
        types({named_type("block", 0), named_type("Speed", kSpeed), named_type("Again", kSpeed),
               KAV_ADT_BASIC_TYPE_BOOL(), named_type("Temp", kTemp)}));
  });
  EXPECT_EQ(text.rfind("** error \n        internal error #2\n\n"
                       "(* Generated operator functions for type  *)\n",
                       0),
            0u);
  EXPECT_NE(text.find("(* Generated operator functions for type Speed *)\n"
                      "function _+_ (a : Speed, b : Speed) : Speed is\n"),
            std::string::npos);
  EXPECT_EQ(text.find("Again"), std::string::npos);
  EXPECT_EQ(KAV_ERRORS(), count + 1);
}

TEST_F(PlomHelpers, DummyVariablesComeOutReversed) {
  // The one formal here with an initial value, so the last check of this test can tell whether a
  // dummy keeps it.
  KAV_TYPE_VAR x = KAV_ADT_VAR("x", nat32_, KAV_ADT_OPT_INITIALIZATION(name_expression("x0")));
  KAV_TYPE_VAR y = formal("y", KAV_ADT_BASIC_TYPE_BOOL());
  KAV_TYPE_VAR w = formal("w", int32_);
  constexpr arg_flags kUnconnected = {.connected = false, .needs_variable = true};
  // Not connected but needing no variable: argument "e" must yield no dummy, so "DUMMY_IN_P_y" is
  // absent below.
  constexpr arg_flags kDefaulted = {.connected = false, .needs_variable = false};
  KAV_INST_LIST list = instances({
      instance("P", true,
               params({actual(KAV_CHANNEL_KIND_INPUT, "", "_nat32", types({nat32_}),
                              args({in_arg("c", x), in_arg("d", x, kUnconnected),
                                    in_arg("e", y, kDefaulted)})),
                       actual(KAV_CHANNEL_KIND_OUTPUT, "", "_int32", types({int32_}),
                              args({out_arg("o", w, kUnconnected)})),
                       actual(KAV_CHANNEL_KIND_COM_INPUT, "", "_bool", types({}),
                              args({in_arg("r", y, kUnconnected)}))})),
      instance("Q", true,
               params({actual(KAV_CHANNEL_KIND_INPUT, "", "_bool", types({}),
                              args({in_arg("f", y, kUnconnected)}))})),
  });
  struct row {
    KAV_CHANNEL_KIND kind;
    std::vector<std::string> names;
  };
  // Names are built from the formal, not the actual: "d" bound to x gives "DUMMY_IN_P_x". P is
  // walked before Q and each dummy goes to the head, so Q's comes first. The third row asks for a
  // kind that does have an unconnected argument in P and still adds nothing.
  const std::vector<row> rows = {
      {KAV_CHANNEL_KIND_INPUT, {"DUMMY_IN_Q_y", "DUMMY_IN_P_x", "earlier"}},
      {KAV_CHANNEL_KIND_OUTPUT, {"DUMMY_OUT_P_w", "earlier"}},
      {KAV_CHANNEL_KIND_COM_INPUT, {"earlier"}},
      {KAV_CHANNEL_KIND_CONST, {"earlier"}},
  };
  for (const row& r : rows) {
    // The list starts non-empty to show that existing variables are kept and end up behind the
    // dummies.
    KAV_VAR_LIST vars = KAV_ADT_VAR_LIST(formal("earlier", nat32_), KAV_ADT_NIL_VAR_LIST());
    KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS(r.kind, list, vars);
    std::vector<std::string> names;
    // The list ends at a node with another tag, not at a null pointer, so the tag is tested before
    // the VAR_LIST members are read.
    for (KAV_VAR_LIST l = vars; l->tag == KAV_VAR_LIST_TAG; l = l->VAR_LIST.tail) {
      names.push_back(l->VAR_LIST.head->Variable.get());
    }
    EXPECT_EQ(names, r.names) << int(r.kind);
  }

  // A dummy keeps the formal's type and initial value.
  KAV_VAR_LIST vars = KAV_ADT_NIL_VAR_LIST();
  KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS(KAV_CHANNEL_KIND_INPUT, list, vars);
  // Starting from an empty list the result is DUMMY_IN_Q_y, DUMMY_IN_P_x, so the dummy made from x
  // is the second element.
  KAV_TYPE_VAR dummy = vars->VAR_LIST.tail->VAR_LIST.head;
  EXPECT_EQ(KAV_TYPE_EQUAL(dummy->Type, nat32_), 1);
  EXPECT_EQ(KAV_OPT_INITIALIZATION_EQUAL(dummy->Init, x->Init), 1);
}

TEST_F(PlomHelpers, VariableListOfAnExternalCall) {
  KAV_VAR_LIST two = KAV_ADT_VAR_LIST(
      formal("x", nat32_), KAV_ADT_VAR_LIST(formal("y", nat32_), KAV_ADT_NIL_VAR_LIST()));
  // The prefix is repeated before each name and the separator stands between names alone, with
  // none after the last.
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_VAR_LIST("?", two); }), "?VESK_x, ?VESK_y");
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_VAR_LIST("", two); }), "VESK_x, VESK_y");
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_VAR_LIST("?", KAV_ADT_NIL_VAR_LIST()); }), "");
}

}  // namespace
