// Instances binding: the phase entry, the instances of every system network
// with their channel arguments, connections and synchronisations, and the
// messages about connections; the indexed instance and synchronisation tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/kav_id_table.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// An instance table (`KAV_INST_LIST`) held as a vector in list order with an
/// index of the first record of each name and of each (name, number), so that
/// finding or updating a record does not walk the list. Updates keep places.
class KAV_INST_TABLE {
 public:
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
  KAV_INST_TABLE() = default;
  explicit KAV_INST_TABLE(KAV_INST_LIST list);
  /// Holds `list` instead, keeping the room of the former table.
  void reset(KAV_INST_LIST list);
  std::size_t size() const { return records_.size(); }
  /// The place of the first record with that name and number, or `kNotFound`.
  std::size_t find(ADT_STRING name, ADT_NAT no) const;
  /// The place of the first record with that name, or `kNotFound`.
  std::size_t find_name(ADT_STRING name) const;
  KAV_TYPE_INST at(std::size_t place) const { return records_[place]; }
  /// Replaces the record at `place` by one with the same name and number.
  void replace(std::size_t place, KAV_TYPE_INST record) { records_[place] = record; }
  /// The table as a list, in its order.
  KAV_INST_LIST list() const;

 private:
  struct key_hash {
    std::size_t operator()(const std::pair<std::string_view, ADT_NAT>& key) const;
  };
  std::vector<KAV_TYPE_INST> records_;
  // The indexes, made only for a table of more than a few records (most
  // tables hold a handful, which are searched in order).
  bool indexed_ = false;
  std::unordered_map<std::pair<std::string_view, ADT_NAT>, std::size_t, key_hash> first_;
  std::unordered_map<std::string_view, std::size_t> first_of_name_;
};

/// The synchronisation list of one system, in list order, with the first
/// record holding each plain first name of an argument (searched in order
/// while the names are few, through an index beyond): the records that the
/// connection check stops at are exactly those that share the first argument
/// of the new connection. The table is emptied and used again for the next
/// system, keeping its room. The records belong to the table
/// (they live while their system is bound, and nothing in the tree refers to
/// them), so they are kept here and not made in the tree.
class KAV_SYNCHRO_TABLE {
 public:
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
  std::size_t size() const { return records_.size(); }
  const std::vector<KAV_TYPE_SYNCHRO>& records() const { return records_; }
  /// The first name of each argument of a list and whether it is plain, as
  /// the argument comparison reads them.
  using argument_names = std::vector<std::pair<ADT_STRING, bool>>;
  static argument_names names_of(KAV_ARG_LIST arguments);
  /// The same into `names` (emptied first), whose room can serve again.
  static void names_of(KAV_ARG_LIST arguments, argument_names& names);
  /// The place of the first record whose arguments `KAV_COMPILE_KAV_COMPARE_ARGS_LISTS`
  /// finds in common with `arguments` (equal or partial), or `kNotFound`.
  std::size_t first_sharing(KAV_ARG_LIST arguments) const;
  std::size_t first_sharing(const argument_names& names) const;
  /// `KAV_COMPILE_KAV_COMPARE_ARGS_LISTS`(arguments named `names`, arguments of
  /// the record at `place`), on the names kept for the record.
  void compare(const argument_names& names, std::size_t place, bool& found, bool& all) const;
  /// Puts a copy of the record after every other.
  void append(KAV_TYPE_SYNCHRO record);
  void append(KAV_TYPE_SYNCHRO record, const argument_names& names);
  /// The records as a list of copies made in the tree.
  KAV_SYNCHRO_LIST list() const;
  /// Empties the table for the next system, keeping its room.
  void clear();

 private:
  std::deque<KAV_TYPE_SYNCHRO_node> store_;  // never moves its elements
  std::vector<KAV_TYPE_SYNCHRO> records_;    // into store_, in list order
  // The names of the records' arguments one after the other, and where those
  // of each record start.
  argument_names names_;
  std::vector<std::size_t> names_start_;
  std::vector<std::uint32_t> name_hashes_;  // of each name in names_, as kav_name_hash
  // The first record of each plain name, kept only once the names are too
  // many to be searched in order (most systems have a handful).
  bool indexed_ = false;
  std::unordered_map<std::string_view, std::size_t> first_with_name_;
};

/// The phase entry: orders the call list and checks it for cycles, binds the
/// imported programs (each with its own imports first) and the definitions of
/// `program`, and stores the constant list, the block-instance names and the
/// channel list into fields 7, 16 and 4. `merge` lifts the whole-channel rule
/// of system channels; with `sync` every environment and medium definition is
/// an error and is not bound.
void KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(KAV_PROGRAM program, unsigned char merge,
                                           unsigned char sync);

/// The channel arguments of one instance matched group by group with the
/// formals `parameters` (in table order): the count and direction checks of
/// every group first, in written order, then each group bound from the last to
/// the first; each connected group recorded in `synchro` (the instance's number
/// on the block side when `block`, else on the environment or medium side).
/// Returns the actual parameters in written order. Messages name `written`
/// after "call of" when `computed`, else `instance`.
KAV_ACTUAL_PARAM_LIST KAV_COMPILE_KAV_BUILD_SYS_ARGUMENT_LIST(
    KAV_SYS_ARGUMENT_LIST arguments, KAV_IDENTIFIER instance, ADT_NAT no, KAV_PARAM_LIST parameters,
    ADT_BOOL block, ADT_BOOL merge, KAV_VAR_LIST system_variables, KAV_IDENTIFIER written,
    ADT_BOOL computed, KAV_SYNCHRO_TABLE& synchro);
/// The same with the formals in a vector: the pass selects them afresh for
/// each instance instead of keeping a list per definition.
KAV_ACTUAL_PARAM_LIST KAV_COMPILE_KAV_BUILD_SYS_ARGUMENT_LIST(
    KAV_SYS_ARGUMENT_LIST arguments, KAV_IDENTIFIER instance, ADT_NAT no,
    std::span<const KAV_TYPE_PARAM> parameters, ADT_BOOL block, ADT_BOOL merge,
    KAV_VAR_LIST system_variables, KAV_IDENTIFIER written, ADT_BOOL computed,
    KAV_SYNCHRO_TABLE& synchro);

/// Records one connection: the first record sharing its first argument decides
/// (equal and not yet completed: kind checks, then completed in place; equal
/// and completed: "found in several connections"; partial: "should not be
/// partially connected"); none: a new record at the end.
void KAV_COMPILE_KAV_CHECK_AND_ADD_SYNCHRO(ADT_STRING channel_name, ADT_NAT block_no,
                                           ADT_NAT env_med_no, KAV_CHANNEL_KIND kind,
                                           KAV_ARG_LIST arguments, KAV_IDENTIFIER instance,
                                           KAV_IDENTIFIER written, ADT_BOOL computed,
                                           KAV_SYNCHRO_TABLE& synchro);

/// For each record, the first later record joining the same block and the same
/// environment or medium with the same kind under another name: "following
/// channels are both connected to the same entities in system".
void KAV_COMPILE_KAV_CHECK_SYNCHRO_LIST(const KAV_SYNCHRO_TABLE& synchro, KAV_IDENTIFIER system);

/// The names, in order, whose record (the first with that name) is a block
/// instance; a name without record is internal error 14 and is dropped.
KAV_STRING_LIST KAV_COMPILE_KAV_GET_BLOCK_INACTIVE_INSTANCES(const KAV_INST_TABLE& instances,
                                                             KAV_STRING_LIST names);

// Messages about connections, at the position of `instance` (of `system` for
// the both-connected message); the argument lists are quoted as the generated
// text writes arguments, an unconnected input as "_".
void KAV_COMPILE_KAV_PRINT_ERROR_PARTIALLY_CONNECTED_CHANNEL(KAV_ARG_LIST first,
                                                             KAV_ARG_LIST second,
                                                             KAV_IDENTIFIER instance,
                                                             KAV_IDENTIFIER written,
                                                             ADT_BOOL computed);
void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CHANNEL(KAV_ARG_LIST arguments, KAV_CHANNEL_KIND kind,
                                                    KAV_IDENTIFIER instance, KAV_IDENTIFIER written,
                                                    ADT_BOOL computed);
void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_FLOW(KAV_ARG_LIST arguments, KAV_CHANNEL_KIND expected,
                                                 KAV_CHANNEL_KIND found, KAV_IDENTIFIER instance,
                                                 KAV_IDENTIFIER written, ADT_BOOL computed);
void KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_CONNECTED_ENTITIES(KAV_ARG_LIST first,
                                                             KAV_ARG_LIST second,
                                                             KAV_IDENTIFIER system);
void KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_CONNECTED_CHANNEL(KAV_ARG_LIST arguments,
                                                            KAV_IDENTIFIER instance,
                                                            KAV_IDENTIFIER written,
                                                            ADT_BOOL computed);
