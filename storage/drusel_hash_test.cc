// Tests of the hash functions: values of each function on a few byte areas and
// moduli, the state and label variants, the string hash, the prime test, the
// arity classification and every argument error.
#include "storage/drusel_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "storage/drusel_area_1.h"
#include "storage/drusel_plug.h"
#include "storage/drusel_plug_testing.h"

namespace {

using byte_hash = uint64_t (*)(const void*, uint64_t, uint64_t);

const byte_hash byte_hashes[] = {DRUSEL_0_HASH, DRUSEL_1_HASH, DRUSEL_2_HASH, DRUSEL_3_HASH,
                                 DRUSEL_4_HASH, DRUSEL_5_HASH, DRUSEL_6_HASH, DRUSEL_7_HASH};

std::vector<unsigned char> counting(unsigned char first, size_t count) {
  std::vector<unsigned char> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(first + i);
  return bytes;
}

// The bytes copied to `offset` bytes past an 8-byte boundary.
struct placed_bytes {
  alignas(8) unsigned char storage[64];
  const unsigned char* at;
  placed_bytes(const std::vector<unsigned char>& bytes, size_t offset) {
    std::memset(storage, 0xa5, sizeof storage);  // neighbours that must not count
    std::memcpy(storage + offset, bytes.data(), bytes.size());
    at = storage + offset;
  }
};

// Values worked out from the descriptions of the functions, one column per
// function 0 to 7 (6 with the area 8-byte aligned).
struct hash_case {
  const char* area;
  std::vector<unsigned char> bytes;
  uint64_t modulus;
  uint64_t expected[8];
};

TEST(DruselHash, ValuesOfEachFunction) {
  const std::vector<unsigned char> one = {0x01};
  const std::vector<unsigned char> eight = {0, 0, 0, 0, 0, 0, 1, 2};
  const std::vector<unsigned char> nine = counting(1, 9);
  const std::vector<unsigned char> seventeen = counting(0x61, 17);
  const std::vector<unsigned char> thirty = counting(0, 30);
  const uint64_t two_32 = uint64_t{1} << 32;
  const hash_case cases[] = {
      {"one byte", one, 1000, {1, 471, 686, 1, 1, 1, 936, 240}},
      {"one byte", one, 1000003, {1, 944515, 721681, 1, 1, 1, 794341, 566245}},
      {"one byte", one, two_32, {1, 16778854, 1639, 1, 1, 1, 0, 3696071896}},
      {"eight bytes", eight, 1000, {258, 319, 429, 258, 34, 0, 258, 727}},
      {"eight bytes", eight, 1000003, {258, 483606, 721934, 258, 34, 0, 258, 772261}},
      {"nine bytes", nine, 1000, {596, 493, 442, 145, 633, 37, 216, 297}},
      {"nine bytes",
       nine,
       two_32,
       {2907401068, 17302195, 134746802, 101124105, 3360890121, 37, 84281096, 2936058609}},
      {"seventeen bytes",
       seventeen,
       1000003,
       {430749, 544542, 392009, 758892, 183230, 203457, 270652, 536397}},
      {"thirty bytes", thirty, 1000, {918, 580, 689, 485, 880, 481, 325, 723}},
      {"thirty bytes",
       thirty,
       two_32,
       {2443724662, 1010565670, 168499806, 437984285, 3692039536, 37633481, 606802453, 4255348859}},
  };
  for (const hash_case& c : cases) {
    placed_bytes placed(c.bytes, 0);
    for (int f = 0; f < 8; ++f)
      EXPECT_EQ(byte_hashes[f](placed.at, c.bytes.size(), c.modulus), c.expected[f])
          << "DRUSEL_" << f << "_HASH of " << c.area << " modulo " << c.modulus;
  }
}

TEST(DruselHash, ModulusOneGivesZero) {
  const std::vector<unsigned char> areas[] = {{0xff}, counting(1, 9), counting(0, 30)};
  for (const auto& bytes : areas)
    for (int f = 0; f < 8; ++f) EXPECT_EQ(byte_hashes[f](bytes.data(), bytes.size(), 1), 0u) << f;
}

TEST(DruselHash, SmallAreasOfTheDescription) {
  const unsigned char eight[] = {0, 0, 0, 0, 0, 0, 1, 2};
  const unsigned char two[] = {1, 2};
  EXPECT_EQ(DRUSEL_0_HASH(eight, 8, 1000), 258u);
  EXPECT_EQ(DRUSEL_3_HASH(two, 2, 1000), 258u);
  EXPECT_EQ(DRUSEL_3_HASH(two, 2, 7), 6u);
}

TEST(DruselHash, SixReadsAlignedWordsWithoutTheNeighbours) {
  // The same bytes placed at other offsets from a word boundary; the bytes
  // around the area never count.
  struct Case {
    std::vector<unsigned char> bytes;
    size_t offset;
    uint64_t modulus;
    uint64_t expected;
  };
  const Case cases[] = {
      {{0x01}, 3, 1000, 936},
      {counting(1, 9), 3, 1000, 216},
      {counting(1, 9), 7, 1000003, 400485},
      {counting(0x61, 17), 5, 1000, 784},
      {counting(0, 30), 1, uint64_t{1} << 32, 606802453},
  };
  for (const Case& c : cases) {
    placed_bytes placed(c.bytes, c.offset);
    EXPECT_EQ(DRUSEL_6_HASH(placed.at, c.bytes.size(), c.modulus), c.expected)
        << c.bytes.size() << " bytes at offset " << c.offset;
  }
}

TEST(DruselHash, SixGivesTheSameWordAtEveryOffset) {
  // Each byte lands in the lane of its address mod 8, is rotated once per later
  // word that covers that lane, and the final rotation by 8 times the offset
  // brings byte i back to lane i mod 8: the value depends on the bytes only.
  // With modulus 2^64 - 1 the result is the word h itself. Worked by hand:
  //   01 02: one word 0102000000000000, also when it straddles a boundary;
  //   01..09: 0102030405060708, then lane 0 rotated (02) and 09 XORed in;
  //   01..11: 01..08 rotated bytewise (020406080a0c0e10) XOR 090a..10, then
  //           lane 0 rotated (0b -> 16) and 11 XORed in;
  //   nine 80: the top bit of lane 0 rotates to its bottom: 81.
  struct Case {
    std::vector<unsigned char> bytes;
    uint64_t expected;
  };
  const Case cases[] = {
      {{0x01, 0x02}, 0x0102000000000000},
      {counting(1, 9), 0x0b02030405060708},
      {counting(1, 17), 0x070e0d0407020100},
      {std::vector<unsigned char>(9, 0x80), 0x8180808080808080},
  };
  const uint64_t whole_word = ~uint64_t{0};
  for (const Case& c : cases)
    for (size_t offset = 0; offset < 8; ++offset) {
      placed_bytes placed(c.bytes, offset);
      EXPECT_EQ(DRUSEL_6_HASH(placed.at, c.bytes.size(), whole_word), c.expected)
          << c.bytes.size() << " bytes at offset " << offset;
    }
}

TEST(DruselHash, StringHash) {
  const uint64_t two_32 = uint64_t{1} << 32;
  struct Case {
    const char* text;
    uint64_t modulus;
    uint64_t expected;
  };
  const Case cases[] = {
      {"abc", two_32, 100387},
      {"", 7, 0},
      {"a", 10, 7},
      // Characters are widened as signed bytes.
      {"\xff", two_32, 4294967295u},
      {"\x80", 1000, 488},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DRUSEL_STRING_0_HASH(c.text, c.modulus), c.expected) << c.text;
}

TEST(DruselHash, StateAndLabelVariantsHashTheInterfacesHashableSize) {
  drusel_install_test_graph();
  const drusel_test_state state = {0x01020304u, 0xdeadbeefu};
  const drusel_test_label label = {0x0a0b0c0du};
  using area_hash = uint64_t (*)(const void*, uint64_t);
  const area_hash state_hashes[] = {DRUSEL_STATE_1_HASH, DRUSEL_STATE_2_HASH, DRUSEL_STATE_3_HASH,
                                    DRUSEL_STATE_4_HASH, DRUSEL_STATE_5_HASH, DRUSEL_STATE_6_HASH,
                                    DRUSEL_STATE_7_HASH};
  const area_hash label_hashes[] = {DRUSEL_LABEL_1_HASH, DRUSEL_LABEL_2_HASH, DRUSEL_LABEL_3_HASH,
                                    DRUSEL_LABEL_4_HASH, DRUSEL_LABEL_5_HASH, DRUSEL_LABEL_6_HASH,
                                    DRUSEL_LABEL_7_HASH};
  const uint64_t modulus = 1000003;
  for (int f = 1; f < 8; ++f) {
    EXPECT_EQ(state_hashes[f - 1](&state, modulus),
              byte_hashes[f](&state, drusel_test_hashable_state_size, modulus))
        << f;
    EXPECT_EQ(label_hashes[f - 1](&label, modulus),
              byte_hashes[f](&label, drusel_test_label_size, modulus))
        << f;
  }
  // Only the first word of the test state is hashed.
  const drusel_test_state other = {0x01020304u, 0};
  EXPECT_EQ(DRUSEL_STATE_3_HASH(&state, modulus), DRUSEL_STATE_3_HASH(&other, modulus));
  // Number 0 hands over to the interface: the test model hashes by state number.
  EXPECT_EQ(DRUSEL_STATE_0_HASH(&state, 1000), 0x01020304u % 1000);
  EXPECT_EQ(DRUSEL_LABEL_0_HASH(&label, 1000), 0x0a0b0c0du % 1000);
  drusel_remove_test_graph();
}

TEST(DruselHash, PrimeTest) {
  const uint64_t primes[] = {1, 2, 3, 5, 131071, 185363, 2147483647};
  const uint64_t composites[] = {4, 9, 25, 131072, 185361, 4294967297};
  for (uint64_t n : primes) EXPECT_TRUE(DRUSEL_IS_PRIME(n)) << n;
  for (uint64_t n : composites) EXPECT_FALSE(DRUSEL_IS_PRIME(n)) << n;
}

TEST(DruselHash, ArityOfTheLibrarysProcedures) {
  struct Case {
    drusel_procedure procedure;
    int expected;
  };
  const Case cases[] = {
      {drusel_as_procedure(DRUSEL_HASH_STATE), 2},
      {drusel_as_procedure(DRUSEL_HASH_LABEL), 2},
      {drusel_as_procedure(DRUSEL_HASH_EMPTY_AREA_1), 2},
      {drusel_as_procedure(DRUSEL_STATE_0_HASH), 2},
      {drusel_as_procedure(DRUSEL_STATE_7_HASH), 2},
      {drusel_as_procedure(DRUSEL_LABEL_0_HASH), 2},
      {drusel_as_procedure(DRUSEL_LABEL_4_HASH), 2},
      {drusel_as_procedure(DRUSEL_STRING_0_HASH), 2},
      {drusel_as_procedure(DRUSEL_0_HASH), 3},
      {drusel_as_procedure(DRUSEL_5_HASH), 3},
      {drusel_as_procedure(DRUSEL_7_HASH), 3},
      // Not in the lists: the string area's hash and any foreign procedure.
      {drusel_as_procedure(DRUSEL_HASH_STRING_AREA_1), 0},
      {drusel_as_procedure(DRUSEL_IS_PRIME), 0},
      {nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DRUSEL_ARITY_HASH(c.procedure), c.expected) << &c - cases;
}

TEST(DruselHash, ArgumentErrors) {
  struct Case {
    int function;
    uint64_t size;
    uint64_t modulus;
    const char* expected;
  };
  const char* quit = "     quit\n";
  const Case cases[] = {
      {0, 0, 5, "#970 error in function DRUSEL_0_HASH [drusel_hash:#]\n"},
      {0, 1, 0, "#971 error in function DRUSEL_0_HASH [drusel_hash:#]\n"},
      {1, 0, 0, "#972 error in function DRUSEL_1_HASH [drusel_hash:#]\n"},
      {1, 1, 0, "#973 error in function DRUSEL_1_HASH [drusel_hash:#]\n"},
      {2, 0, 5, "#974 error in function DRUSEL_2_HASH [drusel_hash:#]\n"},
      {2, 1, 0, "#975 error in function DRUSEL_2_HASH [drusel_hash:#]\n"},
      {3, 0, 5, "#976 error in function DRUSEL_3_HASH [drusel_hash:#]\n"},
      {3, 1, 0, "#977 error in function DRUSEL_3_HASH [drusel_hash:#]\n"},
      {4, 0, 5, "#978 error in function DRUSEL_4_HASH [drusel_hash:#]\n"},
      {4, 1, 0, "#979 error in function DRUSEL_4_HASH [drusel_hash:#]\n"},
      {5, 0, 5, "#850 error in function DRUSEL_5_HASH [drusel_hash:#]\n"},
      {5, 1, 0, "#851 error in function DRUSEL_5_HASH [drusel_hash:#]\n"},
      {6, 0, 5, "#852 error in function DRUSEL_6_HASH [drusel_hash:#]\n"},
      {6, 1, 0, "#853 error in function DRUSEL_6_HASH [drusel_hash:#]\n"},
      {7, 0, 5, "#854 error in function DRUSEL_7_HASH [drusel_hash:#]\n"},
      {7, 1, 0, "#855 error in function DRUSEL_7_HASH [drusel_hash:#]\n"},
  };
  for (const Case& c : cases) {
    const unsigned char byte = 1;
    drusel_child_result result =
        drusel_run_in_child([&] { byte_hashes[c.function](&byte, c.size, c.modulus); });
    const std::string argument = c.size == 0 ? "DRUSEL_SIZE" : "DRUSEL_MODULUS";
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1) << c.expected;
    EXPECT_EQ(
        drusel_masked(result.output),
        std::string(c.expected) + "     incorrect value for argument " + argument + "\n" + quit);
  }
}

}  // namespace
