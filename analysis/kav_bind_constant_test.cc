// Tests of constant binding on hand-built programs: the constants of declared
// instances (prefixed per instance), of call statements, of definitions, and
// in a system the entries of constant arguments after the definition's.
#include "analysis/kav_bind_constant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kav_tree_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;
using names_t = std::vector<std::string>;

// Builds small program trees by hand, runs constant binding over them once per test and reads the
// results back from the nodes it wrote to. The helpers wrap the tree constructors and leave each
// constant list that binding fills empty, so whatever a test finds there was put there by the
// pass. A test first makes the program's constant list, then the definitions with their instance
// records, and joins them with program_of. It keeps pointers to blocks, systems and call nodes,
// because binding stores its lists in those same nodes.
constexpr ADT_NAT kBlockB = 5;
constexpr ADT_NAT kBlockA = 8;
constexpr ADT_NAT kSystem = 11;
// Instance numbers differ from the definition numbers above, so a match made on the wrong kind of
// number would show up as a missing or extra constant.
constexpr ADT_NAT kX = 3;
constexpr ADT_NAT kY = 6;

class BindConstant : public ::testing::Test {
 protected:
  // GoogleTest runs this before each test body, so every tree is built after the runtime has been
  // initialised.
  void SetUp() override { OSTREL_INIT(); }
};

// One entry of the program's list: `no` is the number of the definition that owns the constant,
// `path` becomes Extra_Name, and `caller` is the number of the definition holding the instance, or
// 0 for an entry that comes from no caller.
KAV_TYPE_CST cst(ADT_STRING name, ADT_NAT no, ADT_STRING path, bool initial, ADT_NAT caller,
                 bool in_system = false) {
  return KAV_ADT_CST(var(name, KAV_ADT_BASIC_TYPE_NAT()), no, path, 0, initial ? 1 : 0, caller, 0,
                     in_system ? 1 : 0, 0);
}

KAV_CST_LIST csts(std::initializer_list<KAV_TYPE_CST> items) {
  return list_of(items, KAV_ADT_CST_LIST, KAV_ADT_NIL_CST_LIST());
}

// Carries both numbers itself: its own, which ties it to a record, and that of the instantiated
// definition.
KAV_INSTANCE_IDENTIFIER instance_name(ADT_STRING name, ADT_NAT no, ADT_NAT definition_no) {
  return KAV_ADT_INSTANCE_IDENTIFIER(id(name), no, definition_no, 0, 0);
}

/// One declaration of `definition` naming the instances, with optional
/// constant arguments.
KAV_INSTANCE_LIST declared(ADT_STRING definition,
                           std::initializer_list<KAV_INSTANCE_IDENTIFIER> names,
                           KAV_CONST_ARGUMENTS arguments = KAV_ADT_NIL_CONST_ARGUMENTS()) {
  // The two trailing zeros leave the declaration itself unnumbered, including the field where
  // entity binding stores the definition's number; here that number is found only in the instance
  // identifiers.
  KAV_INSTANCE_DECLARATION declaration = KAV_ADT_INSTANCE_DECLARATION(
      id(definition), arguments,
      list_of(names, KAV_ADT_INSTANCE_IDENTIFIER_LIST, KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST()), 0,
      0);
  return KAV_ADT_INSTANCE_LIST(
      KAV_ADT_INSTANCE_DECLARATION_LIST(declaration, KAV_ADT_NIL_INSTANCE_DECLARATION_LIST()));
}

KAV_TYPE_INST record(ADT_STRING name, ADT_NAT no, ADT_NAT definition_no) {
  // A record must repeat the number given to instance_name for the same instance, since the number
  // is what links the two.
  return KAV_ADT_INST(name, "B", 1, no, definition_no, KAV_ADT_NIL_MEM_LIST(),
                      KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_ACTUAL_PARAM_LIST());
}

KAV_INST_LIST records(std::initializer_list<KAV_TYPE_INST> items) {
  return list_of(items, KAV_ADT_INST_LIST, KAV_ADT_NIL_INST_LIST());
}

KAV_BASIC_STATEMENT call(ADT_STRING name, ADT_NAT no) {
  KAV_INSTANCE_IDENTIFIER instance = instance_name(name, no, kBlockB);
  // The same identifier node fills the first and the last field, so both carry the same numbers.
  return KAV_ADT_BASIC_CALL_STATEMENT(
      instance, KAV_ADT_NIL_CONST_ARGUMENTS(), KAV_ADT_NIL_ARGUMENT_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_ACTUAL_PARAM_LIST(), instance);
}

KAV_BLOCK block(ADT_STRING name, ADT_NAT no, KAV_INSTANCE_LIST instances, KAV_STATEMENT body,
                KAV_INST_LIST table) {
  KAV_BLOCK_MEDIUM_ENV_CONTENTS contents = KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
      instances, KAV_ADT_NIL_LOCAL_VARIABLES_LIST(), body, KAV_ADT_NIL_VAR_LIST());
  return KAV_ADT_BLOCK(id(name), KAV_ADT_NIL_CONST_PARAMETERS(),
                       KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(), KAV_ADT_BLOCK_NIL_COM_PARAMETERS(),
                       KAV_ADT_BLOCK_BODY(contents), no, table, KAV_ADT_NIL_MEM_LIST(),
                       KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST(),
                       KAV_ADT_NIL_STRING_LIST());
}

KAV_STATEMENT nil_statement() {
  return KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), 0);
}

KAV_PROGRAM program_of(std::initializer_list<KAV_DEFINITION> definitions, KAV_CST_LIST constants,
                       KAV_PROGRAM_LIST imports = KAV_ADT_NIL_PROGRAM_LIST()) {
  // The constants are the seventh argument, the field that binding distributes; the other tables
  // stay empty.
  return KAV_ADT_PROGRAM(
      id("m"), imports,
      list_of(definitions, KAV_ADT_DEFINITION_LIST, KAV_ADT_DEFINITION_NIL_LIST()),
      KAV_ADT_NIL_CHANNEL_LIST(), KAV_ADT_NIL_PARAM_LIST(), KAV_ADT_NIL_MEM_LIST(), constants,
      KAV_ADT_NIL_CALL_LIST(), KAV_ADT_NIL_TYPE_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_STRING_LIST(), "");
}

/// The constants of the records of a table, record by record in table order.
std::vector<names_t> record_constants(KAV_INST_LIST table) {
  std::vector<names_t> out;
  // A record without constants still adds an empty entry, so positions in the result match
  // positions in the table.
  for (; table->tag == KAV_INST_LIST_TAG; table = table->INST_LIST.tail)
    out.push_back(cst_names(table->INST_LIST.head->constants));
  return out;
}

// All three entries carry B's number 5 and differ in path and caller: one is B's own parameter,
// the others belong to X and Y inside A (8).
TEST_F(BindConstant, EachInstanceOfABlockGetsItsOwnPrefixedConstantsAndSoDoItsCalls) {
  // B has the constant parameter K; A declares X and Y of B and calls both.
  KAV_CST_LIST constants =
      csts({cst("VESK_K", kBlockB, "", true, 0), cst("VESK_K", kBlockB, "X", false, kBlockA),
            cst("VESK_K", kBlockB, "Y", false, kBlockA)});
  KAV_BASIC_STATEMENT call_x = call("X", kX);
  KAV_BASIC_STATEMENT call_y = call("Y", kY);
  // Number 9 is neither declared nor in A's table, which sets up the call without a record.
  KAV_BASIC_STATEMENT call_z = call("Z", kY + 3);
  KAV_STATEMENT body = KAV_ADT_SEQUENCE_STATEMENT(
      call_x, KAV_ADT_SEQUENCE_STATEMENT(call_y, KAV_ADT_BASIC_STATEMENT(call_z, 0), 0), 0);
  // The table lists Y before X, the reverse of the declaration, so a result matched by position
  // instead of by instance would be swapped.
  KAV_BLOCK a =
      block("A", kBlockA,
            declared("B", {instance_name("X", kX, kBlockB), instance_name("Y", kY, kBlockB)}), body,
            records({record("Y", kY, kBlockB), record("X", kX, kBlockB)}));
  KAV_BLOCK b =
      block("B", kBlockB, KAV_ADT_NIL_INSTANCE_LIST(), nil_statement(), KAV_ADT_NIL_INST_LIST());
  KAV_PROGRAM program =
      program_of({KAV_ADT_BLOCK_DEFINITION(a), KAV_ADT_BLOCK_DEFINITION(b)}, constants);
  KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(program);

  EXPECT_EQ(record_constants(a->instances), (std::vector<names_t>{{"Y_VESK_K"}, {"X_VESK_K"}}));
  EXPECT_EQ(cst_names(call_x->BASIC_CALL_STATEMENT.constants), (names_t{"X_VESK_K"}));
  EXPECT_EQ(cst_names(call_y->BASIC_CALL_STATEMENT.constants), (names_t{"Y_VESK_K"}));
  // A call whose instance has no record gets nothing.
  EXPECT_EQ(cst_names(call_z->BASIC_CALL_STATEMENT.constants), names_t{});
  // A's number appears in the list only as a caller, never as an owner, so A gets nothing of its
  // own.
  EXPECT_EQ(cst_names(a->constants), names_t{});
  // Of the three entries numbered 5, only the one with caller 0 reaches B's own list.
  EXPECT_EQ(cst_names(b->constants), (names_t{"VESK_K"}));
  KAV_TYPE_CST x_k = a->instances->INST_LIST.tail->INST_LIST.head->constants->CST_LIST.head;
  // The path is prefixed like the name: X_ before the entry's path X gives X_X.
  EXPECT_STREQ(x_k->Extra_Name, "X_X");
  EXPECT_EQ(x_k->Initial, 0);
  // The list's entry for X names caller 8, but the record's copy has 0.
  EXPECT_EQ(x_k->Caller_No, 0u);
  // The program's list is read, not changed.
  EXPECT_EQ(program->constants, constants);
}

TEST_F(BindConstant, ASystemInstanceListsItsDefinitionsConstantsBeforeItsConstantArguments) {
  // System S with constant parameter N declares b of B with the argument {N}.
  KAV_CST_LIST constants =
      csts({cst("VESK_K", kBlockB, "", true, 0), cst("VESK_N", kSystem, "", true, 0, true),
            cst("VESK_K", kBlockB, "b", false, kSystem)});
  // The argument is written N, while the list holds the constant under its reserved name VESK_N.
  KAV_CONST_ARGUMENTS arguments = KAV_ADT_CONST_ARGUMENTS(KAV_ADT_ARGUMENT_LIST(
      KAV_ADT_IN_ARGUMENT(name_expression("N"), var("", KAV_ADT_BASIC_TYPE_BOOL())),
      KAV_ADT_NIL_ARGUMENT_LIST()));
  KAV_SYSTEM_CONTENTS contents = KAV_ADT_SYSTEM_CONTENTS(
      declared("B", {instance_name("b", kX, kBlockB)}, arguments),
      KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(), KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST(),
      KAV_ADT_NIL_ENV_SPEC(), KAV_ADT_NIL_MEDIUM_SPEC());
  KAV_SYSTEM system = KAV_ADT_SYSTEM(
      id("S"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS(), contents,
      kSystem, records({record("b", kX, kBlockB)}), KAV_ADT_NIL_STRING_LIST(), 0);
  KAV_PROGRAM program = program_of({KAV_ADT_SYSTEM_DEFINITION(system)}, constants);
  KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(program);

  // A fatal assertion, because the next line steps to the second constant and needs the list to
  // have two.
  ASSERT_EQ(record_constants(system->instances), (std::vector<names_t>{{"b_VESK_K", "VESK_N"}}));
  KAV_TYPE_CST n = system->instances->INST_LIST.head->constants->CST_LIST.tail->CST_LIST.head;
  EXPECT_STREQ(n->Extra_Name, "");
  // The argument's entry keeps its name and empty path unprefixed, but its caller becomes the
  // system's number 11, where the list's entry had 0.
  EXPECT_EQ(n->Caller_No, kSystem);
  EXPECT_EQ(n->Is_In_Sys, 1);
}

TEST_F(BindConstant, ImportedProgramsAreBoundToo) {
  KAV_CST_LIST constants = csts({cst("VESK_K", kBlockB, "", true, 0)});
  KAV_BLOCK b =
      block("B", kBlockB, KAV_ADT_NIL_INSTANCE_LIST(), nil_statement(), KAV_ADT_NIL_INST_LIST());
  KAV_BLOCK a =
      block("A", kBlockA, KAV_ADT_NIL_INSTANCE_LIST(), nil_statement(), KAV_ADT_NIL_INST_LIST());
  // The library's own constant list is empty, so B's constant can only come from the list of the
  // importing program.
  KAV_PROGRAM library = program_of({KAV_ADT_BLOCK_DEFINITION(b)}, KAV_ADT_NIL_CST_LIST());
  KAV_PROGRAM with_import = program_of({KAV_ADT_BLOCK_DEFINITION(a)}, constants,
                                       KAV_ADT_PROGRAM_LIST(library, KAV_ADT_NIL_PROGRAM_LIST()));
  KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(with_import);
  EXPECT_EQ(cst_names(b->constants), (names_t{"VESK_K"}));
  EXPECT_EQ(cst_names(a->constants), names_t{});
}

}  // namespace

TEST_F(BindConstant, ADefinitionListsItsConstantParametersInDeclarationOrder) {
  // B {bias, scale}: the program's list holds the parameter entries from the
  // last declared to the first, after an entry copied from an instance inside B.
  // B's own list keeps the copied entry in its place and declares bias before
  // scale, the order in which every instance passes its constant arguments.
  KAV_CST_LIST constants =
      csts({cst("V_VESK_k", kBlockB, "V_", false, 0), cst("VESK_scale", kBlockB, "", true, 0),
            cst("VESK_bias", kBlockB, "", true, 0)});
  // Set on the node afterwards because cst() has no parameter for it; this marks the first entry
  // as the copied one.
  constants->CST_LIST.head->Gene = 1;
  KAV_VARIABLE_DECLARATION_LIST declarations = KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(
      KAV_ADT_VARIABLE_DECLARATION(variables({"bias"}), KAV_ADT_BASIC_TYPE_NAT(),
                                   KAV_ADT_NIL_OPT_INITIALIZATION()),
      KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(
          KAV_ADT_VARIABLE_DECLARATION(variables({"scale"}), KAV_ADT_BASIC_TYPE_NAT(),
                                       KAV_ADT_NIL_OPT_INITIALIZATION()),
          KAV_ADT_NIL_VARIABLE_DECLARATION_LIST()));
  KAV_BLOCK b =
      block("B", kBlockB, KAV_ADT_NIL_INSTANCE_LIST(), nil_statement(), KAV_ADT_NIL_INST_LIST());
  // block() builds every block without constant parameters, so the declarations that give the
  // order are attached here.
  b->const_parameters = KAV_ADT_CONST_PARAMETERS(declarations);
  KAV_PROGRAM program = program_of({KAV_ADT_BLOCK_DEFINITION(b)}, constants);
  KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(program);

  // The copied entry stays first, and the two parameters after it change from scale, bias to bias,
  // scale.
  EXPECT_EQ(cst_names(b->constants), (names_t{"V_VESK_k", "VESK_bias", "VESK_scale"}));
  // The reordering must be done on B's list alone; the program's list still has its original
  // order.
  EXPECT_EQ(cst_names(program->constants), (names_t{"V_VESK_k", "VESK_scale", "VESK_bias"}));
}
