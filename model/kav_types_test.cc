// Tests of type look-up and comparison: equality of types, range base types,
// look-ups by number and by name in small tables (newest entry first, older
// versions of a table keeping their own answers), and the type checks.
#include "model/kav_types.h"
#include "model/kav_tree_testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr ADT_STRING kFile = "m";
// Helpers stamp this line on the identifiers and literals they build, and error_at_line prints the
// same constant, so expected messages follow if the value changes.
constexpr ADT_NAT kLine = 3;

using Capture = kav_tree_testing::output_capture;

KAV_IDENTIFIER id(ADT_STRING lexeme) {
  return KAV_ADT_IDENTIFIER(lexeme, kFile, kLine);
}

// Two calls with the same arguments give separate nodes, so a test that compares them relies on
// number and name being compared, not on node identity.
KAV_TYPE named(ADT_STRING name, ADT_NAT number) {
  return KAV_ADT_TYPE(id(name), number);
}

KAV_TYPE_LIST types(std::initializer_list<KAV_TYPE> items) {
  KAV_TYPE_LIST list = KAV_ADT_NIL_TYPE_LIST();
  // Lists grow at the head, so the items are added from last to first and the first item written
  // ends up as the head. For example, types({nat32, nat16}) is quoted in a message as "nat32,
  // nat16".
  for (auto it = std::rbegin(items); it != std::rend(items); ++it)
    list = KAV_ADT_TYPE_LIST(*it, list);
  return list;
}

// `number` is the entry's own `No`, apart from any number held inside a named `type`. `extra` is
// the text that the look-up by name turns into an index; the empty default gives index 0.
KAV_TYPE_MEM entry(ADT_STRING name, KAV_TYPE type, ADT_NAT number, ADT_STRING extra = "") {
  return KAV_ADT_MEM(KAV_ADT_VAR(name, type, KAV_ADT_NIL_OPT_INITIALIZATION()), number, extra);
}

/// The table with `items` from its head to its tail.
KAV_MEM_LIST table(std::initializer_list<KAV_TYPE_MEM> items) {
  KAV_MEM_LIST list = KAV_ADT_NIL_MEM_LIST();
  // Filled backwards, so the first item in the braces is the head and counts as the newest entry.
  // A caller that lists two entries with one key must put the one it expects to win first.
  for (auto it = std::rbegin(items); it != std::rend(items); ++it)
    list = KAV_ADT_MEM_LIST(*it, list);
  return list;
}

// Text for failure messages. The name and number may be read only under KAV_TYPE_TAG; a predefined
// type is shown by its bare tag. named("Color", 5) gives "Color/5".
std::string type_text(KAV_TYPE type) {
  return type->tag == KAV_TYPE_TAG
             ? std::string(type->TYPE.name->lexeme) + "/" + std::to_string(type->TYPE.No)
             : std::to_string(type->tag);
}

// Expected output of an internal error, which has no line number in its heading. Tests compare the
// whole captured text with it, so a second message or a changed space also fails.
std::string positionless_error(const std::string& text) {
  return "** error \n        " + text + "\n\n";
}

std::string error_at_line(const std::string& text) {
  return "** error at line " + std::to_string(kLine) + "\n        " + text + "\n\n";
}

// The expression's own type is bool for each kind of literal. Ranges with integer bounds must
// still give nat32 or int32, so the answer has to come from the kind of literal and not from this
// type.
KAV_UNARY_EXPRESSION literal(KAV_LITERAL_CONSTANT constant) {
  return KAV_ADT_UNARY_BASIC_EXPRESSION(
      KAV_ADT_BASIC_EXPRESSION_CONST(constant, KAV_ADT_BASIC_TYPE_BOOL()));
}

KAV_UNARY_EXPRESSION integer(ADT_STRING text) {
  return literal(KAV_ADT_INTEGER_LITERAL_CONSTANT(text, kFile, kLine));
}

// The sign is a node around its operand, not part of the literal's text, so
// minus(minus(integer("1"))) is two operators deep. The range test expects that shape not to count
// as a literal.
KAV_UNARY_EXPRESSION minus(KAV_UNARY_EXPRESSION operand) {
  return KAV_ADT_UNARY_EXPRESSION(KAV_UNARY_OPERATOR_MINES, operand);
}

KAV_UNARY_EXPRESSION plus(KAV_UNARY_EXPRESSION operand) {
  return KAV_ADT_UNARY_EXPRESSION(KAV_UNARY_OPERATOR_PLUS, operand);
}

class KavTypes : public ::testing::Test {
 protected:
  // Google Test makes a new fixture for each test and calls SetUp before its body, so each test
  // starts with its own OSTREL_INIT and does not rely on the order in which the tests run.
  void SetUp() override { OSTREL_INIT(); }
};

TEST_F(KavTypes, CompareTypes) {
  // The named rows change one part at a time: same name with numbers 5 and 8, then same number
  // with another name. A named type called "bool" must differ from the predefined bool whichever
  // side it is on, because the kind of type counts before its text.
  struct Case {
    KAV_TYPE first;
    KAV_TYPE second;
    ADT_BOOL equal;
  } cases[] = {
      {KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_BASIC_TYPE_NAT(), 1},
      {KAV_ADT_BASIC_TYPE_NAT16(), KAV_ADT_BASIC_TYPE_NAT32(), 0},
      {KAV_ADT_BASIC_TYPE_INT32(), KAV_ADT_BASIC_TYPE_NAT32(), 0},
      {named("Color", 5), named("Color", 5), 1},  // two nodes, same number and name
      {named("Color", 5), named("Color", 8), 0},
      {named("Color", 5), named("Colour", 5), 0},
      {named("bool", 0), KAV_ADT_BASIC_TYPE_BOOL(), 0},
      {KAV_ADT_BASIC_TYPE_BOOL(), named("bool", 0), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KAV_COMPILE_KAV_COMPARE_TYPES(c.first, c.second), c.equal)
        << type_text(c.first) << " " << type_text(c.second);
  }
}

TEST_F(KavTypes, IsTypeInList) {
  KAV_TYPE_LIST list = types({KAV_ADT_BASIC_TYPE_CHARACTER(), named("Color", 5)});
  EXPECT_EQ(KAV_COMPILE_KAV_IS_TYPE_IN_LIST(list, named("Color", 5)), 1);
  EXPECT_EQ(KAV_COMPILE_KAV_IS_TYPE_IN_LIST(list, KAV_ADT_BASIC_TYPE_CHARACTER()), 1);
  EXPECT_EQ(KAV_COMPILE_KAV_IS_TYPE_IN_LIST(list, named("Color", 6)), 0);
  EXPECT_EQ(KAV_COMPILE_KAV_IS_TYPE_IN_LIST(list, KAV_ADT_BASIC_TYPE_STRING()), 0);
  EXPECT_EQ(KAV_COMPILE_KAV_IS_TYPE_IN_LIST(KAV_ADT_NIL_TYPE_LIST(), KAV_ADT_BASIC_TYPE_BOOL()), 0);
  // A long list (the declared types of a program) answers the same.
  KAV_TYPE_LIST declared = KAV_ADT_NIL_TYPE_LIST();
  const char* names[] = {"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10", "T11"};
  // Element i gets number 2 + 3 * i, so T0 has 2, T1 has 5 and T11 has 2 + 33 = 35. Adding at the
  // head leaves T0 as the last element, the farthest one for a search from the head.
  for (ADT_NAT i = 0; i < std::size(names); ++i) {
    declared = KAV_ADT_TYPE_LIST(named(names[i], 2 + 3 * i), declared);
  }
  declared = KAV_ADT_TYPE_LIST(KAV_ADT_BASIC_TYPE_INT16(), declared);
  // Some rows mix parts of two real elements: T0 with 5, the number of T1, and T3 with 2, the
  // number of T0. A look-up that matched the number alone or the name alone would accept them.
  struct Case {
    KAV_TYPE type;
    ADT_BOOL found;
  } cases[] = {
      {named("T0", 2), 1},    // the last element
      {named("T11", 35), 1},  // the first named one
      {named("T0", 5), 0},
      {named("T3", 2), 0},
      {named("U0", 2), 0},  // the number and length of T0, another name
      {KAV_ADT_BASIC_TYPE_INT16(), 1},
      {KAV_ADT_BASIC_TYPE_INT32(), 0},
  };
  // Another long list asked in between answers for itself.
  KAV_TYPE_LIST others = KAV_ADT_NIL_TYPE_LIST();
  // These elements carry the same numbers as those of `declared`, 2 to 35, but all share one name,
  // so only the name tells the two lists apart.
  for (ADT_NAT i = 0; i < std::size(names); ++i) {
    others = KAV_ADT_TYPE_LIST(named("U0", 2 + 3 * i), others);
  }
  // Queries alternate between the two lists on each turn. If anything kept from a search of one
  // list were used for the other, U0 with 2 or T0 with 2 would get the wrong answer.
  for (const Case& c : cases) {
    EXPECT_EQ(KAV_COMPILE_KAV_IS_TYPE_IN_LIST(declared, c.type), c.found) << type_text(c.type);
    EXPECT_EQ(KAV_COMPILE_KAV_IS_TYPE_IN_LIST(others, named("U0", 2)), 1);
    EXPECT_EQ(KAV_COMPILE_KAV_IS_TYPE_IN_LIST(others, named("T0", 2)), 0);
  }
}

TEST_F(KavTypes, ExternTypesComeOutReversedWithRepeatsKept) {
  KAV_TYPE_MEM x1 = entry("", named("X", 9), 9);
  KAV_TYPE_MEM declared = entry("", named("D", 11), 11);
  KAV_TYPE_MEM x2 = entry("", named("X", 9), 9);
  KAV_TYPE_MEM y = entry("", named("Y", 14), 14);
  KAV_TYPE_MEM earlier = entry("", named("E", 17), 17);
  // `result` starts with an entry already in it, because the function adds to the list it is
  // given. The entry must still be there afterwards, behind the new ones.
  KAV_MEM_LIST result = table({earlier});
  KAV_COMPILE_KAV_GET_EXTERN_TYPE_LIST(table({x1, declared, x2, y}), types({named("D", 11)}),
                                       result);
  std::vector<KAV_TYPE_MEM> got;
  // A list ends in a node with another tag, not in a null pointer, so the loop tests the tag
  // before it reads head and tail.
  for (KAV_MEM_LIST node = result; node->tag == KAV_MEM_LIST_TAG; node = node->MEM_LIST.tail) {
    got.push_back(node->MEM_LIST.head);
  }
  // Elements are compared as pointers, so x1 and x2, equal in content, must both be there and in
  // this order. The walk meets x1, D, x2, y; D is dropped and each of the others goes to the head,
  // giving y, x2, x1 before `earlier`.
  EXPECT_EQ(got, (std::vector<KAV_TYPE_MEM>{y, x2, x1, earlier}));
}

TEST_F(KavTypes, RangeBaseOfEachType) {
  struct Case {
    KAV_TYPE type;
    unsigned base_tag;
    const char* output;
  } cases[] = {
      {KAV_ADT_BASIC_TYPE_NAT(), KAV_BASIC_TYPE_NAT32_TAG, ""},
      {KAV_ADT_BASIC_TYPE_NAT16(), KAV_BASIC_TYPE_NAT32_TAG, ""},
      {KAV_ADT_BASIC_TYPE_NAT32(), KAV_BASIC_TYPE_NAT32_TAG, ""},
      {KAV_ADT_BASIC_TYPE_INT(), KAV_BASIC_TYPE_INT32_TAG, ""},
      {KAV_ADT_BASIC_TYPE_INT16(), KAV_BASIC_TYPE_INT32_TAG, ""},
      {KAV_ADT_BASIC_TYPE_INT32(), KAV_BASIC_TYPE_INT32_TAG, ""},
      {KAV_ADT_BASIC_TYPE_BOOL(), KAV_BASIC_TYPE_BOOL_TAG, "internal error #73"},
      {KAV_ADT_BASIC_TYPE_CHARACTER(), KAV_BASIC_TYPE_BOOL_TAG, "internal error #74"},
      {KAV_ADT_BASIC_TYPE_STRING(), KAV_BASIC_TYPE_BOOL_TAG, "internal error #75"},
      {named("Speed", 8), KAV_BASIC_TYPE_BOOL_TAG, "internal error #76"},
  };
  for (const Case& c : cases) {
    Capture capture;
    KAV_TYPE base = KAV_COMPILE_KAV_GET_RANGE_TYPE(c.type);
    EXPECT_EQ(base->tag, c.base_tag) << type_text(c.type);
    // An empty `output` means that nothing may be printed. It is tested separately because
    // positionless_error("") would still give the heading and the blank line.
    EXPECT_EQ(capture.text(), *c.output ? positionless_error(c.output) : "") << type_text(c.type);
  }
}

TEST_F(KavTypes, RangeBaseOfBounds) {
  KAV_UNARY_EXPRESSION character = literal(KAV_ADT_CHARACTER_LITERAL_CONSTANT("'a'", kFile, kLine));
  KAV_UNARY_EXPRESSION text = literal(KAV_ADT_STRING_LITERAL_CONSTANT("s", kFile, kLine));
  KAV_UNARY_EXPRESSION yes = literal(KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("true", kFile, kLine));
  KAV_UNARY_EXPRESSION no = literal(KAV_ADT_BOOL_FALSE_LITERAL_CONSTANT("false", kFile, kLine));
  // An identifier is a bound that is no literal: the result is bool without a message. A character
  // bound gives bool too, so only the captured output tells these two outcomes apart.
  KAV_UNARY_EXPRESSION name = KAV_ADT_UNARY_BASIC_EXPRESSION(
      KAV_ADT_BASIC_EXPRESSION(id("x"), KAV_ADT_BASIC_TYPE_BOOL(), 5));
  // Only the low bound's sign matters: 5 .. -3 gives nat32, while -5 .. 5 gives int32. Codes 26 to
  // 29 belong to a high bound of the wrong kind after an integer low bound, and 30 to 33 to the
  // low bound. With characters on both sides the code is 30, so the low bound is judged first.
  struct Case {
    const char* what;
    KAV_UNARY_EXPRESSION low;
    KAV_UNARY_EXPRESSION high;
    unsigned base_tag;
    const char* output;
  } cases[] = {
      {"0 .. 10", integer("0"), integer("10"), KAV_BASIC_TYPE_NAT32_TAG, ""},
      {"+3 .. 4", plus(integer("3")), integer("4"), KAV_BASIC_TYPE_NAT32_TAG, ""},
      {"5 .. -3", integer("5"), minus(integer("3")), KAV_BASIC_TYPE_NAT32_TAG, ""},
      {"-5 .. 5", minus(integer("5")), integer("5"), KAV_BASIC_TYPE_INT32_TAG, ""},
      {"0 .. x", integer("0"), name, KAV_BASIC_TYPE_BOOL_TAG, ""},
      {"- -1 .. 2", minus(minus(integer("1"))), integer("2"), KAV_BASIC_TYPE_BOOL_TAG, ""},
      {"0 .. 'a'", integer("0"), character, KAV_BASIC_TYPE_BOOL_TAG, "internal error #26"},
      {"0 .. \"s\"", integer("0"), text, KAV_BASIC_TYPE_BOOL_TAG, "internal error #27"},
      {"0 .. true", integer("0"), yes, KAV_BASIC_TYPE_BOOL_TAG, "internal error #28"},
      {"0 .. false", integer("0"), no, KAV_BASIC_TYPE_BOOL_TAG, "internal error #29"},
      {"'a' .. 'z'", character, character, KAV_BASIC_TYPE_BOOL_TAG, "internal error #30"},
      {"\"s\" .. 0", text, integer("0"), KAV_BASIC_TYPE_BOOL_TAG, "internal error #31"},
      {"true .. 0", yes, integer("0"), KAV_BASIC_TYPE_BOOL_TAG, "internal error #32"},
      {"false .. 1", no, integer("1"), KAV_BASIC_TYPE_BOOL_TAG, "internal error #33"},
  };
  for (const Case& c : cases) {
    Capture capture;
    KAV_TYPE base = KAV_COMPILE_KAV_FIND_RANGE_TYPE(c.low, c.high);
    EXPECT_EQ(base->tag, c.base_tag) << c.what;
    EXPECT_EQ(capture.text(), *c.output ? positionless_error(c.output) : "") << c.what;
  }
}

TEST_F(KavTypes, FindByNumberNewestFirst) {
  KAV_TYPE_MEM old_five = entry("v", KAV_ADT_BASIC_TYPE_INT(), 5);
  KAV_TYPE_MEM eight = entry("w", KAV_ADT_BASIC_TYPE_BOOL(), 8);
  KAV_TYPE_MEM new_five = entry("u", KAV_ADT_BASIC_TYPE_NAT(), 5);
  // Number 5 occurs twice with different types, nat at the head and int at the tail, so the type
  // returned shows which entry was chosen.
  KAV_MEM_LIST list = table({new_five, eight, old_five});
  struct Case {
    ADT_NAT number;
    ADT_BOOL found;
    unsigned tag;
  } cases[] = {
      {5, 1, KAV_BASIC_TYPE_NAT_TAG},
      {8, 1, KAV_BASIC_TYPE_BOOL_TAG},
      {11, 0, KAV_BASIC_TYPE_BOOL_TAG},
      {0, 0, KAV_BASIC_TYPE_BOOL_TAG},
  };
  for (const Case& c : cases) {
    // `found` starts at 2, which matches neither expected value, so a look-up that leaves it unset
    // fails. `type` is read after a miss as well, so the look-up must always store a type, bool
    // when there is no entry.
    ADT_BOOL found = 2;
    KAV_TYPE type = nullptr;
    KAV_COMPILE_KAV_FIND_TYPE_BY_NO(c.number, list, found, type);
    EXPECT_EQ(found, c.found) << c.number;
    EXPECT_EQ(type->tag, c.tag) << c.number;
  }
  ADT_BOOL found = 2;
  KAV_TYPE type = nullptr;
  // An empty table is a nil list, not a null pointer, and must answer like any other miss.
  KAV_COMPILE_KAV_FIND_TYPE_BY_NO(5, KAV_ADT_NIL_MEM_LIST(), found, type);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(type->tag, KAV_BASIC_TYPE_BOOL_TAG);
}

TEST_F(KavTypes, EveryVersionOfATableKeepsItsOwnAnswer) {
  // base <- grown (newer entry for 5) and base <- branch (another newer entry);
  // each list answers as a search from its own head would.
  KAV_MEM_LIST base = table({entry("a", KAV_ADT_BASIC_TYPE_INT(), 5)});
  // Tables share their tails: `base` is the end of `grown`, `longer` and `branch`. Adding an entry
  // makes a new head and must leave the answers of the older lists as they were.
  KAV_MEM_LIST grown = KAV_ADT_MEM_LIST(entry("b", KAV_ADT_BASIC_TYPE_NAT(), 5), base);
  KAV_MEM_LIST longer = KAV_ADT_MEM_LIST(entry("c", KAV_ADT_BASIC_TYPE_STRING(), 8), grown);
  KAV_MEM_LIST branch = KAV_ADT_MEM_LIST(entry("d", KAV_ADT_BASIC_TYPE_CHARACTER(), 5), base);
  // The order of the rows matters. `longer` is asked first, so entries newer than `base` and
  // `grown` have already been seen when those are asked. Then base 5 must still give int and grown
  // 8 must not be found. `branch` also leaves from `base` but shares none of the newer entries of
  // `grown`.
  struct Case {
    const char* what;
    KAV_MEM_LIST list;
    ADT_NAT number;
    ADT_BOOL found;
    unsigned tag;
  } cases[] = {
      {"longer 5", longer, 5, 1, KAV_BASIC_TYPE_NAT_TAG},
      {"base 5", base, 5, 1, KAV_BASIC_TYPE_INT_TAG},
      {"grown 8", grown, 8, 0, KAV_BASIC_TYPE_BOOL_TAG},
      {"branch 5", branch, 5, 1, KAV_BASIC_TYPE_CHARACTER_TAG},
      {"grown 5", grown, 5, 1, KAV_BASIC_TYPE_NAT_TAG},
      {"longer 8", longer, 8, 1, KAV_BASIC_TYPE_STRING_TAG},
      {"branch 8", branch, 8, 0, KAV_BASIC_TYPE_BOOL_TAG},
      {"base 5 again", base, 5, 1, KAV_BASIC_TYPE_INT_TAG},
  };
  for (const Case& c : cases) {
    ADT_BOOL found = 2;
    KAV_TYPE type = nullptr;
    KAV_COMPILE_KAV_FIND_TYPE_BY_NO(c.number, c.list, found, type);
    EXPECT_EQ(found, c.found) << c.what;
    EXPECT_EQ(type->tag, c.tag) << c.what;
  }
}

TEST_F(KavTypes, LongTablesGrownInStepsAnswerAsASearchFromTheHead) {
  // Entry j (1 = oldest) has number kFirstNumber + j % kNumbers, name "k" + j % kNames
  // and the named type of number j that identifies it. The table is searched
  // after every kStep entries, and its older versions again at the end: the
  // answer is always the newest entry j <= the version's length with the key.
  constexpr int kEntries = 300;
  constexpr int kStep = 25;
  constexpr ADT_NAT kFirstNumber = 1000;
  // 37 and 41 have no common factor, so a pair of number and name comes back only after 37 * 41 =
  // 1517 entries. Among 300 entries each pair occurs at most once, while each number and each name
  // alone occurs at least seven times.
  constexpr int kNumbers = 37;
  constexpr int kNames = 41;
  std::vector<std::string> names;
  // All names are made before the first c_str() is taken, and the vector lives until the test
  // ends, so the pointers handed to the entries stay valid. Adding names later could move the
  // strings.
  for (int r = 0; r < kNames; ++r) names.push_back(std::string("k").append(std::to_string(r)));
  auto number_of = [&](int j) { return kFirstNumber + static_cast<ADT_NAT>(j % kNumbers); };
  std::vector<KAV_MEM_LIST> versions;  // versions[v] holds (v + 1) * kStep entries
  // Compares the look-ups with a plain scan over the entry numbers, which needs no list. With
  // length 50 and r = 3, entries 3 and 40 have number 1003; the scan keeps 40, so the type found
  // must carry number 40.
  auto check_version = [&](KAV_MEM_LIST list, int length) {
    for (int r = 0; r <= kNumbers; ++r) {  // r == kNumbers: a number no entry has
      // Entries are counted from 1, which leaves 0 free to mean that no entry has the key.
      int newest = 0;
      for (int j = 1; j <= length; ++j)
        if (j % kNumbers == r) newest = j;
      ADT_BOOL found = 2;
      KAV_TYPE type = nullptr;
      KAV_COMPILE_KAV_FIND_TYPE_BY_NO(kFirstNumber + r, list, found, type);
      // A failed ASSERT leaves only this lambda, before the type is read as a named one; the test
      // itself goes on with the next version.
      ASSERT_EQ(found, newest != 0 ? 1 : 0) << length << " number " << r;
      if (newest != 0) {
        EXPECT_EQ(type->TYPE.No, static_cast<ADT_NAT>(newest)) << length;
      }
    }
    for (int r = 0; r < kNames; ++r) {
      // Three kinds of query for each name: any number, the number of entry r, and the number
      // after it. Entry 3 is k3 with 1003, but k3 with 1004 would first occur at entry 3 + 41 * 28
      // = 1151, beyond the 300 made. The last query is thus a miss, though the name and the number
      // both occur on their own.
      for (ADT_NAT type_number : {ADT_NAT{0}, number_of(r), number_of(r + 1)}) {
        int newest = 0;
        for (int j = 1; j <= length; ++j)
          if (j % kNames == r && (type_number == 0 || number_of(j) == type_number)) newest = j;
        ADT_BOOL found = 2;
        KAV_TYPE type = nullptr;
        ADT_NAT number = 99;
        ADT_NAT index = 99;
        KAV_COMPILE_KAV_FIND_TYPE_BY_NAME(names[r].c_str(), type_number, list, found, type, number,
                                          index);
        std::string what = names[r] + " of " + std::to_string(type_number);
        ASSERT_EQ(found, newest != 0 ? 1 : 0) << what << " in " << length;
        if (newest == 0) continue;
        EXPECT_EQ(type->TYPE.No, static_cast<ADT_NAT>(newest)) << what;
        EXPECT_EQ(number, number_of(newest)) << what;
      }
    }
  };
  KAV_MEM_LIST list = KAV_ADT_NIL_MEM_LIST();
  for (int j = 1; j <= kEntries; ++j) {
    // The type's number is the entry's position j, unique in the table, so a check can tell
    // exactly which entry was returned, not just that its key was right.
    KAV_TYPE type = named("t", static_cast<ADT_NAT>(j));
    list = KAV_ADT_MEM_LIST(entry(names[j % kNames].c_str(), type, number_of(j)), list);
    // No look-up happens between steps, so each search meets 25 entries added since the last one
    // and must take them all into account.
    if (j % kStep != 0) continue;
    versions.push_back(list);
    check_version(list, j);
  }
  // The second pass asks the short versions after the longest has been searched. versions[0] has
  // 25 entries and must give nothing from entries 26 to 300.
  for (size_t v = 0; v < versions.size(); ++v)
    check_version(versions[v], static_cast<int>(v + 1) * kStep);
}

TEST_F(KavTypes, FindTypeIdReportsUnknownNumbers) {
  KAV_MEM_LIST list = table({entry("v", KAV_ADT_BASIC_TYPE_NAT16(), 4)});
  // The message needs both an unknown number other than 0 and `report`: 7 is reported or silent
  // depending on the flag, and 0 stays silent even with it set.
  struct Case {
    ADT_NAT number;
    ADT_BOOL report;
    ADT_BOOL found;
    const char* output;
  } cases[] = {
      {4, 1, 1, ""},
      {7, 1, 0, "a type does not exist (identifier x)"},
      {7, 0, 0, ""},
      {0, 1, 0, ""},
  };
  for (const Case& c : cases) {
    Capture capture;
    ADT_BOOL found = 2;
    KAV_TYPE type = nullptr;
    KAV_COMPILE_KAV_FIND_TYPE_ID(c.number, list, c.report, id("x"), found, type);
    EXPECT_EQ(found, c.found) << c.number;
    EXPECT_EQ(type->tag, c.found == 1 ? KAV_BASIC_TYPE_NAT16_TAG : KAV_BASIC_TYPE_BOOL_TAG);
    EXPECT_EQ(capture.text(), *c.output ? error_at_line(c.output) : "") << c.number;
  }
}

TEST_F(KavTypes, FindByNameGivesTypeNumberAndIndex) {
  KAV_MEM_LIST records = table({
      entry("f", KAV_ADT_BASIC_TYPE_NAT(), 7, "3"),
      entry("g", KAV_ADT_BASIC_TYPE_INT(), 7, ""),
      entry("f", KAV_ADT_BASIC_TYPE_CHARACTER(), 9, "12"),
      entry("h", KAV_ADT_BASIC_TYPE_BOOL(), 7, "x1"),
      entry("k", KAV_ADT_BASIC_TYPE_BOOL(), 7, "-4"),
      entry("m", KAV_ADT_BASIC_TYPE_BOOL(), 7, "99999999999"),
      entry("f", KAV_ADT_BASIC_TYPE_STRING(), 7, "30"),
  });
  // The two fields f of record 7 have index texts "3" and "30", so the index also shows which was
  // taken. Text that is empty, "x1", "-4" or above 4294967295 gives index 0 with `found` still
  // true, so index 0 alone does not mean a miss.
  struct Case {
    ADT_STRING name;
    ADT_NAT type_number;
    ADT_BOOL found;
    unsigned tag;
    ADT_NAT number;
    ADT_NAT index;
  } cases[] = {
      {"f", 7, 1, KAV_BASIC_TYPE_NAT_TAG, 7, 3},  // the newest of two fields f of 7
      {"f", 0, 1, KAV_BASIC_TYPE_NAT_TAG, 7, 3},  // any record: the first from the head
      {"f", 9, 1, KAV_BASIC_TYPE_CHARACTER_TAG, 9, 12},
      {"g", 7, 1, KAV_BASIC_TYPE_INT_TAG, 7, 0},   // empty text
      {"h", 7, 1, KAV_BASIC_TYPE_BOOL_TAG, 7, 0},  // no number
      {"k", 7, 1, KAV_BASIC_TYPE_BOOL_TAG, 7, 0},  // negative
      {"m", 7, 1, KAV_BASIC_TYPE_BOOL_TAG, 7, 0},  // beyond 32 bits
      {"f", 8, 0, KAV_BASIC_TYPE_BOOL_TAG, 0, 0},  // no field f in record 8
      {"z", 0, 0, KAV_BASIC_TYPE_BOOL_TAG, 0, 0},
  };
  for (const Case& c : cases) {
    Capture capture;
    ADT_BOOL found = 2;
    KAV_TYPE type = nullptr;
    // Both outputs start at 99, a value no row expects, so the rows that are not found prove that
    // they are set back to 0.
    ADT_NAT number = 99;
    ADT_NAT index = 99;
    KAV_COMPILE_KAV_FIND_TYPE_BY_NAME(c.name, c.type_number, records, found, type, number, index);
    std::string what = std::string(c.name) + "/" + std::to_string(c.type_number);
    EXPECT_EQ(found, c.found) << what;
    EXPECT_EQ(type->tag, c.tag) << what;
    EXPECT_EQ(number, c.number) << what;
    EXPECT_EQ(index, c.index) << what;
    EXPECT_EQ(capture.text(), "") << what;
  }
}

TEST_F(KavTypes, ExpectedAndExistingTypes) {
  KAV_TYPE_LIST expected = types({KAV_ADT_BASIC_TYPE_NAT32(), KAV_ADT_BASIC_TYPE_NAT16()});
  // The list searched and the list quoted are separate arguments. With an empty quoted list the
  // message stops after "found". Rows for the existence check leave `message_types` null, as that
  // call does not take it.
  struct Case {
    const char* what;
    bool existing;  // KAV_COMPILE_KAV_CHECK_EXISTING_TYPE, else the expected-type check
    KAV_TYPE type;
    KAV_TYPE_LIST list;
    KAV_TYPE_LIST message_types;
    ADT_BOOL ok;
    const char* output;
  } cases[] = {
      {"expected", false, KAV_ADT_BASIC_TYPE_NAT16(), expected, expected, 1, ""},
      {"unexpected", false, KAV_ADT_BASIC_TYPE_BOOL(), expected, expected, 0,
       "unexpected type bool found. Expected type(s): nat32, nat16"},
      {"unexpected, nothing quoted", false, named("Color", 5), expected, KAV_ADT_NIL_TYPE_LIST(), 0,
       "unexpected type Color found"},
      {"existing", true, named("Color", 5), types({named("Color", 5)}), nullptr, 1, ""},
      {"not existing", true, named("Color", 5), expected, nullptr, 0,
       "a type does not exist (Color for identifier x)"},
  };
  for (const Case& c : cases) {
    Capture capture;
    ADT_BOOL ok =
        c.existing ? KAV_COMPILE_KAV_CHECK_EXISTING_TYPE(c.type, c.list, id("x"))
                   : KAV_COMPILE_KAV_CHECK_EXPECTED_TYPE(c.type, c.list, c.message_types, id("x"));
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(capture.text(), *c.output ? error_at_line(c.output) : "") << c.what;
  }
}

TEST_F(KavTypes, CheckTypeFindsNamedTypesFirst) {
  KAV_TYPE color = named("Color", 5);
  KAV_TYPE_LIST expected = types({KAV_ADT_BASIC_TYPE_NAT(), named("Color", 5)});
  KAV_MEM_LIST table_with_color = table({entry("", named("Color", 5), 5)});
  // Same number as Color but another name, so the look-up by number succeeds and the comparison of
  // the types must then fail.
  KAV_MEM_LIST table_with_other = table({entry("", named("Colour", 5), 5)});
  // Shape, when unknown, is not among the expected types either, yet only the first message may
  // appear: a failed existence check ends the work. In the last row the table has no entry 8, so
  // the candidates decide that Shape exists, and the second check then rejects it.
  struct Case {
    const char* what;
    KAV_TYPE type;
    KAV_TYPE_LIST candidates;
    KAV_MEM_LIST table;
    ADT_BOOL ok;
    const char* output;
  } cases[] = {
      {"predefined, expected", KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_TYPE_LIST(),
       KAV_ADT_NIL_MEM_LIST(), 1, ""},
      {"predefined, unexpected", KAV_ADT_BASIC_TYPE_CHARACTER(), KAV_ADT_NIL_TYPE_LIST(),
       KAV_ADT_NIL_MEM_LIST(), 0, "unexpected type char found. Expected type(s): nat, Color"},
      {"named, found in the table", color, KAV_ADT_NIL_TYPE_LIST(), table_with_color, 1, ""},
      {"named, among the candidates", color, types({color}), KAV_ADT_NIL_MEM_LIST(), 1, ""},
      // The table's entry replaces the candidates.
      {"named, the table's entry differs", color, types({color}), table_with_other, 0,
       "a type does not exist (Color for identifier x)"},
      {"named, unknown: one message only", named("Shape", 8), KAV_ADT_NIL_TYPE_LIST(),
       table_with_color, 0, "a type does not exist (Shape for identifier x)"},
      {"named, known but unexpected", named("Shape", 8), types({named("Shape", 8)}),
       table_with_color, 0, "unexpected type Shape found. Expected type(s): nat, Color"},
  };
  for (const Case& c : cases) {
    Capture capture;
    ADT_BOOL ok = KAV_COMPILE_KAV_CHECK_TYPE(c.type, expected, c.candidates, id("x"), c.table);
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(capture.text(), *c.output ? error_at_line(c.output) : "") << c.what;
  }
}

// The check against one expected type behaves as the check against the list
// holding only that type.
TEST_F(KavTypes, CheckOneTypeIsTheCheckAgainstAOneTypeList) {
  KAV_TYPE color = named("Color", 5);
  KAV_MEM_LIST table_with_color = table({entry("", named("Color", 5), 5)});
  // In the last row the type equals the expected one and still fails, since Shape is not in the
  // table. Being equal to what is expected does not replace the check that a named type exists.
  struct Case {
    const char* what;
    KAV_TYPE type;
    KAV_TYPE expected;
    ADT_BOOL ok;
    const char* output;
  } cases[] = {
      {"predefined, expected", KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_BASIC_TYPE_NAT(), 1, ""},
      {"predefined, unexpected", KAV_ADT_BASIC_TYPE_CHARACTER(), KAV_ADT_BASIC_TYPE_NAT(), 0,
       "unexpected type char found. Expected type(s): nat"},
      {"named, found and expected", color, named("Color", 5), 1, ""},
      {"named, found but unexpected", color, KAV_ADT_BASIC_TYPE_NAT(), 0,
       "unexpected type Color found. Expected type(s): nat"},
      {"named, unknown: one message only", named("Shape", 8), named("Shape", 8), 0,
       "a type does not exist (Shape for identifier x)"},
  };
  for (const Case& c : cases) {
    Capture capture;
    // The candidates are empty in all rows, so a named type can be known only through the table.
    ADT_BOOL ok = KAV_COMPILE_KAV_CHECK_ONE_TYPE(c.type, c.expected, KAV_ADT_NIL_TYPE_LIST(),
                                                 id("x"), table_with_color);
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(capture.text(), *c.output ? error_at_line(c.output) : "") << c.what;
  }
}

// No identifier is passed, so the line in the message can come only from the literal.
TEST_F(KavTypes, CheckTypeLiteralTakesThePositionOfTheLiteral) {
  Capture capture;
  ADT_BOOL ok = KAV_COMPILE_KAV_CHECK_TYPE_LITERAL(
      KAV_ADT_BASIC_TYPE_STRING(), types({KAV_ADT_BASIC_TYPE_INT()}), KAV_ADT_NIL_TYPE_LIST(),
      KAV_ADT_STRING_LITERAL_CONSTANT("hello", kFile, kLine), KAV_ADT_NIL_MEM_LIST());
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(capture.text(), error_at_line("unexpected type string found. Expected type(s): int"));
}

}  // namespace
