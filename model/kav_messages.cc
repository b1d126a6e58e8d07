// The table of diagnostic texts and the writer that fills their numbered places:
// every message function of the diagnostics is one call of kav_write_message.
#include "model/kav_messages.h"

#include <array>
#include <string>
#include <string_view>

#include "model/kav_errors.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

using kind = kav_message_kind;
using m = kav_message;

// A numbered place in a text: this mark followed by one digit 1 to 9.
constexpr char kPlaceMark = '@';
// Subtracting this character turns a place into an index from zero: '1' selects the first value.
// The digit 0 lies below the range, so "@0" would be written as plain text.
constexpr char kFirstPlace = '1';
// A place has a single digit, so one text can address nine values at most, and "@12" would be read
// as place 1 followed by the character 2.
constexpr char kLastPlace = '9';

// The array takes its size from the number of rows, so a new message needs a row here and an
// enumerator at the same position. A text may use its places in any order, repeat them or leave
// some out: incorrect_literal writes @2 before @1, constant_arguments_call uses @1 twice, and
// arguments_instance uses @2 alone. Values that no place names are ignored, which lets the call
// form and the instance form of a message take the same list of values.
constexpr std::array kMessages{
    kav_message_description{m::undeclared, kind::error, "identifier @1 was not declared"},
    kav_message_description{m::duplicate_id, kind::error,
                            "identifier @1 has already been declared at line @2"},
    kav_message_description{m::duplicate_case_id, kind::error,
                            "identifier @1 cannot be defined in the same scope that identifier "
                            "@2 defined at line @3"},
    kav_message_description{m::wrong_program_name, kind::error,
                            "program name @1 differs from file name"},
    kav_message_description{m::unexpected_literal, kind::error,
                            "literal @1 should be a natural number"},
    kav_message_description{m::incorrect_literal, kind::error,
                            "literal @2 should be greater than literal @1"},
    kav_message_description{m::constant, kind::error, "identifier @1 cannot be assigned a value"},
    kav_message_description{m::signal_defined, kind::error, "signal statement already defined"},
    kav_message_description{m::signal_in_loop, kind::error, "signal statement not allowed in loop"},
    kav_message_description{m::not_input, kind::error,
                            "identifier @1 is not an input/receive parameter"},
    kav_message_description{m::not_output, kind::error,
                            "identifier @1 is not an output/send parameter"},
    kav_message_description{m::signal_in_block, kind::error,
                            "signal statement is not allowed in block"},
    kav_message_description{m::activation_in_block, kind::error,
                            "activation statement is not allowed in block"},
    kav_message_description{m::nondeterminism_in_block, kind::error,
                            "non deterministic statements are not allowed in blocks"},
    kav_message_description{m::channel_position, kind::error,
                            "position of identifier @1 is not correct in signal"},
    kav_message_description{m::external_block, kind::error, "external block @1 cannot communicate"},
    kav_message_description{m::case_nb_patterns, kind::error,
                            "case item \"@1\" has incorrect number of elements"},
    kav_message_description{m::unused_signal, kind::error,
                            "a signal has not been used in entity @1"},
    kav_message_description{m::enum_as_literal, kind::error,
                            "identifier @1 cannot be used as literal constant"},
    kav_message_description{m::type_literal_constant, kind::error,
                            "expression @1 is not allowed in declaration of type @2"},
    kav_message_description{m::case_literal_constant, kind::error,
                            "expression @1 is not allowed in case item"},
    kav_message_description{m::unused_id_error, kind::error,
                            "identifier @1 was declared but not used"},
    kav_message_description{m::unused_id_warning, kind::warning,
                            "identifier @1 was declared but not used"},
    kav_message_description{m::no_signal, kind::warning,
                            "no signal declared for @1. It could generate impossible rendez-vous"},
    kav_message_description{m::unused_signal_var, kind::warning,
                            "variable @1 was not used inside its signal"},
    kav_message_description{m::var_outside_signal, kind::warning,
                            "variable @1 was used outside its signal"},
    // @1 the entity, @2 the instance; the call form names the entity, the
    // instance form the instance.
    kav_message_description{m::constant_arguments_call, kind::error,
                            "call of @1 has constant argument whereas no constant parameter has "
                            "been declared for entity @1"},
    kav_message_description{m::constant_arguments_instance, kind::error,
                            "instance @2 has constant argument whereas no constant parameter has "
                            "been declared for entity @1"},
    kav_message_description{m::no_constant_arguments_call, kind::error,
                            "call of @1 has no constant argument whereas constant parameters have "
                            "been declared for entity @1"},
    kav_message_description{m::no_constant_arguments_instance, kind::error,
                            "instance @2 has no constant argument whereas constant parameters "
                            "have been declared for entity @1"},
    kav_message_description{m::entity_arguments_call, kind::error,
                            "incorrect number of arguments for call @1"},
    kav_message_description{m::entity_arguments_instance, kind::error,
                            "incorrect number of arguments for instance call @2"},
    kav_message_description{m::arguments_call, kind::error,
                            "incorrect number of arguments for call of @1"},
    kav_message_description{m::arguments_instance, kind::error,
                            "incorrect number of arguments for instance @2"},
    kav_message_description{m::channel_arguments_call, kind::error,
                            "incorrect number of channels in call of @1"},
    kav_message_description{m::channel_arguments_instance, kind::error,
                            "incorrect number of channels in instance @2"},
    kav_message_description{m::uninitialized_parameter_call, kind::error,
                            "no default value has been defined for unconnected arguments of call "
                            "of @1"},
    kav_message_description{m::uninitialized_parameter_instance, kind::error,
                            "no default value has been defined for unconnected arguments of "
                            "instance @2"},
    // @3 the expected direction, @4 the found one, @5 what was found.
    kav_message_description{m::wrong_io_call, kind::error,
                            "expected @3argument in call of @1. Found @4argument \"@5\""},
    kav_message_description{m::wrong_io_instance, kind::error,
                            "expected @3argument in instance @2. Found @4argument \"@5\""},
    kav_message_description{m::unexpected_argument_call, kind::error,
                            "unexpected argument \"@3\" in call of @1"},
    kav_message_description{m::unexpected_argument_instance, kind::error,
                            "unexpected argument \"@3\" in instance @2"},
    kav_message_description{m::unexpected_const_arg, kind::error,
                            "constant arguments are not allowed for alias @1"},
    kav_message_description{m::multiple_used_network_var, kind::error,
                            "parameter @1 is used several times (@2) in blocks invocation"},
    kav_message_description{m::no_independent_entity, kind::error,
                            "no starting point can be found (check circular references)"},
    kav_message_description{m::channel_in_system_call, kind::error,
                            "system channel @3 when calling @1 should be declared and used as a "
                            "whole"},
    kav_message_description{m::channel_in_system_instance, kind::error,
                            "system channel @3 of instance @2 should be declared and used as a "
                            "whole"},
    kav_message_description{m::type_missing, kind::error,
                            "missing type for parameter(s) @1 of environment @2"},
    kav_message_description{m::type_unexpected, kind::error,
                            "unexpected type for parameter(s) @1 of environment @2"},
    kav_message_description{m::type_already_declared, kind::error,
                            "type @1 declared twice for parameters of environment @2"},
    kav_message_description{m::record_field, kind::error, "unknown field @1 for type @2"},
    kav_message_description{m::not_array, kind::error, "identifier @1 should be an array type"},
    kav_message_description{m::literal_type, kind::error,
                            "incorrect type for literal constant @1. Expected type @2"},
    // The operator printers bring their own blanks.
    kav_message_description{m::binary_operator_type, kind::error,
                            "operator@1is not defined for type @2"},
    kav_message_description{m::unary_operator_type, kind::error,
                            "operator @1is not defined for type @2"},
    kav_message_description{m::unexpected_type, kind::error, "unexpected type @1 found"},
    kav_message_description{m::unexpected_type_expected, kind::error,
                            "unexpected type @1 found. Expected type(s): @2"},
    kav_message_description{m::multiple_arguments_cast, kind::error,
                            "incorrect number of parametres when calling conversion function to "
                            "type @1"},
    kav_message_description{m::unknown_predefined_function, kind::error,
                            "function @1 does not exist"},
    kav_message_description{m::unknown_default_value, kind::error,
                            "cannot compute default value for type @1. Predefined type should be "
                            "used"},
    kav_message_description{m::incorrect_nb_arg_type, kind::error,
                            "incorrect number of arguments when calling type function @1"},
    kav_message_description{m::incorrect_constructor_type, kind::error,
                            "unexpected type @2 for function @1"},
    kav_message_description{m::unknown_type, kind::error, "a type does not exist (identifier @1)"},
    kav_message_description{m::unknown_type_of, kind::error,
                            "a type does not exist (@1 for identifier @2)"},
    kav_message_description{m::recursive_type, kind::error,
                            "recursive definition is not allowed for record type @1"},
    kav_message_description{m::type_not_found, kind::warning,
                            "a type has not been found. An error could be raised at runtime"},
    kav_message_description{m::synchronous, kind::error,
                            "synchronous mode cannot be used for the program"},
    kav_message_description{m::unknown_root_process_error, kind::error, "system @1 not found "},
    kav_message_description{m::unknown_root_process_warning, kind::warning, "system @1 not found "},
    kav_message_description{m::internal_error, kind::error, "internal error #@1"},
};

// The table is indexed by the enumeration: each row must sit at its own place.
constexpr bool table_in_order() {
  // Stops at the first row whose id differs from its index, so two swapped rows or a row left out
  // in the middle are both caught here.
  for (std::size_t i = 0; i < kMessages.size(); ++i) {
    if (static_cast<std::size_t>(kMessages[i].id) != i) return false;
  }
  // The loop alone would accept a table that lacks its last rows, since those before them still
  // match. Requiring internal_error to be the final row closes that gap; an enumerator added after
  // it would escape this test, so new ones belong before it.
  return static_cast<std::size_t>(m::internal_error) + 1 == kMessages.size();
}
// Evaluated while compiling, so a misplaced row stops the build. kav_message_entry relies on this
// when it indexes the table without a search.
static_assert(table_in_order(), "kMessages rows must follow the order of kav_message");

// Writes a slice of a message text. A slice that ends before a place has no terminating null of
// its own, so it is copied into a string first; passing piece.data() would print on to the end of
// the whole text. The copy lives until the write call returns.
void write_piece(std::string_view piece) {
  ostrel_frame frame(__func__);
  // Empty slices are normal: a text that ends in a place, such as "unknown field @1 for type @2",
  // leaves nothing after it.
  if (!piece.empty()) KAV_WRITE_STRING(std::string(piece).c_str());
}

// One of the two writers here that a kav_message_value can carry; kav_text stores it together with
// the text. It reads the `text` member alone, so it must be paired with a value that has one set.
void write_text(const kav_message_value& value) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(value.text);
}

// The counterpart for numbers, stored by kav_number. It reads the `number` member alone; the text
// of such a value is null and must not reach write_text.
void write_number(const kav_message_value& value) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(std::to_string(value.number).c_str());
}

}  // namespace

// Direct indexing without a range check: the id must be one of the enumerators. The reference
// points into the constant table and stays valid for the whole run.
const kav_message_description& kav_message_entry(kav_message id) {
  ostrel_frame frame(__func__);
  return kMessages[static_cast<std::size_t>(id)];
}

// One more than the value of internal_error, so the valid ids run from 0 to this count minus 1.
std::size_t kav_message_count() {
  ostrel_frame frame(__func__);
  return kMessages.size();
}

// For messages that belong to no source line. With `present` false, kav_write_message picks the
// header without a position and reads neither the line nor the file.
kav_position kav_nowhere() {
  ostrel_frame frame(__func__);
  return {false, 0, ""};
}

// The node is read without a test, so it must not be null; a message without a node to point at
// takes kav_nowhere instead.
kav_position kav_at(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  return {true, identifier->line, identifier->file};
}

// Line and file are stored separately in each alternative of the literal, so the tag must be
// checked before either is read. A new kind of literal needs its own case here.
kav_position kav_at(KAV_LITERAL_CONSTANT literal) {
  ostrel_frame frame(__func__);
  switch (literal->tag) {
    case KAV_INTEGER_TAG:
      return {true, literal->INTEGER.line, literal->INTEGER.file};
    case KAV_CHARACTER_TAG:
      return {true, literal->CHARACTER.line, literal->CHARACTER.file};
    case KAV_STRING_TAG:
      return {true, literal->STRING.line, literal->STRING.file};
    case KAV_BOOL_TRUE_TAG:
      return {true, literal->BOOL_TRUE.line, literal->BOOL_TRUE.file};
    case KAV_BOOL_FALSE_TAG:
      return {true, literal->BOOL_FALSE.line, literal->BOOL_FALSE.file};
  }
  // Reached only with a tag outside the five cases above, for which there is no position to
  // return.
  unexpected_code_reached();
}

// A variable is reported where its identifier stands, so both nodes must exist.
kav_position kav_at(KAV_VARIABLE variable) {
  ostrel_frame frame(__func__);
  return kav_at(variable->identifier);
}

// Pairs the text with the writer that knows how to print it, so kav_write_message needs no
// knowledge of the kinds of value. The remaining members are fillers that write_text does not
// read.
kav_message_value kav_text(ADT_STRING text) {
  ostrel_frame frame(__func__);
  return {write_text, text, 0, nullptr};
}

// Prints the identifier as its lexeme; the position is not part of the value and is passed
// separately through kav_at.
kav_message_value kav_name(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  return kav_text(identifier->lexeme);
}

// Keeps the number as it is; it becomes decimal text only when write_number runs, so a value built
// for a place that is not used costs no conversion.
kav_message_value kav_number(ADT_NAT number) {
  ostrel_frame frame(__func__);
  return {write_number, nullptr, number, nullptr};
}

// Writes the header, then the text with its places filled, then the end. The values are given in
// the order of their numbers, the first for @1. For duplicate_id with the name x and the number
// 12, the pieces are "identifier ", x, " has already been declared at line ", 12 and an empty
// rest.
void kav_write_message(kav_message id, const kav_position& position,
                       std::initializer_list<kav_message_value> values) {
  ostrel_frame frame(__func__);
  const kav_message_description& entry = kav_message_entry(id);
  // Taken once from the table and used for both the header and the end, so the two always belong
  // to the same kind.
  const bool warning = entry.kind == kav_message_kind::warning;
  if (!position.present) {
    warning ? KAV_COMPILE_KAV_PRINT_WARNING_HEADER() : KAV_COMPILE_KAV_PRINT_ERROR_HEADER();
  } else if (warning) {
    KAV_COMPILE_KAV_PRINT_WARNING_HEADER(position.line, position.file);
  } else {
    KAV_COMPILE_KAV_PRINT_ERROR_HEADER(position.line, position.file);
  }

  const std::string_view text(entry.text);
  std::size_t start = 0;
  // The digit is looked up one character ahead, so the scan stops before the last character.
  // Adding 1 on the left, instead of subtracting it from the size, keeps the unsigned comparison
  // right for an empty text.
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    const char digit = text[at + 1];
    // A mark that no digit from 1 to 9 follows is ordinary text. `start` does not move, so the
    // mark is written with the next slice.
    if (text[at] != kPlaceMark || digit < kFirstPlace || digit > kLastPlace) continue;
    write_piece(text.substr(start, at - start));
    // The place number becomes an index into the values: '2' - '1' gives 1, the second value.
    const auto place = static_cast<std::size_t>(digit - kFirstPlace);
    // Fewer values were passed than the text asks for. This must be tested before the access
    // below, because an initializer_list does no range check of its own. The header and the
    // earlier pieces have already been written by then.
    if (place >= values.size()) unexpected_code_reached();
    const kav_message_value& value = values.begin()[place];
    // The value is handed to the writer stored in it, which picks the member to print.
    value.write(value);
    start = at + 2;
    // Together with the step of the loop this passes over both characters of the place. In
    // "identifier @1 was not declared" the mark is at 11, so the next slice starts at 13 and the
    // scan goes on at 13 too.
    ++at;
  }
  // The rest after the last place, or the whole text if it has none. When the text ends in a
  // place, `start` equals its size, which substr accepts and answers with an empty slice.
  write_piece(text.substr(start));

  warning ? KAV_COMPILE_KAV_PRINT_WARNING_END() : KAV_COMPILE_KAV_PRINT_ERROR_END();
}
