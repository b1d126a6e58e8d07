// Tests of the runtime utilities: counted-array search, the next-prime function,
// bit arrays across word boundaries, integer stacks and growable strings.
#include "frontend/hsutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/hsmem_mngr.h"

namespace {

// Pins down the helpers at their edges: absent values in the search, sizes around powers of two
// and the end of the prime table, bits on both sides of a word boundary, and growth that must keep
// contents. Search and bucket sizes run through case tables, with the input added to the failure
// message. The bit array tests share a fixture that releases whatever `bits` points at, so a test
// must store the pointer returned by a resize back into it.
TEST(Hsgetbit, FindsIndexOrZero) {
  const long set[] = {3, 2, 5, 9};
  const short shorts[] = {3, 2, 5, 9};
  struct Case {
    long value;
    long index;
  };
  // Besides the hits, the cases cover a value below the first element, one in a gap and one above
  // the last.
  const Case cases[] = {{2, 1}, {5, 2}, {9, 3}, {1, 0}, {4, 0}, {10, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(hsgetbit(set, c.value), c.index) << c.value;
    EXPECT_EQ(hsgetbit(shorts, c.value), c.index) << c.value;
  }
  // With a count of 0 there is no word 1, so the search has to return before it reads an element.
  const long empty[] = {0};
  EXPECT_EQ(hsgetbit(empty, 0), 0);
  const long single[] = {1, 7};
  EXPECT_EQ(hsgetbit(single, 7), 1);
  EXPECT_EQ(hsgetbit(single, 8), 0);
}

TEST(HsnextPrime, TableAndBeyond) {
  struct Case {
    long n;
    long prime;
  };
  // A power of two takes the entry of its own exponent and the next number the following one: 8192
  // gives 8209, 8193 gives 16411.
  const Case cases[] = {
      {0, 1},
      {1, 1},
      {2, 2},
      {3, 5},
      {4, 5},
      {5, 11},
      {1000, 1031},
      {8192, 8209},
      {8193, 16411},
      {1048576, 1048583},
      {1048577, 2097169},
      // Around 2^21: the values up to 2097168 still take the last tabled entry.
      {2097152, 2097169},
      {2097153, 2097169},
      {2097160, 2097169},
      {2097168, 2097169},
      {2097169, 4194339},
      {3000000, 6000001},
  };
  for (const Case& c : cases) EXPECT_EQ(hsnext_prime(c.n), c.prime) << c.n;
}

class BitArray : public testing::Test {
 protected:
  void TearDown() override { hs_mem_release(bits); }
  uint64_t* bits = nullptr;
};

TEST_F(BitArray, SingleBitsAcrossWords) {
  bits = hsbitsarray(130);
  EXPECT_EQ(bits[0], 130u);
  // The first and last bit of each of the three words; the third holds just bits 128 and 129.
  const long set[] = {0, 63, 64, 127, 128, 129};
  for (long i : set) hsba_ops3(HS_BITS_SET, bits, i);
  EXPECT_EQ(bits[1], 0x8000000000000001u);
  EXPECT_EQ(bits[2], 0x8000000000000001u);
  EXPECT_EQ(bits[3], 0x3u);
  EXPECT_EQ(hsba_ops2(HS_BITS_COUNT, bits), 6);
  EXPECT_EQ(hsba_ops3(HS_BITS_TEST, bits, 64), 1);
  EXPECT_EQ(hsba_ops3(HS_BITS_TEST, bits, 65), 0);

  struct Case {
    long after;
    long next;
  };
  // Negative starts search from bit 0; the last bit and a start past the end both give -1.
  const Case nexts[] = {{-5, 0},   {-1, 0},    {0, 63},    {62, 63},  {63, 64},
                        {64, 127}, {127, 128}, {128, 129}, {129, -1}, {500, -1}};
  for (const Case& c : nexts) EXPECT_EQ(hsba_ops3(HS_BITS_NEXT, bits, c.after), c.next) << c.after;

  hsba_ops3(HS_BITS_RESET, bits, 63);
  EXPECT_EQ(hsba_ops3(HS_BITS_NEXT, bits, 0), 64);
  // Taking bit 64 also resets it, so the same call from 0 finds 127 next.
  EXPECT_EQ(hsba_ops3(HS_BITS_TAKE_NEXT, bits, 0), 64);
  EXPECT_EQ(hsba_ops3(HS_BITS_TEST, bits, 64), 0);
  EXPECT_EQ(hsba_ops3(HS_BITS_TAKE_NEXT, bits, 0), 127);
  // Bits 0, 128 and 129 are left of the six.
  EXPECT_EQ(hsba_ops2(HS_BITS_COUNT, bits), 3);

  // Indexes outside the array change nothing.
  hsba_ops3(HS_BITS_SET, bits, 130);
  hsba_ops3(HS_BITS_SET, bits, -1);
  EXPECT_EQ(bits[3], 0x3u);
  EXPECT_EQ(hsba_ops3(HS_BITS_TEST, bits, 130), 0);
}

TEST_F(BitArray, SetAllKeepsPaddingClear) {
  bits = hsbitsarray(70);
  hsba_ops2(HS_BITS_SET_ALL, bits);
  EXPECT_EQ(bits[1], ~uint64_t{0});
  // 70 bits leave 6 in the second word, hence 0x3f.
  EXPECT_EQ(bits[2], 0x3fu);
  EXPECT_EQ(hsba_ops2(HS_BITS_COUNT, bits), 70);
  EXPECT_EQ(hsba_ops3(HS_BITS_NEXT, bits, 69), -1);
  hsba_ops2(HS_BITS_CLEAR_ALL, bits);
  EXPECT_EQ(hsba_ops2(HS_BITS_COUNT, bits), 0);
  EXPECT_EQ(hsba_ops3(HS_BITS_NEXT, bits, -1), -1);
}

TEST_F(BitArray, OnlySetBitAfter63Is64) {
  bits = hsbitsarray(128);
  hsba_ops3(HS_BITS_SET, bits, 64);
  EXPECT_EQ(hsba_ops3(HS_BITS_NEXT, bits, 63), 64);
}

TEST_F(BitArray, ShrinkingClearsAndGrowingFindsZero) {
  bits = hsbitsarray(70);
  hsba_ops2(HS_BITS_SET_ALL, bits);
  bits = hs_bits_resize(bits, 10);
  EXPECT_EQ(bits[0], 10u);
  EXPECT_EQ(bits[1], 0x3ffu);
  EXPECT_EQ(hsba_ops2(HS_BITS_COUNT, bits), 10);
  // Growing back must not bring back the old bits 10 to 69, which the count of 10 confirms.
  bits = hs_bits_resize(bits, 70);
  EXPECT_EQ(bits[1], 0x3ffu);
  EXPECT_EQ(bits[2], 0u);
  EXPECT_EQ(hsba_ops2(HS_BITS_COUNT, bits), 10);
  EXPECT_EQ(hsba_ops3(HS_BITS_NEXT, bits, 9), -1);
  bits = hs_bits_resize(bits, 300);
  EXPECT_EQ(hsba_ops2(HS_BITS_COUNT, bits), 10);
  hsba_ops3(HS_BITS_SET, bits, 299);
  EXPECT_EQ(hsba_ops3(HS_BITS_NEXT, bits, 9), 299);
}

TEST(IntStack, StartsAtSlotTwoAndDoubles) {
  long* stack = hs_int_stack_create(4);
  EXPECT_EQ(stack[-1], 4);
  EXPECT_EQ(stack[0], 2);
  EXPECT_EQ(stack[1], 2);
  for (long v = 10; v < 13; ++v) hs_int_stack_push(stack, v);
  // The free index 5 passed the capacity 4: doubled.
  EXPECT_EQ(stack[-1], 8);
  EXPECT_EQ(stack[0], 5);
  // Seventeen more pushes bring the free index to 22, so the capacity doubles from 8 to 16 and
  // then to 32.
  for (long v = 13; v < 30; ++v) hs_int_stack_push(stack, v);
  EXPECT_EQ(stack[-1], 32);
  // Slot 2 got the value 10, so slot i holds i + 8 if no growth lost or moved a value.
  for (long i = 2; i < stack[0]; ++i) EXPECT_EQ(stack[i], i + 8);
  hs_int_stack_release(stack);
}

TEST(GrowString, GrowsKeepingText) {
  HsGrowString* s = hs_gstr_alloc(16);
  EXPECT_EQ(s->limit - s->start, 16);
  EXPECT_EQ(s->end, s->start);
  EXPECT_EQ(s->start[0], '\0');
  // Eight bytes are the seven letters and the NUL; `end` is then set to the NUL, as the growth
  // code takes the used length from it.
  std::memcpy(s->start, "comment", 8);
  s->end = s->start + 7;
  hs_gstr_grow(s);
  EXPECT_EQ(s->limit - s->start, 32);
  EXPECT_EQ(s->end - s->start, 7);
  EXPECT_STREQ(s->start, "comment");
  s->start[32] = 'x';  // the terminating byte past the limit is part of the area
  hs_gstr_free(s);
}

}  // namespace
