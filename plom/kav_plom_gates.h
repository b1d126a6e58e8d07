// Gate and argument lists of the Plom processes: gate declarations and names,
// merged gates, the gates of a system's instances with their duplicate filter,
// the variables, offers and actual arguments of an instance's parameters, and
// the named flag sets with which the system and instance processes call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/kav_place_index.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// The gate names already met while one gate list is written. Only whether a
/// name was met is ever asked, so the names are kept as copies in one text,
/// found through an open-addressing index, which go when the list goes,
/// instead of a list of texts made for each parameter; `kept` is the room of
/// the parameters a filter keeps.
class kav_gate_list {
 public:
  /// Whether `name` was met; when it was not, it is added.
  bool check_and_add(std::string_view name);
  /// check_and_add of the name made of `prefix` and `rest`, without making it.
  bool check_and_add(std::string_view prefix, std::string_view rest);
  std::size_t size() const { return ends_.size(); }
  /// The names met, in the order they were added.
  std::vector<std::string_view> names() const;
  std::vector<KAV_TYPE_ACTUAL_PARAM> kept;

 private:
  std::string_view text(std::size_t place) const;
  std::string texts_;              // the names, one after the other
  std::vector<std::size_t> ends_;  // by place: where its name ends in texts_
  kav_place_index index_;          // places by name
};

// Visibility: an instance is visible when one of its parameters has System_Arg
// or one of their arguments has Is_System_Param.
ADT_BOOL KAV_COMPILE_KAV_CHECK_GATE_VISIBILITY(KAV_ACTUAL_PARAM_LIST params);
ADT_BOOL KAV_COMPILE_KAV_CHECK_GATE_VISIBILITY_ARGS_LIST(KAV_ARG_LIST args);

/// Gate declarations, gate names or offer branches of the parameters selected by
/// the kinds `k1`, `k2` (kept with `only`, dropped without) and, with `filter`
/// and `typed`, by System_Arg == `visible`. `first` and `start` are the caller's
/// cells: one separator rule per list, one "Start" per list.
void KAV_COMPILE_KAV_PRINT_GATE_PARAMS(KAV_CHANNEL_KIND k1, KAV_CHANNEL_KIND k2, ADT_BOOL only,
                                       ADT_BOOL typed, ADT_BOOL filter, ADT_BOOL visible,
                                       ADT_BOOL bare, ADT_BOOL branches, ADT_BOOL& first,
                                       ADT_BOOL& start, KAV_ACTUAL_PARAM_LIST params);

/// In `names` mode the concatenated gate texts (upper-cased with `upper`);
/// otherwise the formal names of the arguments, ", " between, with a leading
/// ", " when `first` is false.
void KAV_COMPILE_KAV_PRINT_GATE_NAME(KAV_ACTUAL_PARAM_LIST params, ADT_BOOL first, ADT_BOOL names,
                                     ADT_BOOL only_visible, ADT_BOOL upper);

/// One merged gate ("G" and the gate texts) of one instance, in declare,
/// name-list or offer form; nothing for an empty list or an instance that the
/// visibility selection excludes.
void KAV_COMPILE_KAV_PRINT_MERGED_GATE(KAV_ACTUAL_PARAM_LIST params, ADT_BOOL declare,
                                       ADT_BOOL name_list, ADT_BOOL select_visible,
                                       ADT_BOOL select_hidden, ADT_BOOL sync,
                                       ADT_BOOL force_visible, ADT_BOOL untyped, ADT_BOOL& first);

/// The gates of all instances of a system, per parameter (filtered against the
/// gates met before, starting from `gates`) or one merged gate per block instance.
void KAV_COMPILE_KAV_PRINT_SYSTEM_GATES(ADT_BOOL per_parameter, ADT_BOOL declare, ADT_BOOL& first,
                                        ADT_BOOL visible, ADT_BOOL sync, ADT_BOOL bare,
                                        ADT_BOOL unconnected_only, kav_gate_list gates,
                                        KAV_INST_LIST instances);

/// Rebuilds `params`, in order, keeping the parameters that the declare and
/// unconnected-only rules select; every gate name met is recorded in `gates`.
void KAV_COMPILE_KAV_REMOVE_SYSTEM_GATES(ADT_BOOL declare, ADT_BOOL unconnected_only,
                                         kav_gate_list& gates, KAV_ACTUAL_PARAM_LIST& params);

/// Whether `name` is in `gates` (found); when it is not, it is added.
ADT_BOOL KAV_COMPILE_KAV_CHECK_AND_ADD_GATE(std::string_view name, kav_gate_list& gates);

/// The arguments of one parameter of kind `kind` as variables.
void KAV_COMPILE_KAV_PRINT_IO_PARAMS_ARG_LIST(KAV_CHANNEL_KIND kind, ADT_BOOL typed, ADT_BOOL plain,
                                              ADT_BOOL only_visible, ADT_BOOL& first,
                                              ADT_BOOL drop_unconnected_inputs, ADT_BOOL any,
                                              KAV_ARG_LIST args);

/// The arguments of all parameters (with `only` those of kind `kind`, without it
/// all but those), counting only the last of the parameters that bind the same
/// formal variable.
void KAV_COMPILE_KAV_PRINT_IO_PARAMS(KAV_CHANNEL_KIND kind, ADT_BOOL only, ADT_BOOL typed,
                                     ADT_BOOL plain, ADT_BOOL drop_unconnected_inputs, ADT_BOOL any,
                                     KAV_ACTUAL_PARAM_LIST params, ADT_BOOL& first);

/// Whether a parameter of `params` binds the formal variable of `param`'s first
/// argument before a parameter without arguments is met (false when `param` has
/// no arguments).
ADT_BOOL KAV_COMPILE_KAV_IS_IN_ACTUAL_PARAM_LIST(KAV_ACTUAL_PARAM_LIST params,
                                                 KAV_TYPE_ACTUAL_PARAM param);

/// The output offers «GATE_y (VESK_y)», "; " between.
void KAV_COMPILE_KAV_PRINT_GATE_OUT(KAV_ACTUAL_PARAM_LIST params, ADT_BOOL& first);
/// The input offers «GATE_a (?VESK_x); », each ended by "; ".
void KAV_COMPILE_KAV_PRINT_GATE_IN(KAV_ACTUAL_PARAM_LIST params, ADT_BOOL& first);

/// The actual arguments of the parameters of kind `k1` or `k2`.
void KAV_COMPILE_KAV_PRINT_ARGS(KAV_ACTUAL_PARAM_LIST params, KAV_CHANNEL_KIND k1,
                                KAV_CHANNEL_KIND k2, ADT_BOOL& first);
/// The actual arguments, ", " between ("?" before out arguments unless
/// `variable_mode`).
void KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST(KAV_ARG_LIST args, ADT_BOOL variable_mode);
/// "use" statements for the unconnected arguments of the output parameters;
/// `first` is passed on by the caller and not read.
void KAV_COMPILE_KAV_PRINT_ARGS_AD_STATEMENT(KAV_ACTUAL_PARAM_LIST params, ADT_NAT level,
                                             ADT_BOOL argument_mode, ADT_BOOL& first);
void KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST_AD_STATEMENT(KAV_ARG_LIST args, ADT_BOOL argument_mode,
                                                      ADT_NAT level);

// Call configurations of the system and instance processes.

/// The gate lists of a system written from its instance list.
enum class kav_system_gate_config : unsigned char {
  header,                ///< « [GATE_a : CHANNEL_nat32, ...»: first occurrences of visible gates
  hide_list,             ///< «, GATE_c : CHANNEL_int»: first occurrences of hidden gates
  main_call_visible,     ///< the header's gates, names only
  main_call_hidden,      ///< the hide list's gates, names only
  synchronisation_set,   ///< «GATE_a, GATE_b»: the gates met a second time
  env_medium_group,      ///< « GATE_u, GATE_v»: first unconnected gates
  additional_behaviour,  ///< «GATE_u (?any Nat)» and "[]" branches
  sync_header,           ///< « [G_a_b : any»: merged gates of visible block instances
  sync_hide_list,        ///< the hide block and «G_c : any» of hidden block instances
  sync_main_call,        ///< « [G_a_b, G_c»: merged gate names of visible block instances
};
/// One parameter of a system's instances as the gate lists walked per
/// parameter read it.
struct kav_system_gate_entry {
  KAV_TYPE_ACTUAL_PARAM param;
  ADT_STRING text;         ///< the gate text; null when the parameter has no gate
  std::uint32_t length;    ///< the gate text's length
  std::uint32_t previous;  ///< 1 + the place of the last parameter before it with the same gate
  std::uint32_t last;      ///< of the first parameter with a gate: the place of the last one so far
  KAV_CHANNEL_KIND kind;
  bool system_arg;   ///< System_Arg
  bool unconnected;  ///< its first argument is not Connected (or it has none)
};

/// While it lives, the gate lists of one system that are walked per parameter
/// from its instance list or from an instance further down it are written from
/// one table of the system's parameters, made on the first such list (the tree
/// does not change while the system is written): a parameter's gate was met
/// before in a walk from instance `s` on exactly when the last parameter with
/// the same gate before it lies at or after the first parameter of `s`. One
/// system at a time; a nested scope gives the outer one its table back.
class kav_system_gate_scope {
 public:
  explicit kav_system_gate_scope(KAV_INST_LIST instances);
  ~kav_system_gate_scope();
  kav_system_gate_scope(const kav_system_gate_scope&) = delete;
  kav_system_gate_scope& operator=(const kav_system_gate_scope&) = delete;

  /// The place of the instance whose list cell is `instances`, or -1 when it
  /// is not a cell of the system's list; the table is made on the first call.
  std::ptrdiff_t instance_place(KAV_INST_LIST instances);
  /// The place of the first parameter of the instance at `place` in
  /// entries() (their end for the place after the last instance).
  std::size_t first_entry(std::size_t place) const;
  const std::vector<kav_system_gate_entry>& entries() const;
  /// The table's room (cells, starts, entries and the index of gates).
  struct table;

 private:
  void make_table();
  KAV_INST_LIST instances_;
  bool made_ = false;
  table* table_;                  // the room of a table, taken from the last scope's
  kav_system_gate_scope* outer_;  // the scope of an enclosing system, restored at the end
};

/// Writes the gate list `config` of a system's `instances`: from the table of
/// the current system scope when they are its list or the rest of it from one
/// of its instances, otherwise with a fresh duplicate filter.
void KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config config, ADT_BOOL& first,
                                            KAV_INST_LIST instances);

/// The gates of one instance and then "Start" once for its activation
/// parameters: typed for the instance process header («GATE_a : CHANNEL_nat32,
/// Start : BLOCK»), untyped for the instance in the composition («GATE_a, Start»).
/// Neither visible nor filtered: the caller writes the opening bracket.
void KAV_COMPILE_KAV_PRINT_INSTANCE_GATES(ADT_BOOL typed, ADT_BOOL& first,
                                          KAV_ACTUAL_PARAM_LIST params);

/// The variable lists of an instance process written from its parameters.
enum class kav_io_params_config : unsigned char {
  data_variables,    ///< «VESK_x : Nat, VESK_y : Bool»
  eval_arguments,    ///< «VESK_x, 0, ?VESK_y»
  sync_mode_inputs,  ///< «VESK_x := any Nat; VESK_z := any Bool»
};
void KAV_COMPILE_KAV_PRINT_IO_PARAMS_CONFIG(kav_io_params_config config, ADT_BOOL& first,
                                            KAV_ACTUAL_PARAM_LIST params);
