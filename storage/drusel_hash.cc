// The hash functions of the storage library, bit-exact, and the prime test.
// Arithmetic is unsigned 64-bit and wraps; bytes are unsigned except in the
// string hash, which widens each character as a signed byte.
#include "storage/drusel_hash.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "storage/drusel_area_1.h"
#include "storage/drusel_error.h"
#include "storage/drusel_plug.h"

namespace {

// Turns byte areas, states, labels and strings into numbers below a modulus. The eight area
// functions check size and modulus, mix the bytes into a 64-bit value and reduce it. State and
// label variants 1 to 7 call them with the hashable size that the graph interface reports, while
// variant 0 leaves the work to the interface's own hash. DRUSEL_ARITY_HASH tells from a
// procedure's address which arguments it takes.
constexpr const char* module_name = "drusel_hash";
constexpr const char* size_argument = "DRUSEL_SIZE";
constexpr const char* modulus_argument = "DRUSEL_MODULUS";

constexpr uint64_t fnv_offset_basis = 0xcbf29ce484222325ULL;
constexpr uint64_t fnv_prime = 0x100000001b3ULL;
constexpr uint64_t big_endian_limit = 8;  // areas this long are read as one number

constexpr uint64_t shift_register_start = ~0ULL;
constexpr uint64_t shift_register_feedback = 0x8888888888888eefULL;
constexpr uint64_t top_bit = 1ULL << 63;
// Bit positions of the bytes k0..k7 of a group of the forward shift-register hash.
constexpr int forward_byte_positions[8] = {24, 16, 8, 0, 56, 48, 40, 32};

constexpr int rotation_4 = 5;
constexpr uint64_t low_seven_bits = 0x7f7f7f7f7f7f7f7fULL;
constexpr uint64_t high_bits = 0x8080808080808080ULL;

constexpr uint64_t block_lane_a = 0x9e3779b97f4a7c13ULL;
constexpr uint64_t block_lane_b = 0x8888888888888eefULL;
constexpr uint64_t block_size = 24;

constexpr uint64_t word_bytes = 8;

// Error numbers of an area's size 0; the error of its modulus 0 is the next number.
constexpr int size_error_0 = 970;
constexpr int size_error_1 = 972;
constexpr int size_error_2 = 974;
constexpr int size_error_3 = 976;
constexpr int size_error_4 = 978;
constexpr int size_error_5 = 850;
constexpr int size_error_6 = 852;
constexpr int size_error_7 = 854;
constexpr int byte_bits = 8;

// The argument checks common to the eight byte-area functions, size first.
void check_arguments(uint64_t size, uint64_t modulus, int size_error, const char* function) {
  // With both arguments 0 the size is reported. Callers pass their own __func__, which here would
  // name check_arguments.
  if (size == 0) drusel_argument_error(size_error, function, module_name, size_argument);
  if (modulus == 0) drusel_argument_error(size_error + 1, function, module_name, modulus_argument);
}

const unsigned char* bytes_of(const void* bytes) {
  return static_cast<const unsigned char*>(bytes);
}

uint64_t big_endian(const unsigned char* bytes, uint64_t count) {
  uint64_t value = 0;
  // The first byte ends up highest: 1, 2 gives 1 * 256 + 2 = 258. Beyond 8 bytes the first ones
  // would be shifted out.
  for (uint64_t i = 0; i < count; ++i) value = (value << byte_bits) | bytes[i];
  return value;
}

uint64_t shift_register_step(uint64_t value) {
  value <<= 1;
  // The test follows the shift, so it sees the former bit 62. The feedback has bit 63 set, so the
  // XOR clears that bit again: all ones shift to 0xfffffffffffffffe and become 0x7777777777777111.
  if ((value & top_bit) != 0) value ^= shift_register_feedback;
  return value;
}

uint64_t shift_register_fold(uint64_t value, uint64_t modulus) {
  // The bits above the modulus's length fold onto the low end (none for modulus 1).
  constexpr int register_bits = 64;
  const int length = std::bit_width(modulus);
  // The remainder keeps the shift below 64, since a shift by 64 is undefined; modulus 1 gets 0.
  // Modulus 1000 has length 10, so the shift is 55 and the top nine bits fold down.
  value ^= value >> ((register_bits + 1 - length) % register_bits);
  return value % modulus;
}

// Every byte of `value` rotated left by one bit within itself, in the bytes of `mask`.
uint64_t rotate_bytes(uint64_t value, uint64_t mask) {
  // Masking before the shifts keeps bits from crossing into the next byte: 0x80 becomes 0x01.
  const uint64_t rotated = ((value & low_seven_bits) << 1) | ((value & high_bits) >> 7);
  return (rotated & mask) | (value & ~mask);
}

uint64_t little_endian(const unsigned char* bytes, uint64_t count, int first_position) {
  uint64_t value = 0;
  // The highest position used must stay below 64. A count of 0 reads nothing and gives 0, as
  // DRUSEL_7_HASH needs for empty lanes.
  for (uint64_t i = 0; i < count; ++i)
    value += static_cast<uint64_t>(bytes[i]) << (first_position + byte_bits * i);
  return value;
}

// clang-format off
void block_mix(uint64_t& a, uint64_t& b, uint64_t& c) {
  // Each statement reads lanes that earlier ones have just changed, so the order and the shift
  // counts are part of the hash value.
  a -= b; a -= c; a ^= c >> 43;
  b -= c; b -= a; b ^= a << 9;
  c -= a; c -= b; c ^= b >> 8;
  a -= b; a -= c; a ^= c >> 38;
  b -= c; b -= a; b ^= a >> 23;
  c -= a; c -= b; c ^= b >> 5;
  a -= b; a -= c; a ^= c >> 35;
  b -= c; b -= a; b ^= a >> 49;
  c -= a; c -= b; c ^= b >> 11;
  a -= b; a -= c; a ^= c >> 12;
  b -= c; b -= a; b ^= a >> 18;
  c -= a; c -= b; c ^= b >> 22;
}
// clang-format on

}  // namespace

uint64_t DRUSEL_0_HASH(const void* bytes, uint64_t size, uint64_t modulus) {
  check_arguments(size, modulus, size_error_0, __func__);
  const unsigned char* b = bytes_of(bytes);
  // Short areas skip the mixing: 0 0 0 0 0 0 1 2 modulo 1000 is 258. Longer ones go through
  // FNV-1a, which XORs each byte in before it multiplies.
  if (size <= big_endian_limit) return big_endian(b, size) % modulus;
  uint64_t value = fnv_offset_basis;
  for (uint64_t i = 0; i < size; ++i) {
    value ^= b[i];
    value *= fnv_prime;
  }
  // The largest multiple of the modulus that fits. Values from there up are mixed again, so the
  // accepted range holds each remainder equally often; for modulus 2^32 the level is 2^64 - 2^32.
  const uint64_t retry_level = (std::numeric_limits<uint64_t>::max() / modulus) * modulus;
  while (value >= retry_level) value = value * fnv_prime + fnv_offset_basis;
  return value % modulus;
}

uint64_t DRUSEL_1_HASH(const void* bytes, uint64_t size, uint64_t modulus) {
  check_arguments(size, modulus, size_error_1, __func__);
  const unsigned char* b = bytes_of(bytes);
  uint64_t value = shift_register_start;
  // One register step per group of 8 bytes; a short last group fills just its first positions. The
  // single byte 01 modulo 2^32 gives 0x7777777776777111, which folds to 0x01000666 = 16778854.
  for (uint64_t start = 0; start < size; start += word_bytes) {
    value = shift_register_step(value);
    for (uint64_t k = 0; k < word_bytes && start + k < size; ++k)
      value ^= static_cast<uint64_t>(b[start + k]) << forward_byte_positions[k];
  }
  return shift_register_fold(value, modulus);
}

uint64_t DRUSEL_2_HASH(const void* bytes, uint64_t size, uint64_t modulus) {
  check_arguments(size, modulus, size_error_2, __func__);
  const unsigned char* b = bytes_of(bytes);
  uint64_t value = shift_register_start;
  uint64_t end = size;
  while (end > 0) {
    // Groups are taken from the end, so a short one lies at the front: nine bytes are read as
    // bytes 1 to 8, then byte 0. The comparison keeps the unsigned subtraction from wrapping.
    const uint64_t start = end >= word_bytes ? end - word_bytes : 0;
    value = shift_register_step(value);
    value ^= big_endian(b + start, end - start);
    end = start;
  }
  return shift_register_fold(value, modulus);
}

uint64_t DRUSEL_3_HASH(const void* bytes, uint64_t size, uint64_t modulus) {
  check_arguments(size, modulus, size_error_3, __func__);
  const unsigned char* b = bytes_of(bytes);
  uint64_t value = 0;
  // Up to modulus 2^56 the shift loses no bits, so the result is the whole area as a big-endian
  // number modulo it. Bytes 1, 2 modulo 7 give 1, then 258 % 7 = 6.
  for (uint64_t i = 0; i < size; ++i) value = ((value << byte_bits) | b[i]) % modulus;
  return value;
}

uint64_t DRUSEL_4_HASH(const void* bytes, uint64_t size, uint64_t modulus) {
  check_arguments(size, modulus, size_error_4, __func__);
  const unsigned char* b = bytes_of(bytes);
  uint64_t value = 0;
  // Bits leaving at the top return at the bottom. Bytes 1, 2 give 1, then 32 ^ 2 = 34.
  for (uint64_t i = 0; i < size; ++i) value = std::rotl(value, rotation_4) ^ b[i];
  return value % modulus;
}

uint64_t DRUSEL_5_HASH(const void* bytes, uint64_t size, uint64_t modulus) {
  check_arguments(size, modulus, size_error_5, __func__);
  const unsigned char* b = bytes_of(bytes);
  uint64_t value = 0;
  // Bits leaving at the top are lost here, so a byte no longer counts once 64 more follow it.
  // Bytes 1, 2 give 2 ^ 2 = 0.
  for (uint64_t i = 0; i < size; ++i) value = (value << 1) ^ b[i];
  return value % modulus;
}

uint64_t DRUSEL_6_HASH(const void* bytes, uint64_t size, uint64_t modulus) {
  check_arguments(size, modulus, size_error_6, __func__);
  // The aligned words are built from the area's own bytes only: the bytes of a
  // word outside the area count as 0 and are never read.
  const unsigned char* b = bytes_of(bytes);
  const uint64_t offset = reinterpret_cast<uintptr_t>(bytes) % word_bytes;
  // Position 0 is the highest byte of the word, and position + count must not exceed 8.
  auto word_at = [&](uint64_t first, uint64_t count, uint64_t position) {
    uint64_t word = 0;
    for (uint64_t i = 0; i < count; ++i)
      word |= static_cast<uint64_t>(b[first + i]) << (byte_bits * (word_bytes - 1 - position - i));
    return word;
  };
  uint64_t value;
  if (offset + size <= word_bytes) {
    value = word_at(0, size, offset);
  } else {
    const uint64_t first_count = word_bytes - offset;
    value = word_at(0, first_count, offset);
    uint64_t next = first_count;
    for (; next + word_bytes <= size; next += word_bytes)
      value = rotate_bytes(value, ~0ULL) ^ word_at(next, word_bytes, 0);
    const uint64_t rest = size - next;
    // Without this test a rest of 0 would shift the mask by 64, which is undefined. Only covered
    // bytes rotate: for 01 to 09 at offset 0, byte 01 becomes 02 and XOR 09 makes it 0b.
    if (rest > 0) {
      const uint64_t covered = ~0ULL << (byte_bits * (word_bytes - rest));
      value = rotate_bytes(value, covered) ^ word_at(next, rest, 0);
    }
  }
  // Byte 01 alone at offset 3 makes the word 0x0000000100000000; rotating by 24 gives
  // 0x0100000000000000, as at offset 0.
  return std::rotl(value, static_cast<int>(byte_bits * offset)) % modulus;
}

uint64_t DRUSEL_7_HASH(const void* bytes, uint64_t size, uint64_t modulus) {
  check_arguments(size, modulus, size_error_7, __func__);
  const unsigned char* b = bytes_of(bytes);
  uint64_t a = block_lane_a;
  uint64_t lane_b = block_lane_b;
  uint64_t c = 0;
  uint64_t start = 0;
  for (; start + block_size <= size; start += block_size) {
    a += little_endian(b + start, word_bytes, 0);
    lane_b += little_endian(b + start + word_bytes, word_bytes, 0);
    c += little_endian(b + start + 2 * word_bytes, word_bytes, 0);
    block_mix(a, lane_b, c);
  }
  // The remaining bytes, fewer than a block; c's lowest byte takes the size instead.
  const uint64_t rest = size - start;
  const unsigned char* tail = b + start;
  // The size is added and a last mix runs even when no bytes remain, so a 24-byte area is mixed
  // twice.
  c += size;
  auto lane_part = [&](uint64_t lane_start) {
    // Compared before subtracting, as unsigned values would wrap: a rest of 20 gives lanes of 8, 8
    // and 4 bytes.
    return rest > lane_start ? std::min(rest - lane_start, word_bytes) : 0;
  };
  a += little_endian(tail, lane_part(0), 0);
  lane_b += little_endian(tail + word_bytes, lane_part(word_bytes), 0);
  // At most 7 bytes are left for this lane, so starting at bit 8 they still fit.
  c += little_endian(tail + 2 * word_bytes, lane_part(2 * word_bytes), byte_bits);
  block_mix(a, lane_b, c);
  return c % modulus;
}

// The size is asked for on every call. Argument errors name DRUSEL_n_HASH, not the variant,
// because the check happens there.
#define DRUSEL_AREA_HASH_VARIANT(number)                                       \
  uint64_t DRUSEL_STATE_##number##_HASH(const void* state, uint64_t modulus) { \
    return DRUSEL_##number##_HASH(state, DRUSEL_HASH_STATE_SIZE(), modulus);   \
  }                                                                            \
  uint64_t DRUSEL_LABEL_##number##_HASH(const void* label, uint64_t modulus) { \
    return DRUSEL_##number##_HASH(label, DRUSEL_HASH_LABEL_SIZE(), modulus);   \
  }
DRUSEL_AREA_HASH_VARIANT(1)
DRUSEL_AREA_HASH_VARIANT(2)
DRUSEL_AREA_HASH_VARIANT(3)
DRUSEL_AREA_HASH_VARIANT(4)
DRUSEL_AREA_HASH_VARIANT(5)
DRUSEL_AREA_HASH_VARIANT(6)
DRUSEL_AREA_HASH_VARIANT(7)
#undef DRUSEL_AREA_HASH_VARIANT

uint64_t DRUSEL_STATE_0_HASH(const void* state, uint64_t modulus) {
  return DRUSEL_HASH_STATE(state, modulus);
}

uint64_t DRUSEL_LABEL_0_HASH(const void* label, uint64_t modulus) {
  return DRUSEL_HASH_LABEL(label, modulus);
}

uint64_t DRUSEL_STRING_0_HASH(const char* string, uint64_t modulus) {
  uint64_t value = 0;
  if (*string == '\0') return 0;
  for (const char* p = string; *p != '\0'; ++p) {
    // Going through int8_t gives the same value whether char is signed or not: 0x80 becomes
    // 0xffffffffffffff80.
    const uint64_t character = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(*p)));
    // The two shifts together rotate by 5. For abc: 97, then 3104 ^ 98 = 3138, then 100416 ^ 99 =
    // 100387.
    value = character ^ (value << 5) ^ (value >> 59);
  }
  return value % modulus;
}

bool DRUSEL_IS_PRIME(uint64_t n) {
  // Plain trial division: the same answers as the division-free form.
  if (n % 2 == 0) return n <= 2;
  // Dividing avoids overflow of divisor * divisor. Equality must be included, or squares such as
  // 25 would pass as prime.
  for (uint64_t divisor = 3; divisor <= n / divisor; divisor += 2)
    if (n % divisor == 0) return false;
  return true;
}

int DRUSEL_ARITY_HASH(drusel_procedure procedure) {
  // Procedures are recognised by address, so a new one needs an entry in the list that matches its
  // parameters; otherwise the answer is 0.
  static const drusel_procedure element_and_modulus[] = {
      drusel_as_procedure(DRUSEL_HASH_STATE),        drusel_as_procedure(DRUSEL_HASH_LABEL),
      drusel_as_procedure(DRUSEL_HASH_EMPTY_AREA_1), drusel_as_procedure(DRUSEL_STATE_0_HASH),
      drusel_as_procedure(DRUSEL_STATE_1_HASH),      drusel_as_procedure(DRUSEL_STATE_2_HASH),
      drusel_as_procedure(DRUSEL_STATE_3_HASH),      drusel_as_procedure(DRUSEL_STATE_4_HASH),
      drusel_as_procedure(DRUSEL_STATE_5_HASH),      drusel_as_procedure(DRUSEL_STATE_6_HASH),
      drusel_as_procedure(DRUSEL_STATE_7_HASH),      drusel_as_procedure(DRUSEL_LABEL_0_HASH),
      drusel_as_procedure(DRUSEL_LABEL_1_HASH),      drusel_as_procedure(DRUSEL_LABEL_2_HASH),
      drusel_as_procedure(DRUSEL_LABEL_3_HASH),      drusel_as_procedure(DRUSEL_LABEL_4_HASH),
      drusel_as_procedure(DRUSEL_LABEL_5_HASH),      drusel_as_procedure(DRUSEL_LABEL_6_HASH),
      drusel_as_procedure(DRUSEL_LABEL_7_HASH),      drusel_as_procedure(DRUSEL_STRING_0_HASH),
  };
  static const drusel_procedure element_size_and_modulus[] = {
      drusel_as_procedure(DRUSEL_0_HASH), drusel_as_procedure(DRUSEL_1_HASH),
      drusel_as_procedure(DRUSEL_2_HASH), drusel_as_procedure(DRUSEL_3_HASH),
      drusel_as_procedure(DRUSEL_4_HASH), drusel_as_procedure(DRUSEL_5_HASH),
      drusel_as_procedure(DRUSEL_6_HASH), drusel_as_procedure(DRUSEL_7_HASH),
  };
  constexpr int arity_two = 2;
  constexpr int arity_three = 3;
  for (drusel_procedure p : element_and_modulus)
    if (p == procedure) return arity_two;
  for (drusel_procedure p : element_size_and_modulus)
    if (p == procedure) return arity_three;
  return 0;
}
