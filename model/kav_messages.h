// The texts of the analysis diagnostics, described once as a table (kind and
// text with numbered places for the values), and the one writer that turns an
// entry, a position and its values into a complete, counted diagnostic.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

enum class kav_message_kind : unsigned char { error, warning };

/// One entry per distinct message text (and kind); several message functions
/// may share an entry.
enum class kav_message : unsigned char {
  // Declarations, literals, signals and blocks.
  undeclared,
  duplicate_id,
  duplicate_case_id,
  wrong_program_name,
  unexpected_literal,
  incorrect_literal,
  constant,
  signal_defined,
  signal_in_loop,
  not_input,
  not_output,
  signal_in_block,
  activation_in_block,
  nondeterminism_in_block,
  channel_position,
  external_block,
  case_nb_patterns,
  unused_signal,
  enum_as_literal,
  type_literal_constant,
  case_literal_constant,
  unused_id_error,
  unused_id_warning,
  no_signal,
  unused_signal_var,
  var_outside_signal,
  // Arguments and channels: one entry for a call, one for an instance.
  constant_arguments_call,
  constant_arguments_instance,
  no_constant_arguments_call,
  no_constant_arguments_instance,
  entity_arguments_call,
  entity_arguments_instance,
  arguments_call,
  arguments_instance,
  channel_arguments_call,
  channel_arguments_instance,
  uninitialized_parameter_call,
  uninitialized_parameter_instance,
  wrong_io_call,
  wrong_io_instance,
  unexpected_argument_call,
  unexpected_argument_instance,
  unexpected_const_arg,
  multiple_used_network_var,
  no_independent_entity,
  channel_in_system_call,
  channel_in_system_instance,
  // Types.
  type_missing,
  type_unexpected,
  type_already_declared,
  record_field,
  not_array,
  literal_type,
  binary_operator_type,
  unary_operator_type,
  unexpected_type,
  unexpected_type_expected,
  multiple_arguments_cast,
  unknown_predefined_function,
  unknown_default_value,
  incorrect_nb_arg_type,
  incorrect_constructor_type,
  unknown_type,
  unknown_type_of,
  recursive_type,
  type_not_found,
  // Root system, mode and internal error.
  synchronous,
  unknown_root_process_error,
  unknown_root_process_warning,
  internal_error,
};

/// The text of an entry: fixed text with "@1" to "@9" where the values go.
struct kav_message_description {
  kav_message id;
  kav_message_kind kind;
  const char* text;
};

/// The whole table, in the order of `kav_message`.
const kav_message_description& kav_message_entry(kav_message id);
std::size_t kav_message_count();

/// Where a diagnostic points: a file name and a line, or nowhere (the header
/// without position).
struct kav_position {
  bool present;
  ADT_NAT line;
  ADT_STRING file;
};

kav_position kav_nowhere();
kav_position kav_at(KAV_IDENTIFIER identifier);
kav_position kav_at(KAV_LITERAL_CONSTANT literal);
kav_position kav_at(KAV_VARIABLE variable);

/// A value written at one numbered place of a text: written by `write`, which
/// reads whichever of the other fields it needs.
struct kav_message_value {
  void (*write)(const kav_message_value& value);
  ADT_STRING text;
  ADT_NAT number;
  const void* node;
};

/// A text written unchanged.
kav_message_value kav_text(ADT_STRING text);
/// A lexeme.
kav_message_value kav_name(KAV_IDENTIFIER identifier);
/// A number in decimal.
kav_message_value kav_number(ADT_NAT number);
/// A node written by one of the printers (`Print` takes the node type itself).
template <class Node, void (*Print)(Node)>
kav_message_value kav_fragment(Node node) {
  return {[](const kav_message_value& value) {
            Print(static_cast<Node>(const_cast<void*>(value.node)));
          },
          nullptr, 0, node};
}
/// An enumeration member written by one of the operator printers.
template <class Member, void (*Print)(Member)>
kav_message_value kav_member(Member member) {
  return {[](const kav_message_value& value) { Print(static_cast<Member>(value.number)); }, nullptr,
          static_cast<ADT_NAT>(member), nullptr};
}

/// Writes the diagnostic `id`: its header (at `position`), its text with the
/// values in their places, and the end step that counts it.
void kav_write_message(kav_message id, const kav_position& position,
                       std::initializer_list<kav_message_value> values);
