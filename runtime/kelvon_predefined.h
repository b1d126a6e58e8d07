// The predefined data library: the value forms of the translator's logic (bool,
// nat, int, char, real, string), their operations, their text forms, and the arena
// from which every string is made.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/ostrel_except.h"

using ADT_BOOL = unsigned char;  ///< 1 true, 0 false; every test compares with 1
using ADT_NAT = uint32_t;
using ADT_INT = int32_t;
using ADT_CHAR = char;
using ADT_REAL = double;
using ADT_STRING = const char*;  ///< NUL-terminated; never changed, never freed

/// The path that raises and memory-shortage messages of the library name.
inline constexpr char ADT_HEADER_PATH[] = "/common/Ostrel/incl/kelvon_predefined";

/// Room for a new string of `length` characters plus its NUL, from the string
/// arena (never freed; the caller fills it and writes the NUL). When memory is
/// exhausted, writes "memory shortage in function <operation> [<file>:<line>]\n"
/// to standard output and ends the process with the termination signal.
char* ADT_ALLOC_STRING(size_t length, const char* operation, int line,
                       const char* file = ADT_HEADER_PATH);

/// The source of the arena's memory (malloc by default; null restores it). The
/// memory still free in the current block is abandoned, so the next string is
/// made from memory of the new source.
using ADT_ALLOCATOR = void* (*)(size_t size);
void ADT_SET_ALLOCATOR(ADT_ALLOCATOR allocate);

/// The arena's blocks: strings are carved from blocks of ADT_STRING_BLOCK_BYTES
/// aligned at their size, so that they lie densely in few megabytes of address
/// space (the tree refers to a text by its megabyte, tree/text_ref.h). A long
/// string that does not fit the rest of the current block gets room of its own.
inline constexpr size_t ADT_STRING_BLOCK_BYTES = size_t{1} << 20;

/// Raises `predefined_exception` through `handler` from the library's `line`.
[[noreturn]] void ADT_RAISE(handler_record* handler, int line);

// Booleans.
inline ADT_BOOL ADT_AND_BOOL(ADT_BOOL a, ADT_BOOL b) {
  return b == 1 ? a : b;
}
inline ADT_BOOL ADT_OR_BOOL(ADT_BOOL a, ADT_BOOL b) {
  return b == 1 ? 1 : a;
}
inline ADT_BOOL ADT_XOR_BOOL(ADT_BOOL a, ADT_BOOL b) {
  return (a == 1) != (b == 1) ? 1 : 0;
}
inline ADT_BOOL ADT_IFF_BOOL(ADT_BOOL a, ADT_BOOL b) {
  return (a == 1) == (b == 1) ? 1 : 0;
}

// Numbers. The partial operations raise through `handler` outside their domain.
inline ADT_NAT ADT_MINUS_NAT(ADT_NAT a, ADT_NAT b, handler_record* handler) {
  if (a < b) ADT_RAISE(handler, __LINE__);
  return a - b;
}
inline ADT_NAT ADT_INT_TO_NAT(ADT_INT a, handler_record* handler) {
  if (a < 0) ADT_RAISE(handler, __LINE__);
  return static_cast<ADT_NAT>(a);
}
ADT_NAT ADT_DIV_NAT(ADT_NAT a, ADT_NAT b, handler_record* handler);
ADT_NAT ADT_MOD_NAT(ADT_NAT a, ADT_NAT b, handler_record* handler);
ADT_CHAR ADT_NAT_TO_CHAR(ADT_NAT a, handler_record* handler);
ADT_INT ADT_NAT_TO_INT(ADT_NAT a, handler_record* handler);
ADT_REAL ADT_NAT_TO_REAL(ADT_NAT a, handler_record* handler);
/// Truncates toward zero; the minimum int divided by -1 raises (no int holds it).
ADT_INT ADT_DIV_INT(ADT_INT a, ADT_INT b, handler_record* handler);
/// The remainder with the sign of a; the minimum int modulo -1 is 0.
ADT_INT ADT_MOD_INT(ADT_INT a, ADT_INT b, handler_record* handler);
/// The low byte of a; raises above 255 only.
ADT_CHAR ADT_INT_TO_CHAR(ADT_INT a, handler_record* handler);
ADT_REAL ADT_INT_TO_REAL(ADT_INT a, handler_record* handler);
/// Raises for a zero divisor of either sign; a NaN divisor divides.
ADT_REAL ADT_DIV_REAL(ADT_REAL a, ADT_REAL b, handler_record* handler);
/// Truncates toward zero; raises outside the int range and for NaN.
ADT_INT ADT_REAL_TO_INT(ADT_REAL x, handler_record* handler);

// Text forms and strings: each result is a new string.
ADT_STRING ADT_TO_STRING_BOOL(ADT_BOOL b);
ADT_STRING ADT_TO_STRING_NAT(ADT_NAT n);
ADT_STRING ADT_TO_STRING_INT(ADT_INT i);
ADT_STRING ADT_TO_STRING_REAL(ADT_REAL x);
ADT_STRING ADT_TO_STRING_CHAR(ADT_CHAR c);
ADT_STRING ADT_STRING_NEW(ADT_STRING s);
ADT_STRING ADT_CONCAT_STRING(ADT_STRING s, ADT_STRING t);
/// The first min(n, length) characters.
ADT_STRING ADT_PREFIX_STRING(ADT_STRING s, ADT_NAT n);
/// The last min(n, length) characters.
ADT_STRING ADT_SUFFIX_STRING(ADT_STRING s, ADT_NAT n);
inline ADT_BOOL ADT_EMPTY_STRING(ADT_STRING s) {
  return s[0] == '\0' ? 1 : 0;
}
/// At most n characters from the 1-based position p; "" when p is 0 or beyond the end.
ADT_STRING ADT_SUBSTR_STRING(ADT_STRING s, ADT_NAT p, ADT_NAT n);
/// The character at the 1-based position p; NUL when p is 0 or beyond the end.
ADT_CHAR ADT_CHAR_AT_STRING(ADT_STRING s, ADT_NAT p);
/// 1-based position of the first occurrence of t in s, 0 if none; 1 for an empty t.
ADT_NAT ADT_INDEX_STRING(ADT_STRING s, ADT_STRING t);
/// 1-based position of the last (possibly overlapping) occurrence of t in s, 0 if
/// none; the length of s for an empty t.
ADT_NAT ADT_RINDEX_STRING(ADT_STRING s, ADT_STRING t);
/// Decimal conversions in the manner of the C library (leading blanks and a sign
/// accepted, stop at the first character that is not part of the number, 0 when
/// there is no digit); raise when the value does not fit the type.
ADT_NAT ADT_STRING_TO_NAT(ADT_STRING s, handler_record* handler);
ADT_INT ADT_STRING_TO_INT(ADT_STRING s, handler_record* handler);
/// Raises on overflow and on underflow to zero.
ADT_REAL ADT_STRING_TO_REAL(ADT_STRING s, handler_record* handler);
/// The ELF string hash over the characters taken as signed bytes.
ADT_NAT ADT_HASH_STRING(ADT_STRING s);
