// Configuration of the translation: the made values, the type functions (one
// row per predefined type) and the lexeme accessors; the constant getters are
// defined inline in the header.
#include "model/kav_config.h"

#include <array>

#include "model/kav_errors.h"
#include "runtime/ostrel_except.h"

namespace {

// ADT_BOOL is a number, not a C++ bool, so the rows and the type functions use these two values;
// callers elsewhere test such results with == 1.
constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;

// Each prefix goes in front of a caller's name: "DUMMY_OUT_" and "x" give "DUMMY_OUT_x".
constexpr char kOutUnconnectedPrefix[] = "DUMMY_OUT_";
constexpr char kInUnconnectedPrefix[] = "DUMMY_IN_";
constexpr char kActivationTypeName[] = "block";

// Texts of the default values.
constexpr char kFalseText[] = "false";
// Shared by the six number types; the literal made from it carries the integer tag but not the
// width of the type.
constexpr char kZeroText[] = "0";
// The character of code 0, written as Vesk writes characters (quotes included).
constexpr char kNulCharacterText[] = "'\\000'";
constexpr char kEmptyText[] = "";

// Which literal constructor makes the default value of a type. The nine rows need only four kinds,
// since the six number types share one.
enum class default_kind { boolean, integer, character, string };

// One row of the table below. The table's length is KAV_TYPE_TAG, not the number of rows written,
// so a new predefined tag without its row would still compile and leave a last row with null
// names.
struct predefined_type {
  const char* vesk_name;
  const char* plom_name;
  // kTrue for the six number types; bool, char and string go without annotation.
  ADT_BOOL force_type;
  default_kind default_value;
};

// Indexed by the tag of the predefined type (KAV_BASIC_TYPE_BOOL_TAG to
// KAV_BASIC_TYPE_STRING_TAG).
constexpr std::array<predefined_type, KAV_TYPE_TAG> kPredefinedTypes = {{
    {"bool", "Bool", kFalse, default_kind::boolean},
    {"nat", "Nat8", kTrue, default_kind::integer},
    {"nat16", "Nat16", kTrue, default_kind::integer},
    {"nat32", "Nat", kTrue, default_kind::integer},
    {"int", "Int8", kTrue, default_kind::integer},
    {"int16", "Int16", kTrue, default_kind::integer},
    {"int32", "Int", kTrue, default_kind::integer},
    {"char", "char", kFalse, default_kind::character},
    {"string", "string", kFalse, default_kind::string},
}};

/// The row of a predefined type; null for a named type; stops on any other tag.
const predefined_type* predefined_row(KAV_TYPE type) {
  // Tested before the tag is read, so a null type stops here and is not dereferenced.
  if (type == nullptr) unexpected_code_reached();
  // KAV_TYPE_TAG is both the tag of named types and the length of the table, so a tag below it has
  // a row. This holds only while the named type's tag follows the predefined ones.
  if (type->tag < KAV_TYPE_TAG) return &kPredefinedTypes[type->tag];
  if (type->tag != KAV_TYPE_TAG) unexpected_code_reached();
  return nullptr;
}

}  // namespace

// An empty name is accepted and gives the bare prefix.
ADT_STRING KAV_COMPILE_KAV_GET_OUT_UNCONNECTED_PREFIX(ADT_STRING name) {
  ostrel_frame frame(__func__);
  return ADT_CONCAT_STRING(kOutUnconnectedPrefix, name);
}

ADT_STRING KAV_COMPILE_KAV_GET_IN_UNCONNECTED_PREFIX(ADT_STRING name) {
  ostrel_frame frame(__func__);
  return ADT_CONCAT_STRING(kInUnconnectedPrefix, name);
}

// Made with the same default name and number getters that the default literals use for their
// position, so all of them agree on what having no position means.
KAV_IDENTIFIER KAV_COMPILE_KAV_GET_DEFAULT_ID() {
  ostrel_frame frame(__func__);
  return KAV_ADT_IDENTIFIER(KAV_COMPILE_KAV_GET_DEFAULT_NAME(), KAV_COMPILE_KAV_GET_DEFAULT_NAME(),
                            KAV_COMPILE_KAV_GET_DEFAULT_NO());
}

KAV_VARIABLE KAV_COMPILE_KAV_GET_DEFAULT_VARIABLE() {
  ostrel_frame frame(__func__);
  return KAV_ADT_VARIABLE(KAV_COMPILE_KAV_GET_DEFAULT_ID(), KAV_COMPILE_KAV_GET_DEFAULT_NO());
}

// This is a named type, not a predefined one: the type functions find no row for it, so its name
// comes from the identifier, "block", and its force flag is kTrue.
KAV_TYPE KAV_COMPILE_KAV_GET_ACTIVATION_TYPE() {
  ostrel_frame frame(__func__);
  KAV_IDENTIFIER name = KAV_ADT_IDENTIFIER(kActivationTypeName, KAV_COMPILE_KAV_GET_DEFAULT_NAME(),
                                           KAV_COMPILE_KAV_GET_DEFAULT_NO());
  return KAV_ADT_TYPE(name, KAV_COMPILE_KAV_GET_DEFAULT_NO());
}

// Without a row the tag is known to be KAV_TYPE_TAG, which is what makes reading the TYPE member
// valid. The functions below rely on the same rule.
ADT_STRING KAV_COMPILE_KAV_GET_TYPE_NAME(KAV_TYPE type) {
  ostrel_frame frame(__func__);
  const predefined_type* row = predefined_row(type);
  return row != nullptr ? row->vesk_name : type->TYPE.name->lexeme;
}

ADT_STRING KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(KAV_TYPE type) {
  ostrel_frame frame(__func__);
  const predefined_type* row = predefined_row(type);
  return row != nullptr ? row->plom_name : type->TYPE.name->lexeme;
}

ADT_NAT KAV_COMPILE_KAV_GET_TYPE_NO(KAV_TYPE type) {
  ostrel_frame frame(__func__);
  const predefined_type* row = predefined_row(type);
  return row != nullptr ? KAV_COMPILE_KAV_GET_DEFAULT_NO() : type->TYPE.No;
}

// A named type is always annotated, as it has no row that could say otherwise.
ADT_BOOL KAV_COMPILE_KAV_GET_FORCE_TYPE(KAV_TYPE type) {
  ostrel_frame frame(__func__);
  const predefined_type* row = predefined_row(type);
  return row != nullptr ? row->force_type : kTrue;
}

KAV_LITERAL_CONSTANT KAV_COMPILE_KAV_GET_TYPE_DEFAULT_VALUE(KAV_TYPE type) {
  ostrel_frame frame(__func__);
  ADT_STRING file = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  ADT_NAT line = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  const predefined_type* row = predefined_row(type);
  if (row == nullptr) {
    // The error is counted on each call. A valid literal is still returned, so the caller can go
    // on without a null test.
    KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_DEFAULT_VALUE(type->TYPE.name);
    return KAV_ADT_STRING_LITERAL_CONSTANT(kEmptyText, file, line);
  }
  // There is no default case: a kind added to the enum without a case here falls out of the switch
  // and stops at the end of the function.
  switch (row->default_value) {
    case default_kind::boolean:
      return KAV_ADT_BOOL_FALSE_LITERAL_CONSTANT(kFalseText, file, line);
    case default_kind::integer:
      return KAV_ADT_INTEGER_LITERAL_CONSTANT(kZeroText, file, line);
    case default_kind::character:
      return KAV_ADT_CHARACTER_LITERAL_CONSTANT(kNulCharacterText, file, line);
    case default_kind::string:
      return KAV_ADT_STRING_LITERAL_CONSTANT(kEmptyText, file, line);
  }
  unexpected_code_reached();
}

ADT_STRING KAV_COMPILE_KAV_GET_LEXEME(KAV_LITERAL_CONSTANT literal) {
  // Opens the trace frame and leaves the choice by tag to the header function, which other writers
  // call without a frame of their own.
  ostrel_frame frame(__func__);
  return kav_config::literal_lexeme(literal);
}
