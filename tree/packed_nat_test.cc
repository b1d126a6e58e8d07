// Tests of the nat that shares a word with a constructor tag: every value reads
// back exactly, small ones in place and the others spilled; setting it keeps
// the tag; the generated nodes that hold one keep it through their operations.
#include "tree/packed_nat.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tree/kav_compile_t.h"

namespace {

// A three-bit tag and a nat in one word, as the generated nodes lay them out.
struct Tagged {
  union {
    unsigned tag : 3;
    struct {
      nat_behind_bits<3> value;
    } with_value;
  };
};

TEST(PackedNat, ReadsBackEveryValueAndKeepsTheTag) {
  const ADT_NAT limit = ADT_NAT{1} << 28;  // the first value that is spilled
  const ADT_NAT values[] = {0, 1, limit - 1, limit, limit + 1, UINT32_MAX};
  const size_t spilled_before = packed_nats::spilled_count();
  for (ADT_NAT value : values) {
    SCOPED_TRACE(value);
    Tagged node{};
    node.tag = 5;
    node.with_value.value = value;
    EXPECT_EQ(node.tag, 5u);
    EXPECT_EQ(node.with_value.value.get(), value);
    node.tag = 2;  // the tag changes alone
    EXPECT_EQ(node.with_value.value.get(), value);
  }
  EXPECT_EQ(packed_nats::spilled_count(), spilled_before + 3);
  Tagged zero{};
  EXPECT_EQ(zero.with_value.value.get(), 0u);
}

TEST(PackedNat, TakesTheValueButNotTheTagOfAnotherField) {
  Tagged from{};
  from.tag = 7;
  from.with_value.value = UINT32_MAX - 1;
  Tagged to{};
  to.tag = 1;
  to.with_value.value = from.with_value.value;
  EXPECT_EQ(to.tag, 1u);
  EXPECT_EQ(to.with_value.value.get(), UINT32_MAX - 1);
}

TEST(PackedNat, BasicExpressionsAndTypesKeepTheirNumbers) {
  const ADT_NAT big = UINT32_MAX;
  KAV_IDENTIFIER x = KAV_ADT_IDENTIFIER("x", "m.vesk", 1);
  KAV_TYPE type = KAV_ADT_TYPE(x, big);
  EXPECT_EQ(type->tag, KAV_TYPE_TAG);
  EXPECT_EQ(type->TYPE.No, big);
  KAV_TYPE_ASSIGN_2(type, 3);
  EXPECT_EQ(type->tag, KAV_TYPE_TAG);
  EXPECT_EQ(type->TYPE.No, 3u);

  KAV_BASIC_EXPRESSION e = KAV_ADT_BASIC_EXPRESSION(x, type, 9);
  EXPECT_EQ(e->tag, KAV_BASIC_EXPRESSION_TAG);
  EXPECT_EQ(e->BASIC_EXPRESSION.No, 9u);
  KAV_BASIC_EXPRESSION_ASSIGN_3(e, big);
  EXPECT_EQ(e->tag, KAV_BASIC_EXPRESSION_TAG);
  EXPECT_EQ(e->BASIC_EXPRESSION.No, big);
  EXPECT_EQ(KAV_BASIC_EXPRESSION_EQUAL(e, KAV_ADT_BASIC_EXPRESSION(x, type, big)), 1);
  EXPECT_EQ(KAV_BASIC_EXPRESSION_EQUAL(e, KAV_ADT_BASIC_EXPRESSION(x, type, 9)), 0);
  EXPECT_STREQ(KAV_BASIC_EXPRESSION_TO_STRING(KAV_ADT_BASIC_EXPRESSION(x, type, 9)),
               "KAV_BASIC_EXPRESSION (KAV_IDENTIFIER (x, m.vesk, 1), KAV_TYPE (KAV_IDENTIFIER "
               "(x, m.vesk, 1), 3), 9)");
}

}  // namespace
