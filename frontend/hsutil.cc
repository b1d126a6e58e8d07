// Small data structures of the front end: counted-array search, integer stacks,
// bit arrays, the next-prime function and growable strings.
#include "frontend/hsutil.h"

#include <bit>
#include <climits>
#include <cstring>

#include "frontend/hsmem_mngr.h"

namespace {

// Implements the helpers as plain functions over raw arrays whose leading words hold their own
// bookkeeping: a count for searched and bit arrays, capacity and free index for stacks. Growing a
// stack or bit array may move its block, so callers must go on with the new pointer. Bits past the
// count stay zero, because counting and next-bit search read whole words. The search narrows to
// the first element not below the value: in {3, 2, 5, 9}, value 5 sets hi to 2, then lo to 2, and
// index 2 is returned.
template <typename T>
long search(const T* array, long value) {
  long lo = 1;
  long hi = array[0];
  if (hi < 1) return 0;
  while (lo < hi) {
    long mid = (lo + hi) / 2;
    if (array[mid] >= value)
      hi = mid;
    else
      lo = mid + 1;
  }
  return array[hi] == value ? hi : 0;
}

constexpr long kWordBits = 64;

long bit_count(const uint64_t* bits) {
  return static_cast<long>(bits[0]);
}
// Rounds up and leaves out the count word, so 130 bits give 3 and callers add one when sizing a
// block.
long word_count(long n) {
  return (n + kWordBits - 1) / kWordBits;
}

// Clears the bits of the last word beyond n.
void clear_padding(uint64_t* bits) {
  long n = bit_count(bits);
  long rest = n % kWordBits;
  // For n = 70 the rest is 6 and the mask 0x3f. A rest of 0 means a full last word, which the mask
  // 0 would wipe.
  if (rest != 0) bits[word_count(n)] &= (uint64_t{1} << rest) - 1;
}

long next_set(const uint64_t* bits, long i) {
  long n = bit_count(bits);
  long from = i < 0 ? 0 : i + 1;
  if (from >= n) return -1;
  long word = from / kWordBits;
  // Drops the bits below `from` in the first word. After i = 63 the search starts at bit 0 of the
  // second word with nothing masked.
  uint64_t w = bits[word + 1] & (~uint64_t{0} << (from % kWordBits));
  long words = word_count(n);
  while (w == 0) {
    if (++word >= words) return -1;
    w = bits[word + 1];
  }
  // The result needs no check against n, since padding bits are zero.
  return word * kWordBits + std::countr_zero(w);
}

// Values for bit lengths 0..21: each is above 2 to the power of its index.
constexpr long kPrimes[] = {1,     2,      5,      11,     17,      37,     67,    131,
                            257,   521,    1031,   2053,   4099,    8209,   16411, 32771,
                            65539, 131101, 262217, 524309, 1048583, 2097169};
constexpr long kPrimeCount = sizeof kPrimes / sizeof kPrimes[0];
constexpr long kLastTabled = 2097168;

}  // namespace

long hsgetbit(const long* array, long value) {
  return search(array, value);
}
long hsgetbit(const short* array, long value) {
  return search(array, value);
}

long* hs_int_stack_create(long capacity) {
  if (capacity < 2) capacity = 2;
  // The block holds word -1 and words 0 to capacity, so slot `capacity` itself can be written.
  long* block = static_cast<long*>(hs_mem_get(sizeof(long) * (capacity + 2)));
  long* stack = block + 1;
  stack[-1] = capacity;
  stack[0] = 2;
  stack[1] = 2;
  return stack;
}

long* hs_int_stack_grow(long* stack) {
  long capacity = stack[-1] * 2;
  long* block = static_cast<long*>(hs_mem_resize(stack - 1, sizeof(long) * (capacity + 2)));
  block[0] = capacity;
  return block + 1;
}

void hs_int_stack_push(long*& stack, long value) {
  stack[stack[0]] = value;
  ++stack[0];
  // Growing after the write keeps the free index within the capacity, which the next push relies
  // on when it stores before checking.
  if (stack[0] > stack[-1]) stack = hs_int_stack_grow(stack);
}

void hs_int_stack_release(long* stack) {
  hs_mem_release(stack - 1);
}

uint64_t* hsbitsarray(long n) {
  if (n < 0) n = 0;
  uint64_t* bits =
      static_cast<uint64_t*>(hs_mem_get_zeroed(static_cast<size_t>(word_count(n)) + 1, 8));
  bits[0] = static_cast<uint64_t>(n);
  return bits;
}

uint64_t* hs_bits_resize(uint64_t* bits, long n) {
  if (n < 0) n = 0;
  size_t old_words = static_cast<size_t>(word_count(bit_count(bits))) + 1;
  size_t new_words = static_cast<size_t>(word_count(n)) + 1;
  bits = static_cast<uint64_t*>(hs_mem_resize_zeroed(bits, old_words * 8, new_words * 8));
  bits[0] = static_cast<uint64_t>(n);
  // Shrinking leaves old bits in the last kept word: from 70 to 10 bits, word 1 is cut to 0x3ff.
  clear_padding(bits);
  return bits;
}

long hsba_ops2(HsBitsOp2 op, uint64_t* bits) {
  long words = word_count(bit_count(bits));
  switch (op) {
    case HS_BITS_CLEAR_ALL:
      std::memset(bits + 1, 0, static_cast<size_t>(words) * 8);
      return 0;
    case HS_BITS_SET_ALL:
      std::memset(bits + 1, 0xff, static_cast<size_t>(words) * 8);
      clear_padding(bits);
      return 0;
    case HS_BITS_COUNT: {
      long count = 0;
      for (long w = 1; w <= words; ++w) count += std::popcount(bits[w]);
      return count;
    }
  }
  return 0;
}

long hsba_ops3(HsBitsOp3 op, uint64_t* bits, long i) {
  bool inside = i >= 0 && i < bit_count(bits);
  uint64_t mask = inside ? uint64_t{1} << (i % kWordBits) : 0;
  uint64_t* word = inside ? &bits[i / kWordBits + 1] : nullptr;
  switch (op) {
    case HS_BITS_SET:
      if (inside) *word |= mask;
      return 0;
    case HS_BITS_RESET:
      if (inside) *word &= ~mask;
      return 0;
    case HS_BITS_TEST:
      return inside && (*word & mask) != 0 ? 1 : 0;
    case HS_BITS_NEXT:
      return next_set(bits, i);
    case HS_BITS_TAKE_NEXT: {
      long found = next_set(bits, i);
      // The bit found may lie in another word than i, so word and mask are worked out anew.
      if (found >= 0) bits[found / kWordBits + 1] &= ~(uint64_t{1} << (found % kWordBits));
      return found;
    }
  }
  return 0;
}

long hsnext_prime(long n) {
  // Beyond the table, LONG_MAX replaces 2n + 1 where that would overflow.
  if (n > kLastTabled) return n > (LONG_MAX - 1) / 2 ? LONG_MAX : 2 * n + 1;
  if (n <= 0) return kPrimes[0];
  unsigned long u = static_cast<unsigned long>(n);
  // Becomes the exponent of the smallest power of two not below n: 5 has width 3 and takes 11,
  // while 4 drops from 3 to 2 and takes 5.
  long k = std::bit_width(u);
  if (std::has_single_bit(u)) --k;
  // Values from 2^21 + 1 to the last tabled one have 22 bits; the last entry
  // still lies above them.
  if (k >= kPrimeCount) k = kPrimeCount - 1;
  return kPrimes[k];
}

HsGrowString* hs_gstr_alloc(long size) {
  // A size of 0 would stay 0 when doubled.
  if (size < 1) size = 1;
  HsGrowString* string = static_cast<HsGrowString*>(hs_mem_get(sizeof(HsGrowString)));
  string->start = static_cast<char*>(hs_mem_get(static_cast<size_t>(size) + 1));
  string->start[0] = '\0';
  string->end = string->start;
  string->limit = string->start + size;
  return string;
}

void hs_gstr_grow(HsGrowString* string) {
  long size = string->limit - string->start;
  // Taken as an offset before the resize, which may move the area.
  long used = string->end - string->start;
  long grown = size * 2;
  string->start = static_cast<char*>(hs_mem_resize(string->start, static_cast<size_t>(grown) + 1));
  string->end = string->start + used;
  string->limit = string->start + grown;
}

void hs_gstr_free(HsGrowString* string) {
  hs_mem_release(string->start);
  hs_mem_release(string);
}
