// Tests of the Vesk parser tables run by the parser: the rules reduced for
// small modules, the sentences the grammar accepts and rejects, what the
// semantic actions see of the parse stack, deferred execution, stack growth
// and a parse started again from a semantic action.
#include "frontend/grammar/vesk_parser_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "frontend/grammar/vesk_tokens_testing.h"

namespace {

using vesk_test::parse;
using vesk_test::rules;

// Each test hands a sentence of words separated by spaces to parse, then compares the rule numbers
// that rules() gives in order of execution, or the parser's own counters and stack. module and
// block put a fragment into the smallest sentence around it, and this filter leaves just the rules
// a test is about, with their order and repeats. Tests that look into a running parse set the
// shared hook vesk_test::on_reduction first and clear it afterwards. The entry tests call hsparser
// directly and expect the process to exit.
std::vector<long> only(const std::vector<long>& all, const std::set<long>& kept) {
  std::vector<long> result;
  std::copy_if(all.begin(), all.end(), std::back_inserter(result),
               [&](long r) { return kept.count(r) != 0; });
  return result;
}

std::string module(const std::string& definitions) {
  return "module M is " + definitions + " end module";
}

std::string block(const std::string& body) {
  return module("block B is " + body + " end block");
}

TEST(VeskParser, EmptyModuleReducesIdentifierListsAndProgram) {
  EXPECT_EQ(parse("module M is end module"), 1);
  // 235 reduces the name M, 2 and 4 are the two empty rules, and 1, the program, comes last.
  EXPECT_EQ(rules(), (std::vector<long>{235, 2, 4, 1}));
}

TEST(VeskParser, BinaryOperatorsShareOnePrecedenceAndGroupToTheLeft) {
  ASSERT_EQ(parse(block("x := a + b * c")), 1);
  // (a + b) is complete (170) before "*" is reduced (210).
  EXPECT_EQ(only(rules(), {168, 169, 170, 171, 175, 208, 210}),
            (std::vector<long>{175, 171, 169, 208, 175, 171, 170, 210, 175, 171, 170, 168}));
}

TEST(VeskParser, UnaryOperatorsBindTighter) {
  // If the minus covered the whole sum, 172 would come after 170.
  ASSERT_EQ(parse(block("x := - a + b")), 1);
  // - a is a unary expression (172) before the sum is built (170).
  EXPECT_EQ(only(rules(), {169, 170, 172, 208, 226}), (std::vector<long>{226, 172, 169, 208, 170}));
}

TEST(VeskParser, WhenGuardsTheRestOfTheStatementList) {
  ASSERT_EQ(parse(block("when x -> a := 1 ; b := 2")), 1);
  // 134 and 135 join both assignments into one list before 136 adds the guard. A guard on the
  // first statement alone would put 136 ahead of 135.
  EXPECT_EQ(only(rules(), {134, 135, 136}), (std::vector<long>{134, 135, 136}));
}

TEST(VeskParser, ShortMediumIsAListOfTransfersWithoutSeparator) {
  ASSERT_EQ(parse(module("medium D is from x to ? y from ? a to b end medium")), 1);
  // Both transfers are reduced (91) before 81 and 82 build the list, so it is put together from
  // its end. The swapped 164 and 165 show on which side the "?" stands.
  EXPECT_EQ(only(rules(), {80, 81, 82, 91, 164, 165}),
            (std::vector<long>{164, 165, 91, 165, 164, 91, 81, 82, 80}));
}

TEST(VeskParser, CallWithConstantArguments) {
  ASSERT_EQ(parse(block("f { 1 } ( x , ? y , _ )")), 1);
  // The braces hold one argument, reduced by 115 and 113 and closed by 112. In the parentheses x,
  // "? y" and "_" give 115, 116 and 117; then 113 starts the list at the last one, 114 adds the
  // other two, and 160 completes the call.
  EXPECT_EQ(only(rules(), {112, 113, 114, 115, 116, 117, 160, 163}),
            (std::vector<long>{163, 115, 113, 112, 115, 116, 117, 113, 114, 114, 160}));
}

class Accepted : public ::testing::TestWithParam<std::string> {};

TEST_P(Accepted, ParsesWithoutError) {
  EXPECT_EQ(parse(GetParam()), 1);
  // A result of 1 is not enough: a parse with recovery also returns 1 after a correction, so no
  // error may have been counted.
  EXPECT_EQ(hs_parse_control.error_count, 0);
  EXPECT_EQ(rules().back(), 1);
}

// Some sentences have a near twin among the rejected ones: the array bound ( n - 1 ) is accepted
// in parentheses and refused without them.
INSTANTIATE_TEST_SUITE_P(
    Sentences, Accepted,
    ::testing::Values(
        module(""), module("system S is block list b ( x ) end system"),
        module("system S is block list b ( x ) environment list e ( y ) medium list m [ z ] end "
               "system"),
        module("system S { n : int } ( x : int ) is alias i { 1 } as u ; v var t : bool block "
               "list b ( < x , _ > ) [ ? t ] end system"),
        block("!c \"f\""), module("block B is !plom \"g\" end block"),
        module("block B ( x : int ) [ receive c : int ] is null end block"),
        module("block B ( in x : int , out y : int := 0 ) [ send c : int , d : bool ] is null end "
               "block"),
        module("environment E ( in x : int ) is null end environment"),
        module("environment E ( block b , out y : bool ) is null end environment"),
        module("medium D is from x to ? y from ? a to b end medium"),
        module("medium D [ receive c : int ] is from < c > to ? < d , e > end medium"),
        block("case x , y is 1 , any -> null | any , 2 -> null end case"),
        block("for i := 0 while i < n by i := i + 1 loop null end loop"),
        block("x := any int where x < 3"), block("f { 1 } ( x , ? y , _ )"), block("f ( x )"),
        block("if a then null elsif b then null else x . f := 1 end if"),
        block("select null [] x [ 1 ] := 2 end select"),
        block("while not b loop enable v end loop"), block("x := 'a' of char"),
        block("x := e of t"), block("x := a . b"), block("x := f ( 1 , 2 )"),
        module("type T is array [ 0 ... ( n - 1 ) ] of int end type"),
        module("type T is range - 1 ... 10 end type"),
        module("type C is enum red , green end type"),
        module("type R is record a : int , b : nat16 end type"),
        module("const c : int := 1 , d : bool"),
        module("block B is static var s : int var t : bool := true x := s end block"),
        "module M module L is end module is end module"));

class Rejected : public ::testing::TestWithParam<std::string> {};

TEST_P(Rejected, EndsAtTheFirstError) {
  EXPECT_EQ(parse(GetParam()), 0);
  // No recovery is asked for here, so the parse gives up at once and the count stays at one.
  EXPECT_EQ(hs_parse_control.error_count, 1);
}

// Most of these break a single rule: a ";" separates statements and does not end them, a block
// body cannot be empty, parameters come before the bracketed ones, and the environment list comes
// before the medium list.
INSTANTIATE_TEST_SUITE_P(
    Sentences, Rejected,
    ::testing::Values(module("system S is end system"), block("!c x"),
                      module("block B [ receive c : int ] ( x : int ) is null end block"),
                      module("environment E ( x : int ) is null end environment"),
                      module("system S is block list b ( x ) medium list m [ z ] environment list "
                             "e ( y ) end system"),
                      block("x := a [ i ] [ j ]"), block("x := a . b . c"),
                      block("x := f ( x ) [ i ]"),
                      module("type T is array [ 0 ... n - 1 ] of int end type"), block("null ;"),
                      block("; null"), block(""), "", "module M is end module end"));

// What the semantic actions see: the right-hand side in elements top - popped
// .. top, the left-hand side's value at top - popped, an empty rule's
// position at top + 1.
struct Seen {
  long rule;
  long first_code;
  // Zero has two meanings: the rule has fewer than two symbols, or its second symbol was already
  // reduced and is no longer a token.
  long second_code;
  unsigned long next_column;
};
// The hook is a plain function that cannot carry state, so its records are kept here and cleared
// by the test before it parses.
std::vector<Seen> seen;

long look(long rule) {
  // popped is the number of symbols less one: 6 for a rule of seven, 0 for one, -1 for an empty
  // rule. With -1, top - popped is top + 1, the element just above the stack.
  long top = hs_parse_top, popped = hs_parse_popped;
  seen.push_back(Seen{rule, hs_parse_stack[top - popped].token.code,
                      popped >= 1 ? hs_parse_stack[top - popped + 1].token.code : 0,
                      hs_parse_stack[top + 1].token.position.column});
  return 0;
}

TEST(VeskParser, SemanticActionsSeeTheRightHandSide) {
  seen.clear();
  vesk_test::on_reduction = look;
  // Columns: module 1, M 8, is 10, end 13, module 17.
  ASSERT_EQ(parse("module M is end module"), 1);
  vesk_test::on_reduction = nullptr;
  ASSERT_EQ(seen.size(), 4u);
  const std::vector<vesk_test::Reduction>& r = vesk_test::reductions;
  // identifier -> %IDENTIFIER: one symbol, the token itself.
  EXPECT_EQ(r[0].popped, 0);
  EXPECT_EQ(seen[0].first_code, vesk_test::kIdentifier);
  // The empty rules take the position of their look-ahead.
  EXPECT_EQ(r[1].popped, -1);
  EXPECT_EQ(seen[1].next_column, 10u);
  EXPECT_EQ(r[2].popped, -1);
  EXPECT_EQ(seen[2].next_column, 13u);
  // Two elements were pushed between the empty rules: the left-hand side of the first and the word
  // "is".
  EXPECT_EQ(r[2].top, r[1].top + 2);
  // program: seven symbols from "module"; the identifier already reduced.
  EXPECT_EQ(r[3].popped, 6);
  EXPECT_EQ(seen[3].first_code, 1);
  EXPECT_EQ(seen[3].second_code, 0);
  // The program's value goes where "module" stood, one element below the name.
  EXPECT_EQ(r[3].top - r[3].popped, r[0].top - 1);
}

TEST(VeskParser, ReductionsOfTheErrorTokenAndTheOneBeforeAreNotExecuted) {
  // The error is on the second "end"; definition_list -> (empty), made with the
  // first "end" as look-ahead, has not been executed.
  EXPECT_EQ(parse("module M is end end"), 0);
  // Rule 2 had "is" as its look-ahead, two tokens before the error, so it was executed already.
  EXPECT_EQ(rules(), (std::vector<long>{235, 2}));
}

long largest_capacity = 0;
std::string program_name;

long watch(long rule) {
  largest_capacity = std::max(largest_capacity, hs_parse_stack_size());
  if (rule == 1) {
    // Rule 1 has seven symbols, so top - popped is "module" and the next element is the name. It
    // is pushed early and read at the last reduction, so a growth that lost old elements would
    // show here.
    const HsStackedToken& name = hs_parse_stack[hs_parse_top - hs_parse_popped + 1].token;
    program_name = hs_string_text(name.string_id);
  }
  return 0;
}

TEST(VeskParser, StacksGrowByDoublingAndKeepTheirContents) {
  std::string body = "null";
  for (int i = 0; i < 150; ++i) body += " ; null";
  largest_capacity = 0;
  vesk_test::on_reduction = watch;
  ASSERT_EQ(parse("module Deep is block B is " + body + " end block end module"), 1);
  vesk_test::on_reduction = nullptr;
  // Each statement and its ";" wait on the stack until the last statement is read: 150 pairs take
  // 300 elements, too many for 200 but not for 400.
  EXPECT_EQ(largest_capacity, 400);
  EXPECT_EQ(program_name, "Deep");
  std::vector<long> statements = only(rules(), {134, 135, 138});
  // One 138 for each null, the first included, and one 135 for each ";".
  EXPECT_EQ(std::count(statements.begin(), statements.end(), 138), 151);
  EXPECT_EQ(std::count(statements.begin(), statements.end(), 135), 150);
}

// A parse started from a semantic action works above the caller's top and
// leaves it as it was.
bool nested = false;
// Neither result of a parse, so a hook that never ran cannot pass for one that did.
long nested_result = -1;
long top_before = 0, top_after = 0, nested_bottom = 0;

long bottom_of_nested(long) {
  nested_bottom = hs_parse_bottom;
  return 0;
}

long parse_again(long rule) {
  // Only the first name starts a second parse. The flag is set before that parse begins, and the
  // hook is changed as well, because the inner parse reduces 235 again.
  if (rule != 235 || nested) return 0;
  nested = true;
  top_before = hs_parse_top;
  vesk_test::on_reduction = bottom_of_nested;
  HsParseControl control = hs_parse_control;
  nested_result = hs_parse_from(0, control);
  vesk_test::on_reduction = parse_again;
  top_after = hs_parse_top;
  return 0;
}

TEST(VeskParser, ParsesAgainFromASemanticAction) {
  nested = false;
  vesk_test::on_reduction = parse_again;
  ASSERT_EQ(parse("module M is end module"), 1);
  vesk_test::on_reduction = nullptr;
  EXPECT_EQ(nested_result, 1);
  EXPECT_EQ(top_after, top_before);
  // The inner parse has its bottom five elements above the outer top, so the two do not overlap.
  EXPECT_EQ(nested_bottom, top_before + 5);
  // The outer 235 comes first, then the inner parse runs whole (235, 2, 4, 1), and the outer one
  // goes on with 2, 4, 1.
  EXPECT_EQ(rules(), (std::vector<long>{235, 235, 2, 4, 1, 2, 4, 1}));
}

TEST(VeskParserEntry, RefusesUnknownPhaseCodes) {
  // The code is a phase, but not one the parser takes. The message prints it twice: -9 in 64 bits
  // is 0xfffffffffffffff7.
  EXPECT_EXIT(hsparser(HS_PHASE_SEMANTIC_PASS, &vesk_test::kTables), ::testing::ExitedWithCode(1),
              "The function \"hsparser\" is out of date with respect to its specification because "
              "\"what_to_do\" has value -9 = 0xfffffffffffffff7\n");
}

TEST(VeskParserEntry, RefusesGarbledTables) {
  // A copy is changed, so the tables shared with the other tests stay intact. The exit code is 3
  // here, against 1 for a wrong phase.
  HsGrammarTables garbled = vesk_test::kTables;
  garbled.magic = 52112;
  EXPECT_EXIT(hsparser(HS_PHASE_OPEN, &garbled), ::testing::ExitedWithCode(3),
              "\nPARSER: Tables garbled, code 52112.\n");
}

}  // namespace
