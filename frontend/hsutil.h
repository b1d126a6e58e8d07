// Small data structures of the front end: binary search in counted arrays,
// growable integer stacks, bit arrays, the next-prime function and growable
// strings.
#pragma once

#include <cstdint>

/// Index (1..n) of `value` in a counted array (word 0 = n, values increasing), or 0.
long hsgetbit(const long* array, long value);
long hsgetbit(const short* array, long value);

/// Integer stack: the pointer designates word 0; word -1 is the capacity,
/// word 0 the next free slot, word 1 the base (both start at 2).
long* hs_int_stack_create(long capacity);
/// Doubles the capacity; contents kept; returns the new stack.
long* hs_int_stack_grow(long* stack);
/// Pushes value at the free slot, growing when the free index exceeds the capacity.
void hs_int_stack_push(long*& stack, long value);
/// Releases a stack made by hs_int_stack_create.
void hs_int_stack_release(long* stack);

/// Bit array: word 0 = number of bits n; bit i in word i/64 + 1 at position i%64.
/// Padding bits of the last word are kept 0.
uint64_t* hsbitsarray(long n);
/// New bit count; added words zeroed, bits beyond n cleared. Returns the array.
uint64_t* hs_bits_resize(uint64_t* bits, long n);

enum HsBitsOp2 : int {
  HS_BITS_CLEAR_ALL,  ///< all bits 0; result 0
  HS_BITS_SET_ALL,    ///< bits 0..n-1 set; result 0
  HS_BITS_COUNT,      ///< result: number of set bits
};
/// Whole-array operations.
long hsba_ops2(HsBitsOp2 op, uint64_t* bits);

enum HsBitsOp3 : int {
  HS_BITS_SET,        ///< set bit i; result 0
  HS_BITS_RESET,      ///< reset bit i; result 0
  HS_BITS_TEST,       ///< result: 1 when bit i is set, else 0
  HS_BITS_NEXT,       ///< result: smallest set bit above i (from 0 when i < 0), or -1
  HS_BITS_TAKE_NEXT,  ///< as HS_BITS_NEXT, and that bit is reset
};
/// Operations on one bit or from one bit on; indexes outside 0..n-1 touch nothing.
long hsba_ops3(HsBitsOp3 op, uint64_t* bits, long i);

/// The bucket count to use for about n entries (a prime from a fixed table, 2n + 1 beyond it).
long hsnext_prime(long n);

/// Growable string: text from start to end (NUL-terminated there); the area
/// holds limit - start bytes plus one.
struct HsGrowString {
  char* start;
  char* end;
  char* limit;
};
/// An empty string with an area of size bytes (plus the terminating byte).
HsGrowString* hs_gstr_alloc(long size);
/// Doubles the area; the text is kept.
void hs_gstr_grow(HsGrowString* string);
/// Releases the area and the record.
void hs_gstr_free(HsGrowString* string);
