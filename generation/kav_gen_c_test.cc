// Tests of the C interface file body on hand-built programs: the typedefs of
// imported and own type definitions, the include text, the wrappers of every
// output and send variable, the blocks that get none, one set of wrappers per
// C function name, and the internal errors of ungrouped parameter lists.
#include "generation/kav_gen_c.h"

#include <gtest/gtest.h>

#include <string>

#include "generation/kav_gen_blocks_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_gen_blocks_testing;

// Ends with its own new line, as the generator adds none after the include text.
constexpr char kIncludes[] = "#include \"lib.c\"\n";

class CInterface : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
};

KAV_DEFINITION_LIST definition_list(std::initializer_list<KAV_DEFINITION> items) {
  return list_of(items, KAV_ADT_DEFINITION_LIST, KAV_ADT_DEFINITION_NIL_LIST());
}

// The generator reads just the imported programs and the definitions, so the remaining fields are
// filled with fixed or empty values.
KAV_PROGRAM program(KAV_DEFINITION_LIST definitions,
                    KAV_PROGRAM_LIST imported = KAV_ADT_NIL_PROGRAM_LIST()) {
  return KAV_ADT_PROGRAM(id("M"), imported, definitions, KAV_ADT_NIL_CHANNEL_LIST(),
                         KAV_ADT_NIL_PARAM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                         KAV_ADT_NIL_CALL_LIST(), KAV_ADT_NIL_TYPE_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_STRING_LIST(),
                         "");
}

// An enumeration without values is enough, because the typedef is made from the name alone.
KAV_DEFINITION type_definition(ADT_STRING name) {
  return KAV_ADT_DEF_TYPE_DEFINITION(
      KAV_ADT_TYPE_DEF(id(name), KAV_ADT_TYPE_EXPRESSION_ENUM(KAV_ADT_NIL_ENUM_LIST()), 0));
}

// Inputs and outputs use two declaration list types, hence declaration_list here and declarations
// in the other three group helpers.
KAV_INOUT_PARAMETERS inputs(std::initializer_list<ADT_STRING> names, KAV_TYPE type) {
  return KAV_ADT_INOUT_INPUT_PARAMETERS(declaration_list({declaration(names, type)}));
}
KAV_INOUT_PARAMETERS outputs(std::initializer_list<ADT_STRING> names, KAV_TYPE type) {
  return KAV_ADT_INOUT_OUTPUT_PARAMETERS(declarations(names, type));
}
KAV_COM_PARAMETERS receive(std::initializer_list<ADT_STRING> names, KAV_TYPE type) {
  return KAV_ADT_COM_RECEIVE_PARAMETERS(KAV_ADT_RECEIVE_PARAMETERS(declarations(names, type), 0));
}
KAV_COM_PARAMETERS send(std::initializer_list<ADT_STRING> names, KAV_TYPE type) {
  return KAV_ADT_COM_SEND_PARAMETERS(KAV_ADT_SEND_PARAMETERS(declarations(names, type), 0));
}

// The list is built from its end, since each constructor call puts a group in front of the list so
// far. Groups {in, out} therefore come out in the written order, which decides both argument order
// and numbering.
KAV_BLOCK_INOUT_PARAMETERS inout(std::initializer_list<KAV_INOUT_PARAMETERS> groups) {
  KAV_BLOCK_INOUT_PARAMETERS_LIST list = KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST();
  for (auto it = std::rbegin(groups); it != std::rend(groups); ++it) {
    list = KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(*it, list);
  }
  return KAV_ADT_BLOCK_INOUT_PARAMETERS(list);
}
// Built back to front for the same reason as in inout.
KAV_BLOCK_COM_PARAMETERS com(std::initializer_list<KAV_COM_PARAMETERS> groups) {
  KAV_BLOCK_COM_PARAMETERS_LIST list = KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST();
  for (auto it = std::rbegin(groups); it != std::rend(groups); ++it) {
    list = KAV_ADT_BLOCK_COM_PARAMETERS_LIST(*it, list);
  }
  return KAV_ADT_BLOCK_COM_PARAMETERS(list);
}

KAV_CONST_PARAMETERS no_constants() {
  return KAV_ADT_NIL_CONST_PARAMETERS();
}
KAV_CONST_PARAMETERS constant_parameters(std::initializer_list<ADT_STRING> names, KAV_TYPE type) {
  return KAV_ADT_CONST_PARAMETERS(declaration_list({declaration(names, type)}));
}

// The name given here is the block's own; wrappers are named after the C function in the body.
KAV_DEFINITION block(ADT_STRING name, KAV_CONST_PARAMETERS constants,
                     KAV_BLOCK_INOUT_PARAMETERS in_out, KAV_BLOCK_COM_PARAMETERS communication,
                     KAV_BLOCK_BODY body) {
  return KAV_ADT_BLOCK_DEFINITION(KAV_ADT_BLOCK(id(name), constants, in_out, communication, body, 0,
                                                KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(),
                                                KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST(),
                                                KAV_ADT_NIL_STRING_LIST()));
}

// The numbered argument sets the flag the generator tests before it writes wrappers; with false a
// block gets none, even when it has outputs.
KAV_BLOCK_BODY c_body(ADT_STRING c_name, bool numbered) {
  return KAV_ADT_BLOCK_BODY_EXTERNAL(KAV_ADT_C_EXTERNAL_PRAGMA(c_name, numbered ? 1 : 0));
}

KAV_TYPE nat() {
  return KAV_ADT_BASIC_TYPE_NAT();
}
KAV_TYPE integer() {
  return KAV_ADT_BASIC_TYPE_INT();
}

/// The block of the worked example: constant c : nat, input x : bool, outputs
/// y1 : nat32 and y2 : int, implemented by the C function `c_name`.
KAV_DEFINITION worked_block(ADT_STRING name, ADT_STRING c_name) {
  // y1 and y2 stand in separate output groups, so numbers 1 and 2 show that counting goes on from
  // group to group.
  return block(
      name, constant_parameters({"c"}, nat()),
      inout({inputs({"x"}, boolean()), outputs({"y1"}, nat32()), outputs({"y2"}, integer())}),
      KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), c_body(c_name, true));
}

// Both wrappers share parameters, declarations and call, and differ in number, return type and
// returned variable: for f, f1 has type VESK_NAT32 and returns y1, while f2 has type VESK_INT and
// returns y2. Each starts with a new line ahead of #ifndef and ends with one after #endif.
std::string worked_wrappers(const std::string& f) {
  return "\n#ifndef VESK_" + f + "1\n\nVESK_NAT32 " + f + "1 (VESK_NAT c, VESK_BOOL x)\n{\n" +
         "   VESK_NAT32 y1;\n   VESK_INT y2;\n   " + f + " (c, x, &y1, &y2);\n" +
         "   return y1;\n}\n\n#endif\n" + "\n#ifndef VESK_" + f + "2\n\nVESK_INT " + f +
         "2 (VESK_NAT c, VESK_BOOL x)\n{\n" + "   VESK_NAT32 y1;\n   VESK_INT y2;\n   " + f +
         " (c, x, &y1, &y2);\n" + "   return y2;\n}\n\n#endif\n";
}

std::string body_of(KAV_PROGRAM p, const char* includes = kIncludes) {
  // Collects what the generator prints as a string, so the tests compare the complete body and
  // notice extra text too.
  return written([&] { KAV_COMPILE_KAV_GENERATE_C_PROGRAM(p, includes); });
}

TEST_F(CInterface, WithoutTypesAndWrappersTheBodyIsTwoNewLinesAndTheIncludes) {
  // One new line comes before the type pass and one after it; with no typedefs in between they
  // stand together.
  EXPECT_EQ(body_of(program(definition_list({}))), "\n\n#include \"lib.c\"\n");
  const char* two = "#include \"a.c\"\n#include \"b.c\"\n";
  EXPECT_EQ(body_of(program(definition_list({})), two), std::string("\n\n") + two);
}

TEST_F(CInterface, TypedefsOfImportedProgramsComeFirstAndNamesAreUpperCased) {
  KAV_PROGRAM library = program(definition_list({type_definition("speed")}));
  // The importer's own types are listed in definition order after the library's speed. The name
  // l_2 shows that upper-casing leaves digits and underscores alone.
  KAV_PROGRAM p = program(definition_list({type_definition("Mode"), type_definition("l_2")}),
                          KAV_ADT_PROGRAM_LIST(library, KAV_ADT_NIL_PROGRAM_LIST()));
  EXPECT_EQ(body_of(p),
            "\ntypedef DRUSEL_ADT_TYPE_SPEED VESK_SPEED;\n"
            "typedef DRUSEL_ADT_TYPE_MODE VESK_MODE;\n"
            "typedef DRUSEL_ADT_TYPE_L_2 VESK_L_2;\n"
            "\n#include \"lib.c\"\n");
}

TEST_F(CInterface, EveryOutputOfACBlockGetsAWrapperNumberedFromOne) {
  EXPECT_EQ(body_of(program(definition_list({worked_block("B", "f")}))),
            "\n\n#include \"lib.c\"\n" + worked_wrappers("f"));
}

TEST_F(CInterface, CTypeNamesOfEveryPredefinedAndOfNamedTypes) {
  struct row {
    KAV_TYPE type;
    const char* text;
  };
  // The character type is written VESK_CHAR, so the text comes from the type name function and not
  // from the constructor's name. A named type takes its identifier: speed gives VESK_SPEED.
  const row rows[] = {
      {boolean(), "VESK_BOOL"},
      {nat(), "VESK_NAT"},
      {KAV_ADT_BASIC_TYPE_NAT16(), "VESK_NAT16"},
      {nat32(), "VESK_NAT32"},
      {integer(), "VESK_INT"},
      {KAV_ADT_BASIC_TYPE_INT16(), "VESK_INT16"},
      {KAV_ADT_BASIC_TYPE_INT32(), "VESK_INT32"},
      {KAV_ADT_BASIC_TYPE_CHARACTER(), "VESK_CHAR"},
      {KAV_ADT_BASIC_TYPE_STRING(), "VESK_STRING"},
      {KAV_ADT_TYPE(id("speed"), 5), "VESK_SPEED"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_C_TYPE(r.type); }), r.text);
  }
  // Without the upper flag the lexeme keeps its case, and an underscore joins it to the prefix.
  EXPECT_EQ(written([] { KAV_COMPILE_KAV_GENERATE_C_IDENTIFIER(id("ab"), 0, "P"); }), "P_ab");
  EXPECT_EQ(written([] { KAV_COMPILE_KAV_GENERATE_C_IDENTIFIER(id("ab"), 1, ""); }), "AB");
}

TEST_F(CInterface, SendVariablesAreNumberedAfterOutputsAndReceivesArePassedIn) {
  // Communication groups are walked after the in/out groups, whatever their
  // place in the block; several variables of one declaration each get one.
  KAV_DEFINITION g =
      block("G", no_constants(), inout({outputs({"a"}, boolean())}),
            com({receive({"r"}, nat()), send({"s", "t"}, integer())}), c_body("g", true));
  // Common to all three wrappers. Output a precedes r in the block but is skipped in the parameter
  // form, so the parenthesis opens with VESK_NAT r and no comma.
  const std::string head = "VESK_NAT r)\n{\n   VESK_BOOL a;\n   VESK_INT s;\n   VESK_INT t;\n";
  // Arguments keep the walk order, with outputs and inputs mixed: a goes by address, the received
  // r by value, s and t again by address.
  const std::string call = "   g (&a, r, &s, &t);\n";
  // Output a gets 1; the receive group takes no number, so s and t get 2 and 3.
  EXPECT_EQ(body_of(program(definition_list({g}))),
            "\n\n#include \"lib.c\"\n"
            "\n#ifndef VESK_g1\n\nVESK_BOOL g1 (" +
                head + call + "   return a;\n}\n\n#endif\n" + "\n#ifndef VESK_g2\n\nVESK_INT g2 (" +
                head + call + "   return s;\n}\n\n#endif\n" + "\n#ifndef VESK_g3\n\nVESK_INT g3 (" +
                head + call + "   return t;\n}\n\n#endif\n");
}

TEST_F(CInterface, WrappersWithoutInputsHaveAnEmptyParameterList) {
  KAV_DEFINITION h =
      block("H", no_constants(), inout({outputs({"o"}, KAV_ADT_TYPE(id("speed"), 5))}),
            KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), c_body("h", true));
  // The output o is the only variable: nothing is left between the parentheses of h1, while the
  // call still passes its address.
  EXPECT_EQ(body_of(program(definition_list({h}))),
            "\n\n#include \"lib.c\"\n"
            "\n#ifndef VESK_h1\n\nVESK_SPEED h1 ()\n{\n   VESK_SPEED o;\n   h (&o);\n"
            "   return o;\n}\n\n#endif\n");
}

TEST_F(CInterface, BlocksWithoutNumberingFlagPlomProcessOrContentsAndOtherDefinitionsWriteNothing) {
  // The sent variable s would earn a wrapper, but the flag is off.
  KAV_DEFINITION unnumbered = block("A", no_constants(), inout({inputs({"x"}, boolean())}),
                                    com({send({"s"}, nat())}), c_body("a", false));
  KAV_DEFINITION plom = block("P", no_constants(), inout({outputs({"y"}, boolean())}),
                              KAV_ADT_BLOCK_NIL_COM_PARAMETERS(),
                              KAV_ADT_BLOCK_BODY_EXTERNAL(KAV_ADT_PLOM_EXTERNAL_PRAGMA(
                                  "p", KAV_ADT_NIL_PARAM_LIST(), KAV_ADT_NIL_PARAM_LIST())));
  // Has an output, yet its body is not external.
  KAV_DEFINITION with_contents = block("C", no_constants(), inout({outputs({"y"}, boolean())}),
                                       KAV_ADT_BLOCK_NIL_COM_PARAMETERS(),
                                       KAV_ADT_BLOCK_BODY(contents(single(null_statement()))));
  KAV_DEFINITION constant = KAV_ADT_CONSTANT_DEFINITION(
      declaration_list({declaration({"k"}, nat(), value(number("1")))}));
  EXPECT_EQ(body_of(program(definition_list({unnumbered, plom, with_contents, constant}))),
            "\n\n#include \"lib.c\"\n");
}

TEST_F(CInterface, TheWrappersOfOneCFunctionAreWrittenOnceAtItsFirstBlock) {
  // B1 and B2 share "f"; B3 uses "k"; blocks of imported programs come first.
  KAV_PROGRAM library = program(definition_list({worked_block("B1", "f")}));
  // The walk meets B1 in the library, writes f1 and f2 and records f; B2 then finds f taken, and
  // B3 writes k1 and k2.
  KAV_PROGRAM p = program(definition_list({worked_block("B2", "f"), worked_block("B3", "k")}),
                          KAV_ADT_PROGRAM_LIST(library, KAV_ADT_NIL_PROGRAM_LIST()));
  EXPECT_EQ(body_of(p), "\n\n#include \"lib.c\"\n" + worked_wrappers("f") + worked_wrappers("k"));
}

TEST_F(CInterface, UngroupedParameterListsReportInternalErrorsIntoTheFile) {
  // A flat in/out list stops the numbering walk: no wrapper.
  KAV_BLOCK_INOUT_PARAMETERS flat_inout =
      KAV_ADT_BLOCK_INOUT_PARAMETERS(KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(
          declaration({"y"}, boolean()), KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST(),
          KAV_PARAMETER_MODE_OUT));
  KAV_DEFINITION a =
      block("A", no_constants(), flat_inout, KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), c_body("a", true));
  // The flat node is the first one, so the walk stops before numbering y, and the absent
  // communication part adds nothing.
  EXPECT_EQ(body_of(program(definition_list({a}))),
            "\n\n#include \"lib.c\"\n" + internal_error(81));

  // A flat communication list: each of the three forms of the wrapper of y
  // reports it where the list would be written, then the numbering walk.
  KAV_BLOCK_COM_PARAMETERS flat_com =
      KAV_ADT_BLOCK_COM_PARAMETERS(KAV_ADT_FLAT_BLOCK_COM_PARAMETERS_LIST(
          KAV_ADT_VARIABLE_DECLARATION_NON_INIT(vars({"s"}), nat()),
          KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST(), KAV_PARAMETER_MODE_SEND));
  // Here y lies in a grouped list, so wrapper b1 is written although the communication list is
  // flat.
  KAV_DEFINITION b =
      block("B", no_constants(), inout({outputs({"y"}, boolean())}), flat_com, c_body("b", true));
  const std::string e80 = internal_error(80);
  // Error 80 appears three times: alone between the parentheses of b1, after the declaration of y,
  // and right after &y, with no comma because separators are written only by the variable printer.
  // Error 82 follows the finished wrapper and comes from the numbering walk.
  EXPECT_EQ(body_of(program(definition_list({b}))),
            "\n\n#include \"lib.c\"\n\n#ifndef VESK_b1\n\nVESK_BOOL b1 (" + e80 +
                ")\n{\n   VESK_BOOL y;\n" + e80 + "   b (&y" + e80 +
                ");\n   return y;\n}\n\n#endif\n" + internal_error(82));
}

}  // namespace
