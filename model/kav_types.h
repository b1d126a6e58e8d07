// Type look-up and comparison: type equality, the base type of a range, look-up
// of types in the program's type tables by number and by name (newest entry
// first, through indexes kept per table), and the type checks with their messages.
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// A predefined type equals only the same predefined type; a named type equals a
/// named type with the same number and the byte-equal name.
ADT_BOOL KAV_COMPILE_KAV_COMPARE_TYPES(KAV_TYPE first, KAV_TYPE second);

/// Some element of `types` is equal to `type`.
ADT_BOOL KAV_COMPILE_KAV_IS_TYPE_IN_LIST(KAV_TYPE_LIST types, KAV_TYPE type);

/// Walks `entries` from the head and puts at the head of `result` every entry
/// whose type is not in `types` (so the kept entries come out reversed).
void KAV_COMPILE_KAV_GET_EXTERN_TYPE_LIST(KAV_MEM_LIST entries, KAV_TYPE_LIST types,
                                          KAV_MEM_LIST& result);

/// nat, nat16, nat32 give nat32; int, int16, int32 give int32; any other type
/// gives bool after an internal error (73 bool, 74 char, 75 string, 76 named).
KAV_TYPE KAV_COMPILE_KAV_GET_RANGE_TYPE(KAV_TYPE type);

/// The base type of a range with these bounds: nat32 or int32 for two integer
/// literals (int32 when the low bound has a minus sign), bool when a bound is no
/// literal, bool and an internal error (26 to 33) for other literal kinds.
KAV_TYPE KAV_COMPILE_KAV_FIND_RANGE_TYPE(KAV_UNARY_EXPRESSION low, KAV_UNARY_EXPRESSION high);

/// The type of the newest entry of `table` whose `No` is `number`. Not found:
/// `found` false, type bool, and, when `number` is not 0 and `report` is true, the
/// unknown-type error on `identifier`.
void KAV_COMPILE_KAV_FIND_TYPE_ID(ADT_NAT number, KAV_MEM_LIST table, ADT_BOOL report,
                                  KAV_IDENTIFIER identifier, ADT_BOOL& found, KAV_TYPE& type);

/// As KAV_COMPILE_KAV_FIND_TYPE_ID, without report.
void KAV_COMPILE_KAV_FIND_TYPE_BY_NO(ADT_NAT number, KAV_MEM_LIST table, ADT_BOOL& found,
                                     KAV_TYPE& type);

/// The newest entry whose variable name is `name` and, when `type_number` is not
/// 0, whose `No` is `type_number`: its type, its `No`, and as `index` its
/// `Extra_Name` read as a decimal natural (0 when it is no such number). Not
/// found: false, bool, 0, 0.
void KAV_COMPILE_KAV_FIND_TYPE_BY_NAME(ADT_STRING name, ADT_NAT type_number, KAV_MEM_LIST table,
                                       ADT_BOOL& found, KAV_TYPE& type, ADT_NAT& number,
                                       ADT_NAT& index);
/// What KAV_COMPILE_KAV_FIND_TYPE_BY_NAME gives for the entry it found.
void KAV_COMPILE_KAV_GET_TYPE_MEM_VALUES(KAV_TYPE_MEM entry, KAV_TYPE& type, ADT_NAT& number,
                                         ADT_NAT& index);

/// True when `type` is one of `expected`; otherwise the unexpected-type error on
/// `identifier`, quoting `message_types`.
ADT_BOOL KAV_COMPILE_KAV_CHECK_EXPECTED_TYPE(KAV_TYPE type, KAV_TYPE_LIST expected,
                                             KAV_TYPE_LIST message_types,
                                             KAV_IDENTIFIER identifier);

/// True when `type` is one of `candidates`; otherwise the unknown-type error.
ADT_BOOL KAV_COMPILE_KAV_CHECK_EXISTING_TYPE(KAV_TYPE type, KAV_TYPE_LIST candidates,
                                             KAV_IDENTIFIER identifier);

/// A predefined type is checked against `expected`; a named type must first
/// exist (among `candidates`, or as the entry of its number in `table`) and is
/// then checked against `expected`.
ADT_BOOL KAV_COMPILE_KAV_CHECK_TYPE(KAV_TYPE type, KAV_TYPE_LIST expected, KAV_TYPE_LIST candidates,
                                    KAV_IDENTIFIER identifier, KAV_MEM_LIST table);

/// KAV_COMPILE_KAV_CHECK_TYPE against the one type `expected`; its one-element
/// list is made only for a message.
ADT_BOOL KAV_COMPILE_KAV_CHECK_ONE_TYPE(KAV_TYPE type, KAV_TYPE expected, KAV_TYPE_LIST candidates,
                                        KAV_IDENTIFIER identifier, KAV_MEM_LIST table);

/// KAV_COMPILE_KAV_CHECK_TYPE with an identifier made from the literal's text,
/// file and line.
ADT_BOOL KAV_COMPILE_KAV_CHECK_TYPE_LITERAL(KAV_TYPE type, KAV_TYPE_LIST expected,
                                            KAV_TYPE_LIST candidates, KAV_LITERAL_CONSTANT literal,
                                            KAV_MEM_LIST table);
