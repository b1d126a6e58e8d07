// State tables: chained hash tables that store fixed-size elements (a hashed base
// part and an optional mark part) without duplicates, number them in put order and
// link them by element indices of the smallest sufficient width.
#pragma once

#include <cstdint>
#include <cstdio>

#include "storage/drusel_area_1.h"
#include "storage/drusel_procedure.h"

struct DRUSEL_TABLE_1_RECORD;
using DRUSEL_TABLE_1 = DRUSEL_TABLE_1_RECORD*;  ///< a table descriptor

/// Writes one element (its base and its mark) to the stream.
using DRUSEL_ELEMENT_PRINTER_TABLE_1 = void (*)(FILE* stream, const void* base, const void* mark);
/// Called with the table when an element cannot be stored.
using DRUSEL_OVERFLOW_TABLE_1 = void (*)(DRUSEL_TABLE_1 table);

/// The table descriptor. Elements are: base, padding to the mark alignment, mark,
/// padding to the larger alignment, link (index-width bytes).
struct DRUSEL_TABLE_1_RECORD {
  uint64_t limit;  ///< the largest number of elements
  uint64_t base_size;
  uint64_t hashable_base_size;  ///< only this many leading bytes of a base are hashed
  uint64_t mark_size;
  uint64_t element_size;
  uint8_t index_width;   ///< 1 to 5 bytes
  uint8_t native_width;  ///< the index width when indices are whole words, else 0
  uint8_t hash_form;     ///< 2: hash(base, modulus); 3: hash(base, size, modulus)
  uint8_t flags;         ///< bits 0-1 growth, bit 2 mark clearing, bits 4-7 print format
  uint64_t base_alignment;
  uint64_t mark_alignment;
  uint64_t mark_padding;
  uint64_t end_padding;
  uint64_t mark_offset;
  uint64_t link_offset;
  unsigned char** segments;
  uint64_t segment_count;
  uint64_t elements_per_segment;
  uint64_t last_segment_elements;  ///< one more than the limit leaves, for the candidate
  uint64_t segment_bytes;
  uint64_t last_segment_bytes;
  uint64_t put_count;
  uint64_t put_segment;
  uint64_t put_index;
  unsigned char* put_cursor;  ///< the candidate: the free element after the last stored
  uint64_t get_count;
  uint64_t get_segment;
  uint64_t get_index;
  unsigned char* get_cursor;
  uint64_t initial_hash_size;
  uint64_t hash_size;
  unsigned char* hash_array;
  int64_t growth_countdown;  ///< -1 when the hash array does not grow
  uint64_t nil_index;        ///< all ones in index-width bytes
  drusel_compare_procedure compare;
  drusel_procedure hash;
  DRUSEL_ELEMENT_PRINTER_TABLE_1 element_printer;
  drusel_print_procedure base_printer;
  drusel_print_procedure mark_printer;
  DRUSEL_OVERFLOW_TABLE_1 overflow;
  uint64_t successes;
  uint64_t failures;
  /// Where the candidate is built once a segment could not be allocated: the
  /// table then refuses further insertions and no stored element is overwritten.
  unsigned char* scratch;
  bool refusing;
};

/// Makes a table; base area 0 is the state area, limit size 0 means as many as
/// fit in memory, hash size 0 an automatic size that grows. Null procedures take
/// the areas' defaults. `*table` is null when memory does not suffice.
void DRUSEL_CREATE_TABLE_1(DRUSEL_TABLE_1* table, drusel_area base_area, drusel_area mark_area,
                           uint64_t limit_size, uint64_t hash_size, bool prime,
                           drusel_compare_procedure compare, drusel_procedure hash,
                           DRUSEL_ELEMENT_PRINTER_TABLE_1 element_printer,
                           DRUSEL_OVERFLOW_TABLE_1 overflow);
/// Only the value 1 is accepted: marks of new segments are no longer cleared.
void DRUSEL_TUNE_TABLE_1(DRUSEL_TABLE_1 table, uint64_t value);
/// Empties the table.
void DRUSEL_PURGE_TABLE_1(DRUSEL_TABLE_1 table);
/// Print format 0 (information), 1 (contents) or 2 (contents with chains).
void DRUSEL_FORMAT_TABLE_1(DRUSEL_TABLE_1 table, uint64_t format);
uint64_t DRUSEL_MAX_FORMAT_TABLE_1();

/// The candidate's base and mark, where the caller writes the next element.
void* DRUSEL_PUT_BASE_TABLE_1(DRUSEL_TABLE_1 table);
void* DRUSEL_PUT_MARK_TABLE_1(DRUSEL_TABLE_1 table);
/// True with the stored equal element's index and address; otherwise stores the
/// candidate (index = former put count, address = the candidate) and gives false.
bool DRUSEL_SEARCH_AND_PUT_TABLE_1(DRUSEL_TABLE_1 table, uint64_t* index, void** address);
/// Looks `base` up with the same results; stores nothing.
bool DRUSEL_SEARCH_TABLE_1(DRUSEL_TABLE_1 table, const void* base, uint64_t* index, void** address);
/// Stores the candidate without searching.
void DRUSEL_PUT_TABLE_1(DRUSEL_TABLE_1 table);

/// Base and mark of the element at position get count.
void* DRUSEL_GET_BASE_TABLE_1(DRUSEL_TABLE_1 table);
void* DRUSEL_GET_MARK_TABLE_1(DRUSEL_TABLE_1 table);
/// Counts that element as got and moves on to the next one.
void DRUSEL_GET_TABLE_1(DRUSEL_TABLE_1 table);

uint64_t DRUSEL_COUNT_PUT_TABLE_1(DRUSEL_TABLE_1 table);
uint64_t DRUSEL_COUNT_GOT_TABLE_1(DRUSEL_TABLE_1 table);
bool DRUSEL_EMPTY_TABLE_1(DRUSEL_TABLE_1 table);
bool DRUSEL_FULL_TABLE_1(DRUSEL_TABLE_1 table);
bool DRUSEL_EXPLORED_TABLE_1(DRUSEL_TABLE_1 table);
uint64_t DRUSEL_FAILURES_TABLE_1(DRUSEL_TABLE_1 table);
uint64_t DRUSEL_SUCCESSES_TABLE_1(DRUSEL_TABLE_1 table);

/// Addresses of element `index`; null when it is not below the put count.
void* DRUSEL_RETRIEVE_I_B_TABLE_1(DRUSEL_TABLE_1 table, uint64_t index);
void* DRUSEL_RETRIEVE_I_M_TABLE_1(DRUSEL_TABLE_1 table, uint64_t index);
void DRUSEL_RETRIEVE_I_BM_TABLE_1(DRUSEL_TABLE_1 table, uint64_t index, void** base, void** mark);
/// The index of the element whose base or mark lies at the address (all ones
/// when none does).
uint64_t DRUSEL_RETRIEVE_B_I_TABLE_1(DRUSEL_TABLE_1 table, const void* base);
uint64_t DRUSEL_RETRIEVE_M_I_TABLE_1(DRUSEL_TABLE_1 table, const void* mark);
void* DRUSEL_RETRIEVE_B_M_TABLE_1(DRUSEL_TABLE_1 table, const void* base);
void* DRUSEL_RETRIEVE_M_B_TABLE_1(DRUSEL_TABLE_1 table, const void* mark);

/// Writes the table by its print format.
void DRUSEL_PRINT_TABLE_1(FILE* stream, DRUSEL_TABLE_1 table);

/// Overflow procedures: report the full table with its information on standard
/// output (and, for ABORT, end the process), or do nothing.
void DRUSEL_OVERFLOW_SIGNAL_TABLE_1(DRUSEL_TABLE_1 table);
void DRUSEL_OVERFLOW_ABORT_TABLE_1(DRUSEL_TABLE_1 table);
void DRUSEL_OVERFLOW_IGNORE_TABLE_1(DRUSEL_TABLE_1 table);

/// The index of the element that starts at `address`; all ones when none does.
uint64_t DRUSEL_ADDRESS_TO_INDEX_TABLE_1(DRUSEL_TABLE_1 table, const void* address);
/// Allocates segment `segment`; on failure calls the overflow procedure once the
/// table has its first segment.
void DRUSEL_ALLOCATE_SEGMENT_TABLE_1(DRUSEL_TABLE_1 table, uint64_t segment, bool* success);
/// Writes one element: by the element printer, else "base='...' mark='...'".
void DRUSEL_PRINT_ELEMENT_TABLE_1(FILE* stream, DRUSEL_TABLE_1 table, const void* element);
/// Releases segment `segment` of `segments` and clears its slot.
void DRUSEL_FREE_SEGMENT_TABLE_1(unsigned char** segments, uint64_t segment);
/// Releases the table and everything it holds; the reference becomes null.
void DRUSEL_DELETE_TABLE_1(DRUSEL_TABLE_1* table);

/// The physical memory size in bytes that creation sizes tables by (read once
/// from the system); tests set their own.
uint64_t DRUSEL_PHYSICAL_MEMORY_TABLE_1();
void DRUSEL_SET_PHYSICAL_MEMORY_TABLE_1(uint64_t bytes);
