// Tests of the variable pass on hand-built trees: the numbers it writes into
// the tree (they are never printed), the statement flags, the parameter and
// constant name lists of blocks and the inactive instances of systems.
#include "analysis/kav_bind_var.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model/kav_tree_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using kav_tree_testing::output_capture;
using kav_tree_testing::texts;

// Serves both as the starting value of flags in hand-built nodes and as the expected value where
// the pass must leave a flag clear.
constexpr ADT_BOOL F = 0;

KAV_IDENTIFIER at(ADT_STRING lexeme) {
  return KAV_ADT_IDENTIFIER(lexeme, "m", 1);
}
KAV_VARIABLE var(ADT_STRING lexeme) {
  return KAV_ADT_VARIABLE(at(lexeme), 0);
}

// A list grows only at its front, so the items are taken from the last to the first: vars({p, q})
// makes the node of q and then puts p before it.
KAV_VARIABLE_LIST vars(std::initializer_list<KAV_VARIABLE> items) {
  std::vector<KAV_VARIABLE> all(items);
  KAV_VARIABLE_LIST list = KAV_ADT_NIL_VARIABLE_LIST();
  for (auto it = all.rbegin(); it != all.rend(); ++it) list = KAV_ADT_VARIABLE_LIST(*it, list);
  return list;
}

KAV_EXPRESSION operand(KAV_BASIC_EXPRESSION basic) {
  return KAV_ADT_NIL_BINARY_EXPRESSION(KAV_ADT_UNARY_BASIC_EXPRESSION(basic));
}
KAV_BASIC_EXPRESSION name(ADT_STRING lexeme) {
  return KAV_ADT_BASIC_EXPRESSION(at(lexeme), KAV_ADT_BASIC_TYPE_BOOL(), 0);
}
KAV_EXPRESSION truth() {
  return operand(KAV_ADT_BASIC_EXPRESSION_CONST(KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("true", "m", 1),
                                                KAV_ADT_BASIC_TYPE_BOOL()));
}

// Makes a list with one declaration, in which all the given variables share the type bool and the
// same initial value.
KAV_VARIABLE_DECLARATION_LIST declarations(KAV_VARIABLE_LIST variables,
                                           KAV_OPT_INITIALIZATION init) {
  return KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(
      KAV_ADT_VARIABLE_DECLARATION(variables, KAV_ADT_BASIC_TYPE_BOOL(), init),
      KAV_ADT_NIL_VARIABLE_DECLARATION_LIST());
}
// Also a list of one declaration. A test that needs two declarations in a group uses this as the
// tail behind a hand-made first one.
KAV_VARIABLE_DECLARATION_LIST_NON_INIT group(KAV_VARIABLE_LIST variables) {
  return KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(
      KAV_ADT_VARIABLE_DECLARATION_NON_INIT(variables, KAV_ADT_BASIC_TYPE_BOOL()),
      KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT());
}

// The flag starts clear, so a 1 found after the pass was written by it. The converse is weaker: an
// F may also mean that the pass never touched the node.
KAV_STATEMENT basic(KAV_BASIC_STATEMENT b) {
  return KAV_ADT_BASIC_STATEMENT(b, F);
}
KAV_STATEMENT null_statement() {
  return basic(KAV_ADT_BASIC_NIL_STATEMENT());
}

KAV_BLOCK_MEDIUM_ENV_CONTENTS contents(KAV_INSTANCE_LIST instances, KAV_LOCAL_VARIABLES_LIST locals,
                                       KAV_STATEMENT body) {
  return KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(instances, locals, body, KAV_ADT_NIL_VAR_LIST());
}

// Declares all the given instances in one declaration of one definition, in the order of the
// arguments, with no constant arguments.
KAV_INSTANCE_LIST alias(ADT_STRING definition, std::initializer_list<KAV_INSTANCE_IDENTIFIER> ids) {
  std::vector<KAV_INSTANCE_IDENTIFIER> all(ids);
  KAV_INSTANCE_IDENTIFIER_LIST names = KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    names = KAV_ADT_INSTANCE_IDENTIFIER_LIST(*it, names);
  }
  return KAV_ADT_INSTANCE_LIST(KAV_ADT_INSTANCE_DECLARATION_LIST(
      KAV_ADT_INSTANCE_DECLARATION(at(definition), KAV_ADT_NIL_CONST_ARGUMENTS(), names, 0, F),
      KAV_ADT_NIL_INSTANCE_DECLARATION_LIST()));
}
// The zeros and the clear flag are blanks; the tests read var_no back after the pass to see the
// number given to the instance.
KAV_INSTANCE_IDENTIFIER instance(ADT_STRING lexeme) {
  return KAV_ADT_INSTANCE_IDENTIFIER(at(lexeme), 0, 0, 0, F);
}

// Keeps the definitions in the order given and leaves every other table of the program empty, so
// the pass has nothing to work from but the trees themselves.
KAV_PROGRAM program(std::initializer_list<KAV_DEFINITION> items) {
  std::vector<KAV_DEFINITION> all(items);
  KAV_DEFINITION_LIST definitions = KAV_ADT_DEFINITION_NIL_LIST();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    definitions = KAV_ADT_DEFINITION_LIST(*it, definitions);
  }
  return KAV_ADT_PROGRAM(at("m"), KAV_ADT_NIL_PROGRAM_LIST(), definitions,
                         KAV_ADT_NIL_CHANNEL_LIST(), KAV_ADT_NIL_PARAM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_CALL_LIST(),
                         KAV_ADT_NIL_TYPE_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_STRING_LIST(), "");
}

class BindVar : public ::testing::Test {
 protected:
  // Runs before each test body, and so before any tree node of that test is made.
  void SetUp() override { OSTREL_INIT(); }
};

// block B {k, j : bool} (in x : bool, out y : bool) [receive p, q : bool] is
//   alias C as c  var t : bool := k  x := y; y := k
// end block
TEST_F(BindVar, ABlockNumbersItsNamesInDeclarationOrderAndListsItsMarkedNames) {
  // The pass writes its numbers into the nodes, so the test keeps a pointer to each node it checks
  // later. Nodes built in place inside the tree couldn't be reached as easily.
  KAV_VARIABLE k = var("k"), j = var("j"), x = var("x"), y = var("y"), p = var("p"), q = var("q"),
               t = var("t");
  KAV_RECEIVE_PARAMETERS receive = KAV_ADT_RECEIVE_PARAMETERS(group(vars({p, q})), 0);
  KAV_INSTANCE_IDENTIFIER c = instance("c");
  // These uses are nodes of their own, with the same text as the declared names but number 0. They
  // get the right number only if the pass finds the declaration by its text.
  KAV_VARIABLE target_x = var("x"), target_y = var("y");
  KAV_BASIC_EXPRESSION read_y = name("y"), read_k = name("k"), init_k = name("k");
  KAV_STATEMENT second = basic(KAV_ADT_BASIC_ASSIGN_STATEMENT(target_y, operand(read_k)));
  KAV_STATEMENT body = KAV_ADT_SEQUENCE_STATEMENT(
      KAV_ADT_BASIC_ASSIGN_STATEMENT(target_x, operand(read_y)), second, F);
  KAV_LOCAL_VARIABLES_LIST locals = KAV_ADT_CONS_LOCAL_VARIABLES_LIST(
      KAV_ADT_LOCAL_TEMP_VARIABLES(
          declarations(vars({t}), KAV_ADT_OPT_INITIALIZATION(operand(init_k)))),
      KAV_ADT_NIL_LOCAL_VARIABLES_LIST());
  KAV_BLOCK block = KAV_ADT_BLOCK(
      at("B"),
      KAV_ADT_CONST_PARAMETERS(declarations(vars({k, j}), KAV_ADT_NIL_OPT_INITIALIZATION())),
      KAV_ADT_BLOCK_INOUT_PARAMETERS(KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
          KAV_ADT_INOUT_INPUT_PARAMETERS(declarations(vars({x}), KAV_ADT_NIL_OPT_INITIALIZATION())),
          KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(KAV_ADT_INOUT_OUTPUT_PARAMETERS(group(vars({y}))),
                                              KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST()))),
      KAV_ADT_BLOCK_COM_PARAMETERS(KAV_ADT_BLOCK_COM_PARAMETERS_LIST(
          KAV_ADT_COM_RECEIVE_PARAMETERS(receive), KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST())),
      KAV_ADT_BLOCK_BODY(contents(alias("C", {c}), locals, body)), 0, KAV_ADT_NIL_INST_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST(),
      KAV_ADT_NIL_STRING_LIST());
  {
    output_capture capture;  // p and q are unused
    KAV_COMPILE_KAV_BIND_VAR_PROGRAM(program({KAV_ADT_BLOCK_DEFINITION(block)}));
  }
  // Constants, in and out parameters, the receive group and its name, the
  // instance name, the local: 1, 4, 7, ...
  EXPECT_EQ(k->No, 1u);
  EXPECT_EQ(j->No, 4u);
  EXPECT_EQ(x->No, 7u);
  EXPECT_EQ(y->No, 10u);
  EXPECT_EQ(p->No, 13u);
  EXPECT_EQ(q->No, 16u);
  // A group takes its number after its members: p has 13, q has 16, and the group follows with 19.
  // Numbers rise by 3 from one name to the next, so the instance c then gets 22.
  EXPECT_EQ(receive->No, 19u);
  EXPECT_EQ(c->var_no, 22u);
  EXPECT_EQ(t->No, 25u);
  // A use carries the number of its declaration. The k of the initial value and the k of the last
  // assignment both get 1, and y gets 10 whether it is written or read.
  EXPECT_EQ(init_k->BASIC_EXPRESSION.No, 1u);
  EXPECT_EQ(target_x->No, 7u);
  EXPECT_EQ(read_y->BASIC_EXPRESSION.No, 10u);
  EXPECT_EQ(target_y->No, 10u);
  EXPECT_EQ(read_k->BASIC_EXPRESSION.No, 1u);
  // The input written and the output read; the constant the body never uses
  // (reading k in an initial value comes before constants are marked).
  EXPECT_EQ(texts(block->parameter_variables), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(texts(block->constant_names), (std::vector<std::string>{"j"}));
  // No statement of a block carries the signal flag.
  EXPECT_EQ(body->SEQUENCE_STATEMENT.flag, F);
}

// environment E (in a : bool) is
//   if true then when ?a -> null else null end if; null
// end environment
TEST_F(BindVar, SignalNumbersAndTheFlagsOfStatementsAndBranches) {
  KAV_VARIABLE a = var("a"), signal_a = var("a");
  KAV_INOUT_PARAMETERS_NON_INIT in_group =
      KAV_ADT_INOUT_INPUT_PARAMETERS_NON_INIT(group(vars({a})), 0);
  // The statements are kept in variables because each carries its own flag: one stands after the
  // signal, one in the branch without a signal, and one after the whole if.
  KAV_STATEMENT guarded = null_statement();
  KAV_STATEMENT signal = KAV_ADT_SIGNAL_STATEMENT(
      KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(signal_a), guarded, 0, "", F);
  KAV_STATEMENT otherwise = null_statement();
  KAV_BASIC_STATEMENT branching = KAV_ADT_BASIC_IF_STATEMENT(
      truth(), signal, KAV_ADT_ELSIF_STATEMENT_NIL_LIST(), KAV_ADT_ELSE_STATEMENT(otherwise), F);
  KAV_STATEMENT last = null_statement();
  KAV_STATEMENT body = KAV_ADT_SEQUENCE_STATEMENT(branching, last, F);
  KAV_ENVIRONMENT environment = KAV_ADT_ENVIRONMENT(
      at("E"), KAV_ADT_NIL_CONST_PARAMETERS(),
      KAV_ADT_ENV_PARAMETERS(
          KAV_ADT_ENV_INOUT_PARAMETERS_LIST(in_group, KAV_ADT_NIL_ENV_PARAMETERS_LIST(), "")),
      contents(KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(), body), 0,
      KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_STRING_LIST());
  output_capture capture;
  KAV_COMPILE_KAV_BIND_VAR_PROGRAM(program({KAV_ADT_ENVIRONMENT_DEFINITION(environment)}));
  // The signal receives a, but the statement it guards is null and never reads a, so exactly this
  // one warning is due.
  EXPECT_EQ(capture.text(),
            "** warning at line 1\n        variable a was not used inside its signal\n\n");
  EXPECT_EQ(a->No, 1u);
  // The group on a is numbered after a itself, 1 and then 4. The signal statement gets the number
  // 4 of that group, while the variable inside it gets the 1 of a.
  EXPECT_EQ(in_group->INOUT_INPUT_PARAMETERS_NON_INIT.No, 4u);
  EXPECT_EQ(signal_a->No, 1u);
  EXPECT_EQ(signal->SIGNAL_STATEMENT.No, 4u);
  EXPECT_EQ(guarded->BASIC_STATEMENT.flag, 1);    // after the signal, in its branch
  EXPECT_EQ(otherwise->BASIC_STATEMENT.flag, F);  // the other branch saw none
  EXPECT_EQ(branching->BASIC_IF_STATEMENT.signal_flag, 1);
  EXPECT_EQ(last->BASIC_STATEMENT.flag, 1);  // after the if
  EXPECT_EQ(body->SEQUENCE_STATEMENT.flag, 1);
}

// environment E (active a) with one of the bodies below: the flag of every
// node of a sequence, and of its last statement, is whether a signal or an
// activation was seen once the whole sequence is done, whether the walk binds
// the sequence in one go or leaves part of it waiting behind a branch.
TEST_F(BindVar, TheFlagsOfASequenceTellTheStateAfterTheWholeSequence) {
  // Each case pairs a body with the nodes to look at. One expected flag is enough for all of them,
  // since every node of a sequence must tell the same final state.
  struct Case {
    const char* body;
    std::vector<KAV_STATEMENT> nodes;  // the statement nodes whose flags are checked
    ADT_BOOL flag;                     // the flag each of them must carry
    KAV_STATEMENT statement;           // the body
  };
  // Builds a new node on each call, so no two bodies share an activation and the pass can't carry
  // a number from one case to another.
  auto enable = [] { return KAV_ADT_ACT_SIGNAL_STATEMENT(var("a")); };
  std::vector<Case> cases;
  {
    // The first statement comes before the activation, yet its node is expected to have the flag
    // too: the flag tells the state at the end of the sequence, not at the node.
    KAV_STATEMENT last = null_statement();
    KAV_STATEMENT second = KAV_ADT_SEQUENCE_STATEMENT(enable(), last, F);
    KAV_STATEMENT first = KAV_ADT_SEQUENCE_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), second, F);
    cases.push_back({"null; enable a; null", {first, second, last}, 1, first});
  }
  {
    KAV_STATEMENT alone = basic(enable());
    cases.push_back({"enable a", {alone}, 1, alone});
  }
  {
    // The counterpart without any activation: the flags must stay clear, so a pass that set them
    // blindly would fail here.
    KAV_STATEMENT last = null_statement();
    KAV_STATEMENT first = KAV_ADT_SEQUENCE_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), last, F);
    cases.push_back({"null; null", {first, last}, F, first});
  }
  {
    // The if in the middle makes the walk leave the rest of the sequence waiting, and the
    // activation comes only in that rest. The first two nodes must still end up with flag 1,
    // although they were met before it.
    KAV_STATEMENT last = basic(enable());
    KAV_STATEMENT second = KAV_ADT_SEQUENCE_STATEMENT(
        KAV_ADT_BASIC_IF_STATEMENT(truth(), null_statement(), KAV_ADT_ELSIF_STATEMENT_NIL_LIST(),
                                   KAV_ADT_ELSE_NIL_STATEMENT(), F),
        last, F);
    KAV_STATEMENT first = KAV_ADT_SEQUENCE_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), second, F);
    cases.push_back({"null; if true then null end if; enable a", {first, second, last}, 1, first});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    KAV_ENVIRONMENT environment = KAV_ADT_ENVIRONMENT(
        at("E"), KAV_ADT_NIL_CONST_PARAMETERS(),
        KAV_ADT_ENV_PARAMETERS(KAV_ADT_ENV_ACTIVE_PARAMETERS_LIST(
            KAV_ADT_ACTIVE_PARAMETERS(vars({var("a")}), 0), KAV_ADT_NIL_ENV_PARAMETERS_LIST(), "")),
        contents(KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(), c.statement), 0,
        KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
        KAV_ADT_NIL_STRING_LIST());
    output_capture capture;  // the bodies without activation draw warnings
    KAV_COMPILE_KAV_BIND_VAR_PROGRAM(program({KAV_ADT_ENVIRONMENT_DEFINITION(environment)}));
    for (KAV_STATEMENT node : c.nodes) {
      // Sequence nodes and plain statements keep the flag in different members, so the tag decides
      // which one may be read.
      const ADT_BOOL flag = node->tag == KAV_SEQUENCE_STATEMENT_TAG ? node->SEQUENCE_STATEMENT.flag
                                                                    : node->BASIC_STATEMENT.flag;
      EXPECT_EQ(flag, c.flag);
    }
  }
}

// environment E (in a : bool; b : bool) is when a, b -> null end environment:
// the group of two declarations is named _a_b, and so is the signal on it.
TEST_F(BindVar, AGroupOfSeveralDeclarationsAndItsSignalShareOneName) {
  KAV_VARIABLE a = var("a"), b = var("b");
  // The group is a list of two declarations, one for a and one for b, not one declaration of two
  // variables.
  KAV_VARIABLE_DECLARATION_LIST_NON_INIT two = KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(
      KAV_ADT_VARIABLE_DECLARATION_NON_INIT(vars({a}), KAV_ADT_BASIC_TYPE_BOOL()),
      group(vars({b})));
  KAV_INOUT_PARAMETERS_NON_INIT in_group = KAV_ADT_INOUT_INPUT_PARAMETERS_NON_INIT(two, 0);
  // The signal names both variables, so it uses the list form of the receive node, not the single
  // form of the earlier test. It must arrive at the same group.
  KAV_STATEMENT signal = KAV_ADT_SIGNAL_STATEMENT(
      KAV_ADT_RECEIVE_COM_VARIABLE_LIST(vars({var("a"), var("b")})), null_statement(), 0, "", F);
  KAV_ENVIRONMENT environment = KAV_ADT_ENVIRONMENT(
      at("E"), KAV_ADT_NIL_CONST_PARAMETERS(),
      KAV_ADT_ENV_PARAMETERS(
          KAV_ADT_ENV_INOUT_PARAMETERS_LIST(in_group, KAV_ADT_NIL_ENV_PARAMETERS_LIST(), "")),
      contents(KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(), signal), 0,
      KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_STRING_LIST());
  output_capture capture;
  KAV_COMPILE_KAV_BIND_VAR_PROGRAM(program({KAV_ADT_ENVIRONMENT_DEFINITION(environment)}));
  // One warning for each received variable, in the order of the signal's list.
  EXPECT_EQ(capture.text(),
            "** warning at line 1\n        variable a was not used inside its signal\n\n"
            "** warning at line 1\n        variable b was not used inside its signal\n\n");
  EXPECT_EQ(a->No, 1u);
  EXPECT_EQ(b->No, 4u);
  // With a at 1 and b at 4 the group comes next, at 7. The signal shows the same 7, which it can
  // only get by finding the group from its two variables.
  EXPECT_EQ(in_group->INOUT_INPUT_PARAMETERS_NON_INIT.No, 7u);
  EXPECT_EQ(signal->SIGNAL_STATEMENT.No, 7u);
}

// Parameters, temporaries, block network and media are all left empty, so only an environment's
// argument can name an instance in these systems.
KAV_SYSTEM system_of(ADT_STRING name_text, KAV_INSTANCE_LIST instances, KAV_ENV_SPEC environments) {
  return KAV_ADT_SYSTEM(at(name_text), KAV_ADT_NIL_CONST_PARAMETERS(),
                        KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS(),
                        KAV_ADT_SYSTEM_CONTENTS(instances, KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(),
                                                KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST(), environments,
                                                KAV_ADT_NIL_MEDIUM_SPEC()),
                        0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_STRING_LIST(), F);
}

// system S is alias B as b1, b2  environment list E (b1) end system
// system T is alias B as b3 end system
TEST_F(BindVar, InstancesNamedByNoArgumentAreInactive) {
  KAV_INSTANCE_IDENTIFIER b1 = instance("b1"), b2 = instance("b2"), b3 = instance("b3");
  // The environment takes b1 as its argument, and that is the single use of an instance in S. The
  // formal is a nameless filler.
  KAV_ENV_SPEC environments = KAV_ADT_ENV_SPEC(KAV_ADT_ENV_INSTANCE_LIST(
      KAV_ADT_ENV_INSTANCE(at("E"), KAV_ADT_NIL_CONST_ARGUMENTS(),
                           KAV_ADT_NIL_SINGLE_IN_SYS_ARGUMENT_LIST(KAV_ADT_VAR_ARGUMENT(
                               var("b1"), KAV_ADT_VAR("", KAV_ADT_BASIC_TYPE_BOOL(),
                                                      KAV_ADT_NIL_OPT_INITIALIZATION()))),
                           0, 0, at("E")),
      KAV_ADT_NIL_ENV_INSTANCE_LIST()));
  KAV_SYSTEM s = system_of("S", alias("B", {b1, b2}), environments);
  KAV_SYSTEM t = system_of("T", alias("B", {b3}), KAV_ADT_NIL_ENV_SPEC());
  output_capture capture;
  KAV_COMPILE_KAV_BIND_VAR_PROGRAM(
      program({KAV_ADT_SYSTEM_DEFINITION(s), KAV_ADT_SYSTEM_DEFINITION(t)}));
  // An inactive instance is only recorded in the system's node; nothing is printed about it.
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(b1->var_no, 1u);
  EXPECT_EQ(b2->var_no, 4u);
  EXPECT_EQ(b3->var_no, 1u);  // each definition's variables start again at 1
  // S still has an active instance, so b2 is listed and all_inactive stays clear. In T the only
  // instance, b3, is unused, so the list holds it and all_inactive is set.
  EXPECT_EQ(texts(s->inactive_instances), (std::vector<std::string>{"b2"}));
  EXPECT_EQ(s->all_inactive, F);
  EXPECT_EQ(texts(t->inactive_instances), (std::vector<std::string>{"b3"}));
  EXPECT_EQ(t->all_inactive, 1);
}

TEST_F(BindVar, AStatementSequenceOfAMillionStatementsIsWalkedWithoutRecursion) {
  constexpr int kLength = 1000000;
  KAV_VARIABLE x = var("x");
  KAV_STATEMENT body = null_statement();
  // Each turn puts one more null in front, so the tree is a million sequence nodes deep. A walk
  // that called itself for the rest of a sequence would need a stack frame for each.
  for (int i = 0; i < kLength; ++i) {
    body = KAV_ADT_SEQUENCE_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), body, F);
  }
  // The whole sequence stands behind a signal that sends x, so a signal has been seen before its
  // first statement.
  KAV_ENVIRONMENT environment = KAV_ADT_ENVIRONMENT(
      at("E"), KAV_ADT_NIL_CONST_PARAMETERS(),
      KAV_ADT_ENV_PARAMETERS(KAV_ADT_ENV_INOUT_PARAMETERS_LIST(
          KAV_ADT_INOUT_OUTPUT_PARAMETERS_NON_INIT(group(vars({x})), 0),
          KAV_ADT_NIL_ENV_PARAMETERS_LIST(), "")),
      contents(KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(),
               KAV_ADT_SIGNAL_STATEMENT(KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(var("x")), body, 0,
                                        "", F)),
      0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_STRING_LIST());
  output_capture capture;
  KAV_COMPILE_KAV_BIND_VAR_PROGRAM(program({KAV_ADT_ENVIRONMENT_DEFINITION(environment)}));
  // Only the outermost node is checked; it is 1 because the signal precedes the sequence.
  EXPECT_EQ(body->SEQUENCE_STATEMENT.flag, 1);
}

TEST_F(BindVar, DeepParenthesesAndLongOperatorChainsAreBoundWithoutRecursion) {
  constexpr int kDepth = 100000;
  // y := ((...(x)...)) + x + x + ... with kDepth parentheses and kDepth operands
  KAV_BASIC_EXPRESSION innermost = name("x");
  KAV_EXPRESSION nested = operand(innermost);
  // Each turn wraps the expression in one more pair of parentheses, so the first x ends up below
  // 100000 of them.
  for (int i = 0; i < kDepth; ++i) nested = operand(KAV_ADT_BASIC_EXPRESSION_EXPRESSION(nested));
  KAV_BASIC_EXPRESSION last = name("x");
  KAV_EXPRESSION chain = nested;
  // The chain built so far becomes the left operand of the next operator, so the tree leans left
  // and the parentheses lie at its very bottom. The depth of the chain comes on top of theirs.
  for (int i = 0; i < kDepth; ++i) {
    chain = KAV_ADT_BINARY_EXPRESSION(
        chain, KAV_BINARY_OPERATOR_ADD,
        KAV_ADT_UNARY_BASIC_EXPRESSION(i + 1 == kDepth ? last : name("x")));
  }
  KAV_BLOCK block = KAV_ADT_BLOCK(
      at("B"), KAV_ADT_NIL_CONST_PARAMETERS(),
      KAV_ADT_BLOCK_INOUT_PARAMETERS(KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
          KAV_ADT_INOUT_INPUT_PARAMETERS(
              declarations(vars({var("x")}), KAV_ADT_NIL_OPT_INITIALIZATION())),
          KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
              KAV_ADT_INOUT_OUTPUT_PARAMETERS(group(vars({var("y")}))),
              KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST()))),
      KAV_ADT_BLOCK_NIL_COM_PARAMETERS(),
      KAV_ADT_BLOCK_BODY(contents(KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(),
                                  basic(KAV_ADT_BASIC_ASSIGN_STATEMENT(var("y"), chain)))),
      0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_STRING_LIST(), KAV_ADT_NIL_STRING_LIST());
  output_capture capture;
  KAV_COMPILE_KAV_BIND_VAR_PROGRAM(program({KAV_ADT_BLOCK_DEFINITION(block)}));
  EXPECT_EQ(capture.text(), "");
  // x is the first name declared, so every use of it has number 1. Checking the deepest operand
  // and the outermost one shows that the walk reached both ends of the tree.
  EXPECT_EQ(innermost->BASIC_EXPRESSION.No, 1u);
  EXPECT_EQ(last->BASIC_EXPRESSION.No, 1u);
}

}  // namespace
