// Area descriptors: what a field of a table element holds (a state, a label, a
// string, raw bytes or nothing), and from that its size, hashable size, alignment
// and its standard compare, hash, convert and print procedures.
#pragma once

#include <cstdint>
#include <cstdio>

#include "storage/drusel_procedure.h"

/// The top 4 bits are a kind, the low 60 bits a size. A non-zero size is a binary
/// area (kind 0: natural alignment, kind k: alignment 2^(k-1)); size 0 with kind
/// 0 to 3 is the empty, state, label and string area; kinds 4 to 15 with size 0
/// are invalid.
using drusel_area = uint64_t;

inline constexpr int drusel_area_kind_shift = 60;
inline constexpr drusel_area drusel_area_size_mask = (drusel_area{1} << drusel_area_kind_shift) - 1;
inline constexpr drusel_area DRUSEL_EMPTY_AREA = 0;
inline constexpr drusel_area DRUSEL_STATE_AREA = drusel_area{1} << drusel_area_kind_shift;
inline constexpr drusel_area DRUSEL_LABEL_AREA = drusel_area{2} << drusel_area_kind_shift;
inline constexpr drusel_area DRUSEL_STRING_AREA = drusel_area{3} << drusel_area_kind_shift;

/// A binary area of `size` bytes aligned on 2^(kind-1) (kind 1 to 15).
constexpr drusel_area drusel_aligned_binary_area(uint64_t size, uint64_t kind) {
  return (kind << drusel_area_kind_shift) | (size & drusel_area_size_mask);
}

/// True when the two elements are equal.
using drusel_compare_procedure = bool (*)(const void* element_1, const void* element_2);
/// The element's text, in storage the procedure owns.
using drusel_convert_procedure = const char* (*)(const void* element);
/// Writes the element to the stream.
using drusel_print_procedure = void (*)(FILE* stream, const void* element);

uint64_t DRUSEL_SIZE_AREA_1(drusel_area area);
/// Only this many leading bytes of a field are hashed.
uint64_t DRUSEL_HASH_SIZE_AREA_1(drusel_area area);
uint64_t DRUSEL_ALIGNMENT_AREA_1(drusel_area area);

/// How a hash procedure that is not the library's own is called for a base of
/// this area: 3 (element, hashable size, modulus) for a binary area of natural
/// alignment, 2 (element, modulus) otherwise; the empty area is an error.
int DRUSEL_HASH_ARITY_AREA_1(drusel_area area);

/// For a binary area the reference stays as it is; otherwise an empty reference
/// receives the area's standard procedure and a given one is checked.
void DRUSEL_USE_COMPARE_FUNCTION_AREA_1(drusel_area area, drusel_compare_procedure* procedure);
/// As above; the hash procedure is kept untyped (it takes two or three arguments).
void DRUSEL_USE_HASH_FUNCTION_AREA_1(drusel_area area, drusel_procedure* procedure);
void DRUSEL_USE_CONVERT_FUNCTION_AREA_1(drusel_area area, drusel_convert_procedure* procedure);
void DRUSEL_USE_PRINT_FUNCTION_AREA_1(drusel_area area, drusel_print_procedure* procedure);

/// "0x" and two lower-case hex digits per byte, in one buffer that the next call
/// overwrites; null when that buffer cannot grow. Size 0 is an error.
const char* DRUSEL_CONVERT_BINARY_AREA_1(const void* bytes, uint64_t size);
/// Writes the text of DRUSEL_CONVERT_BINARY_AREA_1 to the stream.
void DRUSEL_PRINT_BINARY_AREA_1(FILE* stream, const void* bytes, uint64_t size);

/// The standard procedures of the empty area.
bool DRUSEL_COMPARE_EMPTY_AREA_1(const void* element_1, const void* element_2);
uint64_t DRUSEL_HASH_EMPTY_AREA_1(const void* element, uint64_t modulus);
const char* DRUSEL_CONVERT_EMPTY_AREA_1(const void* element);
void DRUSEL_PRINT_EMPTY_AREA_1(FILE* stream, const void* element);

/// The standard procedures of the string area, whose element is a word holding
/// the address of a NUL-terminated string.
bool DRUSEL_COMPARE_STRING_AREA_1(const void* element_1, const void* element_2);
uint64_t DRUSEL_HASH_STRING_AREA_1(const void* element, uint64_t modulus);
const char* DRUSEL_CONVERT_STRING_AREA_1(const void* element);
void DRUSEL_PRINT_STRING_AREA_1(FILE* stream, const void* element);
