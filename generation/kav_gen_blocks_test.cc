// Tests of the Plom text of definitions on hand-built trees: blocks with their
// call functions and contents, external blocks, media, environments, types,
// global constants, constant parameters and ungrouped parameter items.
#include "generation/kav_gen_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "generation/kav_gen_blocks_testing.h"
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
using kav_tree_testing::strings;

// Checks the generators' output character by character, including spaces, blank lines and
// indentation. A test builds a tree from the local helpers and those of kav_gen_blocks_testing,
// runs a generator inside written(), which captures the current output stream, and compares the
// captured text with a literal or counts pieces of it. The local helpers fill the tree fields that
// a test does not vary with nil lists and fixed numbers, so a test spells out just the parts that
// shape its expected text. Diagnostics land in the same captured text, which is how the internal
// error cases are checked. The fixture holds no data; it only prepares the runtime before a test
// builds its trees.
class DefinitionTextTest : public ::testing::Test {
 protected:
  // Googletest calls this before each test body. Trees must therefore be built inside the tests:
  // one at namespace scope would be constructed before the runtime is initialised. The helpers'
  // default arguments are evaluated at each call, so they also come after it.
  void SetUp() override { OSTREL_INIT(); }
};

// Ends the expected body of all four type kinds below; arrays and records add kAccessors directly
// after it, hence the leading comma there.
const std::string kOperators = "with \"!=\", \"==\", \"<\", \"<=\", \">\", \">=\"";
const std::string kAccessors = ", \"get\", \"set\"";

// Resumes one character after each match, so overlapping matches count: "aa" occurs twice in
// "aaa". An empty piece would match at every position, giving text.size() + 1.
size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Keeps the type on the literal, which is why a constant's value comes out as "3 of Nat", where
// number() gives a bare "1".
KAV_EXPRESSION typed_number(ADT_STRING text, KAV_TYPE type) {
  return expression(unary(typed_literal(text, type)));
}

KAV_BLOCK_INOUT_PARAMETERS inout(KAV_BLOCK_INOUT_PARAMETERS_LIST list) {
  return KAV_ADT_BLOCK_INOUT_PARAMETERS(list);
}

// The defaulted lists follow the order of the tree constructor, with memories before constants.
// The generated header has them the other way round: constants first, memories last.
KAV_BLOCK block(ADT_STRING name, KAV_BLOCK_INOUT_PARAMETERS inout_parameters,
                KAV_BLOCK_COM_PARAMETERS com_parameters, KAV_BLOCK_BODY body,
                KAV_INST_LIST instances = KAV_ADT_NIL_INST_LIST(),
                KAV_MEM_LIST block_memories = KAV_ADT_NIL_MEM_LIST(),
                KAV_CST_LIST block_constants = KAV_ADT_NIL_CST_LIST(),
                KAV_STRING_LIST parameter_variables = KAV_ADT_NIL_STRING_LIST()) {
  return KAV_ADT_BLOCK(id(name), KAV_ADT_NIL_CONST_PARAMETERS(), inout_parameters, com_parameters,
                       body, 0, instances, block_memories, block_constants, parameter_variables,
                       KAV_ADT_NIL_STRING_LIST());
}

// The locals go into the list of temporaries of the contents; the list of declared local variables
// stays nil.
KAV_BLOCK_BODY body_of(KAV_STATEMENT statement, KAV_VAR_LIST locals = KAV_ADT_NIL_VAR_LIST()) {
  return KAV_ADT_BLOCK_BODY(contents(statement, locals));
}

// Makes one group of Nat inputs without initial values and puts it in front of rest, so further
// groups are chained by nesting.
KAV_BLOCK_INOUT_PARAMETERS_LIST input_group(std::initializer_list<ADT_STRING> names,
                                            KAV_BLOCK_INOUT_PARAMETERS_LIST rest) {
  return KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
      KAV_ADT_INOUT_INPUT_PARAMETERS(declaration_list({declaration(names, nat32())})), rest);
}

// Fixes the order of the header: constants, then the input and output groups, then the
// communication groups, then memories. Names from variables gain the VESK_ prefix, while constants
// and memories are written under their stored names, which already contain it.
TEST_F(DefinitionTextTest, BlockIsAFunctionOfItsConstantsGroupsAndMemories) {
  KAV_BLOCK_INOUT_PARAMETERS_LIST groups =
      input_group({"x"}, KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
                             KAV_ADT_INOUT_OUTPUT_PARAMETERS(declarations({"y"}, nat32())),
                             KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST()));
  // In a block, communications are plain parameters: the received r becomes "in" and the sent s
  // becomes "out", with no gates.
  KAV_BLOCK_COM_PARAMETERS com = KAV_ADT_BLOCK_COM_PARAMETERS(KAV_ADT_BLOCK_COM_PARAMETERS_LIST(
      KAV_ADT_COM_RECEIVE_PARAMETERS(KAV_ADT_RECEIVE_PARAMETERS(declarations({"r"}, boolean()), 0)),
      KAV_ADT_BLOCK_COM_PARAMETERS_LIST(
          KAV_ADT_COM_SEND_PARAMETERS(KAV_ADT_SEND_PARAMETERS(declarations({"s"}, boolean()), 0)),
          KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST())));
  // Two details show in the header. VESK_u is marked unused and is left out, while VESK_c stays.
  // Listing x among the parameter variables turns its mode into "in var"; the external block below
  // does not list its x and gets a plain "in".
  KAV_BLOCK inc = block(
      "Inc", inout(groups), com,
      body_of(single(assign("y", binary("x", KAV_BINARY_OPERATOR_ADD, number("1"))))),
      KAV_ADT_NIL_INST_LIST(), memories({"VESK_m"}, nat32()),
      constants({constant("VESK_c", nat32()), constant("VESK_u", nat32(), true)}), strings({"x"}));
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_BLOCK(inc); }),
            "\n(* Definition of block Inc *)\n"
            "function VESK_Inc (in VESK_c : Nat, in var VESK_x : Nat, out VESK_y : Nat, "
            "in VESK_r : Bool, out VESK_s : Bool, in out VESK_m : Nat) is\n"
            "   VESK_y := VESK_x + 1\n"
            "end function\n");
}

// Covers the two ways an unconnected parameter is filled: an output that needs a variable to
// receive it, and an input that takes an arbitrary value.
TEST_F(DefinitionTextTest, BlockWithCallsLocalsAndDummies) {
  KAV_TYPE_VAR a = formal("a", nat32());
  // The initial value of this formal reappears as the start value of the dummy that stands in for
  // it: "DUMMY_OUT_I_b := false".
  KAV_TYPE_VAR b =
      table_var("b", boolean(),
                value(expression(unary(KAV_ADT_BASIC_EXPRESSION_CONST(
                    KAV_ADT_BOOL_FALSE_LITERAL_CONSTANT("false", "", 0), boolean())))));
  // Not connected but in need of a variable, so the contents must declare a dummy. The argument
  // already has the dummy's name and binding number 0, and it is written without the VESK_ prefix
  // that variables made by var() receive.
  KAV_TYPE_ARG unconnected_output =
      arg(KAV_ADT_OUT_ARGUMENT(KAV_ADT_VARIABLE(KAV_ADT_IDENTIFIER("DUMMY_OUT_I_b", "", 0), 0), b),
          b, {.connected = false, .needs_variable = true});
  KAV_ACTUAL_PARAM_LIST connections_i = params(
      {actual(KAV_CHANNEL_KIND_INPUT, "", "_nat32", types({nat32()}), args({in_arg("v", a)})),
       actual(KAV_CHANNEL_KIND_OUTPUT, "", "_bool", types({boolean()}),
              args({unconnected_output}))});
  // An "any" argument cannot be passed directly here: the dummy DUMMY_IN_J_a is declared and
  // assigned "any Nat" first.
  KAV_ACTUAL_PARAM_LIST connections_j =
      params({actual(KAV_CHANNEL_KIND_INPUT, "", "_nat32", types({nat32()}),
                     args({arg(KAV_ADT_ANY_ARGUMENT(nat32(), a), a,
                               {.connected = false, .needs_variable = true})}))});
  KAV_CST_LIST instance_constants = constants({constant("VESK_k", nat32())});
  KAV_MEM_LIST instance_memories = memories({"I_VESK_m"}, nat32());
  // J has neither constants nor memories, so its call function takes VESK_a alone, whereas I's
  // takes the constant first and the memory last.
  KAV_INST_LIST table = kav_plom_testing::instances(
      {instance("I", "Sub", connections_i, instance_constants, instance_memories),
       instance("J", "Sub", connections_j)});
  // The 3 and 5 match the instance and definition numbers that instance() stores in the table
  // record for I.
  KAV_INSTANCE_IDENTIFIER callee = KAV_ADT_INSTANCE_IDENTIFIER(id("I"), 3, 5, 0, 1);
  // The argument list is nil: the arguments written come from the connections, constants and
  // memories. Sharing these with the table record keeps the call in step with the parameters of
  // Blk_I.
  KAV_BASIC_STATEMENT call = KAV_ADT_BASIC_CALL_STATEMENT(
      callee, KAV_ADT_NIL_CONST_ARGUMENTS(), KAV_ADT_NIL_ARGUMENT_LIST(), instance_memories,
      instance_constants, connections_i, callee);
  // Both locals are declared, but only v has an initial value, so only v gets an assignment before
  // the body.
  KAV_VAR_LIST locals =
      table_vars({table_var("v", nat32(), value(number("0"))), table_var("w", boolean())});
  KAV_BLOCK blk =
      block("Blk", KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(), KAV_ADT_BLOCK_NIL_COM_PARAMETERS(),
            body_of(sequence({call, assign("v", "1")}), locals), table);
  // Call functions follow the instance table, not the body: J is never called, yet Blk_J is
  // written and its dummy input is declared and set. After the call of I, "use DUMMY_OUT_I_b"
  // consumes the dummy output.
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_BLOCK(blk); }),
            // The call functions, from the last instance to the first.
            "\n(* Definition of instance J in entity Blk *)\n"
            "function Blk_J (in VESK_a : Nat) is\n"
            "   VESK_Sub (VESK_a)\n"
            "end function\n"
            "\n(* Definition of instance I in entity Blk *)\n"
            "function Blk_I (in VESK_k : Nat, in VESK_a : Nat, out VESK_b : Bool, "
            "in out I_VESK_m : Nat) is\n"
            "   VESK_Sub (VESK_k, VESK_a, ?VESK_b, !?I_VESK_m)\n"
            "end function\n"
            "\n(* Definition of block Blk *)\n"
            "function VESK_Blk () is\n"
            "   var\n"
            "      VESK_v : Nat,\n"
            "      VESK_w : Bool,\n"
            "      DUMMY_IN_J_a : Nat,\n"
            "      DUMMY_OUT_I_b : Bool\n"
            "   in\n"
            "      VESK_v := 0;\n"
            "      DUMMY_IN_J_a := any Nat;\n"
            "      DUMMY_OUT_I_b := false;\n"
            "      eval Blk_I (VESK_k, VESK_v, ?DUMMY_OUT_I_b, !?I_VESK_m);\n"
            "      -- Additional statement to avoid orvane warnings\n"
            "      use DUMMY_OUT_I_b;\n"
            "      VESK_v := 1\n"
            "   end var\n"
            "end function\n");
}

TEST_F(DefinitionTextTest, ContentsDeclareOnlyWhatTheyHave) {
  // Only dummy outputs: no separator before them.
  KAV_TYPE_VAR y = formal("y", nat32());
  // The dummy's name is built from the instance and the formal parameter, giving DUMMY_OUT_P_y
  // even though the argument's variable is z. As y has no initial value, no assignment precedes
  // the body.
  KAV_INST_LIST table = kav_plom_testing::instances(
      {instance("P", "Sub",
                params({actual(KAV_CHANNEL_KIND_OUTPUT, "", "_nat32", types({nat32()}),
                               args({arg(KAV_ADT_OUT_ARGUMENT(var("z"), y), y,
                                         {.connected = false, .needs_variable = true})}))}))});
  // One level is three spaces. With level 2 the body sits at six spaces and the enclosing "var",
  // "in" and "end var" one level further out, at three.
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_GENERATE_BLOCK_MEDIUM_ENV_CONTENTS(contents(single(null_statement())),
                                                                 2, "Blk", table);
            }),
            "   var\n      DUMMY_OUT_P_y : Nat\n   in\n      null\n   end var\n");
  // Nothing to declare: the body at the given level.
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_GENERATE_BLOCK_MEDIUM_ENV_CONTENTS(contents(single(null_statement())),
                                                                 2, "Blk", KAV_ADT_NIL_INST_LIST());
            }),
            "      null\n");
}

TEST_F(DefinitionTextTest, ExternalBlockWritesItsPragma) {
  KAV_BLOCK ext = block("Ext", inout(input_group({"x"}, KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST())),
                        KAV_ADT_BLOCK_NIL_COM_PARAMETERS(),
                        KAV_ADT_BLOCK_BODY_EXTERNAL(KAV_ADT_C_EXTERNAL_PRAGMA("f", 0)));
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_BLOCK(ext); }),
            "\n(* Definition of block Ext *)\n"
            "function VESK_Ext (in VESK_x : Nat) is\n"
            "   !implementedby \"f\"\n"
            "   !external\n"
            "   null\n"
            "end function\n");
}

// Builds a medium M whose body is a null statement, leaving the gates, constants and memories to
// the caller.
KAV_MEDIUM medium(KAV_MEDIUM_COM_PARAMETERS com, KAV_CST_LIST medium_constants,
                  KAV_MEM_LIST medium_memories) {
  return KAV_ADT_MEDIUM(
      id("M"), KAV_ADT_NIL_CONST_PARAMETERS(), com,
      KAV_ADT_MEDIUM_CONTENTS(contents(single(null_statement())), KAV_ADT_NIL_SHORT_MEDIUM_LIST()),
      0, KAV_ADT_NIL_INST_LIST(), medium_memories, medium_constants, KAV_ADT_NIL_STRING_LIST());
}

TEST_F(DefinitionTextTest, MediumIsAProcessOverItsGates) {
  // Each list node carries the text of its own gate as its last argument, so "_b : CHANNEL_bool"
  // belongs to the inner node and "_a : CHANNEL_nat32" to the outer one. The generator puts "GATE"
  // in front of it.
  KAV_MEDIUM_COM_PARAMETERS com = KAV_ADT_MEDIUM_COM_PARAMETERS(KAV_ADT_MEDIUM_COM_PARAMETERS_LIST(
      KAV_ADT_COM_RECEIVE_PARAMETERS(KAV_ADT_RECEIVE_PARAMETERS(declarations({"a"}, nat32()), 0)),
      KAV_ADT_MEDIUM_COM_PARAMETERS_LIST(
          KAV_ADT_COM_SEND_PARAMETERS(KAV_ADT_SEND_PARAMETERS(declarations({"b"}, boolean()), 0)),
          KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST(), "_b : CHANNEL_bool"),
      "_a : CHANNEL_nat32"));
  // Receive and send groups are treated alike: each gives a gate and a local variable for its
  // data, and neither adds a value parameter, so the parentheses stay empty.
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_GENERATE_MEDIUM(
                  medium(com, KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_MEM_LIST()));
            }),
            "\n(* Definition of medium M *)\n"
            "process VESK_M [GATE_a : CHANNEL_nat32, GATE_b : CHANNEL_bool] () is\n"
            "   -- Data variables declaration\n"
            "   var VESK_a : Nat,  VESK_b : Bool in\n"
            "      null\n"
            "   end var\n"
            "end process\n");
  // Without communications the gate brackets are still written, empty, and the "var" part
  // disappears along with its comment line. The body keeps its six spaces, unlike that of a block
  // without declarations, which has three.
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_GENERATE_MEDIUM(medium(KAV_ADT_MEDIUM_NIL_COM_PARAMETERS(),
                                                     constants({constant("VESK_c", nat32())}),
                                                     memories({"VESK_m"}, nat32())));
            }),
            "\n(* Definition of medium M *)\n"
            "process VESK_M [] (in VESK_c : Nat, in out VESK_m : Nat) is\n"
            "      null\n"
            "end process\n");
}

KAV_ENVIRONMENT environment(KAV_ENV_PARAMETERS_LIST items, KAV_STATEMENT body,
                            KAV_CST_LIST env_constants = KAV_ADT_NIL_CST_LIST()) {
  return KAV_ADT_ENVIRONMENT(id("E"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_ENV_PARAMETERS(items),
                             contents(body), 0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(),
                             env_constants, KAV_ADT_NIL_STRING_LIST());
}

// Puts one activation variable in front of rest. Activations come out as value parameters of type
// BLOCK, not as gates or local variables.
KAV_ENV_PARAMETERS_LIST activation_item(ADT_STRING name, KAV_ENV_PARAMETERS_LIST rest) {
  return KAV_ADT_ENV_ACTIVE_PARAMETERS_LIST(KAV_ADT_ACTIVE_PARAMETERS(vars({name}), 0), rest, "");
}

TEST_F(DefinitionTextTest, EnvironmentIsAProcessOverItsGatesAndTheLockGate) {
  // The activation stands between two data items on purpose: a must drop out of the gates and the
  // local variables without leaving a stray separator, and Start must still follow the last gate.
  KAV_ENV_PARAMETERS_LIST items = KAV_ADT_ENV_INOUT_PARAMETERS_LIST(
      KAV_ADT_INOUT_INPUT_PARAMETERS_NON_INIT(declarations({"x"}, nat32()), 0),
      activation_item(
          "a", KAV_ADT_ENV_INOUT_PARAMETERS_LIST(
                   KAV_ADT_INOUT_OUTPUT_PARAMETERS_NON_INIT(declarations({"y"}, boolean()), 0),
                   KAV_ADT_NIL_ENV_PARAMETERS_LIST(), "_y : CHANNEL_bool")),
      "_x : CHANNEL_nat32");
  // activate("a") is written as "Start (VESK_a)", a communication on the shared gate, so the
  // process needs Start among its gates and VESK_a among its parameters.
  KAV_BASIC_STATEMENT any = KAV_ADT_BASIC_ANY_STATEMENT(
      KAV_ADT_NONDETERMINISTIC_ASSIGN(var("x"), nat32()), KAV_ADT_NIL_OPT_CLAUSE());
  EXPECT_EQ(
      written([&] {
        KAV_COMPILE_KAV_GENERATE_ENVIRONMENT(environment(items, sequence({any, activate("a")})));
      }),
      "\n(* Definition of environment E *)\n"
      "process VESK_E [GATE_x : CHANNEL_nat32, GATE_y : CHANNEL_bool, Start : BLOCK] "
      "(in VESK_a : BLOCK) is\n"
      "   -- Data variables declaration\n"
      "   var VESK_x : Nat,  VESK_y : Bool in\n"
      "      VESK_x := any Nat;\n"
      "      Start (VESK_a)\n"
      "   end var\n"
      "end process\n");
  // Only activations: "Start" alone in the gates, the contents at level 2.
  EXPECT_EQ(written([&] {
              // Constants follow the activations in the parameter list.
              KAV_COMPILE_KAV_GENERATE_ENVIRONMENT(
                  environment(activation_item("a", KAV_ADT_NIL_ENV_PARAMETERS_LIST()),
                              single(null_statement()), constants({constant("VESK_c", nat32())})));
            }),
            "\n(* Definition of environment E *)\n"
            "process VESK_E [Start : BLOCK] (in VESK_a : BLOCK, in VESK_c : Nat) is\n"
            "      null\n"
            "end process\n");
}

TEST_F(DefinitionTextTest, TypeDefinitions) {
  // Serves as lower bound of both the range and the array. Its recorded type is not repeated in a
  // bound: the text is "0", not "0 of Nat".
  KAV_UNARY_EXPRESSION zero = unary(typed_literal("0", nat32()));
  // The unary plus on 10 vanishes from the range. The array bound N gets the VESK_ prefix, whereas
  // enumerators, record fields and the type names themselves are written as they stand.
  struct Case {
    const char* name;
    KAV_TYPE_EXPRESSION expression;
    // Holds only the lines between "type ... is" and "end type"; the loop adds the frame, which is
    // the same for every kind.
    std::string expected_body;
  } cases[] = {
      {"Speed",
       KAV_ADT_TYPE_EXPRESSION_RANGE(
           zero, unary(KAV_UNARY_OPERATOR_PLUS, unary(typed_literal("10", nat32()))), nat32()),
       "   range 0 .. 10 of Nat\n   " + kOperators + "\n"},
      {"Color",
       KAV_ADT_TYPE_EXPRESSION_ENUM(KAV_ADT_ENUM_LIST(
           KAV_ADT_ENUM_IDENTIFIER(id("red"), 5),
           KAV_ADT_ENUM_LIST(KAV_ADT_ENUM_IDENTIFIER(id("green"), 8), KAV_ADT_NIL_ENUM_LIST()))),
       "   red, green\n   " + kOperators + "\n"},
      {"Vec",
       KAV_ADT_TYPE_EXPRESSION_ARRAY(zero, unary(KAV_ADT_BASIC_EXPRESSION(id("N"), boolean(), 5)),
                                     boolean()),
       "   array [0 .. VESK_N] of Bool\n   " + kOperators + kAccessors + "\n"},
      {"Pair",
       KAV_ADT_TYPE_EXPRESSION_RECORD(
           KAV_ADT_RECORD_LIST(KAV_ADT_RECORD_VARIABLE(var("a"), nat32()),
                               KAV_ADT_RECORD_LIST(KAV_ADT_RECORD_VARIABLE(var("b"), boolean()),
                                                   KAV_ADT_NIL_RECORD_LIST()))),
       "   Pair (a : Nat, b : Bool)\n   " + kOperators + kAccessors + "\n"},
  };
  for (const Case& c : cases) {
    KAV_TYPE_DEFINITION definition = KAV_ADT_TYPE_DEF(id(c.name), c.expression, 5);
    // Unlike blocks, media and environments, a type definition starts without a blank line. The
    // name is streamed so that a failure tells which case broke.
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_TYPE_DEFINITION(definition); }),
              std::string("(* Definition of type ") + c.name + " *)\ntype " + c.name + " is\n" +
                  c.expected_body + "end type\n")
        << c.name;
  }
}

TEST_F(DefinitionTextTest, GlobalConstantsAreFunctions) {
  // c and d share one declaration, yet each gets its own function with the value repeated. e has
  // no value, so internal error 18 is written where the result belongs, and the function is still
  // closed.
  KAV_CONSTANT definition = declaration_list({
      declaration({"c", "d"}, nat32(), value(typed_number("3", nat32()))),
      declaration({"e"}, boolean()),
  });
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_CONSTANT(definition); }),
            "function VESK_c : Nat is\n   return 3 of Nat\nend function\n"
            "function VESK_d : Nat is\n   return 3 of Nat\nend function\n"
            "function VESK_e : Bool is\n   return " +
                internal_error(18) + "\nend function\n");
}

TEST_F(DefinitionTextTest, ConstantParameters) {
  KAV_CONST_PARAMETERS parameters = KAV_ADT_CONST_PARAMETERS(
      declaration_list({declaration({"N"}, nat32()), declaration({"M"}, boolean())}));
  // The flag selects the form: 1 declares the parameters with mode and type, 0 lists the bare
  // names as a call needs them. Both start with a space, so the text can directly follow a name.
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_CONST_PARAMETERS(parameters, 1); }),
            " (in VESK_N : Nat, in VESK_M : Bool)");
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_CONST_PARAMETERS(parameters, 0); }),
            " (VESK_N, VESK_M)");
  // An empty list writes nothing at all, not even "()".
  EXPECT_EQ(
      written([] { KAV_COMPILE_KAV_GENERATE_CONST_PARAMETERS(KAV_ADT_NIL_CONST_PARAMETERS(), 1); }),
      "");
}

// Flat items hold a single declaration or variable with a mode instead of a group. Each generator
// reports one under its own number at the place where the parameter would stand, then finishes the
// definition.
TEST_F(DefinitionTextTest, UngroupedItemsAreInternalErrors) {
  KAV_BLOCK flat_inout =
      block("B",
            inout(KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(
                declaration({"x"}, nat32()), KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST(),
                KAV_PARAMETER_MODE_IN)),
            KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), body_of(single(null_statement())));
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_BLOCK(flat_inout); }),
            "\n(* Definition of block B *)\nfunction VESK_B (" + internal_error(69) +
                ") is\n   null\nend function\n");

  // Shared by the flat block and the flat medium, which report the same receive parameter as
  // errors 70 and 78.
  KAV_VARIABLE_DECLARATION_NON_INIT x =
      KAV_ADT_VARIABLE_DECLARATION_NON_INIT(vars({"x"}), boolean());
  KAV_BLOCK flat_com =
      block("B", KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(),
            KAV_ADT_BLOCK_COM_PARAMETERS(KAV_ADT_FLAT_BLOCK_COM_PARAMETERS_LIST(
                x, KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST(), KAV_PARAMETER_MODE_RECEIVE)),
            body_of(single(null_statement())));
  // Counting checks that the error is written exactly once without fixing the text around it.
  EXPECT_EQ(count(written([&] { KAV_COMPILE_KAV_GENERATE_BLOCK(flat_com); }), internal_error(70)),
            1u);

  KAV_MEDIUM flat_medium =
      medium(KAV_ADT_MEDIUM_COM_PARAMETERS(KAV_ADT_FLAT_MEDIUM_COM_PARAMETERS_LIST(
                 x, KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST(), KAV_PARAMETER_MODE_RECEIVE)),
             KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_MEM_LIST());
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_MEDIUM(flat_medium); }),
            "\n(* Definition of medium M *)\nprocess VESK_M [" + internal_error(78) +
                "] () is\n      null\nend process\n");

  KAV_ENVIRONMENT flat_input =
      environment(KAV_ADT_FLAT_ENV_PARAMETERS_LIST(var("x"), KAV_ADT_NIL_ENV_PARAMETERS_LIST(),
                                                   KAV_PARAMETER_MODE_IN),
                  single(null_statement()));
  std::string text = written([&] { KAV_COMPILE_KAV_GENERATE_ENVIRONMENT(flat_input); });
  // The number depends on the mode: an input gives 71 and an activation 72, once each. The
  // opposite number is searched for without the surrounding error text, so it would be found in
  // any layout.
  EXPECT_EQ(count(text, internal_error(71)), 1u);
  EXPECT_EQ(count(text, "internal error #72"), 0u);

  KAV_ENVIRONMENT flat_activation =
      environment(KAV_ADT_FLAT_ENV_PARAMETERS_LIST(var("a"), KAV_ADT_NIL_ENV_PARAMETERS_LIST(),
                                                   KAV_PARAMETER_MODE_ACTIVE),
                  single(null_statement()));
  text = written([&] { KAV_COMPILE_KAV_GENERATE_ENVIRONMENT(flat_activation); });
  EXPECT_EQ(count(text, internal_error(72)), 1u);
  EXPECT_EQ(count(text, "internal error #71"), 0u);
}

}  // namespace
