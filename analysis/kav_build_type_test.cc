// Tests of type binding over hand-built programs: what it records in the tree
// (range base types, case selector types, array index flags, field indexes),
// the order of case items, the internal error of a pattern beyond the
// selectors, and a long statement sequence walked without recursion.
#include "analysis/kav_build_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_tree_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;

// Binding numbers given to the tree by hand, since no earlier pass runs here. They differ from one
// another, so a result taken from the wrong entity shows up in the expectations. A variable
// carries the same number where it is declared in `program` and where a statement uses it.
constexpr ADT_NAT kS = 4;
constexpr ADT_NAT kA = 7;
constexpr ADT_NAT kK = 10;
constexpr ADT_NAT kU = 13;
constexpr ADT_NAT kBlock = 5;
constexpr ADT_NAT kRec = 14;
constexpr ADT_NAT kBuf = 17;
constexpr ADT_NAT kRange = 20;
constexpr ADT_NAT kSigned = 23;
// Must agree with the text "30" of member f in `program`. It differs from `kRec`, the number that
// entry carries, so the field check can tell the recorded index from the record's own number.
constexpr ADT_NAT kFieldIndex = 30;
// Source lines placed in literals, so the expected messages show which case item was reported
// first.
constexpr ADT_NAT kFirstLine = 3;
constexpr ADT_NAT kSecondLine = 4;

KAV_TYPE rec() {
  return named_type("Rec", kRec);
}
KAV_TYPE buf() {
  return named_type("Buf", kBuf);
}
KAV_TYPE_MEM mem(ADT_STRING name, KAV_TYPE type, ADT_NAT no, ADT_STRING text = "") {
  return KAV_ADT_MEM(var(name, type), no, text);
}
KAV_MEM_LIST mems(std::initializer_list<KAV_TYPE_MEM> items) {
  return list_of(items, KAV_ADT_MEM_LIST, KAV_ADT_NIL_MEM_LIST());
}
// The bool type is only a starting value: binding has to replace it, which is why the selectors u
// and k, built here as bool, are expected to come out as nat and nat16.
KAV_EXPRESSION name(ADT_STRING lexeme, ADT_NAT no) {
  return expression(unary(KAV_ADT_BASIC_EXPRESSION(id(lexeme), KAV_ADT_BASIC_TYPE_BOOL(), no)));
}
// Returns a unary expression so that it can serve directly as a pattern or a range bound; an
// assigned value needs `expression` around it. The literal always carries `kFirstLine`.
KAV_UNARY_EXPRESSION integer(ADT_STRING text) {
  return unary(KAV_ADT_BASIC_EXPRESSION_CONST(
      KAV_ADT_INTEGER_LITERAL_CONSTANT(text, "", kFirstLine), KAV_ADT_BASIC_TYPE_BOOL()));
}
KAV_UNARY_EXPRESSION character(ADT_STRING text, ADT_NAT line) {
  return unary(KAV_ADT_BASIC_EXPRESSION_CONST(KAV_ADT_CHARACTER_LITERAL_CONSTANT(text, "", line),
                                              KAV_ADT_BASIC_TYPE_BOOL()));
}
KAV_VARIABLE_DECLARATION declaration(ADT_STRING name, ADT_NAT no, KAV_TYPE type) {
  return KAV_ADT_VARIABLE_DECLARATION(
      KAV_ADT_VARIABLE_LIST(variable(name, no), KAV_ADT_NIL_VARIABLE_LIST()), type,
      KAV_ADT_NIL_OPT_INITIALIZATION());
}
// The patterns are linked from the last to the first, so the list keeps the written order: {1, 2}
// becomes 1, then 2, then nil. Position matters, because each pattern is matched with the selector
// at the same place.
KAV_CASE_ITEM item(std::initializer_list<KAV_UNARY_EXPRESSION> patterns) {
  std::vector<KAV_PATTERN> list;
  for (KAV_UNARY_EXPRESSION p : patterns) list.push_back(KAV_ADT_PATTERN(p));
  KAV_PATTERN_LIST l = KAV_ADT_NIL_PATTERN_LIST();
  for (auto it = list.rbegin(); it != list.rend(); ++it) l = KAV_ADT_PATTERN_LIST(*it, l);
  return KAV_ADT_CASE_ITEM(l, KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), 0));
}
// The type list starts as nil and is filled by binding, one type per selector; a test reads it
// back from this same node.
KAV_BASIC_STATEMENT case_of(std::initializer_list<KAV_EXPRESSION> selectors,
                            std::initializer_list<KAV_CASE_ITEM> items) {
  return KAV_ADT_BASIC_CASE_STATEMENT(
      list_of(selectors, KAV_ADT_EXPRESSION_LIST, KAV_ADT_NIL_EXPRESSION_LIST()),
      list_of(items, KAV_ADT_CASE_ITEM_LIST, KAV_ADT_NIL_CASE_ITEM_LIST()), KAV_ADT_NIL_TYPE_LIST(),
      0);
}
// The statements in sequence.
KAV_STATEMENT sequence(const std::vector<KAV_BASIC_STATEMENT>& statements) {
  // Needs at least one statement, because `back()` on an empty vector is undefined. The last
  // statement forms the innermost tail.
  KAV_STATEMENT s = KAV_ADT_BASIC_STATEMENT(statements.back(), 0);
  // Wraps from the back, so {a, b, c} becomes a sequence of a and (a sequence of b and c). The
  // nesting is as deep as the statement count, but building it takes no recursion.
  for (auto it = statements.rbegin() + 1; it != statements.rend(); ++it)
    s = KAV_ADT_SEQUENCE_STATEMENT(*it, s, 0);
  return s;
}

// A program of a range type over `low ... high`, a signed range type, and a
// block with the local variables s : Rec, a : Buf, k : nat16, u : nat and
// the body given.
KAV_PROGRAM program(KAV_TYPE_EXPRESSION range, KAV_TYPE_EXPRESSION signed_range,
                    KAV_STATEMENT body) {
  KAV_VARIABLE_DECLARATION_LIST locals =
      list_of({declaration("s", kS, rec()), declaration("a", kA, buf()),
               declaration("k", kK, KAV_ADT_BASIC_TYPE_NAT16()),
               declaration("u", kU, KAV_ADT_BASIC_TYPE_NAT())},
              KAV_ADT_CONS_VARIABLE_DECLARATION_LIST, KAV_ADT_NIL_VARIABLE_DECLARATION_LIST());
  KAV_BLOCK_MEDIUM_ENV_CONTENTS contents = KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
      KAV_ADT_NIL_INSTANCE_LIST(),
      KAV_ADT_CONS_LOCAL_VARIABLES_LIST(KAV_ADT_LOCAL_TEMP_VARIABLES(locals),
                                        KAV_ADT_NIL_LOCAL_VARIABLES_LIST()),
      body, KAV_ADT_NIL_VAR_LIST());
  KAV_BLOCK block =
      KAV_ADT_BLOCK(id("K"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(),
                    KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), KAV_ADT_BLOCK_BODY(contents), kBlock,
                    KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                    KAV_ADT_NIL_STRING_LIST(), KAV_ADT_NIL_STRING_LIST());
  KAV_DEFINITION_LIST definitions =
      list_of({KAV_ADT_DEF_TYPE_DEFINITION(KAV_ADT_TYPE_DEF(id("R"), range, kRange)),
               KAV_ADT_DEF_TYPE_DEFINITION(KAV_ADT_TYPE_DEF(id("S"), signed_range, kSigned)),
               KAV_ADT_BLOCK_DEFINITION(block)},
              KAV_ADT_DEFINITION_LIST, KAV_ADT_DEFINITION_NIL_LIST());
  // Several neighbouring arguments are member lists of one type, so swapping two of them still
  // compiles. The entry for Buf and the one for field f go into different lists, and each carries
  // the number of the type it belongs to.
  return KAV_ADT_PROGRAM(
      id("m"), KAV_ADT_NIL_PROGRAM_LIST(), definitions, KAV_ADT_NIL_CHANNEL_LIST(),
      KAV_ADT_NIL_PARAM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_CALL_LIST(), list_of({rec(), buf()}, KAV_ADT_TYPE_LIST, KAV_ADT_NIL_TYPE_LIST()),
      mems({mem("Buf", KAV_ADT_BASIC_TYPE_NAT(), kBuf, "4")}), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_MEM_LIST(), mems({mem("f", KAV_ADT_BASIC_TYPE_NAT(), kRec, "30")}),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_STRING_LIST(), "");
}

KAV_TYPE_EXPRESSION range_of(KAV_UNARY_EXPRESSION low, KAV_UNARY_EXPRESSION high) {
  return KAV_ADT_TYPE_EXPRESSION_RANGE(low, high, KAV_ADT_BASIC_TYPE_BOOL());
}

class BuildType : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
  // Binding writes its results into the nodes of `p`, so a test keeps pointers to the nodes it
  // built and inspects them after this call. The capture has to exist before the pass runs to
  // catch its messages; an empty result means nothing was reported.
  std::string typed(KAV_PROGRAM p) {
    output_capture capture;
    KAV_COMPILE_KAV_BUILD_TYPE_PROGRAM(p);
    return capture.text();
  }
};

TEST_F(BuildType, RecordsWhatGenerationReads) {
  // The field variable is given no number here; binding is expected to store the field index in
  // it.
  KAV_BASIC_STATEMENT field =
      KAV_ADT_BASIC_FIELD_STATEMENT(variable("s", kS), variable("f"), expression(integer("1")));
  KAV_BASIC_STATEMENT element =
      KAV_ADT_BASIC_ARRAY_STATEMENT(variable("a", kA), name("k", kK), expression(integer("1")), 0);
  KAV_BASIC_STATEMENT selection =
      case_of({name("u", kU), name("k", kK)}, {item({integer("1"), integer("2")})});
  KAV_TYPE_EXPRESSION range = range_of(integer("0"), integer("9"));
  // The negated low bound is what separates this range from the first: 0 to 9 gets nat32, while -5
  // to 5 gets int32.
  KAV_TYPE_EXPRESSION signed_range =
      range_of(unary(KAV_UNARY_OPERATOR_MINES, integer("5")), integer("5"));
  // Must come before the checks below, which read what this call leaves in the nodes.
  EXPECT_EQ(typed(program(range, signed_range, sequence({field, element, selection}))), "");

  EXPECT_EQ(field->BASIC_FIELD_STATEMENT.field->No, kFieldIndex);
  EXPECT_EQ(element->BASIC_ARRAY_STATEMENT.flag, 1);  // nat16 index
  std::vector<std::string> selector_types;
  for (KAV_TYPE_LIST l = selection->BASIC_CASE_STATEMENT.types; l->tag == KAV_TYPE_LIST_TAG;
       l = l->TYPE_LIST.tail)
    selector_types.push_back(KAV_COMPILE_KAV_GET_TYPE_NAME(l->TYPE_LIST.head));
  // The types follow the selector order, u before k.
  EXPECT_EQ(selector_types, (std::vector<std::string>{"nat", "nat16"}));
  EXPECT_EQ(std::string(KAV_COMPILE_KAV_GET_TYPE_NAME(range->TYPE_EXPRESSION_RANGE.type)), "nat32");
  EXPECT_EQ(std::string(KAV_COMPILE_KAV_GET_TYPE_NAME(signed_range->TYPE_EXPRESSION_RANGE.type)),
            "int32");
}

TEST_F(BuildType, CaseItemsFromTheLastAndPatternsBeyondTheSelectors) {
  // Each failing pattern is reported against the selector type, then against
  // the type its typing gave; the last item comes first.
  KAV_BASIC_STATEMENT selection = case_of({name("u", kU)}, {item({character("'x'", kFirstLine)}),
                                                            item({character("'y'", kSecondLine)})});
  // One selector but two patterns: 1 is checked against nat without a message, and 2 has no
  // selector left, which gives the internal error.
  KAV_BASIC_STATEMENT beyond = case_of({name("u", kU)}, {item({integer("1"), integer("2")})});
  // The whole text is compared, so both the order and the number of messages count. The internal
  // error comes last because `beyond` follows `selection` in the sequence, and its header names no
  // line.
  EXPECT_EQ(typed(program(range_of(integer("0"), integer("9")),
                          range_of(integer("0"), integer("1")), sequence({selection, beyond}))),
            "** error at line 4\n        incorrect type for literal constant 'y'. Expected type "
            "nat\n\n"
            "** error at line 4\n        incorrect type for literal constant 'y'. Expected type "
            "char\n\n"
            "** error at line 3\n        incorrect type for literal constant 'x'. Expected type "
            "nat\n\n"
            "** error at line 3\n        incorrect type for literal constant 'x'. Expected type "
            "char\n\n"
            "** error \n        internal error #88\n\n");
}

TEST_F(BuildType, LongSequenceWithoutRecursion) {
  // Large enough that a walk using one call per nested sequence would be likely to exhaust the
  // stack.
  constexpr int kStatements = 200000;
  std::vector<KAV_BASIC_STATEMENT> statements;
  for (int i = 0; i < kStatements; ++i)
    statements.push_back(
        KAV_ADT_BASIC_ASSIGN_STATEMENT(variable("u", kU), expression(integer("1"))));
  // Assigning the literal 1 to a nat variable is well typed, so finishing with no output is the
  // whole expectation.
  EXPECT_EQ(typed(program(range_of(integer("0"), integer("9")),
                          range_of(integer("0"), integer("1")), sequence(statements))),
            "");
}

}  // namespace
