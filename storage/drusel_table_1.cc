// State tables: creation and sizing, put and search through hash chains of
// element indices, getting in put order, conversions between indices and
// addresses, the three printouts and the overflow procedures.
#include "storage/drusel_table_1.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "storage/drusel_error.h"
#include "storage/drusel_hash.h"
#include "storage/drusel_utilities.h"

namespace {

// Stores fixed-size elements, each a base, an optional mark and a link, and finds them again
// through hash chains made of element indices. Creation works out the element layout, index width,
// limit and hash size, then lets the purge allocate the first segment and the hash array. A caller
// writes the next element straight into the table at the put cursor; a put links it into its chain
// and moves the cursor on, while a separate get cursor follows in the same order. Further segments
// are allocated as the put cursor reaches them and do not move, so element addresses stay valid
// until a purge or deletion.
constexpr const char* module_name = "drusel_table_1";
constexpr const char* limit_argument = "DRUSEL_LIMIT_SIZE";
constexpr const char* table_argument = "DRUSEL_T";
constexpr const char* mark_argument = "DRUSEL_M";
constexpr const char* format_argument = "DRUSEL_FORMAT";
constexpr const char* base_area_argument = "DRUSEL_BASE_AREA";
constexpr const char* mark_area_argument = "DRUSEL_MARK_AREA";
constexpr const char* tune_argument = "DRUSEL_TUNE";

enum error_number {
  error_limit_size = 910,
  error_print_format = 911,
  error_put_mark = 912,
  error_get_base_got = 913,
  error_get_mark_none = 914,
  error_get_mark_got = 915,
  error_get_got = 916,
  error_retrieve_i_m = 917,
  error_retrieve_i_bm = 918,
  error_retrieve_m_i = 919,
  error_retrieve_b_m = 920,
  error_retrieve_m_b = 921,
  error_format = 922,
  error_base_alignment = 923,
  error_mark_alignment = 924,
  error_purge_hash_array = 927,
  error_tune = 928,
};

// Four-byte indices number 2^32 - 1 elements, too few for 2^34, while five bytes reach 2^40 - 1.
// This is why widest_index is 5 and creation can accept that width without a further check.
constexpr uint64_t largest_limit = uint64_t{1} << 34;
constexpr int segment_shift = 17;
constexpr uint64_t segment_elements = uint64_t{1} << segment_shift;  // 131072
constexpr uint64_t segment_offset_mask = segment_elements - 1;
constexpr uint64_t largest_automatic_hash_size = 185363;  // a prime
constexpr int64_t elements_per_hash_entry = 100;
constexpr int64_t growth_off = -1;
constexpr uint64_t none_index = ~uint64_t{0};
constexpr uint8_t widest_index = 5;
constexpr int byte_bits = 8;

constexpr uint8_t flag_growth = 0x03;
constexpr uint8_t flag_clear_marks = 0x04;
constexpr int format_shift = 4;
constexpr uint8_t flag_bits_below_format = 0x0f;
constexpr uint64_t max_format = 2;
constexpr uint64_t format_information = 0;
constexpr uint64_t format_contents = 1;
constexpr uint64_t format_chains = 2;
constexpr uint64_t tune_keep_marks = 1;

// Fixed part of a table's memory in its information printout.
constexpr uint64_t descriptor_bytes = 288;
constexpr uint64_t segment_slot_bytes = 8;

constexpr int hash_form_two = 2;
constexpr int hash_form_three = 3;

// A size of 0 can also mean that the system gave no answer, so whether it has been asked is kept
// in the separate flag below.
uint64_t physical_memory = 0;
bool physical_memory_known = false;

// The number of distinct values of a field of `size` bytes, as far as a table
// can number them.
uint64_t distinct_values(uint64_t size) {
  constexpr uint64_t widest_counted = 4;
  // Five bytes would already give 2^40 values, above largest_limit, and eight would shift by the
  // full width of the type. A size of 0 sets no bound either. Two bytes give 65536.
  if (size == 0 || size > widest_counted) return largest_limit;
  return uint64_t{1} << (byte_bits * size);
}

// The largest count that indices of `width` bytes number, the nil index excepted.
uint64_t numbered_by(uint8_t width) {
  // One byte numbers 255 elements, 0 to 254; the value 255, all ones, is the nil index.
  return (uint64_t{1} << (byte_bits * width)) - 1;
}

uint64_t round_up(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

uint8_t format_of(const DRUSEL_TABLE_1_RECORD* t) {
  return t->flags >> format_shift;
}

bool has_mark(const DRUSEL_TABLE_1_RECORD* t) {
  return t->mark_size != 0;
}

// Element `index` (the spare element after the limit included).
unsigned char* element_at(const DRUSEL_TABLE_1_RECORD* t, uint64_t index) {
  // With a single segment the index is not split: a limit of 131072 has its spare element at index
  // 131072, which the shift below would send to a second segment.
  if (t->segment_count == 1) return t->segments[0] + index * t->element_size;
  return t->segments[index >> segment_shift] + (index & segment_offset_mask) * t->element_size;
}

// Widths 1, 2 and 4 are read as whole words in the machine's byte order when native_width allows
// it; otherwise the bytes are joined with the most significant first. write_index makes the same
// choice, so the two must change together. Going through memcpy puts no alignment demand on the
// place.
uint64_t read_index(const DRUSEL_TABLE_1_RECORD* t, const unsigned char* place) {
  switch (t->native_width) {
    case 1:
      return *place;
    case 2: {
      uint16_t value;
      std::memcpy(&value, place, sizeof value);
      return value;
    }
    case 4: {
      uint32_t value;
      std::memcpy(&value, place, sizeof value);
      return value;
    }
    default:
      break;
  }
  uint64_t value = 0;
  for (uint8_t i = 0; i < t->index_width; ++i) value = (value << byte_bits) | place[i];
  return value;
}

void write_index(const DRUSEL_TABLE_1_RECORD* t, unsigned char* place, uint64_t value) {
  switch (t->native_width) {
    case 1:
      *place = static_cast<unsigned char>(value);
      return;
    case 2: {
      const uint16_t word = static_cast<uint16_t>(value);
      std::memcpy(place, &word, sizeof word);
      return;
    }
    case 4: {
      const uint32_t word = static_cast<uint32_t>(value);
      std::memcpy(place, &word, sizeof word);
      return;
    }
    default:
      break;
  }
  // Fills from the last byte back, so 0x010203 is stored as 01 02 03, the order in which
  // read_index joins the bytes.
  for (int i = t->index_width - 1; i >= 0; --i) {
    place[i] = static_cast<unsigned char>(value);
    value >>= byte_bits;
  }
}

unsigned char* hash_entry(const DRUSEL_TABLE_1_RECORD* t, unsigned char* array, uint64_t h) {
  return array + h * t->index_width;
}

uint64_t link_of(const DRUSEL_TABLE_1_RECORD* t, const unsigned char* element) {
  return read_index(t, element + t->link_offset);
}

// The modulus is an argument because growth hashes for the new size before it becomes the table's.
// hash_form was settled at creation and decides whether the hash procedure also receives the
// hashable size.
uint64_t hash_of(const DRUSEL_TABLE_1_RECORD* t, const void* base, uint64_t modulus) {
  if (t->hash_form == hash_form_three)
    return drusel_procedure_as<drusel_hash_3_procedure>(t->hash)(base, t->hashable_base_size,
                                                                 modulus);
  return drusel_procedure_as<drusel_hash_2_procedure>(t->hash)(base, modulus);
}

// Bases that count as equal must have the same hash value, or the search looks in the wrong chain.
// Without a comparison procedure all base_size bytes count, including any beyond the hashable
// part.
bool equal_bases(const DRUSEL_TABLE_1_RECORD* t, const void* base, const void* element) {
  if (t->compare != nullptr) return t->compare(base, element);
  return std::memcmp(base, element, t->base_size) == 0;
}

// Looks `base` up in the chain of entry `h`.
bool search_chain(DRUSEL_TABLE_1 t, const void* base, uint64_t h, uint64_t* index, void** address) {
  // The chain runs from the newest element to the oldest, since insertion is at the head. One
  // search adds one to successes or failures, whatever the length of the chain.
  uint64_t current = read_index(t, hash_entry(t, t->hash_array, h));
  while (current != t->nil_index) {
    unsigned char* element = element_at(t, current);
    if (equal_bases(t, base, element)) {
      ++t->successes;
      *index = current;
      *address = element;
      return true;
    }
    current = link_of(t, element);
  }
  // Index and address are left untouched, so a caller that needs them after a failure sets them
  // itself, as DRUSEL_SEARCH_AND_PUT_TABLE_1 does.
  ++t->failures;
  return false;
}

uint64_t largest_prime_not_above(uint64_t n) {
  while (!DRUSEL_IS_PRIME(n)) --n;
  return n;
}

void fill_nil(const DRUSEL_TABLE_1_RECORD* t, unsigned char* array, uint64_t entries) {
  constexpr int nil_byte = 0xff;  // the nil index is all ones in every width
  std::memset(array, nil_byte, entries * t->index_width);
}

// Reads the flags and hash_size, so both must be final before the call. With growth on, 185363
// entries give a countdown of 18536300 insertions.
int64_t countdown_of(const DRUSEL_TABLE_1_RECORD* t) {
  if ((t->flags & flag_growth) == 0) return growth_off;
  return static_cast<int64_t>(t->hash_size) * elements_per_hash_entry;
}

// Doubles the hash array to a prime and links every element up to the candidate
// into it again; when the new array cannot be had, growth stops.
void grow_hash_array(DRUSEL_TABLE_1 t) {
  const uint64_t old_size = t->hash_size;
  const uint64_t new_size = largest_prime_not_above(2 * old_size);
  // Allocated before any link is touched: on failure the old array and its chains are intact, and
  // just the growth is given up until a purge restarts the countdown.
  unsigned char* grown = static_cast<unsigned char*>(std::malloc(new_size * t->index_width));
  if (grown == nullptr) {
    t->growth_countdown = growth_off;
    return;
  }
  fill_nil(t, grown, new_size);
  // insert_candidate calls this before it raises put_count, so index put_count is the candidate
  // itself, already linked into the old array. Going upwards and inserting at the head keeps the
  // newest element first in each chain.
  for (uint64_t i = 0; i <= t->put_count; ++i) {
    unsigned char* element = element_at(t, i);
    unsigned char* entry = hash_entry(t, grown, hash_of(t, element, new_size));
    write_index(t, element + t->link_offset, read_index(t, entry));
    write_index(t, entry, i);
  }
  std::free(t->hash_array);
  t->hash_array = grown;
  t->hash_size = new_size;
  // Aims at a total of 200 elements per old entry. From 185363 entries the first growth happens
  // with put_count at 18536299, so the new countdown is 37072600 - 18536299 - 1 = 18536300.
  t->growth_countdown = 2 * elements_per_hash_entry * static_cast<int64_t>(old_size) -
                        static_cast<int64_t>(t->put_count) - 1;
}

// Stores the candidate at the head of the chain of entry `h`.
void insert_candidate(DRUSEL_TABLE_1 t, uint64_t h) {
  // On a refusal the candidate stays where it is and put_count does not change, so the caller may
  // overwrite the same place with another base.
  if (t->refusing || t->put_count == t->limit) {
    t->overflow(t);
    return;
  }
  unsigned char* entry = hash_entry(t, t->hash_array, h);
  // The element takes over the old head before the entry is overwritten; the other way round would
  // lose the rest of the chain.
  write_index(t, t->put_cursor + t->link_offset, read_index(t, entry));
  write_index(t, entry, t->put_count);
  if (t->growth_countdown != growth_off) {
    const int64_t before = t->growth_countdown--;
    if (before == 1) grow_hash_array(t);
  }
  ++t->put_count;
  // At the limit the cursor moves to the spare element of the last segment, so a full table still
  // has room for a candidate to search with. In a table of several segments, storing index 131071
  // makes put_index + 1 equal 131072 and leads to the allocation below.
  if (t->put_count == t->limit || t->put_index + 1 < t->elements_per_segment) {
    ++t->put_index;
    t->put_cursor += t->element_size;
    return;
  }
  bool allocated = false;
  // The element just put stays stored even when this fails, and the failing call has then already
  // run the overflow procedure.
  DRUSEL_ALLOCATE_SEGMENT_TABLE_1(t, t->put_segment + 1, &allocated);
  if (!allocated) {
    // No stored element may serve as the next candidate: the table refuses
    // further insertions and builds candidates in its scratch element.
    t->refusing = true;
    t->put_cursor = t->scratch;
    return;
  }
  ++t->put_segment;
  t->put_index = 0;
  t->put_cursor = t->segments[t->put_segment];
}

// Works on a half-built table as well: the record was zeroed, so pointers not yet set are null,
// which free accepts. The segment array needs its own test because the loop reads through it.
void release_table(DRUSEL_TABLE_1 t) {
  if (t->segments != nullptr)
    for (uint64_t i = 0; i < t->segment_count; ++i) std::free(t->segments[i]);
  std::free(t->segments);
  std::free(t->hash_array);
  std::free(t->scratch);
  std::free(t);
}

void print_information(FILE* stream, DRUSEL_TABLE_1 t) {
  const uint64_t searches = t->successes + t->failures;
  auto percent = [searches](uint64_t count) -> unsigned {
    if (searches == 0) return 0;
    constexpr float hundred = 100.0f;
    constexpr float half = 0.5f;
    return static_cast<unsigned>(
        static_cast<float>(count) / static_cast<float>(searches) * hundred + half);
  };
  uint64_t collisions = 0;
  uint64_t colliding_entries = 0;
  uint64_t shortest = none_index;
  uint64_t longest = 0;
  for (uint64_t h = 0; h < t->hash_size; ++h) {
    uint64_t length = 0;
    for (uint64_t i = read_index(t, hash_entry(t, t->hash_array, h)); i != t->nil_index;
         i = link_of(t, element_at(t, i)))
      ++length;
    // A chain of n elements counts as n - 1 collisions. Chains of 3 and 2 give 3 collisions on 2
    // entries and an average of 1.50.
    if (length >= 2) {
      collisions += length - 1;
      ++colliding_entries;
    }
    shortest = std::min(shortest, length);
    longest = std::max(longest, length);
  }
  const double average =
      colliding_entries == 0 ? 0.0 : static_cast<double>(collisions) / colliding_entries;
  const uint64_t stored_bytes = t->put_segment < t->segment_count
                                    ? (t->put_segment + 1) * t->segment_bytes
                                    : t->element_size * t->limit;
  const uint64_t total = descriptor_bytes + segment_slot_bytes * t->segment_count +
                         t->index_width * t->hash_size + stored_bytes;
  std::fprintf(stream, "table information at address 0x%lx:\n",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(t)));
  std::fprintf(stream, "\t number of items put: %lu\n", t->put_count);
  std::fprintf(stream, "\t number of items got: %lu\n", t->get_count);
  std::fprintf(stream, "\t available memory in bytes: %llu\n",
               static_cast<unsigned long long>(physical_memory));
  std::fprintf(stream, "\t maximal number of items: %lu\n", t->limit);
  std::fprintf(stream, "\t number of hash entries: %lu\n", t->hash_size);
  std::fprintf(stream, "\t base size in bytes: %lu\n", t->base_size);
  std::fprintf(stream, "\t hashable base size in bytes: %lu\n", t->hashable_base_size);
  std::fprintf(stream, "\t base alignment in bytes: %lu\n", t->base_alignment);
  std::fprintf(stream, "\t mark size in bytes: %lu\n", t->mark_size);
  std::fprintf(stream, "\t mark alignment in bytes: %lu\n", t->mark_alignment);
  std::fprintf(stream, "\t total size in bytes: %lu\n", total);
  std::fprintf(stream, "\t number of searches: %lu\n", searches);
  std::fprintf(stream, "\t number of searches with failure: %lu (%u%%)\n", t->failures,
               percent(t->failures));
  std::fprintf(stream, "\t number of searches with success: %lu (%u%%)\n", t->successes,
               percent(t->successes));
  std::fprintf(stream, "\t number of collisions: %lu\n", collisions);
  std::fprintf(stream, "\t number of colliding entries: %lu\n", colliding_entries);
  std::fprintf(stream, "\t average size of colliding entries: %.2f\n", average);
  std::fprintf(stream, "\t minimal size of collision lists: %lu\n", shortest);
  std::fprintf(stream, "\t maximal size of collision lists: %lu\n", longest);
  std::fprintf(stream, "\t comparison function: %s\n",
               DRUSEL_FUNCTION_NAME(drusel_as_procedure(t->compare)));
  std::fprintf(stream, "\t hash function: %s\n", DRUSEL_FUNCTION_NAME(t->hash));
  std::fprintf(stream, "\t printing procedure: %s\n",
               DRUSEL_FUNCTION_NAME(drusel_as_procedure(t->element_printer)));
  std::fprintf(stream, "\t printing procedure for base field: %s\n",
               DRUSEL_FUNCTION_NAME(drusel_as_procedure(t->base_printer)));
  std::fprintf(stream, "\t printing procedure for mark field: %s\n",
               DRUSEL_FUNCTION_NAME(drusel_as_procedure(t->mark_printer)));
  std::fprintf(stream, "\t overflow procedure: %s\n",
               DRUSEL_FUNCTION_NAME(drusel_as_procedure(t->overflow)));
}

unsigned long address_number(const void* address) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address));
}

// With chains, the hash value is worked out again for each element, since it is not stored, and
// the link is shown. The non-empty hash entries follow, so a chain can be traced by hand from its
// @ entry to #nil.
void print_contents(FILE* stream, DRUSEL_TABLE_1 t, bool with_chains) {
  std::fprintf(stream, "table contents at address 0x%lx:\n", address_number(t));
  for (uint64_t i = 0; i < t->put_count; ++i) {
    unsigned char* element = element_at(t, i);
    if (!with_chains) {
      std::fprintf(stream, "\t #%lu: ", i);
      DRUSEL_PRINT_ELEMENT_TABLE_1(stream, t, element);
      std::fputc('\n', stream);
      continue;
    }
    std::fprintf(stream, "\t #%lu ", i);
    std::fprintf(stream, "0x%lx ", address_number(element));
    std::fprintf(stream, "@%lu: ", hash_of(t, element, t->hash_size));
    DRUSEL_PRINT_ELEMENT_TABLE_1(stream, t, element);
    const uint64_t link = link_of(t, element);
    if (link == t->nil_index)
      std::fputs(" #nil\n", stream);
    else
      std::fprintf(stream, " #%lu\n", link);
  }
  if (!with_chains) return;
  std::fprintf(stream, "hash contents at address 0x%lx:\n", address_number(t->hash_array));
  for (uint64_t h = 0; h < t->hash_size; ++h) {
    const uint64_t first = read_index(t, hash_entry(t, t->hash_array, h));
    if (first != t->nil_index) std::fprintf(stream, "\t @%lu: #%lu\n", h, first);
  }
}

void require_mark(DRUSEL_TABLE_1 t, int error, const char* function, const char* argument) {
  if (!has_mark(t)) drusel_argument_error(error, function, module_name, argument);
}

}  // namespace

uint64_t DRUSEL_PHYSICAL_MEMORY_TABLE_1() {
  if (!physical_memory_known) {
    // sysconf gives -1 for a value it cannot tell. The size is then 0, so creation finds no
    // element that fits and leaves the table null.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    physical_memory = pages > 0 && page_size > 0
                          ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size)
                          : 0;
    physical_memory_known = true;
  }
  return physical_memory;
}

// Takes the place of the system's answer, whether or not it was already asked. Existing tables
// keep the limit worked out at their creation.
void DRUSEL_SET_PHYSICAL_MEMORY_TABLE_1(uint64_t bytes) {
  physical_memory = bytes;
  physical_memory_known = true;
}

// The reference stays null until the table is complete, so want of memory shows as null, while a
// bad argument ends the process. The steps build on each other: area sizes, element layout, index
// width with limit, segments, hash size, procedures, and last the purge that allocates and sets
// the cursors.
void DRUSEL_CREATE_TABLE_1(DRUSEL_TABLE_1* table, drusel_area base_area, drusel_area mark_area,
                           uint64_t limit_size, uint64_t hash_size, bool prime,
                           drusel_compare_procedure compare, drusel_procedure hash,
                           DRUSEL_ELEMENT_PRINTER_TABLE_1 element_printer,
                           DRUSEL_OVERFLOW_TABLE_1 overflow) {
  *table = nullptr;
  const uint64_t memory = DRUSEL_PHYSICAL_MEMORY_TABLE_1();
  DRUSEL_TABLE_1 t = static_cast<DRUSEL_TABLE_1>(std::calloc(1, sizeof(DRUSEL_TABLE_1_RECORD)));
  if (t == nullptr) return;
  if (base_area == 0) base_area = DRUSEL_STATE_AREA;
  t->base_size = DRUSEL_SIZE_AREA_1(base_area);
  t->hashable_base_size = DRUSEL_HASH_SIZE_AREA_1(base_area);
  t->base_alignment = DRUSEL_ALIGNMENT_AREA_1(base_area);
  t->mark_size = DRUSEL_SIZE_AREA_1(mark_area);
  t->mark_alignment = DRUSEL_ALIGNMENT_AREA_1(mark_area);
  // Checked before the remainders below, which would otherwise divide by zero.
  if (t->base_alignment == 0)
    drusel_argument_error(error_base_alignment, __func__, module_name, base_area_argument);
  if (t->mark_alignment == 0)
    drusel_argument_error(error_mark_alignment, __func__, module_name, mark_area_argument);

  // A base of 13 bytes before a mark aligned to 4 gets (4 - 1) % 4 = 3 padding bytes, so the mark
  // starts at 16. The outer remainder turns a full 4 into 0 when the base already ends on the
  // boundary.
  t->mark_padding = (t->mark_alignment - t->base_size % t->mark_alignment) % t->mark_alignment;
  t->mark_offset = t->base_size + t->mark_padding;
  const uint64_t largest_alignment = std::max(t->base_alignment, t->mark_alignment);

  if (limit_size > largest_limit)
    drusel_argument_error(error_limit_size, __func__, module_name, limit_argument);
  const uint64_t base_bound = distinct_values(t->base_size);
  const uint64_t hash_bound = distinct_values(t->hashable_base_size);
  // A limit_size of 0 asks for as many as possible. The number of distinct base values bounds it
  // in either case: a one-byte base limits the table to 256 elements.
  const uint64_t limit = limit_size != 0 && limit_size <= base_bound ? limit_size : base_bound;

  // The narrowest index that numbers every element that fits.
  const uint64_t unlinked = t->mark_offset + t->mark_size;
  // Width, element size and count depend on each other, so widths are tried in turn. With unlinked
  // 16, alignment 8, 8192 bytes of memory and a large limit, width 1 gives elements of 24 bytes,
  // of which 341 fit. One byte numbers just 255, so width 2 is taken, with the same element size,
  // end_padding 6 and link_offset 22.
  for (uint8_t width = 1; width <= widest_index; ++width) {
    const uint64_t element_size = round_up(unlinked + width, largest_alignment);
    const uint64_t fitting = memory / element_size;
    if (fitting == 0) {
      release_table(t);
      return;
    }
    const uint64_t count = std::min(limit, fitting);
    if (width < widest_index && count > numbered_by(width)) continue;
    t->index_width = width;
    t->limit = count;
    t->element_size = element_size;
    t->end_padding = element_size - unlinked - width;
    t->link_offset = element_size - width;
    break;
  }
  constexpr uint8_t word_widths_mask = (1 << 1) | (1 << 2) | (1 << 4);
  // Word access needs the link to start at a multiple of its width within the element. The link
  // ends the element, so this holds when the element size is such a multiple: 24 bytes with width
  // 2 qualify, 17 do not. Widths 3 and 5 are read byte by byte in any case.
  t->native_width =
      t->element_size % t->index_width == 0 && ((word_widths_mask >> t->index_width) & 1) != 0
          ? t->index_width
          : 0;
  t->nil_index = numbered_by(t->index_width);

  if (t->limit > segment_elements) {
    t->elements_per_segment = segment_elements;
    t->segment_count = (t->limit + segment_elements - 1) / segment_elements;
  } else {
    t->elements_per_segment = t->limit;
    t->segment_count = 1;
  }
  // A limit of 300000 takes three segments, the last with 300000 - 262144 + 1 = 37857 elements.
  // The extra one is the spare place for a candidate once the table is full.
  t->last_segment_elements = t->limit - (t->segment_count - 1) * t->elements_per_segment + 1;
  t->segment_bytes = t->elements_per_segment * t->element_size;
  t->last_segment_bytes = t->last_segment_elements * t->element_size;
  t->segments = static_cast<unsigned char**>(std::calloc(t->segment_count, sizeof *t->segments));
  t->scratch = static_cast<unsigned char*>(std::calloc(1, t->element_size));
  if (t->segments == nullptr || t->scratch == nullptr) {
    release_table(t);
    return;
  }

  // Without a given size the limit is halved until it is at most 185363, so 300000 becomes 150000.
  // Growth is possible just for such an automatic size.
  bool growth = hash_size == 0;
  if (growth) {
    hash_size = t->limit;
    while (hash_size > largest_automatic_hash_size) hash_size /= 2;
  }
  hash_size = std::min(t->limit, hash_size);
  // Entries beyond the number of hashable values could not all be used, and growing would not help
  // either, so growth is switched off.
  if (hash_size > hash_bound) {
    hash_size = hash_bound;
    growth = false;
  }
  if (hash_size != largest_automatic_hash_size && prime)
    hash_size = largest_prime_not_above(hash_size);
  // A table whose limit stays below 100 elements per entry would never reach its first growth:
  // 150000 entries need 15 million elements. Leaving the prime step aside, a limit of 2^26 is
  // halved to 131072 entries, which need 13107200 elements, and keeps growth.
  if (growth && t->limit < hash_size * elements_per_hash_entry) growth = false;
  t->initial_hash_size = hash_size;
  t->hash_size = hash_size;
  t->flags = growth ? flag_growth : 0;
  if (has_mark(t)) t->flags |= flag_clear_marks;
  t->growth_countdown = countdown_of(t);

  DRUSEL_USE_COMPARE_FUNCTION_AREA_1(base_area, &compare);
  DRUSEL_USE_HASH_FUNCTION_AREA_1(base_area, &hash);
  if (hash == nullptr) hash = drusel_as_procedure(DRUSEL_0_HASH);
  int form = DRUSEL_ARITY_HASH(hash);
  if (form == 0) form = DRUSEL_HASH_ARITY_AREA_1(base_area);
  t->hash_form = static_cast<uint8_t>(form);
  t->compare = compare;
  t->hash = hash;
  t->element_printer = element_printer;
  if (element_printer == nullptr) {
    DRUSEL_USE_PRINT_FUNCTION_AREA_1(base_area, &t->base_printer);
    DRUSEL_USE_PRINT_FUNCTION_AREA_1(mark_area, &t->mark_printer);
  }
  t->overflow = overflow != nullptr ? overflow : DRUSEL_OVERFLOW_SIGNAL_TABLE_1;

  // Allocates the first segment and the hash array, which are still null, and sets the cursors. A
  // failure here calls no overflow procedure, so the test that follows is what notices it.
  DRUSEL_PURGE_TABLE_1(t);
  if (t->segments[0] == nullptr || t->hash_array == nullptr) {
    release_table(t);
    return;
  }
  *table = t;
}

// Stops the clearing of marks in segments allocated later and in purges; the first segment was
// already cleared at creation. Creation alone sets the flag, so a table cannot be tuned back.
void DRUSEL_TUNE_TABLE_1(DRUSEL_TABLE_1 table, uint64_t value) {
  if (value != tune_keep_marks)
    drusel_argument_error(error_tune, __func__, module_name, tune_argument);
  table->flags &= static_cast<uint8_t>(~flag_clear_marks);
}

// Keeps the first segment, frees the others and returns to the initial hash size. Element
// addresses handed out earlier must not be used afterwards.
void DRUSEL_PURGE_TABLE_1(DRUSEL_TABLE_1 table) {
  DRUSEL_TABLE_1 t = table;
  for (uint64_t i = 1; i < t->segment_count; ++i)
    if (t->segments[i] != nullptr) DRUSEL_FREE_SEGMENT_TABLE_1(t->segments, i);
  if (t->segments[0] == nullptr) {
    bool allocated = false;
    DRUSEL_ALLOCATE_SEGMENT_TABLE_1(t, 0, &allocated);
  }
  unsigned char* first = t->segments[0];
  if (first != nullptr && (t->flags & flag_clear_marks) != 0) {
    const uint64_t elements =
        t->segment_count == 1 ? t->last_segment_elements : t->elements_per_segment;
    // Marks from the previous use would otherwise show up in new elements. The base bytes are left
    // as they are, because the caller writes them.
    for (uint64_t i = 0; i < elements; ++i)
      std::memset(first + i * t->element_size + t->mark_offset, 0, t->mark_size);
  }
  t->put_count = 0;
  t->put_segment = 0;
  t->put_index = 0;
  t->put_cursor = first;
  t->get_count = 0;
  t->get_segment = 0;
  t->get_index = 0;
  t->get_cursor = first;
  t->refusing = false;
  // A grown array goes back to the initial size. The old one is freed first, so without memory for
  // its successor the table has no hash array and the process ends with an error. The countdown
  // below depends on the size restored here.
  if (t->hash_array != nullptr && t->hash_size != t->initial_hash_size) {
    std::free(t->hash_array);
    t->hash_size = t->initial_hash_size;
    t->hash_array = static_cast<unsigned char*>(std::malloc(t->hash_size * t->index_width));
    if (t->hash_array == nullptr)
      drusel_argument_error(error_purge_hash_array, __func__, module_name, nullptr);
  }
  t->growth_countdown = countdown_of(t);
  if (t->hash_array == nullptr)
    t->hash_array = static_cast<unsigned char*>(std::malloc(t->hash_size * t->index_width));
  if (t->hash_array != nullptr) fill_nil(t, t->hash_array, t->hash_size);
  t->successes = 0;
  t->failures = 0;
}

void DRUSEL_FORMAT_TABLE_1(DRUSEL_TABLE_1 table, uint64_t format) {
  if (format > max_format)
    drusel_argument_error(error_format, __func__, module_name, format_argument);
  table->flags =
      static_cast<uint8_t>((table->flags & flag_bits_below_format) | (format << format_shift));
}

uint64_t DRUSEL_MAX_FORMAT_TABLE_1() {
  return max_format;
}

// Gives the place of the candidate. The base must be written here before a put or a
// search-and-put, which hash it in place. Ask again after each stored element, as the cursor has
// then moved.
void* DRUSEL_PUT_BASE_TABLE_1(DRUSEL_TABLE_1 table) {
  return table->put_cursor;
}

void* DRUSEL_PUT_MARK_TABLE_1(DRUSEL_TABLE_1 table) {
  require_mark(table, error_put_mark, __func__, table_argument);
  return table->put_cursor + table->mark_offset;
}

bool DRUSEL_SEARCH_AND_PUT_TABLE_1(DRUSEL_TABLE_1 table, uint64_t* index, void** address) {
  // Remembered now because a successful insertion moves the cursor, while index and address must
  // name the element just put.
  unsigned char* candidate = table->put_cursor;
  const uint64_t h = hash_of(table, candidate, table->hash_size);
  if (search_chain(table, candidate, h, index, address)) return true;
  *index = table->put_count;
  *address = candidate;
  // False also covers a refused insertion, where index and address name a place that holds no
  // stored element; the overflow procedure has then been called.
  insert_candidate(table, h);
  return false;
}

bool DRUSEL_SEARCH_TABLE_1(DRUSEL_TABLE_1 table, const void* base, uint64_t* index,
                           void** address) {
  return search_chain(table, base, hash_of(table, base, table->hash_size), index, address);
}

// Stores without looking for an equal base, so duplicates are possible and the search counters do
// not change.
void DRUSEL_PUT_TABLE_1(DRUSEL_TABLE_1 table) {
  insert_candidate(table, hash_of(table, table->put_cursor, table->hash_size));
}

void* DRUSEL_GET_BASE_TABLE_1(DRUSEL_TABLE_1 table) {
  if (table->get_count == table->put_count)
    drusel_argument_error(error_get_base_got, __func__, module_name, table_argument);
  return table->get_cursor;
}

void* DRUSEL_GET_MARK_TABLE_1(DRUSEL_TABLE_1 table) {
  require_mark(table, error_get_mark_none, __func__, table_argument);
  if (table->get_count == table->put_count)
    drusel_argument_error(error_get_mark_got, __func__, module_name, table_argument);
  return table->get_cursor + table->mark_offset;
}

void DRUSEL_GET_TABLE_1(DRUSEL_TABLE_1 table) {
  DRUSEL_TABLE_1 t = table;
  if (t->get_count == t->put_count)
    drusel_argument_error(error_get_got, __func__, module_name, table_argument);
  ++t->get_count;
  // Same rule as for the put cursor: at the limit it stays in the last segment, otherwise the end
  // of a segment leads to the next one.
  if (t->get_index + 1 < t->elements_per_segment || t->get_count == t->limit) {
    ++t->get_index;
    t->get_cursor += t->element_size;
    return;
  }
  ++t->get_segment;
  t->get_index = 0;
  // The next segment is null if it could not be allocated, but then get_count equals put_count and
  // the get functions refuse before they use the cursor.
  t->get_cursor = t->get_segment < t->segment_count ? t->segments[t->get_segment] : nullptr;
}

uint64_t DRUSEL_COUNT_PUT_TABLE_1(DRUSEL_TABLE_1 table) {
  return table->put_count;
}
uint64_t DRUSEL_COUNT_GOT_TABLE_1(DRUSEL_TABLE_1 table) {
  return table->get_count;
}
bool DRUSEL_EMPTY_TABLE_1(DRUSEL_TABLE_1 table) {
  return table->put_count == 0;
}
// Looks at the limit alone: a table that refuses insertions for want of memory does not count as
// full.
bool DRUSEL_FULL_TABLE_1(DRUSEL_TABLE_1 table) {
  return table->put_count == table->limit;
}
bool DRUSEL_EXPLORED_TABLE_1(DRUSEL_TABLE_1 table) {
  return table->get_count == table->put_count;
}
uint64_t DRUSEL_FAILURES_TABLE_1(DRUSEL_TABLE_1 table) {
  return table->failures;
}
uint64_t DRUSEL_SUCCESSES_TABLE_1(DRUSEL_TABLE_1 table) {
  return table->successes;
}

// An index at or beyond put_count gives null, so the candidate cannot be had this way.
void* DRUSEL_RETRIEVE_I_B_TABLE_1(DRUSEL_TABLE_1 table, uint64_t index) {
  return index < table->put_count ? element_at(table, index) : nullptr;
}

void* DRUSEL_RETRIEVE_I_M_TABLE_1(DRUSEL_TABLE_1 table, uint64_t index) {
  require_mark(table, error_retrieve_i_m, __func__, mark_argument);
  return index < table->put_count ? element_at(table, index) + table->mark_offset : nullptr;
}

void DRUSEL_RETRIEVE_I_BM_TABLE_1(DRUSEL_TABLE_1 table, uint64_t index, void** base, void** mark) {
  require_mark(table, error_retrieve_i_bm, __func__, mark_argument);
  unsigned char* element = index < table->put_count ? element_at(table, index) : nullptr;
  *base = element;
  *mark = element != nullptr ? element + table->mark_offset : nullptr;
}

uint64_t DRUSEL_RETRIEVE_B_I_TABLE_1(DRUSEL_TABLE_1 table, const void* base) {
  return DRUSEL_ADDRESS_TO_INDEX_TABLE_1(table, base);
}

uint64_t DRUSEL_RETRIEVE_M_I_TABLE_1(DRUSEL_TABLE_1 table, const void* mark) {
  require_mark(table, error_retrieve_m_i, __func__, mark_argument);
  // The mark lies mark_offset bytes after the start of its element, and the lookup accepts just
  // element starts.
  return DRUSEL_ADDRESS_TO_INDEX_TABLE_1(
      table, reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(mark) - table->mark_offset));
}

void* DRUSEL_RETRIEVE_B_M_TABLE_1(DRUSEL_TABLE_1 table, const void* base) {
  require_mark(table, error_retrieve_b_m, __func__, mark_argument);
  return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(base) + table->mark_offset);
}

void* DRUSEL_RETRIEVE_M_B_TABLE_1(DRUSEL_TABLE_1 table, const void* mark) {
  require_mark(table, error_retrieve_m_b, __func__, mark_argument);
  return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(mark) - table->mark_offset);
}

void DRUSEL_PRINT_TABLE_1(FILE* stream, DRUSEL_TABLE_1 table) {
  switch (format_of(table)) {
    case format_information:
      return print_information(stream, table);
    case format_contents:
      return print_contents(stream, table, false);
    case format_chains:
      return print_contents(stream, table, true);
    default:
      break;
  }
  drusel_argument_error(error_print_format, __func__, module_name, nullptr);
}

void DRUSEL_OVERFLOW_SIGNAL_TABLE_1(DRUSEL_TABLE_1 table) {
  // The format is part of the flags and is changed for the printout, so the whole byte is saved
  // and put back afterwards.
  const uint8_t flags = table->flags;
  std::printf("table overflow at address 0x%lx:\n", address_number(table));
  DRUSEL_FORMAT_TABLE_1(table, format_information);
  DRUSEL_PRINT_TABLE_1(stdout, table);
  table->flags = flags;
}

void DRUSEL_OVERFLOW_ABORT_TABLE_1(DRUSEL_TABLE_1 table) {
  DRUSEL_OVERFLOW_SIGNAL_TABLE_1(table);
  std::fflush(nullptr);
  std::exit(1);
}

void DRUSEL_OVERFLOW_IGNORE_TABLE_1(DRUSEL_TABLE_1) {}

uint64_t DRUSEL_ADDRESS_TO_INDEX_TABLE_1(DRUSEL_TABLE_1 table, const void* address) {
  const uintptr_t place = reinterpret_cast<uintptr_t>(address);
  // Segments are separate blocks, so the allocated ones are tried in turn. With elements of 24
  // bytes, offset 48 in segment 1 gives 131072 + 2 = 131074; offset 50 falls inside an element and
  // gives none_index.
  for (uint64_t s = 0; s < table->segment_count; ++s) {
    if (table->segments[s] == nullptr) continue;
    const uintptr_t start = reinterpret_cast<uintptr_t>(table->segments[s]);
    const uint64_t bytes =
        s + 1 == table->segment_count ? table->last_segment_bytes : table->segment_bytes;
    if (place < start || place - start >= bytes) continue;
    const uint64_t offset = place - start;
    if (offset % table->element_size != 0) return none_index;
    return s * table->elements_per_segment + offset / table->element_size;
  }
  return none_index;
}

void DRUSEL_ALLOCATE_SEGMENT_TABLE_1(DRUSEL_TABLE_1 table, uint64_t segment, bool* success) {
  const bool last = segment + 1 == table->segment_count;
  const uint64_t bytes = last ? table->last_segment_bytes : table->segment_bytes;
  unsigned char* memory = static_cast<unsigned char*>(std::malloc(bytes));
  if (memory == nullptr) {
    // Not done for the first segment: at creation there is no usable table yet for an overflow
    // procedure to work on.
    if (table->segments[0] != nullptr) table->overflow(table);
    *success = false;
    return;
  }
  // malloc leaves the contents undefined, and marks start out as zero unless tuning switched that
  // off. In the last segment the spare element is cleared too.
  if ((table->flags & flag_clear_marks) != 0 && has_mark(table)) {
    const uint64_t elements = last ? table->last_segment_elements : table->elements_per_segment;
    for (uint64_t i = 0; i < elements; ++i)
      std::memset(memory + i * table->element_size + table->mark_offset, 0, table->mark_size);
  }
  table->segments[segment] = memory;
  *success = true;
}

void DRUSEL_PRINT_ELEMENT_TABLE_1(FILE* stream, DRUSEL_TABLE_1 table, const void* element) {
  const unsigned char* base = static_cast<const unsigned char*>(element);
  const unsigned char* mark = base + table->mark_offset;
  if (table->element_printer != nullptr) return table->element_printer(stream, base, mark);
  std::fputs("base='", stream);
  if (table->base_printer != nullptr)
    table->base_printer(stream, base);
  else
    DRUSEL_PRINT_BINARY_AREA_1(stream, base, table->base_size);
  std::fputs("' mark='", stream);
  if (table->mark_printer != nullptr)
    table->mark_printer(stream, mark);
  else
    DRUSEL_PRINT_BINARY_AREA_1(stream, mark, table->mark_size);
  std::fputs("'", stream);
}

void DRUSEL_FREE_SEGMENT_TABLE_1(unsigned char** segments, uint64_t segment) {
  std::free(segments[segment]);
  segments[segment] = nullptr;
}

void DRUSEL_DELETE_TABLE_1(DRUSEL_TABLE_1* table) {
  DRUSEL_TABLE_1 t = *table;
  // Can stop at the first null, as segments are allocated in order and leave no gap.
  for (uint64_t i = 0; i < t->segment_count && t->segments[i] != nullptr; ++i)
    DRUSEL_FREE_SEGMENT_TABLE_1(t->segments, i);
  std::free(t->segments);
  std::free(t->hash_array);
  std::free(t->scratch);
  std::free(t);
  *table = nullptr;
}
