// Tests of the state tables: layout and index widths at their boundaries, hash
// sizes, put and search with duplicates, getting in put order, conversions,
// the full table, growth of the hash array, the printouts, the overflow
// procedures and every argument error.
#include "storage/drusel_table_1.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "storage/drusel_hash.h"
#include "storage/drusel_plug.h"
#include "storage/drusel_plug_testing.h"

namespace {

// With elements of 24 bytes this memory holds about 4.6 * 10^10 of them, more than 2^34, so a
// limit size of 0 ends at the table's own maximum and not at the memory.
constexpr uint64_t plenty_of_memory = uint64_t{1} << 40;
// The greatest limit a table accepts: a limit size of 0 arrives at exactly this number when memory
// allows, and one more is refused with error 910.
constexpr uint64_t two_34 = uint64_t{1} << 34;
// All 64 bits set. Address conversions return it for an address that is not the start of an
// element, and it is wider than the nil index of the index widths tested here.
constexpr uint64_t none_index = ~uint64_t{0};

// Runs the printer on a temporary file, then rewinds and reads the text back, so that output meant
// for a FILE* can be compared as a string. The character is held in an int because EOF must stay
// distinct from the byte 0xff.
std::string printed(const std::function<void(FILE*)>& print) {
  FILE* f = std::tmpfile();
  print(f);
  std::rewind(f);
  std::string text;
  for (int c = std::getc(f); c != EOF; c = std::getc(f)) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// Passes null for the comparison and the element printer every time, so the table picks its
// defaults from the areas. The result is null when creation yields no table, which callers have to
// check before they touch a field.
DRUSEL_TABLE_1 binary_table(drusel_area base, drusel_area mark, uint64_t limit, uint64_t hash_size,
                            bool prime = false, drusel_procedure hash = nullptr,
                            DRUSEL_OVERFLOW_TABLE_1 overflow = nullptr) {
  DRUSEL_TABLE_1 table = nullptr;
  DRUSEL_CREATE_TABLE_1(&table, base, mark, limit, hash_size, prime, nullptr, hash, nullptr,
                        overflow);
  return table;
}

class DruselTable : public ::testing::Test {
 protected:
  // The memory size is set without naming a table, so it outlasts the test that set it. Some tests
  // lower it to 10 or 1000 bytes; setting it again before each test keeps them independent of
  // their order.
  void SetUp() override { DRUSEL_SET_PHYSICAL_MEMORY_TABLE_1(plenty_of_memory); }
};

// An element is its base, padding up to the mark, the mark, end padding, and a link of index_width
// bytes. The table chooses the narrowest width that leaves its all-ones value free as nil, and the
// cases sit on both sides of each change of width.
TEST_F(DruselTable, LayoutAndIndexWidths) {
  struct Case {
    const char* what;
    drusel_area base;
    drusel_area mark;
    uint64_t limit_size;
    uint64_t limit;
    uint8_t width;
    // The link's width if it can be read as one aligned integer, else 0. Widths 3 and 5 have no
    // such integer, and a 2-byte link at offset 1 or 3 is not aligned, so it gets 0 as well.
    uint8_t native;
    uint64_t element_size;
    uint64_t mark_offset;
    // Bytes between the end of the mark and the link. They push the link to the very end of an
    // element whose size is a multiple of its alignment.
    uint64_t end_padding;
  };
  // Limit 255 uses indices 0 to 254, which leaves 255 as nil in one byte; limit 256 needs index
  // 255 itself, hence two bytes. Sizes add up likewise: 16 + 0 + 7 + 1 = 24 for the first case,
  // and 13 + 3 + 4 + 3 + 1 = 24 for "13 and 4".
  const Case cases[] = {
      {"limit 255", 16, 0, 255, 255, 1, 1, 24, 16, 7},
      {"limit 256", 16, 0, 256, 256, 2, 2, 24, 16, 6},
      {"limit 65535", 16, 0, 65535, 65535, 2, 2, 24, 16, 6},
      {"limit 65536", 16, 0, 65536, 65536, 3, 0, 24, 16, 5},
      {"limit 2^24 - 1", 16, 0, (1 << 24) - 1, (1 << 24) - 1, 3, 0, 24, 16, 5},
      {"limit 2^24", 16, 0, 1 << 24, 1 << 24, 4, 4, 24, 16, 4},
      {"limit 2^32", 16, 0, uint64_t{1} << 32, uint64_t{1} << 32, 5, 0, 24, 16, 3},
      {"as many as fit", 16, 0, 0, two_34, 5, 0, 24, 16, 3},
      // A base of 1 byte numbers at most 256 elements, so 2-byte indices.
      {"1-byte base", 1, 0, 1000, 256, 2, 0, 3, 1, 0},
      {"2-byte base", 2, 0, 0, 65536, 3, 0, 6, 2, 1},
      // Base 12 aligned on 4, mark 1: link right after the mark, padding after it.
      {"12 and 1", 12, 1, 100, 100, 1, 1, 16, 12, 2},
      // Base 13 aligned on 1, mark 4 aligned on 4: 3 bytes of mark padding.
      {"13 and 4", 13, 4, 100, 100, 1, 1, 24, 16, 3},
      {"3-byte base, width 2", 3, 0, 300, 300, 2, 0, 5, 3, 0},
      {"3-byte base, width 3", 3, 0, 70000, 70000, 3, 0, 6, 3, 0},
  };
  for (const Case& c : cases) {
    DRUSEL_TABLE_1 t = binary_table(c.base, c.mark, c.limit_size, 7);
    ASSERT_NE(t, nullptr) << c.what;
    EXPECT_EQ(t->limit, c.limit) << c.what;
    EXPECT_EQ(t->index_width, c.width) << c.what;
    EXPECT_EQ(t->native_width, c.native) << c.what;
    EXPECT_EQ(t->element_size, c.element_size) << c.what;
    EXPECT_EQ(t->mark_offset, c.mark_offset) << c.what;
    EXPECT_EQ(t->end_padding, c.end_padding) << c.what;
    // The link takes the last bytes of the element, after any padding. For "12 and 1" that is
    // offset 16 - 1 = 15, with the mark at 12 and two bytes of padding at 13 and 14.
    EXPECT_EQ(t->link_offset, c.element_size - c.width) << c.what;
    // Nil is the largest value the link can hold, 255 for width 1 and 65535 for width 2. No
    // element may carry that index, or a chain would end at it.
    EXPECT_EQ(t->nil_index, (uint64_t{1} << (8 * c.width)) - 1) << c.what;
    DRUSEL_DELETE_TABLE_1(&t);
    // Deletion takes the address of the caller's pointer and clears it, so a stale handle does not
    // remain.
    EXPECT_EQ(t, nullptr);
  }
}

TEST_F(DruselTable, LimitFollowsMemory) {
  // 1000 bytes hold 41 elements of 24 bytes.
  DRUSEL_SET_PHYSICAL_MEMORY_TABLE_1(1000);
  // 41 elements take 984 bytes and 42 would take 1008. The index width follows the reduced limit:
  // one byte here, where the same areas get five bytes with plenty of memory.
  DRUSEL_TABLE_1 t = binary_table(16, 0, 0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->limit, 41u);
  EXPECT_EQ(t->index_width, 1u);
  DRUSEL_DELETE_TABLE_1(&t);
  // Not one element fits: no table.
  DRUSEL_SET_PHYSICAL_MEMORY_TABLE_1(10);
  EXPECT_EQ(binary_table(16, 0, 0, 0), nullptr);
}

// An automatic size starts from the limit and is halved while it exceeds 185363: 10^7 halves six
// times to 156250, and 2^34 halves 17 times to 131072. A given size is cut to the limit. Asking
// for a prime then takes the largest prime not above the result, such as 251 for 255.
TEST_F(DruselTable, HashSizes) {
  struct Case {
    const char* what;
    drusel_area base;
    uint64_t limit_size;
    uint64_t hash_size;
    bool prime;
    uint64_t expected;
    // Puts left before the hash array grows: 100 per entry, so 131072 entries give 13107200. It is
    // -1, no growth, when the limit lies below that number: 156250 entries would need 15625000
    // elements, more than 10^7.
    int64_t countdown;
  };
  const Case cases[] = {
      {"automatic, as many as fit", 16, 0, 0, false, 131072, 13107200},
      {"automatic, as many as fit, prime", 16, 0, 0, true, 131071, 13107100},
      {"automatic, limit 10^7", 16, 10000000, 0, false, 156250, -1},
      {"automatic, limit 10^7, prime", 16, 10000000, 0, true, 156241, -1},
      {"automatic, small limit", 16, 1000, 0, false, 1000, -1},
      {"given", 16, 1000, 500, false, 500, -1},
      {"given above the limit", 16, 255, 1000, false, 255, -1},
      {"given above the limit, prime", 16, 255, 1000, true, 251, -1},
      {"the automatic prime itself", 16, 185363, 0, true, 185363, -1},
  };
  for (const Case& c : cases) {
    DRUSEL_TABLE_1 t = binary_table(c.base, 0, c.limit_size, c.hash_size, c.prime);
    ASSERT_NE(t, nullptr) << c.what;
    EXPECT_EQ(t->hash_size, c.expected) << c.what;
    EXPECT_EQ(t->growth_countdown, c.countdown) << c.what;
    DRUSEL_DELETE_TABLE_1(&t);
  }
}

TEST_F(DruselTable, DefaultProceduresAndHashForms) {
  // State areas take their size, alignment and procedures from the installed model. Without it, a
  // table with area 0 as its base is refused with error 923.
  drusel_install_test_graph();
  struct Case {
    const char* what;
    drusel_area base;
    drusel_area mark;
    drusel_procedure hash;
    drusel_compare_procedure compare;
    drusel_procedure expected_hash;
    // Form 2 goes with the state and string hashes and with the library's two-argument hash. Any
    // other hash gets form 3 when the base has its natural alignment and form 2 when the alignment
    // is explicit, which is the only difference between the last two cases.
    uint8_t form;
    drusel_print_procedure base_printer;
    drusel_print_procedure mark_printer;
  };
  const Case cases[] = {
      {"binary", 8, 0, nullptr, nullptr, drusel_as_procedure(DRUSEL_0_HASH), 3, nullptr,
       DRUSEL_PRINT_EMPTY_AREA_1},
      {"state base (area 0)", 0, 4, nullptr, DRUSEL_COMPARE_STATE,
       drusel_as_procedure(DRUSEL_HASH_STATE), 2, DRUSEL_PRINT_STATE, nullptr},
      {"string base", DRUSEL_STRING_AREA, DRUSEL_LABEL_AREA, nullptr, DRUSEL_COMPARE_STRING_AREA_1,
       drusel_as_procedure(DRUSEL_HASH_STRING_AREA_1), 2, DRUSEL_PRINT_STRING_AREA_1,
       DRUSEL_PRINT_LABEL},
      {"library hash of two arguments", 8, 0, drusel_as_procedure(DRUSEL_STRING_0_HASH), nullptr,
       drusel_as_procedure(DRUSEL_STRING_0_HASH), 2, nullptr, DRUSEL_PRINT_EMPTY_AREA_1},
      {"foreign hash, explicit alignment", drusel_aligned_binary_area(8, 2), 0,
       drusel_as_procedure(DRUSEL_STATE_SIZE), nullptr, drusel_as_procedure(DRUSEL_STATE_SIZE), 2,
       nullptr, DRUSEL_PRINT_EMPTY_AREA_1},
      {"foreign hash, natural alignment", 8, 0, drusel_as_procedure(DRUSEL_STATE_SIZE), nullptr,
       drusel_as_procedure(DRUSEL_STATE_SIZE), 3, nullptr, DRUSEL_PRINT_EMPTY_AREA_1},
  };
  for (const Case& c : cases) {
    // Nothing is put or searched in these tables, so the hash serves only as an address to
    // compare. That is why DRUSEL_STATE_SIZE can stand in for a hash the table does not know.
    DRUSEL_TABLE_1 t = binary_table(c.base, c.mark, 100, 0, false, c.hash);
    ASSERT_NE(t, nullptr) << c.what;
    EXPECT_EQ(t->hash, c.expected_hash) << c.what;
    EXPECT_EQ(t->compare, c.compare) << c.what;
    EXPECT_EQ(t->hash_form, c.form) << c.what;
    EXPECT_EQ(t->base_printer, c.base_printer) << c.what;
    EXPECT_EQ(t->mark_printer, c.mark_printer) << c.what;
    EXPECT_EQ(t->overflow, DRUSEL_OVERFLOW_SIGNAL_TABLE_1) << c.what;
    DRUSEL_DELETE_TABLE_1(&t);
  }
  // The model has to go again, because ArgumentErrors expects a state base to be refused, and that
  // happens only while no model is installed.
  drusel_remove_test_graph();
}

// Writes only the base of the candidate, the free element after the last one put. The word does
// not belong to the table until a put follows, and a second call before that overwrites it. The
// base area must have at least 4 bytes.
void put_word(DRUSEL_TABLE_1 t, uint32_t word) {
  std::memcpy(DRUSEL_PUT_BASE_TABLE_1(t), &word, sizeof word);
}

// Follows the words 10, 20, 10, 30, 20: three are new and get numbers 0, 1 and 2, while two are
// found under their old numbers. That gives 3 puts, 3 failed searches and 2 successful ones.
TEST_F(DruselTable, PutSearchAndNumberingWithDuplicates) {
  DRUSEL_TABLE_1 t = binary_table(4, 4, 100, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(DRUSEL_EMPTY_TABLE_1(t));
  struct Step {
    uint32_t word;
    bool found;
    uint64_t index;
  };
  const Step steps[] = {
      {10, false, 0}, {20, false, 1}, {10, true, 0}, {30, false, 2}, {20, true, 1}};
  // Where each word was first stored, by index, so that a later hit can be checked to return the
  // same element and not the candidate just filled.
  void* addresses[3] = {};
  for (const Step& s : steps) {
    // The marks of a new table are cleared.
    EXPECT_EQ(*static_cast<uint32_t*>(DRUSEL_PUT_MARK_TABLE_1(t)), 0u);
    // Taken before the call, since a successful put moves the candidate on to the next element
    // while a hit leaves it where it is.
    void* candidate = DRUSEL_PUT_BASE_TABLE_1(t);
    put_word(t, s.word);
    uint64_t index = none_index;
    void* address = nullptr;
    EXPECT_EQ(DRUSEL_SEARCH_AND_PUT_TABLE_1(t, &index, &address), s.found) << s.word;
    EXPECT_EQ(index, s.index) << s.word;
    if (s.found) {
      EXPECT_EQ(address, addresses[s.index]) << "the first element stays";
      EXPECT_EQ(DRUSEL_PUT_BASE_TABLE_1(t), candidate) << "the candidate stays free";
    } else {
      EXPECT_EQ(address, candidate);
      addresses[s.index] = address;
      // The mark is written through the address of the stored element. The next candidate is a
      // different element, so its mark must still be zero at the top of the loop.
      std::memcpy(DRUSEL_RETRIEVE_B_M_TABLE_1(t, address), &s.word, sizeof s.word);
    }
  }
  EXPECT_EQ(DRUSEL_COUNT_PUT_TABLE_1(t), 3u);
  EXPECT_EQ(DRUSEL_SUCCESSES_TABLE_1(t), 2u);
  EXPECT_EQ(DRUSEL_FAILURES_TABLE_1(t), 3u);
  // A search stores nothing.
  const uint32_t absent = 40;
  const uint32_t present = 30;
  uint64_t index = 0;
  void* address = nullptr;
  EXPECT_FALSE(DRUSEL_SEARCH_TABLE_1(t, &absent, &index, &address));
  EXPECT_TRUE(DRUSEL_SEARCH_TABLE_1(t, &present, &index, &address));
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(address, addresses[2]);
  EXPECT_EQ(DRUSEL_COUNT_PUT_TABLE_1(t), 3u);
  // Three failures come from the first puts of 10, 20 and 30, the fourth from the search for 40.
  EXPECT_EQ(DRUSEL_FAILURES_TABLE_1(t), 4u);
  // Putting without a search stores a duplicate under a new number.
  put_word(t, 10);
  DRUSEL_PUT_TABLE_1(t);
  EXPECT_EQ(DRUSEL_COUNT_PUT_TABLE_1(t), 4u);
  // Word 10 is now stored as elements 0 and 3 in the same chain. The search stops at the first
  // match, so it returns the newer one.
  EXPECT_TRUE(DRUSEL_SEARCH_TABLE_1(t, &steps[0].word, &index, &address));
  EXPECT_EQ(index, 3u) << "new elements head their chains";
  DRUSEL_DELETE_TABLE_1(&t);
}

TEST_F(DruselTable, StringAndStateBasesUseTheirAreasProcedures) {
  // A string base holds the address of its text: equal texts are one element.
  DRUSEL_TABLE_1 strings = binary_table(DRUSEL_STRING_AREA, 0, 10, 3);
  ASSERT_NE(strings, nullptr);
  // Gives the text "x" at a second address. Hashing or comparing the pointers themselves would put
  // it as a new element, whereas the string procedures find element 0.
  std::string copy = "x";
  const char* texts[] = {"x", "y", copy.c_str(), "y"};
  const bool found[] = {false, false, true, true};
  const uint64_t indices[] = {0, 1, 0, 1};
  for (int i = 0; i < 4; ++i) {
    std::memcpy(DRUSEL_PUT_BASE_TABLE_1(strings), &texts[i], sizeof texts[i]);
    uint64_t index = 0;
    void* address = nullptr;
    EXPECT_EQ(DRUSEL_SEARCH_AND_PUT_TABLE_1(strings, &index, &address), found[i]) << i;
    EXPECT_EQ(index, indices[i]) << i;
  }
  DRUSEL_DELETE_TABLE_1(&strings);
  // States of the test model hash by number only and compare by both words.
  drusel_install_test_graph();
  DRUSEL_TABLE_1 states = binary_table(0, 0, 10, 0);
  ASSERT_NE(states, nullptr);
  // The second state falls into the chain of the first because both have number 1, so only the
  // comparison of the second word keeps them apart. The third equals the first and must be found.
  const drusel_test_state put[] = {{1, 0}, {1, 5}, {1, 0}};
  const bool state_found[] = {false, false, true};
  for (int i = 0; i < 3; ++i) {
    std::memcpy(DRUSEL_PUT_BASE_TABLE_1(states), &put[i], sizeof put[i]);
    uint64_t index = 0;
    void* address = nullptr;
    EXPECT_EQ(DRUSEL_SEARCH_AND_PUT_TABLE_1(states, &index, &address), state_found[i]) << i;
  }
  EXPECT_EQ(DRUSEL_COUNT_PUT_TABLE_1(states), 2u);
  DRUSEL_DELETE_TABLE_1(&states);
  drusel_remove_test_graph();
}

// Checks each conversion between index, base address and mark address against the others, then
// reads the elements back in put order. Reading a base or mark does not advance; only
// DRUSEL_GET_TABLE_1 moves to the next element.
TEST_F(DruselTable, GettingInPutOrderAndConversions) {
  DRUSEL_TABLE_1 t = binary_table(4, 4, 100, 0);
  ASSERT_NE(t, nullptr);
  const uint32_t words[] = {7, 3, 9};
  for (uint32_t w : words) {
    put_word(t, w);
    std::memcpy(DRUSEL_PUT_MARK_TABLE_1(t), &w, sizeof w);
    DRUSEL_PUT_TABLE_1(t);
  }
  for (uint64_t i = 0; i < 3; ++i) {
    void* base = DRUSEL_RETRIEVE_I_B_TABLE_1(t, i);
    void* mark = DRUSEL_RETRIEVE_I_M_TABLE_1(t, i);
    void* base_2 = nullptr;
    void* mark_2 = nullptr;
    DRUSEL_RETRIEVE_I_BM_TABLE_1(t, i, &base_2, &mark_2);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(*static_cast<uint32_t*>(base), words[i]);
    EXPECT_EQ(*static_cast<uint32_t*>(mark), words[i]);
    EXPECT_EQ(base_2, base);
    EXPECT_EQ(mark_2, mark);
    EXPECT_EQ(static_cast<char*>(mark) - static_cast<char*>(base), 4);
    EXPECT_EQ(DRUSEL_RETRIEVE_B_I_TABLE_1(t, base), i);
    EXPECT_EQ(DRUSEL_RETRIEVE_M_I_TABLE_1(t, mark), i);
    EXPECT_EQ(DRUSEL_RETRIEVE_B_M_TABLE_1(t, base), mark);
    EXPECT_EQ(DRUSEL_RETRIEVE_M_B_TABLE_1(t, mark), base);
    // An address inside an element is not enough: one byte past its base gives no index.
    EXPECT_EQ(DRUSEL_ADDRESS_TO_INDEX_TABLE_1(t, static_cast<char*>(base) + 1), none_index);
  }
  // Three elements have the indices 0 to 2, so index 3 is the first without an element and gives
  // null.
  EXPECT_EQ(DRUSEL_RETRIEVE_I_B_TABLE_1(t, 3), nullptr);
  EXPECT_EQ(DRUSEL_RETRIEVE_I_M_TABLE_1(t, 3), nullptr);
  const uint32_t outside = 0;
  EXPECT_EQ(DRUSEL_ADDRESS_TO_INDEX_TABLE_1(t, &outside), none_index);
  for (uint32_t w : words) {
    EXPECT_FALSE(DRUSEL_EXPLORED_TABLE_1(t));
    EXPECT_EQ(*static_cast<uint32_t*>(DRUSEL_GET_BASE_TABLE_1(t)), w);
    EXPECT_EQ(*static_cast<uint32_t*>(DRUSEL_GET_MARK_TABLE_1(t)), w);
    DRUSEL_GET_TABLE_1(t);
  }
  EXPECT_TRUE(DRUSEL_EXPLORED_TABLE_1(t));
  EXPECT_EQ(DRUSEL_COUNT_GOT_TABLE_1(t), 3u);
  // Purging empties the table and its counters.
  DRUSEL_PURGE_TABLE_1(t);
  EXPECT_TRUE(DRUSEL_EMPTY_TABLE_1(t));
  EXPECT_EQ(DRUSEL_COUNT_GOT_TABLE_1(t), 0u);
  uint64_t index = 0;
  void* address = nullptr;
  EXPECT_FALSE(DRUSEL_SEARCH_TABLE_1(t, &words[0], &index, &address));
  // This is the failed search just made; the puts earlier in the test did no searching.
  EXPECT_EQ(DRUSEL_FAILURES_TABLE_1(t), 1u);
  DRUSEL_DELETE_TABLE_1(&t);
}

// A global, because an overflow procedure receives only the table and has no other place to count.
// Each user sets it to 0 first.
int overflow_calls = 0;
// Returns to the caller, unlike the aborting procedure, so the tests can see what the refused put
// leaves behind.
void count_overflow(DRUSEL_TABLE_1) {
  ++overflow_calls;
}

// With limit 3, the third put fills the table without an overflow. Each attempt to store another
// element then calls the procedure once and leaves the count at 3.
TEST_F(DruselTable, PuttingIntoAFullTableCallsTheOverflowProcedure) {
  overflow_calls = 0;
  DRUSEL_TABLE_1 t = binary_table(4, 0, 3, 0, false, nullptr, count_overflow);
  ASSERT_NE(t, nullptr);
  for (uint32_t w = 1; w <= 3; ++w) {
    put_word(t, w);
    uint64_t index = 0;
    void* address = nullptr;
    EXPECT_FALSE(DRUSEL_SEARCH_AND_PUT_TABLE_1(t, &index, &address));
  }
  EXPECT_TRUE(DRUSEL_FULL_TABLE_1(t));
  EXPECT_EQ(overflow_calls, 0);
  // The spare element after the limit takes the next candidate.
  EXPECT_EQ(DRUSEL_PUT_BASE_TABLE_1(t), static_cast<unsigned char*>(t->segments[0]) + 3 * 8);
  put_word(t, 4);
  uint64_t index = 0;
  void* address = nullptr;
  EXPECT_FALSE(DRUSEL_SEARCH_AND_PUT_TABLE_1(t, &index, &address));
  EXPECT_EQ(overflow_calls, 1);
  DRUSEL_PUT_TABLE_1(t);
  EXPECT_EQ(overflow_calls, 2);
  EXPECT_EQ(DRUSEL_COUNT_PUT_TABLE_1(t), 3u);
  // A stored element is still found in a full table.
  put_word(t, 2);
  // The search comes before the check for a full table, so word 2 is found at index 1 and the
  // overflow procedure is not needed.
  EXPECT_TRUE(DRUSEL_SEARCH_AND_PUT_TABLE_1(t, &index, &address));
  EXPECT_EQ(index, 1u);
  DRUSEL_DELETE_TABLE_1(&t);
}

TEST_F(DruselTable, SegmentsFillOneByOne) {
  // Three segments of 131072 elements, the last holding 6 and the spare.
  const uint64_t limit = 2 * 131072 + 5;
  DRUSEL_TABLE_1 t = binary_table(4, 0, limit, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->segment_count, 3u);
  EXPECT_EQ(t->last_segment_elements, 6u);
  // Only the first segment exists at the start; later ones are allocated when the puts reach them.
  EXPECT_EQ(t->segments[1], nullptr);
  for (uint32_t w = 0; w < limit; ++w) {
    put_word(t, w);
    uint64_t index = 0;
    void* address = nullptr;
    ASSERT_FALSE(DRUSEL_SEARCH_AND_PUT_TABLE_1(t, &index, &address)) << w;
    ASSERT_EQ(index, w);
  }
  EXPECT_TRUE(DRUSEL_FULL_TABLE_1(t));
  // Both sides of each segment border: 131071 and 131072, then 262143 with the last element of
  // all, 262148. Each word equals its index, so a wrong split into segment and offset shows at
  // once.
  for (uint32_t w : {0u, 131071u, 131072u, 262143u, 262148u}) {
    uint64_t index = 0;
    void* address = nullptr;
    ASSERT_TRUE(DRUSEL_SEARCH_TABLE_1(t, &w, &index, &address)) << w;
    EXPECT_EQ(index, w);
    EXPECT_EQ(DRUSEL_RETRIEVE_I_B_TABLE_1(t, w), address);
    EXPECT_EQ(DRUSEL_RETRIEVE_B_I_TABLE_1(t, address), w);
  }
  for (uint32_t w = 0; w < limit; ++w) {
    ASSERT_EQ(*static_cast<uint32_t*>(DRUSEL_GET_BASE_TABLE_1(t)), w);
    DRUSEL_GET_TABLE_1(t);
  }
  EXPECT_TRUE(DRUSEL_EXPLORED_TABLE_1(t));
  // Purging keeps only the first segment.
  DRUSEL_PURGE_TABLE_1(t);
  EXPECT_NE(t->segments[0], nullptr);
  EXPECT_EQ(t->segments[1], nullptr);
  EXPECT_EQ(t->segments[2], nullptr);
  DRUSEL_DELETE_TABLE_1(&t);
}

TEST_F(DruselTable, HashArrayGrowsToAPrimeOnceItHoldsAHundredPerEntry) {
  // Limit 11863296 halves seven times to 92682 entries; growth on since the
  // limit reaches 100 times that. The 9268200th put doubles the array.
  const uint64_t limit = 11863296;
  // 100 * 92682, the number of elements at which each hash entry holds a hundred on average.
  const uint64_t growth_at = 9268200;
  DRUSEL_TABLE_1 t = binary_table(4, 0, limit, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->hash_size, 92682u);
  ASSERT_EQ(t->growth_countdown, 9268200);
  // Makes 9268199 puts, one fewer than needed for growth. The words are all distinct, so they are
  // put without a search, which would have to walk chains that reach about a hundred elements.
  for (uint32_t w = 0; w < growth_at - 1; ++w) {
    put_word(t, w);
    DRUSEL_PUT_TABLE_1(t);
  }
  EXPECT_EQ(t->hash_size, 92682u);
  put_word(t, growth_at - 1);
  DRUSEL_PUT_TABLE_1(t);
  // Doubling gives 185364, and the largest prime not above it is 185363.
  EXPECT_EQ(t->hash_size, 185363u);
  // The next growth is due at 100 elements for each of the doubled 185364 entries, 18536400 in
  // all. With 9268200 already put, 9268200 remain; the count uses the doubled size, not the prime.
  EXPECT_EQ(t->growth_countdown, 200 * 92682 - 9268199 - 1);
  // Samples every 997th word to show that elements stored before the growth were linked into the
  // new array and kept their numbers.
  for (uint32_t w = 0; w < growth_at; w += 997) {
    uint64_t index = 0;
    void* address = nullptr;
    ASSERT_TRUE(DRUSEL_SEARCH_TABLE_1(t, &w, &index, &address)) << w;
    ASSERT_EQ(index, w);
  }
  // Purging brings the initial hash size back.
  DRUSEL_PURGE_TABLE_1(t);
  EXPECT_EQ(t->hash_size, 92682u);
  EXPECT_EQ(t->growth_countdown, 9268200);
  DRUSEL_DELETE_TABLE_1(&t);
}

// Three elements of 2 bytes hashed by DRUSEL_3_HASH modulo 5: 0x0001 and 0x0006
// share entry 1, 0x0002 is alone in entry 2.
DRUSEL_TABLE_1 printed_table() {
  // Replaces the fixture's setting, because the printed information includes the available memory
  // and must match the expected 1000000.
  DRUSEL_SET_PHYSICAL_MEMORY_TABLE_1(1000000);
  DRUSEL_TABLE_1 t = binary_table(2, 0, 10, 5, false, drusel_as_procedure(DRUSEL_3_HASH));
  const unsigned char bases[][2] = {{0, 1}, {0, 6}, {0, 2}};
  for (const auto& base : bases) {
    std::memcpy(DRUSEL_PUT_BASE_TABLE_1(t), base, 2);
    uint64_t index = 0;
    void* address = nullptr;
    DRUSEL_SEARCH_AND_PUT_TABLE_1(t, &index, &address);
  }
  uint64_t index = 0;
  void* address = nullptr;
  const unsigned char again[] = {0, 6};
  const unsigned char absent[] = {0, 9};
  // Together with the three failed searches made while putting, this hit and the miss after it
  // give the printed 5 searches, 4 failures and 1 success.
  DRUSEL_SEARCH_TABLE_1(t, again, &index, &address);
  DRUSEL_SEARCH_TABLE_1(t, absent, &index, &address);
  return t;
}

// The one collision is 0x0006 joining 0x0001, which makes the longest list 2; entries without an
// element make the shortest 0. Addresses appear as 0x@ because drusel_masked replaces them before
// the comparison.
const char* const printed_information =
    "table information at address 0x@:\n"
    "\t number of items put: 3\n"
    "\t number of items got: 0\n"
    "\t available memory in bytes: 1000000\n"
    "\t maximal number of items: 10\n"
    "\t number of hash entries: 5\n"
    "\t base size in bytes: 2\n"
    "\t hashable base size in bytes: 2\n"
    "\t base alignment in bytes: 2\n"
    "\t mark size in bytes: 0\n"
    "\t mark alignment in bytes: 1\n"
    "\t total size in bytes: 341\n"
    "\t number of searches: 5\n"
    "\t number of searches with failure: 4 (80%)\n"
    "\t number of searches with success: 1 (20%)\n"
    "\t number of collisions: 1\n"
    "\t number of colliding entries: 1\n"
    "\t average size of colliding entries: 1.00\n"
    "\t minimal size of collision lists: 0\n"
    "\t maximal size of collision lists: 2\n"
    "\t comparison function: (nil)\n"
    "\t hash function: DRUSEL_3_HASH()\n"
    "\t printing procedure: (nil)\n"
    "\t printing procedure for base field: (nil)\n"
    "\t printing procedure for mark field: DRUSEL_PRINT_EMPTY_AREA_1()\n"
    "\t overflow procedure: DRUSEL_OVERFLOW_SIGNAL_TABLE_1()\n";

// Format 0, the default, prints the information, format 1 the elements, and format 2 the elements
// with their chains and the hash array.
TEST_F(DruselTable, PrintFormats) {
  DRUSEL_TABLE_1 t = printed_table();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(drusel_masked(printed([&](FILE* f) { DRUSEL_PRINT_TABLE_1(f, t); })),
            printed_information);
  DRUSEL_FORMAT_TABLE_1(t, 1);
  EXPECT_EQ(drusel_masked(printed([&](FILE* f) { DRUSEL_PRINT_TABLE_1(f, t); })),
            "table contents at address 0x@:\n"
            "\t #0: base='0x0001' mark='(empty)'\n"
            "\t #1: base='0x0006' mark='(empty)'\n"
            "\t #2: base='0x0002' mark='(empty)'\n");
  DRUSEL_FORMAT_TABLE_1(t, 2);
  char expected[512];
  // The masking leaves the addresses of single elements as printed, so the expected text has to be
  // built from this table's real addresses.
  auto at = [&](uint64_t i) {
    return static_cast<unsigned long>(
        reinterpret_cast<uintptr_t>(DRUSEL_RETRIEVE_I_B_TABLE_1(t, i)));
  };
  // In an element line, @ is its hash entry and the last # its successor in the chain. Element 1
  // heads entry 1 and links to element 0, which ends with nil. Empty entries are not listed.
  std::snprintf(expected, sizeof expected,
                "table contents at address 0x@:\n"
                "\t #0 0x%lx @1: base='0x0001' mark='(empty)' #nil\n"
                "\t #1 0x%lx @1: base='0x0006' mark='(empty)' #0\n"
                "\t #2 0x%lx @2: base='0x0002' mark='(empty)' #nil\n"
                "hash contents at address 0x@:\n"
                "\t @1: #1\n"
                "\t @2: #2\n",
                at(0), at(1), at(2));
  EXPECT_EQ(drusel_masked(printed([&](FILE* f) { DRUSEL_PRINT_TABLE_1(f, t); })), expected);
  // Purging removes the elements but keeps format 2, so both headings are still printed with
  // nothing below them.
  DRUSEL_PURGE_TABLE_1(t);
  EXPECT_EQ(drusel_masked(printed([&](FILE* f) { DRUSEL_PRINT_TABLE_1(f, t); })),
            "table contents at address 0x@:\n"
            "hash contents at address 0x@:\n");
  EXPECT_EQ(DRUSEL_MAX_FORMAT_TABLE_1(), 2u);
  DRUSEL_DELETE_TABLE_1(&t);
}

// One miss and two hits make 33.3 and 66.7 percent, printed as 33 and 67. Cutting off the fraction
// would print 66.
TEST_F(DruselTable, PercentagesRoundHalfUp) {
  DRUSEL_TABLE_1 t = binary_table(4, 0, 10, 0);
  ASSERT_NE(t, nullptr);
  put_word(t, 1);
  uint64_t index = 0;
  void* address = nullptr;
  DRUSEL_SEARCH_AND_PUT_TABLE_1(t, &index, &address);
  const uint32_t one = 1;
  DRUSEL_SEARCH_TABLE_1(t, &one, &index, &address);
  DRUSEL_SEARCH_TABLE_1(t, &one, &index, &address);
  const std::string text = printed([&](FILE* f) { DRUSEL_PRINT_TABLE_1(f, t); });
  EXPECT_NE(text.find("\t number of searches with failure: 1 (33%)\n"), std::string::npos);
  EXPECT_NE(text.find("\t number of searches with success: 2 (67%)\n"), std::string::npos);
  DRUSEL_DELETE_TABLE_1(&t);
}

// A state base is printed by the model's procedure, while the mark, having none, is printed in
// hexadecimal in the order of its bytes: ab, 01 gives 0xab01.
TEST_F(DruselTable, ElementPrinters) {
  drusel_install_test_graph();
  DRUSEL_TABLE_1 t = binary_table(DRUSEL_STATE_AREA, 2, 10, 0);
  ASSERT_NE(t, nullptr);
  const drusel_test_state state = {5, 0};
  std::memcpy(DRUSEL_PUT_BASE_TABLE_1(t), &state, sizeof state);
  const unsigned char mark[] = {0xab, 0x01};
  std::memcpy(DRUSEL_PUT_MARK_TABLE_1(t), mark, 2);
  DRUSEL_PUT_TABLE_1(t);
  EXPECT_EQ(printed([&](FILE* f) {
              DRUSEL_PRINT_ELEMENT_TABLE_1(f, t, DRUSEL_RETRIEVE_I_B_TABLE_1(t, 0));
            }),
            "base='S5' mark='0xab01'");
  DRUSEL_DELETE_TABLE_1(&t);
  // A printer given for the whole element replaces the usual base and mark text entirely, so the
  // output is just <77>.
  DRUSEL_CREATE_TABLE_1(
      &t, 4, 0, 10, 0, false, nullptr, nullptr,
      [](FILE* f, const void* base, const void*) {
        std::fprintf(f, "<%u>", *static_cast<const uint32_t*>(base));
      },
      nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->base_printer, nullptr);
  put_word(t, 77);
  DRUSEL_PUT_TABLE_1(t);
  EXPECT_EQ(printed([&](FILE* f) {
              DRUSEL_PRINT_ELEMENT_TABLE_1(f, t, DRUSEL_RETRIEVE_I_B_TABLE_1(t, 0));
            }),
            "<77>");
  DRUSEL_DELETE_TABLE_1(&t);
  drusel_remove_test_graph();
}

TEST_F(DruselTable, MarksOfNewSegmentsAreClearedUnlessTuned) {
  const uint64_t limit = 131072 + 10;
  for (bool tuned : {false, true}) {
    DRUSEL_TABLE_1 t = binary_table(4, 4, limit, 0);
    ASSERT_NE(t, nullptr);
    if (tuned) DRUSEL_TUNE_TABLE_1(t, 1);
    // Bit 0x04 of the flags stands for clearing the marks of new segments; tuning with 1 switches
    // it off.
    EXPECT_EQ((t->flags & 0x04) == 0, tuned);
    // Puts 131073 elements, filling the first segment and one element of the second. The candidate
    // is then an element no put has written, so a zero mark there can come only from the clearing.
    // For a tuned table its content is not checked.
    for (uint32_t w = 0; w <= 131072; ++w) {
      put_word(t, w);
      std::memset(DRUSEL_PUT_MARK_TABLE_1(t), 0xff, 4);
      DRUSEL_PUT_TABLE_1(t);
    }
    // Element 131073 lies in the second segment, allocated after the tuning.
    if (!tuned) {
      EXPECT_EQ(*static_cast<uint32_t*>(DRUSEL_PUT_MARK_TABLE_1(t)), 0u);
    }
    DRUSEL_DELETE_TABLE_1(&t);
  }
}

TEST_F(DruselTable, OverflowProceduresReportTheTable) {
  // The report goes to standard output, and the aborting variant ends its process, so both run in
  // a child whose output and status are collected.
  drusel_child_result signal = drusel_run_in_child([] {
    DRUSEL_SET_PHYSICAL_MEMORY_TABLE_1(1000000);
    DRUSEL_TABLE_1 t = binary_table(2, 0, 1, 0);
    DRUSEL_FORMAT_TABLE_1(t, 1);
    for (unsigned char b : {1, 2}) {
      const unsigned char base[] = {0, b};
      std::memcpy(DRUSEL_PUT_BASE_TABLE_1(t), base, 2);
      DRUSEL_PUT_TABLE_1(t);
    }
    // The table's own format comes back after the report.
    DRUSEL_PRINT_TABLE_1(stdout, t);
  });
  EXPECT_EQ(signal.status, 0);
  const std::string text = drusel_masked(signal.output);
  // rfind with position 0 matches only at the start of the text. The report shows the information
  // although the table is set to format 1, and the later print gives the contents again.
  EXPECT_EQ(text.rfind("table overflow at address 0x@:\ntable information at address 0x@:\n"
                       "\t number of items put: 1\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("\t overflow procedure: DRUSEL_OVERFLOW_SIGNAL_TABLE_1()\n"
                      "table contents at address 0x@:\n\t #0: base='0x0001' mark='(empty)'\n"),
            std::string::npos)
      << text;

  drusel_child_result abort = drusel_run_in_child([] {
    DRUSEL_SET_PHYSICAL_MEMORY_TABLE_1(1000000);
    DRUSEL_TABLE_1 t = binary_table(2, 0, 1, 0, false, nullptr, DRUSEL_OVERFLOW_ABORT_TABLE_1);
    DRUSEL_PUT_TABLE_1(t);
    // The limit is 1, so this second put overflows; the procedure ends the process with status 1
    // before the line below can print.
    DRUSEL_PUT_TABLE_1(t);
    std::printf("not reached\n");
  });
  EXPECT_EQ(abort.status, 1);
  EXPECT_EQ(drusel_masked(abort.output).rfind("table overflow at address 0x@:\n", 0), 0u);
  EXPECT_NE(abort.output.find("\t overflow procedure: DRUSEL_OVERFLOW_ABORT_TABLE_1()\n"),
            std::string::npos);
  EXPECT_EQ(abort.output.find("not reached"), std::string::npos);
}

#if !defined(__SANITIZE_ADDRESS__)
// The first number in statm is the size of the whole address space in pages, the quantity
// RLIMIT_AS limits. Gives 0 if it cannot be read.
uint64_t address_space_in_use() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (f == nullptr || std::fscanf(f, "%lu", &pages) != 1) pages = 0;
  if (f != nullptr) std::fclose(f);
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(sysconf(_SC_PAGE_SIZE));
}
#endif

TEST_F(DruselTable, AfterASegmentCannotBeAllocatedNoStoredElementIsOverwritten) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address-space limit that makes the allocation fail needs no sanitizer";
#else
  // The address-space limit applies to a whole process, so it is lowered only in a child and the
  // tests that follow keep their memory.
  drusel_child_result result = drusel_run_in_child([] {
    overflow_calls = 0;
    // Segments of 131072 elements of 72 bytes: about 9 MB each.
    DRUSEL_TABLE_1 t = binary_table(64, 0, 3 * 131072, 0, false, nullptr, count_overflow);
    // Separate exit codes tell a table that was not created from a limit that could not be set.
    if (t == nullptr) _exit(2);
    // Room for 2 MB more is enough for small allocations but not for a segment of 131072 * 72 =
    // 9437184 bytes. The first segment already exists by now, so only the next one fails.
    const rlimit limit = {address_space_in_use() + (2 << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    unsigned char base[64] = {};
    // The last of these puts stores its element, then needs the second segment for a new
    // candidate. That allocation fails, which accounts for one overflow although all 131072
    // elements are stored.
    for (uint32_t w = 0; w < 131072; ++w) {
      std::memcpy(base, &w, sizeof w);
      std::memcpy(DRUSEL_PUT_BASE_TABLE_1(t), base, sizeof base);
      DRUSEL_PUT_TABLE_1(t);
    }
    std::printf("stored %lu, overflows %d\n", DRUSEL_COUNT_PUT_TABLE_1(t), overflow_calls);
    // The candidate lies outside every segment; putting it is refused.
    void* candidate = DRUSEL_PUT_BASE_TABLE_1(t);
    std::printf("candidate index %s\n",
                DRUSEL_ADDRESS_TO_INDEX_TABLE_1(t, candidate) == none_index ? "none" : "some");
    // Fills the candidate with a pattern that would show up in element 131071 if the two shared
    // memory.
    std::memset(candidate, 0xee, sizeof base);
    uint64_t index = 0;
    void* address = nullptr;
    const bool found = DRUSEL_SEARCH_AND_PUT_TABLE_1(t, &index, &address);
    std::printf("found %d, stored %lu, overflows %d\n", found, DRUSEL_COUNT_PUT_TABLE_1(t),
                overflow_calls);
    const uint32_t last = 131071;
    std::memcpy(base, &last, sizeof last);
    const bool last_found = DRUSEL_SEARCH_TABLE_1(t, base, &index, &address);
    std::printf("last %s at %lu\n", last_found ? "found" : "lost", index);
    std::printf("last intact %d\n",
                std::memcmp(DRUSEL_RETRIEVE_I_B_TABLE_1(t, last), base, 64) == 0);
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "stored 131072, overflows 1\n"
            "candidate index none\n"
            "found 0, stored 131072, overflows 2\n"
            "last found at 131071\n"
            "last intact 1\n");
#endif
}

// Does not use the fixture, so it sets the memory size itself. Every case must print its number,
// function and argument and then quit with status 1.
TEST(DruselTableErrors, ArgumentErrors) {
  struct Case {
    int number;
    const char* function;
    const char* argument;  // null: no argument line
    // Receives one table without a mark area and one with marks of 4 bytes. Most cases use the
    // first, since asking for a mark it does not have is the error under test.
    std::function<void(DRUSEL_TABLE_1 plain, DRUSEL_TABLE_1 marked)> call;
  };
  const Case cases[] = {
      {910, "DRUSEL_CREATE_TABLE_1", "DRUSEL_LIMIT_SIZE",
       [](DRUSEL_TABLE_1, DRUSEL_TABLE_1) { binary_table(4, 0, two_34 + 1, 0); }},
      {911, "DRUSEL_PRINT_TABLE_1", nullptr,
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) {
         // DRUSEL_FORMAT_TABLE_1 refuses format 3 with error 922, so the format bits are set
         // directly to reach the check in the printing procedure.
         t->flags |= 3 << 4;
         DRUSEL_PRINT_TABLE_1(stdout, t);
       }},
      {912, "DRUSEL_PUT_MARK_TABLE_1", "DRUSEL_T",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) { DRUSEL_PUT_MARK_TABLE_1(t); }},
      {913, "DRUSEL_GET_BASE_TABLE_1", "DRUSEL_T",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) { DRUSEL_GET_BASE_TABLE_1(t); }},
      {914, "DRUSEL_GET_MARK_TABLE_1", "DRUSEL_T",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) { DRUSEL_GET_MARK_TABLE_1(t); }},
      {915, "DRUSEL_GET_MARK_TABLE_1", "DRUSEL_T",
       [](DRUSEL_TABLE_1, DRUSEL_TABLE_1 m) { DRUSEL_GET_MARK_TABLE_1(m); }},
      {916, "DRUSEL_GET_TABLE_1", "DRUSEL_T",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) {
         DRUSEL_PUT_TABLE_1(t);
         DRUSEL_GET_TABLE_1(t);
         // One element was put and already got, so this second get finds nothing left.
         DRUSEL_GET_TABLE_1(t);
       }},
      {917, "DRUSEL_RETRIEVE_I_M_TABLE_1", "DRUSEL_M",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) { DRUSEL_RETRIEVE_I_M_TABLE_1(t, 0); }},
      {918, "DRUSEL_RETRIEVE_I_BM_TABLE_1", "DRUSEL_M",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) {
         void* b;
         void* m;
         DRUSEL_RETRIEVE_I_BM_TABLE_1(t, 0, &b, &m);
       }},
      {919, "DRUSEL_RETRIEVE_M_I_TABLE_1", "DRUSEL_M",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) { DRUSEL_RETRIEVE_M_I_TABLE_1(t, t->segments[0]); }},
      {920, "DRUSEL_RETRIEVE_B_M_TABLE_1", "DRUSEL_M",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) { DRUSEL_RETRIEVE_B_M_TABLE_1(t, t->segments[0]); }},
      {921, "DRUSEL_RETRIEVE_M_B_TABLE_1", "DRUSEL_M",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) { DRUSEL_RETRIEVE_M_B_TABLE_1(t, t->segments[0]); }},
      {922, "DRUSEL_FORMAT_TABLE_1", "DRUSEL_FORMAT",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) { DRUSEL_FORMAT_TABLE_1(t, 3); }},
      // The stubs' state alignment is 0.
      {923, "DRUSEL_CREATE_TABLE_1", "DRUSEL_BASE_AREA",
       [](DRUSEL_TABLE_1, DRUSEL_TABLE_1) { binary_table(0, 0, 10, 0); }},
      {924, "DRUSEL_CREATE_TABLE_1", "DRUSEL_MARK_AREA",
       [](DRUSEL_TABLE_1, DRUSEL_TABLE_1) { binary_table(4, DRUSEL_STATE_AREA, 10, 0); }},
      {928, "DRUSEL_TUNE_TABLE_1", "DRUSEL_TUNE",
       [](DRUSEL_TABLE_1 t, DRUSEL_TABLE_1) { DRUSEL_TUNE_TABLE_1(t, 2); }},
  };
  DRUSEL_SET_PHYSICAL_MEMORY_TABLE_1(plenty_of_memory);
  DRUSEL_TABLE_1 plain = binary_table(4, 0, 10, 0);
  DRUSEL_TABLE_1 marked = binary_table(4, 4, 10, 0);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(marked, nullptr);
  for (const Case& c : cases) {
    // The error ends the process, so each case runs in a child. Its changes to the tables, such as
    // the flags or an extra put, stay there, and each case starts from the same two empty tables.
    drusel_child_result result = drusel_run_in_child([&] { c.call(plain, marked); });
    char header[128];
    std::snprintf(header, sizeof header, "#%03d error in function %s [drusel_table_1:#]\n",
                  c.number, c.function);
    std::string expected = header;
    if (c.argument != nullptr)
      expected.append("     incorrect value for argument ").append(c.argument).append("\n");
    expected.append("     quit\n");
    EXPECT_TRUE(result.exited) << c.number;
    EXPECT_EQ(result.status, 1) << c.number;
    EXPECT_EQ(drusel_masked(result.output), expected);
  }
  DRUSEL_DELETE_TABLE_1(&plain);
  DRUSEL_DELETE_TABLE_1(&marked);
}

}  // namespace
