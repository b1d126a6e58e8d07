// Area descriptors: sizes and alignments by kind, and the standard procedures of
// the empty and string areas; those of the state and label areas come from the
// graph interface.
#include "storage/drusel_area_1.h"

#include <cstdlib>
#include <cstring>

#include "storage/drusel_error.h"
#include "storage/drusel_hash.h"
#include "storage/drusel_plug.h"
#include "storage/drusel_utilities.h"

namespace {

// These names go into the error reports: the module, then the argument at fault as the public
// functions call it.
constexpr const char* module_name = "drusel_area_1";
constexpr const char* area_argument = "DRUSEL_AREA";
constexpr const char* modulus_argument = "DRUSEL_MODULUS";
constexpr const char* size_argument = "DRUSEL_SIZE";
constexpr const char* compare_argument = "DRUSEL_COMPARE_FUNCTION";
constexpr const char* hash_argument = "DRUSEL_HASH_FUNCTION";
constexpr const char* convert_argument = "DRUSEL_CONVERT_FUNCTION";
// The hash arity reports its errors under the name of the alignment function.
constexpr const char* arity_function_name = "DRUSEL_ALIGNMENT_AREA_1";

// Shared by the convert and print procedures of the empty area, so both give the same text.
constexpr const char* empty_text = "(empty)";

// One number for each check that can fail, so a report identifies the check even where two share a
// function: a zero modulus and a refused hash procedure for the empty area are 817 and 818.
enum error_number {
  error_size_kind = 810,
  error_hash_size_kind = 811,
  error_alignment_kind = 812,
  error_compare_empty = 813,
  error_compare_state = 814,
  error_compare_label = 815,
  error_compare_kind = 816,
  error_hash_empty_modulus = 817,
  error_hash_empty = 818,
  error_hash_state = 819,
  error_hash_label = 820,
  error_hash_kind = 821,
  error_convert_binary_size = 822,
  error_convert_state = 823,
  error_convert_kind = 824,
  error_print_kind = 825,
  error_arity_empty = 826,
  error_arity_kind = 827,
};

// What a descriptor stands for.
enum class area_class { binary_natural, binary_aligned, empty, state, label, string, invalid };

// These kinds count only in a descriptor whose size is zero. With a size, the same bits give the
// alignment, so kind 3 is a string area at size 0 but an alignment of 4 at size 12.
constexpr uint64_t kind_empty = 0;
constexpr uint64_t kind_state = 1;
constexpr uint64_t kind_label = 2;
constexpr uint64_t kind_string = 3;

// How many arguments a hash procedure takes; the standard ones defined here take two, the element
// and the modulus.
constexpr int arity_two = 2;
constexpr int arity_three = 3;

// A descriptor packs the kind above the size: the shift drops the size bits and the mask in
// size_of keeps them.
uint64_t kind_of(drusel_area area) {
  return area >> drusel_area_kind_shift;
}
uint64_t size_of(drusel_area area) {
  return area & drusel_area_size_mask;
}

// Every public function that takes a descriptor decides through this one, so the encoding is read
// in a single place. The size is tested first because it settles what the kind means.
area_class class_of(drusel_area area) {
  if (size_of(area) != 0)
    return kind_of(area) == 0 ? area_class::binary_natural : area_class::binary_aligned;
  // Reached with size zero only; kinds above 3 have no meaning there and become `invalid`, which
  // the callers turn into an error.
  switch (kind_of(area)) {
    case kind_empty:
      return area_class::empty;
    case kind_state:
      return area_class::state;
    case kind_label:
      return area_class::label;
    case kind_string:
      return area_class::string;
    default:
      return area_class::invalid;
  }
}

// The largest power of two up to 8 that divides the size: 24 gives 8, 12 gives 4, 6 gives 2 and 7
// gives 1. The size is never zero here, since class_of calls such an area by another class.
uint64_t natural_alignment(uint64_t size) {
  constexpr uint64_t word = 8;
  constexpr uint64_t half_word = 4;
  constexpr uint64_t short_word = 2;
  if (size % word == 0) return word;
  if (size % 2 == 1) return 1;
  if (size % half_word == 0) return half_word;
  // What is left is even but no multiple of 4.
  return short_word;
}

// An element of a string area is a pointer to the text, not the text itself, so `element` is the
// address of that pointer and one more step leads to the characters.
const char* string_of(const void* element) {
  return *static_cast<const char* const*>(element);
}

}  // namespace

uint64_t DRUSEL_SIZE_AREA_1(drusel_area area) {
  switch (class_of(area)) {
    case area_class::binary_natural:
    case area_class::binary_aligned:
      return size_of(area);
    case area_class::empty:
      return 0;
    case area_class::state:
      // State and label sizes are asked of the graph interface at each call and not kept here.
      return DRUSEL_STATE_SIZE();
    case area_class::label:
      return DRUSEL_LABEL_SIZE();
    case area_class::string:
      // The size of the element itself, which is a pointer; the length of the text plays no part.
      return DRUSEL_WORD_SIZE();
    case area_class::invalid:
      break;
  }
  // No return follows, so this relies on drusel_argument_error not coming back. The other
  // functions with a result end the same way.
  drusel_argument_error(error_size_kind, __func__, module_name, area_argument);
}

uint64_t DRUSEL_HASH_SIZE_AREA_1(drusel_area area) {
  switch (class_of(area)) {
    case area_class::binary_natural:
    case area_class::binary_aligned:
      return size_of(area);
    case area_class::empty:
    case area_class::string:
      // Zero although a string element takes a word: its hash follows the pointer and reads the
      // characters, so the element's own bytes are not what is hashed.
      return 0;
    case area_class::state:
      return DRUSEL_HASH_STATE_SIZE();
    case area_class::label:
      return DRUSEL_HASH_LABEL_SIZE();
    case area_class::invalid:
      break;
  }
  drusel_argument_error(error_hash_size_kind, __func__, module_name, area_argument);
}

uint64_t DRUSEL_ALIGNMENT_AREA_1(drusel_area area) {
  switch (class_of(area)) {
    case area_class::binary_natural:
      return natural_alignment(size_of(area));
    case area_class::binary_aligned:
      // The kind is the exponent plus one: kinds 1, 2, 3 and 4 give 1, 2, 4 and 8. Kind 0 was
      // already classed as natural, so the shift count cannot go below zero.
      return uint64_t{1} << (kind_of(area) - 1);
    case area_class::empty:
      // An area without bytes can stand at any address.
      return 1;
    case area_class::state:
      return DRUSEL_STATE_ALIGNMENT();
    case area_class::label:
      return DRUSEL_LABEL_ALIGNMENT();
    case area_class::string:
      return DRUSEL_WORD_ALIGNMENT();
    case area_class::invalid:
      break;
  }
  drusel_argument_error(error_alignment_kind, __func__, module_name, area_argument);
}

int DRUSEL_HASH_ARITY_AREA_1(drusel_area area) {
  switch (class_of(area)) {
    case area_class::binary_natural:
      return arity_three;
    case area_class::binary_aligned:
    case area_class::state:
    case area_class::label:
    case area_class::string:
      return arity_two;
    case area_class::empty:
      // An empty area is refused here with a number of its own. The next label follows without a
      // break, so this too depends on the call not returning.
      drusel_argument_error(error_arity_empty, arity_function_name, module_name, area_argument);
    case area_class::invalid:
      break;
  }
  drusel_argument_error(error_arity_kind, arity_function_name, module_name, area_argument);
}

// `procedure` is both input and output: null asks for the standard procedure, and a given one is
// either kept or refused. For binary areas it is left as it is, so null stays null.
void DRUSEL_USE_COMPARE_FUNCTION_AREA_1(drusel_area area, drusel_compare_procedure* procedure) {
  // Another procedure than the interface's may compare states or labels only
  // when it sees every byte that the hash sees and more.
  const char* function = __func__;
  // `refusal` is the error number used when another procedure is not allowed. The function name is
  // captured from outside because __func__ inside a lambda names the lambda's own call operator.
  auto settle = [&](drusel_compare_procedure standard, bool others_allowed, int refusal) {
    if (*procedure == nullptr)
      *procedure = standard;
    else if (*procedure != standard && !others_allowed)
      drusel_argument_error(refusal, function, module_name, compare_argument);
  };
  switch (class_of(area)) {
    case area_class::binary_natural:
    case area_class::binary_aligned:
      return;
    case area_class::empty:
      return settle(DRUSEL_COMPARE_EMPTY_AREA_1, false, error_compare_empty);
    case area_class::state:
      // With a state of 24 bytes of which 16 are hashed, the interface's procedure alone is
      // accepted; when all 24 are hashed, another may be given.
      return settle(DRUSEL_COMPARE_STATE, DRUSEL_HASH_STATE_SIZE() >= DRUSEL_STATE_SIZE(),
                    error_compare_state);
    case area_class::label:
      return settle(DRUSEL_COMPARE_LABEL, DRUSEL_HASH_LABEL_SIZE() >= DRUSEL_LABEL_SIZE(),
                    error_compare_label);
    case area_class::string:
      // Other procedures are allowed for strings, so the 0 is never reported.
      return settle(DRUSEL_COMPARE_STRING_AREA_1, true, 0);
    case area_class::invalid:
      break;
  }
  drusel_argument_error(error_compare_kind, __func__, module_name, area_argument);
}

void DRUSEL_USE_HASH_FUNCTION_AREA_1(drusel_area area, drusel_procedure* procedure) {
  const char* function = __func__;
  // The standard procedures pass through drusel_as_procedure first, so the test against
  // `*procedure` compares two pointers of the same type.
  auto settle = [&](drusel_procedure standard, bool others_allowed, int refusal) {
    if (*procedure == nullptr)
      *procedure = standard;
    else if (*procedure != standard && !others_allowed)
      drusel_argument_error(refusal, function, module_name, hash_argument);
  };
  switch (class_of(area)) {
    case area_class::binary_natural:
    case area_class::binary_aligned:
      return;
    case area_class::empty:
      return settle(drusel_as_procedure(DRUSEL_HASH_EMPTY_AREA_1), false, error_hash_empty);
    case area_class::state:
      // A hash size of zero leaves another procedure no bytes to work on, so the interface's own
      // is then the one accepted.
      return settle(drusel_as_procedure(DRUSEL_HASH_STATE), DRUSEL_HASH_STATE_SIZE() != 0,
                    error_hash_state);
    case area_class::label:
      return settle(drusel_as_procedure(DRUSEL_HASH_LABEL), DRUSEL_HASH_LABEL_SIZE() != 0,
                    error_hash_label);
    case area_class::string:
      return settle(drusel_as_procedure(DRUSEL_HASH_STRING_AREA_1), true, 0);
    case area_class::invalid:
      break;
  }
  drusel_argument_error(error_hash_kind, __func__, module_name, area_argument);
}

// Fills in a missing procedure and never rejects one that is given, since the choice affects the
// text shown and not which elements count as equal.
void DRUSEL_USE_CONVERT_FUNCTION_AREA_1(drusel_area area, drusel_convert_procedure* procedure) {
  auto settle = [&](drusel_convert_procedure standard) {
    if (*procedure == nullptr) *procedure = standard;
  };
  switch (class_of(area)) {
    case area_class::binary_natural:
    case area_class::binary_aligned:
      return;
    case area_class::empty:
      return settle(DRUSEL_CONVERT_EMPTY_AREA_1);
    case area_class::state:
      // States have no standard conversion, so the caller must supply one; null is an error here
      // and not a request for a default.
      if (*procedure == nullptr)
        drusel_argument_error(error_convert_state, __func__, module_name, convert_argument);
      return;
    case area_class::label:
      return settle(DRUSEL_STRING_LABEL);
    case area_class::string:
      return settle(DRUSEL_CONVERT_STRING_AREA_1);
    case area_class::invalid:
      break;
  }
  drusel_argument_error(error_convert_kind, __func__, module_name, area_argument);
}

// Differs from the convert case in that states do have a standard procedure, so null is accepted
// for them too.
void DRUSEL_USE_PRINT_FUNCTION_AREA_1(drusel_area area, drusel_print_procedure* procedure) {
  auto settle = [&](drusel_print_procedure standard) {
    if (*procedure == nullptr) *procedure = standard;
  };
  switch (class_of(area)) {
    case area_class::binary_natural:
    case area_class::binary_aligned:
      return;
    case area_class::empty:
      return settle(DRUSEL_PRINT_EMPTY_AREA_1);
    case area_class::state:
      return settle(DRUSEL_PRINT_STATE);
    case area_class::label:
      return settle(DRUSEL_PRINT_LABEL);
    case area_class::string:
      return settle(DRUSEL_PRINT_STRING_AREA_1);
    case area_class::invalid:
      break;
  }
  drusel_argument_error(error_print_kind, __func__, module_name, area_argument);
}

// Writes "0x" and two lower-case digits for each byte in memory order: the bytes 0a ff become
// "0x0aff", which takes 2 * 2 + 3 = 7 characters with the NUL. Returns null when the length would
// overflow or memory runs out.
const char* DRUSEL_CONVERT_BINARY_AREA_1(const void* bytes, uint64_t size) {
  if (size == 0)
    drusel_argument_error(error_convert_binary_size, __func__, module_name, size_argument);
  // One buffer for the whole process, grown to twice the largest size asked so
  // far plus the prefix and the NUL; the next call overwrites it.
  static char* buffer = nullptr;
  static uint64_t capacity = 0;
  constexpr uint64_t digits_per_byte = 2;
  constexpr uint64_t prefix_and_end = 3;
  // Tested before the multiplication, because a wrapped product would pass for a small buffer and
  // the loop would write past its end.
  if (size > (UINT64_MAX - prefix_and_end) / digits_per_byte) return nullptr;
  const uint64_t needed = digits_per_byte * size + prefix_and_end;
  if (needed > capacity) {
    // The result goes to a separate variable first: if realloc fails, the old block is still
    // valid, and `buffer` and `capacity` go on describing it for later calls.
    char* grown = static_cast<char*>(std::realloc(buffer, needed));
    if (grown == nullptr) return nullptr;
    buffer = grown;
    capacity = needed;
  }
  static const char hex_digits[] = "0123456789abcdef";
  constexpr int high_nibble_shift = 4;
  constexpr unsigned low_nibble = 0xf;
  // Unsigned, so that a byte above 7f shifts to an index from 8 to 15; a signed char could give a
  // negative one.
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  char* out = buffer;
  *out++ = '0';
  *out++ = 'x';
  for (uint64_t i = 0; i < size; ++i) {
    *out++ = hex_digits[b[i] >> high_nibble_shift];
    *out++ = hex_digits[b[i] & low_nibble];
  }
  *out = '\0';
  return buffer;
}

void DRUSEL_PRINT_BINARY_AREA_1(FILE* stream, const void* bytes, uint64_t size) {
  // Written byte by byte, so no buffer is needed however large the area.
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  std::fputs("0x", stream);
  // The width of two keeps the leading zero, so the output agrees with the converted text. A size
  // of zero prints the bare prefix here, whereas the conversion treats it as an error.
  for (uint64_t i = 0; i < size; ++i) std::fprintf(stream, "%02x", b[i]);
}

// Elements without content cannot differ; the constant hash below agrees with this, as equal
// elements must share a hash.
bool DRUSEL_COMPARE_EMPTY_AREA_1(const void*, const void*) {
  return true;
}

uint64_t DRUSEL_HASH_EMPTY_AREA_1(const void*, uint64_t modulus) {
  // A hash must be below the modulus, and no value is below zero. For any other modulus the result
  // 0 is in range.
  if (modulus == 0)
    drusel_argument_error(error_hash_empty_modulus, __func__, module_name, modulus_argument);
  return 0;
}

const char* DRUSEL_CONVERT_EMPTY_AREA_1(const void*) {
  return empty_text;
}

void DRUSEL_PRINT_EMPTY_AREA_1(FILE* stream, const void*) {
  std::fputs(empty_text, stream);
}

bool DRUSEL_COMPARE_STRING_AREA_1(const void* element_1, const void* element_2) {
  // Compares the characters, so two elements that point to different copies of one text are equal.
  return std::strcmp(string_of(element_1), string_of(element_2)) == 0;
}

uint64_t DRUSEL_HASH_STRING_AREA_1(const void* element, uint64_t modulus) {
  // Hashes the characters and not the pointer, in step with the comparison above; hashing the
  // address would scatter equal strings.
  return DRUSEL_STRING_0_HASH(string_of(element), modulus);
}

const char* DRUSEL_CONVERT_STRING_AREA_1(const void* element) {
  // Returns the element's own text without a copy, so it lives as long as that string and is not
  // overwritten by a later conversion, unlike the binary one.
  return string_of(element);
}

void DRUSEL_PRINT_STRING_AREA_1(FILE* stream, const void* element) {
  // Written with fputs, so a percent sign in the text is printed as it stands.
  std::fputs(string_of(element), stream);
}
