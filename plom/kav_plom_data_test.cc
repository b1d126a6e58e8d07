// Tests of the Plom data pieces on hand-built nodes: operators, names in their
// plain and reserved forms, expressions with prefixes and type annotations,
// patterns and bounds, arguments, constant and memory lists with their
// declarations and initialisations, external blocks, and very deep expressions.
#include "plom/kav_plom_data.h"
#include "model/kav_tree_testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

// Each test builds syntax nodes with the small builder functions, runs a generator or printer
// while its output is captured, and compares the captured text character for character with a
// literal. The builders feed one another: a lexeme becomes an identifier, then a basic expression,
// a unary expression and a binary chain, which parentheses, a call or an index can turn back into
// an operand. Most tests keep their cases in a table of label, input and expected text that one
// loop runs. The table of global constants is state shared between generator calls, so the fixture
// clears it after each test.
constexpr ADT_STRING kFile = "m";
constexpr ADT_NAT kLine = 5;
constexpr ADT_NAT kMadeLine = 0;  // identifiers made by the translator
// Binding numbers: a variable, an entity (constant, type, literal), unbound.
constexpr ADT_NAT kVar = 4;
// The number decides whether a prefix applies. After the prefix P_VESK_ the variable x prints as
// P_VESK_x, but the entity c prints as VESK_c.
constexpr ADT_NAT kEntity = 5;
// A second entity number allows an entity listed as a global constant and one that is not listed
// to stand in the same call.
constexpr ADT_NAT kOtherEntity = 8;
// An unbound name ignores the prefix but still gets the reserved opening, so x after P_VESK_
// prints as VESK_x.
constexpr ADT_NAT kUnbound = 0;
// These two are values of the mode argument. Plain mode writes the name as stored, reserved mode
// puts VESK_ before names that have a source line.
constexpr ADT_BOOL kPlain = 1;
constexpr ADT_BOOL kReserved = 0;

using Capture = kav_tree_testing::output_capture;

// The capture has to exist before the callable runs and its text has to be read before it is
// destroyed, so all three steps stay in this one scope. Callers pass a callable and not a finished
// string because the generators write their output instead of returning it.
std::string written(const std::function<void()>& write) {
  Capture capture;
  write();
  return capture.text();
}

// This is the whole output expected from a generator that meets a node it cannot print, so a case
// that uses it also checks that nothing else was written before or after the message.
std::string internal_error(int number) {
  return "** error \n        internal error #" + std::to_string(number) + "\n\n";
}

// Types.
KAV_TYPE nat() {
  return KAV_ADT_BASIC_TYPE_NAT();
}
KAV_TYPE nat32() {
  return KAV_ADT_BASIC_TYPE_NAT32();
}
KAV_TYPE int32() {
  return KAV_ADT_BASIC_TYPE_INT32();
}
KAV_TYPE boolean() {
  return KAV_ADT_BASIC_TYPE_BOOL();
}
// Such a type prints as its bare name, without VESK_, even though its identifier has a source
// line: named("Speed", kEntity) gives Speed.
KAV_TYPE named(ADT_STRING name, ADT_NAT number) {
  return KAV_ADT_TYPE(KAV_ADT_IDENTIFIER(name, kFile, kLine), number);
}

// The list constructor adds at the front, so the items are taken from last to first to leave the
// list in the order written by the caller. No items give the nil list, never a null pointer. The
// other list builders below work the same way.
KAV_TYPE_LIST types(std::initializer_list<KAV_TYPE> items) {
  KAV_TYPE_LIST list = KAV_ADT_NIL_TYPE_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it)
    list = KAV_ADT_TYPE_LIST(*it, list);
  return list;
}

// Operands and expressions.
KAV_IDENTIFIER id(ADT_STRING lexeme, ADT_NAT line = kLine) {
  return KAV_ADT_IDENTIFIER(lexeme, line == kMadeLine ? "" : kFile, line);
}

// The defaults give an ordinary source variable. Tests of made variables must pass the number as
// well, because the line is the last argument.
KAV_VARIABLE var(ADT_STRING lexeme, ADT_NAT number = kVar, ADT_NAT line = kLine) {
  return KAV_ADT_VARIABLE(id(lexeme, line), number);
}

// A missing type becomes Bool because a Bool name prints without an annotation, which keeps type
// text out of cases about something else. With the type Color the same builder gives "RED of
// Color", and with Int "y of Int".
KAV_BASIC_EXPRESSION name(ADT_STRING lexeme, ADT_NAT number, KAV_TYPE type = nullptr,
                          ADT_NAT line = kLine) {
  return KAV_ADT_BASIC_EXPRESSION(id(lexeme, line), type ? type : boolean(), number);
}

// The digits are kept as text and not as a value, so a spelling such as 0x1F reaches the output
// unchanged.
KAV_LITERAL_CONSTANT integer(ADT_STRING text) {
  return KAV_ADT_INTEGER_LITERAL_CONSTANT(text, kFile, kLine);
}

// The type given here selects the annotation: the integer 5 with the type Int prints as "5 of
// Int", while 3 with the type Bool prints as a bare 3.
KAV_BASIC_EXPRESSION literal(KAV_LITERAL_CONSTANT constant, KAV_TYPE type) {
  return KAV_ADT_BASIC_EXPRESSION_CONST(constant, type);
}

KAV_BASIC_EXPRESSION number(ADT_STRING text, KAV_TYPE type) {
  return literal(integer(text), type);
}

// This overload lifts an operand to the unary level without an operator, which is the form the
// chain builder e needs.
KAV_UNARY_EXPRESSION u(KAV_BASIC_EXPRESSION operand) {
  return KAV_ADT_UNARY_BASIC_EXPRESSION(operand);
}

// The operator goes outside the operand, so nested calls read from left to right like the output:
// plus around minus around x prints as "+-VESK_x".
KAV_UNARY_EXPRESSION u(KAV_UNARY_OPERATOR op, KAV_UNARY_EXPRESSION operand) {
  return KAV_ADT_UNARY_EXPRESSION(op, operand);
}

// The pairs are applied from left to right and each step takes the chain so far as its left
// operand, so a, - b, - c becomes (a - b) - c. Precedence plays no part: the tree follows the
// order of the pairs, and any other grouping needs paren.
KAV_EXPRESSION e(
    KAV_UNARY_EXPRESSION first,
    std::initializer_list<std::pair<KAV_BINARY_OPERATOR, KAV_UNARY_EXPRESSION>> rest = {}) {
  // A chain of one operand is still a binary expression node. It is the base that the loop
  // extends, and it is returned as it is when there are no pairs.
  KAV_BINARY_EXPRESSION chain = KAV_ADT_NIL_BINARY_EXPRESSION(first);
  for (const auto& [op, operand] : rest) chain = KAV_ADT_BINARY_EXPRESSION(chain, op, operand);
  return chain;
}

KAV_EXPRESSION e(KAV_BASIC_EXPRESSION operand) {
  return e(u(operand));
}

// Parentheses are a node of their own and turn a whole expression back into an operand. The
// expected texts hold parentheses for such nodes, as in "VESK_a - (VESK_b - VESK_c)", where the
// right operand is wrapped here.
KAV_BASIC_EXPRESSION paren(KAV_EXPRESSION inner) {
  return KAV_ADT_BASIC_EXPRESSION_EXPRESSION(inner);
}

// The array name is bound as a variable, so it takes a prefix. With convert set the index is
// wrapped in a conversion: "VESK_a [Nat (VESK_i)]" instead of "VESK_a [VESK_i]".
KAV_BASIC_EXPRESSION element(ADT_STRING array, KAV_EXPRESSION index, bool convert = false) {
  return KAV_ADT_BASIC_EXPRESSION_ARRAY(id(array), index, kVar, convert ? 1 : 0);
}

// The empty list matters here too: a call built from it prints as "f ()".
KAV_EXPRESSION_LIST expressions(std::initializer_list<KAV_EXPRESSION> items) {
  KAV_EXPRESSION_LIST list = KAV_ADT_NIL_EXPRESSION_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) {
    list = KAV_ADT_EXPRESSION_LIST(*it, list);
  }
  return list;
}

// The flags change the text around and inside the call. With conversion set, Speed prints as
// CONV_Speed; with external set, an entity argument c prints as plain c where an ordinary call
// gives VESK_c.
KAV_BASIC_EXPRESSION call(ADT_STRING function, std::initializer_list<KAV_EXPRESSION> args,
                          bool conversion = false, bool external = false) {
  return KAV_ADT_BASIC_EXPRESSION_CALL(id(function), expressions(args), kEntity, conversion ? 1 : 0,
                                       external ? 1 : 0);
}

// Tables.
KAV_OPT_INITIALIZATION value(KAV_EXPRESSION expression) {
  return KAV_ADT_OPT_INITIALIZATION(expression);
}

// No initial value is a node of its own, which the printers skip over; it is not a null pointer.
KAV_OPT_INITIALIZATION none() {
  return KAV_ADT_NIL_OPT_INITIALIZATION();
}

// The name is stored as a plain string without a source line, so it cannot show whether VESK_ is
// still missing. Tests pass either a finished name such as P_VESK_m or a bare one such as x, and
// the printer or its mode argument has to match that choice. A null init is replaced by the
// explicit empty node.
KAV_TYPE_VAR variable(ADT_STRING name, KAV_TYPE type, KAV_OPT_INITIALIZATION init = nullptr) {
  return KAV_ADT_VAR(name, type, init ? init : none());
}

// The members are set with designated initialisers, which must follow the order of declaration, so
// reordering them would break the calls that set two flags.
struct cst_flags {
  // An unused constant is left out of the printed lists, even when all constants are asked for.
  bool unused = false;
  // A constant of the system appears in the separate parenthesised list, and is left out of the
  // declarations and initialisations of the definition.
  bool in_sys = false;
  // The value of such a constant may name a constant of the system, so a name in it can be printed
  // with VESK_ alone instead of the path.
  bool init_sys = false;
};

// The path is what the names in the constant's initial value are prefixed with. It should agree
// with the opening of the variable's own name, as "P_" does with P_VESK_b.
KAV_TYPE_CST constant(KAV_TYPE_VAR constant_variable, ADT_STRING path = "", cst_flags flags = {}) {
  return KAV_ADT_CST(constant_variable, kEntity, path, 0, 0, 0, flags.unused ? 1 : 0,
                     flags.in_sys ? 1 : 0, flags.init_sys ? 1 : 0);
}

// The order of the items is part of what is tested, since the initialisations depend on whether a
// system constant stands before or after the constant that uses it.
KAV_CST_LIST constants(std::initializer_list<KAV_TYPE_CST> items) {
  KAV_CST_LIST list = KAV_ADT_NIL_CST_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it)
    list = KAV_ADT_CST_LIST(*it, list);
  return list;
}

// The owner is the binding number. It matters when the list serves as the table of global
// constants, where the entry c has the same number as the name c used in the expressions.
KAV_TYPE_MEM memory(KAV_TYPE_VAR memory_variable, ADT_STRING path = "", ADT_NAT owner = kEntity) {
  return KAV_ADT_MEM(memory_variable, owner, path);
}

KAV_MEM_LIST memories(std::initializer_list<KAV_TYPE_MEM> items) {
  KAV_MEM_LIST list = KAV_ADT_NIL_MEM_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it)
    list = KAV_ADT_MEM_LIST(*it, list);
  return list;
}

KAV_VAR_LIST variables(std::initializer_list<KAV_TYPE_VAR> items) {
  KAV_VAR_LIST list = KAV_ADT_NIL_VAR_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it)
    list = KAV_ADT_VAR_LIST(*it, list);
  return list;
}

// The channel is left empty because the expected texts hold only the names of the variables in the
// group. One parameter may carry several variables, each printed as a separate item.
KAV_TYPE_PARAM parameter(KAV_CHANNEL_KIND kind, KAV_VAR_LIST group) {
  return KAV_ADT_PARAM(KAV_ADT_CHANNEL("", "", KAV_ADT_NIL_TYPE_LIST(), 0), kind, group, kEntity,
                       KAV_ADT_NIL_STRING_LIST());
}

KAV_PARAM_LIST parameters(std::initializer_list<KAV_TYPE_PARAM> items) {
  KAV_PARAM_LIST list = KAV_ADT_NIL_PARAM_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) {
    list = KAV_ADT_PARAM_LIST(*it, list);
  }
  return list;
}

// The tests that use this fixture start from an initialised runtime and leave no global constants
// behind.
class KavPlomData : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
  // The table outlives the test that sets it. If c stayed in it, the external call in
  // OperandsAndOperators would print "ext (VESK_c, VESK_x)" instead of "ext (c, VESK_x)" whenever
  // that test ran later.
  void TearDown() override { KAV_COMPILE_KAV_SET_PLOM_GLOBAL_CONSTANTS(nullptr); }
};

TEST_F(KavPlomData, Operators) {
  // The position of a text is the numeric code of its operator, because the loop casts the index
  // to the enumeration. An operator inserted in the enumeration therefore needs its text at the
  // same position here. The blanks on both sides belong to the operator's output.
  const char* binary[] = {" + ",  " - ",   " * ",       " div ", " mod ", " ** ",
                          " < ",  " > ",   " >= ",      " <= ",  " == ",  " != ",
                          " or ", " and ", " implies ", " equ ", " xor "};
  for (unsigned op = 0; op < std::size(binary); ++op) {
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_GENERATE_BINARY_OPERATOR(static_cast<KAV_BINARY_OPERATOR>(op));
              }),
              binary[op])
        << op;
  }
  // The index is again the operator code. The two columns differ only for plus, which is dropped
  // in patterns. The word operators end in a blank that separates them from the operand, while the
  // signs have none.
  struct Unary {
    const char* in_expression;
    const char* in_pattern;
  } unary[] = {{"+", ""},
               {"-", "-"},
               {"not ", "not "},
               {"abs ", "abs "},
               {"Conv_Nat8 ", "Conv_Nat8 "},
               {"Conv_Nat16 ", "Conv_Nat16 "},
               {"Conv_Nat ", "Conv_Nat "},
               {"Conv_Int8 ", "Conv_Int8 "},
               {"Conv_Int16 ", "Conv_Int16 "},
               {"Conv_Int ", "Conv_Int "}};
  for (unsigned op = 0; op < std::size(unary); ++op) {
    auto code = static_cast<KAV_UNARY_OPERATOR>(op);
    // The last argument selects the context: 0 stands for an expression, and 1 below for a
    // pattern.
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_UNARY_OPERATOR(code, 0); }),
              unary[op].in_expression)
        << op;
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_UNARY_OPERATOR(code, 1); }),
              unary[op].in_pattern)
        << op;
  }
}

TEST_F(KavPlomData, NamesAndTypes) {
  // This array and the one after it run in parallel, so a new type needs its text at the same
  // index. Note how the widths map: the 32-bit types take the short names Nat and Int, while the
  // basic types without a width become Nat8 and Int8.
  KAV_TYPE all_types[] = {boolean(),
                          nat(),
                          KAV_ADT_BASIC_TYPE_NAT16(),
                          nat32(),
                          KAV_ADT_BASIC_TYPE_INT(),
                          KAV_ADT_BASIC_TYPE_INT16(),
                          int32(),
                          KAV_ADT_BASIC_TYPE_CHARACTER(),
                          KAV_ADT_BASIC_TYPE_STRING(),
                          named("Speed", kEntity)};
  const char* plom_names[] = {"Bool",  "Nat8", "Nat16", "Nat",    "Int8",
                              "Int16", "Int",  "char",  "string", "Speed"};
  for (size_t i = 0; i < std::size(all_types); ++i) {
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_TYPE(all_types[i]); }), plom_names[i]);
  }
  // Enumeration literals print without the reserved opening, although RED and GREEN have a source
  // line.
  KAV_ENUM_LIST colours =
      KAV_ADT_ENUM_LIST(KAV_ADT_ENUM_IDENTIFIER(id("RED"), kEntity),
                        KAV_ADT_ENUM_LIST(KAV_ADT_ENUM_IDENTIFIER(id("GREEN"), kOtherEntity),
                                          KAV_ADT_NIL_ENUM_LIST()));
  // Field names stay plain in a record type as well, so a and b are not printed as VESK_a and
  // VESK_b.
  KAV_RECORD_LIST fields = KAV_ADT_RECORD_LIST(
      KAV_ADT_RECORD_VARIABLE(var("a"), nat32()),
      KAV_ADT_RECORD_LIST(KAV_ADT_RECORD_VARIABLE(var("b"), boolean()), KAV_ADT_NIL_RECORD_LIST()));
  // The instance printer adds the "_" between prefix and name itself: Top gives Top_i, and an
  // empty prefix gives i with no leading "_". Expression prefixes differ, since they are written
  // exactly as passed.
  KAV_INSTANCE_IDENTIFIER instance = KAV_ADT_INSTANCE_IDENTIFIER(id("i"), 3, kEntity, kVar, 0);
  // The callables are stored and run later, so that each one writes into its own capture; those
  // that refer to locals are run before the test returns. In the import cases the given text
  // brings its own leading comma, so ", Lib1, Lib2" can follow VESK_V1 directly and an empty text
  // leaves " (VESK_V1)".
  struct Case {
    const char* what;
    std::function<void()> write;
    const char* text;
  } cases[] = {
      {"identifier, reserved", [] { KAV_COMPILE_KAV_GENERATE_IDENTIFIER(id("x"), kReserved); },
       "VESK_x"},
      {"identifier, plain", [] { KAV_COMPILE_KAV_GENERATE_IDENTIFIER(id("x"), kPlain); }, "x"},
      {"identifier of line 0, reserved",
       [] { KAV_COMPILE_KAV_GENERATE_IDENTIFIER(id("DUMMY_x", kMadeLine), kReserved); }, "DUMMY_x"},
      {"variable, reserved", [] { KAV_COMPILE_KAV_GENERATE_VARIABLE(var("x"), kReserved); },
       "VESK_x"},
      {"variable, plain", [] { KAV_COMPILE_KAV_GENERATE_VARIABLE(var("x"), kPlain); }, "x"},
      {"variable of line 0, reserved",
       [] { KAV_COMPILE_KAV_GENERATE_VARIABLE(var("t", kVar, kMadeLine), kReserved); }, "t"},
      {"instance with prefix",
       [&] { KAV_COMPILE_KAV_GENERATE_INSTANCE_IDENTIFIER(instance, "Top"); }, "Top_i"},
      {"instance without prefix",
       [&] { KAV_COMPILE_KAV_GENERATE_INSTANCE_IDENTIFIER(instance, ""); }, "i"},
      {"enumeration literals", [&] { KAV_COMPILE_KAV_GENERATE_ENUM_LIST(colours); }, "RED, GREEN"},
      {"record fields", [&] { KAV_COMPILE_KAV_GENERATE_RECORD_LIST(fields); }, "a : Nat, b : Bool"},
      {"any value",
       [] {
         KAV_COMPILE_KAV_GENERATE_NONDETERMINISTIC_ASSIGN(
             KAV_ADT_NONDETERMINISTIC_ASSIGN(var("x"), KAV_ADT_BASIC_TYPE_INT16()));
       },
       "VESK_x := any Int16"},
      {"any value of a made variable",
       [] {
         // A made variable keeps its name as it is here too, so only the source line separates
         // this case from the one before.
         KAV_COMPILE_KAV_GENERATE_NONDETERMINISTIC_ASSIGN(
             KAV_ADT_NONDETERMINISTIC_ASSIGN(var("t", kVar, kMadeLine), nat()));
       },
       "t := any Nat8"},
      {"imported modules", [] { KAV_COMPILE_KAV_GENERATE_IMPORTED_PROGRAMS(", Lib1, Lib2"); },
       " (VESK_V1, Lib1, Lib2)"},
      {"no imported module", [] { KAV_COMPILE_KAV_GENERATE_IMPORTED_PROGRAMS(""); }, " (VESK_V1)"},
  };
  // The label is attached to the failure message because the expected text alone does not always
  // tell which case of the table failed.
  for (const Case& c : cases) EXPECT_EQ(written(c.write), c.text) << c.what;
}

// One row holds the arguments of a call to the expression generator and the text it should write.
struct ExpressionCase {
  const char* what;
  KAV_EXPRESSION expression;
  // The prefix takes the place of the reserved opening and is not added to it. That is why it
  // usually ends in VESK_ itself: "P_VESK_" and x give P_VESK_x, while "P_" and the made variable
  // t give P_t.
  ADT_STRING prefix;
  ADT_BOOL mode;
  // When this is 1, a plain entity name loses its opening, so c is printed instead of VESK_c, and
  // variables keep theirs. A record name before a field stays reserved even then, as in VESK_R.f.
  ADT_BOOL only_variables_reserved;
  const char* text;
};

// The nodes in the rows are built by the caller before any output is captured, so the captured
// text comes from the generator alone.
void expect_expressions(std::initializer_list<ExpressionCase> cases) {
  for (const ExpressionCase& c : cases) {
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_GENERATE_EXPRESSION(c.expression, c.prefix, c.mode,
                                                    c.only_variables_reserved);
              }),
              c.text)
        << c.what;
  }
}

TEST_F(KavPlomData, ReservedAndPlainNames) {
  // The annotation is the strongest rule: a name whose type is annotated gets neither prefix nor
  // opening, so y of type Int prints as "y of Int" even after P_VESK_. The type char is not
  // annotated, and y then follows the normal rule and prints as VESK_y. For a field, prefix and
  // opening go to the record name and the part after the dot stays plain.
  expect_expressions({
      {"variable", e(name("x", kVar)), "", kReserved, 0, "VESK_x"},
      {"variable after a prefix", e(name("x", kVar)), "P_VESK_", kReserved, 0, "P_VESK_x"},
      {"variable, plain mode", e(name("x", kVar)), "", kPlain, 0, "x"},
      {"made variable", e(name("t", kVar, nullptr, kMadeLine)), "", kReserved, 0, "t"},
      {"made variable after a prefix", e(name("t", kVar, nullptr, kMadeLine)), "P_", kReserved, 0,
       "P_t"},
      {"unbound name", e(name("x", kUnbound)), "P_VESK_", kReserved, 0, "VESK_x"},
      {"entity: no prefix", e(name("c", kEntity)), "P_VESK_", kReserved, 0, "VESK_c"},
      {"entity, only variables reserved", e(name("c", kEntity)), "", kReserved, 1, "c"},
      {"variable, only variables reserved", e(name("x", kVar)), "", kReserved, 1, "VESK_x"},
      {"annotated literal of an enumeration", e(name("RED", kEntity, named("Color", kEntity))),
       "P_VESK_", kReserved, 0, "RED of Color"},
      {"annotated name of an extern type", e(name("y", kVar, int32())), "P_VESK_", kReserved, 0,
       "y of Int"},
      {"name of type char is not annotated", e(name("y", kVar, KAV_ADT_BASIC_TYPE_CHARACTER())), "",
       kReserved, 0, "VESK_y"},
      {"field", e(KAV_ADT_BASIC_EXPRESSION_FIELD(id("r"), var("f"), kVar)), "", kReserved, 0,
       "VESK_r.f"},
      {"field after a prefix", e(KAV_ADT_BASIC_EXPRESSION_FIELD(id("r"), var("f"), kVar)),
       "P_VESK_", kReserved, 0, "P_VESK_r.f"},
      {"field of an entity, only variables reserved",
       e(KAV_ADT_BASIC_EXPRESSION_FIELD(id("R"), var("f"), kEntity)), "", kReserved, 1, "VESK_R.f"},
  });
}

TEST_F(KavPlomData, OperandsAndOperators) {
  // A user type is annotated wherever a literal carries it, as in "RED of Color".
  KAV_TYPE color = named("Color", kEntity);
  // Some pairs here are easy to confuse. A character literal already holds its quotes in the
  // stored text, while a string literal gets them from the generator. Plain mode reaches the array
  // name but not its index, giving "a [VESK_i]". The mixed chain prints its operators in tree
  // order and adds no parentheses, even though div, ** and <= were grouped from the left.
  expect_expressions({
      {"integer literal", e(number("5", int32())), "", kReserved, 0, "5 of Int"},
      {"nat16 literal", e(number("0x1F", KAV_ADT_BASIC_TYPE_NAT16())), "", kReserved, 0,
       "0x1F of Nat16"},
      {"literal of a range type", e(number("3", named("Speed", kEntity))), "", kReserved, 0,
       "3 of Speed"},
      {"untyped literal", e(number("3", boolean())), "", kReserved, 0, "3"},
      {"character",
       e(literal(KAV_ADT_CHARACTER_LITERAL_CONSTANT("'a'", kFile, kLine),
                 KAV_ADT_BASIC_TYPE_CHARACTER())),
       "", kReserved, 0, "'a'"},
      {"string",
       e(literal(KAV_ADT_STRING_LITERAL_CONSTANT("hi", kFile, kLine), KAV_ADT_BASIC_TYPE_STRING())),
       "", kReserved, 0, "\"hi\""},
      {"true", e(literal(KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("true", kFile, kLine), boolean())), "",
       kReserved, 0, "true"},
      {"typed literal", e(KAV_ADT_BASIC_EXPRESSION_TYPED_CONST(integer("5"), nat())), "", kReserved,
       0, "5 of Nat8"},
      {"typed enumeration literal",
       e(KAV_ADT_BASIC_EXPRESSION_TYPED_CONST_ID(KAV_ADT_ENUM_IDENTIFIER(id("RED"), kEntity),
                                                 color)),
       "", kReserved, 0, "RED of Color"},
      {"element", e(element("a", e(name("i", kVar)))), "", kReserved, 0, "VESK_a [VESK_i]"},
      {"element, index converted", e(element("a", e(name("i", kVar)), true)), "", kReserved, 0,
       "VESK_a [Nat (VESK_i)]"},
      {"element, plain mode", e(element("a", e(name("i", kVar)))), "", kPlain, 0, "a [VESK_i]"},
      {"call", e(call("f", {e(name("x", kVar)), e(number("1", int32()))})), "", kReserved, 0,
       "f (VESK_x, 1 of Int)"},
      {"call without arguments", e(call("f", {})), "", kReserved, 0, "f ()"},
      {"conversion", e(call("Speed", {e(name("x", kVar))}, true)), "", kReserved, 0,
       "CONV_Speed (VESK_x)"},
      {"external function",
       e(call("ext", {e(name("c", kEntity)), e(name("x", kVar))}, false, true)), "", kReserved, 0,
       "ext (c, VESK_x)"},
      {"constructor with entity argument", e(call("R", {e(name("c", kEntity))})), "", kReserved, 0,
       "R (VESK_c)"},
      {"parentheses",
       e(paren(e(u(name("x", kVar)), {{KAV_BINARY_OPERATOR_ADD, u(number("1", int32()))}}))), "",
       kReserved, 0, "(VESK_x + 1 of Int)"},
      {"left-nested chain",
       e(u(name("a", kVar)), {{KAV_BINARY_OPERATOR_SUBS, u(name("b", kVar))},
                              {KAV_BINARY_OPERATOR_SUBS, u(name("c", kVar))}}),
       "", kReserved, 0, "VESK_a - VESK_b - VESK_c"},
      {"chain with a parenthesised operand",
       e(u(name("a", kVar)),
         {{KAV_BINARY_OPERATOR_SUBS,
           u(paren(e(u(name("b", kVar)), {{KAV_BINARY_OPERATOR_SUBS, u(name("c", kVar))}})))}}),
       "", kReserved, 0, "VESK_a - (VESK_b - VESK_c)"},
      {"mixed operators",
       e(u(name("a", kVar)), {{KAV_BINARY_OPERATOR_DIV, u(name("b", kVar))},
                              {KAV_BINARY_OPERATOR_EXP, u(name("c", kVar))},
                              {KAV_BINARY_OPERATOR_LESSEQ, u(name("d", kVar))}}),
       "", kReserved, 0, "VESK_a div VESK_b ** VESK_c <= VESK_d"},
      {"unary plus and minus",
       e(u(KAV_UNARY_OPERATOR_PLUS, u(KAV_UNARY_OPERATOR_MINES, u(name("x", kVar))))), "",
       kReserved, 0, "+-VESK_x"},
      {"not", e(u(KAV_UNARY_OPERATOR_NOT, u(name("b", kVar)))), "", kReserved, 0, "not VESK_b"},
      {"abs of a negation",
       e(u(KAV_UNARY_OPERATOR_ABS, u(KAV_UNARY_OPERATOR_MINES, u(name("x", kVar))))), "", kReserved,
       0, "abs -VESK_x"},
      {"cast", e(u(KAV_UNARY_OPERATOR_NAT32, u(name("x", kVar)))), "", kReserved, 0,
       "Conv_Nat VESK_x"},
      {"minus of a parenthesised negation",
       e(u(KAV_UNARY_OPERATOR_MINES, u(paren(e(u(KAV_UNARY_OPERATOR_MINES, u(name("x", kVar)))))))),
       "", kReserved, 0, "-(-VESK_x)"},
  });
}

TEST_F(KavPlomData, PatternsAndBounds) {
  // The same node is printed in two contexts: as a pattern it gives "-5 of Int", and as a type
  // bound just "-5".
  KAV_UNARY_EXPRESSION minus_five = u(KAV_UNARY_OPERATOR_MINES, u(number("5", int32())));
  // This node shows both differences between the contexts: "+3 of Nat8" in an expression, "3 of
  // Nat8" in a pattern, where the plus is dropped, and "3" in a bound, where the annotation goes
  // as well.
  KAV_UNARY_EXPRESSION plus_three = u(KAV_UNARY_OPERATOR_PLUS, u(number("3", nat())));
  KAV_PATTERN_LIST patterns = KAV_ADT_PATTERN_LIST(
      KAV_ADT_ANY_PATTERN(),
      KAV_ADT_PATTERN_LIST(KAV_ADT_PATTERN(u(name("RED", kEntity, named("Color", kEntity)))),
                           KAV_ADT_NIL_PATTERN_LIST()));
  struct Case {
    const char* what;
    std::function<void()> write;
    const char* text;
  } cases[] = {
      {"negative pattern", [&] { KAV_COMPILE_KAV_GENERATE_PATTERN(KAV_ADT_PATTERN(minus_five)); },
       "-5 of Int"},
      {"no plus in patterns",
       [&] { KAV_COMPILE_KAV_GENERATE_PATTERN(KAV_ADT_PATTERN(plus_three)); }, "3 of Nat8"},
      {"any and a literal", [&] { KAV_COMPILE_KAV_GENERATE_PATTERN_LIST(patterns); },
       "any, RED of Color"},
      {"bound without annotation",
       [&] {
         // In a bound the literal loses its annotation, and that also holds when it sits below a
         // minus sign.
         KAV_COMPILE_KAV_GENERATE_UNARY_EXPRESSION(minus_five, "", kReserved, 0,
                                                   KAV_PLOM_CONTEXT_TYPE_BOUND);
       },
       "-5"},
      {"bound without plus",
       [&] {
         KAV_COMPILE_KAV_GENERATE_UNARY_EXPRESSION(plus_three, "", kReserved, 0,
                                                   KAV_PLOM_CONTEXT_TYPE_BOUND);
       },
       "3"},
      {"bound naming a global constant",
       [&] {
         // A name in a bound follows the usual rule, so an entity with a source line still gets
         // VESK_.
         KAV_COMPILE_KAV_GENERATE_UNARY_EXPRESSION(u(name("N", kEntity)), "", kReserved, 0,
                                                   KAV_PLOM_CONTEXT_TYPE_BOUND);
       },
       "VESK_N"},
      {"typed literal as bound keeps its type",
       [&] {
         // Here the type belongs to the literal node itself and is part of what the source says.
         // It is therefore kept, whereas number("3", nat()) in the same context prints as a bare
         // 3.
         KAV_COMPILE_KAV_GENERATE_UNARY_EXPRESSION(
             u(KAV_ADT_BASIC_EXPRESSION_TYPED_CONST(integer("3"), nat())), "", kReserved, 0,
             KAV_PLOM_CONTEXT_TYPE_BOUND);
       },
       "3 of Nat8"},
      {"unary expression in an expression",
       [&] {
         KAV_COMPILE_KAV_GENERATE_UNARY_EXPRESSION(plus_three, "", kReserved, 0,
                                                   KAV_PLOM_CONTEXT_EXPRESSION);
       },
       "+3 of Nat8"},
      {"basic expression",
       [&] {
         // The basic generator takes the prefix directly, so it must give the same P_VESK_x as a
         // full expression does.
         KAV_COMPILE_KAV_GENERATE_BASIC_EXPRESSION(name("x", kVar), "P_VESK_", kReserved, 0,
                                                   KAV_PLOM_CONTEXT_EXPRESSION);
       },
       "P_VESK_x"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.write), c.text) << c.what;
}

TEST_F(KavPlomData, ListsClausesInitialValuesArguments) {
  // The nodes x and y are shared by many cases below, so the expected texts also depend on
  // printing leaving a node unchanged.
  KAV_EXPRESSION x = e(name("x", kVar));
  KAV_EXPRESSION y = e(name("y", kVar));
  KAV_EXPRESSION positive =
      e(u(name("x", kVar)), {{KAV_BINARY_OPERATOR_GREAT, u(number("0", int32()))}});
  // Every argument node needs its formal parameter, but p appears in none of the expected texts:
  // an argument prints what is passed and not what it is passed to.
  KAV_TYPE_VAR param = variable("p", nat());
  // The last argument of the argument generator controls the "?" before an output variable. Empty
  // and "any" arguments have no text of their own at this stage, and the generator answers each
  // with its own error number, 11, 12 or 13.
  struct Case {
    const char* what;
    std::function<void()> write;
    // This is a string and not a pointer as in the other tables, because internal_error returns a
    // temporary and a pointer into it would dangle once the table is built.
    std::string text;
  } cases[] = {
      {"expressions",
       [&] {
         // With an empty type list the expressions are printed bare, without parentheses or
         // annotations.
         KAV_COMPILE_KAV_GENERATE_EXPRESSION_LIST(expressions({x, y}), KAV_ADT_NIL_TYPE_LIST(), 0);
       },
       "VESK_x, VESK_y"},
      {"selectors with their types",
       [&] {
         // The types are matched to the expressions by position, and each expression is put in
         // parentheses so that its annotation covers all of it: "(VESK_x) of Nat".
         KAV_COMPILE_KAV_GENERATE_EXPRESSION_LIST(expressions({x, y}),
                                                  types({nat32(), named("Color", kEntity)}), 0);
       },
       "(VESK_x) of Nat, (VESK_y) of Color"},
      {"clause", [&] { KAV_COMPILE_KAV_GENERATE_OPT_CLAUSE(KAV_ADT_OPT_CLAUSE(positive)); },
       " where VESK_x > 0 of Int"},
      {"no clause", [] { KAV_COMPILE_KAV_GENERATE_OPT_CLAUSE(KAV_ADT_NIL_OPT_CLAUSE()); }, ""},
      {"initial value", [&] { KAV_COMPILE_KAV_GENERATE_OPT_INITIALIZATION(value(x), "P_VESK_"); },
       " := P_VESK_x"},
      {"no initial value", [] { KAV_COMPILE_KAV_GENERATE_OPT_INITIALIZATION(none(), "P_VESK_"); },
       ""},
      {"input argument",
       [&] { KAV_COMPILE_KAV_GENERATE_ARGUMENT(KAV_ADT_IN_ARGUMENT(x, param), kReserved, 1); },
       "VESK_x"},
      {"input argument, plain",
       [&] { KAV_COMPILE_KAV_GENERATE_ARGUMENT(KAV_ADT_IN_ARGUMENT(x, param), kPlain, 1); }, "x"},
      {"output argument with ?",
       [&] {
         // The "?" comes before the reserved opening, which gives ?VESK_y.
         KAV_COMPILE_KAV_GENERATE_ARGUMENT(KAV_ADT_OUT_ARGUMENT(var("y"), param), kReserved, 1);
       },
       "?VESK_y"},
      {"output argument, plain, without ?",
       [&] { KAV_COMPILE_KAV_GENERATE_ARGUMENT(KAV_ADT_OUT_ARGUMENT(var("y"), param), kPlain, 0); },
       "y"},
      {"empty input argument",
       [&] { KAV_COMPILE_KAV_GENERATE_ARGUMENT(KAV_ADT_NIL_IN_ARGUMENT(param), kReserved, 1); },
       internal_error(11)},
      {"empty output argument",
       [&] { KAV_COMPILE_KAV_GENERATE_ARGUMENT(KAV_ADT_NIL_OUT_ARGUMENT(param), kReserved, 1); },
       internal_error(12)},
      {"any argument",
       [&] { KAV_COMPILE_KAV_GENERATE_ARGUMENT(KAV_ADT_ANY_ARGUMENT(nat(), param), kReserved, 1); },
       internal_error(13)},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.write), c.text) << c.what;
}

TEST_F(KavPlomData, ConstantAndMemoryLists) {
  // The four constants cover the combinations of the two flags. The unused ones, VESK_b and
  // VESK_M, must not appear in any case, which leaves VESK_a for the definition and VESK_N for the
  // system.
  KAV_CST_LIST list = constants({
      constant(variable("VESK_a", nat32())),
      constant(variable("VESK_b", boolean()), "", {.unused = true}),
      constant(variable("VESK_N", int32()), "", {.in_sys = true}),
      constant(variable("VESK_M", int32()), "", {.unused = true, .in_sys = true}),
  });
  // This list has no system constant, so asking for the system's part must print nothing, not even
  // an empty pair of parentheses.
  KAV_CST_LIST own = constants({constant(variable("VESK_a", nat32()))});
  KAV_MEM_LIST mems = memories(
      {memory(variable("P_VESK_m", nat32()), "P_"), memory(variable("P_VESK_n", boolean()), "P_")});
  // For constants, open selects those of the system, and all selects both groups. Memories are
  // printed when open is 0 or all is 1. Untyped memories carry "!?" while untyped constants are
  // bare names, and the typed forms begin with "in out" and "in".
  struct Case {
    const char* what;
    bool memory_list;
    // The flag first tells the printer that nothing precedes its output. With 0 it puts a comma
    // before its first item, as in ", VESK_a".
    ADT_BOOL typed, open, all, first;
    // The memory cases leave this null because they take the shared list mems instead.
    KAV_CST_LIST constants;
    const char* text;
    // This is 1 only where nothing was printed, so the next list in the same sequence knows
    // whether it has to begin with a comma.
    ADT_BOOL first_after;
  } cases[] = {
      {"all, typed", false, 1, 0, 1, 1, list, "in VESK_a : Nat, in VESK_N : Int", 0},
      {"the definition's own, untyped", false, 0, 0, 0, 1, list, "VESK_a", 0},
      {"the system's, parenthesised", false, 1, 1, 0, 1, list, " (in VESK_N : Int)", 0},
      {"the system's, untyped", false, 0, 1, 0, 1, list, " (VESK_N)", 0},
      {"the system's, none", false, 0, 1, 0, 1, own, "", 1},
      {"after an earlier item", false, 0, 0, 0, 0, own, ", VESK_a", 0},
      {"memories, typed", true, 1, 0, 0, 1, nullptr,
       "in out P_VESK_m : Nat, in out P_VESK_n : Bool", 0},
      {"memories, untyped, after an item", true, 0, 0, 0, 0, nullptr, ", !?P_VESK_m, !?P_VESK_n",
       0},
      {"memories, open", true, 1, 1, 0, 1, nullptr, "", 1},
      {"memories, open and all", true, 0, 1, 1, 1, nullptr, "!?P_VESK_m, !?P_VESK_n", 0},
  };
  for (const Case& c : cases) {
    // The printers change this variable, so each case works on a copy of the constant table entry.
    ADT_BOOL first = c.first;
    std::string text = written([&] {
      if (c.memory_list) {
        KAV_COMPILE_KAV_PRINT_MEM_LIST(c.typed, c.open, c.all, first, mems);
      } else {
        KAV_COMPILE_KAV_PRINT_CST_LIST(c.typed, c.open, c.all, first, c.constants);
      }
    });
    EXPECT_EQ(text, c.text) << c.what;
    // The text alone would not show a wrong flag: the fault would appear as a missing or doubled
    // comma in the list printed next.
    EXPECT_EQ(first, c.first_after) << c.what;
  }
}

TEST_F(KavPlomData, Declarations) {
  // The system constant stands in the middle on purpose: skipping it must leave exactly one comma
  // between VESK_a and P_VESK_b.
  KAV_CST_LIST list = constants({
      constant(variable("VESK_a", nat32())),
      constant(variable("VESK_N", int32()), "", {.in_sys = true}),
      constant(variable("P_VESK_b", boolean()), "P_"),
  });
  // A list with only system constants is not treated like an empty list: it prints no "var"
  // heading but still the closing "in", while the nil list prints nothing.
  KAV_CST_LIST system_only =
      constants({constant(variable("VESK_N", int32()), "", {.in_sys = true})});
  KAV_MEM_LIST mems = memories(
      {memory(variable("P_VESK_m", nat32()), "P_"), memory(variable("P_VESK_n", boolean()), "P_")});
  // These names are complete as stored, so they are printed in plain mode. In reserved mode they
  // would get VESK_ in front.
  KAV_VAR_LIST dummies =
      variables({variable("DUMMY_IN_P_x", nat32()), variable("DUMMY_IN_Q_y", boolean())});
  // The constant and memory printers write a whole block from the comment line to "in". The
  // variable list printer writes just the lines, without a line break after the last, so its
  // caller has to finish the line.
  struct Case {
    const char* what;
    std::function<void()> write;
    const char* text;
  } cases[] = {
      {"one declaration, stored name",
       [] { KAV_COMPILE_KAV_PRINT_VAR_DECLARATION(variable("VESK_c", nat32()), kPlain); },
       "VESK_c : Nat"},
      {"one declaration, reserved",
       [] { KAV_COMPILE_KAV_PRINT_VAR_DECLARATION(variable("x", int32()), kReserved); },
       "VESK_x : Int"},
      {"constants", [&] { KAV_COMPILE_KAV_PRINT_CST_LIST_DECLARATION(list, 1); },
       "   -- Constant variables declaration\n"
       "   var \n"
       "      VESK_a : Nat,\n"
       "      P_VESK_b : Bool\n"
       "   in\n"},
      {"constants of the system only",
       [&] { KAV_COMPILE_KAV_PRINT_CST_LIST_DECLARATION(system_only, 1); }, "\n   in\n"},
      {"no constants",
       [] { KAV_COMPILE_KAV_PRINT_CST_LIST_DECLARATION(KAV_ADT_NIL_CST_LIST(), 1); }, ""},
      {"memories", [&] { KAV_COMPILE_KAV_PRINT_MEM_LIST_DECLARATION(mems, 1); },
       "   -- Permanent variables declaration\n"
       "   var \n"
       "      P_VESK_m : Nat,\n"
       "      P_VESK_n : Bool\n"
       "   in\n"},
      {"variables, plain", [&] { KAV_COMPILE_KAV_PRINT_VAR_LIST_DECLARATION(dummies, kPlain); },
       "      DUMMY_IN_P_x : Nat,\n"
       "      DUMMY_IN_Q_y : Bool"},
      {"variables, reserved",
       [] {
         // A bare source name needs reserved mode to become VESK_v, in contrast to the stored
         // names above.
         KAV_COMPILE_KAV_PRINT_VAR_LIST_DECLARATION(variables({variable("v", nat())}), kReserved);
       },
       "      VESK_v : Nat8"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.write), c.text) << c.what;
}

TEST_F(KavPlomData, Initialisations) {
  KAV_EXPRESSION one = e(number("1", nat32()));
  KAV_EXPRESSION x = e(name("x", kVar));
  // The name is bound as a variable, so by the usual rule it takes the path of the constant it
  // initialises. The cases with init_sys test the exception to that rule.
  KAV_EXPRESSION n = e(name("N", kVar));
  // The assignments come out in reverse list order, so P_VESK_b is set before VESK_a. VESK_N is
  // skipped because it belongs to the system, and VESK_d because it has no value.
  KAV_CST_LIST list = constants({
      constant(variable("VESK_a", nat32(), value(one))),
      constant(variable("VESK_N", int32(), value(one)), "", {.in_sys = true}),
      constant(variable("P_VESK_b", boolean(), value(x)), "P_"),
      constant(variable("VESK_d", boolean())),
  });
  // The heading depends on the first constant of the list. VESK_d stands first and has no value,
  // so the assignment of VESK_a is printed without a heading.
  KAV_CST_LIST first_without_value = constants({
      constant(variable("VESK_d", boolean())),
      constant(variable("VESK_a", nat32(), value(one))),
  });
  // A constant given by a system: its value names the system's constant N,
  // which the list holds after it, or before it.
  KAV_CST_LIST from_system = constants({
      constant(variable("P_VESK_k", int32(), value(n)), "P_", {.init_sys = true}),
      constant(variable("VESK_N", int32(), value(one)), "", {.in_sys = true}),
  });
  // The search for a system constant covers what follows in the list. VESK_N stands before
  // P_VESK_k here and is not found, so the name takes the path and prints as P_VESK_N, not VESK_N.
  KAV_CST_LIST system_first = constants({
      constant(variable("VESK_N", int32(), value(one)), "", {.in_sys = true}),
      constant(variable("P_VESK_k", int32(), value(n)), "P_", {.init_sys = true}),
  });
  // The name N without the reserved opening is not the system's constant N.
  KAV_CST_LIST unreserved_after = constants({
      constant(variable("P_VESK_k", int32(), value(n)), "P_", {.init_sys = true}),
      constant(variable("N", int32(), value(one)), "", {.in_sys = true}),
  });
  // Memories keep their list order, unlike constants. The path "P_" and VESK_ together form the
  // prefix for the value of the first one, giving P_VESK_x, and the memory without a value leaves
  // no line.
  KAV_MEM_LIST mems = memories({
      memory(variable("P_VESK_m", nat32(), value(x)), "P_"),
      memory(variable("P_VESK_n", boolean()), "P_"),
      memory(variable(
          "VESK_q", boolean(),
          value(e(literal(KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("true", kFile, kLine), boolean()))))),
  });
  // The heading follows the same rule as for constants: the first memory has no value, so only the
  // assignment of VESK_m is printed.
  KAV_MEM_LIST first_memory_without_value = memories(
      {memory(variable("VESK_n", boolean())), memory(variable("VESK_m", nat32(), value(one)))});
  KAV_VAR_LIST dummies =
      variables({variable("DUMMY_IN_P_x", nat32()), variable("DUMMY_IN_Q_y", boolean())});
  // With the last argument 0 the list printer writes the initial values, adds VESK_ to the bare
  // name x and leaves out y, which has none. With 1, as for the dummies, it assigns "any" of the
  // type to the names as stored.
  KAV_VAR_LIST locals =
      variables({variable("x", int32(), value(e(number("0", int32())))), variable("y", boolean())});
  struct Case {
    const char* what;
    std::function<void()> write;
    const char* text;
  } cases[] = {
      {"one, with a prefix",
       [&] {
         // A prefix that is not empty means that the variable's own name is already complete, so
         // P_VESK_c is written as stored and the prefix goes to the value. With an empty prefix
         // the bare name x gets VESK_.
         KAV_COMPILE_KAV_PRINT_VAR_INITIALIZATION(variable("P_VESK_c", nat32(), value(x)),
                                                  "P_VESK_");
       },
       "P_VESK_c := P_VESK_x;\n"},
      {"one, without a prefix",
       [&] { KAV_COMPILE_KAV_PRINT_VAR_INITIALIZATION(variable("x", nat32(), value(one)), ""); },
       "VESK_x := 1 of Nat;\n"},
      {"constants, last first", [&] { KAV_COMPILE_KAV_PRINT_CST_LIST_INITIALIZATION(list, 1); },
       "      -- Constant variables initialization\n"
       "      P_VESK_b := P_VESK_x;\n"
       "      VESK_a := 1 of Nat;\n"},
      {"constants, not the first call",
       [&] { KAV_COMPILE_KAV_PRINT_CST_LIST_INITIALIZATION(list, 0); },
       "      P_VESK_b := P_VESK_x;\n"
       "      VESK_a := 1 of Nat;\n"},
      {"constants, the first without a value",
       [&] { KAV_COMPILE_KAV_PRINT_CST_LIST_INITIALIZATION(first_without_value, 1); },
       "      VESK_a := 1 of Nat;\n"},
      {"constant given by a system, its constant after it",
       [&] { KAV_COMPILE_KAV_PRINT_CST_LIST_INITIALIZATION(from_system, 1); },
       "      -- Constant variables initialization\n"
       "      P_VESK_k := VESK_N;\n"},
      {"constant given by a system, its constant before it",
       [&] { KAV_COMPILE_KAV_PRINT_CST_LIST_INITIALIZATION(system_first, 1); },
       "      P_VESK_k := P_VESK_N;\n"},
      {"constant given by a system, a name after it without the reserved opening",
       [&] { KAV_COMPILE_KAV_PRINT_CST_LIST_INITIALIZATION(unreserved_after, 1); },
       "      -- Constant variables initialization\n"
       "      P_VESK_k := P_VESK_N;\n"},
      {"memories in list order", [&] { KAV_COMPILE_KAV_PRINT_MEM_LIST_INITIALIZATION(mems, 1); },
       "      -- Permanent variables initialization\n"
       "      P_VESK_m := P_VESK_x;\n"
       "      VESK_q := true;\n"},
      {"memories, the first without a value",
       [&] { KAV_COMPILE_KAV_PRINT_MEM_LIST_INITIALIZATION(first_memory_without_value, 1); },
       "      VESK_m := 1 of Nat;\n"},
      {"any values", [&] { KAV_COMPILE_KAV_PRINT_VAR_LIST_INITIALIZATION(dummies, 1); },
       "      DUMMY_IN_P_x := any Nat;\n"
       "      DUMMY_IN_Q_y := any Bool;\n"},
      {"initial values", [&] { KAV_COMPILE_KAV_PRINT_VAR_LIST_INITIALIZATION(locals, 0); },
       "      VESK_x := 0 of Int;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.write), c.text) << c.what;
}

TEST_F(KavPlomData, ExternalBlocks) {
  KAV_PARAM_LIST consts =
      parameters({parameter(KAV_CHANNEL_KIND_CONST, variables({variable("c", nat())}))});
  // The output parameter holds two variables, which checks that the "?" is repeated for each of
  // them and not written once for the group.
  KAV_PARAM_LIST inouts = parameters({
      parameter(KAV_CHANNEL_KIND_INPUT, variables({variable("x", nat())})),
      parameter(KAV_CHANNEL_KIND_OUTPUT, variables({variable("y", nat()), variable("z", nat())})),
  });
  // With one variable for each kind, the expected text shows which kinds get a "?": the output and
  // the communication output, here y and s.
  KAV_PARAM_LIST all_kinds = parameters({
      parameter(KAV_CHANNEL_KIND_CONST, variables({variable("c", nat())})),
      parameter(KAV_CHANNEL_KIND_INPUT, variables({variable("x", nat())})),
      parameter(KAV_CHANNEL_KIND_OUTPUT, variables({variable("y", nat())})),
      parameter(KAV_CHANNEL_KIND_COM_INPUT, variables({variable("r", nat())})),
      parameter(KAV_CHANNEL_KIND_COM_OUTPUT, variables({variable("s", nat())})),
      parameter(KAV_CHANNEL_KIND_ACTIVATION, variables({variable("a", nat())})),
  });
  // An empty list on either side must leave no stray comma next to the parenthesis.
  KAV_PARAM_LIST nothing = KAV_ADT_NIL_PARAM_LIST();
  struct Case {
    const char* what;
    std::function<void()> write;
    const char* text;
  } cases[] = {
      {"parameters of every kind", [&] { KAV_COMPILE_KAV_PRINT_PARAM_LIST(all_kinds); },
       "VESK_c, VESK_x, ?VESK_y, VESK_r, ?VESK_s, VESK_a"},
      {"Plom process",
       [&] {
         // The constants come first, then the inputs and outputs, inside one pair of parentheses.
         // The comma between the two lists is written only when both have items, as the next two
         // cases show.
         KAV_COMPILE_KAV_GENERATE_EXTERNAL_PRAGMA(
             KAV_ADT_PLOM_EXTERNAL_PRAGMA("P", consts, inouts));
       },
       "   P (VESK_c, VESK_x, ?VESK_y, ?VESK_z)\n"},
      {"Plom process without constants",
       [&] {
         KAV_COMPILE_KAV_GENERATE_EXTERNAL_PRAGMA(
             KAV_ADT_PLOM_EXTERNAL_PRAGMA("P", nothing, inouts));
       },
       "   P (VESK_x, ?VESK_y, ?VESK_z)\n"},
      {"Plom process with constants only",
       [&] {
         KAV_COMPILE_KAV_GENERATE_EXTERNAL_PRAGMA(
             KAV_ADT_PLOM_EXTERNAL_PRAGMA("P", consts, nothing));
       },
       "   P (VESK_c)\n"},
      {"C with outputs",
       [] { KAV_COMPILE_KAV_GENERATE_EXTERNAL_PRAGMA(KAV_ADT_C_EXTERNAL_PRAGMA("step", 1)); },
       "   !implementedby \"step%i\"\n   !external\n   null\n"},
      {"C without outputs",
       [] { KAV_COMPILE_KAV_GENERATE_EXTERNAL_PRAGMA(KAV_ADT_C_EXTERNAL_PRAGMA("step", 0)); },
       "   !implementedby \"step\"\n   !external\n   null\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.write), c.text) << c.what;
}

// Each of these would come out as the comment beside it without the change it tests.

TEST_F(KavPlomData, PrefixReachesParenthesesArgumentsAndIndexes) {
  // The variable sits inside a parenthesis node, so the prefix has to be handed down through the
  // nested expression to reach it. The literal in the same parentheses must stay untouched.
  KAV_EXPRESSION low_plus_one =
      e(u(paren(e(u(name("Low", kVar)), {{KAV_BINARY_OPERATOR_ADD, u(number("1", int32()))}}))));
  // The function name f takes no prefix, while its argument does. The last case shows that an
  // empty prefix still leaves the reserved opening inside the parentheses.
  expect_expressions({
      // (VESK_Low + 1 of Int)
      {"parentheses", low_plus_one, "P_VESK_", kReserved, 0, "(P_VESK_Low + 1 of Int)"},
      // f (VESK_x)
      {"call argument", e(call("f", {e(name("x", kVar))})), "P_VESK_", kReserved, 0,
       "f (P_VESK_x)"},
      // P_VESK_a [VESK_i]
      {"index", e(element("a", e(name("i", kVar)))), "P_VESK_", kReserved, 0,
       "P_VESK_a [P_VESK_i]"},
      {"empty prefix unchanged", low_plus_one, "", kReserved, 0, "(VESK_Low + 1 of Int)"},
  });
  // P_VESK_m := (VESK_Low + 1 of Int);
  EXPECT_EQ(written([&] {
              // The same expression as an initial value tests the path: the printer makes the
              // prefix P_VESK_ from "P_" and passes it on into the parentheses.
              KAV_COMPILE_KAV_PRINT_MEM_LIST_INITIALIZATION(
                  memories({memory(variable("P_VESK_m", int32(), value(low_plus_one)), "P_")}), 1);
            }),
            "      -- Permanent variables initialization\n"
            "      P_VESK_m := (P_VESK_Low + 1 of Int);\n");
}

// The path of a copied memory or constant already ends with "_" (the instance
// names joined to the empty path, "oo_ii_" for ii inside oo), like the copied
// names "oo_ii_VESK_low": the initial values name the copies by that path and
// "VESK_", with no second "_" between them.
TEST_F(KavPlomData, InitialValuesOfCopiesNameTheCopiesOfTheirVariables) {
  // This form has the variable directly in the chain, and the next one has it inside parentheses,
  // so both ways by which a prefix travels are covered.
  KAV_EXPRESSION low_plus_one =
      e(u(name("low", kVar)), {{KAV_BINARY_OPERATOR_ADD, u(number("1", nat32()))}});
  KAV_EXPRESSION base_in_parentheses =
      e(u(paren(e(u(name("base", kVar)), {{KAV_BINARY_OPERATOR_ADD, u(number("1", nat32()))}}))));
  EXPECT_EQ(
      written([&] {
        // The prefix is the path followed by VESK_: "oo_ii_" gives oo_ii_VESK_low, the same
        // pattern as the stored name oo_ii_VESK_high. The two memories have paths of different
        // depth, so a prefix kept from the first would show up in the second.
        KAV_COMPILE_KAV_PRINT_MEM_LIST_INITIALIZATION(
            memories({memory(variable("oo_ii_VESK_high", nat32(), value(low_plus_one)), "oo_ii_"),
                      memory(variable("oo_VESK_top", nat32(), value(base_in_parentheses)), "oo_")}),
            1);
      }),
      "      -- Permanent variables initialization\n"
      "      oo_ii_VESK_high := oo_ii_VESK_low + 1 of Nat;\n"
      "      oo_VESK_top := (oo_VESK_base + 1 of Nat);\n");
  // Constants build their prefix in code of their own call, so the path "ii_" is checked for them
  // separately.
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_PRINT_CST_LIST_INITIALIZATION(
                  constants({constant(variable("ii_VESK_j", nat32(), value(low_plus_one)), "ii_")}),
                  1);
            }),
            "      -- Constant variables initialization\n"
            "      ii_VESK_j := ii_VESK_low + 1 of Nat;\n");
}

TEST_F(KavPlomData, GlobalConstantsStayReservedInExternalCalls) {
  // The table has to be set before the expressions are generated. Its entry matches the name c in
  // both lexeme and number, while RED has another number and no entry and therefore stays plain in
  // the external call.
  KAV_COMPILE_KAV_SET_PLOM_GLOBAL_CONSTANTS(
      memories({memory(variable("c", nat32()), "", kEntity)}));
  expect_expressions({
      // ext (c, RED, VESK_x)
      {"external call",
       e(call("ext", {e(name("c", kEntity)), e(name("RED", kOtherEntity)), e(name("x", kVar))},
              false, true)),
       "", kReserved, 0, "ext (VESK_c, RED, VESK_x)"},
      // ext ((c + 1 of Int))
      {"inside parentheses",
       e(call("ext",
              {e(paren(
                  e(u(name("c", kEntity)), {{KAV_BINARY_OPERATOR_ADD, u(number("1", int32()))}})))},
              false, true)),
       "", kReserved, 0, "ext ((VESK_c + 1 of Int))"},
  });
}

TEST_F(KavPlomData, TwoUnaryMinusSignsKeepABlank) {
  // Two adjacent minus signs would read as "--", which opens a comment in Plom, as the printed
  // headings show, and the rest of the line would be lost. The blank keeps them apart. Parentheses
  // between the signs make it unnecessary, as in "-(-VESK_x)".
  KAV_UNARY_EXPRESSION twice =
      u(KAV_UNARY_OPERATOR_MINES, u(KAV_UNARY_OPERATOR_MINES, u(name("x", kVar))));
  // --VESK_x
  expect_expressions({{"in an expression", e(twice), "", kReserved, 0, "- -VESK_x"}});
  // --5 of Int
  EXPECT_EQ(
      written([] {
        // The plus between the signs is dropped in a pattern, so the two minus signs become
        // neighbours only in the output. The blank must therefore depend on the next sign that is
        // printed and not on the next node.
        KAV_COMPILE_KAV_GENERATE_PATTERN(KAV_ADT_PATTERN(
            u(KAV_UNARY_OPERATOR_MINES,
              u(KAV_UNARY_OPERATOR_PLUS, u(KAV_UNARY_OPERATOR_MINES, u(number("5", int32())))))));
      }),
      "- -5 of Int");
}

TEST_F(KavPlomData, DeepExpressionsDoNotExhaustTheStack) {
  // The depth is chosen so that a generator calling itself once per level would need a stack frame
  // for each of 100000 levels.
  constexpr int kDepth = 100000;
  // A chain of additions, nested parentheses, nested calls, nested minus signs.
  KAV_BINARY_EXPRESSION chain = KAV_ADT_NIL_BINARY_EXPRESSION(u(name("x", kVar)));
  // The four shapes grow in different places: the chain through its left operand, the others
  // through parentheses, call arguments and unary operands.
  KAV_EXPRESSION nested_parens = e(name("x", kVar));
  KAV_EXPRESSION nested_calls = e(name("x", kVar));
  KAV_UNARY_EXPRESSION minus_signs = u(name("x", kVar));
  // Each expression already holds one x, so the loop starts at 1 and adds kDepth - 1 levels, which
  // gives the chain exactly kDepth operands.
  for (int i = 1; i < kDepth; ++i) {
    chain = KAV_ADT_BINARY_EXPRESSION(chain, KAV_BINARY_OPERATOR_ADD, u(name("x", kVar)));
    nested_parens = e(paren(nested_parens));
    nested_calls = e(call("f", {nested_calls}));
    minus_signs = u(KAV_UNARY_OPERATOR_MINES, minus_signs);
  }
  // The expected texts are built by plain repetition, independently of the nodes, so that they do
  // not repeat a mistake made in building the trees.
  auto repeat = [](const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
  };
  std::string sum = "VESK_x" + repeat(" + VESK_x", kDepth - 1);
  std::string parens = repeat("(", kDepth - 1) + "VESK_x" + repeat(")", kDepth - 1);
  std::string calls = repeat("f (", kDepth - 1) + "VESK_x" + repeat(")", kDepth - 1);
  // There are kDepth - 1 minus signs, and a blank follows each of them except the last. For a
  // depth of 3 that would be one "- " and then "-VESK_x", together "- -VESK_x".
  std::string negations = repeat("- ", kDepth - 2);
  negations += "-VESK_x";
  // Each shape is generated in a capture of its own, and the full text is compared, so a level
  // lost or doubled on the way also fails the test.
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_EXPRESSION(chain, "", kReserved, 0); }), sum);
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_EXPRESSION(nested_parens, "", kReserved, 0); }),
            parens);
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_EXPRESSION(nested_calls, "", kReserved, 0); }),
            calls);
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_GENERATE_EXPRESSION(e(minus_signs), "", kReserved, 0); }),
            negations);
}

}  // namespace
