// Hash functions of the storage library: eight functions over byte areas, their
// variants for states and labels, a string hash, the prime test that sizes hash
// arrays, and how a table must call a given hash procedure. Results lie below the
// caller's modulus.
#pragma once

#include <cstdint>

#include "storage/drusel_procedure.h"

/// A hash procedure called as (element, modulus).
using drusel_hash_2_procedure = uint64_t (*)(const void* element, uint64_t modulus);
/// A hash procedure called as (element, hashable size, modulus).
using drusel_hash_3_procedure = uint64_t (*)(const void* element, uint64_t size, uint64_t modulus);

/// Hashes of the `size` bytes at `bytes`, below `modulus`. Size 0 and modulus 0
/// are argument errors.
uint64_t DRUSEL_0_HASH(const void* bytes, uint64_t size, uint64_t modulus);
uint64_t DRUSEL_1_HASH(const void* bytes, uint64_t size, uint64_t modulus);
uint64_t DRUSEL_2_HASH(const void* bytes, uint64_t size, uint64_t modulus);
uint64_t DRUSEL_3_HASH(const void* bytes, uint64_t size, uint64_t modulus);
uint64_t DRUSEL_4_HASH(const void* bytes, uint64_t size, uint64_t modulus);
uint64_t DRUSEL_5_HASH(const void* bytes, uint64_t size, uint64_t modulus);
/// Reads the area in aligned 8-byte words; the final rotation by the address's
/// offset within its word undoes the offset, so the value is the same wherever
/// the bytes lie.
uint64_t DRUSEL_6_HASH(const void* bytes, uint64_t size, uint64_t modulus);
uint64_t DRUSEL_7_HASH(const void* bytes, uint64_t size, uint64_t modulus);

/// DRUSEL_HASH_STATE of the graph interface.
uint64_t DRUSEL_STATE_0_HASH(const void* state, uint64_t modulus);
/// DRUSEL_n_HASH over the graph interface's hashable state size.
uint64_t DRUSEL_STATE_1_HASH(const void* state, uint64_t modulus);
uint64_t DRUSEL_STATE_2_HASH(const void* state, uint64_t modulus);
uint64_t DRUSEL_STATE_3_HASH(const void* state, uint64_t modulus);
uint64_t DRUSEL_STATE_4_HASH(const void* state, uint64_t modulus);
uint64_t DRUSEL_STATE_5_HASH(const void* state, uint64_t modulus);
uint64_t DRUSEL_STATE_6_HASH(const void* state, uint64_t modulus);
uint64_t DRUSEL_STATE_7_HASH(const void* state, uint64_t modulus);

/// DRUSEL_HASH_LABEL of the graph interface.
uint64_t DRUSEL_LABEL_0_HASH(const void* label, uint64_t modulus);
/// DRUSEL_n_HASH over the graph interface's hashable label size.
uint64_t DRUSEL_LABEL_1_HASH(const void* label, uint64_t modulus);
uint64_t DRUSEL_LABEL_2_HASH(const void* label, uint64_t modulus);
uint64_t DRUSEL_LABEL_3_HASH(const void* label, uint64_t modulus);
uint64_t DRUSEL_LABEL_4_HASH(const void* label, uint64_t modulus);
uint64_t DRUSEL_LABEL_5_HASH(const void* label, uint64_t modulus);
uint64_t DRUSEL_LABEL_6_HASH(const void* label, uint64_t modulus);
uint64_t DRUSEL_LABEL_7_HASH(const void* label, uint64_t modulus);

/// Hash of a NUL-terminated string; 0 for the empty string. The modulus must not be 0.
uint64_t DRUSEL_STRING_0_HASH(const char* string, uint64_t modulus);

/// Whether `n` has no divisor from 2 to its square root (so 0, 1 and 2 count as prime).
bool DRUSEL_IS_PRIME(uint64_t n);

/// How the library's own hash procedures are called: 2 for (element, modulus),
/// 3 for (element, size, modulus), 0 for a procedure that is not the library's.
int DRUSEL_ARITY_HASH(drusel_procedure procedure);
