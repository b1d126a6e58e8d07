// Tests of the binding helpers on small hand-built tables, the inactive-instance
// scan over instance names only among them; the indexed memory and constant copies
// are compared with one call per edge.
#include "model/kav_bind_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kav_tree_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;
using names_t = std::vector<std::string>;

// The runtime is initialised before each test body, because the bodies build tree nodes straight
// away. The tests share no tables: each builds small lists with the makers below, calls a helper,
// and compares the outcome as plain names and numbers or by node identity. Flags and texts often
// start at a value the helper must not leave behind, such as 2 or "stale", so an output that was
// never assigned shows up as a failure.
class BindHelpers : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
};

// The items keep their written order, the first one at the head. The expected orders in the tests
// rely on that, since many helpers put their results at the head and so reverse what they read.
KAV_MEM_LIST mems(std::initializer_list<KAV_TYPE_MEM> items) {
  return list_of(items, KAV_ADT_MEM_LIST, KAV_ADT_NIL_MEM_LIST());
}
KAV_CST_LIST csts(std::initializer_list<KAV_TYPE_CST> items) {
  return list_of(items, KAV_ADT_CST_LIST, KAV_ADT_NIL_CST_LIST());
}
KAV_CALL_LIST calls(std::initializer_list<KAV_TYPE_CALL> items) {
  return list_of(items, KAV_ADT_CALL_LIST, KAV_ADT_NIL_CALL_LIST());
}
KAV_ARG_LIST args(std::initializer_list<KAV_TYPE_ARG> items) {
  return list_of(items, KAV_ADT_ARG_LIST, KAV_ADT_NIL_ARG_LIST());
}
KAV_INST_LIST insts(std::initializer_list<KAV_TYPE_INST> items) {
  return list_of(items, KAV_ADT_INST_LIST, KAV_ADT_NIL_INST_LIST());
}
KAV_ACTUAL_PARAM_LIST actuals(std::initializer_list<KAV_TYPE_ACTUAL_PARAM> items) {
  return list_of(items, KAV_ADT_ACTUAL_PARAM_LIST, KAV_ADT_NIL_ACTUAL_PARAM_LIST());
}

// The type is nat throughout, because the memory tests look only at names, numbers and extra
// names.
KAV_TYPE_MEM mem(ADT_STRING name, ADT_NAT no, ADT_STRING extra = "") {
  return KAV_ADT_MEM(var(name, KAV_ADT_BASIC_TYPE_NAT()), no, extra);
}

// A named-field form of a constant, so that a test writes only the fields that matter to it. The
// name and the number have no default and must be given; with the others left out the constant has
// no extra name, neither flag, and caller 0.
struct cst_fields {
  ADT_STRING name;
  ADT_NAT no;
  ADT_STRING extra = "";
  bool gene = false;
  bool initial = false;
  ADT_NAT caller = 0;
};
// The last three fields of the record are 0 in every constant made here; the test of instance
// arguments reads such fields from constants that the helper itself made.
KAV_TYPE_CST cst(const cst_fields& f) {
  return KAV_ADT_CST(var(f.name, KAV_ADT_BASIC_TYPE_NAT()), f.no, f.extra, f.gene ? 1 : 0,
                     f.initial ? 1 : 0, f.caller, 0, 0, 0);
}

// The formal variable may stay null because the list comparison looks at the actual argument only;
// tests that collect formal variables must pass one.
KAV_TYPE_ARG arg_of(KAV_ARGUMENT argument, KAV_TYPE_VAR param = nullptr) {
  return KAV_ADT_ARG(argument, param, 1, 1, 0, 0);
}
KAV_TYPE_ARG in_name(ADT_STRING name) {
  return arg_of(KAV_ADT_IN_ARGUMENT(name_expression(name), nullptr));
}
KAV_TYPE_ARG out_name(ADT_STRING name) {
  return arg_of(KAV_ADT_OUT_ARGUMENT(variable(name), nullptr));
}

// Starting from an empty list matters: BUILD_EXPRESSION adds in front of what it is given, so the
// result holds the names of this expression alone, the last one read first. The plain flag goes
// straight through to the caller.
names_t expression_names(KAV_EXPRESSION e, ADT_BOOL& plain) {
  KAV_STRING_LIST names = KAV_ADT_NIL_STRING_LIST();
  KAV_COMPILE_KAV_BUILD_EXPRESSION(e, names, plain);
  return texts(names);
}

// The caller comes first and the callee second, the opposite of the order in BUILD_DEF_MEM_LIST
// and BUILD_DEF_CST_LIST. A definition that instantiates nothing is written with callee 0 and an
// empty name.
KAV_TYPE_CALL edge(ADT_NAT entity, ADT_NAT callee, ADT_STRING name) {
  return KAV_ADT_CALL(entity, callee, name);
}

// ------------------------------------------------- types, channels, parameters

TEST_F(BindHelpers, ChannelOfVariables) {
  KAV_TYPE_CHANNEL channel = nullptr;
  ADT_STRING names = nullptr;
  KAV_COMPILE_KAV_BUILD_CHANNEL(
      var_list({var("x", KAV_ADT_BASIC_TYPE_BOOL()), var("y", KAV_ADT_BASIC_TYPE_NAT())}), 1,
      channel, names);
  EXPECT_STREQ(channel->name, "_bool_nat");
  EXPECT_STREQ(channel->text, "");
  EXPECT_EQ(channel->merged, 1U);
  EXPECT_EQ(KAV_TYPE_LIST_EQUAL(channel->types,
                                list_of({KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_BASIC_TYPE_NAT()},
                                        KAV_ADT_TYPE_LIST, KAV_ADT_NIL_TYPE_LIST())),
            1);
  EXPECT_STREQ(names, "_x_y");

  // The channel and the names still hold the first result here, so the empty strings and the empty
  // type list show that an empty variable list overwrites both outputs instead of leaving them
  // alone.
  KAV_COMPILE_KAV_BUILD_CHANNEL(var_list({}), 0, channel, names);
  EXPECT_STREQ(channel->name, "");
  EXPECT_STREQ(names, "");
  EXPECT_EQ(KAV_TYPE_LIST_EQUAL(channel->types, KAV_ADT_NIL_TYPE_LIST()), 1);
}

TEST_F(BindHelpers, AddChannelKeepsOneChannelPerNameAndFlag) {
  auto channel = [](ADT_STRING name, ADT_BOOL merged) {
    return KAV_ADT_CHANNEL(name, "", KAV_ADT_NIL_TYPE_LIST(), merged);
  };
  // Four additions leave three channels: the second "_nat" with flag 0 is a duplicate, while
  // "_nat" with flag 1 counts as another channel because name and flag are compared together. New
  // channels go to the end, so the order is that of first appearance.
  KAV_CHANNEL_LIST list = KAV_ADT_NIL_CHANNEL_LIST();
  KAV_COMPILE_KAV_ADD_CHANNEL(channel("_nat", 0), list);
  KAV_COMPILE_KAV_ADD_CHANNEL(channel("_bool", 0), list);
  KAV_COMPILE_KAV_ADD_CHANNEL(channel("_nat", 0), list);
  KAV_COMPILE_KAV_ADD_CHANNEL(channel("_nat", 1), list);
  names_t got;
  std::vector<unsigned> merged;
  for (KAV_CHANNEL_LIST rest = list; rest->tag == KAV_CHANNEL_LIST_TAG;
       rest = rest->CHANNEL_LIST.tail) {
    got.emplace_back(rest->CHANNEL_LIST.head->name);
    merged.push_back(rest->CHANNEL_LIST.head->merged);
  }
  EXPECT_EQ(got, (names_t{"_nat", "_bool", "_nat"}));
  EXPECT_EQ(merged, (std::vector<unsigned>{0, 0, 1}));
}

TEST_F(BindHelpers, ParameterLists) {
  KAV_TYPE_CHANNEL channel = KAV_ADT_CHANNEL("_nat", "", KAV_ADT_NIL_TYPE_LIST(), 0);
  KAV_VAR_LIST some = var_list({var("x", KAV_ADT_BASIC_TYPE_NAT())});
  KAV_PARAM_LIST list = KAV_ADT_NIL_PARAM_LIST();
  // An empty variable list must add no record at all. The four additions after it give, in order,
  // a constant, an input of definition 8, an output and an input; the record of definition 8
  // checks that the later searches for 5 filter by number as well as by kind.
  KAV_COMPILE_KAV_ADD_PARAMS(channel, KAV_CHANNEL_KIND_INPUT, var_list({}), 5, strings({}), list);
  EXPECT_EQ(KAV_PARAM_LIST_EQUAL(list, KAV_ADT_NIL_PARAM_LIST()), 1);
  KAV_COMPILE_KAV_ADD_PARAMS(channel, KAV_CHANNEL_KIND_CONST, some, 5, strings({}), list);
  KAV_COMPILE_KAV_ADD_PARAMS(channel, KAV_CHANNEL_KIND_INPUT, some, 8, strings({}), list);
  KAV_COMPILE_KAV_ADD_PARAMS(channel, KAV_CHANNEL_KIND_OUTPUT, some, 5, strings({}), list);
  KAV_COMPILE_KAV_ADD_PARAMS(channel, KAV_CHANNEL_KIND_INPUT, some, 5, strings({}), list);

  auto kinds = [](KAV_PARAM_LIST l) {
    std::vector<unsigned> out;
    for (; l->tag == KAV_PARAM_LIST_TAG; l = l->PARAM_LIST.tail)
      out.push_back(l->PARAM_LIST.head->IO_Type);
    return out;
  };
  EXPECT_EQ(kinds(list), (std::vector<unsigned>{KAV_CHANNEL_KIND_CONST, KAV_CHANNEL_KIND_INPUT,
                                                KAV_CHANNEL_KIND_OUTPUT, KAV_CHANNEL_KIND_INPUT}));
  // Only two kinds are wanted but the helper takes three, so output is given twice; the repeated
  // kind must not make a record appear twice. The output stays before the input, as in the list
  // and not as in the arguments.
  EXPECT_EQ(kinds(KAV_COMPILE_KAV_FIND_DEF_PARAM_LIST(
                5, KAV_CHANNEL_KIND_INPUT, KAV_CHANNEL_KIND_OUTPUT, KAV_CHANNEL_KIND_OUTPUT, list)),
            (std::vector<unsigned>{KAV_CHANNEL_KIND_OUTPUT, KAV_CHANNEL_KIND_INPUT}));

  KAV_EXTERNAL_PRAGMA plom = KAV_ADT_PLOM_EXTERNAL_PRAGMA("F", nullptr, nullptr);
  KAV_COMPILE_KAV_BUILD_EXTERNAL_PRAGMA(plom, 5, list);
  EXPECT_EQ(kinds(plom->PLOM_EXTERNAL_PRAGMA.const_param_table),
            (std::vector<unsigned>{KAV_CHANNEL_KIND_CONST}));
  EXPECT_EQ(kinds(plom->PLOM_EXTERNAL_PRAGMA.inout_param_table),
            (std::vector<unsigned>{KAV_CHANNEL_KIND_OUTPUT, KAV_CHANNEL_KIND_INPUT}));
  KAV_EXTERNAL_PRAGMA c_with = KAV_ADT_C_EXTERNAL_PRAGMA("f", 0);
  KAV_COMPILE_KAV_BUILD_EXTERNAL_PRAGMA(c_with, 5, list);
  EXPECT_EQ(c_with->C_EXTERNAL_PRAGMA.has_outputs, 1U);
  KAV_EXTERNAL_PRAGMA c_without = KAV_ADT_C_EXTERNAL_PRAGMA("f", 1);
  KAV_COMPILE_KAV_BUILD_EXTERNAL_PRAGMA(c_without, 8, list);
  EXPECT_EQ(c_without->C_EXTERNAL_PRAGMA.has_outputs, 0U);
}

// ------------------------------------------------- names from variables, expressions

TEST_F(BindHelpers, NamesMadeFromVariables) {
  // Starting from an empty lexeme gives "_x_y". The file and line are replaced at each variable,
  // so those of the last one, "lib.vesk" and 4, remain.
  KAV_IDENTIFIER group = KAV_ADT_IDENTIFIER("", "", 0);
  KAV_VARIABLE_LIST xy =
      list_of({KAV_ADT_VARIABLE(id("x", "m", 3), 0), KAV_ADT_VARIABLE(id("y", "lib.vesk", 4), 0)},
              KAV_ADT_VARIABLE_LIST, KAV_ADT_NIL_VARIABLE_LIST());
  KAV_COMPILE_KAV_FIND_LIST_ID(xy, group);
  EXPECT_EQ(KAV_IDENTIFIER_EQUAL(group, KAV_ADT_IDENTIFIER("_x_y", "lib.vesk", 4)), 1);
  // A named start is kept in front; no variables leave the identifier itself.
  KAV_IDENTIFIER named = id("g", "m", 1);
  KAV_COMPILE_KAV_FIND_LIST_ID(variables({"a"}), named);
  EXPECT_STREQ(named->lexeme, "g_a");
  KAV_IDENTIFIER alone = id("g", "m", 1);
  // The pointer is kept to show that with no variables the very same identifier node comes back,
  // not an equal copy.
  KAV_IDENTIFIER before = alone;
  KAV_COMPILE_KAV_FIND_LIST_ID(variables({}), alone);
  EXPECT_EQ(alone, before);

  EXPECT_STREQ(KAV_COMPILE_KAV_BIND_INSTANCE_VARIABLE_LIST(variables({"a", "b"})), "_a_b");
  EXPECT_STREQ(KAV_COMPILE_KAV_BIND_INSTANCE_VARIABLE_LIST(variables({})), "");

  struct row {
    KAV_COM_VARIABLE_LIST list;
    const char* text;
    ADT_BOOL receive;
  };
  const row rows[] = {
      {KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(variable("s")), "_s", 0},
      {KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(variable("r")), "_r", 1},
      {KAV_ADT_SEND_COM_VARIABLE_LIST(variables({"a", "b"})), "_a_b", 0},
      {KAV_ADT_RECEIVE_COM_VARIABLE_LIST(variables({"c", "d"})), "_c_d", 1},
  };
  for (const row& r : rows) {
    ADT_STRING text = nullptr;
    // Both forms must assign the flag: 2 is neither answer, so a send form that merely left it
    // alone would be caught.
    ADT_BOOL receive = 2;
    KAV_COMPILE_KAV_BUILD_COM_VARIABLE_LIST(r.list, text, receive);
    EXPECT_STREQ(text, r.text);
    EXPECT_EQ(receive, r.receive) << r.text;
  }
}

TEST_F(BindHelpers, NamesReadByExpressions) {
  // a[i] + r.f - g(z) * (p) + 3: index before array, record before field, the
  // function but not its argument, names in parentheses; each put at the head.
  KAV_EXPRESSION e =
      expression(unary(indexed_operand("a", name_expression("i"))),
                 {{KAV_BINARY_OPERATOR_ADD, unary(field_operand("r", "f"))},
                  {KAV_BINARY_OPERATOR_SUBS, unary(call_operand("g", {name_expression("z")}))},
                  {KAV_BINARY_OPERATOR_MULT, unary(parenthesised(name_expression("p")))},
                  {KAV_BINARY_OPERATOR_ADD, unary(integer_operand("3"))}});
  // The flag starts at 1 so that the final literal has to clear it. Names are read in the order i,
  // a, r, f, g, p and each goes to the head, which gives the reversed list expected below.
  ADT_BOOL plain = 1;
  EXPECT_EQ(expression_names(e, plain), (names_t{"p", "g", "f", "r", "a", "i"}));
  EXPECT_EQ(plain, 0);  // the last operand is a literal

  struct row {
    KAV_EXPRESSION e;
    names_t names;
    ADT_BOOL plain;
  };
  // The flag follows the last operand alone, while the names come from all of them: "x and r.f"
  // gives f, r, x but is not plain. A unary operator or parentheses around a name leave it plain;
  // an index, a field or a call does not.
  const row rows[] = {
      {expression(unary(name_operand("x")), {{KAV_BINARY_OPERATOR_AND, unary(name_operand("y"))}}),
       {"y", "x"},
       1},
      {expression(unary(KAV_UNARY_OPERATOR_MINES, unary(name_operand("x")))), {"x"}, 1},
      {expression(unary(parenthesised(name_expression("x")))), {"x"}, 1},
      {expression(unary(indexed_operand("a", name_expression("i")))), {"a", "i"}, 0},
      {expression(unary(integer_operand("1"))), {}, 0},
      // A literal last: the name comes from an operand before it.
      {expression(unary(name_operand("x")),
                  {{KAV_BINARY_OPERATOR_AND, unary(integer_operand("1"))}}),
       {"x"},
       0},
      {expression(unary(name_operand("x")),
                  {{KAV_BINARY_OPERATOR_AND, unary(field_operand("r", "f"))}}),
       {"f", "r", "x"},
       0},
      {expression(unary(call_operand("g", {name_expression("y")}))), {"g"}, 0},
  };
  for (const row& r : rows) {
    ADT_BOOL p = 2;
    EXPECT_EQ(expression_names(r.e, p), r.names);
    EXPECT_EQ(p, r.plain);
    // The first name alone: the head of the names, "" for none.
    ADT_STRING first = "stale";
    p = 2;
    KAV_COMPILE_KAV_FIRST_EXPRESSION_NAME(r.e, first, p);
    EXPECT_EQ(std::string(first), r.names.empty() ? std::string() : r.names.front());
    EXPECT_EQ(p, r.plain);
  }
}

TEST_F(BindHelpers, LongExpressionsDoNotRecurse) {
  constexpr int kOperands = 100000;
  // Two deep shapes are built: a sum leaning to the left with x at the very bottom, and y inside
  // 99999 pairs of minus and parentheses. A walk that called itself for each level would need
  // stack in proportion to the depth.
  KAV_EXPRESSION chain = name_expression("x");
  KAV_BASIC_EXPRESSION nested = name_operand("y");
  for (int i = 1; i < kOperands; ++i) {
    chain = KAV_ADT_BINARY_EXPRESSION(chain, KAV_BINARY_OPERATOR_ADD, unary(integer_operand("1")));
    nested = parenthesised(expression(unary(KAV_UNARY_OPERATOR_MINES, unary(nested))));
  }
  ADT_BOOL plain = 1;
  // The sum ends in a literal, so x is found but is not plain. The flag is then 0 when the nested
  // form is walked, and must become 1 because y is the last operand behind all the parentheses.
  EXPECT_EQ(expression_names(chain, plain), (names_t{"x"}));
  EXPECT_EQ(plain, 0);
  EXPECT_EQ(expression_names(expression(unary(nested)), plain), (names_t{"y"}));
  EXPECT_EQ(plain, 1);
}

TEST_F(BindHelpers, ArgumentNames) {
  struct row {
    KAV_ARGUMENT argument;
    names_t names;
    ADT_BOOL plain;
  };
  // An in argument passes on both results of its expression, so "x + 1" gives x without being
  // plain. An out argument is a bare variable and so is plain; the nil and any forms have neither
  // a name nor the flag.
  const row rows[] = {
      {KAV_ADT_IN_ARGUMENT(expression(unary(name_operand("x")),
                                      {{KAV_BINARY_OPERATOR_ADD, unary(integer_operand("1"))}}),
                           nullptr),
       {"x"},
       0},
      {KAV_ADT_IN_ARGUMENT(name_expression("x"), nullptr), {"x"}, 1},
      {KAV_ADT_OUT_ARGUMENT(variable("v"), nullptr), {"v"}, 1},
      {KAV_ADT_NIL_IN_ARGUMENT(nullptr), {}, 0},
      {KAV_ADT_NIL_OUT_ARGUMENT(nullptr), {}, 0},
      {KAV_ADT_ANY_ARGUMENT(KAV_ADT_BASIC_TYPE_NAT(), nullptr), {}, 0},
  };
  for (const row& r : rows) {
    // The name already in the list must disappear: this helper begins a new list for its argument,
    // unlike BUILD_EXPRESSION, which keeps the names it is given behind the new ones.
    KAV_STRING_LIST names = strings({"stale"});
    ADT_BOOL plain = 2;
    KAV_COMPILE_KAV_GET_ARGUMENT_NAME(r.argument, names, plain);
    EXPECT_EQ(texts(names), r.names);
    EXPECT_EQ(plain, r.plain);
    ADT_STRING first = "stale";
    plain = 2;
    KAV_COMPILE_KAV_FIRST_ARGUMENT_NAME(r.argument, first, plain);
    EXPECT_EQ(std::string(first), r.names.empty() ? std::string() : r.names.front());
    EXPECT_EQ(plain, r.plain);
  }
}

TEST_F(BindHelpers, NameComparisons) {
  // This search respects case, so "B" does not find "b"; names that may differ in case have to be
  // compared with COMPARE_CASE_ID, tested next.
  KAV_VAR_LIST vars =
      var_list({var("a", KAV_ADT_BASIC_TYPE_NAT()), var("b", KAV_ADT_BASIC_TYPE_NAT())});
  EXPECT_EQ(KAV_COMPILE_KAV_FIND_ARG_SYSTEM(vars, "b"), 1);
  EXPECT_EQ(KAV_COMPILE_KAV_FIND_ARG_SYSTEM(vars, "B"), 0);
  EXPECT_EQ(KAV_COMPILE_KAV_FIND_ARG_SYSTEM(var_list({}), "a"), 0);

  struct row {
    ADT_STRING a;
    ADT_STRING b;
    ADT_BOOL equal;
  };
  // Length counts, so "Mains" does not match "Main". Only the letters a to z are mapped: the bytes
  // \xe9 and \xc9 are as far apart as a and A but still differ.
  const row rows[] = {{"Main", "MAIN", 1}, {"Main", "Mains", 0}, {"", "", 1},
                      {"a_1", "A_1", 1},   {"ab", "ac", 0},      {"\xe9", "\xc9", 0}};
  for (const row& r : rows) EXPECT_EQ(KAV_COMPILE_KAV_COMPARE_CASE_ID(r.a, r.b), r.equal) << r.a;
}

TEST_F(BindHelpers, ArgumentListComparison) {
  // The first name of "x + 1" is x, yet the argument is not plain, so it matches nothing, not even
  // itself.
  KAV_TYPE_ARG not_plain = arg_of(
      KAV_ADT_IN_ARGUMENT(expression(unary(name_operand("x")),
                                     {{KAV_BINARY_OPERATOR_ADD, unary(integer_operand("1"))}}),
                          nullptr));
  struct row {
    const char* what;
    KAV_ARG_LIST a;
    KAV_ARG_LIST b;
    ADT_BOOL found;
    ADT_BOOL all;
  };
  // The in and out forms match on the name alone, as y does in the first row. In "b has more" z
  // fails against x, the walk goes on, and the next x matches, so something is found but z is left
  // over. Two empty lists match completely although nothing was found, so the two flags must be
  // read separately.
  const row rows[] = {
      {"same", args({in_name("x"), out_name("y")}), args({in_name("x"), in_name("y")}), 1, 1},
      {"b has more", args({in_name("x")}), args({in_name("z"), in_name("x")}), 1, 0},
      // b ends first: "all" only when both lists are exhausted.
      {"a has more", args({in_name("x"), in_name("y")}), args({in_name("x")}), 1, 0},
      {"both empty", args({}), args({}), 0, 1},
      {"b empty", args({in_name("x")}), args({}), 0, 0},
      {"not plain", args({not_plain}), args({not_plain}), 0, 0},
      {"different", args({in_name("x")}), args({in_name("y")}), 0, 0},
  };
  for (const row& r : rows) {
    ADT_BOOL found = 2;
    ADT_BOOL all = 2;
    KAV_COMPILE_KAV_COMPARE_ARGS_LISTS(r.a, r.b, found, all);
    EXPECT_EQ(found, r.found) << r.what;
    EXPECT_EQ(all, r.all) << r.what;
  }
}

// ------------------------------------------------------------ instance tables

TEST_F(BindHelpers, InstanceTables) {
  // Both parameters have no arguments and differ only in their kind, which is enough for the
  // equality checks to tell them apart and to see their order.
  KAV_TYPE_ACTUAL_PARAM p1 = KAV_ADT_ACTUAL_PARAM(nullptr, KAV_CHANNEL_KIND_INPUT, args({}), 0);
  KAV_TYPE_ACTUAL_PARAM p2 = KAV_ADT_ACTUAL_PARAM(nullptr, KAV_CHANNEL_KIND_OUTPUT, args({}), 0);
  KAV_MEM_LIST m = mems({mem("VESK_m", 5)});
  KAV_CST_LIST c = csts({cst({.name = "VESK_c", .no = 5})});
  KAV_INST_LIST list = KAV_ADT_NIL_INST_LIST();
  // Each record goes to the head, so the list ends up as number 3, number 6, number 3, all named
  // "i". The newest and the oldest share name and number, and only their parameters (none against
  // p1) tell them apart.
  KAV_COMPILE_KAV_BUILD_INSTANCES_LIST("i", "D", 3, 5, m, c, actuals({p1}), list);
  KAV_COMPILE_KAV_BUILD_INSTANCES_LIST("i", "E", 6, 8, m, c, actuals({}), list);
  KAV_COMPILE_KAV_BUILD_INSTANCES_LIST("i", "D", 3, 5, m, c, actuals({}), list);
  ASSERT_EQ(list->tag, KAV_INST_LIST_TAG);
  KAV_TYPE_INST newest = list->INST_LIST.head;
  EXPECT_STREQ(newest->definition_name, "D");
  EXPECT_EQ(newest->is_block, 0U);

  // Only the first instance of that name and number changes.
  KAV_INST_LIST before = list;
  KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST("i", 3, 1, actuals({p2}), list);
  KAV_TYPE_INST first = list->INST_LIST.head;
  KAV_TYPE_INST third = list->INST_LIST.tail->INST_LIST.tail->INST_LIST.head;
  EXPECT_EQ(first->is_block, 1U);
  EXPECT_EQ(KAV_ACTUAL_PARAM_LIST_EQUAL(first->Params, actuals({p2})), 1);
  EXPECT_EQ(third->is_block, 0U);
  EXPECT_EQ(KAV_ACTUAL_PARAM_LIST_EQUAL(third->Params, actuals({p1})), 1);
  EXPECT_EQ(before->INST_LIST.head->is_block, 0U);  // the old list is untouched

  // A second update adds to the parameters of the first one, so p1 lands behind p2; a helper that
  // replaced them would leave p1 alone.
  KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST("i", 3, 1, actuals({p1}), list);
  EXPECT_EQ(KAV_ACTUAL_PARAM_LIST_EQUAL(list->INST_LIST.head->Params, actuals({p2, p1})), 1);

  // A wrong name and a wrong number must each give back the same list node, so a failed search
  // makes no copy of the list.
  KAV_INST_LIST unchanged = list;
  KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST("j", 3, 1, actuals({p1}), list);
  KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST("i", 9, 1, actuals({p1}), list);
  EXPECT_EQ(list, unchanged);

  KAV_CST_LIST other = csts({cst({.name = "VESK_d", .no = 8})});
  // The record changed here is in the middle, so the one before it has to be carried over and the
  // one behind it kept. Number 3 still has its own constants, and an unknown name gives an empty
  // list, not null.
  KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST_CST_LIST("i", 6, other, list);
  EXPECT_EQ(KAV_CST_LIST_EQUAL(KAV_COMPILE_KAV_FIND_CST_LIST("i", 6, list), other), 1);
  EXPECT_EQ(KAV_CST_LIST_EQUAL(KAV_COMPILE_KAV_FIND_CST_LIST("i", 3, list), c), 1);
  EXPECT_EQ(KAV_CST_LIST_EQUAL(KAV_COMPILE_KAV_FIND_CST_LIST("k", 3, list), KAV_ADT_NIL_CST_LIST()),
            1);
  // The memories of number 6 are still there after its constants were replaced, so the copied
  // record keeps its other fields.
  EXPECT_EQ(KAV_MEM_LIST_EQUAL(KAV_COMPILE_KAV_FIND_MEM_LIST("i", 6, list), m), 1);
  EXPECT_EQ(KAV_MEM_LIST_EQUAL(KAV_COMPILE_KAV_FIND_MEM_LIST("i", 4, list), KAV_ADT_NIL_MEM_LIST()),
            1);

  // Joining keeps both orders and drops no repetition: p1 stays twice.
  EXPECT_EQ(KAV_ACTUAL_PARAM_LIST_EQUAL(
                KAV_COMPILE_KAV_ADD_ACTUAL_PARAMS(actuals({p1}), actuals({p2, p1})),
                actuals({p1, p2, p1})),
            1);
}

TEST_F(BindHelpers, UniqueBlockNames) {
  auto inst = [](ADT_STRING name, bool block) {
    return KAV_ADT_INST(name, "D", block ? 1 : 0, 3, 5, KAV_ADT_NIL_MEM_LIST(),
                        KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_ACTUAL_PARAM_LIST());
  };
  // The list starts with "a", so the block "a" is skipped; "c" is skipped because it is not a
  // block, and the second "b" because the first is already there. New names go to the end, which
  // leaves a, b, d.
  KAV_STRING_LIST names = strings({"a"});
  KAV_COMPILE_KAV_BUILD_UNIQUE_ACT_LIST(
      insts({inst("b", true), inst("a", true), inst("c", false), inst("d", true), inst("b", true)}),
      names);
  EXPECT_EQ(texts(names), (names_t{"a", "b", "d"}));
  KAV_COMPILE_KAV_BUILD_UNIQUE_ACT_LIST_INACTIVE_INSTANCE("d", names);
  KAV_COMPILE_KAV_BUILD_UNIQUE_ACT_LIST_INACTIVE_INSTANCE("e", names);
  EXPECT_EQ(texts(names), (names_t{"a", "b", "d", "e"}));
}

TEST_F(BindHelpers, FormalVariablesOfArguments) {
  // The actual argument is left nil since these helpers collect only the formal variable.
  auto formal_arg = [](ADT_STRING formal) {
    return arg_of(KAV_ADT_NIL_IN_ARGUMENT(nullptr), var(formal, KAV_ADT_BASIC_TYPE_NAT()));
  };
  KAV_VAR_LIST vars = var_list({var("old", KAV_ADT_BASIC_TYPE_NAT())});
  // The new variables stand before "old" in their own order, a then b; putting them at the head
  // one at a time would have given b, a.
  KAV_COMPILE_KAV_GET_VAR_LIST_ARG_LIST(args({formal_arg("a"), formal_arg("b")}), vars);
  EXPECT_EQ(var_names(vars), (names_t{"a", "b", "old"}));

  vars = var_list({var("old", KAV_ADT_BASIC_TYPE_NAT())});
  // The last field of each parameter is its System_Arg flag. The middle one has 0, so "no" is left
  // out; the kind plays no part, since the output parameter still gives c.
  KAV_COMPILE_KAV_GET_VAR_LIST_ACTUAL_PARAM_LIST(
      actuals({KAV_ADT_ACTUAL_PARAM(nullptr, KAV_CHANNEL_KIND_INPUT,
                                    args({formal_arg("a"), formal_arg("b")}), 1),
               KAV_ADT_ACTUAL_PARAM(nullptr, KAV_CHANNEL_KIND_INPUT, args({formal_arg("no")}), 0),
               KAV_ADT_ACTUAL_PARAM(nullptr, KAV_CHANNEL_KIND_OUTPUT, args({formal_arg("c")}), 1)}),
      vars);
  EXPECT_EQ(var_names(vars), (names_t{"a", "b", "c", "old"}));

  // The stored list itself must come back, compared by pointer, because the entity pass has
  // already left it in the node; nil nodes give an empty list.
  KAV_VAR_LIST stored = var_list({var("p", KAV_ADT_BASIC_TYPE_NAT())});
  EXPECT_EQ(KAV_COMPILE_KAV_BIND_INSTANCE_SYSTEM_INOUT_PARAMETERS(KAV_ADT_SYSTEM_INOUT_PARAMETERS(
                KAV_ADT_SYSTEM_INOUT_PARAMETERS_LIST(nullptr, stored))),
            stored);
  EXPECT_EQ(var_names(KAV_COMPILE_KAV_BIND_INSTANCE_SYSTEM_INOUT_PARAMETERS(
                KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS())),
            names_t{});
  EXPECT_EQ(var_names(KAV_COMPILE_KAV_BIND_INSTANCE_SYSTEM_INOUT_PARAMETERS_LIST(
                KAV_ADT_NIL_SYSTEM_INOUT_PARAMETERS_LIST())),
            names_t{});
}

// ------------------------------------------------------------------ call list

std::vector<std::string> edges_of(KAV_CALL_LIST list) {
  std::vector<std::string> out;
  for (; list->tag == KAV_CALL_LIST_TAG; list = list->CALL_LIST.tail) {
    KAV_TYPE_CALL c = list->CALL_LIST.head;
    out.push_back(std::to_string(c->Entity) + ">" + std::to_string(c->Callee) + ":" +
                  c->Instance_Name);
  }
  return out;
}

TEST_F(BindHelpers, CallList) {
  KAV_CALL_LIST list = calls({edge(11, 14, "old")});
  KAV_INSTANCE_IDENTIFIER_LIST names =
      list_of({KAV_ADT_INSTANCE_IDENTIFIER(id("i1"), 0, 0, 0, 0),
               KAV_ADT_INSTANCE_IDENTIFIER(id("i2"), 0, 0, 0, 0)},
              KAV_ADT_INSTANCE_IDENTIFIER_LIST, KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST());
  // Both names become edges of the same pair 2 and 5. Each goes to the head, so i2 ends before i1
  // and the older edge stays last.
  KAV_COMPILE_KAV_BIND_ENTITY_INSTANCE_IDENTIFIER_LIST(names, 2, 5, list);
  EXPECT_EQ(edges_of(list), (names_t{"2>5:i2", "2>5:i1", "11>14:old"}));

  KAV_CALL_LIST rest = calls({edge(2, 5, "a"), edge(8, 3, "b"), edge(11, 5, "c")});
  KAV_CALL_LIST result = calls({edge(20, 5, "r")});
  ADT_BOOL found = 0;
  // The edges a and c lead to 5. The walk moves a first and c after it, each to the head, so c
  // stands before a and both before r; the edge b stays behind as the whole remaining list. The
  // search must have been given both lists, since both change.
  KAV_COMPILE_KAV_FIND_CALLEE(5, rest, result, found);
  EXPECT_EQ(edges_of(rest), (names_t{"8>3:b"}));
  EXPECT_EQ(edges_of(result), (names_t{"11>5:c", "2>5:a", "20>5:r"}));
  EXPECT_EQ(found, 1);
  // No edge moves: nothing changes and found keeps its value.
  for (ADT_BOOL before : {0, 1}) {
    found = before;
    KAV_COMPILE_KAV_FIND_CALLEE(7, rest, result, found);
    EXPECT_EQ(found, before);
    EXPECT_EQ(edges_of(rest), (names_t{"8>3:b"}));
  }

  KAV_CALL_LIST three = calls({edge(2, 5, "a"), edge(8, 3, "b"), edge(11, 5, "c")});
  struct row {
    ADT_NAT position;
    ADT_NAT caller;
  };
  // Positions run from the end: 1 is the edge of 11, 2 that of 8, 3 that of 2. Position 4 is past
  // the start and 0 is no position, so both give caller 0, while the count is the full length in
  // all cases.
  for (row r : {row{1, 11}, row{2, 8}, row{3, 2}, row{4, 0}, row{0, 0}}) {
    ADT_NAT count = 0;
    // 99 belongs to no edge, so a caller of 0 proves that the helper assigned it when the position
    // was not found.
    ADT_NAT caller = 99;
    KAV_COMPILE_KAV_FIND_CALLER_NO(three, r.position, count, caller);
    EXPECT_EQ(count, 3U);
    EXPECT_EQ(caller, r.caller) << r.position;
  }

  KAV_NAT_LIST numbers = list_of({2U, 5U}, KAV_ADT_NAT_LIST, KAV_ADT_NIL_NAT_LIST());
  EXPECT_EQ(KAV_COMPILE_KAV_SEARCH_CALL_LIST(numbers, 5), 1);
  EXPECT_EQ(KAV_COMPILE_KAV_SEARCH_CALL_LIST(numbers, 8), 0);
}

// ---------------------------------------------- scans of a finished binding list

TEST_F(BindHelpers, InactiveInstances) {
  struct row {
    const char* what;
    KAV_BINDING_LIST list;
    names_t names;
    ADT_BOOL all;
  };
  // Instance names are declared at position 0 as inputs, used once by that.
  const row rows[] = {
      {"no instance name", binding_list({{.name = "t", .nb_util = 1, .index = 1}}), {}, 1},
      {"empty", binding_list({}), {}, 1},
      // Newest first in the list; names come newest first too.
      {"three instances",
       binding_list({{.name = "c", .nb_util = 1, .is_input = true},
                     {.name = "b", .nb_util = 2, .is_input = true},
                     {.name = "a", .nb_util = 1, .is_input = true}}),
       {"c", "a"},
       0},
      // A system's first in/out parameter also sits at position 0: unused, it
      // does not make "all inactive" false.
      {"unused first parameter",
       binding_list({{.name = "a", .nb_util = 1, .is_input = true}, {.name = "p", .nb_util = 0}}),
       {"a"},
       1},
      // Read once at position 0, it is no inactive instance.
      {"first parameter read once",
       binding_list({{.name = "a", .nb_util = 2, .is_input = true}, {.name = "p", .nb_util = 1}}),
       {},
       0},
  };
  for (const row& r : rows) {
    // The old name must vanish: this scan starts its own list, while the scans by definition
    // number in the next test put their names before the given ones.
    KAV_STRING_LIST names = strings({"stale"});
    ADT_BOOL all = 2;
    KAV_COMPILE_KAV_FIND_INACTIVE_INSTANCES(r.list, names, all);
    EXPECT_EQ(texts(names), r.names) << r.what;
    EXPECT_EQ(all, r.all) << r.what;
  }
}

TEST_F(BindHelpers, DefinitionNumberScans) {
  // The newest entry is first, as in a binding list filled during a walk. Reading the oldest first
  // turns the order round: 34 gives a, c and 35 gives b, d. The entry z has neither number and
  // appears in no result.
  KAV_BINDING_LIST list = binding_list({{.name = "d", .def_no = 35},
                                        {.name = "c", .def_no = 34},
                                        {.name = "b", .def_no = 35},
                                        {.name = "a", .def_no = 34},
                                        {.name = "z"}});
  KAV_STRING_LIST names = strings({"given"});
  KAV_COMPILE_KAV_BUILD_PARAM_VAR_LIST(list, names);
  EXPECT_EQ(texts(names), (names_t{"a", "c", "given"}));
  names = strings({});
  KAV_COMPILE_KAV_BUILD_NO_CST_LIST(list, names);
  EXPECT_EQ(texts(names), (names_t{"b", "d"}));

  // Only k is a constant without being an input or output, so it alone gets 35. The input "act"
  // keeps 0, v is no constant, and the output o keeps the 34 it had. The entries must also stay in
  // their order, since the changed one is replaced where it stands.
  KAV_BINDING_LIST csts_list =
      binding_list({{.name = "k", .cst = true},
                    {.name = "act", .cst = true, .is_input = true},
                    {.name = "v"},
                    {.name = "o", .cst = true, .is_output = true, .def_no = 34}});
  KAV_COMPILE_KAV_UPDATE_CST_BINDING_LIST(csts_list);
  std::vector<std::string> order;
  std::vector<ADT_NAT> def_nos;
  for (KAV_BINDING_LIST l = csts_list; l->tag == KAV_BINDING_LIST_TAG; l = l->BINDING_LIST.tail) {
    order.emplace_back(l->BINDING_LIST.head->Name);
    def_nos.push_back(l->BINDING_LIST.head->Def_No);
  }
  EXPECT_EQ(order, (names_t{"k", "act", "v", "o"}));
  EXPECT_EQ(def_nos, (std::vector<ADT_NAT>{35, 0, 0, 34}));
}

// -------------------------------------------------- literal checks of unary expressions

TEST_F(BindHelpers, UnaryOperatorSigns) {
  struct row {
    KAV_UNARY_OPERATOR op;
    ADT_BOOL sign;
    ADT_BOOL positive;
  };
  // For "not" and the conversion both flags are 0, so a positive flag of 0 means minus only when
  // the sign flag is 1.
  for (row r : {row{KAV_UNARY_OPERATOR_PLUS, 1, 1}, row{KAV_UNARY_OPERATOR_MINES, 1, 0},
                row{KAV_UNARY_OPERATOR_NOT, 0, 0}, row{KAV_UNARY_OPERATOR_INT32, 0, 0}}) {
    ADT_BOOL sign = 2;
    ADT_BOOL positive = 2;
    KAV_COMPILE_KAV_CHECK_UNARY_OPERATOR(r.op, sign, positive);
    EXPECT_EQ(sign, r.sign);
    EXPECT_EQ(positive, r.positive);
  }
}

TEST_F(BindHelpers, UnaryExpressionClasses) {
  KAV_UNARY_EXPRESSION three = unary(integer_operand("3"));
  KAV_UNARY_EXPRESSION x = unary(name_operand("x"));
  KAV_ENUM_IDENTIFIER red = KAV_ADT_ENUM_IDENTIFIER(id("red"), 11);
  struct row {
    const char* what;
    KAV_UNARY_EXPRESSION e;
    ADT_BOOL literal;
    ADT_BOOL identifier;
    ADT_BOOL positive;
  };
  // At most one operator may stand before a literal or a name: "-3" is a literal, "- -3" is
  // neither. Over a literal the operator must be a sign, so "abs 3" is neither as well, while "-x"
  // stays a name. With no operator the positive flag is 1 even for "(x)" and "a[i]", so it says
  // nothing until one of the other flags is set.
  const row rows[] = {
      {"3", three, 1, 0, 1},
      {"-3", unary(KAV_UNARY_OPERATOR_MINES, three), 1, 0, 0},
      {"+3", unary(KAV_UNARY_OPERATOR_PLUS, three), 1, 0, 1},
      {"abs 3", unary(KAV_UNARY_OPERATOR_ABS, three), 0, 0, 0},
      {"x", x, 0, 1, 1},
      {"-x", unary(KAV_UNARY_OPERATOR_MINES, x), 0, 1, 0},
      {"- -x", unary(KAV_UNARY_OPERATOR_MINES, unary(KAV_UNARY_OPERATOR_MINES, x)), 0, 0, 0},
      {"- -3", unary(KAV_UNARY_OPERATOR_MINES, unary(KAV_UNARY_OPERATOR_MINES, three)), 0, 0, 0},
      {"(x)", unary(parenthesised(name_expression("x"))), 0, 0, 1},
      {"T'red", unary(KAV_ADT_BASIC_EXPRESSION_TYPED_CONST_ID(red, KAV_ADT_BASIC_TYPE_BOOL())), 0,
       1, 1},
      {"a[i]", unary(indexed_operand("a", name_expression("i"))), 0, 0, 1},
  };
  for (const row& r : rows) {
    ADT_BOOL literal = 2;
    ADT_BOOL identifier = 2;
    ADT_BOOL positive = 2;
    KAV_LITERAL_CONSTANT value = nullptr;
    KAV_ENUM_IDENTIFIER enum_id = nullptr;
    KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION(r.e, literal, identifier, positive, value, enum_id);
    EXPECT_EQ(literal, r.literal) << r.what;
    EXPECT_EQ(identifier, r.identifier) << r.what;
    EXPECT_EQ(positive, r.positive) << r.what;
    // Both outputs get a node in every class, also when the expression is neither a literal nor a
    // name, so callers need no null check on them but must consult the flags.
    EXPECT_NE(value, nullptr) << r.what;
    EXPECT_NE(enum_id, nullptr) << r.what;
    // The flags alone come out the same.
    literal = identifier = positive = 2;
    KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION_KIND(r.e, literal, identifier, positive);
    EXPECT_EQ(literal, r.literal) << r.what << " (flags only)";
    EXPECT_EQ(identifier, r.identifier) << r.what << " (flags only)";
    EXPECT_EQ(positive, r.positive) << r.what << " (flags only)";
  }
}

TEST_F(BindHelpers, BasicExpressionValues) {
  ADT_BOOL literal = 0;
  ADT_BOOL identifier = 0;
  KAV_LITERAL_CONSTANT value = nullptr;
  KAV_ENUM_IDENTIFIER enum_id = nullptr;

  // A literal comes back as the same node. The enumeration identifier made beside it takes its
  // text, file and line, with number 0.
  KAV_LITERAL_CONSTANT seven = KAV_ADT_INTEGER_LITERAL_CONSTANT("7", "m", 4);
  KAV_COMPILE_KAV_CHECK_BASIC_EXPRESSION(
      KAV_ADT_BASIC_EXPRESSION_CONST(seven, KAV_ADT_BASIC_TYPE_BOOL()), literal, identifier, value,
      enum_id);
  EXPECT_EQ(value, seven);
  EXPECT_EQ(KAV_ENUM_IDENTIFIER_EQUAL(enum_id, KAV_ADT_ENUM_IDENTIFIER(id("7", "m", 4), 0)), 1);

  KAV_IDENTIFIER x = id("x", "m", 5);
  KAV_COMPILE_KAV_CHECK_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION(x, KAV_ADT_BASIC_TYPE_BOOL(), 4),
                                         literal, identifier, value, enum_id);
  // The literal given for a name is a true constant that carries the text and position of the
  // name. It is therefore no sign that the expression is a boolean; the literal flag decides
  // whether it may be used as a value.
  EXPECT_EQ(KAV_LITERAL_CONSTANT_EQUAL(value, KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("x", "m", 5)), 1);
  // The name node is reused, not copied, and its number is 0; a typed enumeration literal, checked
  // next, brings its own identifier with number 11.
  EXPECT_EQ(enum_id->name, x);
  EXPECT_EQ(enum_id->No, 0U);

  KAV_ENUM_IDENTIFIER red = KAV_ADT_ENUM_IDENTIFIER(id("red", "m", 6), 11);
  KAV_COMPILE_KAV_CHECK_BASIC_EXPRESSION(
      KAV_ADT_BASIC_EXPRESSION_TYPED_CONST_ID(red, KAV_ADT_BASIC_TYPE_BOOL()), literal, identifier,
      value, enum_id);
  EXPECT_EQ(enum_id, red);
  EXPECT_EQ(KAV_LITERAL_CONSTANT_EQUAL(value, KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("red", "m", 6)),
            1);

  KAV_COMPILE_KAV_CHECK_BASIC_EXPRESSION(parenthesised(name_expression("x")), literal, identifier,
                                         value, enum_id);
  EXPECT_EQ(KAV_LITERAL_CONSTANT_EQUAL(value, KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("", "", 0)), 1);
  EXPECT_EQ(KAV_ENUM_IDENTIFIER_EQUAL(enum_id, KAV_ADT_ENUM_IDENTIFIER(id("", "", 0), 0)), 1);
}

TEST_F(BindHelpers, LongOperatorChainsTerminate) {
  constexpr int kOperators = 100000;
  KAV_UNARY_EXPRESSION e = unary(integer_operand("3"));
  // The outcome is already fixed at the second minus, as for "- -3" above; the other operators
  // only make sure that a very long chain is handled and gives the same three zeros.
  for (int i = 0; i < kOperators; ++i) e = unary(KAV_UNARY_OPERATOR_MINES, e);
  ADT_BOOL literal = 2, identifier = 2, positive = 2;
  KAV_LITERAL_CONSTANT value = nullptr;
  KAV_ENUM_IDENTIFIER enum_id = nullptr;
  KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION(e, literal, identifier, positive, value, enum_id);
  EXPECT_EQ(literal, 0);
  EXPECT_EQ(identifier, 0);
  EXPECT_EQ(positive, 0);
}

// --------------------------------------------------------------- memory lists

TEST_F(BindHelpers, AddAndFindMemories) {
  // x is put at the head first and y after it, so y comes out in front and the older memory stays
  // last. The names get "VESK_" and both new entries take the number 5.
  KAV_MEM_LIST list = mems({mem("VESK_old", 2)});
  KAV_COMPILE_KAV_ADD_MEM(
      5, var_list({var("x", KAV_ADT_BASIC_TYPE_NAT()), var("y", KAV_ADT_BASIC_TYPE_BOOL())}), list);
  EXPECT_EQ(mem_names(list), (names_t{"VESK_y", "VESK_x", "VESK_old"}));
  EXPECT_EQ(list->MEM_LIST.head->No, 5U);
  EXPECT_STREQ(list->MEM_LIST.head->Extra_Name, "");

  // Two of the three memories belong to definition 5, and one of them has an extra name, so that
  // the tests can follow what a prefix does to it.
  KAV_MEM_LIST memories = mems({mem("VESK_a", 5), mem("VESK_b", 8), mem("VESK_c", 5, "k")});
  KAV_MEM_LIST result = mems({mem("r", 1)});
  KAV_COMPILE_KAV_FIND_DEF_MEM_LIST(5, "", memories, result);
  EXPECT_EQ(mem_names(result), (names_t{"VESK_c", "VESK_a", "r"}));
  // Without a prefix the entry itself is shared between the two lists, so the pointers are equal;
  // changing it in place would change both.
  EXPECT_EQ(result->MEM_LIST.head, memories->MEM_LIST.tail->MEM_LIST.tail->MEM_LIST.head);

  result = mems({});
  // With a prefix the entries are copies: "i_" goes before the name and before the extra name, so
  // k becomes i_k. The number is still that of the definition.
  KAV_COMPILE_KAV_FIND_DEF_MEM_LIST(5, "i", memories, result);
  EXPECT_EQ(mem_names(result), (names_t{"i_VESK_c", "i_VESK_a"}));
  EXPECT_STREQ(result->MEM_LIST.head->Extra_Name, "i_k");
  EXPECT_EQ(result->MEM_LIST.head->No, 5U);

  result = mems({});
  // The names are the same as above, but the copies now belong to the caller: the number changes
  // from 5 to 2. That is what lets a later edge carry them further up.
  KAV_COMPILE_KAV_BUILD_DEF_MEM_LIST(5, 2, "i", memories, result);
  EXPECT_EQ(mem_names(result), (names_t{"i_VESK_c", "i_VESK_a"}));
  EXPECT_EQ(result->MEM_LIST.head->No, 2U);
  result = mems({});
  KAV_COMPILE_KAV_BUILD_DEF_MEM_LIST(5, 2, "", memories, result);
  EXPECT_EQ(result->MEM_LIST.head->No, 5U);  // taken unchanged, with the callee's number
}

TEST_F(BindHelpers, MemoriesOfInstancesReachTheirCallers) {
  constexpr ADT_NAT S = 2, B = 5, C = 8;
  // S instantiates B as b1, B instantiates C as c1; B's memory m, C's memory n.
  KAV_CALL_LIST edges = calls({edge(S, B, "b1"), edge(B, C, "c1"), edge(C, 0, "")});
  KAV_MEM_LIST memories = mems({mem("VESK_m", B), mem("VESK_n", C)});
  KAV_MEM_LIST built = memories;
  // The last edge finds no memory numbered 0. The edge c1 then copies n into B as c1_VESK_n, and
  // b1 copies what B now has, c1_VESK_n and VESK_m, into S. Each copy goes to the head, so the
  // pair is reversed. Taking b1 before c1 would lose b1_c1_VESK_n, so callers must stand before
  // their callees in the call list.
  KAV_COMPILE_KAV_BUILD_MEM_LIST(edges, built);
  EXPECT_EQ(mem_names(built),
            (names_t{"b1_VESK_m", "b1_c1_VESK_n", "c1_VESK_n", "VESK_m", "VESK_n"}));
  std::vector<ADT_NAT> numbers;
  for (KAV_MEM_LIST l = built; l->tag == KAV_MEM_LIST_TAG; l = l->MEM_LIST.tail) {
    numbers.push_back(l->MEM_LIST.head->No);
  }
  EXPECT_EQ(numbers, (std::vector<ADT_NAT>{S, S, B, B, C}));

  // The same as one BUILD_DEF_MEM_LIST per edge, the last edge first.
  KAV_MEM_LIST one_by_one = memories;
  KAV_COMPILE_KAV_BUILD_DEF_MEM_LIST(0, C, "", one_by_one, one_by_one);
  KAV_COMPILE_KAV_BUILD_DEF_MEM_LIST(C, B, "c1", one_by_one, one_by_one);
  KAV_COMPILE_KAV_BUILD_DEF_MEM_LIST(B, S, "b1", one_by_one, one_by_one);
  EXPECT_EQ(KAV_MEM_LIST_EQUAL(built, one_by_one), 1);

  // The edges of the two-level example: S gets b1_VESK_m.
  KAV_MEM_LIST simple = mems({mem("VESK_m", B)});
  KAV_COMPILE_KAV_BUILD_MEM_LIST(calls({edge(S, B, "b1"), edge(B, 0, "")}), simple);
  EXPECT_EQ(mem_names(simple), (names_t{"b1_VESK_m", "VESK_m"}));
}

TEST_F(BindHelpers, MemoriesReachTheirCallersWhateverTheNumbers) {
  // The chain S -> B (b1) -> C (c1) of the test above, with numbers close
  // together, with a caller numbered far beyond the memories' numbers, and
  // with memories numbered far apart from the start.
  constexpr ADT_NAT kFar = 4000000;
  struct numbers_t {
    ADT_NAT s, b, c;
  };
  // The numbers decide only which memories belong to which edge, so the names must be the same in
  // all three rows, and the numbers must be the callers' own however far apart they are.
  for (const numbers_t& n : {numbers_t{2, 5, 8}, numbers_t{kFar, 5, 8}, numbers_t{2, 5, kFar}}) {
    KAV_MEM_LIST built = mems({mem("VESK_m", n.b), mem("VESK_n", n.c)});
    KAV_COMPILE_KAV_BUILD_MEM_LIST(
        calls({edge(n.s, n.b, "b1"), edge(n.b, n.c, "c1"), edge(n.c, 0, "")}), built);
    EXPECT_EQ(mem_names(built),
              (names_t{"b1_VESK_m", "b1_c1_VESK_n", "c1_VESK_n", "VESK_m", "VESK_n"}))
        << n.s << " " << n.c;
    std::vector<ADT_NAT> numbers;
    for (KAV_MEM_LIST l = built; l->tag == KAV_MEM_LIST_TAG; l = l->MEM_LIST.tail) {
      numbers.push_back(l->MEM_LIST.head->No);
    }
    EXPECT_EQ(numbers, (std::vector<ADT_NAT>{n.s, n.s, n.b, n.b, n.c})) << n.s << " " << n.c;
  }
}

TEST_F(BindHelpers, MemoriesOfManyDefinitionsReachOneCaller) {
  // S instantiates each of a hundred definitions i (numbered i) as b<i>, each
  // with one memory m<i>: the walk takes the last edge first, so the copy of
  // b1 ends at the head.
  constexpr ADT_NAT kDefinitions = 100;
  // The caller's number lies outside 1 to 100, so no copy made for S can be picked up again by a
  // later edge.
  constexpr ADT_NAT S = 1000;
  // All names are made before the next loop takes pointers to their characters. A vector that
  // grows moves its strings, and the pointers into short ones would no longer hold.
  std::vector<std::string> memory_names, instance_names;
  for (ADT_NAT i = 1; i <= kDefinitions; ++i) {
    memory_names.emplace_back("VESK_m");
    memory_names.back().append(std::to_string(i));
    instance_names.emplace_back(1, 'b');
    instance_names.back().append(std::to_string(i));
  }
  KAV_MEM_LIST memories = KAV_ADT_NIL_MEM_LIST();
  KAV_CALL_LIST edges = KAV_ADT_NIL_CALL_LIST();
  // Counting down while putting at the head leaves definition 1 first in both lists. The loop ends
  // when i reaches 0, so i - 1 stays a valid index.
  for (ADT_NAT i = kDefinitions; i >= 1; --i) {
    memories = KAV_ADT_MEM_LIST(mem(memory_names[i - 1].c_str(), i), memories);
    edges = KAV_ADT_CALL_LIST(edge(S, i, instance_names[i - 1].c_str()), edges);
  }
  names_t expected;
  for (ADT_NAT i = 1; i <= kDefinitions; ++i)
    expected.push_back(instance_names[i - 1] + "_" + memory_names[i - 1]);
  for (const std::string& name : memory_names) expected.push_back(name);
  KAV_MEM_LIST built = memories;
  KAV_COMPILE_KAV_BUILD_MEM_LIST(edges, built);
  EXPECT_EQ(mem_names(built), expected);
  EXPECT_EQ(built->MEM_LIST.head->No, S);
}

// ------------------------------------------------------------- constant lists

TEST_F(BindHelpers, DefinitionConstantsTakenPerPrefix) {
  // Five constants, each with another reason to be taken or left: the Gene flag, the Initial flag,
  // no flag, an extra name with a caller, and another definition.
  KAV_CST_LIST constants = csts({
      cst({.name = "VESK_g", .no = 5, .gene = true}),
      cst({.name = "VESK_ini", .no = 5, .initial = true}),
      cst({.name = "VESK_plain", .no = 5}),
      cst({.name = "VESK_own", .no = 5, .extra = "i", .initial = true, .caller = 7}),
      cst({.name = "VESK_other", .no = 8, .gene = true}),
  });
  struct row {
    ADT_STRING prefix;
    ADT_NAT caller;
    names_t names;
  };
  // The constant with Gene is taken in all four rows. With no prefix the Initial ones come along
  // but the unflagged one does not. With prefix i and caller 0 the unflagged one is taken; with
  // caller 7 it gives way to VESK_own, whose extra name and caller both match. With prefix j only
  // the Gene constant remains.
  const row rows[] = {
      {"", 0, {"VESK_g", "VESK_ini", "VESK_own", "old"}},
      {"i", 0, {"i_VESK_g", "i_VESK_plain", "old"}},
      {"i", 7, {"i_VESK_g", "i_VESK_own", "old"}},
      {"j", 7, {"j_VESK_g", "old"}},
  };
  for (const row& r : rows) {
    KAV_CST_LIST result = csts({cst({.name = "old", .no = 1})});
    KAV_COMPILE_KAV_FIND_DEF_CST_LIST(5, r.prefix, r.caller, constants, result);
    EXPECT_EQ(cst_names(result), r.names) << r.prefix << r.caller;
  }
  KAV_CST_LIST result = csts({});
  KAV_COMPILE_KAV_FIND_DEF_CST_LIST(5, "i", 7, constants, result);
  // VESK_own is second because the order of the list is kept. Its copy has "i_" before the extra
  // name i as well, and both flags and the caller are cleared; the number stays that of the
  // definition, 5.
  KAV_TYPE_CST own = result->CST_LIST.tail->CST_LIST.head;
  EXPECT_STREQ(own->Extra_Name, "i_i");
  EXPECT_EQ(own->Gene, 0U);
  EXPECT_EQ(own->Initial, 0U);
  EXPECT_EQ(own->Caller_No, 0U);
  EXPECT_EQ(own->No, 5U);
}

TEST_F(BindHelpers, ConstantsFromInstanceArguments) {
  auto const_arg = [](KAV_ARGUMENT actual, ADT_STRING formal, bool unused) {
    return KAV_ADT_ARG(actual, var(formal, KAV_ADT_BASIC_TYPE_NAT()), 1, 1, 0, unused ? 1 : 0);
  };
  KAV_EXPRESSION n = name_expression("N");
  // Each instance has an input parameter before its constant one, to show that "in" gives no
  // constant. Of the two constant arguments the first has the actual value N, the second has none
  // and is marked unused.
  auto inst = [&](ADT_STRING name, ADT_NAT def_no, ADT_STRING f1, ADT_STRING f2) {
    return KAV_ADT_INST(
        name, "D", 0, 3, def_no, KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
        actuals({KAV_ADT_ACTUAL_PARAM(
                     nullptr, KAV_CHANNEL_KIND_INPUT,
                     args({const_arg(KAV_ADT_NIL_IN_ARGUMENT(nullptr), "in", false)}), 0),
                 KAV_ADT_ACTUAL_PARAM(nullptr, KAV_CHANNEL_KIND_CONST,
                                      args({const_arg(KAV_ADT_IN_ARGUMENT(n, nullptr), f1, false),
                                            const_arg(KAV_ADT_NIL_IN_ARGUMENT(nullptr), f2, true)}),
                                      0)}));
  };
  KAV_CST_LIST constants = csts({cst({.name = "old", .no = 1})});
  // Both instances and their arguments keep their order, and all four constants stand before
  // "old". Each is named after the formal variable with "VESK_" in front.
  KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES(
      insts({inst("i1", 5, "a", "b"), inst("i2", 8, "c", "d")}), "unread", 2, 1, constants);
  EXPECT_EQ(cst_names(constants), (names_t{"VESK_a", "VESK_b", "VESK_c", "VESK_d", "old"}));
  KAV_TYPE_CST a = constants->CST_LIST.head;
  KAV_TYPE_CST b = constants->CST_LIST.tail->CST_LIST.head;
  // The constant belongs to the instantiated definition, 5, and not to the owner; the instance
  // name i1 and the owner number 2 are kept beside it, which is how a later edge finds the
  // constants meant for one instance.
  EXPECT_EQ(a->No, 5U);
  EXPECT_STREQ(a->Extra_Name, "i1");
  EXPECT_EQ(a->Caller_No, 2U);
  EXPECT_EQ(a->Init_Sys, 1U);
  EXPECT_EQ(a->Gene + a->Initial + a->Is_In_Sys, 0U);
  EXPECT_EQ(a->Constante->Init->tag, KAV_OPT_INITIALIZATION_TAG);
  // The initialisation holds the very expression of the actual argument. The nil argument of b
  // gives no initialisation, and its unused mark is carried over to the constant.
  EXPECT_EQ(a->Constante->Init->OPT_INITIALIZATION.expression, n);
  EXPECT_EQ(a->Unused, 0U);
  EXPECT_EQ(b->Constante->Init->tag, KAV_NIL_OPT_INITIALIZATION_TAG);
  EXPECT_EQ(b->Unused, 1U);
}

TEST_F(BindHelpers, CalleeConstantsReachTheirCallers) {
  constexpr ADT_NAT S = 2, B = 5, C = 8;
  // VESK_k has Gene and belongs to each instance of B. The next two are arguments for the
  // instances b1 and b2, so only the first of them may be taken for b1. VESK_n has an extra name
  // of its own, yet Gene lets it through for c1.
  KAV_CST_LIST constants = csts({
      cst({.name = "VESK_k", .no = B, .gene = true}),
      cst({.name = "VESK_arg", .no = B, .extra = "b1", .caller = S}),
      cst({.name = "VESK_not", .no = B, .extra = "b2", .caller = S}),
      cst({.name = "VESK_n", .no = C, .extra = "e", .gene = true}),
  });
  KAV_CST_LIST result = csts({});
  KAV_COMPILE_KAV_BUILD_DEF_CST_LIST(B, S, "b1", constants, result);
  EXPECT_EQ(cst_names(result), (names_t{"b1_VESK_k", "b1_VESK_arg"}));
  KAV_TYPE_CST k = result->CST_LIST.head;
  KAV_TYPE_CST arg = result->CST_LIST.tail->CST_LIST.head;
  // Both copies now belong to S. The one with Gene gets "b1_" before its empty extra name. The
  // argument of b1 loses its extra name and caller and gains Gene, since its instance has been
  // settled.
  EXPECT_EQ(k->No, S);
  EXPECT_STREQ(k->Extra_Name, "b1_");
  EXPECT_EQ(k->Gene, 1U);
  EXPECT_STREQ(arg->Extra_Name, "");
  EXPECT_EQ(arg->Gene, 1U);
  EXPECT_EQ(arg->Caller_No, 0U);

  // The whole call list, against one BUILD_DEF_CST_LIST per edge, the last first.
  KAV_CALL_LIST edges = calls({edge(S, B, "b1"), edge(B, C, "c1"), edge(C, 0, "")});
  KAV_CST_LIST built = constants;
  // The edge c1 brings n into B, then b1 takes c1_VESK_n, VESK_k and VESK_arg into S in that
  // order. Unlike the memories, the constants taken by one edge are not reversed, so b1_c1_VESK_n
  // ends at the head.
  KAV_COMPILE_KAV_BUILD_CST_LIST(edges, built);
  KAV_CST_LIST one_by_one = constants;
  KAV_COMPILE_KAV_BUILD_DEF_CST_LIST(0, C, "", one_by_one, one_by_one);
  KAV_COMPILE_KAV_BUILD_DEF_CST_LIST(C, B, "c1", one_by_one, one_by_one);
  KAV_COMPILE_KAV_BUILD_DEF_CST_LIST(B, S, "b1", one_by_one, one_by_one);
  EXPECT_EQ(KAV_CST_LIST_EQUAL(built, one_by_one), 1);
  EXPECT_EQ(cst_names(built), (names_t{"b1_c1_VESK_n", "b1_VESK_k", "b1_VESK_arg", "c1_VESK_n",
                                       "VESK_k", "VESK_arg", "VESK_not", "VESK_n"}));
}

TEST_F(BindHelpers, ConstantsOfSystemArguments) {
  // N exists in definitions 5 and 8, so the number decides which one is found; the first also has
  // an extra name, a flag and a caller, which the copy must not keep.
  KAV_CST_LIST constants = csts({
      cst({.name = "VESK_N", .no = 5, .extra = "x", .gene = true, .caller = 4}),
      cst({.name = "VESK_N", .no = 8}),
      cst({.name = "VESK_M", .no = 8}),
  });
  struct row {
    ADT_STRING name;
    ADT_NAT no;
    names_t names;
    ADT_NAT found_no;
  };
  // N with 8 passes over the first entry, while N with 0 accepts it and finds number 5. M exists
  // only in 8, so asking for it in 5 gives nothing, as does the unknown name Q.
  const row rows[] = {
      {"N", 8, {"VESK_N"}, 8}, {"N", 0, {"VESK_N"}, 5}, {"M", 5, {}, 0}, {"Q", 0, {}, 0}};
  for (const row& r : rows) {
    KAV_CST_LIST result = csts({});
    KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT(r.name, r.no, constants, result);
    EXPECT_EQ(cst_names(result), r.names) << r.name << r.no;
    if (r.names.empty()) continue;
    KAV_TYPE_CST copy = result->CST_LIST.head;
    EXPECT_EQ(copy->No, r.found_no);
    EXPECT_STREQ(copy->Extra_Name, "");
    EXPECT_EQ(copy->Gene + copy->Initial, 0U);
    // The caller is the number that was asked for: 0 when any number would do, neither the 4 of
    // the original constant nor the 5 where it was found.
    EXPECT_EQ(copy->Caller_No, r.no);
  }

  // Names in order, each found one put at the head.
  KAV_CST_LIST result = csts({});
  // M is put at the head, Q is not found and leaves the list as it is, then N goes before M.
  KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT_NAMES(strings({"M", "Q", "N"}), 8, constants,
                                                       result);
  EXPECT_EQ(cst_names(result), (names_t{"VESK_N", "VESK_M"}));

  // Constant arguments M + N and (out) N: every name of every argument.
  KAV_ARGUMENT sum = KAV_ADT_IN_ARGUMENT(
      expression(unary(name_operand("M")), {{KAV_BINARY_OPERATOR_ADD, unary(name_operand("N"))}}),
      nullptr);
  KAV_ARGUMENT_LIST arguments = list_of({sum, KAV_ADT_OUT_ARGUMENT(variable("N"), nullptr)},
                                        KAV_ADT_ARGUMENT_LIST, KAV_ADT_NIL_ARGUMENT_LIST());
  KAV_CST_LIST by_names = csts({});
  // The sum M + N gives its names as N, M because each name read goes to the head, and the out
  // argument adds N. A constant named twice is therefore copied twice; nothing removes the
  // repetition.
  KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT_NAMES(strings({"N", "M", "N"}), 8, constants,
                                                       by_names);
  result = csts({});
  KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS(8, KAV_ADT_CONST_ARGUMENTS(arguments), constants, result);
  EXPECT_EQ(KAV_CST_LIST_EQUAL(result, by_names), 1);
  EXPECT_EQ(cst_names(result), (names_t{"VESK_N", "VESK_M", "VESK_N"}));

  result = csts({});
  KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS(8, KAV_ADT_NIL_CONST_ARGUMENTS(), constants, result);
  EXPECT_EQ(cst_names(result), names_t{});
}

}  // namespace
