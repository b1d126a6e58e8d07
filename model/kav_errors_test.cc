// Tests of the diagnostics: the header layout by file name and line, counting
// and hidden warnings, every message text, the binding-list checks and their
// message order, and the bounds of array types.
#include "model/kav_errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/kav_messages.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

// Collects what is written to the current output stream while it lives.
class Capture {
 public:
  // The current output stream is replaced as soon as the object exists, so whatever is written
  // through it from here on lands in the memory buffer instead of on stdout.
  Capture() : stream_(open_memstream(&buffer_, &size_)) { KAV_SET_OUTPUT(stream_); }
  // The output goes back to stdout, not to the stream that was current before, so one Capture must
  // not live inside another: the outer one would stop collecting when the inner one ends. The
  // switch comes before the close so that no later write reaches a closed stream.
  ~Capture() {
    KAV_SET_OUTPUT(stdout);
    fclose(stream_);
    // The buffer of open_memstream belongs to the caller. It is freed after fclose because closing
    // flushes the stream and may still move the buffer.
    free(buffer_);
  }
  // A copy would close the same stream and free the same buffer a second time.
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::string text() {
    // open_memstream brings buffer_ and size_ up to date only on a flush or a close; without this
    // line the text could be short or the pointer still null.
    fflush(stream_);
    // Copies the bytes, so the result stays valid after the Capture is gone, which run() relies
    // on.
    return std::string(buffer_, size_);
  }

 private:
  // The stream fills in buffer_ and size_ through the addresses given to open_memstream. Both must
  // stay declared before stream_: members are initialised in declaration order, and otherwise
  // these initial values would be stored after the stream was opened and could overwrite its own.
  char* buffer_ = nullptr;
  size_t size_ = 0;
  FILE* stream_;
};

// What one call writes and how much it adds to each counter.
struct Written {
  std::string text;
  // Both counts are differences over one call, not the running totals.
  int errors;
  int warnings;
};

// Takes both counters before the call and subtracts them afterwards, so messages counted by
// earlier calls do not matter. A call that writes two errors gives errors == 2 whatever the total
// was.
Written run(const std::function<void()>& call) {
  Capture capture;
  const int errors = KAV_ERRORS();
  const int warnings = KAV_WARNINGS();
  call();
  // The text is copied out while the capture is still alive; its destructor runs after the
  // returned value has been built.
  return {capture.text(), KAV_ERRORS() - errors, KAV_WARNINGS() - warnings};
}

// The default file "m" does not end with ".vesk", so headers show the line alone, as error_at()
// and warning_at() expect. It is not empty either, so the unused and undeclared messages are not
// held back.
KAV_IDENTIFIER id(const char* lexeme, const char* file = "m", ADT_NAT line = 4) {
  return KAV_ADT_IDENTIFIER(lexeme, file, line);
}

// The line can be set for each variable, so that a test with several of them can tell which one
// gave the message its position.
KAV_VARIABLE variable(const char* lexeme, ADT_NAT line = 4) {
  return KAV_ADT_VARIABLE(id(lexeme, "m", line), 0);
}

// Gives a list in the order written. A new item goes in front of the list, so the items are added
// from the last to the first: for {x, y}, y is put on the empty list and then x before it. No
// items give the nil list.
KAV_VARIABLE_LIST variables(std::initializer_list<KAV_VARIABLE> items) {
  std::vector<KAV_VARIABLE> all(items);
  KAV_VARIABLE_LIST list = KAV_ADT_NIL_VARIABLE_LIST();
  for (auto it = all.rbegin(); it != all.rend(); ++it) list = KAV_ADT_VARIABLE_LIST(*it, list);
  return list;
}

// The type is bool whatever the literal is. The array cases below still expect a size for integer
// bounds built this way, so the range check does not judge a bound by this type.
KAV_UNARY_EXPRESSION literal_bound(KAV_LITERAL_CONSTANT literal) {
  return KAV_ADT_UNARY_BASIC_EXPRESSION(
      KAV_ADT_BASIC_EXPRESSION_CONST(literal, KAV_ADT_BASIC_TYPE_BOOL()));
}

KAV_UNARY_EXPRESSION integer(const char* text, ADT_NAT line = 5) {
  return literal_bound(KAV_ADT_INTEGER_LITERAL_CONSTANT(text, "m", line));
}

// The minus is a node of its own around the operand, not part of the literal's text. That is why
// the message for the range -3 .. -5 speaks of literals 5 and 3 without a sign.
KAV_UNARY_EXPRESSION negative(KAV_UNARY_EXPRESSION operand) {
  return KAV_ADT_UNARY_EXPRESSION(KAV_UNARY_OPERATOR_MINES, operand);
}

// A bound or pattern that is an identifier instead of a literal, used to trigger the "expression
// ... is not allowed" messages.
KAV_UNARY_EXPRESSION name(const char* lexeme, ADT_NAT line = 5) {
  return KAV_ADT_UNARY_BASIC_EXPRESSION(
      KAV_ADT_BASIC_EXPRESSION(id(lexeme, "m", line), KAV_ADT_BASIC_TYPE_BOOL(), 0));
}

// One entry of a binding table; the other fields as a variable entry has them.
struct Entry {
  // Held by pointer, so the characters must outlive the entry. The tests fill entries by position,
  // so the order of these fields matters.
  const char* lexeme;
  ADT_NAT line;
  // Zero makes a declared name count as unused.
  ADT_NAT uses = 0;
  // False stands for a name that was met in use without a declaration; table() turns it into 1 or
  // 0.
  bool declared = true;
  bool is_enum = false;
  // The number the duplicate walk compares: older entries with a greater scope are passed over,
  // and one with a smaller scope ends the walk.
  ADT_INT scope = 0;
  // An empty name here silences the unused and undeclared messages for the entry.
  const char* file = "m";
};

// A binding table from its entries, oldest first (the newest ends at the head).
KAV_BINDING_LIST table(const std::vector<Entry>& entries) {
  // Each entry is put in front of the ones before it, so the last element of the vector becomes
  // the head. The checks must therefore turn the order round to report in declaration order.
  KAV_BINDING_LIST list = KAV_ADT_NIL_BINDING_LIST();
  ADT_NAT number = 1;
  for (const Entry& e : entries) {
    list = KAV_ADT_BINDING_LIST(
        KAV_ADT_TUPLE_ID_NO(id(e.lexeme, e.file, e.line), number, e.lexeme, e.uses,
                            e.declared ? 1 : 0, e.scope, 0, 0, 0, e.is_enum ? 1 : 0, 0, "", 0),
        list);
    // Entries are numbered 1, 4, 7 and so on, the same step as in the benchmark's table.
    number += 3;
  }
  return list;
}

std::string error_at(int line, const std::string& text) {
  return "** error at line " + std::to_string(line) + "\n        " + text + "\n\n";
}

// The same layout as error_at() with the other kind, so a mixed run of errors and warnings can be
// written as one expected string.
std::string warning_at(int line, const std::string& text) {
  return "** warning at line " + std::to_string(line) + "\n        " + text + "\n\n";
}

class Diagnostics : public testing::Test {
 protected:
  // Runs before each test of the fixture. The hidden-warning test does not use the fixture and
  // makes this call itself in its child process.
  void SetUp() override { OSTREL_INIT(); }
};

TEST_F(Diagnostics, HeaderShowsTheFileOnlyForVeskLibraries) {
  struct Case {
    const char* file;
    ADT_NAT line;
    // The expected header up to the line number, without the new line and blanks that the checks
    // add.
    const char* error_header;
    const char* warning_header;
  } cases[] = {
      {"m", 12, "** error at line 12", "** warning at line 12"},
      {"m", 0, "** error at line 0", "** warning at line 0"},
      {"lib.vesk", 3, "** lib.vesk : error at line 3", "** lib.vesk : warning at line 3"},
      {"lib.vesk", 0, "** lib.vesk : error at line 0", "** lib.vesk : warning at line 0"},
      {"", 0, "** error ", "** warning "},
      {"", 7, "** error at line 7", "** warning at line 7"},
      {".vesk", 2, "** .vesk : error at line 2", "** .vesk : warning at line 2"},
      // Names shorter than the extension, and names that only contain it.
      {"vesk", 2, "** error at line 2", "** warning at line 2"},
      {"a", 1, "** error at line 1", "** warning at line 1"},
      {"lib.vesk.old", 1, "** error at line 1", "** warning at line 1"},
      {"lib.VESK", 1, "** error at line 1", "** warning at line 1"},
  };
  for (const Case& c : cases) {
    KAV_IDENTIFIER x = id("x", c.file, c.line);
    // This message is also written for an identifier with an empty file name, which the rows with
    // "" need; the undeclared and unused messages would write nothing there.
    Written error = run([&] { KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT(x); });
    EXPECT_EQ(error.text,
              std::string(c.error_header) + "\n        identifier x cannot be assigned a value\n\n")
        << c.file << ":" << c.line;
    EXPECT_EQ(error.errors, 1);
    EXPECT_EQ(error.warnings, 0);
    // Chosen for the same reason as the error above: it is not held back when the file name is
    // empty.
    Written warning = run([&] { KAV_COMPILE_KAV_PRINT_WARNING_VAR_OUTSIDE_SIGNAL(x); });
    EXPECT_EQ(warning.text, std::string(c.warning_header) +
                                "\n        variable x was used outside its signal\n\n")
        << c.file << ":" << c.line;
    EXPECT_EQ(warning.errors, 0);
    EXPECT_EQ(warning.warnings, 1);
  }
}

// Splits a message into its two halves. A header alone writes text but counts nothing, and an end
// step alone writes two new lines and adds one to its own counter, so a message function that left
// out the end step would go uncounted.
TEST_F(Diagnostics, HeaderAndEndStepsOnTheirOwn) {
  struct Case {
    std::function<void()> call;
    const char* text;
    // Expected increase of each counter, 0 for the headers and 1 for the matching end step.
    int errors;
    int warnings;
  } cases[] = {
      {[] { KAV_COMPILE_KAV_PRINT_ERROR_HEADER(); }, "** error \n        ", 0, 0},
      {[] { KAV_COMPILE_KAV_PRINT_WARNING_HEADER(); }, "** warning \n        ", 0, 0},
      {[] { KAV_COMPILE_KAV_PRINT_ERROR_HEADER(3, "lib.vesk"); },
       "** lib.vesk : error at line 3\n        ", 0, 0},
      {[] { KAV_COMPILE_KAV_PRINT_WARNING_HEADER(0, "m"); }, "** warning at line 0\n        ", 0,
       0},
      {[] { KAV_COMPILE_KAV_PRINT_ERROR_END(); }, "\n\n", 1, 0},
      {[] { KAV_COMPILE_KAV_PRINT_WARNING_END(); }, "\n\n", 0, 1},
  };
  for (const Case& c : cases) {
    Written w = run(c.call);
    EXPECT_EQ(w.text, c.text);
    EXPECT_EQ(w.errors, c.errors) << c.text;
    EXPECT_EQ(w.warnings, c.warnings) << c.text;
  }
}

// Runs in a child so that hiding warnings does not leak into other tests.
TEST(DiagnosticsDeathTest, HiddenWarningIsCountedButNotWritten) {
  // The child reports through its exit code, since a failed expectation inside it would not reach
  // the parent. One error stands between two hidden warnings, and plain text follows the last one:
  // both must appear, which shows that the stream is restored after each hidden warning. The
  // counters must still rise by two warnings and one error.
  EXPECT_EXIT(
      {
        OSTREL_INIT();
        KAV_HIDE_WARNINGS();
        Capture capture;
        const int warnings = KAV_WARNINGS();
        const int errors = KAV_ERRORS();
        KAV_COMPILE_KAV_PRINT_WARNING(id("x", "m", 3));
        KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT(id("y", "m", 5));
        KAV_COMPILE_KAV_PRINT_WARNING_UNKNOWN_ROOT_PROCESS("Top");
        KAV_WRITE_STRING("after");
        const bool ok =
            capture.text() == error_at(5, "identifier y cannot be assigned a value") + "after" &&
            KAV_WARNINGS() == warnings + 2 && KAV_ERRORS() == errors + 1;
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(Diagnostics, IdentifiersMadeByTheTranslatorGiveNoUnusedOrUndeclaredMessage) {
  for (KAV_IDENTIFIER made : {id("x", "", 0), id("x", "", 9)}) {
    // The three functions share one signature, so they can be called through a common pointer.
    for (auto call : {KAV_COMPILE_KAV_PRINT_ERROR, KAV_COMPILE_KAV_PRINT_ERROR_UNUSED_ID,
                      KAV_COMPILE_KAV_PRINT_WARNING}) {
      Written w = run([&] { call(made); });
      EXPECT_EQ(w.text, "");
      // One check covers both counters: a message that is held back must not be counted either.
      EXPECT_EQ(w.errors + w.warnings, 0);
    }
  }
  // A source identifier on line 0 still has a file and is reported.
  Written w = run([] { KAV_COMPILE_KAV_PRINT_ERROR(id("x", "m", 0)); });
  EXPECT_EQ(w.text, error_at(0, "identifier x was not declared"));
}

// Each row calls one message function and gives its complete output. The identifiers are placed on
// different lines, so the expected line also proves which argument sets the position: 2 for the
// entity, 3 for the type, 4 for x and 9 for the instance. Swapping entity and instance in a
// function would show up as a wrong line even where the text stayed the same.
TEST_F(Diagnostics, MessageTexts) {
  KAV_IDENTIFIER x = id("x");
  KAV_IDENTIFIER entity = id("B", "m", 2);
  KAV_IDENTIFIER instance = id("b1", "m", 9);
  KAV_IDENTIFIER type = id("R", "m", 3);
  KAV_LITERAL_CONSTANT twelve = KAV_ADT_INTEGER_LITERAL_CONSTANT("12", "m", 5);
  KAV_TYPE named = KAV_ADT_TYPE(id("R", "m", 3), 8);
  KAV_VARIABLE_LIST xy = variables({variable("x", 4), variable("y", 6)});
  // A channel of two variables with different types; the messages quote only the names, as "a, b".
  KAV_VAR_LIST channel = KAV_ADT_VAR_LIST(
      KAV_ADT_VAR("a", KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_NIL_OPT_INITIALIZATION()),
      KAV_ADT_VAR_LIST(KAV_ADT_VAR("b", KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_OPT_INITIALIZATION()),
                       KAV_ADT_NIL_VAR_LIST()));
  // The parameter that the argument nodes are built with. Its name is empty and does not appear in
  // the expected texts, which quote the argument alone.
  KAV_TYPE_VAR param = KAV_ADT_VAR("", KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_NIL_OPT_INITIALIZATION());
  // Two types, so that the separator in the expected list is tested too: "nat, int32".
  KAV_TYPE_LIST expected =
      KAV_ADT_TYPE_LIST(KAV_ADT_BASIC_TYPE_NAT(),
                        KAV_ADT_TYPE_LIST(KAV_ADT_BASIC_TYPE_INT32(), KAV_ADT_NIL_TYPE_LIST()));
  // The header of a message without a position. Rows that use it add the two closing new lines
  // themselves, because error_at() always writes a line number.
  const std::string none = "** error \n        ";

  struct Case {
    const char* what;
    std::function<void()> call;
    // Besides being compared, this text decides in the loop below which counter must rise, so it
    // has to begin with the header.
    std::string text;
  } cases[] = {
      {"ERROR", [&] { KAV_COMPILE_KAV_PRINT_ERROR(x); },
       error_at(4, "identifier x was not declared")},
      {"DUPLICATE_ID", [&] { KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_ID(x, id("x", "m", 2)); },
       error_at(4, "identifier x has already been declared at line 2")},
      {"DUPLICATE_CASE_ID",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_CASE_ID(id("X"), id("x", "m", 2)); },
       error_at(
           4,
           "identifier X cannot be defined in the same scope that identifier x defined at line 2")},
      {"WRONG_PROGRAM_NAME",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_WRONG_PROGRAM_NAME(id("P", "m", 1)); },
       error_at(1, "program name P differs from file name")},
      {"UNEXPECTED_LITERAL",
       [&] {
         // The quotes belong to the literal's text, so the message shows them as well.
         KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_LITERAL(
             KAV_ADT_CHARACTER_LITERAL_CONSTANT("'a'", "m", 5));
       },
       error_at(5, "literal 'a' should be a natural number")},
      {"INCORRECT_LITERAL",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_LITERAL(
             KAV_ADT_INTEGER_LITERAL_CONSTANT("10", "m", 5),
             KAV_ADT_INTEGER_LITERAL_CONSTANT("9", "m", 6));
       },
       error_at(5, "literal 9 should be greater than literal 10")},
      {"CONSTANT", [&] { KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT(x); },
       error_at(4, "identifier x cannot be assigned a value")},
      {"SIGNAL single send",
       [&] {
         // The single form holds one variable directly instead of a list, so finding the position
         // takes a path of its own; the next row covers a list with no variable, which gives no
         // position.
         KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL(KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(variable("x")));
       },
       error_at(4, "signal statement already defined")},
      {"SIGNAL empty send list",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL(KAV_ADT_SEND_COM_VARIABLE_LIST(variables({}))); },
       none + "signal statement already defined\n\n"},
      {"SIGNAL_ACT", [&] { KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_ACT(variable("x", 7)); },
       error_at(7, "signal statement already defined")},
      {"SIGNAL_LOOP receive list",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_LOOP(
             KAV_ADT_RECEIVE_COM_VARIABLE_LIST(variables({variable("y", 6), variable("x", 4)})));
       },
       error_at(6, "signal statement not allowed in loop")},
      {"SIGNAL_ACT_LOOP", [&] { KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_ACT_LOOP(variable("x")); },
       error_at(4, "signal statement not allowed in loop")},
      {"INPUT", [&] { KAV_COMPILE_KAV_PRINT_ERROR_INPUT(x); },
       error_at(4, "identifier x is not an input/receive parameter")},
      {"OUTPUT", [&] { KAV_COMPILE_KAV_PRINT_ERROR_OUTPUT(x); },
       error_at(4, "identifier x is not an output/send parameter")},
      {"NO_COM single receive",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_NO_COM(
             KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(variable("x", 8)));
       },
       error_at(8, "signal statement is not allowed in block")},
      {"NO_ACT", [&] { KAV_COMPILE_KAV_PRINT_ERROR_NO_ACT(variable("x")); },
       error_at(4, "activation statement is not allowed in block")},
      {"NO_ANY", [&] { KAV_COMPILE_KAV_PRINT_ERROR_NO_ANY(variable("x")); },
       error_at(4, "non deterministic statements are not allowed in blocks")},
      {"NO_SELECT", [&] { KAV_COMPILE_KAV_PRINT_ERROR_NO_SELECT(); },
       none + "non deterministic statements are not allowed in blocks\n\n"},
      {"CHANNEL_POS", [&] { KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_POS(x); },
       error_at(4, "position of identifier x is not correct in signal")},
      {"EXTERNAL_BLOCK", [&] { KAV_COMPILE_KAV_PRINT_ERROR_EXTERNAL_BLOCK(entity); },
       error_at(2, "external block B cannot communicate")},
      {"UNUSED_SIGNAL", [&] { KAV_COMPILE_KAV_PRINT_ERROR_UNUSED_SIGNAL(entity); },
       error_at(2, "a signal has not been used in entity B")},
      {"ENUM", [&] { KAV_COMPILE_KAV_PRINT_ERROR_ENUM(x); },
       error_at(4, "identifier x cannot be used as literal constant")},
      {"UNUSED_ID", [&] { KAV_COMPILE_KAV_PRINT_ERROR_UNUSED_ID(x); },
       error_at(4, "identifier x was declared but not used")},
      {"WARNING", [&] { KAV_COMPILE_KAV_PRINT_WARNING(x); },
       warning_at(4, "identifier x was declared but not used")},
      {"WARNING_NO_SIGNAL", [&] { KAV_COMPILE_KAV_PRINT_WARNING_NO_SIGNAL(entity); },
       warning_at(2, "no signal declared for B. It could generate impossible rendez-vous")},
      {"WARNING_UNUSED_SIGNAL_VAR", [&] { KAV_COMPILE_KAV_PRINT_WARNING_UNUSED_SIGNAL_VAR(x); },
       warning_at(4, "variable x was not used inside its signal")},
      {"WARNING_VAR_OUTSIDE_SIGNAL", [&] { KAV_COMPILE_KAV_PRINT_WARNING_VAR_OUTSIDE_SIGNAL(x); },
       warning_at(4, "variable x was used outside its signal")},
      // Arguments and channels: the call form and the instance form.
      {"CONSTANT_ARGUMENTS call",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT_ARGUMENTS(entity, instance, 1); },
       error_at(2,
                "call of B has constant argument whereas no constant parameter has been "
                "declared for entity B")},
      {"CONSTANT_ARGUMENTS instance",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT_ARGUMENTS(entity, instance, 0); },
       error_at(2,
                "instance b1 has constant argument whereas no constant parameter has been "
                "declared for entity B")},
      {"NO_CONSTANT_ARGUMENTS call",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_NO_CONSTANT_ARGUMENTS(entity, instance, 1); },
       error_at(2,
                "call of B has no constant argument whereas constant parameters have been "
                "declared for entity B")},
      {"NO_CONSTANT_ARGUMENTS instance",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_NO_CONSTANT_ARGUMENTS(entity, instance, 0); },
       error_at(2,
                "instance b1 has no constant argument whereas constant parameters have been "
                "declared for entity B")},
      {"ENTITY_ARGUMENTS call",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_ENTITY_ARGUMENTS(entity, instance, 1); },
       error_at(9, "incorrect number of arguments for call B")},
      {"ENTITY_ARGUMENTS instance",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_ENTITY_ARGUMENTS(entity, instance, 0); },
       error_at(9, "incorrect number of arguments for instance call b1")},
      {"ARGUMENTS call", [&] { KAV_COMPILE_KAV_PRINT_ERROR_ARGUMENTS(entity, instance, 1); },
       error_at(9, "incorrect number of arguments for call of B")},
      {"ARGUMENTS instance", [&] { KAV_COMPILE_KAV_PRINT_ERROR_ARGUMENTS(entity, instance, 0); },
       error_at(9, "incorrect number of arguments for instance b1")},
      {"CHANNEL_ARGUMENTS call",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_ARGUMENTS(entity, instance, 1); },
       error_at(9, "incorrect number of channels in call of B")},
      {"CHANNEL_ARGUMENTS instance",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_ARGUMENTS(entity, instance, 0); },
       error_at(9, "incorrect number of channels in instance b1")},
      {"UNINITIALIZED_PARAMETER call",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_PARAMETER(instance, entity, 1); },
       error_at(9, "no default value has been defined for unconnected arguments of call of B")},
      {"UNINITIALIZED_PARAMETER instance",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_PARAMETER(instance, entity, 0); },
       error_at(9, "no default value has been defined for unconnected arguments of instance b1")},
      {"WRONG_IO_CHANNEL expected input, call",
       [&] {
         // The flag says that an input was expected, and the word after "Found" is its opposite.
         // It follows from the flag and not from the argument: the same kind of argument is called
         // an input in the next row, where the flag is 0.
         KAV_COMPILE_KAV_PRINT_ERROR_WRONG_IO_CHANNEL(
             instance,
             KAV_ADT_BASIC_ARGUMENT_LIST(KAV_ADT_VAR_ARGUMENT(variable("x"), param),
                                         KAV_ADT_NIL_BASIC_ARGUMENT_LIST()),
             1, entity, 1);
       },
       error_at(9, "expected input argument in call of B. Found output argument \"x\"")},
      {"WRONG_IO_CHANNEL expected output, instance",
       [&] {
         // An argument without a variable is written as "_", and arguments are joined with a comma
         // and a blank, giving "x, _".
         KAV_COMPILE_KAV_PRINT_ERROR_WRONG_IO_CHANNEL(
             instance,
             KAV_ADT_BASIC_ARGUMENT_LIST(
                 KAV_ADT_VAR_ARGUMENT(variable("x"), param),
                 KAV_ADT_BASIC_ARGUMENT_LIST(KAV_ADT_NIL_ARGUMENT(param),
                                             KAV_ADT_NIL_BASIC_ARGUMENT_LIST())),
             0, entity, 0);
       },
       error_at(9, "expected output argument in instance b1. Found input argument \"x, _\"")},
      {"WRONG_IO_ARGUMENT",
       [&] {
         // An output argument is quoted with a leading "?", as "?x".
         KAV_COMPILE_KAV_PRINT_ERROR_WRONG_IO_ARGUMENT(
             instance, KAV_ADT_OUT_ARGUMENT(variable("x"), param), 1, entity, 0);
       },
       error_at(9, "expected input argument in instance b1. Found output argument \"?x\"")},
      {"UNEXPECTED_ARGUMENT call",
       [&] {
         // An empty input argument is quoted as "_"; the output form in the next row keeps its
         // mark and gives "?_".
         KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_ARGUMENT(instance, KAV_ADT_NIL_IN_ARGUMENT(param),
                                                         entity, 1);
       },
       error_at(9, "unexpected argument \"_\" in call of B")},
      {"UNEXPECTED_ARGUMENT instance",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_ARGUMENT(instance, KAV_ADT_NIL_OUT_ARGUMENT(param),
                                                         entity, 0);
       },
       error_at(9, "unexpected argument \"?_\" in instance b1")},
      {"UNEXPECTED_CONST_ARG", [&] { KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CONST_ARG(x); },
       error_at(4, "constant arguments are not allowed for alias x")},
      {"MULTIPLE_USED_NETWORK_VAR",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_USED_NETWORK_VAR(x, 3); },
       error_at(4, "parameter x is used several times (3) in blocks invocation")},
      {"NO_INDEPENDENT_ENTITY", [&] { KAV_COMPILE_KAV_PRINT_ERROR_NO_INDEPENDENT_ENTITY(); },
       none + "no starting point can be found (check circular references)\n\n"},
      {"UNEXPECTED_CHANNEL_IN_SYSTEM call",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CHANNEL_IN_SYSTEM(instance, channel, entity, 1);
       },
       error_at(9, "system channel a, b when calling B should be declared and used as a whole")},
      {"UNEXPECTED_CHANNEL_IN_SYSTEM instance",
       [&] {
         // Same position as the call form, but here the text names the instance, b1, instead of
         // the entity.
         KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CHANNEL_IN_SYSTEM(instance, channel, entity, 0);
       },
       error_at(9, "system channel a, b of instance b1 should be declared and used as a whole")},
      // Types.
      {"TYPE_EXPECTED missing", [&] { KAV_COMPILE_KAV_PRINT_ERROR_TYPE_EXPECTED(xy, entity, 1); },
       error_at(4, "missing type for parameter(s) x, y of environment B")},
      {"TYPE_EXPECTED unexpected",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_TYPE_EXPECTED(xy, entity, 0); },
       error_at(4, "unexpected type for parameter(s) x, y of environment B")},
      {"TYPE_ALREADY_DECLARED",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_TYPE_ALREADY_DECLARED(KAV_ADT_BASIC_TYPE_NAT(), entity); },
       none + "type nat declared twice for parameters of environment B\n\n"},
      {"RECORD_FIELD", [&] { KAV_COMPILE_KAV_PRINT_ERROR_RECORD_FIELD(x, named); },
       error_at(4, "unknown field x for type R")},
      {"ARRAY", [&] { KAV_COMPILE_KAV_PRINT_ERROR_ARRAY(x); },
       error_at(4, "identifier x should be an array type")},
      {"LITERAL_CST",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_LITERAL_CST(twelve, KAV_ADT_BASIC_TYPE_BOOL()); },
       error_at(5, "incorrect type for literal constant 12. Expected type bool")},
      {"BINARY_OPERATOR_TYPE +",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_BINARY_OPERATOR_TYPE(KAV_BINARY_OPERATOR_ADD,
                                                          KAV_ADT_BASIC_TYPE_BOOL(), x);
       },
       error_at(4, "operator + is not defined for type bool")},
      {"BINARY_OPERATOR_TYPE ^",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_BINARY_OPERATOR_TYPE(KAV_BINARY_OPERATOR_EXP,
                                                          KAV_ADT_BASIC_TYPE_INT(), x);
       },
       error_at(4, "operator ^is not defined for type int")},
      {"UNARY_OPERATOR_TYPE -",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_UNARY_OPERATOR_TYPE(KAV_UNARY_OPERATOR_MINES,
                                                         KAV_ADT_BASIC_TYPE_BOOL(), x);
       },
       error_at(4, "operator -is not defined for type bool")},
      {"UNARY_OPERATOR_TYPE not",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_UNARY_OPERATOR_TYPE(KAV_UNARY_OPERATOR_NOT,
                                                         KAV_ADT_BASIC_TYPE_NAT(), x);
       },
       error_at(4, "operator not is not defined for type nat")},
      {"UNEXPECTED_TYPE none expected",
       [&] {
         // With nothing in the expected list the text ends after "found"; the next row has two
         // types and gets the ". Expected type(s): " part.
         KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_TYPE(KAV_ADT_BASIC_TYPE_BOOL(), x,
                                                     KAV_ADT_NIL_TYPE_LIST());
       },
       error_at(4, "unexpected type bool found")},
      {"UNEXPECTED_TYPE two expected",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_TYPE(KAV_ADT_BASIC_TYPE_CHARACTER(), x, expected);
       },
       error_at(4, "unexpected type char found. Expected type(s): nat, int32")},
      {"MULTIPLE_ARGUMENTS_CAST",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_ARGUMENTS_CAST(type); },
       error_at(3, "incorrect number of parametres when calling conversion function to type R")},
      {"UNKNOWN_PREDEFINED_FUNCTION",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_PREDEFINED_FUNCTION(id("f")); },
       error_at(4, "function f does not exist")},
      {"UNKNOWN_DEFAULT_VALUE", [&] { KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_DEFAULT_VALUE(type); },
       error_at(3, "cannot compute default value for type R. Predefined type should be used")},
      {"INCORRECT_NB_ARG_TYPE", [&] { KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_NB_ARG_TYPE(type); },
       error_at(3, "incorrect number of arguments when calling type function R")},
      {"INCORRECT_CONSTRUCTOR_TYPE",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_CONSTRUCTOR_TYPE(type, KAV_ADT_BASIC_TYPE_INT16());
       },
       error_at(3, "unexpected type int16 for function R")},
      {"UNKNOWN_TYPE of an identifier", [&] { KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(x); },
       error_at(4, "a type does not exist (identifier x)")},
      {"UNKNOWN_TYPE of a type",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(KAV_ADT_BASIC_TYPE_STRING(), x); },
       error_at(4, "a type does not exist (string for identifier x)")},
      {"RECURSIVE_TYPE", [&] { KAV_COMPILE_KAV_PRINT_ERROR_RECURSIVE_TYPE(type); },
       error_at(3, "recursive definition is not allowed for record type R")},
      {"WARNING_TYPE_NOT_FOUND", [&] { KAV_COMPILE_KAV_PRINT_WARNING_TYPE_NOT_FOUND(x); },
       warning_at(4, "a type has not been found. An error could be raised at runtime")},
      // Root system, mode and internal error.
      {"SYNCHRONOUS", [&] { KAV_COMPILE_KAV_PRINT_ERROR_SYNCHRONOUS(); },
       none + "synchronous mode cannot be used for the program\n\n"},
      {"ERROR_UNKNOWN_ROOT_PROCESS",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_ROOT_PROCESS("Top"); },
       none + "system Top not found \n\n"},
      {"WARNING_UNKNOWN_ROOT_PROCESS",
       [&] { KAV_COMPILE_KAV_PRINT_WARNING_UNKNOWN_ROOT_PROCESS("Top"); },
       "** warning \n        system Top not found \n\n"},
      {"INTERNAL_ERROR", [&] { KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(83); },
       none + "internal error #83\n\n"},
      // Messages that quote expressions and patterns.
      {"TYPE_LITERAL_CONSTANT",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_TYPE_LITERAL_CONSTANT(negative(name("N")), type); },
       error_at(3, "expression -N is not allowed in declaration of type R")},
      {"CASE_LITERAL_CONSTANT",
       [&] { KAV_COMPILE_KAV_PRINT_ERROR_CASE_LITERAL_CONSTANT(name("N")); },
       none + "expression N is not allowed in case item\n\n"},
      {"CASE_NB_PATTERNS",
       [&] {
         KAV_COMPILE_KAV_PRINT_ERROR_CASE_NB_PATTERNS(KAV_ADT_PATTERN_LIST(
             KAV_ADT_PATTERN(integer("1")),
             KAV_ADT_PATTERN_LIST(KAV_ADT_PATTERN(name("N")), KAV_ADT_NIL_PATTERN_LIST())));
       },
       none + "case item \"1, N\" has incorrect number of elements\n\n"},
  };
  // Every row must write exactly one message, so one counter rises by 1 and the other stays. A row
  // for a call that writes several messages or none would not fit this table.
  for (const Case& c : cases) {
    Written w = run(c.call);
    EXPECT_EQ(w.text, c.text) << c.what;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with "** warning".
    const bool warning = c.text.rfind("** warning", 0) == 0;
    EXPECT_EQ(w.errors, warning ? 0 : 1) << c.what;
    EXPECT_EQ(w.warnings, warning ? 1 : 0) << c.what;
  }
}

// An empty parameter list has no first variable to place the message at. The function then leaves
// out the whole message, and the error is not counted, unlike the signal messages, which fall back
// to a header without a position.
TEST_F(Diagnostics, TypeExpectedOnNoParametersWritesNothing) {
  Written w = run(
      [] { KAV_COMPILE_KAV_PRINT_ERROR_TYPE_EXPECTED(KAV_ADT_NIL_VARIABLE_LIST(), id("E"), 1); });
  EXPECT_EQ(w.text, "");
  EXPECT_EQ(w.errors, 0);
}

// Looks at every "@" in the message table and requires a digit from 1 to 5 right after it, so a
// mistyped place in a text fails here even if no other test writes that message.
TEST_F(Diagnostics, TableTextsUseOnlyPlacesOneToFive) {
  for (std::size_t i = 0; i < kav_message_count(); ++i) {
    // Goes through the table by index, which relies on the kav_message values running from 0 up to
    // the count without gaps.
    const std::string text = kav_message_entry(static_cast<kav_message>(i)).text;
    // The search goes on one character after the last hit, so neighbouring marks are each checked:
    // in "@@1" the first one fails, because the character after it is not a digit.
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
      // Stops the test when "@" is the last character, as there is no place number left for the
      // two checks below to look at.
      ASSERT_LT(at + 1, text.size()) << text;
      EXPECT_GE(text[at + 1], '1') << text;
      EXPECT_LE(text[at + 1], '5') << text;
    }
  }
}

// ---------------------------------------------------------------------------
// Duplicate names.

// A scope of a few names and one of many (the same names after others that
// clash with nothing) give the same messages.
TEST_F(Diagnostics, DuplicatesComeInDeclarationOrderAgainstTheNearestEarlierName) {
  // The expected text is the same for both sizes: the 30 extra names clash with nothing, and their
  // line, 100, must not turn up in a message.
  for (int others : {0, 30}) {
    std::vector<Entry> entries;
    // Owns the characters of the extra names, since an entry keeps only a pointer to them; it must
    // live until both checks have run.
    std::vector<std::string> other_names;
    for (int i = 0; i < others; ++i) {
      std::string name = "other";
      name += std::to_string(i);
      other_names.push_back(name);
    }
    // A loop of its own, after all names are stored: growing other_names moves its strings, and
    // pointers taken from c_str() during that growth could be left dangling.
    for (int i = 0; i < others; ++i) entries.push_back({other_names[i].c_str(), 100});
    for (Entry e : std::vector<Entry>{{"a", 1}, {"b", 2}, {"A", 3}, {"a", 4}, {"c", 5}, {"b", 6}})
      entries.push_back(e);
    // The same entries through the list, and through the entries with the
    // keys a table keeps beside them (all in one scope).
    KAV_BINDING_LIST list = table(entries);
    KAV_BINDING_ENTRIES oldest_first;
    for (KAV_BINDING_LIST l = list; l->tag == KAV_BINDING_LIST_TAG; l = l->BINDING_LIST.tail) {
      // The list runs from the newest entry to the oldest, so inserting at the front turns it
      // round into the order that KAV_BINDING_ENTRIES asks for.
      oldest_first.insert(oldest_first.begin(), l->BINDING_LIST.head);
    }
    std::vector<kav_duplicate_key> keys;
    // keys[i] must describe entry i of oldest_first. Both follow the declaration order, this one
    // directly and the other by reversing the list, so the indexes match.
    for (const Entry& e : entries) keys.push_back({e.lexeme, kav_folded_name_hash(e.lexeme)});
    const std::string expected =
        error_at(3,
                 "identifier A cannot be defined in the same scope that identifier a "
                 "defined at line 1") +
        error_at(4,
                 "identifier a cannot be defined in the same scope that identifier A "
                 "defined at line 3") +
        error_at(6, "identifier b has already been declared at line 2");
    for (bool keyed : {false, true}) {
      // The form with keys is allowed here because all entries keep the default scope 0; it takes
      // only entries that share one scope.
      Written w = run([&] {
        if (keyed) {
          KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(oldest_first, keys);
        } else {
          KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(list);
        }
      });
      EXPECT_EQ(w.text, expected) << others << " other names, keyed " << keyed;
      // Three of the six names clash: the first "a", the first "b" and "c" have no earlier
      // counterpart.
      EXPECT_EQ(w.errors, 3);
    }
  }
}

// The hash drops the bit 0x20, by which 'm' (0x6D) differs from 'M' (0x4D), so both spellings give
// the same number. Equal hashes do not prove that two names match: '@' and '`' differ in that bit
// alone and also fall together, so names with equal hashes must still be compared.
TEST_F(Diagnostics, FoldedNameHashIsTheSameButForLetterCase) {
  EXPECT_EQ(kav_folded_name_hash("Main_2"), kav_folded_name_hash("mAIN_2"));
  // The same letters in another order must differ, which a plain sum of the characters would not
  // give.
  EXPECT_NE(kav_folded_name_hash("ab"), kav_folded_name_hash("ba"));
  EXPECT_NE(kav_folded_name_hash("a"), kav_folded_name_hash("a_"));
}

TEST_F(Diagnostics, DuplicateWalkSkipsGreaterScopesAndStopsAtASmallerOne) {
  Written w = run([] {
    KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(table({{"x", 1, 0, true, false, 0},
                                              {"x", 2, 0, true, false, 1},
                                              {"y", 3, 0, true, false, 2},
                                              {"x", 4, 0, true, false, 0},
                                              {"x", 5, 0, true, false, 1},
                                              {"x", 6, 0, true, false, 2},
                                              {"x", 7, 0, true, false, 1}}));
  });
  EXPECT_EQ(w.text, error_at(4, "identifier x has already been declared at line 1") +
                        error_at(7, "identifier x has already been declared at line 5"));
}

// The check over the whole list gives what comparing each entry with the
// entries older than it gives, oldest entry first.
TEST_F(Diagnostics, DuplicateCheckAgreesWithTheStepByStepWalk) {
  // A fixed seed, and plain remainders instead of a library distribution, give the same tables on
  // every run, so a failing round can be repeated.
  std::mt19937 random(12);
  // Six spellings of only three names, so exact repeats and repeats in other letter case are both
  // frequent.
  const char* names[] = {"a", "A", "b", "B", "ab", "aB"};
  for (int round = 0; round < 200; ++round) {
    std::vector<Entry> entries;
    // Scopes of a few names and of more than a few.
    const int size = static_cast<int>(random() % 40);
    // The size lies between 0 and 39, so an empty table is possible as well.
    for (int i = 0; i < size; ++i) {
      // The line is the entry's index plus one and so is unique, which lets the text show exactly
      // which older entry was met. The remainder is converted before 1 is taken off, giving scopes
      // from -1 to 2; subtracting from the unsigned value would wrap round at 0.
      entries.push_back({names[random() % 6], static_cast<ADT_NAT>(i + 1), 0, true, false,
                         static_cast<ADT_INT>(random() % 4) - 1});
    }
    KAV_BINDING_LIST list = table(entries);
    Written whole = run([&] { KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(list); });
    Written steps = run([&] {
      // Each node of the list is also the list of everything older than its own entry: its head is
      // the entry to check and its tail is what to compare it with.
      std::vector<KAV_BINDING_LIST> suffixes;
      for (KAV_BINDING_LIST l = list; l->tag == KAV_BINDING_LIST_TAG; l = l->BINDING_LIST.tail) {
        suffixes.push_back(l);
      }
      // The nodes were collected from the newest on, so walking them backwards gives the messages
      // in the order the whole check must produce.
      for (auto it = suffixes.rbegin(); it != suffixes.rend(); ++it) {
        KAV_COMPILE_KAV_COMPARE_ID((*it)->BINDING_LIST.head, (*it)->BINDING_LIST.tail);
      }
    });
    // Stops at the first round that differs, so the output is not flooded with later rounds that
    // fail for the same reason.
    ASSERT_EQ(whole.text, steps.text) << "round " << round;
  }
}

// ---------------------------------------------------------------------------
// Unused and undeclared names.

TEST_F(Diagnostics, UnusedElementsInDeclarationOrderForEachMode) {
  // One table for all four modes. The signal name "_s" gives no message in any of them although it
  // has no uses; neither do "w", which is in order, and "g", whose file name is empty.
  const std::vector<Entry> entries = {
      {"u", 1},                          // declared, never used
      {"_s", 2},                         // a signal name
      {"v", 3, 2, false},                // used, never declared
      {"w", 4, 1},                       // declared and used
      {"z", 5, 0, false},                // neither
      {"e", 6, 0, true, true},           // flagged, declared, never used
      {"g", 7, 0, false, false, 0, ""},  // made by the translator
  };
  struct Case {
    // The first flag turns only the unused messages into errors, while undeclared names are errors
    // either way. The last one drops the undeclared messages for "v" and "z". With check_all at 0
    // only the flagged entry "e" is reported, and with the text about a signal variable. "z",
    // neither used nor declared, counts as undeclared and not as unused.
    ADT_BOOL as_error, check_all, skip_undeclared;
    std::string text;
  } cases[] = {
      {0, 1, 0,
       warning_at(1, "identifier u was declared but not used") +
           error_at(3, "identifier v was not declared") +
           error_at(5, "identifier z was not declared") +
           warning_at(6, "identifier e was declared but not used")},
      {1, 1, 0,
       error_at(1, "identifier u was declared but not used") +
           error_at(3, "identifier v was not declared") +
           error_at(5, "identifier z was not declared") +
           error_at(6, "identifier e was declared but not used")},
      {0, 1, 1,
       warning_at(1, "identifier u was declared but not used") +
           warning_at(6, "identifier e was declared but not used")},
      {0, 0, 0, warning_at(6, "variable e was not used inside its signal")},
  };
  for (const Case& c : cases) {
    Written w = run([&] {
      KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(table(entries), c.as_error, c.check_all,
                                           c.skip_undeclared);
    });
    // Converted to int so that the flags are printed as digits: a failure in the third mode is
    // labelled 011.
    EXPECT_EQ(w.text, c.text) << int(c.as_error) << int(c.check_all) << int(c.skip_undeclared);
  }
}

TEST_F(Diagnostics, UnusedSignalGivesAtMostOneMessage) {
  KAV_IDENTIFIER entity = id("B", "m", 2);
  Written two = run([&] {
    KAV_COMPILE_KAV_CHECK_UNUSED_SIGNAL(table({{"_a", 1}, {"x", 2}, {"_b", 3}}), entity);
  });
  EXPECT_EQ(two.text, error_at(2, "a signal has not been used in entity B"));
  Written used = run([&] {
    KAV_COMPILE_KAV_CHECK_UNUSED_SIGNAL(table({{"_a", 1, 1}, {"x", 2}}), entity);
  });
  EXPECT_EQ(used.text, "");
}

// ---------------------------------------------------------------------------
// Array bounds.

TEST_F(Diagnostics, ArrayRangeSizesAndMessages) {
  KAV_IDENTIFIER type = id("T", "m", 3);
  struct Case {
    const char* what;
    // Functions instead of ready expressions, so a row's bounds are built when the loop reaches
    // that row.
    std::function<KAV_UNARY_EXPRESSION()> low, high;
    // The size is high - low + 1 as decimal text: 0b101 .. 0o17 is 5 .. 15 and gives 11, and -3 ..
    // 5 gives 9. It is text because it can exceed 64 bits: -2^64 .. 2^64-1 has 2^65 elements,
    // 36893488147419103232.
    const char* size;
    // Empty for a valid range. A wrong bound gives size "0" together with a message, and when both
    // bounds are names each gets its own, the low one first.
    std::string text;
  } cases[] = {
      {"0 .. 9", [] { return integer("0"); }, [] { return integer("9"); }, "10", ""},
      {"9 .. 10", [] { return integer("9"); }, [] { return integer("10"); }, "2", ""},
      {"5 .. 5", [] { return integer("5"); }, [] { return integer("5"); }, "1", ""},
      {"-3 .. 5", [] { return negative(integer("3")); }, [] { return integer("5"); }, "9", ""},
      {"-5 .. -3", [] { return negative(integer("5")); }, [] { return negative(integer("3")); },
       "3", ""},
      {"-0 .. 0", [] { return negative(integer("0")); }, [] { return integer("0"); }, "1", ""},
      {"0x10 .. 0X1f", [] { return integer("0x10"); }, [] { return integer("0X1f"); }, "16", ""},
      {"0b101 .. 0o17", [] { return integer("0b101"); }, [] { return integer("0o17"); }, "11", ""},
      {"007 .. 10", [] { return integer("007"); }, [] { return integer("10"); }, "4", ""},
      {"beyond 64 bits", [] { return integer("99999999999999999999"); },
       [] { return integer("100000000000000000000"); }, "2", ""},
      {"-2^64 .. 2^64-1", [] { return negative(integer("18446744073709551616")); },
       [] { return integer("0xFFFFFFFFFFFFFFFF"); }, "36893488147419103232", ""},
      {"10 .. 9", [] { return integer("10", 5); }, [] { return integer("9", 6); }, "0",
       error_at(5, "literal 9 should be greater than literal 10")},
      {"-3 .. -5", [] { return negative(integer("3")); }, [] { return negative(integer("5")); },
       "0", error_at(5, "literal 5 should be greater than literal 3")},
      {"0 .. -1", [] { return integer("0"); }, [] { return negative(integer("1")); }, "0",
       error_at(5, "literal 1 should be greater than literal 0")},
      {"N .. 9", [] { return name("N"); }, [] { return integer("9"); }, "0",
       error_at(3, "expression N is not allowed in declaration of type T")},
      {"N .. -M", [] { return name("N"); }, [] { return negative(name("M")); }, "0",
       error_at(3, "expression N is not allowed in declaration of type T") +
           error_at(3, "expression -M is not allowed in declaration of type T")},
      {"'a' .. 9", [] { return literal_bound(KAV_ADT_CHARACTER_LITERAL_CONSTANT("'a'", "m", 5)); },
       [] { return integer("9"); }, "0", error_at(5, "literal 'a' should be a natural number")},
      {"1 .. true", [] { return integer("1"); },
       [] { return literal_bound(KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("true", "m", 6)); }, "0",
       error_at(6, "literal true should be a natural number")},
  };
  for (const Case& c : cases) {
    // Set inside the captured call below, since run() hands back only the text and the counts.
    ADT_STRING size = nullptr;
    // Both bounds are built before run() starts, so the captured text holds nothing but what the
    // check itself writes.
    KAV_UNARY_EXPRESSION low = c.low();
    KAV_UNARY_EXPRESSION high = c.high();
    Written w = run([&] { size = KAV_COMPILE_KAV_CHECK_ARRAY_RANGE(low, high, type); });
    // Compares the characters and not the two pointers, and would report a null result as a
    // failure instead of reading it.
    EXPECT_STREQ(size, c.size) << c.what;
    EXPECT_EQ(w.text, c.text) << c.what;
  }
}

}  // namespace
