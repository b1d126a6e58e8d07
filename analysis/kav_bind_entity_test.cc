// Tests of the entity pass on hand-built trees: the root system stored in the
// program, the tables stored into every program node, numbers and walk orders
// of literals and fields, call-tree edges of types and bodies, channels,
// parameter records and gate texts, extern types and flat parameter items.
#include "analysis/kav_bind_entity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kav_list_walk.h"
#include "model/kav_tree_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using kav_tree_testing::output_capture;

// Identifiers of the main file: messages carry no file name.
constexpr ADT_STRING kMain = "m";
// Printed when no -root text is given, no system is called Main and the number of systems is not
// exactly one.
constexpr char kNoRootWarning[] = "** warning \n        system Main not found \n\n";

// The line matters where a test compares messages, since they print it. The file is the main one,
// so it does not appear in them.
KAV_IDENTIFIER name(ADT_STRING lexeme, ADT_NAT line = 1) {
  return KAV_ADT_IDENTIFIER(lexeme, kMain, line);
}

// The nodes are created in the given order and then linked from the last, so the list reads as the
// arguments do. Their number 0 stands until the pass stores one.
KAV_VARIABLE_LIST vars(std::initializer_list<ADT_STRING> lexemes) {
  std::vector<KAV_VARIABLE> items;
  for (ADT_STRING lexeme : lexemes) items.push_back(KAV_ADT_VARIABLE(name(lexeme), 0));
  KAV_VARIABLE_LIST list = KAV_ADT_NIL_VARIABLE_LIST();
  for (auto it = items.rbegin(); it != items.rend(); ++it) list = KAV_ADT_VARIABLE_LIST(*it, list);
  return list;
}

KAV_TYPE named(ADT_STRING lexeme) {
  return KAV_ADT_TYPE(name(lexeme), 0);
}

// The literal gets the basic type bool whatever its text is; the tests using it as a bound or an
// initial value do not depend on that type.
KAV_UNARY_EXPRESSION integer(ADT_STRING text) {
  return KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION_CONST(
      KAV_ADT_INTEGER_LITERAL_CONSTANT(text, kMain, 1), KAV_ADT_BASIC_TYPE_BOOL()));
}

KAV_OPT_INITIALIZATION initial(ADT_STRING text) {
  return KAV_ADT_OPT_INITIALIZATION(KAV_ADT_NIL_BINARY_EXPRESSION(integer(text)));
}

// Both the braced items and the constructor's signature take part in deducing Item, so a call
// needs no explicit template arguments.
template <class List, class Item>
List list_of(std::initializer_list<Item> items, List (*cons)(Item, List), List nil) {
  return kav_tree_testing::list_of(items, cons, nil);
}

KAV_DEFINITION_LIST definitions(std::initializer_list<KAV_DEFINITION> items) {
  return list_of(items, KAV_ADT_DEFINITION_LIST, KAV_ADT_DEFINITION_NIL_LIST());
}

// The tables start empty and the root name is "", so whatever a test later finds there was stored
// by the pass. The root of a test that goes through bind() must be named kMain.
KAV_PROGRAM program(ADT_STRING module, KAV_DEFINITION_LIST defs,
                    std::initializer_list<KAV_PROGRAM> imports = {}) {
  return KAV_ADT_PROGRAM(name(module),
                         list_of(imports, KAV_ADT_PROGRAM_LIST, KAV_ADT_NIL_PROGRAM_LIST()), defs,
                         KAV_ADT_NIL_CHANNEL_LIST(), KAV_ADT_NIL_PARAM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_CALL_LIST(),
                         KAV_ADT_NIL_TYPE_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_STRING_LIST(), "");
}

KAV_STATEMENT null_statement() {
  return KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), 0);
}

KAV_DEFINITION system(ADT_STRING lexeme) {
  KAV_SYSTEM_CONTENTS contents = KAV_ADT_SYSTEM_CONTENTS(
      KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(),
      KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST(), KAV_ADT_NIL_ENV_SPEC(), KAV_ADT_NIL_MEDIUM_SPEC());
  return KAV_ADT_SYSTEM_DEFINITION(KAV_ADT_SYSTEM(
      name(lexeme), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS(), contents,
      0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_STRING_LIST(), 0));
}

// The line goes to the name of the type alone; literals and fields take theirs from name().
KAV_DEFINITION type_definition(ADT_STRING lexeme, KAV_TYPE_EXPRESSION expression,
                               ADT_NAT line = 1) {
  return KAV_ADT_DEF_TYPE_DEFINITION(KAV_ADT_TYPE_DEF(name(lexeme, line), expression, 0));
}

KAV_TYPE_EXPRESSION enumeration(std::initializer_list<ADT_STRING> literals) {
  std::vector<KAV_ENUM_IDENTIFIER> items;
  for (ADT_STRING literal : literals) items.push_back(KAV_ADT_ENUM_IDENTIFIER(name(literal), 0));
  KAV_ENUM_LIST list = KAV_ADT_NIL_ENUM_LIST();
  for (auto it = items.rbegin(); it != items.rend(); ++it) list = KAV_ADT_ENUM_LIST(*it, list);
  return KAV_ADT_TYPE_EXPRESSION_ENUM(list);
}

KAV_DEFINITION constant(ADT_STRING lexeme, KAV_TYPE type) {
  return KAV_ADT_CONSTANT_DEFINITION(KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(
      KAV_ADT_VARIABLE_DECLARATION(vars({lexeme}), type, initial("1")),
      KAV_ADT_NIL_VARIABLE_DECLARATION_LIST()));
}

// Returns the bare block, not a definition, so a test can keep the pointer and read the number and
// the variables the pass stores in it.
KAV_BLOCK block(ADT_STRING lexeme, KAV_BLOCK_INOUT_PARAMETERS inout, KAV_BLOCK_BODY body) {
  return KAV_ADT_BLOCK(name(lexeme), KAV_ADT_NIL_CONST_PARAMETERS(), inout,
                       KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), body, 0, KAV_ADT_NIL_INST_LIST(),
                       KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST(),
                       KAV_ADT_NIL_STRING_LIST());
}

KAV_BLOCK_BODY contents(KAV_LOCAL_VARIABLES_LIST locals) {
  return KAV_ADT_BLOCK_BODY(KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
      KAV_ADT_NIL_INSTANCE_LIST(), locals, null_statement(), KAV_ADT_NIL_VAR_LIST()));
}

// The capture has to exist before the pass runs and its text is read before it goes out of scope.
// The results stay in the tree, so callers look them up through their own program pointers
// afterwards. The fixed base name is kMain.
std::string bind(KAV_PROGRAM root, ADT_STRING root_text = "", ADT_STRING imports = "") {
  output_capture capture;
  KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(root, kMain, root_text, imports);
  return capture.text();
}

// Lists read back as short texts.
std::vector<std::string> type_names(KAV_TYPE_LIST list) {
  // Reads the TYPE member without looking at the tag, so it suits lists of named types such as a
  // program's type table, not lists holding basic types.
  std::vector<std::string> names;
  for (; KAV_LIST_IS_CONS(list); list = list->TYPE_LIST.tail) {
    KAV_TYPE type = list->TYPE_LIST.head;
    names.push_back(std::string(type->TYPE.name->lexeme) + ":" + std::to_string(type->TYPE.No));
  }
  return names;
}

// An edge reads "entity>callee:instance". Callee 0 means that no numbered entity is called:
// "17>0:nat" is entity 17 using the basic type nat, "17>2:C" is the same entity using type 2.
std::vector<std::string> edges(KAV_CALL_LIST list) {
  std::vector<std::string> texts;
  for (; KAV_LIST_IS_CONS(list); list = list->CALL_LIST.tail) {
    KAV_TYPE_CALL call = list->CALL_LIST.head;
    texts.push_back(std::to_string(call->Entity) + ">" + std::to_string(call->Callee) + ":" +
                    call->Instance_Name);
  }
  return texts;
}

/// Entries as "name:No:Extra_Name".
std::vector<std::string> entries(KAV_MEM_LIST list) {
  // No is the number of the owning entity. Array and range entries have an empty variable name,
  // which is why their texts begin with a colon.
  std::vector<std::string> texts;
  for (; KAV_LIST_IS_CONS(list); list = list->MEM_LIST.tail) {
    KAV_TYPE_MEM entry = list->MEM_LIST.head;
    texts.push_back(std::string(entry->Memoire->Variable) + ":" + std::to_string(entry->No) + ":" +
                    entry->Extra_Name);
  }
  return texts;
}

using texts = std::vector<std::string>;

// Runs the runtime's initialisation before a test body. The derived fixtures add nothing; they
// group the tests under other names.
class EntityRoot : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
};
class EntityProgramName : public EntityRoot {};
class EntityTables : public EntityRoot {};

// ------------------------------------------------------------------- root

struct root_case {
  // A table row: the systems of the main program, those of its import, the -root text, then the
  // root name and the exact output expected.
  const char* label;
  std::vector<ADT_STRING> systems;
  std::vector<ADT_STRING> imported_systems;
  ADT_STRING root_text;
  std::string root;
  std::string output;
};

// The rows fix the order of choice. A -root text wins and is stored even if no system has that
// name, with an error. Otherwise Main is taken from the program or an import, then a system that
// is alone, then the first one met with a warning. Without any system the name stays empty.
TEST_F(EntityRoot, SelectedByNameOrAloneOrFirstMet) {
  const std::string missing_c = "** error \n        system C not found \n\n";
  const std::vector<root_case> cases = {
      {"Main among others", {"A", "Main", "B"}, {}, "", "Main", ""},
      {"the only system", {"S"}, {}, "", "S", ""},
      {"two systems without Main", {"A", "B"}, {}, "", "A", kNoRootWarning},
      {"three systems without Main", {"A", "B", "C"}, {}, "", "A", kNoRootWarning},
      {"no system", {}, {}, "", "", kNoRootWarning},
      {"names compared exactly", {"main"}, {}, "", "main", ""},
      {"-root names the second", {"A", "B"}, {}, "B", "B", ""},
      {"-root names the first", {"B", "A"}, {}, "B", "B", ""},
      {"-root names none", {"A", "B"}, {}, "C", "C", missing_c},
      {"-root names none, only system", {"A"}, {}, "C", "C", missing_c},
      {"Main in an imported module", {"A"}, {"Main"}, "", "Main", ""},
      {"one system in each module", {"A"}, {"B"}, "", "A", kNoRootWarning},
  };
  for (const root_case& c : cases) {
    // The rows hold vectors, which the initializer_list helpers cannot take, so both definition
    // lists are linked by hand from the last item to keep the row's order.
    std::vector<KAV_DEFINITION> own;
    for (ADT_STRING s : c.systems) own.push_back(system(s));
    std::vector<KAV_DEFINITION> imported;
    for (ADT_STRING s : c.imported_systems) imported.push_back(system(s));
    KAV_DEFINITION_LIST own_list = KAV_ADT_DEFINITION_NIL_LIST();
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
      own_list = KAV_ADT_DEFINITION_LIST(*it, own_list);
    }
    KAV_DEFINITION_LIST imported_list = KAV_ADT_DEFINITION_NIL_LIST();
    for (auto it = imported.rbegin(); it != imported.rend(); ++it) {
      imported_list = KAV_ADT_DEFINITION_LIST(*it, imported_list);
    }
    // The library is imported even when it has no systems; this shows that an empty module does
    // not disturb the count used to find a lone system.
    KAV_PROGRAM root = program(kMain, own_list, {program("lib", imported_list)});
    // The pass has to run before root_name is read, so these two checks cannot change places.
    EXPECT_EQ(bind(root, c.root_text), c.output) << c.label;
    EXPECT_EQ(std::string(root->root_name), c.root) << c.label;
  }
}

// Numbers start at 2 and go up by 3 for a new name, and a program's own definitions are walked
// before its imports: A gets 2, Main 5 and the library's L 8, although the library tree was built
// first.
TEST_F(EntityRoot, SystemsGetTheirNumbersInWalkOrder) {
  KAV_PROGRAM lib = program("lib", definitions({system("L")}));
  KAV_PROGRAM root = program(kMain, definitions({system("A"), system("Main")}), {lib});
  bind(root);
  EXPECT_EQ(root->definitions->DEFINITION_LIST.head->SYSTEM_DEFINITION.system->No, 2u);
  EXPECT_EQ(
      root->definitions->DEFINITION_LIST.tail->DEFINITION_LIST.head->SYSTEM_DEFINITION.system->No,
      5u);
  EXPECT_EQ(lib->definitions->DEFINITION_LIST.head->SYSTEM_DEFINITION.system->No, 8u);
}

// Calls the pass directly because bind() fixes the base name to kMain. The name check comes before
// any binding: the text S is stored unverified, so no message says that system S was not found.
TEST_F(EntityProgramName, DifferentNameStopsThePassWithTheRootText) {
  KAV_PROGRAM root = program("demo", definitions({type_definition("T", enumeration({"a"}))}));
  output_capture capture;
  KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(root, "demo2", "S", "");
  EXPECT_EQ(capture.text(),
            "** error at line 1\n        program name demo differs from file name\n\n");
  EXPECT_STREQ(root->root_name, "S");
  // T would have been entered in both tables had the walk started; empty tables prove that the
  // pass stopped first.
  EXPECT_FALSE(KAV_LIST_IS_CONS(root->types));
  EXPECT_FALSE(KAV_LIST_IS_CONS(root->calls));
}

// demo against DEMO is accepted without a message, and the walk goes on to find the root. System
// names are stricter: main does not count as Main.
TEST_F(EntityProgramName, LetterCaseDoesNotMatter) {
  KAV_PROGRAM root = program("demo", definitions({system("Main")}));
  output_capture capture;
  KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(root, "DEMO", "", "");
  EXPECT_EQ(capture.text(), "");
  EXPECT_STREQ(root->root_name, "Main");
}

// ----------------------------------------------------------------- tables

TEST_F(EntityTables, EveryProgramGetsTheTablesOfItsOwnWalk) {
  // T and U are left unused on purpose: their two warnings come in the order of declaration,
  // across the module border.
  KAV_PROGRAM lib = program("lib", definitions({type_definition("U", enumeration({"two"}))}));
  KAV_PROGRAM root = program(
      kMain, definitions({type_definition("T", enumeration({"one"})), system("Main")}), {lib});
  EXPECT_EQ(
      bind(root),
      std::string("** warning at line 1\n        identifier T was declared but not used\n\n"
                  "** warning at line 1\n        identifier U was declared but not used\n\n"));
  // The root's definitions come first (T 2, one 5, Tone 8, Main 11), then
  // the library's (U 14, two 17, Utwo 20); an activation type per program record.
  EXPECT_EQ(type_names(lib->types), (texts{"block:0", "U:14", "T:2"}));
  // New entries go to the head, so the latest name comes first. The library's walk ends inside the
  // root's, and the root then adds its own activation type in front; that is the one difference
  // between the two lists.
  EXPECT_EQ(type_names(root->types), (texts{"block:0", "block:0", "U:14", "T:2"}));
  // Enumerations and systems call nothing here, yet get an edge with callee 0, which keeps them
  // present in the call tree.
  EXPECT_EQ(edges(lib->calls), (texts{"14>0:", "11>0:", "2>0:"}));
  // No edge is added after the library's walk ends, so both programs show the same list.
  EXPECT_EQ(edges(root->calls), edges(lib->calls));
  // The middle number is the enumeration, the last one the number of the name prefixed with the
  // type: literal two belongs to U (14) and Utwo has 20. The plain literal's own 17 does not show
  // up.
  EXPECT_EQ(entries(root->enums), (texts{"two:14:20", "one:2:8"}));
  EXPECT_EQ(entries(lib->enums), entries(root->enums));
}

TEST_F(EntityTables, LiteralsAndFieldsAreNumberedFromTheLastToTheFirst) {
  // The literals are walked from the last, so green takes 5 and Cgreen 8 before red takes 11 and
  // Cred 14. Since entries are put at the head, the table still reads red, green as in the source.
  KAV_DEFINITION colors = type_definition("C", enumeration({"red", "green"}));
  KAV_RECORD_LIST fields =
      list_of({KAV_ADT_RECORD_VARIABLE(KAV_ADT_VARIABLE(name("f"), 0), KAV_ADT_BASIC_TYPE_NAT()),
               KAV_ADT_RECORD_VARIABLE(KAV_ADT_VARIABLE(name("g"), 0), named("C"))},
              KAV_ADT_RECORD_LIST, KAV_ADT_NIL_RECORD_LIST());
  // The field g refers to C, so C counts as used and P alone draws a warning.
  KAV_DEFINITION point = type_definition("P", KAV_ADT_TYPE_EXPRESSION_RECORD(fields));
  KAV_PROGRAM root = program(kMain, definitions({colors, point, system("Main")}));
  EXPECT_EQ(
      bind(root),
      std::string("** warning at line 1\n        identifier P was declared but not used\n\n"));
  // C 2; green 5, Cgreen 8; red 11, Cred 14; P 17; g 20, Pg 23; f 26, Pf 29.
  EXPECT_EQ(entries(root->enums), (texts{"red:2:14", "green:2:8"}));
  // Fields follow the same scheme as literals: g is numbered 20 with Pg 23, then f 26 with Pf 29.
  // The entry carries the record's 17 and the prefixed number.
  EXPECT_EQ(entries(root->records), (texts{"f:17:29", "g:17:23"}));
  KAV_ENUM_LIST literals =
      colors->DEF_TYPE_DEFINITION.type_definition->expression->TYPE_EXPRESSION_ENUM.literals;
  // The tree node receives the number of the prefixed name, Cred's 14, not the 11 of the plain
  // literal; the field below likewise gets 29 and not 26.
  EXPECT_EQ(literals->ENUM_LIST.head->No, 14u);
  EXPECT_EQ(fields->RECORD_LIST.head->field->No, 29u);
  // The reference to C was built with number 0; binding it stores the number of the declaration,
  // 2.
  EXPECT_EQ(fields->RECORD_LIST.tail->RECORD_LIST.head->type->TYPE.No, 2u);
  // Record edges per field, then the enumeration's edge without callee.
  EXPECT_EQ(edges(root->calls), (texts{"32>0:", "17>0:nat", "17>2:C", "2>0:"}));
}

TEST_F(EntityTables, ArrayAndRangeTypes) {
  KAV_DEFINITION element = type_definition("E", enumeration({"x"}));
  // Bounds 0 and 9 give ten elements, which is the 10 expected as Extra_Name of the array's entry.
  KAV_DEFINITION array =
      type_definition("A", KAV_ADT_TYPE_EXPRESSION_ARRAY(integer("0"), integer("9"), named("E")));
  // The base type is bool in the tree, yet the table entry and the call edge below expect nat32:
  // the pass sets the type of a range itself and does not take it from here.
  KAV_DEFINITION range = type_definition(
      "R", KAV_ADT_TYPE_EXPRESSION_RANGE(integer("1"), integer("5"), KAV_ADT_BASIC_TYPE_BOOL()));
  KAV_PROGRAM root = program(kMain, definitions({element, array, range, system("Main")}));
  // The module text is non-empty so that extern types are collected. Only then does an empty
  // extern table say something about E. E is used by A, so the warnings are about A and R.
  EXPECT_EQ(
      bind(root, "", "plom"),
      std::string("** warning at line 1\n        identifier A was declared but not used\n\n"
                  "** warning at line 1\n        identifier R was declared but not used\n\n"));
  // E 2, x 5, Ex 8, A 11, R 14, Main 17.
  EXPECT_EQ(entries(root->arrays), (texts{":11:10"}));
  // A range stores no size, so the last part is empty, unlike the array's.
  EXPECT_EQ(entries(root->ranges), (texts{":14:"}));
  EXPECT_EQ(root->ranges->MEM_LIST.head->Memoire->Type->tag, KAV_BASIC_TYPE_NAT32_TAG);
  EXPECT_EQ(edges(root->calls), (texts{"17>0:", "14>0:nat32", "11>2:E", "2>0:"}));
  // The element type is declared: no extern type.
  EXPECT_FALSE(KAV_LIST_IS_CONS(root->extern_types));
}

TEST_F(EntityTables, ExternTypesAreTheUndeclaredOnesWithPlomModules) {
  // A function rather than one tree, because the pass writes into the tree and the same program is
  // bound twice, with and without module text.
  auto model = [] {
    return program(
        kMain, definitions({type_definition("T", enumeration({"t"})), constant("a", named("U")),
                            constant("b", named("T")), constant("c", named("U")), system("Main")}));
  };
  KAV_PROGRAM with_plom = model();
  bind(with_plom, "", ", protocol");
  // Collected at the head (c, b, a), then filtered from the head onto a new
  // list: the kept references come out reversed, both of U.
  EXPECT_EQ(entries(with_plom->extern_types), (texts{":11:", ":11:"}));
  // A constant's type is looked up before its name is entered. After T 2, t 5 and Tt 8, the
  // undeclared U takes 11 at its first use, then a takes 14, b 17 and c 20; the second use of U
  // takes no new number.
  EXPECT_EQ(entries(with_plom->global_constants), (texts{"c:20:", "b:17:", "a:14:"}));
  KAV_PROGRAM without_plom = model();
  const std::string output = bind(without_plom);
  // Without module text nothing is gathered as extern, and the same reference to U becomes an
  // error instead.
  EXPECT_FALSE(KAV_LIST_IS_CONS(without_plom->extern_types));
  EXPECT_NE(output.find("identifier U was not declared"), std::string::npos);
}

TEST_F(EntityTables, BlockChannelsParametersMemoriesAndEdges) {
  // A group's channel is named after its types in order: bool and nat give _bool_nat here, the
  // single bool of the output group gives _bool.
  KAV_INOUT_PARAMETERS in = KAV_ADT_INOUT_INPUT_PARAMETERS(
      list_of({KAV_ADT_VARIABLE_DECLARATION(vars({"x"}), KAV_ADT_BASIC_TYPE_BOOL(), initial("0")),
               KAV_ADT_VARIABLE_DECLARATION(vars({"y"}), KAV_ADT_BASIC_TYPE_NAT(),
                                            KAV_ADT_NIL_OPT_INITIALIZATION())},
              KAV_ADT_CONS_VARIABLE_DECLARATION_LIST, KAV_ADT_NIL_VARIABLE_DECLARATION_LIST()));
  KAV_INOUT_PARAMETERS out = KAV_ADT_INOUT_OUTPUT_PARAMETERS(
      list_of({KAV_ADT_VARIABLE_DECLARATION_NON_INIT(vars({"z"}), KAV_ADT_BASIC_TYPE_BOOL())},
              KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT,
              KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT()));
  KAV_BLOCK_INOUT_PARAMETERS groups = KAV_ADT_BLOCK_INOUT_PARAMETERS(list_of(
      {in, out}, KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST, KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST()));
  // One permanent and one temporary group, because the pass sends them to different places:
  // permanents to the memory table of the program, temporaries to the variables of the block's
  // contents.
  KAV_LOCAL_VARIABLES_LIST locals = list_of(
      {KAV_ADT_LOCAL_PERM_VARIABLES(list_of(
           {KAV_ADT_VARIABLE_DECLARATION(vars({"p", "q"}), KAV_ADT_BASIC_TYPE_NAT(), initial("1"))},
           KAV_ADT_CONS_VARIABLE_DECLARATION_LIST, KAV_ADT_NIL_VARIABLE_DECLARATION_LIST())),
       KAV_ADT_LOCAL_TEMP_VARIABLES(list_of(
           {KAV_ADT_VARIABLE_DECLARATION(vars({"t"}), KAV_ADT_BASIC_TYPE_BOOL(),
                                         KAV_ADT_NIL_OPT_INITIALIZATION())},
           KAV_ADT_CONS_VARIABLE_DECLARATION_LIST, KAV_ADT_NIL_VARIABLE_DECLARATION_LIST()))},
      KAV_ADT_CONS_LOCAL_VARIABLES_LIST, KAV_ADT_NIL_LOCAL_VARIABLES_LIST());
  KAV_BLOCK counter = block("B", groups, contents(locals));
  // Shares the parameter groups of B but has a C body. Both blocks therefore ask for the same
  // channels, while parameter records are still due for each.
  KAV_BLOCK external =
      block("X", groups, KAV_ADT_BLOCK_BODY_EXTERNAL(KAV_ADT_C_EXTERNAL_PRAGMA("x", 0)));
  KAV_PROGRAM root =
      program(kMain, definitions({KAV_ADT_BLOCK_DEFINITION(counter),
                                  KAV_ADT_BLOCK_DEFINITION(external), system("Main")}));
  // The output is dropped: B and X are not instantiated, and the tests on warnings cover such
  // messages elsewhere.
  bind(root);
  EXPECT_EQ(counter->No, 2u);
  // X comes straight after B in steps of 3, so the parameters and local variables of B used up no
  // entity numbers.
  EXPECT_EQ(external->No, 5u);
  // Each channel once, in order of first appearance.
  std::vector<std::string> channels;
  for (KAV_CHANNEL_LIST l = root->channels; KAV_LIST_IS_CONS(l); l = l->CHANNEL_LIST.tail) {
    channels.push_back(l->CHANNEL_LIST.head->name.get());
  }
  // Four groups, two per block, end in two channels: the second block finds its channels already
  // entered.
  EXPECT_EQ(channels, (texts{"_bool_nat", "_bool"}));
  std::vector<std::string> params;
  for (KAV_PARAM_LIST l = root->parameters; KAV_LIST_IS_CONS(l); l = l->PARAM_LIST.tail) {
    KAV_TYPE_PARAM param = l->PARAM_LIST.head;
    // IO_Type is stored as a plain number and has to be cast back before its name can be printed.
    // Def_No is the block the group belongs to.
    params.push_back(std::to_string(param->Def_No) + ":" +
                     KAV_CHANNEL_KIND_TO_STRING(static_cast<KAV_CHANNEL_KIND>(param->IO_Type)) +
                     ":" + param->Channel->name);
  }
  EXPECT_EQ(params,
            (texts{"2:INPUT:_bool_nat", "2:OUTPUT:_bool", "5:INPUT:_bool_nat", "5:OUTPUT:_bool"}));
  // Permanent variables at the head one after the other; temporaries kept.
  EXPECT_EQ(entries(root->memories), (texts{"VESK_q:2:", "VESK_p:2:"}));
  // The variables list was built empty, so t was put there by the pass. It keeps its plain name,
  // while permanents appear with the prefix VESK_ and the number of their block.
  KAV_VAR_LIST temporaries = counter->body->BLOCK_BODY.contents->variables;
  ASSERT_TRUE(KAV_LIST_IS_CONS(temporaries));
  EXPECT_STREQ(temporaries->VAR_LIST.head->Variable, "t");
  // The external block gets an edge just like B, although it has no Vesk body to walk.
  EXPECT_EQ(edges(root->calls), (texts{"8>0:", "5>0:", "2>0:"}));
}

TEST_F(EntityTables, EnvironmentGateTextAndActivationGroup) {
  // Two variables in one declaration must give two parts in both halves of the gate text: the
  // names as _a_b, the type repeated as nat_nat.
  KAV_INOUT_PARAMETERS_NON_INIT in = KAV_ADT_INOUT_INPUT_PARAMETERS_NON_INIT(
      list_of({KAV_ADT_VARIABLE_DECLARATION_NON_INIT(vars({"a", "b"}), KAV_ADT_BASIC_TYPE_NAT())},
              KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT,
              KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT()),
      0);
  // Built before the first group because it is that group's tail. Its gate text starts as "" and
  // has to stay so, since an activation group declares no channel gate.
  KAV_ENV_PARAMETERS_LIST active = KAV_ADT_ENV_ACTIVE_PARAMETERS_LIST(
      KAV_ADT_ACTIVE_PARAMETERS(vars({"go"}), 0), KAV_ADT_NIL_ENV_PARAMETERS_LIST(), "");
  KAV_ENV_PARAMETERS_LIST groups = KAV_ADT_ENV_INOUT_PARAMETERS_LIST(in, active, "");
  KAV_ENVIRONMENT environment =
      KAV_ADT_ENVIRONMENT(name("E"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_ENV_PARAMETERS(groups),
                          KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
                              KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(),
                              null_statement(), KAV_ADT_NIL_VAR_LIST()),
                          0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(),
                          KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST());
  KAV_PROGRAM root =
      program(kMain, definitions({KAV_ADT_ENVIRONMENT_DEFINITION(environment), system("Main")}));
  bind(root);
  EXPECT_STREQ(groups->ENV_INOUT_PARAMETERS_LIST.gate_declaration, "_a_b : CHANNEL_nat_nat");
  // This holds even though the group before it did get a text, so the two list items are handled
  // by their kind.
  EXPECT_STREQ(active->ENV_ACTIVE_PARAMETERS_LIST.gate_declaration, "");
  // The activation group has a parameter record and no channel entry.
  ASSERT_TRUE(KAV_LIST_IS_CONS(root->channels));
  // The input group accounts for the one channel. The activation record still names a channel,
  // _block, without this adding an entry to the table.
  EXPECT_FALSE(KAV_LIST_IS_CONS(root->channels->CHANNEL_LIST.tail));
  KAV_PARAM_LIST second = root->parameters->PARAM_LIST.tail;
  // Stops the test here if the record is absent, since the next lines follow its head pointer.
  ASSERT_TRUE(KAV_LIST_IS_CONS(second));
  // Records keep the order of the source, so the activation group is the second one, after the
  // input group.
  EXPECT_EQ(second->PARAM_LIST.head->IO_Type, KAV_CHANNEL_KIND_ACTIVATION);
  EXPECT_STREQ(second->PARAM_LIST.head->Variables->VAR_LIST.head->Variable, "go");
  EXPECT_STREQ(second->PARAM_LIST.head->Channel->name, "_block");
}

TEST_F(EntityTables, FlatParameterItemIsAnInternalError) {
  // The block pass expects grouped parameters; this item is a single declaration with its mode, a
  // form it has no binding for.
  KAV_BLOCK_INOUT_PARAMETERS flat =
      KAV_ADT_BLOCK_INOUT_PARAMETERS(KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(
          KAV_ADT_VARIABLE_DECLARATION(vars({"x"}), KAV_ADT_BASIC_TYPE_BOOL(),
                                       KAV_ADT_NIL_OPT_INITIALIZATION()),
          KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST(), KAV_PARAMETER_MODE_IN));
  KAV_PROGRAM root =
      program(kMain, definitions({KAV_ADT_BLOCK_DEFINITION(block(
                                      "B", flat, contents(KAV_ADT_NIL_LOCAL_VARIABLES_LIST()))),
                                  system("Main")}));
  // The error does not end the pass: the warning about B, printed after it, shows that the walk
  // went on to the end and that B itself was entered.
  EXPECT_EQ(bind(root),
            "** error \n        internal error #59\n\n"
            "** warning at line 1\n        identifier B was declared but not used\n\n");
  // The item that caused the error leaves no parameter record behind.
  EXPECT_FALSE(KAV_LIST_IS_CONS(root->parameters));
}

// block B is null; x := y + z; if c then d := e end if; f := g end block,
// with no name bound by the variable pass: the names of the body get their
// numbers in source order (targets before values, conditions before
// branches), after B's 2, whether a statement leaves work waiting or not.
TEST_F(EntityTables, NamesOfABodyAreNumberedInSourceOrder) {
  // The nodes are kept in order of creation, so reads[0] to reads[4] are y, z, c, e and g.
  std::vector<KAV_VARIABLE> targets;
  std::vector<KAV_BASIC_EXPRESSION> reads;
  auto target = [&](ADT_STRING lexeme) {
    targets.push_back(KAV_ADT_VARIABLE(name(lexeme), 0));
    return targets.back();
  };
  auto read = [&](ADT_STRING lexeme) {
    reads.push_back(KAV_ADT_BASIC_EXPRESSION(name(lexeme), KAV_ADT_BASIC_TYPE_BOOL(), 0));
    return KAV_ADT_UNARY_BASIC_EXPRESSION(reads.back());
  };
  KAV_VARIABLE x = target("x");
  // Made in a statement of its own: C++ leaves the order of evaluating arguments open, so creating
  // y and z in one call could swap reads[0] and reads[1].
  KAV_UNARY_EXPRESSION y = read("y");
  KAV_EXPRESSION sum = KAV_ADT_BINARY_EXPRESSION(KAV_ADT_NIL_BINARY_EXPRESSION(y),
                                                 KAV_BINARY_OPERATOR_ADD, read("z"));
  KAV_EXPRESSION condition = KAV_ADT_NIL_BINARY_EXPRESSION(read("c"));
  KAV_VARIABLE d = target("d");
  KAV_STATEMENT inner = KAV_ADT_BASIC_STATEMENT(
      KAV_ADT_BASIC_ASSIGN_STATEMENT(d, KAV_ADT_NIL_BINARY_EXPRESSION(read("e"))), 0);
  KAV_VARIABLE f = target("f");
  KAV_STATEMENT last = KAV_ADT_BASIC_STATEMENT(
      KAV_ADT_BASIC_ASSIGN_STATEMENT(f, KAV_ADT_NIL_BINARY_EXPRESSION(read("g"))), 0);
  // A sequence holds a basic statement and the rest, so the nesting leans to the right: null, then
  // x := y + z, then the if with f := g as the last rest. The null statement leaves no name, and
  // the if puts a whole branch between two names of the sequence.
  KAV_STATEMENT body = KAV_ADT_SEQUENCE_STATEMENT(
      KAV_ADT_BASIC_NIL_STATEMENT(),
      KAV_ADT_SEQUENCE_STATEMENT(
          KAV_ADT_BASIC_ASSIGN_STATEMENT(x, sum),
          KAV_ADT_SEQUENCE_STATEMENT(
              KAV_ADT_BASIC_IF_STATEMENT(condition, inner, KAV_ADT_ELSIF_STATEMENT_NIL_LIST(),
                                         KAV_ADT_ELSE_NIL_STATEMENT(), 0),
              last, 0),
          0),
      0);
  KAV_BLOCK b = block("B", KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(),
                      KAV_ADT_BLOCK_BODY(KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
                          KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(), body,
                          KAV_ADT_NIL_VAR_LIST())));
  // None of the names is declared, so messages are expected and ignored; the numbers are what
  // counts.
  bind(program(kMain, definitions({KAV_ADT_BLOCK_DEFINITION(b), system("Main")})));
  // x 5, y 8, z 11, c 14, d 17, e 20, f 23, g 26.
  EXPECT_EQ(x->No, 5u);
  // The nth name of the body gets 2 + 3n: y is second and has 8, g is eighth and has 26. A walk
  // that took values before targets would give y the 5 of x.
  EXPECT_EQ(reads[0]->BASIC_EXPRESSION.No, 8u);
  EXPECT_EQ(reads[1]->BASIC_EXPRESSION.No, 11u);
  EXPECT_EQ(reads[2]->BASIC_EXPRESSION.No, 14u);
  EXPECT_EQ(d->No, 17u);
  // e sits inside the branch and must come before f (23), which follows the if: the walk finishes
  // the branch before it returns to the waiting rest of the sequence.
  EXPECT_EQ(reads[3]->BASIC_EXPRESSION.No, 20u);
  EXPECT_EQ(f->No, 23u);
  EXPECT_EQ(reads[4]->BASIC_EXPRESSION.No, 26u);
}

}  // namespace

namespace {

// Used twice, for the chain and for the parentheses, so the innermost operand lies under 200000
// levels. A walk with a call per level would be likely to exhaust the stack.
constexpr int kDeep = 100000;

TEST_F(EntityTables, DeepExpressionsAreWalkedWithoutRecursion) {
  // x + x + ... (a left-nested chain) inside 10^5 parentheses.
  KAV_BASIC_EXPRESSION innermost =
      KAV_ADT_BASIC_EXPRESSION(name("x", 2), KAV_ADT_BASIC_TYPE_BOOL(), 0);
  // The innermost node is the leftmost operand; each round of the loop below makes the whole chain
  // so far the left side of a new sum.
  KAV_BINARY_EXPRESSION chain =
      KAV_ADT_NIL_BINARY_EXPRESSION(KAV_ADT_UNARY_BASIC_EXPRESSION(innermost));
  for (int i = 0; i < kDeep; ++i) {
    chain = KAV_ADT_BINARY_EXPRESSION(chain, KAV_BINARY_OPERATOR_ADD,
                                      KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION(
                                          name("x", 2), KAV_ADT_BASIC_TYPE_BOOL(), 0)));
  }
  // A parenthesis adds three nested nodes, basic, unary and binary expression, so this part tests
  // the descent through all three kinds.
  for (int i = 0; i < kDeep; ++i) {
    chain = KAV_ADT_NIL_BINARY_EXPRESSION(
        KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION_EXPRESSION(chain)));
  }
  KAV_DEFINITION value = KAV_ADT_CONSTANT_DEFINITION(KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(
      KAV_ADT_VARIABLE_DECLARATION(vars({"K"}), KAV_ADT_BASIC_TYPE_NAT(),
                                   KAV_ADT_OPT_INITIALIZATION(chain)),
      KAV_ADT_NIL_VARIABLE_DECLARATION_LIST()));
  // x occurs 100001 times and is undeclared, yet the expected output has one error for it: after
  // the first use the name is known and is not reported again.
  KAV_PROGRAM root = program(kMain, definitions({value, system("Main")}));
  // K 2, x 5 (first met at the innermost operand), Main 8.
  EXPECT_EQ(bind(root),
            "** warning at line 1\n        identifier K was declared but not used\n\n"
            "** error at line 2\n        identifier x was not declared\n\n");
  // Number 5 follows directly on K's 2, so no parenthesis or operator used up a number on the way
  // down.
  EXPECT_EQ(innermost->BASIC_EXPRESSION.No, 5u);
}

}  // namespace
