// Configuration of the translation: the fixed names, prefixes, numbers and
// switches shared by analysis and generation, the type functions (names, number,
// annotation need, default value) and the lexeme accessors.
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

// Switches: each fixes which branch of its users runs.
ADT_BOOL KAV_COMPILE_KAV_GET_PRINT_COMMENT();  ///< true: comments are generated
ADT_BOOL
KAV_COMPILE_KAV_GET_PRINT_ABSTRACT_TREE_PARAMETERS();  ///< false: no binding numbers printed
ADT_BOOL KAV_COMPILE_KAV_GET_FIND_UNUSED_ENTITIES();   ///< true: unused entities are reported
ADT_BOOL
KAV_COMPILE_KAV_GET_MERGED_MODE_USES_RELEASE_GATE();  ///< true: merged values on the release gate
ADT_BOOL KAV_COMPILE_KAV_GET_PAR_UNCONNECTED_GATE();  ///< true: gate removal inspects arguments

// Numbers.
ADT_NAT KAV_COMPILE_KAV_GET_NB_INDENT_SPACES();  ///< 3 blanks per indentation level
/// The first binding number of kind `kind` (1 variables, 2 entities, 3 instances): `kind` itself.
ADT_NAT KAV_COMPILE_KAV_GET_INIT_NO(ADT_NAT kind);
ADT_NAT KAV_COMPILE_KAV_GET_STEP_NO();     ///< 3: distance of two binding numbers of one kind
ADT_NAT KAV_COMPILE_KAV_GET_DEFAULT_NO();  ///< 0: no number, no line
ADT_NAT KAV_COMPILE_KAV_GET_IO_DEF_NO();   ///< 34: marks parameter variables in a binding list
ADT_NAT KAV_COMPILE_KAV_GET_CST_DEF_NO();  ///< 35: marks constants in a binding list

// Texts (shared constants; never changed by their users).
ADT_STRING KAV_COMPILE_KAV_GET_TYPE_LIB();                 ///< "VESK_V1"
ADT_STRING KAV_COMPILE_KAV_GET_EXTENSION();                ///< ".vesk"
ADT_STRING KAV_COMPILE_KAV_GET_RESERVED_KEYWORD_PREFIX();  ///< "VESK"
ADT_STRING KAV_COMPILE_KAV_GET_VESK_PREFIX_TYPE();         ///< "VESK"
ADT_STRING KAV_COMPILE_KAV_GET_DRUSEL_PREFIX_TYPE();       ///< "DRUSEL_ADT_TYPE"
ADT_STRING KAV_COMPILE_KAV_GET_CHAN_PREFIX();              ///< "CHANNEL"
ADT_STRING KAV_COMPILE_KAV_GET_GATE_PREFIX();              ///< "GATE"
ADT_STRING KAV_COMPILE_KAV_GET_MERGED_GATE_PREFIX();       ///< "G"
/// A new string: "DUMMY_OUT_" followed by `name`.
ADT_STRING KAV_COMPILE_KAV_GET_OUT_UNCONNECTED_PREFIX(ADT_STRING name);
/// A new string: "DUMMY_IN_" followed by `name`.
ADT_STRING KAV_COMPILE_KAV_GET_IN_UNCONNECTED_PREFIX(ADT_STRING name);
ADT_STRING KAV_COMPILE_KAV_GET_CONVERSION_PREFIX();              ///< "CONV"
ADT_STRING KAV_COMPILE_KAV_GET_LOCK_GATE();                      ///< "Start"
ADT_STRING KAV_COMPILE_KAV_GET_RELEASE_GATE();                   ///< "Finish"
ADT_STRING KAV_COMPILE_KAV_GET_MUTEX_NAME();                     ///< "Mutex"
ADT_STRING KAV_COMPILE_KAV_GET_LOCK_CHAN_NAME();                 ///< "BLOCK"
ADT_STRING KAV_COMPILE_KAV_GET_RELEASE_CHAN_NAME();              ///< "None"
ADT_STRING KAV_COMPILE_KAV_GET_LOCK_TYPE();                      ///< "BLOCK"
ADT_STRING KAV_COMPILE_KAV_GET_INACTIVE_BLOCKS_PROCESS_NAME();   ///< "SCHEDULED"
ADT_STRING KAV_COMPILE_KAV_GET_INACTIVE_BLOCKS_VARIABLE_NAME();  ///< "Block"
ADT_STRING KAV_COMPILE_KAV_GET_UNCONNECTED_ACT_NAME();           ///< "block"
ADT_STRING KAV_COMPILE_KAV_GET_MEM_PREFIX();                     ///< "BUFFER"
ADT_STRING KAV_COMPILE_KAV_GET_DEFAULT_NAME();                   ///< ""
ADT_STRING KAV_COMPILE_KAV_GET_DEFAUT_VESK_ROOT_SYSTEM();        ///< "Main"
ADT_STRING KAV_COMPILE_KAV_GET_DEFAUT_PLOM_ROOT_PROCESS();       ///< "Main"
ADT_STRING KAV_COMPILE_KAV_GET_EMPTY_VESK_SYSTEM();              ///< ""

// Made values: a new node on every call.
/// Lexeme "", file "" and line 0: the identifier without position.
KAV_IDENTIFIER KAV_COMPILE_KAV_GET_DEFAULT_ID();
/// The default identifier with binding number 0.
KAV_VARIABLE KAV_COMPILE_KAV_GET_DEFAULT_VARIABLE();
/// The named type "block" (file "", line 0, type number 0) of activation parameters.
KAV_TYPE KAV_COMPILE_KAV_GET_ACTIVATION_TYPE();

// Type functions.
/// The Vesk name: "bool", "nat", ..., or the lexeme of a named type.
ADT_STRING KAV_COMPILE_KAV_GET_TYPE_NAME(KAV_TYPE type);
/// The Plom name: "Bool", "Nat8", "Nat16", "Nat", "Int8", "Int16", "Int", "char",
/// "string", or the lexeme of a named type.
ADT_STRING KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(KAV_TYPE type);
/// 0 for a predefined type, the type number of a named type.
ADT_NAT KAV_COMPILE_KAV_GET_TYPE_NO(KAV_TYPE type);
/// Whether generated values of the type carry a type annotation.
ADT_BOOL KAV_COMPILE_KAV_GET_FORCE_TYPE(KAV_TYPE type);
/// A new literal (file "", line 0): "false" for bool, "0" for the number types,
/// '\000' for char, the empty string for string; for a named type the unknown
/// default value is reported on its identifier and the empty string returned.
KAV_LITERAL_CONSTANT KAV_COMPILE_KAV_GET_TYPE_DEFAULT_VALUE(KAV_TYPE type);

// Lexeme accessors.
ADT_STRING KAV_COMPILE_KAV_GET_LEXEME(KAV_IDENTIFIER identifier);
/// The literal's text as stored.
ADT_STRING KAV_COMPILE_KAV_GET_LEXEME(KAV_LITERAL_CONSTANT literal);
