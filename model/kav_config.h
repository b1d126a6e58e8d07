// Configuration of the translation: the fixed names, prefixes, numbers and
// switches shared by analysis and generation (defined here, inline), the type
// functions (names, number, annotation need, default value) and the lexeme accessors.
#pragma once

#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"
#include "tree/kav_compile_t.h"

// Switches: each fixes which branch of its users runs.
constexpr ADT_BOOL KAV_COMPILE_KAV_GET_PRINT_COMMENT();  ///< true: comments are generated
constexpr ADT_BOOL
KAV_COMPILE_KAV_GET_PRINT_ABSTRACT_TREE_PARAMETERS();  ///< false: no binding numbers printed
constexpr ADT_BOOL
KAV_COMPILE_KAV_GET_FIND_UNUSED_ENTITIES();  ///< true: unused entities are reported
constexpr ADT_BOOL
KAV_COMPILE_KAV_GET_MERGED_MODE_USES_RELEASE_GATE();  ///< true: merged values on the release gate
constexpr ADT_BOOL
KAV_COMPILE_KAV_GET_PAR_UNCONNECTED_GATE();  ///< true: gate removal inspects arguments

// Numbers.
constexpr ADT_NAT KAV_COMPILE_KAV_GET_NB_INDENT_SPACES();  ///< 3 blanks per indentation level
/// The first binding number of kind `kind` (1 variables, 2 entities, 3 instances): `kind` itself.
constexpr ADT_NAT KAV_COMPILE_KAV_GET_INIT_NO(ADT_NAT kind);
constexpr ADT_NAT
KAV_COMPILE_KAV_GET_STEP_NO();  ///< 3: distance of two binding numbers of one kind
constexpr ADT_NAT KAV_COMPILE_KAV_GET_DEFAULT_NO();  ///< 0: no number, no line
constexpr ADT_NAT
KAV_COMPILE_KAV_GET_IO_DEF_NO();  ///< 34: marks parameter variables in a binding list
constexpr ADT_NAT KAV_COMPILE_KAV_GET_CST_DEF_NO();  ///< 35: marks constants in a binding list

// Texts (shared constants; never changed by their users).
constexpr ADT_STRING KAV_COMPILE_KAV_GET_TYPE_LIB();                 ///< "VESK_V1"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_EXTENSION();                ///< ".vesk"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_RESERVED_KEYWORD_PREFIX();  ///< "VESK"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_VESK_PREFIX_TYPE();         ///< "VESK"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_DRUSEL_PREFIX_TYPE();       ///< "DRUSEL_ADT_TYPE"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_CHAN_PREFIX();              ///< "CHANNEL"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_GATE_PREFIX();              ///< "GATE"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_MERGED_GATE_PREFIX();       ///< "G"
/// A new string: "DUMMY_OUT_" followed by `name`.
ADT_STRING KAV_COMPILE_KAV_GET_OUT_UNCONNECTED_PREFIX(ADT_STRING name);
/// A new string: "DUMMY_IN_" followed by `name`.
ADT_STRING KAV_COMPILE_KAV_GET_IN_UNCONNECTED_PREFIX(ADT_STRING name);
constexpr ADT_STRING KAV_COMPILE_KAV_GET_CONVERSION_PREFIX();              ///< "CONV"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_LOCK_GATE();                      ///< "Start"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_RELEASE_GATE();                   ///< "Finish"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_MUTEX_NAME();                     ///< "Mutex"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_LOCK_CHAN_NAME();                 ///< "BLOCK"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_RELEASE_CHAN_NAME();              ///< "None"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_LOCK_TYPE();                      ///< "BLOCK"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_INACTIVE_BLOCKS_PROCESS_NAME();   ///< "SCHEDULED"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_INACTIVE_BLOCKS_VARIABLE_NAME();  ///< "Block"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_UNCONNECTED_ACT_NAME();           ///< "block"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_MEM_PREFIX();                     ///< "BUFFER"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_DEFAULT_NAME();                   ///< ""
constexpr ADT_STRING KAV_COMPILE_KAV_GET_DEFAUT_VESK_ROOT_SYSTEM();        ///< "Main"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_DEFAUT_PLOM_ROOT_PROCESS();       ///< "Main"
constexpr ADT_STRING KAV_COMPILE_KAV_GET_EMPTY_VESK_SYSTEM();              ///< ""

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
inline ADT_STRING KAV_COMPILE_KAV_GET_LEXEME(KAV_IDENTIFIER identifier);
/// The literal's text as stored.
ADT_STRING KAV_COMPILE_KAV_GET_LEXEME(KAV_LITERAL_CONSTANT literal);

// The constant getters are called on every name, number and line the passes
// make, so they are defined here, inline and constant. They return fixed values
// and cannot fail, so they open no call-trace frame of their own: a trace never
// stops inside one.

inline constexpr ADT_BOOL kav_config_on = 1;
inline constexpr ADT_BOOL kav_config_off = 0;

// Each row: the getter's name after KAV_COMPILE_KAV_GET_ and its value.
#define KAV_CONFIG_SWITCHES(ROW)                      \
  ROW(PRINT_COMMENT, kav_config_on)                   \
  ROW(PRINT_ABSTRACT_TREE_PARAMETERS, kav_config_off) \
  ROW(FIND_UNUSED_ENTITIES, kav_config_on)            \
  ROW(MERGED_MODE_USES_RELEASE_GATE, kav_config_on)   \
  ROW(PAR_UNCONNECTED_GATE, kav_config_on)

#define KAV_CONFIG_NUMBERS(ROW) \
  ROW(NB_INDENT_SPACES, 3U)     \
  ROW(STEP_NO, 3U)              \
  ROW(DEFAULT_NO, 0U)           \
  ROW(IO_DEF_NO, 34U)           \
  ROW(CST_DEF_NO, 35U)

#define KAV_CONFIG_TEXTS(ROW)                    \
  ROW(TYPE_LIB, "VESK_V1")                       \
  ROW(EXTENSION, ".vesk")                        \
  ROW(RESERVED_KEYWORD_PREFIX, "VESK")           \
  ROW(VESK_PREFIX_TYPE, "VESK")                  \
  ROW(DRUSEL_PREFIX_TYPE, "DRUSEL_ADT_TYPE")     \
  ROW(CHAN_PREFIX, "CHANNEL")                    \
  ROW(GATE_PREFIX, "GATE")                       \
  ROW(MERGED_GATE_PREFIX, "G")                   \
  ROW(CONVERSION_PREFIX, "CONV")                 \
  ROW(LOCK_GATE, "Start")                        \
  ROW(RELEASE_GATE, "Finish")                    \
  ROW(MUTEX_NAME, "Mutex")                       \
  ROW(LOCK_CHAN_NAME, "BLOCK")                   \
  ROW(RELEASE_CHAN_NAME, "None")                 \
  ROW(LOCK_TYPE, "BLOCK")                        \
  ROW(INACTIVE_BLOCKS_PROCESS_NAME, "SCHEDULED") \
  ROW(INACTIVE_BLOCKS_VARIABLE_NAME, "Block")    \
  ROW(UNCONNECTED_ACT_NAME, "block")             \
  ROW(MEM_PREFIX, "BUFFER")                      \
  ROW(DEFAULT_NAME, "")                          \
  ROW(DEFAUT_VESK_ROOT_SYSTEM, "Main")           \
  ROW(DEFAUT_PLOM_ROOT_PROCESS, "Main")          \
  ROW(EMPTY_VESK_SYSTEM, "")

#define KAV_DEFINE_GETTER(result, name, value)    \
  constexpr result KAV_COMPILE_KAV_GET_##name() { \
    return value;                                 \
  }
#define KAV_DEFINE_SWITCH(name, value) KAV_DEFINE_GETTER(ADT_BOOL, name, value)
#define KAV_DEFINE_NUMBER(name, value) KAV_DEFINE_GETTER(ADT_NAT, name, value)
// One array per text, so that every caller gets the same characters.
#define KAV_DEFINE_TEXT(name, value)                      \
  inline constexpr char kav_config_text_##name[] = value; \
  KAV_DEFINE_GETTER(ADT_STRING, name, kav_config_text_##name)

KAV_CONFIG_SWITCHES(KAV_DEFINE_SWITCH)
KAV_CONFIG_NUMBERS(KAV_DEFINE_NUMBER)
KAV_CONFIG_TEXTS(KAV_DEFINE_TEXT)

constexpr ADT_NAT KAV_COMPILE_KAV_GET_INIT_NO(ADT_NAT kind) {
  return kind;
}

inline ADT_STRING KAV_COMPILE_KAV_GET_LEXEME(KAV_IDENTIFIER identifier) {
  return identifier->lexeme;
}

namespace kav_config {
/// The literal's text as stored: the body of GET_LEXEME, for the writers that
/// run in their caller's frame.
inline ADT_STRING literal_lexeme(KAV_LITERAL_CONSTANT literal) {
  if (literal == nullptr) unexpected_code_reached();
  switch (literal->tag) {
    case KAV_INTEGER_TAG:
      return literal->INTEGER.text;
    case KAV_CHARACTER_TAG:
      return literal->CHARACTER.text;
    case KAV_STRING_TAG:
      return literal->STRING.text;
    case KAV_BOOL_TRUE_TAG:
      return literal->BOOL_TRUE.text;
    case KAV_BOOL_FALSE_TAG:
      return literal->BOOL_FALSE.text;
  }
  unexpected_code_reached();
}
}  // namespace kav_config

#undef KAV_DEFINE_TEXT
#undef KAV_DEFINE_NUMBER
#undef KAV_DEFINE_SWITCH
#undef KAV_DEFINE_GETTER
#undef KAV_CONFIG_TEXTS
#undef KAV_CONFIG_NUMBERS
#undef KAV_CONFIG_SWITCHES
