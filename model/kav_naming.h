// Output and naming helpers shared by the model printer, the diagnostics and the
// generation: indentation, comments, the fixed Plom pragmas, names made from
// prefixes, the variable test on binding numbers and the printing of small parts.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "model/kav_config.h"
#include "runtime/kav_output.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

// Layout and comments; everything is written to the current output stream.
// The indentation and the line end come with every generated line, so they are
// inline shims over the stream without frames of their own.
namespace kav_layout {
/// A run of blanks written as one piece for an indentation (its head for a
/// shorter one).
inline constexpr char kBlanks[] =
    "                                                                ";
inline constexpr ADT_NAT kMaxBlanks = sizeof(kBlanks) - 1;
inline constexpr char kNewLine[] = "\n";
/// `blanks` blanks, in pieces of at most kMaxBlanks.
void write_blanks(ADT_NAT blanks);
}  // namespace kav_layout

/// `level` times the indentation width in blanks. With room for a whole run in
/// the stream's buffer the run is copied there at its fixed length and the put
/// pointer moved past the blanks wanted only; the rest of the copy lies in the
/// free room, where the next writes go.
inline void KAV_COMPILE_KAV_PRINT_INDENT(ADT_NAT level) {
  static const ADT_NAT spaces = KAV_COMPILE_KAV_GET_NB_INDENT_SPACES();
  const ADT_NAT blanks = level * spaces;
  FILE* out = kav_output_stream::buffered;
  if (blanks <= kav_layout::kMaxBlanks) [[likely]] {
    char* put = kav_output_stream::put_pointer(out);
    if (kav_output_stream::room_end(out) - put >= std::ptrdiff_t{kav_layout::kMaxBlanks})
        [[likely]] {
      std::memcpy(put, kav_layout::kBlanks, kav_layout::kMaxBlanks);
      kav_output_stream::put_pointer(out) = put + blanks;
      return;
    }
  }
  kav_layout::write_blanks(blanks);
}
inline void KAV_COMPILE_KAV_PRINT_NEW_LINE() {
  KAV_WRITE_STRING(kav_layout::kNewLine);
}
// The comment texts are views, so that a fixed text passed by its caller
// comes with the length the compiler knows and is copied without a look for
// its end.
/// "(* " text " *)" and a new line, without indentation, when comments are on.
void KAV_COMPILE_KAV_PRINT_COMMENT(std::string_view text);
/// KAV_COMPILE_KAV_PRINT_COMMENT of the text made of `pieces` in order, each
/// written as it is instead of being joined first.
void KAV_COMPILE_KAV_PRINT_COMMENT_PIECES(std::initializer_list<std::string_view> pieces);
/// Indentation `level`, "-- " text and a new line, when comments are on.
void KAV_COMPILE_KAV_PRINT_LINE_COMMENT(ADT_NAT level, std::string_view text);
/// The comment "Pragmas definition", then the lines "!nat_bits 32" and "!int_bits 32".
void KAV_COMPILE_KAV_PRINT_PRAGMAS();
/// with "!=", "==", "<", "<=", ">", ">=" (and , "get", "set" with accessors); no line end.
void KAV_COMPILE_KAV_PRINT_PREDEFINIED_OPERATORS(ADT_BOOL with_accessors);
/// A new line, indentation 1, "!plom " or "!c ", the implementing name in double
/// quotes and a new line (Vesk notation).
void KAV_COMPILE_KAV_PRINT_EXTERNAL_PRAGMA(KAV_EXTERNAL_PRAGMA pragma);

// Names: every result is a new string.
/// The `pieces` joined into one new string, made at once (as ADT_CONCAT_STRING
/// of them one after the other would make it, without the texts between).
ADT_STRING kav_joined_text(std::initializer_list<std::string_view> pieces);
/// prefix "_" name; the name alone when the prefix is empty.
ADT_STRING KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(ADT_STRING prefix, ADT_STRING name);
/// "_" first second.
ADT_STRING KAV_COMPILE_KAV_MAKE_AND_ADD_NAME(ADT_STRING first, ADT_STRING second);
/// "VESK_" name.
ADT_STRING KAV_COMPILE_KAV_MAKE_RESERVED_NAME(ADT_STRING name);
/// Writes what KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX gives, without making it.
void KAV_COMPILE_KAV_PRINT_NAME_WITH_PREFIX(ADT_STRING prefix, ADT_STRING name);
/// Writes the reserved form of the name.
void KAV_COMPILE_KAV_PRINT_RESERVED_NAME(ADT_STRING name);

namespace kav_naming {
/// What joins a prefix to a name.
inline constexpr char kNameSeparator[] = "_";
/// Writes the opening of every reserved name: the reserved prefix, a fixed
/// text that is never empty, and "_". A shim without a frame for the writers
/// of names, copied at the lengths the compiler knows.
/// The reserved prefix and "_" joined at compile time, so that the opening is
/// copied as one piece.
inline constexpr auto kReservedOpening = [] {
  constexpr std::string_view prefix = KAV_COMPILE_KAV_GET_RESERVED_KEYWORD_PREFIX();
  constexpr std::string_view separator = kNameSeparator;
  std::array<char, prefix.size() + separator.size() + 1> joined{};
  prefix.copy(joined.data(), prefix.size());
  separator.copy(joined.data() + prefix.size(), separator.size());
  return joined;
}();
inline void write_reserved_opening() {
  static_assert(KAV_COMPILE_KAV_GET_RESERVED_KEYWORD_PREFIX()[0] != '\0',
                "the reserved form joins a prefix that is never empty");
  KAV_WRITE_STRING(kReservedOpening.data(), kReservedOpening.size() - 1);
}
/// KAV_COMPILE_KAV_PRINT_RESERVED_NAME without a frame, for the writers that
/// name every formal and gate of a list.
inline void write_reserved_name(ADT_STRING name) {
  write_reserved_opening();
  KAV_WRITE_STRING(name);
}
/// What KAV_COMPILE_KAV_IS_LOCAL_VAR answers, without a frame, for the
/// writers that test the number of every operand.
inline bool is_local_var(ADT_NAT number) {
  constexpr ADT_NAT kVariables = 1;
  constexpr ADT_NAT first = KAV_COMPILE_KAV_GET_INIT_NO(kVariables);
  constexpr ADT_NAT step = KAV_COMPILE_KAV_GET_STEP_NO();
  return number >= first && (number - first) % step == 0;
}
/// KAV_COMPILE_KAV_PRINT_LITERAL_CONSTANT without a frame, for the writers of
/// every constant operand.
void write_literal_constant(KAV_LITERAL_CONSTANT literal);
}  // namespace kav_naming

// Binding numbers.
/// True when the number denotes a variable (1, 4, 7, ...); false for 0 (unbound).
ADT_BOOL KAV_COMPILE_KAV_IS_LOCAL_VAR(ADT_NAT number);
/// For a variable number writes the prefix; returns whether a non-empty prefix was
/// written (false, and nothing written, for any other number).
ADT_BOOL KAV_COMPILE_KAV_PRINT_PREFIX(ADT_STRING prefix, ADT_NAT number);

// Printing of model parts in Vesk notation.
void KAV_COMPILE_KAV_PRINT_IDENTIFIER(KAV_IDENTIFIER identifier);
/// The lexeme of the program's identifier.
void KAV_COMPILE_KAV_PRINT_PROGRAM_REC(KAV_PROGRAM program);
/// The program names in list order, ", " between them.
void KAV_COMPILE_KAV_PRINT_PROGRAM_LIST(KAV_PROGRAM_LIST programs);
/// A string literal between double quotes, every other literal's text as stored.
void KAV_COMPILE_KAV_PRINT_LITERAL_CONSTANT(KAV_LITERAL_CONSTANT literal);
/// " + ", " - ", ..., " ^" (no trailing blank), ..., " xor ".
void KAV_COMPILE_KAV_PRINT_BINARY_OPERATOR(KAV_BINARY_OPERATOR op);
/// "+", "-", "not ", "abs ", "nat ", ..., "int32 ".
void KAV_COMPILE_KAV_PRINT_UNARY_OPERATOR(KAV_UNARY_OPERATOR op);

/// True when no channel of the list is merged (true for the empty list).
ADT_BOOL KAV_COMPILE_KAV_EMPTY_CHANNEL_LIST(KAV_CHANNEL_LIST channels);

// Diagnostic dumps of tables (for debugging the translator).
/// Per edge in list order: entity, callee and instance name, each on a line.
void KAV_COMPILE_KAV_DEBUG_CALL_LIST(KAV_CALL_LIST calls);
/// Per entry, the oldest (last) first: its 13 fields, each on a line, then an empty line.
void KAV_COMPILE_KAV_DEBUG_BINDING_LIST(KAV_BINDING_LIST entries);
