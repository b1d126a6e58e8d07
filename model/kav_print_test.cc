// Tests of the model printer on hand-built trees: the grouped parameter lists
// that expansion makes, flat items left in them, signal and activation
// statements, short media, the fragments that messages quote, the skipping of
// computed declarations, and inputs far longer and deeper than the C++ stack.
#include "model/kav_print.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>

#include "model/kav_tree_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;

// Spelled-out values for the flag arguments of the node constructors, and for the `first` argument
// of the instance declaration printer.
constexpr ADT_BOOL kFalse = 0;
constexpr ADT_BOOL kTrue = 1;
constexpr ADT_STRING kNoGate = "";
// Binding numbers given to nodes: the printed model never shows them.
constexpr ADT_NAT kNumber = 7;
// Serves both as a sequence length and as a nesting depth in LongAndDeepInputs. Lowering it much
// would let a printer that recurses once per node pass that test.
constexpr int kDeep = 100000;

// gtest calls SetUp before each test body, so the trees, which are all built inside the bodies,
// come after OSTREL_INIT. A tree held in a static or namespace-scope variable could be built
// before it.
class ModelPrinter : public testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
};

// What `print` writes to the current output stream.
template <class Print>
std::string printed(Print print) {
  // The capture has to exist before `print` runs, and its text is copied into the result before
  // the capture is destroyed at the end of the scope. Calls may therefore follow one another, each
  // returning just its own text.
  output_capture capture;
  print();
  return capture.text();
}

// Fills the variable operand that the argument constructors demand. The printer takes nothing from
// it: an "any" argument of type char built with this bool variable still prints "any char".
KAV_TYPE_VAR blank() {
  return KAV_ADT_VAR("", KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_NIL_OPT_INITIALIZATION());
}

// Declares several names under one type, which the printer writes once: {"s", "t"} with the
// character type gives "s, t : char".
KAV_VARIABLE_DECLARATION_NON_INIT declaration(std::initializer_list<ADT_STRING> names,
                                              KAV_TYPE type) {
  return KAV_ADT_VARIABLE_DECLARATION_NON_INIT(variables(names), type);
}

// Two overloads share this name, and the element type of the braced list selects between them:
// items from declaration() come here, items from initialised() or plain() go to the other one.
// Output groups without initial values, communication groups and environment groups need this
// type.
KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations(
    std::initializer_list<KAV_VARIABLE_DECLARATION_NON_INIT> items) {
  return list_of(items, KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT,
                 KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT());
}

// With the name x, type int and value 0 this prints as "x : int := 0".
KAV_VARIABLE_DECLARATION initialised(ADT_STRING name, KAV_TYPE type, KAV_EXPRESSION value) {
  return KAV_ADT_VARIABLE_DECLARATION(variables({name}), type, KAV_ADT_OPT_INITIALIZATION(value));
}

// Yields the same node type as initialised(), with an empty initialisation, so both kinds can
// stand in one input group. It prints without the ":=" part.
KAV_VARIABLE_DECLARATION plain(ADT_STRING name, KAV_TYPE type) {
  return KAV_ADT_VARIABLE_DECLARATION(variables({name}), type, KAV_ADT_NIL_OPT_INITIALIZATION());
}

// The items print in the order given here, with ", " between them.
KAV_VARIABLE_DECLARATION_LIST declarations(std::initializer_list<KAV_VARIABLE_DECLARATION> items) {
  return list_of(items, KAV_ADT_CONS_VARIABLE_DECLARATION_LIST,
                 KAV_ADT_NIL_VARIABLE_DECLARATION_LIST());
}

// Turns a basic statement into a full statement. Bodies and branches need that type, and so does
// the end of a sequence: KAV_ADT_SEQUENCE_STATEMENT takes a basic statement followed by a
// statement, so its last element has to be wrapped this way.
KAV_STATEMENT single(KAV_BASIC_STATEMENT basic) {
  return KAV_ADT_BASIC_STATEMENT(basic, kFalse);
}

KAV_BASIC_STATEMENT assignment(ADT_STRING target, KAV_EXPRESSION value) {
  return KAV_ADT_BASIC_ASSIGN_STATEMENT(variable(target, kNumber), value);
}

// Environments and media share this body. Its instance and local variable lists are empty, so
// nothing but the statement is expected between the header and the end line.
KAV_BLOCK_MEDIUM_ENV_CONTENTS contents(KAV_STATEMENT body) {
  return KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(KAV_ADT_NIL_INSTANCE_LIST(),
                                           KAV_ADT_NIL_LOCAL_VARIABLES_LIST(), body,
                                           KAV_ADT_NIL_VAR_LIST());
}

// Wraps definitions in a model named "m", the name that module() writes into the expected text;
// change the two together. The remaining lists are empty. Many of them have the same type, so the
// compiler cannot notice two of them being swapped: keep the argument order.
KAV_PROGRAM program(std::initializer_list<KAV_DEFINITION> definitions) {
  return KAV_ADT_PROGRAM(
      id("m"), KAV_ADT_NIL_PROGRAM_LIST(),
      list_of(definitions, KAV_ADT_DEFINITION_LIST, KAV_ADT_DEFINITION_NIL_LIST()),
      KAV_ADT_NIL_CHANNEL_LIST(), KAV_ADT_NIL_PARAM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_CALL_LIST(), KAV_ADT_NIL_TYPE_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_STRING_LIST(), "");
}

KAV_DEFINITION block(KAV_BLOCK_INOUT_PARAMETERS inout, KAV_BLOCK_COM_PARAMETERS com) {
  KAV_BLOCK_BODY body = KAV_ADT_BLOCK_BODY_EXTERNAL(KAV_ADT_C_EXTERNAL_PRAGMA("f", kFalse));
  return KAV_ADT_BLOCK_DEFINITION(
      KAV_ADT_BLOCK(id("B"), KAV_ADT_NIL_CONST_PARAMETERS(), inout, com, body, kNumber,
                    KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                    KAV_ADT_NIL_STRING_LIST(), KAV_ADT_NIL_STRING_LIST()));
}

// An environment has one parameter list in which input, output and activation groups are mixed,
// unlike a block with its separate variable and communication lists.
KAV_DEFINITION environment(KAV_ENV_PARAMETERS_LIST parameters, KAV_STATEMENT body) {
  return KAV_ADT_ENVIRONMENT_DEFINITION(KAV_ADT_ENVIRONMENT(
      id("E"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_ENV_PARAMETERS(parameters), contents(body),
      kNumber, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_STRING_LIST()));
}

// Takes complete medium contents instead of a statement, because a medium may carry short
// transfers beside its body.
KAV_DEFINITION medium(KAV_MEDIUM_COM_PARAMETERS_LIST parameters, KAV_MEDIUM_CONTENTS body) {
  return KAV_ADT_MEDIUM_DEFINITION(KAV_ADT_MEDIUM(
      id("M"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_MEDIUM_COM_PARAMETERS(parameters), body,
      kNumber, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_STRING_LIST()));
}

// Frames the expected text of one definition. `definition` must end with its own line end; the
// line end added after it then makes the blank line before "end module".
std::string module(const std::string& definition) {
  return "module m is\n\n" + definition + "\nend module\n";
}

// The expected report includes its own line ends, two of them at the close. A report in the middle
// of a parameter list therefore leaves the closing bracket at the start of a later line, after an
// empty one.
std::string internal_error(const std::string& number) {
  return "** error \n        internal error #" + number + "\n\n";
}

// Returns the general communication type, which the block list and the medium list both accept, so
// one helper serves both kinds of definition. The same holds for send().
KAV_COM_PARAMETERS receive(KAV_VARIABLE_DECLARATION_LIST_NON_INIT items) {
  return KAV_ADT_COM_RECEIVE_PARAMETERS(KAV_ADT_RECEIVE_PARAMETERS(items, kNumber));
}

KAV_COM_PARAMETERS send(KAV_VARIABLE_DECLARATION_LIST_NON_INIT items) {
  return KAV_ADT_COM_SEND_PARAMETERS(KAV_ADT_SEND_PARAMETERS(items, kNumber));
}

// The mode keyword is written once per group, not once per declaration: the input group holding x
// and y prints "in x : int := 0, y : bool". Variable groups go in parentheses, communication
// groups in square brackets.
TEST_F(ModelPrinter, BlockParameterGroups) {
  // The list is nested by hand, each constructor taking a group and then the rest of the list. The
  // input group uses declarations that may have an initial value; the output group uses the type
  // without one.
  KAV_BLOCK_INOUT_PARAMETERS_LIST inout = KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
      KAV_ADT_INOUT_INPUT_PARAMETERS(declarations(
          {initialised("x", KAV_ADT_BASIC_TYPE_INT(), expression(unary(integer_operand("0")))),
           plain("y", KAV_ADT_BASIC_TYPE_BOOL())})),
      KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(KAV_ADT_INOUT_OUTPUT_PARAMETERS(declarations(
                                              {declaration({"z"}, KAV_ADT_BASIC_TYPE_INT())})),
                                          KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST()));
  KAV_BLOCK_COM_PARAMETERS_LIST com = KAV_ADT_BLOCK_COM_PARAMETERS_LIST(
      receive(declarations({declaration({"r"}, KAV_ADT_BASIC_TYPE_INT())})),
      KAV_ADT_BLOCK_COM_PARAMETERS_LIST(
          send(declarations({declaration({"s", "t"}, KAV_ADT_BASIC_TYPE_CHARACTER())})),
          KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST()));
  KAV_PROGRAM model =
      program({block(KAV_ADT_BLOCK_INOUT_PARAMETERS(inout), KAV_ADT_BLOCK_COM_PARAMETERS(com))});
  EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(model); }),
            module("block B (in x : int := 0, y : bool, out z : int)"
                   " [receive r : int, send s, t : char] is\n"
                   "\n   !c \"f\"\n"
                   "\nend block\n"));
}

// Activation parameters are bare variables with no type, so the header shows "block go" where the
// other groups show a name and a type.
TEST_F(ModelPrinter, EnvironmentGroupsAndActivation) {
  KAV_ENV_PARAMETERS_LIST parameters = KAV_ADT_ENV_INOUT_PARAMETERS_LIST(
      KAV_ADT_INOUT_INPUT_PARAMETERS_NON_INIT(
          declarations({declaration({"a"}, KAV_ADT_BASIC_TYPE_INT())}), kNumber),
      KAV_ADT_ENV_INOUT_PARAMETERS_LIST(
          KAV_ADT_INOUT_OUTPUT_PARAMETERS_NON_INIT(
              declarations({declaration({"b", "c"}, KAV_ADT_BASIC_TYPE_BOOL())}), kNumber),
          KAV_ADT_ENV_ACTIVE_PARAMETERS_LIST(KAV_ADT_ACTIVE_PARAMETERS(variables({"go"}), kNumber),
                                             KAV_ADT_NIL_ENV_PARAMETERS_LIST(), kNoGate),
          kNoGate),
      kNoGate);
  // Printed as "enable go". The expected three blanks are one indentation level, the depth at
  // which a definition's body is written.
  KAV_STATEMENT body = single(KAV_ADT_ACT_SIGNAL_STATEMENT(variable("go", kNumber)));
  EXPECT_EQ(printed([&] {
              KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(program({environment(parameters, body)}));
            }),
            module("environment E (in a : int, out b, c : bool, block go) is\n"
                   "\n   enable go\n"
                   "\nend environment\n"));
}

// The body given beside the transfers is a null statement, yet no "null" is expected in the
// output. With an empty transfer list the body is printed instead, as the medium case in
// FlatParameterItemsAreInternalErrors shows.
TEST_F(ModelPrinter, MediumTransfersReplaceItsContents) {
  KAV_MEDIUM_COM_PARAMETERS_LIST parameters = KAV_ADT_MEDIUM_COM_PARAMETERS_LIST(
      receive(declarations({declaration({"r"}, KAV_ADT_BASIC_TYPE_INT())})),
      KAV_ADT_MEDIUM_COM_PARAMETERS_LIST(
          send(declarations({declaration({"d"}, KAV_ADT_BASIC_TYPE_INT())})),
          KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST(), kNoGate),
      kNoGate);
  // Covers both directions and both shapes. The "?" marks the receiving side wherever it stands,
  // and a variable list is put in angle brackets while a single variable is not: "?r to d", then
  // "<x, y> to ?<u, v>". No parameter declares x, y, u or v, so the expected text does not depend
  // on their being declared.
  KAV_SHORT_MEDIUM_LIST transfers =
      list_of({KAV_ADT_SHORT_MEDIUM(KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(variable("r")),
                                    KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(variable("d"))),
               KAV_ADT_SHORT_MEDIUM(KAV_ADT_SEND_COM_VARIABLE_LIST(variables({"x", "y"})),
                                    KAV_ADT_RECEIVE_COM_VARIABLE_LIST(variables({"u", "v"})))},
              KAV_ADT_SHORT_MEDIUM_LIST, KAV_ADT_NIL_SHORT_MEDIUM_LIST());
  // The contents beside the transfers stand for the body they will become.
  KAV_MEDIUM_CONTENTS body =
      KAV_ADT_MEDIUM_CONTENTS(contents(single(KAV_ADT_BASIC_NIL_STATEMENT())), transfers);
  EXPECT_EQ(
      printed([&] { KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(program({medium(parameters, body)})); }),
      module("medium M [receive r : int, send d : int] is\n"
             "\n   from ?r to d\n"
             "\n   from <x, y> to ?<u, v>\n"
             "\nend medium\n"));
}

// A flat item reports its internal error where it stands; nothing more of
// its list is printed.
TEST_F(ModelPrinter, FlatParameterItemsAreInternalErrors) {
  // Used as the flat item of both the block and the medium communication cases.
  KAV_VARIABLE_DECLARATION_NON_INIT item = declaration({"y"}, KAV_ADT_BASIC_TYPE_INT());
  // One group node is shared by several trees, and the medium case prints it after the first block
  // case has. A printer that changed its input would spoil the later case.
  KAV_VARIABLE_DECLARATION_LIST_NON_INIT group =
      declarations({declaration({"x"}, KAV_ADT_BASIC_TYPE_INT())});
  KAV_STATEMENT null_body = single(KAV_ADT_BASIC_NIL_STATEMENT());
  // `text` is the definition's part of the output; module() adds the frame when the case is
  // compared.
  struct Case {
    KAV_DEFINITION definition;
    std::string text;
  };
  // The numbers 83 to 87 tell apart the five flat constructors tried here. In the first case the
  // flat item stands between two proper groups: the ", " before it is already out, the report
  // follows, and the second group is dropped. The report does not stop the printer, which goes on
  // with the closing bracket, the body and the end line.
  const Case cases[] = {
      {block(KAV_ADT_BLOCK_INOUT_PARAMETERS(KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
                 KAV_ADT_INOUT_OUTPUT_PARAMETERS(group),
                 KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(
                     plain("y", KAV_ADT_BASIC_TYPE_INT()),
                     KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(KAV_ADT_INOUT_OUTPUT_PARAMETERS(group),
                                                         KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST()),
                     KAV_PARAMETER_MODE_IN))),
             KAV_ADT_BLOCK_NIL_COM_PARAMETERS()),
       "block B (out x : int, " + internal_error("83") + ") is\n\n   !c \"f\"\n\nend block\n"},
      {block(KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(),
             KAV_ADT_BLOCK_COM_PARAMETERS(KAV_ADT_FLAT_BLOCK_COM_PARAMETERS_LIST(
                 item, KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST(), KAV_PARAMETER_MODE_SEND))),
       "block B [" + internal_error("84") + "] is\n\n   !c \"f\"\n\nend block\n"},
      {environment(KAV_ADT_FLAT_ENV_PARAMETERS_LIST(
                       variable("a"), KAV_ADT_NIL_ENV_PARAMETERS_LIST(), KAV_PARAMETER_MODE_IN),
                   null_body),
       "environment E (" + internal_error("85") + ") is\n\n   null\n\nend environment\n"},
      {environment(KAV_ADT_FLAT_ENV_TYPE_PARAMETERS_LIST(KAV_ADT_BASIC_TYPE_INT(),
                                                         KAV_ADT_NIL_ENV_PARAMETERS_LIST()),
                   null_body),
       "environment E (" + internal_error("86") + ") is\n\n   null\n\nend environment\n"},
      {medium(KAV_ADT_MEDIUM_COM_PARAMETERS_LIST(
                  receive(group),
                  KAV_ADT_FLAT_MEDIUM_COM_PARAMETERS_LIST(
                      item, KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST(), KAV_PARAMETER_MODE_NONE),
                  kNoGate),
              KAV_ADT_MEDIUM_CONTENTS(contents(null_body), KAV_ADT_NIL_SHORT_MEDIUM_LIST())),
       "medium M [receive x : int, " + internal_error("87") + "] is\n\n   null\n\nend medium\n"},
  };
  // Every case gets a program of its own, so its text holds one report and a failure points at one
  // list kind.
  for (const Case& c : cases) {
    EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(program({c.definition})); }),
              module(c.text));
  }
}

// A signal guards the rest of its list, one level deeper.
TEST_F(ModelPrinter, SignalStatements) {
  // Built first because `outer` holds it as the tail of its sequence. The constructor takes the
  // guarded statement itself, so whatever follows a signal belongs to it.
  KAV_STATEMENT inner =
      KAV_ADT_SIGNAL_STATEMENT(KAV_ADT_SEND_COM_VARIABLE_LIST(variables({"a", "b"})),
                               single(KAV_ADT_BASIC_NIL_STATEMENT()), kNumber, kNoGate, kFalse);
  // Here the last flag is kTrue and in `inner` it is kFalse; both are expected in the same printed
  // form.
  KAV_STATEMENT outer = KAV_ADT_SIGNAL_STATEMENT(
      KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(variable("x")),
      KAV_ADT_SEQUENCE_STATEMENT(assignment("y", name_expression("x")), inner, kFalse), kNumber,
      kNoGate, kTrue);
  // Starting at depth 1, the guard has three blanks, its sequence six and the statement under the
  // nested signal nine. The blank after "->" is part of the format, and the last line has no line
  // end.
  EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_STATEMENT(outer, 1); }),
            "   when ?x -> \n"
            "      y := x;\n"
            "      when <a, b> -> \n"
            "         null");

  struct Case {
    KAV_COM_VARIABLE_LIST variables;
    const char* text;
  };
  // The two combinations missing above: the nested statement already covers a single receive and a
  // list of sends.
  const Case forms[] = {
      {KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(variable("s")), "when s -> \n   null"},
      {KAV_ADT_RECEIVE_COM_VARIABLE_LIST(variables({"p", "q"})), "when ?<p, q> -> \n   null"},
  };
  for (const Case& form : forms) {
    // The binding number is 0 here and kNumber above, and neither shows in the output.
    KAV_STATEMENT statement = KAV_ADT_SIGNAL_STATEMENT(
        form.variables, single(KAV_ADT_BASIC_NIL_STATEMENT()), 0, kNoGate, kFalse);
    EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_STATEMENT(statement, 0); }), form.text);
  }
}

// Nested calls read from the outermost operator inwards, in the order the operators are printed.
KAV_UNARY_EXPRESSION op(KAV_UNARY_OPERATOR code, KAV_UNARY_EXPRESSION operand) {
  return unary(code, operand);
}

TEST_F(ModelPrinter, Fragments) {
  KAV_UNARY_EXPRESSION x = unary(name_operand("x"));
  // Unlike the other case tables, this one holds finished output: the printer runs while the table
  // is being filled, one capture after another, and the loop at the end just compares strings.
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {printed([] { KAV_COMPILE_KAV_PRINT_TYPE(named_type("T", kNumber)); }), "T"},
      {printed([] { KAV_COMPILE_KAV_PRINT_TYPE(KAV_ADT_BASIC_TYPE_NAT16()); }), "nat16"},
      {printed([] {
         KAV_COMPILE_KAV_PRINT_VARIABLE_LIST(variables({"a", "b", "c"}));
       }),
       "a, b, c"},
      {printed([] {
         // Covers three argument forms: a variable by name, an empty argument as "_", and a type
         // as "any" followed by the type.
         KAV_COMPILE_KAV_PRINT_BASIC_ARGUMENT_LIST(
             list_of({KAV_ADT_VAR_ARGUMENT(variable("x"), blank()), KAV_ADT_NIL_ARGUMENT(blank()),
                      KAV_ADT_ANY_TYPE_ARGUMENT(KAV_ADT_BASIC_TYPE_BOOL(), blank())},
                     KAV_ADT_BASIC_ARGUMENT_LIST, KAV_ADT_NIL_BASIC_ARGUMENT_LIST()));
       }),
       "x, _, any bool"},
      {printed([] {
         // The power operator has a blank before it and none after it, unlike the addition counted
         // in LongAndDeepInputs, which has one on both sides.
         KAV_COMPILE_KAV_PRINT_ARGUMENT(KAV_ADT_IN_ARGUMENT(
             expression(unary(name_operand("a")),
                        {{KAV_BINARY_OPERATOR_EXP, unary(integer_operand("2"))}}),
             blank()));
       }),
       "a ^2"},
      {printed(
           [] { KAV_COMPILE_KAV_PRINT_ARGUMENT(KAV_ADT_OUT_ARGUMENT(variable("v"), blank())); }),
       "?v"},
      {printed([] { KAV_COMPILE_KAV_PRINT_ARGUMENT(KAV_ADT_NIL_IN_ARGUMENT(blank())); }), "_"},
      {printed([] { KAV_COMPILE_KAV_PRINT_ARGUMENT(KAV_ADT_NIL_OUT_ARGUMENT(blank())); }), "?_"},
      {printed([] {
         KAV_COMPILE_KAV_PRINT_ARGUMENT(
             KAV_ADT_ANY_ARGUMENT(KAV_ADT_BASIC_TYPE_CHARACTER(), blank()));
       }),
       "any char"},
      // Only two minus signs in a row get the blank.
      {printed([&] {
         // The blank goes between the signs, not after each one: three signs need two blanks, and
         // the last sign touches the operand.
         KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION(
             op(KAV_UNARY_OPERATOR_MINES,
                op(KAV_UNARY_OPERATOR_MINES, op(KAV_UNARY_OPERATOR_MINES, x))));
       }),
       "- - -x"},
      {printed([&] {
         // With a plus in between, no two minus signs touch, so no blank is needed.
         KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION(
             op(KAV_UNARY_OPERATOR_MINES,
                op(KAV_UNARY_OPERATOR_PLUS, op(KAV_UNARY_OPERATOR_MINES, x))));
       }),
       "-+-x"},
      {printed([&] {
         // Operators written as words are each followed by a blank, which keeps them apart from
         // the next word or name.
         KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION(op(
             KAV_UNARY_OPERATOR_NOT, op(KAV_UNARY_OPERATOR_ABS, op(KAV_UNARY_OPERATOR_INT16, x))));
       }),
       "not abs int16 x"},
      {printed([&] {
         // The parenthesis separates the two signs, so the outer minus must not look through it
         // and add a blank.
         KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION(
             op(KAV_UNARY_OPERATOR_MINES,
                unary(parenthesised(expression(op(KAV_UNARY_OPERATOR_MINES, x))))));
       }),
       "-(-x)"},
      {printed([&] {
         // A pattern holding a unary expression prints as that expression, sign included; the
         // catch-all pattern prints as "any".
         KAV_COMPILE_KAV_PRINT_PATTERN_LIST(
             list_of({KAV_ADT_PATTERN(op(KAV_UNARY_OPERATOR_MINES, unary(integer_operand("1")))),
                      KAV_ADT_ANY_PATTERN()},
                     KAV_ADT_PATTERN_LIST, KAV_ADT_NIL_PATTERN_LIST()));
       }),
       "-1, any"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// Builds one declaration that introduces all of `names` for `definition`. `computed` becomes the
// flag that decides whether the printer skips it.
KAV_INSTANCE_DECLARATION alias(ADT_STRING definition, std::initializer_list<ADT_STRING> names,
                               ADT_BOOL computed, KAV_CONST_ARGUMENTS arguments) {
  KAV_INSTANCE_IDENTIFIER_LIST identifiers = KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST();
  // Each step puts a name in front of the list built so far, so the walk goes backwards to keep
  // the written order: for {"d", "d2"} d2 goes in first, then d, and the result prints "d; d2".
  // The free functions are needed because std::initializer_list has no rbegin member.
  for (auto it = std::rbegin(names); it != std::rend(names); ++it) {
    identifiers = KAV_ADT_INSTANCE_IDENTIFIER_LIST(
        KAV_ADT_INSTANCE_IDENTIFIER(id(*it), kNumber, kNumber, kNumber, kFalse), identifiers);
  }
  return KAV_ADT_INSTANCE_DECLARATION(id(definition), arguments, identifiers, kNumber, computed);
}

// Declarations made by expansion are skipped; the "alias" keyword goes before
// the first one printed.
TEST_F(ModelPrinter, ComputedDeclarationsAreSkipped) {
  // Empty constant arguments print nothing at all, not even braces; one argument with the value 1
  // prints " {1}".
  KAV_CONST_ARGUMENTS none = KAV_ADT_NIL_CONST_ARGUMENTS();
  KAV_CONST_ARGUMENTS one = KAV_ADT_CONST_ARGUMENTS(
      list_of({KAV_ADT_IN_ARGUMENT(expression(unary(integer_operand("1"))), blank())},
              KAV_ADT_ARGUMENT_LIST, KAV_ADT_NIL_ARGUMENT_LIST()));
  // Computed and written declarations alternate on purpose. Skipping the first must not lose the
  // "alias" keyword, and skipping the one between B and D must not leave a second comma.
  KAV_INSTANCE_DECLARATION_LIST declared =
      list_of({alias("A", {"A120"}, kTrue, none), alias("B", {"b"}, kFalse, none),
               alias("C", {"C130"}, kTrue, one), alias("D", {"d", "d2"}, kFalse, one)},
              KAV_ADT_INSTANCE_DECLARATION_LIST, KAV_ADT_NIL_INSTANCE_DECLARATION_LIST());
  EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_INSTANCE_DECLARATION_LIST(declared, kTrue); }),
            "\n   alias B as b, D {1} as d; d2");
  // With `first` false the same list continues an earlier one: it starts with ", " and has neither
  // a new line nor the keyword.
  EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_INSTANCE_DECLARATION_LIST(declared, kFalse); }),
            ", B as b, D {1} as d; d2");

  // A system whose declarations were all made by expansion still ends its
  // instance list with a new line; its instances print the names as written.
  KAV_INSTANCE_DECLARATION_LIST computed =
      list_of({alias("B", {"B120"}, kTrue, none)}, KAV_ADT_INSTANCE_DECLARATION_LIST,
              KAV_ADT_NIL_INSTANCE_DECLARATION_LIST());
  // Despite the NIL in its name, this constructor holds one argument; it ends the list with it,
  // and the output shows "(x)".
  KAV_SYS_ARGUMENT_LIST arguments =
      KAV_ADT_NIL_SINGLE_IN_SYS_ARGUMENT_LIST(KAV_ADT_VAR_ARGUMENT(variable("x"), blank()));
  // Carries two names: the expanded "B120" first and the written "B" last. The expected line "B
  // (x)" uses the last one.
  KAV_COM_BLOCK_INSTANCE instance = KAV_ADT_INOUT_BLOCK_INSTANCE(
      id("B120"), KAV_ADT_NIL_CONST_ARGUMENTS(), arguments, kNumber, kNumber, id("B"));
  KAV_SYSTEM_CONTENTS system_contents = KAV_ADT_SYSTEM_CONTENTS(
      KAV_ADT_INSTANCE_LIST(computed), KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(),
      list_of({instance}, KAV_ADT_COM_BLOCK_INSTANCE_LIST, KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST()),
      KAV_ADT_NIL_ENV_SPEC(), KAV_ADT_NIL_MEDIUM_SPEC());
  KAV_DEFINITION system = KAV_ADT_SYSTEM_DEFINITION(KAV_ADT_SYSTEM(
      id("S"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS(),
      system_contents, kNumber, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_STRING_LIST(), kFalse));
  // Two line ends follow the header line: one closes the instance list though nothing in it was
  // printed, the other precedes "block list". The empty environment and medium parts add no text.
  EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(program({system})); }),
            module("system S is\n"
                   "\n"
                   "\n   block list\n"
                   "      B (x)\n"
                   "\nend system\n"));
}

TEST_F(ModelPrinter, CallPrintsTheInstanceAsWritten) {
  // `written` is passed as the last operand of the call and `renamed` as the first. Swapping them
  // would still compile, since both have the same type, but would print "sc40".
  KAV_INSTANCE_IDENTIFIER written = KAV_ADT_INSTANCE_IDENTIFIER(id("sc"), 0, 0, 0, kFalse);
  KAV_INSTANCE_IDENTIFIER renamed = KAV_ADT_INSTANCE_IDENTIFIER(id("sc40"), 0, 0, 0, kFalse);
  KAV_BASIC_STATEMENT call = KAV_ADT_BASIC_CALL_STATEMENT(
      renamed, KAV_ADT_NIL_CONST_ARGUMENTS(),
      list_of({KAV_ADT_IN_ARGUMENT(name_expression("i"), blank()),
               KAV_ADT_OUT_ARGUMENT(variable("j"), blank())},
              KAV_ADT_ARGUMENT_LIST, KAV_ADT_NIL_ARGUMENT_LIST()),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_ACTUAL_PARAM_LIST(), written);
  // Depth 2 gives six blanks. The output argument is marked with "?", the input one is not, and
  // the empty constant arguments leave no braces.
  EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_BASIC_STATEMENT(call, 2); }), "      sc (i, ?j)");
}

// The branch printers on their own: each ends its branches with a new line.
TEST_F(ModelPrinter, BranchLists) {
  KAV_STATEMENT null_statement = single(KAV_ADT_BASIC_NIL_STATEMENT());
  EXPECT_EQ(printed([&] {
              KAV_COMPILE_KAV_PRINT_ELSE_STATEMENT(KAV_ADT_ELSE_STATEMENT(null_statement), 1);
            }),
            "   else \n      null\n");
  // An absent else part prints nothing, not even the line end that closes a present one.
  EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_ELSE_STATEMENT(KAV_ADT_ELSE_NIL_STATEMENT(), 1); }),
            "");
  // The condition stays on the "elsif" line, while "then" starts a line of its own at the same
  // depth, with the branch one level deeper.
  KAV_ELSIF_STATEMENT_LIST elsif = KAV_ADT_ELSIF_STATEMENT_LIST(
      name_expression("c"), null_statement, KAV_ADT_ELSIF_STATEMENT_NIL_LIST());
  EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_ELSIF_STATEMENT_LIST(elsif, 0); }),
            "elsif c\nthen \n   null\n");
  KAV_SELECT_ITEM_LIST branches = list_of({null_statement, null_statement},
                                          KAV_ADT_SELECT_ITEM_LIST, KAV_ADT_NIL_SELECT_ITEM_LIST());
  // At depth 1 the "[]" separator has three blanks and the branches six. It goes between branches,
  // so two branches give one separator.
  EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_SELECT_ITEM_LIST(branches, 1); }),
            "      null\n   []\n      null\n");
  KAV_PATTERN_LIST any =
      list_of({KAV_ADT_ANY_PATTERN()}, KAV_ADT_PATTERN_LIST, KAV_ADT_NIL_PATTERN_LIST());
  KAV_CASE_ITEM_LIST items =
      list_of({KAV_ADT_CASE_ITEM(any, null_statement), KAV_ADT_CASE_ITEM(any, null_statement)},
              KAV_ADT_CASE_ITEM_LIST, KAV_ADT_NIL_CASE_ITEM_LIST());
  // The first item has neither indentation nor a bar; what stands before it on its line must come
  // from the caller. Later items start a new line with "| ". The statement follows the arrow
  // directly, without the indentation that statements have elsewhere.
  EXPECT_EQ(printed([&] { KAV_COMPILE_KAV_PRINT_CASE_ITEM_LIST(items, 1); }),
            "any -> null\n      | any -> null\n");
}

// Long sequences and deep expressions are printed without deepening the C++
// stack: the test completes, and the output has the expected length.
TEST_F(ModelPrinter, LongAndDeepInputs) {
  // The sequence grows from its tail: this is the last statement, and the loop puts kDeep - 1 more
  // in front of it, which makes kDeep in total.
  KAV_STATEMENT statements = single(assignment("x", name_expression("a")));
  for (int i = 1; i < kDeep; ++i) {
    statements =
        KAV_ADT_SEQUENCE_STATEMENT(assignment("x", name_expression("a")), statements, kFalse);
  }
  std::string text = printed([&] { KAV_COMPILE_KAV_PRINT_STATEMENT(statements, 1); });
  const std::string line = "   x := a";
  // Separators stand between statements, hence one fewer than the lines: 100000 * 9 + 99999 * 2 =
  // 1099998 characters.
  EXPECT_EQ(text.size(), kDeep * line.size() + (kDeep - 1) * std::string(";\n").size());
  EXPECT_EQ(text.substr(0, line.size() + 2), line + ";\n");

  // Each round makes the tree so far the left operand, so the depth lies on the left side, with
  // kDeep names joined by kDeep - 1 operators.
  KAV_EXPRESSION chain = name_expression("a");
  for (int i = 1; i < kDeep; ++i) {
    chain = KAV_ADT_BINARY_EXPRESSION(chain, KAV_BINARY_OPERATOR_ADD, unary(name_operand("a")));
  }
  KAV_UNARY_EXPRESSION signs = unary(name_operand("a"));
  KAV_EXPRESSION nested = name_expression("a");
  // Both trees gain one layer per round: `signs` one more "not", `nested` one more pair of
  // parentheses around the name.
  for (int i = 0; i < kDeep; ++i) {
    signs = unary(KAV_UNARY_OPERATOR_NOT, signs);
    nested = expression(unary(parenthesised(nested)));
  }
  // The printer called here takes a unary expression, so the binary chain is wrapped in
  // parentheses, which adds two characters: 2 + 100000 + 99999 * 3 = 399999.
  KAV_UNARY_EXPRESSION operand = unary(parenthesised(chain));
  text = printed([&] { KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION(operand); });
  EXPECT_EQ(text.size(),
            std::string("()").size() + kDeep + (kDeep - 1) * std::string(" + ").size());
  text = printed([&] { KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION(signs); });
  EXPECT_EQ(text.size(), kDeep * std::string("not ").size() + 1);
  // Wrapping `nested` once more adds a pair to its kDeep pairs, hence the kDeep + 1 below: 100001
  // * 2 + 1 = 200003 characters.
  operand = unary(parenthesised(nested));
  text = printed([&] { KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION(operand); });
  EXPECT_EQ(text.size(), (kDeep + 1) * std::string("()").size() + 1);
}

}  // namespace
