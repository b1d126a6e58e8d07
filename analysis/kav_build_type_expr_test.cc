// Tests of expression typing on hand-built expressions and tables: the types
// written into literals and names, the operator rules and their messages, the
// operand forms, calls of type names, and very deep and very long expressions.
#include "analysis/kav_build_type_expr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_tree_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;

constexpr ADT_NAT kLine = 7;
constexpr ADT_NAT kX = 4;
constexpr ADT_NAT kY = 7;
constexpr ADT_NAT kR = 10;
constexpr ADT_NAT kBuf = 11;
constexpr ADT_NAT kColor = 8;
constexpr ADT_NAT kRec = 14;
constexpr ADT_NAT kRange = 17;
constexpr ADT_NAT kLiteralA = 2;
constexpr ADT_NAT kLiteralB = 5;
constexpr ADT_NAT kIndexA = 20;
constexpr ADT_NAT kIndexB = 23;
constexpr ADT_NAT kField = 30;
constexpr ADT_NAT kOtherRecord = 15;

const char kNotFound[] =
    "** warning at line 7\n        a type has not been found. An error could be raised at "
    "runtime\n\n";

KAV_IDENTIFIER at() {
  return KAV_ADT_IDENTIFIER("w", "", kLine);
}
KAV_TYPE nat() {
  return KAV_ADT_BASIC_TYPE_NAT();
}
KAV_TYPE boolean() {
  return KAV_ADT_BASIC_TYPE_BOOL();
}
KAV_TYPE color() {
  return named_type("Color", kColor);
}
KAV_TYPE rec() {
  return named_type("Rec", kRec);
}
KAV_TYPE buf() {
  return named_type("Buf", kBuf);
}
KAV_TYPE range() {
  return named_type("R", kRange);
}

KAV_TYPE_MEM mem(ADT_STRING name, KAV_TYPE type, ADT_NAT no, ADT_STRING text = "") {
  return KAV_ADT_MEM(var(name, type), no, text);
}
KAV_MEM_LIST mems(std::initializer_list<KAV_TYPE_MEM> items) {
  return list_of(items, KAV_ADT_MEM_LIST, KAV_ADT_NIL_MEM_LIST());
}

// A named operand with its binding number, and an integer literal.
KAV_BASIC_EXPRESSION name(ADT_STRING lexeme, ADT_NAT no) {
  return KAV_ADT_BASIC_EXPRESSION(id(lexeme), KAV_ADT_BASIC_TYPE_BOOL(), no);
}
KAV_BASIC_EXPRESSION literal(ADT_STRING text) {
  return KAV_ADT_BASIC_EXPRESSION_CONST(KAV_ADT_INTEGER_LITERAL_CONSTANT(text, "", kLine),
                                        KAV_ADT_BASIC_TYPE_BOOL());
}
KAV_BASIC_EXPRESSION character(ADT_STRING text) {
  return KAV_ADT_BASIC_EXPRESSION_CONST(KAV_ADT_CHARACTER_LITERAL_CONSTANT(text, "", kLine),
                                        KAV_ADT_BASIC_TYPE_BOOL());
}
KAV_BASIC_EXPRESSION call(ADT_STRING function, ADT_NAT no,
                          std::initializer_list<KAV_EXPRESSION> args) {
  return KAV_ADT_BASIC_EXPRESSION_CALL(
      id(function), list_of(args, KAV_ADT_EXPRESSION_LIST, KAV_ADT_NIL_EXPRESSION_LIST()), no, 0,
      0);
}
KAV_EXPRESSION one(KAV_BASIC_EXPRESSION operand) {
  return expression(unary(operand));
}

std::string type_name(KAV_TYPE type) {
  return KAV_COMPILE_KAV_GET_TYPE_NAME(type);
}

class BuildTypeExpr : public ::testing::Test {
 protected:
  void SetUp() override {
    OSTREL_INIT();
    tables.types =
        list_of({color(), rec(), buf(), range()}, KAV_ADT_TYPE_LIST, KAV_ADT_NIL_TYPE_LIST());
    tables.arrays = mems({mem("Buf", nat(), kBuf, "3")});
    tables.ranges = mems({mem("R", KAV_ADT_BASIC_TYPE_NAT32(), kRange)});
    tables.enums = mems({mem("b", color(), kColor, "23"), mem("a", color(), kColor, "20")});
    tables.records = mems({mem("f", nat(), kRec, "30"), mem("g2", nat(), kRec, "31")});
    tables.extern_types = KAV_ADT_NIL_MEM_LIST();
    tables.variables = KAV_ADT_NIL_MEM_LIST();
  }
  void variable(ADT_STRING name, ADT_NAT no, KAV_TYPE type) {
    tables.variables = KAV_ADT_MEM_LIST(mem(name, type, no), tables.variables);
  }
  // Types `e` with `expected` imposed; the messages written.
  std::string typed(KAV_EXPRESSION e, KAV_TYPE expected, bool imposed = true) {
    output_capture capture;
    KAV_COMPILE_KAV_BUILD_TYPE_EXPRESSION(e, expected, imposed ? 1 : 0, at(), tables, type, found);
    return capture.text();
  }

  KAV_TYPE_TABLES tables{};
  KAV_TYPE type = nullptr;
  ADT_BOOL found = 0;
};

TEST_F(BuildTypeExpr, ContextTypesTheLiterals) {
  // x + 1 as nat16 with x nat16: the literal takes nat16.
  variable("x", kX, KAV_ADT_BASIC_TYPE_NAT16());
  KAV_BASIC_EXPRESSION one_literal = literal("1");
  EXPECT_EQ(typed(expression(unary(name("x", kX)), {{KAV_BINARY_OPERATOR_ADD, unary(one_literal)}}),
                  KAV_ADT_BASIC_TYPE_NAT16()),
            "");
  EXPECT_EQ(type_name(one_literal->BASIC_EXPRESSION_CONST.type), "nat16");
  EXPECT_EQ(found, 1);

  // 1 + 2 as nat: both nat. 1 < 2 as bool: both int32 through the default.
  for (KAV_BINARY_OPERATOR op : {KAV_BINARY_OPERATOR_ADD, KAV_BINARY_OPERATOR_LESS}) {
    KAV_BASIC_EXPRESSION a = literal("1");
    KAV_BASIC_EXPRESSION b = literal("2");
    const bool sum = op == KAV_BINARY_OPERATOR_ADD;
    EXPECT_EQ(typed(expression(unary(a), {{op, unary(b)}}), sum ? nat() : boolean()), "");
    const char* expected = sum ? "nat" : "int32";
    EXPECT_EQ(type_name(a->BASIC_EXPRESSION_CONST.type), expected);
    EXPECT_EQ(type_name(b->BASIC_EXPRESSION_CONST.type), expected);
  }
}

TEST_F(BuildTypeExpr, EnumerationLiteralsFindTheirType) {
  // a < b: the type comes from the left literal; both get their indexes.
  KAV_BASIC_EXPRESSION a = name("a", kLiteralA);
  KAV_BASIC_EXPRESSION b = name("b", kLiteralB);
  EXPECT_EQ(typed(expression(unary(a), {{KAV_BINARY_OPERATOR_LESS, unary(b)}}), boolean()), "");
  EXPECT_EQ(type_name(a->BASIC_EXPRESSION.type), "Color");
  EXPECT_EQ(a->BASIC_EXPRESSION.No, kIndexA);
  EXPECT_EQ(type_name(b->BASIC_EXPRESSION.type), "Color");
  EXPECT_EQ(b->BASIC_EXPRESSION.No, kIndexB);
}

TEST_F(BuildTypeExpr, OperatorRules) {
  variable("x", kX, KAV_ADT_BASIC_TYPE_INT());
  variable("y", kY, KAV_ADT_BASIC_TYPE_INT());
  EXPECT_EQ(
      typed(expression(unary(name("x", kX)), {{KAV_BINARY_OPERATOR_MOD, unary(name("y", kY))}}),
            KAV_ADT_BASIC_TYPE_INT()),
      "** error at line 7\n        operator % is not defined for type int\n\n");

  variable("p", kR, boolean());
  EXPECT_EQ(
      typed(expression(unary(name("p", kR)), {{KAV_BINARY_OPERATOR_AND, unary(name("p", kR))}}),
            KAV_ADT_BASIC_TYPE_INT()),
      std::string("** error at line 7\n        operator and is not defined for type int\n\n") +
          "** error at line 7\n        unexpected type bool found. Expected type(s): int\n\n"
          "** error at line 7\n        unexpected type bool found. Expected type(s): int\n\n" +
          kNotFound);

  // abs as nat16 types its operand as int16.
  KAV_BASIC_EXPRESSION five = literal("5");
  EXPECT_EQ(
      typed(expression(unary(KAV_UNARY_OPERATOR_ABS, unary(five))), KAV_ADT_BASIC_TYPE_NAT16()),
      "");
  EXPECT_EQ(type_name(five->BASIC_EXPRESSION_CONST.type), "int16");

  // A cast of a bare literal finds no type for it.
  EXPECT_EQ(typed(expression(unary(KAV_UNARY_OPERATOR_NAT, unary(literal("5")))), nat()),
            kNotFound);
  EXPECT_EQ(type_name(type), "nat");
}

TEST_F(BuildTypeExpr, HintsAreNotHeldAgainstOperands) {
  variable("x", kX, KAV_ADT_BASIC_TYPE_INT());
  variable("buf", kY, buf());
  variable("i", kR, nat());
  // -x < 0, buf[i] == 0, R (i) > 3 and 'a' < 'b' as conditions.
  EXPECT_EQ(typed(expression(unary(KAV_UNARY_OPERATOR_MINES, unary(name("x", kX))),
                             {{KAV_BINARY_OPERATOR_LESS, unary(literal("0"))}}),
                  boolean()),
            "");
  KAV_BASIC_EXPRESSION element =
      KAV_ADT_BASIC_EXPRESSION_ARRAY(id("buf"), one(name("i", kR)), kY, 0);
  EXPECT_EQ(typed(expression(unary(element), {{KAV_BINARY_OPERATOR_EQUAL, unary(literal("0"))}}),
                  boolean()),
            "");
  EXPECT_EQ(element->BASIC_EXPRESSION_ARRAY.flag, 1);  // a nat index is converted
  KAV_BASIC_EXPRESSION conversion = call("R", kRange, {one(name("i", kR))});
  EXPECT_EQ(typed(expression(unary(conversion), {{KAV_BINARY_OPERATOR_GREAT, unary(literal("3"))}}),
                  boolean()),
            "");
  EXPECT_EQ(conversion->BASIC_EXPRESSION_CALL.conversion, 1);
  KAV_BASIC_EXPRESSION a = character("'a'");
  EXPECT_EQ(
      typed(expression(unary(a), {{KAV_BINARY_OPERATOR_LESS, unary(character("'b'"))}}), boolean()),
      "");
  EXPECT_EQ(type_name(a->BASIC_EXPRESSION_CONST.type), "char");
}

TEST_F(BuildTypeExpr, FieldsAndCallsOfTypeNames) {
  variable("r", kX, rec());
  KAV_BASIC_EXPRESSION field = field_operand("r", "f");
  field->BASIC_EXPRESSION_FIELD.No = kX;
  EXPECT_EQ(typed(one(field), nat()), "");
  EXPECT_EQ(field->BASIC_EXPRESSION_FIELD.field->No, kField);
  KAV_BASIC_EXPRESSION other = field_operand("r", "g");
  other->BASIC_EXPRESSION_FIELD.No = kX;
  EXPECT_EQ(typed(one(other), nat()),
            "** m.vesk : error at line 1\n        unknown field g for type Rec\n\n");

  // An array type of size 3 takes 1 or 3 arguments.
  const std::string count =
      "** m.vesk : error at line 1\n        incorrect number of arguments when calling type "
      "function Buf\n\n";
  EXPECT_EQ(typed(one(call("Buf", kBuf, {one(literal("1"))})), buf()), "");
  EXPECT_EQ(typed(one(call("Buf", kBuf, {one(literal("1")), one(literal("2"))})), buf()), count);
  EXPECT_EQ(typed(one(call("Buf", kBuf, {one(literal("1")), one(literal("2")), one(literal("3"))})),
                  buf()),
            "");
  // A record built with more arguments than fields.
  EXPECT_EQ(typed(one(call("Rec", kRec, {one(literal("1")), one(literal("2")), one(literal("3"))})),
                  rec()),
            "** m.vesk : error at line 1\n        incorrect number of arguments when calling type "
            "function Rec\n\n");
  // A conversion to a range type takes one argument.
  EXPECT_EQ(typed(one(call("R", kRange, {one(literal("1")), one(literal("2"))})), range()),
            "** m.vesk : error at line 1\n        incorrect number of parametres when calling "
            "conversion function to type R\n\n");
}

// Fields of other records between those of Rec do not count, and a new
// version of a table is read as it is, not as the one read before.
TEST_F(BuildTypeExpr, RecordFieldsAndArraySizesFollowTheirTables) {
  const std::string count =
      "** m.vesk : error at line 1\n        incorrect number of arguments when calling type "
      "function ";
  auto two = [] { return call("Rec", kRec, {one(literal("1")), one(literal("2"))}); };
  auto three = [] {
    return call("Rec", kRec, {one(literal("1")), one(literal("2")), one(literal("3"))});
  };
  tables.records = mems({mem("x", nat(), kOtherRecord, "40"), mem("f", nat(), kRec, "30"),
                         mem("y", nat(), kOtherRecord, "41"), mem("g2", nat(), kRec, "31"),
                         mem("z", nat(), kOtherRecord, "42")});
  EXPECT_EQ(typed(one(two()), rec()), "");
  EXPECT_EQ(typed(one(call("Rec", kRec, {one(literal("1"))})), rec()), count + "Rec\n\n");
  EXPECT_EQ(typed(one(three()), rec()), count + "Rec\n\n");
  tables.records = KAV_ADT_MEM_LIST(mem("h", nat(), kRec, "32"), tables.records);
  EXPECT_EQ(typed(one(three()), rec()), "");
  EXPECT_EQ(typed(one(two()), rec()), count + "Rec\n\n");

  auto buf_of_two = [] { return call("Buf", kBuf, {one(literal("1")), one(literal("2"))}); };
  EXPECT_EQ(typed(one(buf_of_two()), buf()), count + "Buf\n\n");
  tables.arrays = mems({mem("Buf", nat(), kBuf, "2")});
  EXPECT_EQ(typed(one(buf_of_two()), buf()), "");
}

// A scope's added variables come before the entries its table started with,
// and a number in neither is reported only when asked and not 0.
TEST_F(BuildTypeExpr, AddedVariablesComeBeforeTheTable) {
  variable("x", kX, nat());
  variable("y", kY, nat());
  KAV_ADDED_VARIABLES added;
  added.insert_or_assign(kX, KAV_ADT_BASIC_TYPE_NAT16());
  tables.added = &added;
  struct Case {
    ADT_NAT number;
    ADT_BOOL found;
    const char* type;
  } cases[] = {{kX, 1, "nat16"}, {kY, 1, "nat"}, {kR, 0, "bool"}};
  for (const Case& c : cases) {
    KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_BY_NO(c.number, tables, found, type);
    EXPECT_EQ(found, c.found) << c.number;
    EXPECT_EQ(type_name(type), c.type) << c.number;
  }
  for (ADT_NAT number : {kR, ADT_NAT{0}}) {
    output_capture capture;
    KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_ID(number, tables, 1, at(), found, type);
    EXPECT_EQ(found, 0);
    const bool reported =
        capture.text().find("a type does not exist (identifier w)") != std::string::npos;
    EXPECT_EQ(reported, number != 0) << number;
  }
  // The name x has the added type: nat16 as expected, no message.
  EXPECT_EQ(typed(expression(unary(name("x", kX))), KAV_ADT_BASIC_TYPE_NAT16()), "");
  EXPECT_EQ(found, 1);
}

// The starting table answers through its index as a search from the head
// would: the first entry of a number wins, numbers around and between the
// entries have none, whether the numbers lie close together or far apart.
TEST_F(BuildTypeExpr, StartingTableIndexAnswersAsItsSearch) {
  constexpr ADT_NAT kFar = 4000000000u;
  struct Case {
    ADT_NAT number;
    ADT_BOOL found;
    const char* type;
  };
  struct Table {
    std::vector<KAV_TYPE_MEM> entries;  // from the head
    std::vector<Case> cases;
  } tables_met[] = {
      {{mem("a", nat(), kY), mem("b", boolean(), kR), mem("c", color(), kY)},
       {{kY, 1, "nat"},
        {kR, 1, "bool"},
        {kX, 0, "bool"},
        {kY + 1, 0, "bool"},
        {kR + 1, 0, "bool"}}},
      {{mem("a", nat(), kX), mem("b", color(), kFar), mem("c", boolean(), kX)},
       {{kX, 1, "nat"}, {kFar, 1, "Color"}, {kFar - 1, 0, "bool"}, {kY, 0, "bool"}}},
      {{}, {{kX, 0, "bool"}, {0, 0, "bool"}}},
  };
  for (const Table& table : tables_met) {
    KAV_MEM_LIST list = KAV_ADT_NIL_MEM_LIST();
    for (auto it = table.entries.rbegin(); it != table.entries.rend(); ++it)
      list = KAV_ADT_MEM_LIST(*it, list);
    KAV_NUMBERED_TYPES index(list);
    tables.variables = list;
    tables.starting = &index;
    for (const Case& c : table.cases) {
      KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_BY_NO(c.number, tables, found, type);
      EXPECT_EQ(found, c.found) << c.number;
      EXPECT_EQ(type_name(type), c.type) << c.number;
    }
  }
}

TEST_F(BuildTypeExpr, DeepAndLongExpressionsWithoutRecursion) {
  constexpr int kDepth = 100000;
  variable("x", kX, nat());
  KAV_EXPRESSION nested = one(name("x", kX));
  for (int i = 0; i < kDepth; ++i) nested = one(parenthesised(nested));
  EXPECT_EQ(typed(nested, nat()), "");
  EXPECT_EQ(found, 1);

  KAV_BASIC_EXPRESSION last = literal("1");
  KAV_EXPRESSION chain = expression(unary(name("x", kX)));
  for (int i = 0; i < kDepth; ++i)
    chain = KAV_ADT_BINARY_EXPRESSION(chain, KAV_BINARY_OPERATOR_ADD,
                                      unary(i + 1 == kDepth ? last : literal("1")));
  EXPECT_EQ(typed(chain, nat()), "");
  EXPECT_EQ(type_name(last->BASIC_EXPRESSION_CONST.type), "nat");
}

}  // namespace

// The index of the type tables answers the searches by name of fields and
// literals as the tables do (the first entry from the head, its text read as a
// natural), and serves only the tables it was made for.
TEST_F(BuildTypeExpr, TypeKindsIndexAnswersAsTheTables) {
  tables.records = mems({mem("f", nat(), kRec, "30"), mem("x", nat(), kOtherRecord, "40"),
                         mem("f", nat(), kRec, "33"), mem("g2", nat(), kRec, "x1"),
                         mem("f", color(), kOtherRecord, "41")});
  tables.enums = mems({mem("b", color(), kColor, "23"), mem("a", color(), kColor, "")});
  KAV_TYPE_KINDS kinds(tables.arrays, tables.records, tables.ranges, tables.enums,
                       tables.extern_types);
  tables.kinds = &kinds;
  struct Case {
    const char* name;
    ADT_NAT type_number;
    bool literals;
    ADT_BOOL found;
    const char* type;
    ADT_NAT number;
    ADT_NAT index;
  } cases[] = {
      {"f", kRec, false, 1, "nat", kRec, 30},
      {"g2", kRec, false, 1, "nat", kRec, 0},
      {"g", kRec, false, 0, "bool", 0, 0},
      {"f", kOtherRecord, false, 1, "Color", kOtherRecord, 41},
      {"f", 0, false, 1, "nat", kRec, 30},
      {"b", kColor, true, 1, "Color", kColor, 23},
      {"a", kColor, true, 1, "Color", kColor, 0},
      {"a", kRec, true, 0, "bool", 0, 0},
  };
  for (const Case& c : cases) {
    KAV_TYPE found_type = nullptr;
    ADT_NAT number = 1;
    ADT_NAT index = 1;
    KAV_COMPILE_KAV_FIND_MEMBER_BY_NAME(c.name, c.type_number, c.literals, tables, found,
                                        found_type, number, index);
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(type_name(found_type), c.type) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }

  // A record call pairs its arguments with Rec's three fields; a new version
  // of the records table is not answered by the index of the old one.
  const std::string count =
      "** m.vesk : error at line 1\n        incorrect number of arguments when calling type "
      "function Rec\n\n";
  auto call_of = [](int arguments) {
    KAV_EXPRESSION_LIST list = KAV_ADT_NIL_EXPRESSION_LIST();
    for (int i = 0; i < arguments; ++i) list = KAV_ADT_EXPRESSION_LIST(one(literal("1")), list);
    return one(KAV_ADT_BASIC_EXPRESSION_CALL(id("Rec"), list, kRec, 0, 0));
  };
  EXPECT_EQ(typed(call_of(3), rec()), "");
  EXPECT_EQ(typed(call_of(4), rec()), count);
  tables.records = KAV_ADT_MEM_LIST(mem("h", nat(), kRec, "32"), tables.records);
  EXPECT_EQ(typed(call_of(4), rec()), "");
  EXPECT_EQ(typed(call_of(3), rec()), count);
}
