// The predefined data library: the string arena, the memory-shortage stop, the
// partial number operations and every string operation and text form.
#include "runtime/kelvon_predefined.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/address_sanitizer.h"

#if defined(VESK_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace {

void* system_allocate(size_t size) {
  return std::malloc(size);
}

// Never null, because ADT_SET_ALLOCATOR turns a null argument into system_allocate; allocate calls
// it without a test.
ADT_ALLOCATOR source = &system_allocate;

// The arena: strings are carved from blocks aligned at their size; a string
// longer than kLarge gets room of its own, so that little of a block is ever
// wasted.
constexpr size_t kBlockBytes = ADT_STRING_BLOCK_BYTES;
// 262144 bytes with blocks of 1 MiB. Without the sanitizer a new block is started only for a
// string of at most this size that did not fit, so the rest given up is always less than a quarter
// of a block.
constexpr size_t kLarge = kBlockBytes / 4;
// Both pointers are null until the first block is made. The free room is then 0, and since even an
// empty string needs a byte for its NUL, the first request cannot be carved from it.
char* arena_next = nullptr;
char* arena_end = nullptr;

#if defined(VESK_ADDRESS_SANITIZER)
// Under the address sanitizer poisoned bytes follow every string, so that an
// overrun is caught; strings start on the sanitizer's 8-byte grain.
constexpr size_t kGrain = 8;
constexpr size_t kRedZone = 16;
#endif

[[noreturn]] void memory_shortage(const char* operation, const char* file, int line) {
  std::printf("memory shortage in function %s [%s:%d]\n", operation, file, line);
  // A process ended by a signal does not flush its stdio buffers, so the message has to be pushed
  // out before the raise.
  std::fflush(stdout);
  std::raise(SIGTERM);
  // Reached only when the termination signal is blocked or ignored.
  std::_Exit(EXIT_FAILURE);
}

char* allocate(size_t size, const char* operation, const char* file, int line) {
  char* block = static_cast<char*>(source(size));
  if (block == nullptr) memory_shortage(operation, file, line);
  return block;
}

// A new block aligned at its size, made the current one.
void start_block(const char* operation, const char* file, int line) {
  // Twice the size, so that an aligned block fits whatever the source returns;
  // the pages outside it are never touched.
  char* raw = allocate(2 * kBlockBytes, operation, file, line);
  // The negated address masked with the block size less one is the distance to the next multiple
  // of the block size. An address ending in 0x00010 moves up by 0xFFFF0 and an aligned one by 0,
  // so the block always ends within the doubled allocation.
  arena_next = raw + (-reinterpret_cast<uintptr_t>(raw) & (kBlockBytes - 1));
  arena_end = arena_next + kBlockBytes;
#if defined(VESK_ADDRESS_SANITIZER)
  // The whole block starts out poisoned; ADT_ALLOC_STRING opens just the bytes of each string it
  // hands out.
  ASAN_POISON_MEMORY_REGION(arena_next, kBlockBytes);
#endif
}

// A copy of the `length` characters at `text`.
ADT_STRING copy(const char* text, size_t length, const char* operation, int line) {
  char* result = ADT_ALLOC_STRING(length, operation, line);
  std::memcpy(result, text, length);
  result[length] = '\0';
  return result;
}

// Decimal digits of `magnitude`, after a '-' when `negative`.
ADT_STRING decimal(uint32_t magnitude, bool negative, const char* operation, int line) {
  // Counting starts at 1 because 0 also has a digit. The length must be known before the room is
  // taken, as the digits are then filled in from the end.
  size_t digits = 1;
  for (uint32_t rest = magnitude / 10; rest != 0; rest /= 10) ++digits;
  size_t length = digits + (negative ? 1 : 0);
  char* result = ADT_ALLOC_STRING(length, operation, line);
  result[length] = '\0';
  char* out = result + length;
  do {
    *--out = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) result[0] = '-';
  return result;
}

}  // namespace

char* ADT_ALLOC_STRING(size_t length, const char* operation, int line, const char* file) {
  // Keeps the additions below from wrapping round to a small size; an absurd length ends as a
  // memory shortage instead.
  if (length >= SIZE_MAX / 2) memory_shortage(operation, file, line);
  const size_t size = length + 1;
#if defined(VESK_ADDRESS_SANITIZER)
  // The size is rounded up to the grain and the red zone added: 6 bytes become 8 and then 24, so
  // the next string starts on the grain again.
  const size_t room = ((size + kGrain - 1) & ~(kGrain - 1)) + kRedZone;
#else
  const size_t room = size;
#endif
  if (room > static_cast<size_t>(arena_end - arena_next)) {
    // A long string leaves arena_next alone, so later short strings go on filling the current
    // block. One that still fits the rest is carved from it like any other.
    if (size > kLarge) return allocate(size, operation, file, line);
    start_block(operation, file, line);
  }
  char* result = arena_next;
  arena_next += room;
#if defined(VESK_ADDRESS_SANITIZER)
  ASAN_UNPOISON_MEMORY_REGION(result, size);
#endif
  return result;
}

void ADT_SET_ALLOCATOR(ADT_ALLOCATOR allocate_block) {
  source = allocate_block != nullptr ? allocate_block : &system_allocate;
  arena_next = nullptr;
  arena_end = nullptr;
}

// The callers in this file pass __LINE__, so adding or removing lines above them changes the
// number that is raised.
void ADT_RAISE(handler_record* handler, int line) {
  raise_common(handler, predefined_exception, ADT_HEADER_PATH, line, 1);
}

// Numbers.

ADT_NAT ADT_DIV_NAT(ADT_NAT a, ADT_NAT b, handler_record* handler) {
  if (b == 0) ADT_RAISE(handler, __LINE__);
  return a / b;
}

ADT_NAT ADT_MOD_NAT(ADT_NAT a, ADT_NAT b, handler_record* handler) {
  if (b == 0) ADT_RAISE(handler, __LINE__);
  return a % b;
}

ADT_CHAR ADT_NAT_TO_CHAR(ADT_NAT a, handler_record* handler) {
  if (a > 255) ADT_RAISE(handler, __LINE__);
  return static_cast<ADT_CHAR>(a);
}

ADT_INT ADT_NAT_TO_INT(ADT_NAT a, handler_record* handler) {
  if (a > static_cast<ADT_NAT>(INT32_MAX)) ADT_RAISE(handler, __LINE__);
  return static_cast<ADT_INT>(a);
}

ADT_REAL ADT_NAT_TO_REAL(ADT_NAT a, handler_record* handler) {
  ADT_REAL x = a;
  if (x > 1e100 || x < -1e100) ADT_RAISE(handler, __LINE__);
  return x;
}

ADT_INT ADT_DIV_INT(ADT_INT a, ADT_INT b, handler_record* handler) {
  if (b == 0) ADT_RAISE(handler, __LINE__);
  // The quotient would be 2147483648, one above the largest int, and the division itself would be
  // undefined.
  if (a == INT32_MIN && b == -1) ADT_RAISE(handler, __LINE__);
  return a / b;
}

ADT_INT ADT_MOD_INT(ADT_INT a, ADT_INT b, handler_record* handler) {
  if (b == 0) ADT_RAISE(handler, __LINE__);
  // Any remainder by -1 is 0, and computing it for INT32_MIN would be undefined, so the operator
  // is not reached.
  if (b == -1) return 0;
  return a % b;
}

ADT_CHAR ADT_INT_TO_CHAR(ADT_INT a, handler_record* handler) {
  if (a > 255) ADT_RAISE(handler, __LINE__);
  // Negative values are not raised but cut to their low byte: -300 is 0xFFFFFED4 and gives the
  // byte 0xD4.
  return static_cast<ADT_CHAR>(static_cast<unsigned char>(static_cast<uint32_t>(a) & 0xFFu));
}

ADT_REAL ADT_INT_TO_REAL(ADT_INT a, handler_record* handler) {
  ADT_REAL x = a;
  if (x > 1e100 || x < -1e100) ADT_RAISE(handler, __LINE__);
  return x;
}

ADT_REAL ADT_DIV_REAL(ADT_REAL a, ADT_REAL b, handler_record* handler) {
  if (b == 0.0) ADT_RAISE(handler, __LINE__);
  return a / b;
}

ADT_INT ADT_REAL_TO_INT(ADT_REAL x, handler_record* handler) {
  // Written so that NaN fails the test as well.
  if (!(x <= 2147483647.0 && x >= -2147483648.0)) ADT_RAISE(handler, __LINE__);
  // Must stay behind the range test, since converting a NaN or a value no int can hold is
  // undefined.
  return static_cast<ADT_INT>(x);
}

// Text forms.

ADT_STRING ADT_TO_STRING_BOOL(ADT_BOOL b) {
  return b == 1 ? copy("TRUE", 4, "ADT_TO_STRING_BOOL", 553)
                : copy("FALSE", 5, "ADT_TO_STRING_BOOL", 553);
}

ADT_STRING ADT_TO_STRING_NAT(ADT_NAT n) {
  return decimal(n, false, "ADT_TO_STRING_NAT", 682);
}

ADT_STRING ADT_TO_STRING_INT(ADT_INT i) {
  // The magnitude is taken in unsigned arithmetic, which holds that of INT32_MIN.
  uint32_t magnitude = i < 0 ? 0u - static_cast<uint32_t>(i) : static_cast<uint32_t>(i);
  return decimal(magnitude, i < 0, "ADT_TO_STRING_INT", 793);
}

ADT_STRING ADT_TO_STRING_REAL(ADT_REAL x) {
  char text[64];
  // %g keeps six significant digits, so 1234567.0 becomes 1.23457e+06 and reading a text back may
  // give another value.
  int length = std::snprintf(text, sizeof text, "%g", x);
  return copy(text, static_cast<size_t>(length), "ADT_TO_STRING_REAL", 860);
}

ADT_STRING ADT_TO_STRING_CHAR(ADT_CHAR c) {
  char* result = ADT_ALLOC_STRING(1, "ADT_TO_STRING_CHAR", 881);
  result[0] = c;
  result[1] = '\0';
  return result;
}

// Strings.

ADT_STRING ADT_STRING_NEW(ADT_STRING s) {
  return copy(s, std::strlen(s), "ADT_STRING_NEW", 902);
}

ADT_STRING ADT_CONCAT_STRING(ADT_STRING s, ADT_STRING t) {
  size_t ls = std::strlen(s);
  size_t lt = std::strlen(t);
  char* result = ADT_ALLOC_STRING(ls + lt, "ADT_CONCAT_STRING", 925);
  std::memcpy(result, s, ls);
  std::memcpy(result + ls, t, lt);
  result[ls + lt] = '\0';
  return result;
}

ADT_STRING ADT_PREFIX_STRING(ADT_STRING s, ADT_NAT n) {
  // strnlen looks at no more than n characters, so a short prefix of a long text does not cost a
  // walk to its end.
  return copy(s, strnlen(s, n), "ADT_PREFIX_STRING", 943);
}

ADT_STRING ADT_SUFFIX_STRING(ADT_STRING s, ADT_NAT n) {
  size_t length = std::strlen(s);
  size_t kept = n < length ? n : length;
  return copy(s + (length - kept), kept, "ADT_SUFFIX_STRING", 961);
}

ADT_STRING ADT_SUBSTR_STRING(ADT_STRING s, ADT_NAT p, ADT_NAT n) {
  size_t length = std::strlen(s);
  if (p == 0 || p > length) return copy("", 0, "ADT_SUBSTR_STRING", 986);
  // Comparing n with what is left avoids the sum p + n, which could wrap in 32 bits. For "abcdef",
  // p 3 and n 10, the rest is 4 and the result "cdef".
  size_t rest = length - (p - 1);
  return copy(s + (p - 1), n < rest ? n : rest, "ADT_SUBSTR_STRING", 994);
}

ADT_CHAR ADT_CHAR_AT_STRING(ADT_STRING s, ADT_NAT p) {
  // Zero is tested first because p - 1 would wrap; strnlen then proves that position p lies before
  // the NUL.
  if (p == 0 || strnlen(s, p) < p) return '\0';
  return s[p - 1];
}

ADT_NAT ADT_INDEX_STRING(ADT_STRING s, ADT_STRING t) {
  const char* found = std::strstr(s, t);
  return found != nullptr ? static_cast<ADT_NAT>(found - s + 1) : 0;
}

// Tries 1-based starts from the last possible one down to 1: "aa" in "aaa" is tried at 2 first and
// found there. When t is longer than s the loop does not run and the result is 0.
ADT_NAT ADT_RINDEX_STRING(ADT_STRING s, ADT_STRING t) {
  size_t ls = std::strlen(s);
  size_t lt = std::strlen(t);
  if (lt == 0) return static_cast<ADT_NAT>(ls);
  // The last occurrence is the one that starts last, overlapping or not.
  for (size_t start = ls >= lt ? ls - lt + 1 : 0; start > 0; --start) {
    if (std::memcmp(s + start - 1, t, lt) == 0) return static_cast<ADT_NAT>(start);
  }
  return 0;
}

ADT_NAT ADT_STRING_TO_NAT(ADT_STRING s, handler_record* handler) {
  // strtoul sets errno on failure but never clears it, so an older error would otherwise count as
  // this conversion's.
  errno = 0;
  unsigned long value = std::strtoul(s, nullptr, 10);
  // errno reports what unsigned long cannot hold; the comparison matters where that type is wider
  // than 32 bits.
  if (errno != 0 || value > 4294967295UL) ADT_RAISE(handler, __LINE__);
  return static_cast<ADT_NAT>(value);
}

ADT_INT ADT_STRING_TO_INT(ADT_STRING s, handler_record* handler) {
  errno = 0;
  long value = std::strtol(s, nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) ADT_RAISE(handler, __LINE__);
  return static_cast<ADT_INT>(value);
}

ADT_REAL ADT_STRING_TO_REAL(ADT_STRING s, handler_record* handler) {
  errno = 0;
  double value = std::strtod(s, nullptr);
  // ERANGE alone is not enough, as the C library may also set it for tiny results that are not
  // zero. 1e400 and 1e-400 raise, while 1e-310 is returned.
  if (errno == ERANGE && (value == 0.0 || std::isinf(value))) ADT_RAISE(handler, __LINE__);
  return value;
}

ADT_NAT ADT_HASH_STRING(ADT_STRING s) {
  uint32_t h = 0;
  for (const char* p = s; *p != '\0'; ++p) {
    // Sign extension makes bytes above 127 negative: 0xE9 counts as -23, which the unsigned sum
    // below subtracts modulo 2^32.
    int32_t c = static_cast<signed char>(*p);
    h = (h << 4) + static_cast<uint32_t>(c);
    uint32_t top = h & 0xF0000000u;
    if (top != 0) {
      // The top four bits are folded into bits 4 to 7 and then cleared, so h stays below 2^28 and
      // the next shift by 4 loses nothing. The single byte 0xE9 gives 0xFFFFFFE9, then 0x0FFFFF19.
      h ^= top >> 24;
      h &= ~top;
    }
  }
  return h;
}
