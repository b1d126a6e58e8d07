// Diagnostics of the analysis: the layout shared by every error and warning
// (header, text, end step that counts it), every message function, and the
// checks over a finished binding list that decide several of these messages.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

// ---------------------------------------------------------------------------
// Layout: header and end steps. A header with a position writes
// "** [file " : "]KIND at line N", or "** KIND " when the file name is empty
// and the line 0; the file name appears only when it ends with ".vesk". Then a
// new line and eight blanks. The end step writes two new lines and counts.

void KAV_COMPILE_KAV_PRINT_ERROR_HEADER(ADT_NAT line, ADT_STRING file);
void KAV_COMPILE_KAV_PRINT_ERROR_HEADER();
/// Opens the warning (hidden with -warning) before writing anything.
void KAV_COMPILE_KAV_PRINT_WARNING_HEADER(ADT_NAT line, ADT_STRING file);
void KAV_COMPILE_KAV_PRINT_WARNING_HEADER();
void KAV_COMPILE_KAV_PRINT_ERROR_END();
/// Counts the warning, then restores the stream a hidden warning replaced.
void KAV_COMPILE_KAV_PRINT_WARNING_END();

// ---------------------------------------------------------------------------
// Declarations, literals, signals and blocks.

/// "identifier x was not declared"; nothing (not even counted) for an
/// identifier with an empty file name.
void KAV_COMPILE_KAV_PRINT_ERROR(KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_ID(KAV_IDENTIFIER identifier, KAV_IDENTIFIER earlier);
void KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_CASE_ID(KAV_IDENTIFIER identifier,
                                                   KAV_IDENTIFIER earlier);
void KAV_COMPILE_KAV_PRINT_ERROR_WRONG_PROGRAM_NAME(KAV_IDENTIFIER program);
void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_LITERAL(KAV_LITERAL_CONSTANT literal);
void KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_LITERAL(KAV_LITERAL_CONSTANT low,
                                                   KAV_LITERAL_CONSTANT high);
void KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT(KAV_IDENTIFIER identifier);
/// Positioned at the signal's first variable; positionless for an empty list.
void KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL(KAV_COM_VARIABLE_LIST signal);
void KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_ACT(KAV_VARIABLE activation);
void KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_LOOP(KAV_COM_VARIABLE_LIST signal);
void KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_ACT_LOOP(KAV_VARIABLE activation);
void KAV_COMPILE_KAV_PRINT_ERROR_INPUT(KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_ERROR_OUTPUT(KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_ERROR_NO_COM(KAV_COM_VARIABLE_LIST signal);
void KAV_COMPILE_KAV_PRINT_ERROR_NO_ACT(KAV_VARIABLE activation);
void KAV_COMPILE_KAV_PRINT_ERROR_NO_ANY(KAV_VARIABLE variable);
void KAV_COMPILE_KAV_PRINT_ERROR_NO_SELECT();
void KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_POS(KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_ERROR_EXTERNAL_BLOCK(KAV_IDENTIFIER block);
void KAV_COMPILE_KAV_PRINT_ERROR_CASE_NB_PATTERNS(KAV_PATTERN_LIST patterns);
void KAV_COMPILE_KAV_PRINT_ERROR_UNUSED_SIGNAL(KAV_IDENTIFIER entity);
void KAV_COMPILE_KAV_PRINT_ERROR_ENUM(KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_ERROR_TYPE_LITERAL_CONSTANT(KAV_UNARY_EXPRESSION bound,
                                                       KAV_IDENTIFIER type);
void KAV_COMPILE_KAV_PRINT_ERROR_CASE_LITERAL_CONSTANT(KAV_UNARY_EXPRESSION pattern);
/// Nothing for an identifier with an empty file name.
void KAV_COMPILE_KAV_PRINT_ERROR_UNUSED_ID(KAV_IDENTIFIER identifier);
/// Warning "identifier x was declared but not used"; nothing for an identifier
/// with an empty file name.
void KAV_COMPILE_KAV_PRINT_WARNING(KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_WARNING_NO_SIGNAL(KAV_IDENTIFIER entity);
void KAV_COMPILE_KAV_PRINT_WARNING_UNUSED_SIGNAL_VAR(KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_WARNING_VAR_OUTSIDE_SIGNAL(KAV_IDENTIFIER identifier);

// ---------------------------------------------------------------------------
// Checks over a binding list (newest entry at the head). Entries are handled
// from the oldest to the newest, so messages come in declaration order.

/// The entries of a binding list from the oldest to the newest (the list read
/// from its tail): the form in which a scope's table hands its entries to the
/// checks without making the list.
using KAV_BINDING_ENTRIES = std::vector<KAV_TYPE_TUPLE_ID_NO>;

/// Duplicate-name errors: each entry against the entries older than it.
void KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(KAV_BINDING_LIST list);
void KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(const KAV_BINDING_ENTRIES& entries);
/// A hash of a name under which names equal but for letter case fall
/// together (FNV-1a over the bytes with the bit that tells a lower-case letter
/// from its upper case dropped).
/// Inline: the identifier table hashes every name it looks up with it.
inline std::uint32_t kav_folded_name_hash(ADT_STRING name) {
  constexpr std::uint32_t kOffset = 2166136261U;
  constexpr std::uint32_t kPrime = 16777619U;
  constexpr unsigned char kCaseBit = 'a' - 'A';
  std::uint32_t hash = kOffset;
  for (; *name != '\0'; ++name)
    hash = (hash ^ (static_cast<unsigned char>(*name) & ~kCaseBit)) * kPrime;
  return hash;
}
/// An entry as the duplicate check reads it when the caller keeps it beside
/// the entry: the entry's lexeme and its kav_folded_name_hash.
struct kav_duplicate_key {
  ADT_STRING name;
  std::uint32_t hash;
};
/// The same check for entries that all have the same `No_Liste`, `keys[i]`
/// being the key of `entries[i]`: the entries and their identifiers are read
/// only for the messages.
void KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(const KAV_BINDING_ENTRIES& entries,
                                        const std::vector<kav_duplicate_key>& keys);
/// One step of the duplicate check: `entry` against `older`, walked from its head.
void KAV_COMPILE_KAV_COMPARE_ID(KAV_TYPE_TUPLE_ID_NO entry, KAV_BINDING_LIST older);
/// Unused and undeclared messages.
void KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(KAV_BINDING_LIST list, ADT_BOOL as_error,
                                          ADT_BOOL check_all, ADT_BOOL skip_undeclared);
void KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(const KAV_BINDING_ENTRIES& entries, ADT_BOOL as_error,
                                          ADT_BOOL check_all, ADT_BOOL skip_undeclared);
/// At most one "a signal has not been used in entity" error.
void KAV_COMPILE_KAV_CHECK_UNUSED_SIGNAL(KAV_BINDING_LIST list, KAV_IDENTIFIER entity);
void KAV_COMPILE_KAV_CHECK_UNUSED_SIGNAL(const KAV_BINDING_ENTRIES& entries, KAV_IDENTIFIER entity);
/// Bound checks of an array or range type; returns the number of elements in
/// decimal, or "0" when a bound is wrong.
ADT_STRING KAV_COMPILE_KAV_CHECK_ARRAY_RANGE(KAV_UNARY_EXPRESSION low, KAV_UNARY_EXPRESSION high,
                                             KAV_IDENTIFIER type);

// ---------------------------------------------------------------------------
// Arguments and channels. E is the instantiated or called definition, I the
// instance; `call` is true for a call inside a block.

void KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT_ARGUMENTS(KAV_IDENTIFIER entity, KAV_IDENTIFIER instance,
                                                    ADT_BOOL call);
void KAV_COMPILE_KAV_PRINT_ERROR_NO_CONSTANT_ARGUMENTS(KAV_IDENTIFIER entity,
                                                       KAV_IDENTIFIER instance, ADT_BOOL call);
void KAV_COMPILE_KAV_PRINT_ERROR_ENTITY_ARGUMENTS(KAV_IDENTIFIER entity, KAV_IDENTIFIER instance,
                                                  ADT_BOOL call);
void KAV_COMPILE_KAV_PRINT_ERROR_ARGUMENTS(KAV_IDENTIFIER entity, KAV_IDENTIFIER instance,
                                           ADT_BOOL call);
void KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_ARGUMENTS(KAV_IDENTIFIER entity, KAV_IDENTIFIER instance,
                                                   ADT_BOOL call);
void KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_PARAMETER(KAV_IDENTIFIER instance,
                                                         KAV_IDENTIFIER entity, ADT_BOOL call);
void KAV_COMPILE_KAV_PRINT_ERROR_WRONG_IO_CHANNEL(KAV_IDENTIFIER instance,
                                                  KAV_BASIC_ARGUMENT_LIST found,
                                                  ADT_BOOL expected_input, KAV_IDENTIFIER entity,
                                                  ADT_BOOL call);
void KAV_COMPILE_KAV_PRINT_ERROR_WRONG_IO_ARGUMENT(KAV_IDENTIFIER instance, KAV_ARGUMENT found,
                                                   ADT_BOOL expected_input, KAV_IDENTIFIER entity,
                                                   ADT_BOOL call);
void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_ARGUMENT(KAV_IDENTIFIER instance, KAV_ARGUMENT argument,
                                                     KAV_IDENTIFIER entity, ADT_BOOL call);
void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CONST_ARG(KAV_IDENTIFIER alias);
void KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_USED_NETWORK_VAR(KAV_IDENTIFIER parameter, ADT_NAT count);
void KAV_COMPILE_KAV_PRINT_ERROR_NO_INDEPENDENT_ENTITY();
void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CHANNEL_IN_SYSTEM(KAV_IDENTIFIER instance,
                                                              KAV_VAR_LIST channel,
                                                              KAV_IDENTIFIER entity, ADT_BOOL call);

// ---------------------------------------------------------------------------
// Types.

/// Positioned at the list's first variable; nothing at all for an empty list.
void KAV_COMPILE_KAV_PRINT_ERROR_TYPE_EXPECTED(KAV_VARIABLE_LIST parameters,
                                               KAV_IDENTIFIER environment, ADT_BOOL missing);
void KAV_COMPILE_KAV_PRINT_ERROR_TYPE_ALREADY_DECLARED(KAV_TYPE type, KAV_IDENTIFIER environment);
void KAV_COMPILE_KAV_PRINT_ERROR_RECORD_FIELD(KAV_IDENTIFIER field, KAV_TYPE type);
void KAV_COMPILE_KAV_PRINT_ERROR_ARRAY(KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_ERROR_LITERAL_CST(KAV_LITERAL_CONSTANT literal, KAV_TYPE expected);
void KAV_COMPILE_KAV_PRINT_ERROR_BINARY_OPERATOR_TYPE(KAV_BINARY_OPERATOR op, KAV_TYPE type,
                                                      KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_ERROR_UNARY_OPERATOR_TYPE(KAV_UNARY_OPERATOR op, KAV_TYPE type,
                                                     KAV_IDENTIFIER identifier);
/// ". Expected type(s): " and the list follow only when `expected` is not empty.
void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_TYPE(KAV_TYPE found, KAV_IDENTIFIER identifier,
                                                 KAV_TYPE_LIST expected);
void KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_ARGUMENTS_CAST(KAV_IDENTIFIER type);
void KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_PREDEFINED_FUNCTION(KAV_IDENTIFIER function);
void KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_DEFAULT_VALUE(KAV_IDENTIFIER type);
void KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_NB_ARG_TYPE(KAV_IDENTIFIER type);
void KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_CONSTRUCTOR_TYPE(KAV_IDENTIFIER type,
                                                            KAV_TYPE argument_type);
void KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(KAV_TYPE type, KAV_IDENTIFIER identifier);
void KAV_COMPILE_KAV_PRINT_ERROR_RECURSIVE_TYPE(KAV_IDENTIFIER record);
void KAV_COMPILE_KAV_PRINT_WARNING_TYPE_NOT_FOUND(KAV_IDENTIFIER identifier);

// ---------------------------------------------------------------------------
// Root system, mode and internal error.

void KAV_COMPILE_KAV_PRINT_ERROR_SYNCHRONOUS();
void KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_ROOT_PROCESS(ADT_STRING system);
void KAV_COMPILE_KAV_PRINT_WARNING_UNKNOWN_ROOT_PROCESS(ADT_STRING system);
/// "internal error #N": a state the logic does not expect; counted as an error,
/// and processing goes on.
void KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(ADT_NAT number);
