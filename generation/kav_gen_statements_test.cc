// Tests of the Plom text of statements on hand-built trees: every kind of basic
// statement, signals before and after, "stop;" lines, the deferred activation,
// case items and select branches, and inputs deep enough to break recursion.
#include "generation/kav_gen_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation/kav_gen_blocks_testing.h"
#include "model/kav_config.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_gen_blocks_testing;
using kav_plom_testing::actual;
using kav_plom_testing::arg;
using kav_plom_testing::args;
using kav_plom_testing::formal;
using kav_plom_testing::in_arg;
using kav_plom_testing::params;
using kav_plom_testing::types;

// Passed as the enclosing definition's name; it reaches the text through call statements, where
// the instance "I" is written as "Blk_I".
constexpr ADT_STRING kDefinition = "Blk";
// Each level indents by three blanks, so a statement at level 1 starts after three and the body of
// a branch or loop, one level deeper, after six.
constexpr ADT_NAT kLevel = 1;

/// The statement at level 1 of the block "Blk", with an empty activation cell.
std::string text_of(KAV_STATEMENT statement, bool stop = false, ADT_NAT level = kLevel) {
  // Captures whatever the generator writes while the lambda runs and returns it as one string, so
  // expected texts include blanks and line ends exactly.
  return written([&] {
    // The default variable stands for an empty cell. A new one for each call keeps an activation
    // from one statement out of the text of the next.
    KAV_VARIABLE activation = KAV_COMPILE_KAV_GET_DEFAULT_VARIABLE();
    KAV_COMPILE_KAV_GENERATE_STATEMENT(statement, level, kDefinition, stop ? 1 : 0, activation);
  });
}

/// A variable made by the translator: no position, always written plain.
KAV_VARIABLE made_variable(ADT_STRING lexeme) {
  // Names built this way appear without the "VESK_" prefix that source variables get:
  // "DUMMY_OUT_I_b" is written as it stands.
  return KAV_ADT_VARIABLE(KAV_ADT_IDENTIFIER(lexeme, "", 0), 0);
}

// The first argument names a variable, the second is the text of a number: less("i", "3") is
// written "VESK_i < 3".
KAV_EXPRESSION less(ADT_STRING a, ADT_STRING literal) {
  return binary(a, KAV_BINARY_OPERATOR_LESS, number(literal));
}

// This and the next three helpers differ just in the constructor and the nil value they hand to
// list_of. The written order follows the braces: the first item given is the first one in the
// text.
KAV_PATTERN_LIST patterns(std::initializer_list<KAV_PATTERN> items) {
  return list_of(items, KAV_ADT_PATTERN_LIST, KAV_ADT_NIL_PATTERN_LIST());
}

KAV_CASE_ITEM_LIST case_items(std::initializer_list<KAV_CASE_ITEM> items) {
  return list_of(items, KAV_ADT_CASE_ITEM_LIST, KAV_ADT_NIL_CASE_ITEM_LIST());
}

KAV_SELECT_ITEM_LIST select_items(std::initializer_list<KAV_STATEMENT> items) {
  return list_of(items, KAV_ADT_SELECT_ITEM_LIST, KAV_ADT_NIL_SELECT_ITEM_LIST());
}

KAV_EXPRESSION_LIST selectors(std::initializer_list<KAV_EXPRESSION> items) {
  return list_of(items, KAV_ADT_EXPRESSION_LIST, KAV_ADT_NIL_EXPRESSION_LIST());
}

// Shared by all tests here. The trees are built inside the test bodies, hence after SetUp has
// initialised the runtime; building them in namespace-scope variables would run before it.
class StatementTextTest : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
};

// One row of the table: a tree, the flag it is written with, and the exact text at level 1.
struct StatementCase {
  // Added to the failure message, because all rows run in a single test and the loop gives no
  // other hint of which one failed.
  const char* name;
  KAV_STATEMENT statement;
  // Applies to the outermost sequence alone. Whether nested branches get "stop;" depends on the
  // signal flag stored in the if, case or select node, which is why rows with false here can still
  // expect "stop;" inside.
  bool stop;
  // Has no line end after the last statement. Separators go between statements, so "null; then y
  // := 2" is expected as "   null;\n   VESK_y := 2".
  std::string expected;
};

// Builds the rows anew at each call. Some subtrees (the elsif list, the case items, the
// nondeterministic assignment) are shared by two rows, so the expected texts hold only if writing
// a tree leaves it unchanged.
std::vector<StatementCase> basic_statement_cases() {
  // Used once in an if without signals and once in an if that holds one; in the second the same
  // branch gains "stop;" ahead of "VESK_x := 2".
  KAV_ELSIF_STATEMENT_LIST elsif = KAV_ADT_ELSIF_STATEMENT_LIST(
      name_expression("d"), single(assign("x", "2")), KAV_ADT_ELSIF_STATEMENT_NIL_LIST());
  // The arguments are the initial statement, the condition, the step and the body. Initial
  // statement and step are whole statements but are written inline after "for" and "by", whereas
  // the body gets lines of its own one level deeper.
  KAV_BASIC_STATEMENT for_loop = KAV_ADT_BASIC_FOR_STATEMENT(
      single(assign("i", "0")), less("i", "3"),
      single(assign("i", binary("i", KAV_BINARY_OPERATOR_ADD, number("1")))),
      single(assign("x", name_expression("i"))));
  KAV_NONDETERMINISTIC_ASSIGN any = KAV_ADT_NONDETERMINISTIC_ASSIGN(var("x"), nat32());
  // The condition is optional: with the nil clause the text ends after the type, "VESK_x := any
  // Nat", and with this one " where VESK_x < 3" follows.
  KAV_BASIC_STATEMENT any_where =
      KAV_ADT_BASIC_ANY_STATEMENT(any, KAV_ADT_OPT_CLAUSE(less("x", "3")));
  // For a case at level 1 the bar stands after six blanks and the first pattern after eight, since
  // two blanks replace "| ". Item bodies start after twelve blanks, so patterns line up and bodies
  // stay clear of them.
  KAV_CASE_ITEM_LIST items = case_items({
      KAV_ADT_CASE_ITEM(patterns({KAV_ADT_PATTERN(unary(integer_operand("1")))}),
                        single(assign("y", "1"))),
      KAV_ADT_CASE_ITEM(patterns({KAV_ADT_ANY_PATTERN()}), single(assign("y", "2"))),
  });
  // Rows on activations follow the cell: for x := 1, activate b, y := 2, the activation puts b in
  // the cell and writes neither text nor separator, y := 2 follows directly, and "Start (VESK_b)"
  // closes the sequence. A second activation replaces the first in the cell. A branch has its own
  // cell, so its activation is written before "end if", while one met ahead of the if waits until
  // after it. A send comes after the guarded sequence, and therefore after that sequence's Start.
  return {
      {"null", single(null_statement()), false, "   null"},
      {"assignment", single(assign("x", binary("y", KAV_BINARY_OPERATOR_ADD, number("1")))), false,
       "   VESK_x := VESK_y + 1"},
      {"while",
       single(KAV_ADT_BASIC_WHILE_STATEMENT(name_expression("c"), single(assign("x", "1")))), false,
       "   while VESK_c\n   loop\n      VESK_x := 1\n   end loop"},
      {"for", single(for_loop), false,
       "   for VESK_i := 0\n      while VESK_i < 3 by VESK_i := VESK_i + 1\n   loop\n"
       "      VESK_x := VESK_i\n   end loop"},
      {"field assignment", single(KAV_ADT_BASIC_FIELD_STATEMENT(var("r"), var("f"), number("1"))),
       false, "   VESK_r := VESK_r.{f => 1}"},
      {"element assignment",
       single(KAV_ADT_BASIC_ARRAY_STATEMENT(var("a"), name_expression("i"), number("2"), 0)), false,
       "   VESK_a [VESK_i] := 2"},
      {"element assignment with a converted index",
       single(KAV_ADT_BASIC_ARRAY_STATEMENT(var("a"), name_expression("i"), number("2"), 1)), false,
       "   VESK_a [Nat (VESK_i)] := 2"},
      {"nondeterministic assignment",
       single(KAV_ADT_BASIC_ANY_STATEMENT(any, KAV_ADT_NIL_OPT_CLAUSE())), false,
       "   VESK_x := any Nat"},
      {"nondeterministic assignment with a condition", single(any_where), false,
       "   VESK_x := any Nat where VESK_x < 3"},
      {"if", single(if_then(name_expression("c"), single(assign("x", "1")))), false,
       "   if VESK_c\n   then\n      VESK_x := 1\n   end if"},
      {"if with elsif and else",
       single(if_statement(name_expression("c"), single(assign("x", "1")), elsif,
                           KAV_ADT_ELSE_STATEMENT(single(assign("x", "3"))), false)),
       false,
       "   if VESK_c\n   then\n      VESK_x := 1\n   elsif VESK_d\n   then\n      VESK_x := 2\n"
       "   else\n      VESK_x := 3\n   end if"},
      {"if holding a signal and no else stops in the else it gets",
       single(if_then(name_expression("c"), single(assign("x", "1"), true), true)), false,
       "   if VESK_c\n   then\n      VESK_x := 1\n   else\n      stop\n   end if"},
      {"if holding a signal: unmarked branches stop first",
       single(if_statement(name_expression("c"), single(assign("x", "1"), true), elsif,
                           KAV_ADT_ELSE_STATEMENT(single(assign("x", "3"))), true)),
       false,
       "   if VESK_c\n   then\n      VESK_x := 1\n   elsif VESK_d\n   then\n      stop;\n"
       "      VESK_x := 2\n   else\n      stop;\n      VESK_x := 3\n   end if"},
      {"case: two blanks before the first item, a bar before the others",
       single(KAV_ADT_BASIC_CASE_STATEMENT(selectors({name_expression("x")}), items,
                                           types({nat32()}), 0)),
       false,
       "   case (VESK_x) of Nat in\n        1 -> \n            VESK_y := 1\n"
       "      | any -> \n            VESK_y := 2\n   end case"},
      {"case holding a signal",
       single(KAV_ADT_BASIC_CASE_STATEMENT(selectors({name_expression("x")}), items,
                                           types({nat32()}), 1)),
       false,
       "   case (VESK_x) of Nat in\n        1 -> \n            stop;\n            VESK_y := 1\n"
       "      | any -> \n            stop;\n            VESK_y := 2\n   end case"},
      {"select holding a signal",
       single(KAV_ADT_BASIC_SELECT_STATEMENT(
           select_items({signal(KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(var("v")), "_a", true,
                                single(assign("x", "1"))),
                         single(assign("x", "2"))}),
           1)),
       false,
       "   select\n      GATE_a (?VESK_v);\n      VESK_x := 1\n   []\n      stop;\n"
       "      VESK_x := 2\n   end select"},
      {"select of three branches",
       single(KAV_ADT_BASIC_SELECT_STATEMENT(
           select_items(
               {single(null_statement()), single(assign("x", "1")), single(assign("x", "2"))}),
           0)),
       false,
       "   select\n      null\n   []\n      VESK_x := 1\n   []\n      VESK_x := 2\n"
       "   end select"},
      {"sequence", sequence({assign("x", "1"), null_statement(), assign("y", "2")}), false,
       "   VESK_x := 1;\n   null;\n   VESK_y := 2"},
      {"receive before the statement",
       signal(KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(var("v")), "_v", true,
              single(assign("x", name_expression("v")))),
       false, "   GATE_v (?VESK_v);\n   VESK_x := VESK_v"},
      {"send after the statement",
       signal(KAV_ADT_SEND_COM_VARIABLE_LIST(vars({"x", "y"})), "_x_y", false,
              sequence({assign("x", "1"), assign("y", "2")})),
       false, "   VESK_x := 1;\n   VESK_y := 2;\n   GATE_x_y (!VESK_x, !VESK_y)"},
      {"received group of variables",
       signal(KAV_ADT_RECEIVE_COM_VARIABLE_LIST(vars({"a", "b"})), "_a_b", true,
              single(null_statement())),
       false, "   GATE_a_b (?VESK_a, ?VESK_b);\n   null"},
      {"a signal in a sequence",
       then(assign("x", "1"), signal(KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(var("x")), "_x", false,
                                     single(assign("y", "2")))),
       false, "   VESK_x := 1;\n   VESK_y := 2;\n   GATE_x (!VESK_x)"},
      {"stop before a first unmarked statement only",
       sequence({assign("x", "1"), assign("y", "2")}), true,
       "   stop;\n   VESK_x := 1;\n   VESK_y := 2"},
      {"no stop before a marked statement", sequence({assign("x", "1"), assign("y", "2")}, true),
       true, "   VESK_x := 1;\n   VESK_y := 2"},
      {"no stop before a signal",
       signal(KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(var("v")), "_v", true,
              single(null_statement())),
       true, "   GATE_v (?VESK_v);\n   null"},
      {"activation in the middle of a sequence",
       sequence({assign("x", "1"), activate("b"), assign("y", "2")}), false,
       "   VESK_x := 1;\n   VESK_y := 2;\n   Start (VESK_b)"},
      {"activation alone", single(activate("b")), false, "   Start (VESK_b)"},
      {"activation last", sequence({assign("x", "1"), activate("b")}), false,
       "   VESK_x := 1;\n   Start (VESK_b)"},
      {"the last of two activations", sequence({activate("a"), assign("x", "1"), activate("b")}),
       false, "   VESK_x := 1;\n   Start (VESK_b)"},
      {"activation before a branching: written after it",
       then(activate("b"), single(if_then(name_expression("c"), single(assign("x", "1"))))), false,
       "   if VESK_c\n   then\n      VESK_x := 1\n   end if;\n   Start (VESK_b)"},
      {"activation in a branch: written at the end of the branch",
       then(if_then(name_expression("c"), sequence({assign("x", "1"), activate("b")})),
            single(assign("y", "2"))),
       false,
       "   if VESK_c\n   then\n      VESK_x := 1;\n      Start (VESK_b)\n   end if;\n"
       "   VESK_y := 2"},
      {"activation before a send: inside the guarded statement",
       signal(KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(var("x")), "_x", false,
              sequence({activate("b"), assign("x", "1")})),
       false, "   VESK_x := 1;\n   Start (VESK_b);\n   GATE_x (!VESK_x)"},
      // An unbound activation is not written; the separator before it stays.
      {"unbound activation", sequence({assign("x", "1"), activate("b", 0)}), false,
       "   VESK_x := 1;\n"},
  };
}

TEST_F(StatementTextTest, EveryKindAndSequenceRule) {
  // The returned vector lives until the loop ends, so the references into it stay valid.
  // Mismatches are reported with EXPECT, which lets the remaining rows run.
  for (const StatementCase& c : basic_statement_cases()) {
    EXPECT_EQ(text_of(c.statement, c.stop), c.expected) << c.name;
  }
}

// Checks the order of call arguments: constants, then inputs, then outputs, then memories. It also
// checks the extra "use" statement for an output that nothing is connected to.
TEST_F(StatementTextTest, CallStatementWritesEvalAndUseOfUnconnectedOutputs) {
  KAV_TYPE_VAR a = formal("a", nat32());
  KAV_TYPE_VAR b = formal("b", boolean());
  // Not connected, yet a variable is needed to receive the value. The made variable fills the
  // place as "?DUMMY_OUT_I_b" and is then named in a "use" statement, which keeps orvane from
  // warning about it.
  KAV_TYPE_ARG unconnected_output = arg(KAV_ADT_OUT_ARGUMENT(made_variable("DUMMY_OUT_I_b"), b), b,
                                        {.connected = false, .needs_variable = true});
  // One entry per channel, each grouping arguments of one direction and type. The written call
  // flattens the groups: v from the first is followed by the dummy output from the second.
  KAV_ACTUAL_PARAM_LIST connections = params(
      {actual(KAV_CHANNEL_KIND_INPUT, "", "_nat32", types({nat32()}), args({in_arg("v", a)})),
       actual(KAV_CHANNEL_KIND_OUTPUT, "", "_bool", types({boolean()}),
              args({unconnected_output}))});
  KAV_INSTANCE_IDENTIFIER callee = KAV_ADT_INSTANCE_IDENTIFIER(id("I"), 3, 5, 0, 1);
  // The plain argument lists are nil although the text shows arguments: those come from the
  // constants, connections and memories. The constant VESK_u carries a true flag and is left out,
  // while the memory is passed both ways as "!?I_VESK_m".
  KAV_BASIC_STATEMENT call = KAV_ADT_BASIC_CALL_STATEMENT(
      callee, KAV_ADT_NIL_CONST_ARGUMENTS(), KAV_ADT_NIL_ARGUMENT_LIST(),
      memories({"I_VESK_m"}, nat32()),
      constants({constant("VESK_k", nat32()), constant("VESK_u", nat32(), true)}), connections,
      callee);
  // The ";" after the closing parenthesis belongs to the call itself here, because the "use"
  // statement has to follow it. The text still ends without a separator, as for other basic
  // statements.
  EXPECT_EQ(text_of(single(call)),
            "   eval Blk_I (VESK_k, VESK_v, ?DUMMY_OUT_I_b, !?I_VESK_m);\n"
            "   -- Additional statement to avoid orvane warnings\n"
            "   use DUMMY_OUT_I_b");
  // A call with every argument connected ends with its closing parenthesis.
  KAV_BASIC_STATEMENT plain_call = KAV_ADT_BASIC_CALL_STATEMENT(
      callee, KAV_ADT_NIL_CONST_ARGUMENTS(), KAV_ADT_NIL_ARGUMENT_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_CST_LIST(),
      params(
          {actual(KAV_CHANNEL_KIND_INPUT, "", "_nat32", types({nat32()}), args({in_arg("v", a)}))}),
      callee);
  // With nothing to "use", the ";" comes from the sequence, so it must appear exactly once between
  // the call and the assignment.
  EXPECT_EQ(text_of(sequence({plain_call, assign("x", "1")})),
            "   eval Blk_I (VESK_v);\n   VESK_x := 1");
}

TEST_F(StatementTextTest, ActivationCellIsTheCallersAndBasicStatementReportsActivations) {
  // The cell handed in is written at the end of the sequence.
  std::string text = written([] {
    // Filled before the call although the sequence contains no activation, which shows that the
    // generator writes what the caller left in the cell as well as what it finds itself.
    KAV_VARIABLE activation = var("a");
    KAV_COMPILE_KAV_GENERATE_STATEMENT(single(assign("x", "1")), kLevel, kDefinition, 0,
                                       activation);
    // The cell is passed by reference and must come back with binding number 0; otherwise a caller
    // that went on using it would write the same Start again.
    EXPECT_EQ(activation->No, 0u);
  });
  EXPECT_EQ(text, "   VESK_x := 1;\n   Start (VESK_a)");

  // A basic statement alone: an activation fills the cell and writes nothing.
  KAV_VARIABLE activation = KAV_COMPILE_KAV_GET_DEFAULT_VARIABLE();
  // Starts at 0 so that the 1 expected after the activation can only have been set by the call.
  ADT_BOOL no_separator = 0;
  // Calls the basic statement writer directly. Unlike the sequence writer it leaves the cell
  // filled, since placing the Start is the task of whoever ends the sequence.
  text = written([&] {
    KAV_COMPILE_KAV_GENERATE_BASIC_STATEMENT(activate("b"), kLevel, kDefinition, activation,
                                             no_separator);
  });
  EXPECT_EQ(text, "");
  EXPECT_EQ(no_separator, 1);
  EXPECT_STREQ(activation->identifier->lexeme, "b");
  // Reuses the flag still at 1 and the cell still holding b. The assignment has to clear the flag,
  // or the caller would drop the separator after it, and must leave the cell alone so that the
  // pending activation is not lost.
  text = written([&] {
    KAV_COMPILE_KAV_GENERATE_BASIC_STATEMENT(assign("x", "1"), kLevel, kDefinition, activation,
                                             no_separator);
  });
  EXPECT_EQ(text, "   VESK_x := 1");
  EXPECT_EQ(no_separator, 0);
  EXPECT_STREQ(activation->identifier->lexeme, "b");
}

// Calls the list writers without their enclosing statement. Their non-empty results end with a
// line end, unlike a statement's text, so that the next branch or the closing line can follow
// directly.
TEST_F(StatementTextTest, BranchListsWrittenAlone) {
  KAV_ELSIF_STATEMENT_LIST elsif = KAV_ADT_ELSIF_STATEMENT_LIST(
      name_expression("d"), single(assign("x", "2")), KAV_ADT_ELSIF_STATEMENT_NIL_LIST());
  // With the stop flag set, the unmarked branch body gets "stop;" at its own level, six blanks in,
  // while "elsif" and "then" stay at level 1.
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_GENERATE_ELSIF_STATEMENT_LIST(elsif, kLevel, kDefinition, 1);
            }),
            "   elsif VESK_d\n   then\n      stop;\n      VESK_x := 2\n");
  // An absent else gives no text when the stop flag is 0. The opposite case, where it becomes
  // "else" and "stop", is covered by the table.
  EXPECT_EQ(written([] {
              KAV_COMPILE_KAV_GENERATE_ELSE_STATEMENT(KAV_ADT_ELSE_NIL_STATEMENT(), kLevel,
                                                      kDefinition, 0);
            }),
            "");
  KAV_CASE_ITEM item = KAV_ADT_CASE_ITEM(patterns({KAV_ADT_ANY_PATTERN(), KAV_ADT_ANY_PATTERN()}),
                                         single(null_statement()));
  // The last argument says the item is not the first, so it opens with a bar even though it is
  // written alone. Its two patterns are joined by ", ".
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_CASE_ITEM(item, kLevel, kDefinition, 0, 0); }),
            "      | any, any -> \n            null\n");
  // Two branches give one "[]", placed between them and not after the last; in general n branches
  // need n - 1.
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_GENERATE_SELECT_ITEM_LIST(
                  select_items({single(null_statement()), single(null_statement())}), kLevel,
                  kDefinition, 0);
            }),
            "      null\n   []\n      null\n");
}

// Inputs far deeper than any call stack holds in frames.
TEST_F(StatementTextTest, DeepInputsDoNotRecurse) {
  // The chain starts with one assignment and the loop adds 99,999, making 100,000 in all.
  constexpr int kLength = 100000;
  KAV_STATEMENT body = single(assign("x", "1"));
  std::string expected = "   VESK_x := 1";
  for (int i = 1; i < kLength; ++i) {
    // Builds from the end: each step puts a statement in front of the chain so far, nesting the
    // old chain one deeper. The expected text grows at its end instead, which gives the same
    // string because the statements are identical.
    body = then(assign("x", "1"), body);
    expected += ";\n   VESK_x := 1";
  }
  EXPECT_EQ(text_of(body), expected);

  // Nesting without indentation: for loops whose init statement is a for loop.
  constexpr int kDepth = 10000;
  // Nesting in the init position keeps the level at 0. Nesting 10,000 bodies would indent each
  // deeper one by three more blanks, about 150 million blanks for a single line per level.
  KAV_STATEMENT nested = single(assign("i", "0"));
  std::string opening;
  std::string closing;
  for (int i = 0; i < kDepth; ++i) {
    // Each round wraps the previous loop, adding one "for " in front and one tail behind. Two
    // rounds give "for for VESK_i := 0" followed by two identical tails, so the order in which
    // tails are appended does not matter.
    nested = single(KAV_ADT_BASIC_FOR_STATEMENT(
        nested, name_expression("c"), single(assign("i", "1")), single(null_statement())));
    opening += "for ";
    closing += "\n   while VESK_c by VESK_i := 1\nloop\n   null\nend loop";
  }
  // Written at level 0, so "loop" and "end loop" start at the margin and the "while" line and the
  // body are three blanks in.
  EXPECT_EQ(text_of(nested, false, 0), opening + "VESK_i := 0" + closing);

  constexpr int kOperands = 100000;
  // The sum leans left: each round makes the old sum the left operand, as in (1 + 1) + 1. The
  // first number written therefore lies 99,999 additions below the root, and the text has no
  // parentheses.
  KAV_EXPRESSION sum = number("1");
  std::string value = "1";
  for (int i = 1; i < kOperands; ++i) {
    sum = KAV_ADT_BINARY_EXPRESSION(sum, KAV_BINARY_OPERATOR_ADD, unary(integer_operand("1")));
    value += " + 1";
  }
  EXPECT_EQ(text_of(single(assign("x", sum))), "   VESK_x := " + value);
}

}  // namespace
