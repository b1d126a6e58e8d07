// Tests of the generated node types: shared nodes and tags, structural equality,
// setters, in-place assignments, selectors that raise, text forms, the
// memory-shortage stop, and lists and chains far longer than any C++ stack.
#include "tree/kav_compile_t.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "tree/node_arena.h"

namespace {

// ------------------------------------------------------------------ helpers

KAV_IDENTIFIER identifier(const char* lexeme, ADT_NAT line = 0, const char* file = "") {
  // The helper takes the line before the file, the constructor the file before the line, so both
  // can be left out here. With the defaults the file is an empty string, not an absent one:
  // identifier("x") prints as "KAV_IDENTIFIER (x, , 0)". A test that needs an absent file must
  // pass nullptr itself.
  return KAV_ADT_IDENTIFIER(lexeme, file, line);
}

// A nat list holding `values` in the order given.
KAV_NAT_LIST nat_list(std::initializer_list<ADT_NAT> values) {
  // Each new cell goes in front of the list made so far, so the values are taken from last to
  // first. For {1, 2} the loop puts 2 before the nil node, then 1 before that, which prints as
  // "KAV_NAT_LIST (1, KAV_NAT_LIST (2, KAV_NIL_NAT_LIST))". An empty `values` gives the shared nil
  // node itself.
  std::vector<ADT_NAT> in(values);
  KAV_NAT_LIST list = KAV_ADT_NIL_NAT_LIST();
  for (auto v = in.rbegin(); v != in.rend(); ++v) list = KAV_ADT_NAT_LIST(*v, list);
  return list;
}

KAV_TYPE named_type(const char* name, ADT_NAT number) {
  return KAV_ADT_TYPE(identifier(name, 4, "m.vesk"), number);
}

// The expression made of one integer literal.
KAV_EXPRESSION integer_expression(const char* text, ADT_NAT line) {
  // The literal keeps its text as written, not its value: the equality test expects "0x1F" and
  // "31" to give different expressions, though both mean thirty-one.
  KAV_LITERAL_CONSTANT literal = KAV_ADT_INTEGER_LITERAL_CONSTANT(text, "m.vesk", line);
  KAV_BASIC_EXPRESSION operand = KAV_ADT_BASIC_EXPRESSION_CONST(literal, KAV_ADT_BASIC_TYPE_BOOL());
  // The chain yields a binary expression, and the return type wraps it. The wrapper shows in the
  // text form as an outer "KAV_EXPRESSION (...)" around "KAV_NIL_BINARY_EXPRESSION (...)".
  return KAV_ADT_NIL_BINARY_EXPRESSION(KAV_ADT_UNARY_BASIC_EXPRESSION(operand));
}

// The constructor has seven fields, and the same name goes into the first and the last. Both
// numbers, fields five and six, start at 0; the setter and assignment tests depend on that start
// value to tell a changed number from an untouched one.
KAV_COM_BLOCK_INSTANCE inout_com_instance(const char* name) {
  return KAV_ADT_COM_INOUT_BLOCK_INSTANCE(identifier(name), KAV_ADT_NIL_CONST_ARGUMENTS(),
                                          KAV_ADT_NIL_SYS_ARGUMENT_LIST(),
                                          KAV_ADT_NIL_SYS_ARGUMENT_LIST(), 0, 0, identifier(name));
}

// Only the sixth field, the scope, varies, so binding(0) and binding(1) differ in that one signed
// number and an inequality between them can have no other cause.
KAV_TYPE_TUPLE_ID_NO binding(ADT_INT scope) {
  return KAV_ADT_TUPLE_ID_NO(identifier("x", 2, "m.vesk"), 4, "x", 1, 1, scope, 0, 1, 0, 0, 1, "",
                             0);
}

// The argument lands in the seventh field; the variable and the other numbers and flags are
// constant. Two results with different arguments therefore test that equality looks at this flag
// too.
KAV_TYPE_CST constant(ADT_BOOL unused) {
  KAV_TYPE_VAR variable =
      KAV_ADT_VAR("VESK_c", KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_OPT_INITIALIZATION());
  return KAV_ADT_CST(variable, 5, "", 0, 1, 0, unused, 0, 0);
}

// The flag is the last constructor argument and the last item of the text form, where it prints as
// TRUE or FALSE, although in the node it shares a word with the type list. The layout tests use
// this channel to check that the two stay apart.
KAV_TYPE_CHANNEL bool_channel(ADT_BOOL merged) {
  return KAV_ADT_CHANNEL(
      "_bool", "", KAV_ADT_TYPE_LIST(KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_NIL_TYPE_LIST()), merged);
}

// Building a std::string from a null pointer is undefined, so an absent text becomes the marker
// "(absent)". A converter that returned null would then fail the comparison with a readable value
// instead of crashing the test program.
std::string str(ADT_STRING text) {
  return text == nullptr ? "(absent)" : std::string(text);
}

// What a stream printer writes for `value`.
template <typename T>
std::string printed(void (*print)(FILE*, T), T value) {
  // The printers write to a FILE, so the text is collected in a memory stream. The stream
  // allocates the buffer and stores its address and length in these two variables, which is why
  // they must outlive it.
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  print(stream, value);
  // The buffer address and the size are settled only by a flush or a close, so the stream is
  // closed before either is read. Reading them first could give a null buffer or a short text.
  std::fclose(stream);
  std::string text(buffer, size);
  // The buffer comes from the C library's allocator and belongs to the caller once the stream is
  // closed. The text has been copied into a string by then, so it can be released here.
  std::free(buffer);
  return text;
}

// What a try block, opened as the logic opens one, caught from `body`.
struct Caught {
  // The other fields carry information only when this is true. After a body that returns normally
  // they keep the defaults below, which are not results.
  bool raised = false;
  exception_value value = nullptr;
  std::string file;
  int line = 0;
  int column = 0;
};

// Runs `body` between the set-up and the clean-up that a try block needs, and passes it the
// handler record that selectors and setters take as their last argument. A raise arrives as a C++
// exception carrying the address of the block it is meant for; its value and position are copied
// into the result, so the caller can check them after the handler is gone.
Caught run_in_try_block(const std::function<void(handler_record*)>& body) {
  OSTREL_INIT();
  // Only the address counts, never the value. Being static, the variable has an address that no
  // other object shares, so comparing a raise's target with it tells whether the raise is meant
  // for this block.
  static const char block = 0;  // identifies this try block
  enter_function(try_block_marker);
  handler_record* handler = push_handler(&block);
  Caught caught;
  try {
    body(handler);
  } catch (const ostrel_raise& raised) {
    // A raise aimed at another block is not ours to handle. The bare throw passes on the same
    // exception object, so an outer block still finds its own target in it.
    if (raised.target != &block) throw;
    caught.raised = true;
    caught.value = current_exception();
    // The file may be null, and assigning a null pointer to a std::string is undefined, so null is
    // turned into an empty string first.
    caught.file = exception_file() != nullptr ? exception_file() : "";
    caught.line = exception_line();
    caught.column = exception_column();
  }
  // The catch clause falls through to here, so a normal return and a caught raise both undo the
  // set-up. The order is the reverse of it: the handler pushed last is popped first, then the
  // function entered before it is left. Dropping either call would leave a stale entry behind for
  // the next case.
  pop_handler(handler);
  leave_function(1);
  return caught;
}

// ------------------------------------------------------ shared nodes, tags

struct SharedCase {
  // The name serves twice, as the label in failure messages and as the exact text that the node
  // must print.
  const char* name;
  // Returns the node as an untyped pointer, because the table mixes several node types and the
  // test needs nothing but the address. It is a function and not a stored pointer, so that the
  // test can call the constructor more than once.
  std::function<const void*()> make;
  std::function<std::string()> text;
};

// A constructor without fields has nothing that could differ between two nodes, so one node can
// serve every call. Each row checks this by address and not by structural equality, which would
// also hold for two separate nodes. The text check then makes sure that the shared node carries
// the right tag.
TEST(SharedNodes, EachFieldlessConstructorReturnsOneNodeThatPrintsItsName) {
  const SharedCase cases[] = {
      {"KAV_NIL_MEM_LIST", [] { return KAV_ADT_NIL_MEM_LIST(); },
       [] { return str(KAV_MEM_LIST_TO_STRING(KAV_ADT_NIL_MEM_LIST())); }},
      {"KAV_BASIC_TYPE_BOOL", [] { return KAV_ADT_BASIC_TYPE_BOOL(); },
       [] { return str(KAV_TYPE_TO_STRING(KAV_ADT_BASIC_TYPE_BOOL())); }},
      {"KAV_BASIC_TYPE_STRING", [] { return KAV_ADT_BASIC_TYPE_STRING(); },
       [] { return str(KAV_TYPE_TO_STRING(KAV_ADT_BASIC_TYPE_STRING())); }},
      {"KAV_DEFINITION_NIL_LIST", [] { return KAV_ADT_DEFINITION_NIL_LIST(); },
       [] { return str(KAV_DEFINITION_LIST_TO_STRING(KAV_ADT_DEFINITION_NIL_LIST())); }},
      {"KAV_ELSIF_STATEMENT_NIL_LIST", [] { return KAV_ADT_ELSIF_STATEMENT_NIL_LIST(); },
       [] { return str(KAV_ELSIF_STATEMENT_LIST_TO_STRING(KAV_ADT_ELSIF_STATEMENT_NIL_LIST())); }},
      {"KAV_BASIC_NIL_STATEMENT", [] { return KAV_ADT_BASIC_NIL_STATEMENT(); },
       [] { return str(KAV_BASIC_STATEMENT_TO_STRING(KAV_ADT_BASIC_NIL_STATEMENT())); }},
      {"KAV_ANY_PATTERN", [] { return KAV_ADT_ANY_PATTERN(); },
       [] { return str(KAV_PATTERN_TO_STRING(KAV_ADT_ANY_PATTERN())); }},
      {"KAV_NIL_SYS_ARGUMENT_LIST", [] { return KAV_ADT_NIL_SYS_ARGUMENT_LIST(); },
       [] { return str(KAV_SYS_ARGUMENT_LIST_TO_STRING(KAV_ADT_NIL_SYS_ARGUMENT_LIST())); }},
      {"KAV_SYSTEM_TEMP_NIL_VARIABLES", [] { return KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(); },
       [] {
         return str(KAV_SYSTEM_TEMP_VARIABLES_TO_STRING(KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES()));
       }},
  };
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const void* first = c.make();
    EXPECT_NE(first, nullptr);
    // This is the second call of the constructor; it must return the address that the first one
    // gave.
    EXPECT_EQ(first, c.make());
    EXPECT_EQ(c.text(), c.name);
  }
  // The structural comparison must also accept a shared node compared with itself. The other rows
  // look only at addresses and texts.
  EXPECT_EQ(KAV_TYPE_EQUAL(KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_BASIC_TYPE_NAT()), 1);
}

struct TagCase {
  const char* what;
  const void* node;
  // Width of the tag in bits. It depends on the node type: the rows give 1 for the lists and
  // patterns, 3 for literals and 4 for types and statements.
  unsigned bits;
  unsigned tag;
};

// Each row builds a node and reads its tag straight from memory, without the generated accessors.
// The expected number is the constructor's place in its type, counted from 0: nil is 0 and cons is
// 1 for a list. Moving a constructor in the description changes these numbers.
TEST(Tags, LowBitsOfTheFirstByteHoldTheDeclarationPlace) {
  const TagCase cases[] = {
      {"list nil", KAV_ADT_NIL_NAT_LIST(), 1, 0},
      {"list cons", nat_list({7}), 1, 1},
      {"pattern", KAV_ADT_PATTERN(nullptr), 1, 0},
      {"any pattern", KAV_ADT_ANY_PATTERN(), 1, 1},
      {"named type", named_type("t", 0), 4, 9},
      {"activation statement", KAV_ADT_ACT_SIGNAL_STATEMENT(nullptr), 4, 11},
      {"flat environment type item", KAV_ADT_FLAT_ENV_TYPE_PARAMETERS_LIST(nullptr, nullptr), 3, 4},
      {"bool literal", KAV_ADT_BOOL_FALSE_LITERAL_CONSTANT("false", "", 0), 3, 4},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Reading through an unsigned char pointer is allowed for an object of any type. The first
    // byte holds the low bits of the tag word only on a little-endian machine whose compiler fills
    // bit-fields from the low end.
    unsigned first = *static_cast<const unsigned char*>(c.node);
    // The mask keeps only the tag, since the bits above it may belong to another field packed into
    // the same word. With four bits it is (1 << 4) - 1 = 15, so a named type, whatever its number,
    // must leave 9.
    EXPECT_EQ(first & ((1u << c.bits) - 1), c.tag);
  }
}

// ---------------------------------------------------------------- equality

struct Comparison {
  // Both answers are stored as they came from the generated functions, without conversion to bool,
  // so that the test can insist on exactly 0 or 1.
  std::string what;
  ADT_BOOL equal;
  ADT_BOOL different;
  bool expected;
};

// The two functions get the same pair in the same order. T must be deduced alike from the function
// pointers and from both values, so a bare nullptr does not fit: the table names T explicitly or
// writes KAV_MEM_LIST{nullptr}. A node field read from a list is likewise converted to its pointer
// type first.
template <typename T>
Comparison compare(const std::string& what, ADT_BOOL (*equal)(T, T), ADT_BOOL (*different)(T, T),
                   T a, T b, bool expected) {
  return {what, equal(a, b), different(a, b), expected};
}

// The pairs probe where a comparison could stop too early or look too little: absent against
// present in both orders, a list against its own tail, a difference only in the last element,
// equal texts under different constructors, and records that differ in a single flag. An absent
// string and an empty one count as different, both in a record and as a list element.
TEST(Equality, IsStructuralAndInequalityIsItsNegation) {
  KAV_NAT_LIST list = nat_list({1, 2, 3});
  // These arrays have addresses of their own, distinct from those of the literals "x" and
  // "m.vesk". The row that uses them passes only if strings are compared by their characters and
  // not by their pointers.
  char copy_of_x[] = "x";
  char copy_of_file[] = "m.vesk";
  const Comparison cases[] = {
      compare<KAV_MEM_LIST>("absent and absent", KAV_MEM_LIST_EQUAL, KAV_MEM_LIST_DIFFERENT,
                            nullptr, nullptr, true),
      compare("absent and nil", KAV_MEM_LIST_EQUAL, KAV_MEM_LIST_DIFFERENT, KAV_MEM_LIST{nullptr},
              KAV_ADT_NIL_MEM_LIST(), false),
      compare("nil and absent", KAV_MEM_LIST_EQUAL, KAV_MEM_LIST_DIFFERENT, KAV_ADT_NIL_MEM_LIST(),
              KAV_MEM_LIST{nullptr}, false),
      compare("absent record and a record", KAV_IDENTIFIER_EQUAL, KAV_IDENTIFIER_DIFFERENT,
              KAV_IDENTIFIER{nullptr}, identifier("x"), false),
      compare("lists built apart", KAV_NAT_LIST_EQUAL, KAV_NAT_LIST_DIFFERENT, nat_list({1, 2, 3}),
              nat_list({1, 2, 3}), true),
      compare("a list and its tail", KAV_NAT_LIST_EQUAL, KAV_NAT_LIST_DIFFERENT, list,
              KAV_NAT_LIST{list->NAT_LIST.tail}, false),
      compare("lists differing in the last element", KAV_NAT_LIST_EQUAL, KAV_NAT_LIST_DIFFERENT,
              nat_list({1, 2, 3}), nat_list({1, 2, 4}), false),
      compare("identifiers at different lines", KAV_IDENTIFIER_EQUAL, KAV_IDENTIFIER_DIFFERENT,
              identifier("x", 3, "m.vesk"), identifier("x", 4, "m.vesk"), false),
      compare("identifiers in other string objects", KAV_IDENTIFIER_EQUAL, KAV_IDENTIFIER_DIFFERENT,
              identifier("x", 3, "m.vesk"), identifier(copy_of_x, 3, copy_of_file), true),
      compare("an absent and an empty string", KAV_IDENTIFIER_EQUAL, KAV_IDENTIFIER_DIFFERENT,
              identifier("x", 0, nullptr), identifier("x", 0, ""), false),
      compare("two absent strings", KAV_IDENTIFIER_EQUAL, KAV_IDENTIFIER_DIFFERENT,
              identifier("x", 0, nullptr), identifier("x", 0, nullptr), true),
      compare("the tag before the texts", KAV_LITERAL_CONSTANT_EQUAL,
              KAV_LITERAL_CONSTANT_DIFFERENT, KAV_ADT_INTEGER_LITERAL_CONSTANT("1", "m.vesk", 2),
              KAV_ADT_CHARACTER_LITERAL_CONSTANT("1", "m.vesk", 2), false),
      compare("literals on different lines", KAV_LITERAL_CONSTANT_EQUAL,
              KAV_LITERAL_CONSTANT_DIFFERENT, KAV_ADT_STRING_LITERAL_CONSTANT("s", "m.vesk", 2),
              KAV_ADT_STRING_LITERAL_CONSTANT("s", "m.vesk", 3), false),
      compare("named types written twice", KAV_TYPE_EQUAL, KAV_TYPE_DIFFERENT, named_type("t", 5),
              named_type("t", 5), true),
      compare("named types of other numbers", KAV_TYPE_EQUAL, KAV_TYPE_DIFFERENT,
              named_type("t", 5), named_type("t", 8), false),
      compare("binding records differing in the scope", KAV_TYPE_TUPLE_ID_NO_EQUAL,
              KAV_TYPE_TUPLE_ID_NO_DIFFERENT, binding(0), binding(1), false),
      compare("constant records differing in Unused", KAV_TYPE_CST_EQUAL, KAV_TYPE_CST_DIFFERENT,
              constant(0), constant(1), false),
      compare("channels differing in the merged flag", KAV_TYPE_CHANNEL_EQUAL,
              KAV_TYPE_CHANNEL_DIFFERENT, bool_channel(0), bool_channel(1), false),
      compare("wrapped expressions built apart", KAV_OPT_INITIALIZATION_EQUAL,
              KAV_OPT_INITIALIZATION_DIFFERENT,
              KAV_ADT_OPT_INITIALIZATION(integer_expression("0x1F", 4)),
              KAV_ADT_OPT_INITIALIZATION(integer_expression("0x1F", 4)), true),
      compare("wrapped expressions of other texts", KAV_OPT_INITIALIZATION_EQUAL,
              KAV_OPT_INITIALIZATION_DIFFERENT,
              KAV_ADT_OPT_INITIALIZATION(integer_expression("0x1F", 4)),
              KAV_ADT_OPT_INITIALIZATION(integer_expression("31", 4)), false),
      compare("operators", KAV_BINARY_EXPRESSION_EQUAL, KAV_BINARY_EXPRESSION_DIFFERENT,
              KAV_ADT_BINARY_EXPRESSION(nullptr, KAV_BINARY_OPERATOR_ADD, nullptr),
              KAV_ADT_BINARY_EXPRESSION(nullptr, KAV_BINARY_OPERATOR_SUBS, nullptr), false),
      compare("a shared node and itself", KAV_BASIC_STATEMENT_EQUAL, KAV_BASIC_STATEMENT_DIFFERENT,
              KAV_ADT_BASIC_NIL_STATEMENT(), KAV_ADT_BASIC_NIL_STATEMENT(), true),
      compare("a list of absent elements", KAV_STRING_LIST_EQUAL, KAV_STRING_LIST_DIFFERENT,
              KAV_ADT_STRING_LIST(nullptr, KAV_ADT_NIL_STRING_LIST()),
              KAV_ADT_STRING_LIST("", KAV_ADT_NIL_STRING_LIST()), false),
  };
  // The comparisons were already made while the table was built, so a crash in one of them happens
  // before this loop and without a trace naming the row.
  for (const Comparison& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.equal, c.expected ? 1 : 0);
    // The inequality is checked by its own expected value and not against c.equal, so a pair of
    // functions that are wrong in the same way would still be noticed.
    EXPECT_EQ(c.different, c.expected ? 0 : 1);
  }
}

// ------------------------------------------------------------------ setters

TEST(Setters, ReturnANewNodeAndLeaveTheirArgumentUnchanged) {
  KAV_IDENTIFIER name = identifier("x", 3, "m.vesk");
  KAV_IDENTIFIER moved = KAV_IDENTIFIER_SET_3(name, 7, nullptr);
  EXPECT_NE(moved, name);
  EXPECT_EQ(str(KAV_IDENTIFIER_TO_STRING(name)), "KAV_IDENTIFIER (x, m.vesk, 3)");
  EXPECT_EQ(str(KAV_IDENTIFIER_TO_STRING(moved)), "KAV_IDENTIFIER (x, m.vesk, 7)");

  // For a type with several constructors the setter must also copy the tag and the fields it does
  // not set. Number 6 goes into the first number of the copy, while the original must still hold
  // 0.
  KAV_COM_BLOCK_INSTANCE instance = inout_com_instance("b");
  KAV_COM_BLOCK_INSTANCE numbered = KAV_COM_BLOCK_INSTANCE_SET_NAT_1(instance, 6, nullptr);
  EXPECT_NE(numbered, instance);
  EXPECT_EQ(instance->COM_INOUT_BLOCK_INSTANCE.No, 0u);
  EXPECT_EQ(numbered->tag, KAV_COM_INOUT_BLOCK_INSTANCE_TAG);
  EXPECT_EQ(numbered->COM_INOUT_BLOCK_INSTANCE.No, 6u);
  // Setting the number back to 0 must give a node equal to the original. This covers all seven
  // fields at once: one that the first setter lost or mixed up would make the comparison fail.
  EXPECT_EQ(KAV_COM_BLOCK_INSTANCE_EQUAL(KAV_COM_BLOCK_INSTANCE_SET_NAT_1(numbered, 0, nullptr),
                                         instance),
            1);
}

// These setters pass the absent node through: they build nothing and raise nothing, which is why a
// null handler is enough. A selector behaves differently on the absent node, as the next test
// shows, and an in-place assignment ends the process.
TEST(Setters, GiveTheAbsentNodeForTheAbsentNode) {
  EXPECT_EQ(KAV_IDENTIFIER_SET_1(nullptr, "x", nullptr), nullptr);
  EXPECT_EQ(KAV_PROGRAM_SET_17(nullptr, "Main", nullptr), nullptr);
  EXPECT_EQ(KAV_COM_BLOCK_INSTANCE_SET_NAT_2(nullptr, 1, nullptr), nullptr);
  EXPECT_EQ(KAV_BINARY_EXPRESSION_SET_UNARY_EXPRESSION(nullptr, nullptr, nullptr), nullptr);
}

// -------------------------------------------------------- selectors raise

struct RaiseCase {
  const char* what;
  std::function<void(handler_record*)> body;
  // The rows that expect false are as important as the others: they show that a selector raises
  // because the field is missing, and not on each call.
  bool raises;
};

// Each row runs one selector or setter inside a fresh try block, and its return value is dropped
// because only the raise matters. A field can be missing because the node is absent or because its
// constructor does not have it. The row on a field that each constructor has passes a node whose
// operand is null: the value of a field may be absent without any raise.
TEST(Selectors, RaiseThePredefinedExceptionForAFieldTheNodeLacks) {
  const RaiseCase cases[] = {
      {"selector on the absent node", [](handler_record* h) { KAV_TYPE_GET_2(nullptr, h); }, true},
      {"selector on a basic type",
       [](handler_record* h) { KAV_TYPE_GET_2(KAV_ADT_BASIC_TYPE_BOOL(), h); }, true},
      {"selector of arguments on a both-kinds instance",
       [](handler_record* h) { KAV_COM_BLOCK_INSTANCE_GET_3(inout_com_instance("b"), h); }, true},
      {"selector of the signal flag on an assignment",
       [](handler_record* h) {
         KAV_BASIC_STATEMENT_GET_FLAG(KAV_ADT_BASIC_ASSIGN_STATEMENT(nullptr, nullptr), h);
       },
       true},
      {"setter on a basic type",
       [](handler_record* h) { KAV_TYPE_SET_2(KAV_ADT_BASIC_TYPE_INT(), 3, h); }, true},
      {"selector of a field every constructor has",
       [](handler_record* h) {
         // The null is the content of the field here, not the node, so the selector has something
         // to return and must not raise.
         KAV_BINARY_EXPRESSION_GET_UNARY_EXPRESSION(KAV_ADT_NIL_BINARY_EXPRESSION(nullptr), h);
       },
       false},
      {"selector on a named type", [](handler_record* h) { KAV_TYPE_GET_2(named_type("t", 2), h); },
       false},
  };
  for (const RaiseCase& c : cases) {
    SCOPED_TRACE(c.what);
    Caught caught = run_in_try_block(c.body);
    EXPECT_EQ(caught.raised, c.raises);
    // Without a raise the remaining members of `caught` hold their defaults, so comparing them
    // would fail for the rows that expect no raise.
    if (!caught.raised) continue;
    EXPECT_EQ(caught.value, predefined_exception);
    EXPECT_EQ(caught.file, "file");
    EXPECT_EQ(caught.line, 1);
    EXPECT_EQ(caught.column, 1);
  }
}

// The same field lies at different places in the two constructors. The node with both kinds of
// arguments has two system argument lists before its numbers, so they are fields five and six; the
// other has one list, so they are fields four and five. The selector must choose the place by the
// tag.
TEST(Selectors, ReachASharedFieldWhereverItLies) {
  KAV_IDENTIFIER written = identifier("b", 9, "m.vesk");
  KAV_COM_BLOCK_INSTANCE both = KAV_ADT_COM_INOUT_BLOCK_INSTANCE(
      identifier("b_1"), KAV_ADT_NIL_CONST_ARGUMENTS(), nullptr, nullptr, 5, 8, written);
  KAV_COM_BLOCK_INSTANCE inout = KAV_ADT_INOUT_BLOCK_INSTANCE(
      identifier("b_1"), KAV_ADT_NIL_CONST_ARGUMENTS(), nullptr, 5, 8, written);
  for (KAV_COM_BLOCK_INSTANCE node : {both, inout}) {
    EXPECT_EQ(KAV_COM_BLOCK_INSTANCE_GET_NAT_1(node, nullptr), 5u);
    EXPECT_EQ(KAV_COM_BLOCK_INSTANCE_GET_NAT_2(node, nullptr), 8u);
    // This compares addresses, so the selector must hand back the very node that was stored and
    // not an equal copy of it. The first identifier has the text "b_1", so returning the wrong one
    // of the two would fail as well.
    EXPECT_EQ(KAV_COM_BLOCK_INSTANCE_GET_IDENTIFIER_2(node, nullptr), written);
  }
}

// --------------------------------------------------- in-place assignments

TEST(Assignments, AreSeenByEveryHolderAndKeepTheConstructor) {
  // One instance is held three times: as the head of `one`, as the head of `other`, and once more
  // through the tail of `other`, which is `one`. Assignments made through `instance` after the
  // lists exist must show through both lists, without rebuilding either.
  KAV_COM_BLOCK_INSTANCE instance = inout_com_instance("b");
  KAV_COM_BLOCK_INSTANCE_LIST one =
      KAV_ADT_COM_BLOCK_INSTANCE_LIST(instance, KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST());
  KAV_COM_BLOCK_INSTANCE_LIST other = KAV_ADT_COM_BLOCK_INSTANCE_LIST(instance, one);

  KAV_COM_BLOCK_INSTANCE_ASSIGN_NAT_1(instance, 6);
  KAV_COM_BLOCK_INSTANCE_ASSIGN_NAT_2(instance, 8);

  // Only the two numbers have changed, to 6 and 8. The tag, the argument lists and both
  // identifiers are as they were built, so the whole text also shows that no neighbouring field
  // was overwritten.
  const char* expected =
      "KAV_COM_INOUT_BLOCK_INSTANCE (KAV_IDENTIFIER (b, , 0), KAV_NIL_CONST_ARGUMENTS, "
      "KAV_NIL_SYS_ARGUMENT_LIST, KAV_NIL_SYS_ARGUMENT_LIST, 6, 8, KAV_IDENTIFIER (b, , 0))";
  for (KAV_COM_BLOCK_INSTANCE_LIST holder : {one, other}) {
    KAV_COM_BLOCK_INSTANCE seen = holder->COM_BLOCK_INSTANCE_LIST.head;
    EXPECT_EQ(seen->tag, KAV_COM_INOUT_BLOCK_INSTANCE_TAG);
    EXPECT_EQ(str(KAV_COM_BLOCK_INSTANCE_TO_STRING(seen)), expected);
  }
  // A node field can be replaced as well as a number. The list cells still refer to the same
  // instance, so reading the name through the head of `other` gives the new identifier.
  KAV_COM_BLOCK_INSTANCE_ASSIGN_1(instance, identifier("b_2"));
  EXPECT_EQ(str(KAV_IDENTIFIER_TO_STRING(
                other->COM_BLOCK_INSTANCE_LIST.head->COM_INOUT_BLOCK_INSTANCE.instance)),
            "KAV_IDENTIFIER (b_2, , 0)");
}

// The flag is the fifth field of the if statement, the fourth of the case statement and the second
// of the select statement. One assignment function must find it in all three by the tag.
TEST(Assignments, OfASharedFieldStoreItWhereverItLies) {
  struct Case {
    const char* what;
    KAV_BASIC_STATEMENT statement;
  };
  const Case cases[] = {
      {"if", KAV_ADT_BASIC_IF_STATEMENT(nullptr, nullptr, KAV_ADT_ELSIF_STATEMENT_NIL_LIST(),
                                        KAV_ADT_ELSE_NIL_STATEMENT(), 0)},
      {"case", KAV_ADT_BASIC_CASE_STATEMENT(nullptr, nullptr, KAV_ADT_NIL_TYPE_LIST(), 0)},
      {"select", KAV_ADT_BASIC_SELECT_STATEMENT(KAV_ADT_NIL_SELECT_ITEM_LIST(), 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The statement is wrapped and put into a list before the assignment. The value read back
    // below therefore comes through the holder, which shows that the node was changed in place and
    // not replaced.
    KAV_SELECT_ITEM_LIST holder = KAV_ADT_SELECT_ITEM_LIST(KAV_ADT_BASIC_STATEMENT(c.statement, 0),
                                                           KAV_ADT_NIL_SELECT_ITEM_LIST());
    KAV_BASIC_STATEMENT_ASSIGN_FLAG(c.statement, 1);
    KAV_BASIC_STATEMENT seen = holder->SELECT_ITEM_LIST.head->BASIC_STATEMENT.basic;
    EXPECT_EQ(KAV_BASIC_STATEMENT_GET_FLAG(seen, nullptr), 1);
  }

  // The same sharing with a record, which has a single constructor: the variable is the head of
  // both lists, and since `a` is the tail of `b`, the text of `b` must show the new number 4
  // twice.
  KAV_VARIABLE variable = KAV_ADT_VARIABLE(identifier("v"), 0);
  KAV_VARIABLE_LIST a = KAV_ADT_VARIABLE_LIST(variable, KAV_ADT_NIL_VARIABLE_LIST());
  KAV_VARIABLE_LIST b = KAV_ADT_VARIABLE_LIST(variable, a);
  KAV_VARIABLE_ASSIGN_2(variable, 4);
  EXPECT_EQ(a->VARIABLE_LIST.head->No, 4u);
  EXPECT_EQ(str(KAV_VARIABLE_LIST_TO_STRING(b)),
            "KAV_VARIABLE_LIST (KAV_VARIABLE (KAV_IDENTIFIER (v, , 0), 4), KAV_VARIABLE_LIST "
            "(KAV_VARIABLE (KAV_IDENTIFIER (v, , 0), 4), KAV_NIL_VARIABLE_LIST))");
}

// The text "name (f1, f2, ...)" with field `number` (counted from 1) replaced.
std::string with_field(const char* name, std::vector<std::string> fields, size_t number,
                       const std::string& text) {
  // The vector is taken by value, so the caller's list of start texts stays as it was and can
  // serve the next row. The number counts from 1, and at() throws if it is 0 or beyond the last
  // field. Example: with_field("KAV_SYSTEM", system, 5, "7") gives "KAV_SYSTEM (?, ?, ?, ?, 7, ?,
  // ?, FALSE)".
  fields.at(number - 1) = text;
  std::string out = std::string(name) + " (";
  for (size_t i = 0; i < fields.size(); ++i) out += (i == 0 ? "" : ", ") + fields[i];
  return out + ")";
}

// The text of `node` after the in-place assignment of `value`.
template <typename T, typename V>
std::string after(T node, void (*assign)(T, V), std::type_identity_t<V> value,
                  ADT_STRING (*to_string)(T)) {
  // The value parameter is declared through type_identity_t, which takes it out of deduction: V
  // comes from the assignment function alone. The tables can then pass a plain 7 for a number or
  // "Main" for a string, which would otherwise deduce another type and fail to compile.
  assign(node, value);
  return str(to_string(node));
}

struct AssignmentCase {
  // Used only to name the row in a failure message. The assignment itself has already run when the
  // row was built.
  const char* assignment;
  std::string text;
  std::string expected;
};

// Fresh nodes with absent node fields, 0, false and absent strings.
KAV_PROGRAM bare_program() {
  // Sixteen node fields and a last string field. An absent node prints as "?", an absent string as
  // "null", so the expected text of this program is sixteen question marks followed by "null".
  return KAV_ADT_PROGRAM(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
}
KAV_SYSTEM bare_system() {
  // The fifth field is a number and the eighth a flag, so the start text is "?" in six places, "0"
  // in the fifth and "FALSE" in the eighth.
  return KAV_ADT_SYSTEM(nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0);
}
KAV_BLOCK bare_block() {
  // Eleven fields with the number in the sixth place, one later than in the system, the
  // environment and the medium.
  return KAV_ADT_BLOCK(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
}
KAV_ENVIRONMENT bare_environment() {
  // Nine fields with the number in the fifth place. The medium below has the same shape, which is
  // why the expected texts of both are built from one vector.
  return KAV_ADT_ENVIRONMENT(nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                             nullptr);
}
KAV_MEDIUM bare_medium() {
  return KAV_ADT_MEDIUM(nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
}
KAV_INSTANCE_IDENTIFIER bare_instance_identifier() {
  // One node field, three numbers and a flag: "KAV_INSTANCE_IDENTIFIER (?, 0, 0, 0, FALSE)". The
  // three numbers start equal, so a value stored in the wrong one would show as a 7 in the wrong
  // place.
  return KAV_ADT_INSTANCE_IDENTIFIER(nullptr, 0, 0, 0, 0);
}
KAV_ENV_INSTANCE bare_env_instance() {
  // Same shape as the medium instance and the communication instance: three node fields, two
  // numbers, then a node field. All three share one vector of start texts.
  return KAV_ADT_ENV_INSTANCE(nullptr, nullptr, nullptr, 0, 0, nullptr);
}
KAV_MEDIUM_INSTANCE bare_medium_instance() {
  return KAV_ADT_MEDIUM_INSTANCE(nullptr, nullptr, nullptr, 0, 0, nullptr);
}
KAV_COM_BLOCK_INSTANCE bare_com_inout_instance() {
  // Has one node field more before the numbers than the other instances, so its numbers are the
  // fields five and six, not four and five.
  return KAV_ADT_COM_INOUT_BLOCK_INSTANCE(nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr);
}
KAV_STATEMENT bare_signal() {
  // The fourth field is a string and prints as "null", unlike the absent nodes in the first two
  // fields.
  return KAV_ADT_SIGNAL_STATEMENT(nullptr, nullptr, 0, nullptr, 0);
}
KAV_BASIC_STATEMENT bare_call() {
  return KAV_ADT_BASIC_CALL_STATEMENT(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}
KAV_BASIC_STATEMENT bare_case() {
  return KAV_ADT_BASIC_CASE_STATEMENT(nullptr, nullptr, nullptr, 0);
}
KAV_BASIC_EXPRESSION bare_call_operand() {
  // The last three arguments look alike here but are a number and two flags, as their start texts
  // "0", "FALSE" and "FALSE" show.
  return KAV_ADT_BASIC_EXPRESSION_CALL(nullptr, nullptr, 0, 0, 0);
}
KAV_EXTERNAL_PRAGMA bare_plom_pragma() {
  return KAV_ADT_PLOM_EXTERNAL_PRAGMA(nullptr, nullptr, nullptr);
}

// Each row takes a fresh bare node, makes one assignment and compares the complete text of the
// node. Comparing all fields catches an assignment that stores to the wrong place as well as one
// that also disturbs a neighbour or the tag. The values 7, TRUE and the nil nodes differ from the
// start values 0, FALSE and "?", so an assignment that did nothing would fail too.
TEST(Assignments, EachReplacesTheFieldOfItsNumber) {
  // The sixteen node fields of the program; the root name, a string, is appended to the copy
  // below, because its absent form is "null" and not "?".
  const std::vector<std::string> program(16, "?");
  std::vector<std::string> program_fields = program;
  program_fields.push_back("null");
  // These vectors hold the texts of the untouched fields in constructor order. They must follow
  // the bare nodes above: a field added there needs an entry here at the same place, or the rows
  // of that type fail.
  const std::vector<std::string> system = {"?", "?", "?", "?", "0", "?", "?", "FALSE"};
  const std::vector<std::string> block = {"?", "?", "?", "?", "?", "0", "?", "?", "?", "?", "?"};
  const std::vector<std::string> component = {"?", "?", "?", "?", "0", "?", "?", "?", "?"};
  const std::vector<std::string> instance = {"?", "?", "?", "0", "0", "?"};
  const std::vector<std::string> com_inout = {"?", "?", "?", "?", "0", "0", "?"};
  const std::vector<std::string> call = {"?", "?", "?", "?", "?", "?", "?"};
  const std::vector<std::string> call_operand = {"?", "?", "0", "FALSE", "FALSE"};
  const std::string nat_type = "KAV_BASIC_TYPE_NAT";
  const std::string named = "KAV_IDENTIFIER (b_1, , 0)";
  // One variable record is stored into the arguments of several rows. Sharing it is harmless
  // because those rows assign the argument's reference to it and do not change the record itself.
  KAV_TYPE_VAR formal =
      KAV_ADT_VAR("x", KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_OPT_INITIALIZATION());
  const std::string formal_text =
      "KAV_TYPE_VAR (x, KAV_BASIC_TYPE_NAT, KAV_NIL_OPT_INITIALIZATION)";

  // Building the table runs each assignment, so the loop below only compares. Where an assignment
  // serves several constructors, some have a row of their own, since the field may lie elsewhere
  // in each. Some absent fields print with their wrapper, as "KAV_EXPRESSION (?)" or "KAV_BODY
  // (?)", and a plain "?" in those places would not match.
  const AssignmentCase cases[] = {
      // The program's tables and root name.
      {"KAV_PROGRAM_ASSIGN_4",
       after(bare_program(), KAV_PROGRAM_ASSIGN_4, KAV_ADT_NIL_CHANNEL_LIST(),
             KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 4, "KAV_NIL_CHANNEL_LIST")},
      {"KAV_PROGRAM_ASSIGN_5",
       after(bare_program(), KAV_PROGRAM_ASSIGN_5, KAV_ADT_NIL_PARAM_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 5, "KAV_NIL_PARAM_LIST")},
      {"KAV_PROGRAM_ASSIGN_6",
       after(bare_program(), KAV_PROGRAM_ASSIGN_6, KAV_ADT_NIL_MEM_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 6, "KAV_NIL_MEM_LIST")},
      {"KAV_PROGRAM_ASSIGN_7",
       after(bare_program(), KAV_PROGRAM_ASSIGN_7, KAV_ADT_NIL_CST_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 7, "KAV_NIL_CST_LIST")},
      {"KAV_PROGRAM_ASSIGN_8",
       after(bare_program(), KAV_PROGRAM_ASSIGN_8, KAV_ADT_NIL_CALL_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 8, "KAV_NIL_CALL_LIST")},
      {"KAV_PROGRAM_ASSIGN_9",
       after(bare_program(), KAV_PROGRAM_ASSIGN_9, KAV_ADT_NIL_TYPE_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 9, "KAV_NIL_TYPE_LIST")},
      {"KAV_PROGRAM_ASSIGN_10",
       after(bare_program(), KAV_PROGRAM_ASSIGN_10, KAV_ADT_NIL_MEM_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 10, "KAV_NIL_MEM_LIST")},
      {"KAV_PROGRAM_ASSIGN_11",
       after(bare_program(), KAV_PROGRAM_ASSIGN_11, KAV_ADT_NIL_MEM_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 11, "KAV_NIL_MEM_LIST")},
      {"KAV_PROGRAM_ASSIGN_12",
       after(bare_program(), KAV_PROGRAM_ASSIGN_12, KAV_ADT_NIL_MEM_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 12, "KAV_NIL_MEM_LIST")},
      {"KAV_PROGRAM_ASSIGN_13",
       after(bare_program(), KAV_PROGRAM_ASSIGN_13, KAV_ADT_NIL_MEM_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 13, "KAV_NIL_MEM_LIST")},
      {"KAV_PROGRAM_ASSIGN_14",
       after(bare_program(), KAV_PROGRAM_ASSIGN_14, KAV_ADT_NIL_MEM_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 14, "KAV_NIL_MEM_LIST")},
      {"KAV_PROGRAM_ASSIGN_15",
       after(bare_program(), KAV_PROGRAM_ASSIGN_15, KAV_ADT_NIL_MEM_LIST(), KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 15, "KAV_NIL_MEM_LIST")},
      {"KAV_PROGRAM_ASSIGN_16",
       after(bare_program(), KAV_PROGRAM_ASSIGN_16, KAV_ADT_NIL_STRING_LIST(),
             KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 16, "KAV_NIL_STRING_LIST")},
      {"KAV_PROGRAM_ASSIGN_17",
       after(bare_program(), KAV_PROGRAM_ASSIGN_17, "Main", KAV_PROGRAM_TO_STRING),
       with_field("KAV_PROGRAM", program_fields, 17, "Main")},

      // Systems, blocks, environments and media.
      {"KAV_SYSTEM_ASSIGN_5", after(bare_system(), KAV_SYSTEM_ASSIGN_5, 7, KAV_SYSTEM_TO_STRING),
       with_field("KAV_SYSTEM", system, 5, "7")},
      {"KAV_SYSTEM_ASSIGN_6",
       after(bare_system(), KAV_SYSTEM_ASSIGN_6, KAV_ADT_NIL_INST_LIST(), KAV_SYSTEM_TO_STRING),
       with_field("KAV_SYSTEM", system, 6, "KAV_NIL_INST_LIST")},
      {"KAV_SYSTEM_ASSIGN_7",
       after(bare_system(), KAV_SYSTEM_ASSIGN_7, KAV_ADT_NIL_STRING_LIST(), KAV_SYSTEM_TO_STRING),
       with_field("KAV_SYSTEM", system, 7, "KAV_NIL_STRING_LIST")},
      {"KAV_SYSTEM_ASSIGN_8", after(bare_system(), KAV_SYSTEM_ASSIGN_8, 1, KAV_SYSTEM_TO_STRING),
       with_field("KAV_SYSTEM", system, 8, "TRUE")},
      {"KAV_BLOCK_ASSIGN_3",
       after(bare_block(), KAV_BLOCK_ASSIGN_3, KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(),
             KAV_BLOCK_TO_STRING),
       with_field("KAV_BLOCK", block, 3, "KAV_BLOCK_NIL_INOUT_PARAMETERS")},
      {"KAV_BLOCK_ASSIGN_4",
       after(bare_block(), KAV_BLOCK_ASSIGN_4, KAV_ADT_BLOCK_NIL_COM_PARAMETERS(),
             KAV_BLOCK_TO_STRING),
       with_field("KAV_BLOCK", block, 4, "KAV_BLOCK_NIL_COM_PARAMETERS")},
      {"KAV_BLOCK_ASSIGN_6", after(bare_block(), KAV_BLOCK_ASSIGN_6, 7, KAV_BLOCK_TO_STRING),
       with_field("KAV_BLOCK", block, 6, "7")},
      {"KAV_BLOCK_ASSIGN_7",
       after(bare_block(), KAV_BLOCK_ASSIGN_7, KAV_ADT_NIL_INST_LIST(), KAV_BLOCK_TO_STRING),
       with_field("KAV_BLOCK", block, 7, "KAV_NIL_INST_LIST")},
      {"KAV_BLOCK_ASSIGN_8",
       after(bare_block(), KAV_BLOCK_ASSIGN_8, KAV_ADT_NIL_MEM_LIST(), KAV_BLOCK_TO_STRING),
       with_field("KAV_BLOCK", block, 8, "KAV_NIL_MEM_LIST")},
      {"KAV_BLOCK_ASSIGN_9",
       after(bare_block(), KAV_BLOCK_ASSIGN_9, KAV_ADT_NIL_CST_LIST(), KAV_BLOCK_TO_STRING),
       with_field("KAV_BLOCK", block, 9, "KAV_NIL_CST_LIST")},
      {"KAV_BLOCK_ASSIGN_10",
       after(bare_block(), KAV_BLOCK_ASSIGN_10, KAV_ADT_NIL_STRING_LIST(), KAV_BLOCK_TO_STRING),
       with_field("KAV_BLOCK", block, 10, "KAV_NIL_STRING_LIST")},
      {"KAV_BLOCK_ASSIGN_11",
       after(bare_block(), KAV_BLOCK_ASSIGN_11, KAV_ADT_NIL_STRING_LIST(), KAV_BLOCK_TO_STRING),
       with_field("KAV_BLOCK", block, 11, "KAV_NIL_STRING_LIST")},
      {"KAV_ENVIRONMENT_ASSIGN_3",
       after(bare_environment(), KAV_ENVIRONMENT_ASSIGN_3, KAV_ADT_NIL_ENV_PARAMETERS(),
             KAV_ENVIRONMENT_TO_STRING),
       with_field("KAV_ENVIRONMENT", component, 3, "KAV_NIL_ENV_PARAMETERS")},
      {"KAV_ENVIRONMENT_ASSIGN_5",
       after(bare_environment(), KAV_ENVIRONMENT_ASSIGN_5, 7, KAV_ENVIRONMENT_TO_STRING),
       with_field("KAV_ENVIRONMENT", component, 5, "7")},
      {"KAV_ENVIRONMENT_ASSIGN_6",
       after(bare_environment(), KAV_ENVIRONMENT_ASSIGN_6, KAV_ADT_NIL_INST_LIST(),
             KAV_ENVIRONMENT_TO_STRING),
       with_field("KAV_ENVIRONMENT", component, 6, "KAV_NIL_INST_LIST")},
      {"KAV_ENVIRONMENT_ASSIGN_7",
       after(bare_environment(), KAV_ENVIRONMENT_ASSIGN_7, KAV_ADT_NIL_MEM_LIST(),
             KAV_ENVIRONMENT_TO_STRING),
       with_field("KAV_ENVIRONMENT", component, 7, "KAV_NIL_MEM_LIST")},
      {"KAV_ENVIRONMENT_ASSIGN_8",
       after(bare_environment(), KAV_ENVIRONMENT_ASSIGN_8, KAV_ADT_NIL_CST_LIST(),
             KAV_ENVIRONMENT_TO_STRING),
       with_field("KAV_ENVIRONMENT", component, 8, "KAV_NIL_CST_LIST")},
      {"KAV_ENVIRONMENT_ASSIGN_9",
       after(bare_environment(), KAV_ENVIRONMENT_ASSIGN_9, KAV_ADT_NIL_STRING_LIST(),
             KAV_ENVIRONMENT_TO_STRING),
       with_field("KAV_ENVIRONMENT", component, 9, "KAV_NIL_STRING_LIST")},
      {"KAV_MEDIUM_ASSIGN_3",
       after(bare_medium(), KAV_MEDIUM_ASSIGN_3, KAV_ADT_MEDIUM_NIL_COM_PARAMETERS(),
             KAV_MEDIUM_TO_STRING),
       with_field("KAV_MEDIUM", component, 3, "KAV_MEDIUM_NIL_COM_PARAMETERS")},
      {"KAV_MEDIUM_ASSIGN_4",
       after(bare_medium(), KAV_MEDIUM_ASSIGN_4,
             KAV_ADT_MEDIUM_CONTENTS(nullptr, KAV_ADT_NIL_SHORT_MEDIUM_LIST()),
             KAV_MEDIUM_TO_STRING),
       with_field("KAV_MEDIUM", component, 4,
                  "KAV_MEDIUM_CONTENTS (?, KAV_NIL_SHORT_MEDIUM_LIST)")},
      {"KAV_MEDIUM_ASSIGN_5", after(bare_medium(), KAV_MEDIUM_ASSIGN_5, 7, KAV_MEDIUM_TO_STRING),
       with_field("KAV_MEDIUM", component, 5, "7")},
      {"KAV_MEDIUM_ASSIGN_6",
       after(bare_medium(), KAV_MEDIUM_ASSIGN_6, KAV_ADT_NIL_INST_LIST(), KAV_MEDIUM_TO_STRING),
       with_field("KAV_MEDIUM", component, 6, "KAV_NIL_INST_LIST")},
      {"KAV_MEDIUM_ASSIGN_7",
       after(bare_medium(), KAV_MEDIUM_ASSIGN_7, KAV_ADT_NIL_MEM_LIST(), KAV_MEDIUM_TO_STRING),
       with_field("KAV_MEDIUM", component, 7, "KAV_NIL_MEM_LIST")},
      {"KAV_MEDIUM_ASSIGN_8",
       after(bare_medium(), KAV_MEDIUM_ASSIGN_8, KAV_ADT_NIL_CST_LIST(), KAV_MEDIUM_TO_STRING),
       with_field("KAV_MEDIUM", component, 8, "KAV_NIL_CST_LIST")},
      {"KAV_MEDIUM_ASSIGN_9",
       after(bare_medium(), KAV_MEDIUM_ASSIGN_9, KAV_ADT_NIL_STRING_LIST(), KAV_MEDIUM_TO_STRING),
       with_field("KAV_MEDIUM", component, 9, "KAV_NIL_STRING_LIST")},

      // Type definitions and type expressions.
      {"KAV_TYPE_DEFINITION_ASSIGN_3",
       after(KAV_ADT_TYPE_DEF(nullptr, nullptr, 0), KAV_TYPE_DEFINITION_ASSIGN_3, 7,
             KAV_TYPE_DEFINITION_TO_STRING),
       "KAV_TYPE_DEFINITION (?, ?, 7)"},
      {"KAV_TYPE_EXPRESSION_ASSIGN_3 of a range",
       after(KAV_ADT_TYPE_EXPRESSION_RANGE(nullptr, nullptr, KAV_ADT_BASIC_TYPE_BOOL()),
             KAV_TYPE_EXPRESSION_ASSIGN_3, KAV_ADT_BASIC_TYPE_NAT(), KAV_TYPE_EXPRESSION_TO_STRING),
       "KAV_TYPE_EXPRESSION_RANGE (?, ?, " + nat_type + ")"},
      {"KAV_TYPE_EXPRESSION_ASSIGN_3 of an array",
       after(KAV_ADT_TYPE_EXPRESSION_ARRAY(nullptr, nullptr, KAV_ADT_BASIC_TYPE_BOOL()),
             KAV_TYPE_EXPRESSION_ASSIGN_3, KAV_ADT_BASIC_TYPE_NAT(), KAV_TYPE_EXPRESSION_TO_STRING),
       "KAV_TYPE_EXPRESSION_ARRAY (?, ?, " + nat_type + ")"},

      // Contents.
      {"KAV_BLOCK_MEDIUM_ENV_CONTENTS_ASSIGN_1",
       after(KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(nullptr, nullptr, nullptr, nullptr),
             KAV_BLOCK_MEDIUM_ENV_CONTENTS_ASSIGN_1, KAV_ADT_NIL_INSTANCE_LIST(),
             KAV_BLOCK_MEDIUM_ENV_CONTENTS_TO_STRING),
       "KAV_BLOCK_MEDIUM_ENV_CONTENTS (KAV_NIL_INSTANCE_LIST, ?, KAV_BODY (?), ?)"},
      {"KAV_BLOCK_MEDIUM_ENV_CONTENTS_ASSIGN_4",
       after(KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(nullptr, nullptr, nullptr, nullptr),
             KAV_BLOCK_MEDIUM_ENV_CONTENTS_ASSIGN_4, KAV_ADT_NIL_VAR_LIST(),
             KAV_BLOCK_MEDIUM_ENV_CONTENTS_TO_STRING),
       "KAV_BLOCK_MEDIUM_ENV_CONTENTS (?, ?, KAV_BODY (?), KAV_NIL_VAR_LIST)"},
      {"KAV_SYSTEM_CONTENTS_ASSIGN_1",
       after(KAV_ADT_SYSTEM_CONTENTS(nullptr, nullptr, nullptr, nullptr, nullptr),
             KAV_SYSTEM_CONTENTS_ASSIGN_1, KAV_ADT_NIL_INSTANCE_LIST(),
             KAV_SYSTEM_CONTENTS_TO_STRING),
       "KAV_SYSTEM_CONTENTS (KAV_NIL_INSTANCE_LIST, ?, KAV_NETWORK_SPEC (?), ?, ?)"},

      // Instance declarations, instance identifiers and instances of a network.
      {"KAV_INSTANCE_DECLARATION_ASSIGN_4",
       after(KAV_ADT_INSTANCE_DECLARATION(nullptr, nullptr, nullptr, 0, 0),
             KAV_INSTANCE_DECLARATION_ASSIGN_4, 7, KAV_INSTANCE_DECLARATION_TO_STRING),
       "KAV_INSTANCE_DECLARATION (?, ?, ?, 7, FALSE)"},
      {"KAV_INSTANCE_IDENTIFIER_ASSIGN_2",
       after(bare_instance_identifier(), KAV_INSTANCE_IDENTIFIER_ASSIGN_2, 7,
             KAV_INSTANCE_IDENTIFIER_TO_STRING),
       "KAV_INSTANCE_IDENTIFIER (?, 7, 0, 0, FALSE)"},
      {"KAV_INSTANCE_IDENTIFIER_ASSIGN_3",
       after(bare_instance_identifier(), KAV_INSTANCE_IDENTIFIER_ASSIGN_3, 7,
             KAV_INSTANCE_IDENTIFIER_TO_STRING),
       "KAV_INSTANCE_IDENTIFIER (?, 0, 7, 0, FALSE)"},
      {"KAV_INSTANCE_IDENTIFIER_ASSIGN_4",
       after(bare_instance_identifier(), KAV_INSTANCE_IDENTIFIER_ASSIGN_4, 7,
             KAV_INSTANCE_IDENTIFIER_TO_STRING),
       "KAV_INSTANCE_IDENTIFIER (?, 0, 0, 7, FALSE)"},
      {"KAV_INSTANCE_IDENTIFIER_ASSIGN_5",
       after(bare_instance_identifier(), KAV_INSTANCE_IDENTIFIER_ASSIGN_5, 1,
             KAV_INSTANCE_IDENTIFIER_TO_STRING),
       "KAV_INSTANCE_IDENTIFIER (?, 0, 0, 0, TRUE)"},
      {"KAV_COM_BLOCK_INSTANCE_ASSIGN_1",
       after(bare_com_inout_instance(), KAV_COM_BLOCK_INSTANCE_ASSIGN_1, identifier("b_1"),
             KAV_COM_BLOCK_INSTANCE_TO_STRING),
       with_field("KAV_COM_INOUT_BLOCK_INSTANCE", com_inout, 1, named)},
      {"KAV_COM_BLOCK_INSTANCE_ASSIGN_NAT_1",
       after(bare_com_inout_instance(), KAV_COM_BLOCK_INSTANCE_ASSIGN_NAT_1, 7,
             KAV_COM_BLOCK_INSTANCE_TO_STRING),
       with_field("KAV_COM_INOUT_BLOCK_INSTANCE", com_inout, 5, "7")},
      {"KAV_COM_BLOCK_INSTANCE_ASSIGN_NAT_2",
       after(bare_com_inout_instance(), KAV_COM_BLOCK_INSTANCE_ASSIGN_NAT_2, 7,
             KAV_COM_BLOCK_INSTANCE_TO_STRING),
       with_field("KAV_COM_INOUT_BLOCK_INSTANCE", com_inout, 6, "7")},
      {"KAV_COM_BLOCK_INSTANCE_ASSIGN_NAT_2 of a communication instance",
       after(KAV_ADT_COM_BLOCK_INSTANCE(nullptr, nullptr, nullptr, 0, 0, nullptr),
             KAV_COM_BLOCK_INSTANCE_ASSIGN_NAT_2, 7, KAV_COM_BLOCK_INSTANCE_TO_STRING),
       with_field("KAV_COM_BLOCK_INSTANCE", instance, 5, "7")},
      {"KAV_ENV_INSTANCE_ASSIGN_1",
       after(bare_env_instance(), KAV_ENV_INSTANCE_ASSIGN_1, identifier("b_1"),
             KAV_ENV_INSTANCE_TO_STRING),
       with_field("KAV_ENV_INSTANCE", instance, 1, named)},
      {"KAV_ENV_INSTANCE_ASSIGN_4",
       after(bare_env_instance(), KAV_ENV_INSTANCE_ASSIGN_4, 7, KAV_ENV_INSTANCE_TO_STRING),
       with_field("KAV_ENV_INSTANCE", instance, 4, "7")},
      {"KAV_ENV_INSTANCE_ASSIGN_5",
       after(bare_env_instance(), KAV_ENV_INSTANCE_ASSIGN_5, 7, KAV_ENV_INSTANCE_TO_STRING),
       with_field("KAV_ENV_INSTANCE", instance, 5, "7")},
      {"KAV_MEDIUM_INSTANCE_ASSIGN_1",
       after(bare_medium_instance(), KAV_MEDIUM_INSTANCE_ASSIGN_1, identifier("b_1"),
             KAV_MEDIUM_INSTANCE_TO_STRING),
       with_field("KAV_MEDIUM_INSTANCE", instance, 1, named)},
      {"KAV_MEDIUM_INSTANCE_ASSIGN_4",
       after(bare_medium_instance(), KAV_MEDIUM_INSTANCE_ASSIGN_4, 7,
             KAV_MEDIUM_INSTANCE_TO_STRING),
       with_field("KAV_MEDIUM_INSTANCE", instance, 4, "7")},
      {"KAV_MEDIUM_INSTANCE_ASSIGN_5",
       after(bare_medium_instance(), KAV_MEDIUM_INSTANCE_ASSIGN_5, 7,
             KAV_MEDIUM_INSTANCE_TO_STRING),
       with_field("KAV_MEDIUM_INSTANCE", instance, 5, "7")},

      // External pragmas and parameter groups.
      {"KAV_C_EXTERNAL_PRAGMA_ASSIGN_2",
       after(KAV_ADT_C_EXTERNAL_PRAGMA(nullptr, 0), KAV_C_EXTERNAL_PRAGMA_ASSIGN_2, 1,
             KAV_EXTERNAL_PRAGMA_TO_STRING),
       "KAV_C_EXTERNAL_PRAGMA (null, TRUE)"},
      {"KAV_PLOM_EXTERNAL_PRAGMA_ASSIGN_2",
       after(bare_plom_pragma(), KAV_PLOM_EXTERNAL_PRAGMA_ASSIGN_2, KAV_ADT_NIL_PARAM_LIST(),
             KAV_EXTERNAL_PRAGMA_TO_STRING),
       "KAV_PLOM_EXTERNAL_PRAGMA (null, KAV_NIL_PARAM_LIST, ?)"},
      {"KAV_PLOM_EXTERNAL_PRAGMA_ASSIGN_3",
       after(bare_plom_pragma(), KAV_PLOM_EXTERNAL_PRAGMA_ASSIGN_3, KAV_ADT_NIL_PARAM_LIST(),
             KAV_EXTERNAL_PRAGMA_TO_STRING),
       "KAV_PLOM_EXTERNAL_PRAGMA (null, ?, KAV_NIL_PARAM_LIST)"},
      {"KAV_RECEIVE_PARAMETERS_ASSIGN_2",
       after(KAV_ADT_RECEIVE_PARAMETERS(nullptr, 0), KAV_RECEIVE_PARAMETERS_ASSIGN_2, 7,
             KAV_RECEIVE_PARAMETERS_TO_STRING),
       "KAV_RECEIVE_PARAMETERS (?, 7)"},
      {"KAV_SEND_PARAMETERS_ASSIGN_2",
       after(KAV_ADT_SEND_PARAMETERS(nullptr, 0), KAV_SEND_PARAMETERS_ASSIGN_2, 7,
             KAV_SEND_PARAMETERS_TO_STRING),
       "KAV_SEND_PARAMETERS (?, 7)"},
      {"KAV_INOUT_PARAMETERS_NON_INIT_ASSIGN_2 of an output group",
       after(KAV_ADT_INOUT_OUTPUT_PARAMETERS_NON_INIT(nullptr, 0),
             KAV_INOUT_PARAMETERS_NON_INIT_ASSIGN_2, 7, KAV_INOUT_PARAMETERS_NON_INIT_TO_STRING),
       "KAV_INOUT_OUTPUT_PARAMETERS_NON_INIT (?, 7)"},
      {"KAV_MEDIUM_COM_PARAMETERS_LIST_ASSIGN_3",
       after(KAV_ADT_MEDIUM_COM_PARAMETERS_LIST(nullptr, nullptr, nullptr),
             KAV_MEDIUM_COM_PARAMETERS_LIST_ASSIGN_3, "g",
             KAV_MEDIUM_COM_PARAMETERS_LIST_TO_STRING),
       "KAV_MEDIUM_COM_PARAMETERS_LIST (?, ?, g)"},
      {"KAV_ENV_PARAMETERS_LIST_ASSIGN_3 of an activation group",
       after(KAV_ADT_ENV_ACTIVE_PARAMETERS_LIST(nullptr, nullptr, nullptr),
             KAV_ENV_PARAMETERS_LIST_ASSIGN_3, "g", KAV_ENV_PARAMETERS_LIST_TO_STRING),
       "KAV_ENV_ACTIVE_PARAMETERS_LIST (?, ?, g)"},
      {"KAV_SYSTEM_INOUT_PARAMETERS_LIST_ASSIGN_2",
       after(KAV_ADT_SYSTEM_INOUT_PARAMETERS_LIST(nullptr, nullptr),
             KAV_SYSTEM_INOUT_PARAMETERS_LIST_ASSIGN_2, KAV_ADT_NIL_VAR_LIST(),
             KAV_SYSTEM_INOUT_PARAMETERS_LIST_TO_STRING),
       "KAV_SYSTEM_INOUT_PARAMETERS_LIST (?, KAV_NIL_VAR_LIST)"},

      // Statements.
      {"KAV_STATEMENT_ASSIGN_FLAG of a sequence",
       after(KAV_ADT_SEQUENCE_STATEMENT(nullptr, nullptr, 0), KAV_STATEMENT_ASSIGN_FLAG, 1,
             KAV_STATEMENT_TO_STRING),
       "KAV_SEQUENCE_STATEMENT (?, ?, TRUE)"},
      {"KAV_STATEMENT_ASSIGN_FLAG of a basic statement",
       after(KAV_ADT_BASIC_STATEMENT(nullptr, 0), KAV_STATEMENT_ASSIGN_FLAG, 1,
             KAV_STATEMENT_TO_STRING),
       "KAV_BASIC_STATEMENT (?, TRUE)"},
      {"KAV_SIGNAL_STATEMENT_ASSIGN_3",
       after(bare_signal(), KAV_SIGNAL_STATEMENT_ASSIGN_3, 7, KAV_STATEMENT_TO_STRING),
       "KAV_SIGNAL_STATEMENT (?, ?, 7, null, FALSE)"},
      {"KAV_SIGNAL_STATEMENT_ASSIGN_4",
       after(bare_signal(), KAV_SIGNAL_STATEMENT_ASSIGN_4, "_x", KAV_STATEMENT_TO_STRING),
       "KAV_SIGNAL_STATEMENT (?, ?, 0, _x, FALSE)"},
      {"KAV_SIGNAL_STATEMENT_ASSIGN_5",
       after(bare_signal(), KAV_SIGNAL_STATEMENT_ASSIGN_5, 1, KAV_STATEMENT_TO_STRING),
       "KAV_SIGNAL_STATEMENT (?, ?, 0, null, TRUE)"},
      {"KAV_BASIC_STATEMENT_ASSIGN_FLAG of an if statement",
       after(KAV_ADT_BASIC_IF_STATEMENT(nullptr, nullptr, nullptr, nullptr, 0),
             KAV_BASIC_STATEMENT_ASSIGN_FLAG, 1, KAV_BASIC_STATEMENT_TO_STRING),
       "KAV_BASIC_IF_STATEMENT (KAV_EXPRESSION (?), ?, ?, ?, TRUE)"},
      {"KAV_BASIC_STATEMENT_ASSIGN_FLAG of a case statement",
       after(bare_case(), KAV_BASIC_STATEMENT_ASSIGN_FLAG, 1, KAV_BASIC_STATEMENT_TO_STRING),
       "KAV_BASIC_CASE_STATEMENT (?, ?, ?, TRUE)"},
      {"KAV_BASIC_ARRAY_STATEMENT_ASSIGN_4",
       after(KAV_ADT_BASIC_ARRAY_STATEMENT(nullptr, nullptr, nullptr, 0),
             KAV_BASIC_ARRAY_STATEMENT_ASSIGN_4, 1, KAV_BASIC_STATEMENT_TO_STRING),
       "KAV_BASIC_ARRAY_STATEMENT (?, KAV_EXPRESSION (?), KAV_EXPRESSION (?), TRUE)"},
      {"KAV_BASIC_CASE_STATEMENT_ASSIGN_3",
       after(bare_case(), KAV_BASIC_CASE_STATEMENT_ASSIGN_3, KAV_ADT_NIL_TYPE_LIST(),
             KAV_BASIC_STATEMENT_TO_STRING),
       "KAV_BASIC_CASE_STATEMENT (?, ?, KAV_NIL_TYPE_LIST, FALSE)"},
      {"KAV_BASIC_CALL_STATEMENT_ASSIGN_1",
       after(bare_call(), KAV_BASIC_CALL_STATEMENT_ASSIGN_1, bare_instance_identifier(),
             KAV_BASIC_STATEMENT_TO_STRING),
       with_field("KAV_BASIC_CALL_STATEMENT", call, 1,
                  "KAV_INSTANCE_IDENTIFIER (?, 0, 0, 0, FALSE)")},
      {"KAV_BASIC_CALL_STATEMENT_ASSIGN_4",
       after(bare_call(), KAV_BASIC_CALL_STATEMENT_ASSIGN_4, KAV_ADT_NIL_MEM_LIST(),
             KAV_BASIC_STATEMENT_TO_STRING),
       with_field("KAV_BASIC_CALL_STATEMENT", call, 4, "KAV_NIL_MEM_LIST")},
      {"KAV_BASIC_CALL_STATEMENT_ASSIGN_5",
       after(bare_call(), KAV_BASIC_CALL_STATEMENT_ASSIGN_5, KAV_ADT_NIL_CST_LIST(),
             KAV_BASIC_STATEMENT_TO_STRING),
       with_field("KAV_BASIC_CALL_STATEMENT", call, 5, "KAV_NIL_CST_LIST")},
      {"KAV_BASIC_CALL_STATEMENT_ASSIGN_6",
       after(bare_call(), KAV_BASIC_CALL_STATEMENT_ASSIGN_6, KAV_ADT_NIL_ACTUAL_PARAM_LIST(),
             KAV_BASIC_STATEMENT_TO_STRING),
       with_field("KAV_BASIC_CALL_STATEMENT", call, 6, "KAV_NIL_ACTUAL_PARAM_LIST")},

      // Operands.
      {"KAV_BASIC_EXPRESSION_ASSIGN_2 of a name",
       after(KAV_ADT_BASIC_EXPRESSION(nullptr, KAV_ADT_BASIC_TYPE_BOOL(), 0),
             KAV_BASIC_EXPRESSION_ASSIGN_2, KAV_ADT_BASIC_TYPE_NAT(),
             KAV_BASIC_EXPRESSION_TO_STRING),
       "KAV_BASIC_EXPRESSION (?, " + nat_type + ", 0)"},
      {"KAV_BASIC_EXPRESSION_ASSIGN_2 of an enumeration literal with its type",
       after(KAV_ADT_BASIC_EXPRESSION_TYPED_CONST_ID(nullptr, KAV_ADT_BASIC_TYPE_BOOL()),
             KAV_BASIC_EXPRESSION_ASSIGN_2, KAV_ADT_BASIC_TYPE_NAT(),
             KAV_BASIC_EXPRESSION_TO_STRING),
       "KAV_BASIC_EXPRESSION_TYPED_CONST_ID (?, " + nat_type + ")"},
      {"KAV_BASIC_EXPRESSION_ASSIGN_3 of a field",
       after(KAV_ADT_BASIC_EXPRESSION_FIELD(nullptr, nullptr, 0), KAV_BASIC_EXPRESSION_ASSIGN_3, 7,
             KAV_BASIC_EXPRESSION_TO_STRING),
       "KAV_BASIC_EXPRESSION_FIELD (?, ?, 7)"},
      {"KAV_BASIC_EXPRESSION_ASSIGN_3 of a call",
       after(bare_call_operand(), KAV_BASIC_EXPRESSION_ASSIGN_3, 7, KAV_BASIC_EXPRESSION_TO_STRING),
       with_field("KAV_BASIC_EXPRESSION_CALL", call_operand, 3, "7")},
      {"KAV_BASIC_EXPRESSION_ARRAY_ASSIGN_4",
       after(KAV_ADT_BASIC_EXPRESSION_ARRAY(nullptr, nullptr, 0, 0),
             KAV_BASIC_EXPRESSION_ARRAY_ASSIGN_4, 1, KAV_BASIC_EXPRESSION_TO_STRING),
       "KAV_BASIC_EXPRESSION_ARRAY (?, KAV_EXPRESSION (?), 0, TRUE)"},
      {"KAV_BASIC_EXPRESSION_CALL_ASSIGN_4",
       after(bare_call_operand(), KAV_BASIC_EXPRESSION_CALL_ASSIGN_4, 1,
             KAV_BASIC_EXPRESSION_TO_STRING),
       with_field("KAV_BASIC_EXPRESSION_CALL", call_operand, 4, "TRUE")},
      {"KAV_BASIC_EXPRESSION_CALL_ASSIGN_5",
       after(bare_call_operand(), KAV_BASIC_EXPRESSION_CALL_ASSIGN_5, 1,
             KAV_BASIC_EXPRESSION_TO_STRING),
       with_field("KAV_BASIC_EXPRESSION_CALL", call_operand, 5, "TRUE")},

      // Formal variables of arguments.
      {"KAV_ARGUMENT_ASSIGN_TYPE_VAR of an out argument",
       after(KAV_ADT_OUT_ARGUMENT(nullptr, nullptr), KAV_ARGUMENT_ASSIGN_TYPE_VAR, formal,
             KAV_ARGUMENT_TO_STRING),
       "KAV_OUT_ARGUMENT (?, " + formal_text + ")"},
      {"KAV_ARGUMENT_ASSIGN_TYPE_VAR of a nil out argument",
       after(KAV_ADT_NIL_OUT_ARGUMENT(nullptr), KAV_ARGUMENT_ASSIGN_TYPE_VAR, formal,
             KAV_ARGUMENT_TO_STRING),
       "KAV_NIL_OUT_ARGUMENT (" + formal_text + ")"},
      {"KAV_BASIC_ARGUMENT_ASSIGN_TYPE_VAR of an any-type argument",
       after(KAV_ADT_ANY_TYPE_ARGUMENT(nullptr, nullptr), KAV_BASIC_ARGUMENT_ASSIGN_TYPE_VAR,
             formal, KAV_BASIC_ARGUMENT_TO_STRING),
       "KAV_ANY_TYPE_ARGUMENT (?, " + formal_text + ")"},
      {"KAV_BASIC_ARGUMENT_ASSIGN_TYPE_VAR of a nil argument",
       after(KAV_ADT_NIL_ARGUMENT(nullptr), KAV_BASIC_ARGUMENT_ASSIGN_TYPE_VAR, formal,
             KAV_BASIC_ARGUMENT_TO_STRING),
       "KAV_NIL_ARGUMENT (" + formal_text + ")"},

      // Binding numbers of names.
      {"KAV_VARIABLE_ASSIGN_2",
       after(KAV_ADT_VARIABLE(nullptr, 0), KAV_VARIABLE_ASSIGN_2, 7, KAV_VARIABLE_TO_STRING),
       "KAV_VARIABLE (?, 7)"},
      {"KAV_ENUM_IDENTIFIER_ASSIGN_2",
       after(KAV_ADT_ENUM_IDENTIFIER(nullptr, 0), KAV_ENUM_IDENTIFIER_ASSIGN_2, 7,
             KAV_ENUM_IDENTIFIER_TO_STRING),
       "KAV_ENUM_IDENTIFIER (?, 7)"},
      {"KAV_TYPE_ASSIGN_2",
       after(KAV_ADT_TYPE(nullptr, 0), KAV_TYPE_ASSIGN_2, 7, KAV_TYPE_TO_STRING),
       "KAV_TYPE (?, 7)"},
  };
  for (const AssignmentCase& c : cases) {
    SCOPED_TRACE(c.assignment);
    EXPECT_EQ(c.text, c.expected);
  }
}

// An assignment has no handler argument and cannot raise; on the absent node, or on one without
// the field, it prints a message and ends the process with status 1. EXPECT_EXIT runs the
// statement in a child process, so the test program goes on, and matches the message against the
// child's standard error.
TEST(AssignmentsDeathTest, StopOnTheAbsentNodeOrAConstructorWithoutTheField) {
  EXPECT_EXIT(KAV_PROGRAM_ASSIGN_17(nullptr, "Main"), testing::ExitedWithCode(1),
              "unexpected code reached");
  // The node is present here but its constructor has no fields at all. It is also the shared node,
  // so storing anything into it would change every use of this type.
  EXPECT_EXIT(KAV_TYPE_ASSIGN_2(KAV_ADT_BASIC_TYPE_BOOL(), 5), testing::ExitedWithCode(1),
              "unexpected code reached");
  EXPECT_EXIT(KAV_BASIC_STATEMENT_ASSIGN_FLAG(KAV_ADT_BASIC_NIL_STATEMENT(), 1),
              testing::ExitedWithCode(1), "unexpected code reached");
}

// --------------------------------------------------------------- text forms

struct TextCase {
  const char* what;
  // A node has two separate ways to become text, a string builder and a stream printer. Both
  // results are kept, so that a difference between them shows which one is wrong.
  std::string text;     // to-string
  std::string written;  // stream printer
  const char* expected;
};

template <typename T>
TextCase text_case(const char* what, ADT_STRING (*to_string)(T), void (*print)(FILE*, T), T value,
                   const char* expected) {
  // The same value goes through both forms at once, so no row can test one form and forget the
  // other.
  return {what, str(to_string(value)), printed(print, value), expected};
}

// The rows pair the notations that are easily confused: an absent node is "?", an absent string
// "null", an empty string nothing at all. A wrapper around an absent node keeps its own name, as
// in "KAV_BODY (?)". The binding record carries the smallest signed and the largest unsigned
// 32-bit number, which a wrong printf format would show with the wrong sign.
TEST(TextForms, AreTheConstructorNotationInBothForms) {
  // The operator enumerator's name is part of the expected text, so the spelling used here must
  // also appear there.
  KAV_UNARY_EXPRESSION minus_x = KAV_ADT_UNARY_EXPRESSION(
      KAV_UNARY_OPERATOR_MINES, KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION(
                                    identifier("x", 2, "m.vesk"), KAV_ADT_BASIC_TYPE_BOOL(), 0)));
  // In the operator rows, 32 + 16 = 48 keeps only its low five bits in the node: 48 modulo 32 is
  // 16, which prints as KAV_BINARY_OPERATOR_XOR. The value 20 fits into five bits but names no
  // operator, so both forms leave its place between the commas empty.
  const TextCase cases[] = {
      text_case("a nat list", KAV_NAT_LIST_TO_STRING, KAV_NAT_LIST_PRINT, nat_list({1, 2}),
                "KAV_NAT_LIST (1, KAV_NAT_LIST (2, KAV_NIL_NAT_LIST))"),
      text_case("an identifier the translator made", KAV_IDENTIFIER_TO_STRING, KAV_IDENTIFIER_PRINT,
                identifier("x"), "KAV_IDENTIFIER (x, , 0)"),
      text_case("a record with an absent string", KAV_TYPE_CALL_TO_STRING, KAV_TYPE_CALL_PRINT,
                KAV_ADT_CALL(5, 0, nullptr), "KAV_TYPE_CALL (5, 0, null)"),
      text_case("an edge without callee", KAV_TYPE_CALL_TO_STRING, KAV_TYPE_CALL_PRINT,
                KAV_ADT_CALL(2, 0, ""), "KAV_TYPE_CALL (2, 0, )"),
      text_case("the absent node", KAV_PROGRAM_TO_STRING, KAV_PROGRAM_PRINT, KAV_PROGRAM{nullptr},
                "?"),
      text_case("a wrapper", KAV_EXPRESSION_TO_STRING, KAV_EXPRESSION_PRINT,
                integer_expression("0x1F", 4),
                "KAV_EXPRESSION (KAV_NIL_BINARY_EXPRESSION (KAV_UNARY_BASIC_EXPRESSION "
                "(KAV_BASIC_EXPRESSION_CONST (KAV_INTEGER (0x1F, m.vesk, 4), "
                "KAV_BASIC_TYPE_BOOL))))"),
      text_case("a wrapped field", KAV_OPT_INITIALIZATION_TO_STRING, KAV_OPT_INITIALIZATION_PRINT,
                KAV_ADT_OPT_INITIALIZATION(nullptr), "KAV_OPT_INITIALIZATION (KAV_EXPRESSION (?))"),
      text_case("a wrapper around the absent node", KAV_BODY_TO_STRING, KAV_BODY_PRINT,
                KAV_BODY{nullptr}, "KAV_BODY (?)"),
      text_case("a channel kind", KAV_CHANNEL_KIND_TO_STRING, KAV_CHANNEL_KIND_PRINT,
                KAV_CHANNEL_KIND_COM_INPUT, "COM_INPUT"),
      text_case("a parameter group", KAV_TYPE_PARAM_TO_STRING, KAV_TYPE_PARAM_PRINT,
                KAV_ADT_PARAM(bool_channel(1), KAV_CHANNEL_KIND_COM_OUTPUT, KAV_ADT_NIL_VAR_LIST(),
                              2, KAV_ADT_NIL_STRING_LIST()),
                "KAV_TYPE_PARAM (KAV_TYPE_CHANNEL (_bool, , KAV_TYPE_LIST (KAV_BASIC_TYPE_BOOL, "
                "KAV_NIL_TYPE_LIST), TRUE), COM_OUTPUT, KAV_NIL_VAR_LIST, 2, "
                "KAV_NIL_STRING_LIST)"),
      text_case("the unary minus", KAV_UNARY_EXPRESSION_TO_STRING, KAV_UNARY_EXPRESSION_PRINT,
                minus_x,
                "KAV_UNARY_EXPRESSION (KAV_UNARY_OPERATOR_MINES, KAV_UNARY_BASIC_EXPRESSION "
                "(KAV_BASIC_EXPRESSION (KAV_IDENTIFIER (x, m.vesk, 2), KAV_BASIC_TYPE_BOOL, 0)))"),
      text_case("a parameter mode", KAV_PARAMETER_MODE_TO_STRING, KAV_PARAMETER_MODE_PRINT,
                KAV_PARAMETER_MODE_NONE, "KAV_PARAMETER_MODE_NONE"),
      text_case("a binding record", KAV_TYPE_TUPLE_ID_NO_TO_STRING, KAV_TYPE_TUPLE_ID_NO_PRINT,
                KAV_ADT_TUPLE_ID_NO(identifier("x"), 4, "x", 1, 1, -2147483647 - 1, 0, 1, 0, 0, 1,
                                    "", 4294967295u),
                "KAV_TYPE_TUPLE_ID_NO (KAV_IDENTIFIER (x, , 0), 4, x, 1, TRUE, -2147483648, FALSE, "
                "TRUE, FALSE, FALSE, 1, , 4294967295)"),
      text_case(
          "operators keep their low five bits", KAV_BINARY_EXPRESSION_TO_STRING,
          KAV_BINARY_EXPRESSION_PRINT,
          KAV_ADT_BINARY_EXPRESSION(KAV_ADT_NIL_BINARY_EXPRESSION(nullptr),
                                    static_cast<KAV_BINARY_OPERATOR>(32 + 16), nullptr),
          "KAV_BINARY_EXPRESSION (KAV_NIL_BINARY_EXPRESSION (?), KAV_BINARY_OPERATOR_XOR, ?)"),
      text_case("an operator outside the enumeration in a node", KAV_BINARY_EXPRESSION_TO_STRING,
                KAV_BINARY_EXPRESSION_PRINT,
                KAV_ADT_BINARY_EXPRESSION(nullptr, static_cast<KAV_BINARY_OPERATOR>(20), nullptr),
                "KAV_BINARY_EXPRESSION (?, , ?)"),
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.text, c.expected);
    EXPECT_EQ(c.written, c.expected);
  }
}

TEST(TextForms, OfAValueOutsideItsEnumerationAreNothingAndAQuestionMark) {
  // Outside a node the two forms differ for such a value: the string form gives "?", while the
  // stream printer writes nothing. This is why the value is tested here and not as a row above,
  // where both forms must match one expected text.
  auto outside = static_cast<KAV_UNARY_OPERATOR>(10);
  EXPECT_EQ(str(KAV_UNARY_OPERATOR_TO_STRING(outside)), "?");
  EXPECT_EQ(printed(KAV_UNARY_OPERATOR_PRINT, outside), "");
}

// --------------------------------------------------------- memory shortage

void* no_memory(size_t, size_t) {
  // Stands in for the source from which the node arena takes its memory; the two sizes are ignored
  // and each request fails.
  return nullptr;
}

// The counterpart for strings, whose allocator takes a single size. Nodes and strings get their
// memory separately, so both sources must be replaced to leave nothing.
void* no_string_memory(size_t) {
  return nullptr;
}

// Runs `make` with no memory left, its standard output sent to standard error.
void without_memory(const std::function<void()>& make) {
  // A death test examines only the standard error of its child process, so whatever is written to
  // standard output must be sent there to be matched. Nothing is restored afterwards: the tests
  // call this function only inside EXPECT_EXIT, where the changes end with the child.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  // A process killed by a signal does not flush its stdio buffers. Without this line a message
  // still in the buffer would be lost and the match would fail.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // The sources are replaced last, just before `make` runs. Nodes that a test needs as input must
  // be built before this function is called.
  node_arena_set_source(no_memory);
  ADT_SET_ALLOCATOR(no_string_memory);
  make();
}

std::string shortage_message(const char* operation, const char* function) {
  // The result is a regular expression, hence the escaped brackets and dot. The anchors at both
  // ends require that nothing else was printed. The line number is left open as [0-9]+, because it
  // moves whenever the generated header gains or loses a line above the declaration.
  return std::string("^#213 error in file ``'':\n    memory shortage for abstract data types\n") +
         "    in operation " + operation + "\n    implemented by the function " + function +
         " \\[Executable\\.x64/kav_compile_t:[0-9]+\\]\n$";
}

// The operation name in the message is not simply the function name with another prefix:
// KAV_ADT_INTEGER_LITERAL_CONSTANT reports KAV_COMPILE_KAV_INTEGER, and
// KAV_ADT_CONS_LOCAL_VARIABLES_LIST reports a name without CONS. Each row therefore states both.
// The child must die by SIGTERM; an ordinary exit, even with an error status, fails the test.
TEST(MemoryShortageDeathTest, NamesTheConstructorThenEndsByTheTerminationSignal) {
  EXPECT_EXIT(without_memory([] { KAV_ADT_SYNCHRO("_x", 1, 0, KAV_CHANNEL_KIND_INPUT, nullptr); }),
              testing::KilledBySignal(SIGTERM),
              shortage_message("KAV_COMPILE_KAV_TYPE_SYNCHRO", "KAV_ADT_SYNCHRO"));
  EXPECT_EXIT(without_memory([] { KAV_ADT_INTEGER_LITERAL_CONSTANT("1", "m.vesk", 1); }),
              testing::KilledBySignal(SIGTERM),
              shortage_message("KAV_COMPILE_KAV_INTEGER", "KAV_ADT_INTEGER_LITERAL_CONSTANT"));
  EXPECT_EXIT(without_memory([] { KAV_ADT_CONS_LOCAL_VARIABLES_LIST(nullptr, nullptr); }),
              testing::KilledBySignal(SIGTERM),
              shortage_message("KAV_COMPILE_KAV_LOCAL_VARIABLES_LIST",
                               "KAV_ADT_CONS_LOCAL_VARIABLES_LIST"));
}

TEST(MemoryShortageDeathTest, OfARecordSetterNamesTheRecordConstructor) {
  // The record is built while memory is still available and its pointer is captured by value.
  // Inside the child only the setter allocates, as it makes a new node; the message names the
  // record's constructor, not the setter.
  KAV_TYPE_DEFINITION definition = KAV_ADT_TYPE_DEF(identifier("t"), nullptr, 0);
  EXPECT_EXIT(without_memory([definition] { KAV_TYPE_DEFINITION_SET_3(definition, 2, nullptr); }),
              testing::KilledBySignal(SIGTERM),
              shortage_message("KAV_COMPILE_KAV_TYPE_DEFINITION", "KAV_ADT_TYPE_DEF"));
}

// An in-place assignment stores into the node itself and makes no copy, so it
// goes through even when no memory is left.
TEST(MemoryShortageDeathTest, AnAssignmentNeedsNoMemory) {
  // The node is made before the sources are replaced, so the assignment is the only operation that
  // runs without memory.
  KAV_PROGRAM program = bare_program();
  EXPECT_EXIT(without_memory([program] {
                KAV_PROGRAM_ASSIGN_17(program, "Main");
                // The child reports its result by its exit status: 0 if the stored name reads back
                // as "Main", 2 if not. Falling through without an exit would not satisfy
                // EXPECT_EXIT. The pattern "^$" also requires that no shortage message was
                // written.
                std::exit(std::strcmp(program->root_name, "Main") == 0 ? 0 : 2);
              }),
              testing::ExitedWithCode(0), "^$");
  KAV_BASIC_EXPRESSION operand = bare_call_operand();
  EXPECT_EXIT(without_memory([operand] {
                KAV_BASIC_EXPRESSION_ASSIGN_3(operand, 2);
                // The same check on a type with several constructors: the number must arrive in
                // the call's own field, and the tag must still say that the node is a call.
                bool kept = operand->tag == KAV_BASIC_EXPRESSION_CALL_TAG;
                std::exit(kept && operand->BASIC_EXPRESSION_CALL.No == 2 ? 0 : 2);
              }),
              testing::ExitedWithCode(0), "^$");
}

TEST(MemoryShortageDeathTest, OfAToStringNamesTheConverter) {
  // The list exists before memory runs out, so it is the text that cannot be allocated. This
  // message has a single line and names only the converter, without the operation and file lines
  // that a constructor reports.
  KAV_NAT_LIST list = nat_list({1});
  EXPECT_EXIT(without_memory([list] { KAV_NAT_LIST_TO_STRING(list); }),
              testing::KilledBySignal(SIGTERM),
              "^memory shortage in function KAV_NAT_LIST_TO_STRING "
              "\\[Executable\\.x64/kav_compile_t:[0-9]+\\]\n$");
}

// ---------------------------------------------------------- long structures

constexpr ADT_NAT kLong = 1000000;

// Characters of the decimal forms of 0 to count - 1.
size_t digits_below(ADT_NAT count) {
  // Counts the digits by brute force, which keeps the expected size independent of the code under
  // test. For a count of 12 it is ten one-digit and two two-digit numbers, 10 + 4 = 14; for a
  // million it is 5888890.
  size_t total = 0;
  for (ADT_NAT i = 0; i < count; ++i) total += std::to_string(i).size();
  return total;
}

// One C++ stack frame per element would overflow the stack at this length, so the test passes only
// if comparing and printing do not recurse along the tail. Each loop step puts its number in
// front, so the lists begin with 999999 and `a` and `b` end with 0.
TEST(LongStructures, AListOfAMillionElementsComparesAndPrints) {
  KAV_NAT_LIST a = KAV_ADT_NIL_NAT_LIST();
  KAV_NAT_LIST b = KAV_ADT_NIL_NAT_LIST();
  // Starts with the element 1000000 in the place where `a` and `b` have 0. As cells are added in
  // front, this first one stays the last of the list.
  KAV_NAT_LIST c = KAV_ADT_NAT_LIST(kLong, KAV_ADT_NIL_NAT_LIST());
  for (ADT_NAT i = 0; i < kLong; ++i) {
    a = KAV_ADT_NAT_LIST(i, a);
    b = KAV_ADT_NAT_LIST(i, b);
    // Step 0 is skipped because the cell made above already takes its place. All three lists then
    // have a million elements, and the comparison with `c` must walk to the very end to find the
    // difference, instead of stopping at unequal lengths.
    if (i > 0) c = KAV_ADT_NAT_LIST(i, c);
  }
  EXPECT_EQ(KAV_NAT_LIST_EQUAL(a, b), 1);
  EXPECT_EQ(KAV_NAT_LIST_DIFFERENT(a, b), 0);
  EXPECT_EQ(KAV_NAT_LIST_EQUAL(a, c), 0);  // they differ in the last element only
  EXPECT_EQ(KAV_NAT_LIST_DIFFERENT(a, c), 1);

  // "KAV_NAT_LIST (" n ", " per element, then "KAV_NIL_NAT_LIST" and one ")" per element.
  std::string text = str(KAV_NAT_LIST_TO_STRING(a));
  // "KAV_NAT_LIST (" has 14 characters, ", " has 2 and ")" has 1, so a million elements take
  // 17000000. With 5888890 digits and the 16 characters of "KAV_NIL_NAT_LIST" the text has
  // 22888906 characters.
  EXPECT_EQ(text.size(), kLong * (14 + 2 + 1) + digits_below(kLong) + 16);
  // The 42 characters are two openings of 14, two numbers of 6 and one separator of 2, so the cut
  // falls right after the second number.
  EXPECT_EQ(text.substr(0, 42), "KAV_NAT_LIST (999999, KAV_NAT_LIST (999998");
  std::string tail = "KAV_NAT_LIST (0, KAV_NIL_NAT_LIST" + std::string(kLong, ')');
  // The length is compared first because the sizes are unsigned: with a text shorter than the tail
  // the subtraction would wrap round, and compare() throws for a start position beyond the end.
  EXPECT_TRUE(text.size() >= tail.size() &&
              text.compare(text.size() - tail.size(), tail.size(), tail) == 0);

  FILE* sink = std::tmpfile();
  KAV_NAT_LIST_PRINT(sink, a);
  // The file starts empty, so its position after printing is the number of characters written.
  // Only the length is compared here; the small lists in the text tests check the characters
  // themselves.
  EXPECT_EQ(std::ftell(sink), static_cast<long>(text.size()));
  std::fclose(sink);
}

TEST(LongStructures, ADeepChainOfOperatorsComparesAndPrints) {
  // Here the depth lies in the left operand, whereas in a list it lies in the tail, so this
  // exercises another path through the comparison and the printers.
  constexpr int kDepth = 100000;
  // Builds the chain from the inside out: each step makes the expression so far the left operand
  // of a new addition. Only the last step, which makes the outermost node, gets a right operand,
  // and `last` is the number stored in it. The others stay absent, so two chains with different
  // arguments differ in one number at the top.
  auto chain = [](ADT_NAT last) {
    KAV_BINARY_EXPRESSION e = KAV_ADT_NIL_BINARY_EXPRESSION(nullptr);
    for (int i = 0; i < kDepth; ++i) {
      KAV_UNARY_EXPRESSION right = i == kDepth - 1
                                       ? KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION(
                                             identifier("x"), nullptr, last))
                                       : nullptr;
      e = KAV_ADT_BINARY_EXPRESSION(e, KAV_BINARY_OPERATOR_ADD, right);
    }
    return e;
  };
  KAV_BINARY_EXPRESSION a = chain(1);
  EXPECT_EQ(KAV_BINARY_EXPRESSION_EQUAL(a, chain(1)), 1);
  // Everything in the left chain is equal; only the number in the outermost right operand is 1 in
  // one chain and 2 in the other. The comparison must look at it even though the long left side
  // holds no difference.
  EXPECT_EQ(KAV_BINARY_EXPRESSION_EQUAL(a, chain(2)), 0);

  // Each level: "KAV_BINARY_EXPRESSION (" ", KAV_BINARY_OPERATOR_ADD, " and ")".
  std::string text = str(KAV_BINARY_EXPRESSION_TO_STRING(a));
  // The start node of the chain, whose own operand is absent, printed once in the middle of the
  // text. It accounts for 29 characters.
  std::string innermost = "KAV_NIL_BINARY_EXPRESSION (?)";
  // The one right operand that is present, 81 characters long. In the total, each level costs 23 +
  // 27 + 1 = 51 characters, 5100000 for the chain; with 99999 question marks and the two texts of
  // 81 and 29 this makes 5200109.
  std::string last_right =
      "KAV_UNARY_BASIC_EXPRESSION (KAV_BASIC_EXPRESSION (KAV_IDENTIFIER (x, , 0), ?, 1))";
  // Every right operand but the outermost one is absent: "?".
  EXPECT_EQ(text.size(),
            kDepth * (23 + 27 + 1) + (kDepth - 1) + last_right.size() + innermost.size());
  // The outermost node prints its right operand last, after the whole left chain, so the text must
  // end with this operand and the parenthesis that closes the outermost node.
  EXPECT_EQ(text.substr(text.size() - last_right.size() - 1), last_right + ")");
}

// ------------------------------------------------------------- node sizes

// Node fields take four bytes, strings eight; the fields of each constructor are
// packed behind the tag word, and a type's size is that of its largest
// constructor. Behind a one-bit tag or flag, the first node field shares
// their word, else behind a tag the first nat; a file and a line share one
// word.
TEST(NodeLayout, NodesArePackedAroundFourByteReferences) {
  struct Case {
    const char* type;
    // Size in bytes. Some rows take the size of the whole node, others that of one constructor's
    // part, which sizeof can read from the member's name without any object.
    size_t size;
    size_t expected;
  };
  // The expected sizes follow from counting four-byte words: a binary expression is tag with
  // operator, left and right, 3 * 4 = 12, and its nil form one word, 4. An identifier of 8 bytes
  // leaves one word for the lexeme and one for file and line together. A field added to a node or
  // moved to another word changes these numbers.
  const Case cases[] = {
      // tag and head in one word, then the tail
      {"KAV_VARIABLE_LIST", sizeof(KAV_VARIABLE_LIST_node), 8},
      // tag and tail in one word, then the head number...
      {"KAV_NAT_LIST", sizeof(KAV_NAT_LIST_node), 8},
      // ... or the head string
      {"KAV_STRING_LIST", sizeof(KAV_STRING_LIST_node), 8},
      // tag and operator in one word, then the operand...
      {"KAV_UNARY_EXPRESSION", sizeof(KAV_UNARY_EXPRESSION_node), 8},
      // ... or tag and basic expression in one word
      {"KAV_UNARY_BASIC_EXPRESSION", sizeof(KAV_UNARY_EXPRESSION_node::UNARY_BASIC_EXPRESSION), 4},
      // tag and operator in one word, then left and right...
      {"KAV_BINARY_EXPRESSION", sizeof(KAV_BINARY_EXPRESSION_node), 12},
      // ... or tag and right in one word
      {"KAV_NIL_BINARY_EXPRESSION", sizeof(KAV_BINARY_EXPRESSION_node::NIL_BINARY_EXPRESSION), 4},
      // identifier and number
      {"KAV_VARIABLE", sizeof(KAV_VARIABLE_node), 8},
      // the merged flag and the types in one word, then name and text
      {"KAV_TYPE_CHANNEL", sizeof(KAV_TYPE_CHANNEL_node), 12},
      // tag and number in one word, then identifier and type
      {"KAV_BASIC_EXPRESSION", sizeof(KAV_BASIC_EXPRESSION_node::BASIC_EXPRESSION), 12},
      // tag and number in one word, then the name
      {"KAV_TYPE", sizeof(KAV_TYPE_node), 8},
      // lexeme, then file and line in one word
      {"KAV_IDENTIFIER", sizeof(KAV_IDENTIFIER_node), 8},
      // tag, text, then file and line in one word
      {"KAV_LITERAL_CONSTANT", sizeof(KAV_LITERAL_CONSTANT_node), 12},
      // A tagged node takes the room of its own constructor: tag and flag in
      // one word, then the basic statement and the rest of the sequence...
      {"KAV_SEQUENCE_STATEMENT", sizeof(KAV_STATEMENT_node::SEQUENCE_STATEMENT), 12},
      // ... or tag, variable and expression.
      {"KAV_BASIC_ASSIGN_STATEMENT", sizeof(KAV_BASIC_STATEMENT_node::BASIC_ASSIGN_STATEMENT), 12},
  };
  for (const Case& c : cases) EXPECT_EQ(c.size, c.expected) << c.type;
}

// A flag and the node field that share one word are set apart: a setter or an
// assignment of one leaves the other as it was.
TEST(NodeLayout, AFlagAndTheNodeBehindItAreSetApart) {
  // The merged flag and the type list occupy one word, so writing either of them must keep the
  // bits of the other. The flag starts as 1 and the list is present, so a write that cleared its
  // neighbour would be noticed.
  KAV_TYPE_CHANNEL channel = bool_channel(1);
  KAV_TYPE_LIST types = channel->types;
  // Setting an unrelated field copies the shared word as a whole; both parts must arrive in the
  // new node. The casts turn the packed field back into an ordinary node pointer, so that the
  // comparison is one of addresses.
  KAV_TYPE_CHANNEL renamed = KAV_TYPE_CHANNEL_SET_1(channel, "other", nullptr);
  EXPECT_EQ(renamed->merged, 1u);
  EXPECT_EQ(static_cast<KAV_TYPE_LIST>(renamed->types), types);
  // Clears the flag alone. If the setter wrote the whole word, the type list would come out
  // changed or absent.
  KAV_TYPE_CHANNEL unmerged = KAV_TYPE_CHANNEL_SET_4(channel, 0, nullptr);
  EXPECT_EQ(unmerged->merged, 0u);
  EXPECT_EQ(static_cast<KAV_TYPE_LIST>(unmerged->types), types);
  // The opposite direction: the list is replaced by the shared nil node, and the flag beside it
  // must remain 1.
  KAV_TYPE_CHANNEL emptied = KAV_TYPE_CHANNEL_SET_3(channel, KAV_ADT_NIL_TYPE_LIST(), nullptr);
  EXPECT_EQ(emptied->merged, 1u);
  EXPECT_EQ(static_cast<KAV_TYPE_LIST>(emptied->types), KAV_ADT_NIL_TYPE_LIST());
  // After three setters the channel they started from must still have its flag and its list, which
  // shows that each one wrote to a copy.
  EXPECT_EQ(channel->merged, 1u);
  EXPECT_EQ(static_cast<KAV_TYPE_LIST>(channel->types), types);
}

}  // namespace
