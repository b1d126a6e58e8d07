// Tests of the area descriptors: sizes and alignments per kind, the standard
// procedures and their checks, the binary text form, the procedures of the empty
// and string areas, and every argument error.
#include "storage/drusel_area_1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "storage/drusel_hash.h"
#include "storage/drusel_plug.h"
#include "storage/drusel_plug_testing.h"

namespace {

// A size of 0 with kind 5 is not an area, while the same kind with a non-zero size is a binary
// area of alignment 16. The two constants differ from valid areas only in having no size.
constexpr drusel_area invalid_kind_5 = drusel_area{5} << drusel_area_kind_shift;
constexpr drusel_area invalid_kind_15 = drusel_area{15} << drusel_area_kind_shift;

// The text is read back through a temporary file, because the print procedures write to a FILE and
// return nothing. The rewind between writing and reading is needed: without it the first read
// would start behind the text and find nothing.
std::string printed(const std::function<void(FILE*)>& print) {
  FILE* f = std::tmpfile();
  print(f);
  std::rewind(f);
  std::string text;
  // The character is kept as an int so that the byte 0xFF stays distinct from EOF; it is narrowed
  // only when appended.
  for (int c = std::getc(f); c != EOF; c = std::getc(f)) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// The table runs while the stubs are still in place and the state and label areas are checked
// again with the test graph, so both sets of sizes are seen to come from the graph interface and
// not from the descriptor.
TEST(DruselArea, SizesAndAlignmentsByKind) {
  struct Case {
    const char* what;
    drusel_area area;
    uint64_t size;
    uint64_t hash_size;
    uint64_t alignment;
  };
  // For kind 0 the expected alignment is the largest power of two that divides the size, but at
  // most 8: 12 gives 4, 13 gives 1, 6 gives 2, and 16 gives 8 instead of 16. For kind k it is
  // 2^(k-1) whatever the size is, so kind 4 gives 8 and kind 15 gives 2^14 = 16384.
  const Case cases[] = {
      {"12 bytes", 12, 12, 12, 4},
      {"13 bytes", 13, 13, 13, 1},
      {"16 bytes", 16, 16, 16, 8},
      {"6 bytes", 6, 6, 6, 2},
      {"6 bytes of kind 4", drusel_aligned_binary_area(6, 4), 6, 6, 8},
      {"16 bytes of kind 1", drusel_aligned_binary_area(16, 1), 16, 16, 1},
      {"3 bytes of kind 15", drusel_aligned_binary_area(3, 15), 3, 3, 16384},
      {"empty", DRUSEL_EMPTY_AREA, 0, 0, 1},
      {"string", DRUSEL_STRING_AREA, 8, 0, 8},
      // The stubs' six values are 0.
      {"state of the stubs", DRUSEL_STATE_AREA, 0, 0, 0},
      {"label of the stubs", DRUSEL_LABEL_AREA, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DRUSEL_SIZE_AREA_1(c.area), c.size) << c.what;
    EXPECT_EQ(DRUSEL_HASH_SIZE_AREA_1(c.area), c.hash_size) << c.what;
    EXPECT_EQ(DRUSEL_ALIGNMENT_AREA_1(c.area), c.alignment) << c.what;
  }
  // Under this graph a state has 8 bytes of which 4 are hashed, so a mix-up of size and hashable
  // size would show. The label sizes are both 4 and could not reveal it.
  drusel_install_test_graph();
  EXPECT_EQ(DRUSEL_SIZE_AREA_1(DRUSEL_STATE_AREA), 8u);
  EXPECT_EQ(DRUSEL_HASH_SIZE_AREA_1(DRUSEL_STATE_AREA), 4u);
  EXPECT_EQ(DRUSEL_ALIGNMENT_AREA_1(DRUSEL_STATE_AREA), 4u);
  EXPECT_EQ(DRUSEL_SIZE_AREA_1(DRUSEL_LABEL_AREA), 4u);
  EXPECT_EQ(DRUSEL_HASH_SIZE_AREA_1(DRUSEL_LABEL_AREA), 4u);
  EXPECT_EQ(DRUSEL_ALIGNMENT_AREA_1(DRUSEL_LABEL_AREA), 4u);
  // The graph interface is process-wide, and the table above expects zeros from the stubs, so each
  // test that installs the test graph also removes it. The EXPECT macros do not leave the test on
  // a failure, so this line is still reached.
  drusel_remove_test_graph();
}

// Kind 3 asks for alignment 4, which 12 bytes have naturally as well. The arity still changes from
// 3 to 2, so it follows the kind bits and not the resulting alignment.
TEST(DruselArea, HashArity) {
  EXPECT_EQ(DRUSEL_HASH_ARITY_AREA_1(12), 3);
  EXPECT_EQ(DRUSEL_HASH_ARITY_AREA_1(drusel_aligned_binary_area(12, 3)), 2);
  EXPECT_EQ(DRUSEL_HASH_ARITY_AREA_1(DRUSEL_STATE_AREA), 2);
  EXPECT_EQ(DRUSEL_HASH_ARITY_AREA_1(DRUSEL_LABEL_AREA), 2);
  EXPECT_EQ(DRUSEL_HASH_ARITY_AREA_1(DRUSEL_STRING_AREA), 2);
}

// Binary areas expect null in all four columns because their references are left as they are. The
// state area stands apart from the table, since asking for its standard convert procedure is error
// 823.
TEST(DruselArea, StandardProceduresFillEmptyReferences) {
  struct Case {
    const char* what;
    drusel_area area;
    drusel_compare_procedure compare;
    // Hash procedures take two or three arguments depending on the area, so they are stored and
    // compared in the untyped form that drusel_as_procedure gives.
    drusel_procedure hash;
    drusel_convert_procedure convert;
    drusel_print_procedure print;
  };
  const Case cases[] = {
      {"binary", 12, nullptr, nullptr, nullptr, nullptr},
      {"aligned binary", drusel_aligned_binary_area(2, 2), nullptr, nullptr, nullptr, nullptr},
      {"empty", DRUSEL_EMPTY_AREA, DRUSEL_COMPARE_EMPTY_AREA_1,
       drusel_as_procedure(DRUSEL_HASH_EMPTY_AREA_1), DRUSEL_CONVERT_EMPTY_AREA_1,
       DRUSEL_PRINT_EMPTY_AREA_1},
      {"label", DRUSEL_LABEL_AREA, DRUSEL_COMPARE_LABEL, drusel_as_procedure(DRUSEL_HASH_LABEL),
       DRUSEL_STRING_LABEL, DRUSEL_PRINT_LABEL},
      {"string", DRUSEL_STRING_AREA, DRUSEL_COMPARE_STRING_AREA_1,
       drusel_as_procedure(DRUSEL_HASH_STRING_AREA_1), DRUSEL_CONVERT_STRING_AREA_1,
       DRUSEL_PRINT_STRING_AREA_1},
  };
  drusel_install_test_graph();
  for (const Case& c : cases) {
    // The references start as null for every area. A procedure left over from the previous row
    // would count as a given one and be checked instead of replaced.
    drusel_compare_procedure compare = nullptr;
    drusel_procedure hash = nullptr;
    drusel_convert_procedure convert = nullptr;
    drusel_print_procedure print = nullptr;
    DRUSEL_USE_COMPARE_FUNCTION_AREA_1(c.area, &compare);
    DRUSEL_USE_HASH_FUNCTION_AREA_1(c.area, &hash);
    DRUSEL_USE_CONVERT_FUNCTION_AREA_1(c.area, &convert);
    DRUSEL_USE_PRINT_FUNCTION_AREA_1(c.area, &print);
    EXPECT_EQ(compare, c.compare) << c.what;
    EXPECT_EQ(hash, c.hash) << c.what;
    EXPECT_EQ(convert, c.convert) << c.what;
    EXPECT_EQ(print, c.print) << c.what;
  }
  // The state area has standard compare, hash and print procedures, not convert.
  drusel_compare_procedure compare = nullptr;
  drusel_procedure hash = nullptr;
  drusel_print_procedure print = nullptr;
  DRUSEL_USE_COMPARE_FUNCTION_AREA_1(DRUSEL_STATE_AREA, &compare);
  DRUSEL_USE_HASH_FUNCTION_AREA_1(DRUSEL_STATE_AREA, &hash);
  DRUSEL_USE_PRINT_FUNCTION_AREA_1(DRUSEL_STATE_AREA, &print);
  EXPECT_EQ(compare, DRUSEL_COMPARE_STATE);
  EXPECT_EQ(hash, drusel_as_procedure(DRUSEL_HASH_STATE));
  EXPECT_EQ(print, DRUSEL_PRINT_STATE);
  drusel_remove_test_graph();
}

// This procedure and the two after it are never called by the tests. Only their addresses matter,
// as procedures that differ from the standard ones.
bool other_compare(const void*, const void*) {
  return false;
}
const char* other_convert(const void*) {
  return "other";
}
void other_print(FILE*, const void*) {}

// The three tables differ because the rules do: a foreign convert or print procedure is kept for
// every valid area, a foreign hash for all but the empty one, and a foreign compare only where the
// whole element is hashed or the area is binary or string.
TEST(DruselArea, GivenProceduresThatAreKept) {
  drusel_install_test_graph();  // hashable state size 4 of 8, label sizes equal
  struct Case {
    const char* what;
    drusel_area area;
  };
  // The state area is missing because 4 of its 8 bytes are hashed here, which makes a foreign
  // compare procedure error 814. The empty area is missing because it accepts no foreign one at
  // all (error 813).
  const Case compare_kept[] = {
      {"binary", 12}, {"label", DRUSEL_LABEL_AREA}, {"string", DRUSEL_STRING_AREA}};
  for (const Case& c : compare_kept) {
    drusel_compare_procedure compare = other_compare;
    DRUSEL_USE_COMPARE_FUNCTION_AREA_1(c.area, &compare);
    EXPECT_EQ(compare, other_compare) << c.what;
  }
  // State and label pass because their hashable sizes are 4 under the test graph. With the stubs'
  // sizes of 0 the same calls are errors 819 and 820.
  const Case hash_kept[] = {{"binary", 12},
                            {"state", DRUSEL_STATE_AREA},
                            {"label", DRUSEL_LABEL_AREA},
                            {"string", DRUSEL_STRING_AREA}};
  for (const Case& c : hash_kept) {
    // Any procedure that is not an area's standard one would do, whatever its number of arguments,
    // because the check sees only the untyped address.
    drusel_procedure hash = drusel_as_procedure(DRUSEL_3_HASH);
    DRUSEL_USE_HASH_FUNCTION_AREA_1(c.area, &hash);
    EXPECT_EQ(hash, drusel_as_procedure(DRUSEL_3_HASH)) << c.what;
  }
  // The state area belongs here although it has no standard convert procedure: only an empty
  // reference is an error for it.
  const Case others_kept[] = {{"binary", 12},
                              {"empty", DRUSEL_EMPTY_AREA},
                              {"state", DRUSEL_STATE_AREA},
                              {"label", DRUSEL_LABEL_AREA},
                              {"string", DRUSEL_STRING_AREA}};
  for (const Case& c : others_kept) {
    drusel_convert_procedure convert = other_convert;
    drusel_print_procedure print = other_print;
    DRUSEL_USE_CONVERT_FUNCTION_AREA_1(c.area, &convert);
    DRUSEL_USE_PRINT_FUNCTION_AREA_1(c.area, &print);
    EXPECT_EQ(convert, other_convert) << c.what;
    EXPECT_EQ(print, other_print) << c.what;
  }
  // The standard procedure itself is always accepted, even where others are not.
  drusel_compare_procedure compare = DRUSEL_COMPARE_STATE;
  DRUSEL_USE_COMPARE_FUNCTION_AREA_1(DRUSEL_STATE_AREA, &compare);
  EXPECT_EQ(compare, DRUSEL_COMPARE_STATE);
  drusel_remove_test_graph();
}

// Each byte gives two digits, so 0x0A must become "0a" and not "a"; five bytes give 2 + 10
// characters.
TEST(DruselArea, BinaryTextForm) {
  const unsigned char two[] = {0x0A, 0xFF};
  EXPECT_STREQ(DRUSEL_CONVERT_BINARY_AREA_1(two, 2), "0x0aff");
  const unsigned char five[] = {0, 1, 0x10, 0xab, 0x7f};
  EXPECT_STREQ(DRUSEL_CONVERT_BINARY_AREA_1(five, 5), "0x000110ab7f");
  // The buffer is shared: a shorter text after a longer one is still whole.
  const char* text = DRUSEL_CONVERT_BINARY_AREA_1(two, 1);
  // The content is checked before the next conversion, which writes the text of the byte 0 over
  // it.
  EXPECT_STREQ(text, "0x0a");
  // This compares addresses, not texts. The second one-byte text needs no more room than the
  // first, so the buffer has no cause to move.
  EXPECT_EQ(DRUSEL_CONVERT_BINARY_AREA_1(five, 1), text);
  EXPECT_EQ(printed([&](FILE* f) { DRUSEL_PRINT_BINARY_AREA_1(f, five, 5); }), "0x000110ab7f");
}

TEST(DruselArea, EmptyAndStringProcedures) {
  const char* first = "alpha";
  const char* same = "alpha";
  const char* other = "beta";
  // All elements of the empty area are equal, so two different strings compare as equal, and their
  // hash must then be the same value, 0.
  EXPECT_TRUE(DRUSEL_COMPARE_EMPTY_AREA_1(&first, &other));
  EXPECT_EQ(DRUSEL_HASH_EMPTY_AREA_1(&first, 7), 0u);
  EXPECT_STREQ(DRUSEL_CONVERT_EMPTY_AREA_1(&first), "(empty)");
  EXPECT_EQ(printed([&](FILE* f) { DRUSEL_PRINT_EMPTY_AREA_1(f, &first); }), "(empty)");
  // A string area holds the address of its string.
  std::string copy = same;
  // The copy has the same characters at another address, so the comparison succeeds only if it
  // follows the pointers and compares text.
  const char* copied = copy.c_str();
  EXPECT_TRUE(DRUSEL_COMPARE_STRING_AREA_1(&first, &copied));
  EXPECT_FALSE(DRUSEL_COMPARE_STRING_AREA_1(&first, &other));
  EXPECT_EQ(DRUSEL_HASH_STRING_AREA_1(&first, 1000003), DRUSEL_STRING_0_HASH("alpha", 1000003));
  EXPECT_STREQ(DRUSEL_CONVERT_STRING_AREA_1(&other), "beta");
  EXPECT_EQ(printed([&](FILE* f) { DRUSEL_PRINT_STRING_AREA_1(f, &other); }), "beta");
}

// A graph interface of the given sizes over the stubs' procedures.
void install_sizes(uint64_t state_size, uint64_t hashable_state_size, uint64_t label_size,
                   uint64_t hashable_label_size) {
  // The graph is static so that the address given to DRUSEL_SET_GRAPH stays valid after the
  // return. It is refilled from the stubs on every call, so no size from an earlier call remains.
  static drusel_graph graph;
  graph = DRUSEL_GRAPH_STUBS();
  graph.state_size = state_size;
  graph.hashable_state_size = hashable_state_size;
  graph.state_alignment = 4;
  graph.label_size = label_size;
  graph.hashable_label_size = hashable_label_size;
  graph.label_alignment = 4;
  DRUSEL_SET_GRAPH(&graph);
}

// Each row pairs a failing call with the number, function and argument that its message must name.
// Rows with an invalid area pass a null reference, so that the area itself is the thing rejected.
TEST(DruselArea, ArgumentErrors) {
  struct Case {
    int number;
    const char* function;
    const char* argument;
    std::function<void()> call;
  };
  const Case cases[] = {
      {810, "DRUSEL_SIZE_AREA_1", "DRUSEL_AREA", [] { DRUSEL_SIZE_AREA_1(invalid_kind_5); }},
      {811, "DRUSEL_HASH_SIZE_AREA_1", "DRUSEL_AREA",
       [] { DRUSEL_HASH_SIZE_AREA_1(invalid_kind_15); }},
      {812, "DRUSEL_ALIGNMENT_AREA_1", "DRUSEL_AREA",
       [] { DRUSEL_ALIGNMENT_AREA_1(invalid_kind_5); }},
      {813, "DRUSEL_USE_COMPARE_FUNCTION_AREA_1", "DRUSEL_COMPARE_FUNCTION",
       [] {
         drusel_compare_procedure p = other_compare;
         DRUSEL_USE_COMPARE_FUNCTION_AREA_1(DRUSEL_EMPTY_AREA, &p);
       }},
      {814, "DRUSEL_USE_COMPARE_FUNCTION_AREA_1", "DRUSEL_COMPARE_FUNCTION",
       [] {
         // The state is the failing part: 4 of 8 bytes are hashed, while the label is hashed
         // whole.
         install_sizes(8, 4, 4, 4);
         drusel_compare_procedure p = other_compare;
         DRUSEL_USE_COMPARE_FUNCTION_AREA_1(DRUSEL_STATE_AREA, &p);
       }},
      {815, "DRUSEL_USE_COMPARE_FUNCTION_AREA_1", "DRUSEL_COMPARE_FUNCTION",
       [] {
         // Here the roles are swapped: the state is hashed whole and the label only in 2 of its 4
         // bytes, so the label check alone can fail.
         install_sizes(8, 8, 4, 2);
         drusel_compare_procedure p = other_compare;
         DRUSEL_USE_COMPARE_FUNCTION_AREA_1(DRUSEL_LABEL_AREA, &p);
       }},
      {816, "DRUSEL_USE_COMPARE_FUNCTION_AREA_1", "DRUSEL_AREA",
       [] {
         drusel_compare_procedure p = nullptr;
         DRUSEL_USE_COMPARE_FUNCTION_AREA_1(invalid_kind_5, &p);
       }},
      {817, "DRUSEL_HASH_EMPTY_AREA_1", "DRUSEL_MODULUS",
       [] { DRUSEL_HASH_EMPTY_AREA_1(nullptr, 0); }},
      {818, "DRUSEL_USE_HASH_FUNCTION_AREA_1", "DRUSEL_HASH_FUNCTION",
       [] {
         drusel_procedure p = drusel_as_procedure(DRUSEL_0_HASH);
         DRUSEL_USE_HASH_FUNCTION_AREA_1(DRUSEL_EMPTY_AREA, &p);
       }},
      // The stubs' hashable sizes are 0.
      {819, "DRUSEL_USE_HASH_FUNCTION_AREA_1", "DRUSEL_HASH_FUNCTION",
       [] {
         drusel_procedure p = drusel_as_procedure(DRUSEL_0_HASH);
         DRUSEL_USE_HASH_FUNCTION_AREA_1(DRUSEL_STATE_AREA, &p);
       }},
      {820, "DRUSEL_USE_HASH_FUNCTION_AREA_1", "DRUSEL_HASH_FUNCTION",
       [] {
         drusel_procedure p = drusel_as_procedure(DRUSEL_0_HASH);
         DRUSEL_USE_HASH_FUNCTION_AREA_1(DRUSEL_LABEL_AREA, &p);
       }},
      {821, "DRUSEL_USE_HASH_FUNCTION_AREA_1", "DRUSEL_AREA",
       [] {
         drusel_procedure p = nullptr;
         DRUSEL_USE_HASH_FUNCTION_AREA_1(invalid_kind_15, &p);
       }},
      {822, "DRUSEL_CONVERT_BINARY_AREA_1", "DRUSEL_SIZE",
       [] { DRUSEL_CONVERT_BINARY_AREA_1("x", 0); }},
      {823, "DRUSEL_USE_CONVERT_FUNCTION_AREA_1", "DRUSEL_CONVERT_FUNCTION",
       [] {
         // An empty reference is the error here, as there is no standard procedure to put into it.
         drusel_convert_procedure p = nullptr;
         DRUSEL_USE_CONVERT_FUNCTION_AREA_1(DRUSEL_STATE_AREA, &p);
       }},
      {824, "DRUSEL_USE_CONVERT_FUNCTION_AREA_1", "DRUSEL_AREA",
       [] {
         drusel_convert_procedure p = nullptr;
         DRUSEL_USE_CONVERT_FUNCTION_AREA_1(invalid_kind_5, &p);
       }},
      {825, "DRUSEL_USE_PRINT_FUNCTION_AREA_1", "DRUSEL_AREA",
       [] {
         drusel_print_procedure p = nullptr;
         DRUSEL_USE_PRINT_FUNCTION_AREA_1(invalid_kind_5, &p);
       }},
      {826, "DRUSEL_ALIGNMENT_AREA_1", "DRUSEL_AREA",
       [] { DRUSEL_HASH_ARITY_AREA_1(DRUSEL_EMPTY_AREA); }},
      {827, "DRUSEL_ALIGNMENT_AREA_1", "DRUSEL_AREA",
       [] { DRUSEL_HASH_ARITY_AREA_1(invalid_kind_5); }},
  };
  for (const Case& c : cases) {
    // An argument error is expected to end the process with status 1, so each call runs in a child
    // and the loop can go on to the next row.
    drusel_child_result result = drusel_run_in_child(c.call);
    // The longest function name in the table has 34 characters and makes a header of 76, which
    // leaves room in the 128 bytes.
    char header[128];
    std::snprintf(header, sizeof header, "#%03d error in function %s [drusel_area_1:#]\n", c.number,
                  c.function);
    EXPECT_TRUE(result.exited) << c.number;
    EXPECT_EQ(result.status, 1) << c.number;
    EXPECT_EQ(
        drusel_masked(result.output),
        std::string(header) + "     incorrect value for argument " + c.argument + "\n     quit\n");
  }
}

}  // namespace
