// Identifier table of one binding scope: declaring a name, looking it up with
// its use count, signal state, direction marks and access errors, and the
// numbering of variables (1, 4, ...), entities (2, 5, ...) and instances (3, 6, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/kav_errors.h"
#include "model/kav_place_index.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// The entries of one scope. Seen as a binding list, the newest entry is the
/// head; here the entries are kept in creation order with a hash index from
/// each name to its newest entry, so a look-up finds the same entry as a walk
/// from the head. A look-up updates its entry in place: the entries belong to the
/// table alone (they live as long as it does), and every list or check made
/// from them reads them before the next look-up.
class KAV_ID_TABLE {
 public:
  KAV_ID_TABLE() = default;
  KAV_ID_TABLE(const KAV_ID_TABLE&) = delete;
  KAV_ID_TABLE& operator=(const KAV_ID_TABLE&) = delete;

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  /// The newest entry (the head of the list); the table must not be empty.
  KAV_TYPE_TUPLE_ID_NO head() const { return entries_.back(); }
  /// The entries, the oldest first.
  const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries() const { return entries_; }
  /// The place (0 for the oldest) of the newest entry named `name`, or
  /// `kNotFound`; `hash` is the name's `hash(name)`.
  static constexpr std::size_t kNotFound = kav_place_index::kNone;
  std::size_t find(ADT_STRING name) const { return find(name, hash(name)); }
  std::size_t find(ADT_STRING name, std::uint32_t hash) const;
  /// The hash by which the table finds a name (kav_folded_name_hash of its
  /// text, which the duplicate check reads too).
  static std::uint32_t hash(ADT_STRING name);

  /// Empties the table for another scope, keeping its room.
  void clear();

  /// Puts a copy of `entry` after every other (at the head of the list).
  /// `name` is the entry's `Name` and `hash` its hash, when the caller has them.
  void push(const KAV_TYPE_TUPLE_ID_NO_node& entry);
  void push(const KAV_TYPE_TUPLE_ID_NO_node& entry, ADT_STRING name, std::uint32_t hash);
  /// The same for an entry whose `Name` is its element's lexeme and whose
  /// `No_Liste` is 0, as the operations below make them.
  void push_own(const KAV_TYPE_TUPLE_ID_NO_node& entry, ADT_STRING name, std::uint32_t hash);
  /// Records that the entry at `place` has been changed in place (its signal
  /// state may be another).
  void changed(std::size_t place) {
    if (entries_[place]->Is_Enum == 1 && !listed_[place]) {
      listed_[place] = true;
      in_signal_.push_back(place);
    }
  }

  /// The duplicate-name messages of the entries, as
  /// KAV_COMPILE_KAV_CHECK_DUPLICATE_ID gives them for entries(): from the names
  /// and hashes kept beside the entries when every entry is one the operations
  /// make (named by its element's lexeme, scope number 0).
  void check_duplicates() const;

  /// The table as a binding list, the newest entry at the head.
  KAV_BINDING_LIST list() const;
  /// The entries now inside their signal (`Is_Enum` set), as a binding list in
  /// the same order as in `list()`.
  KAV_BINDING_LIST in_signal_list();
  /// The same entries, the oldest first, in room of the table's that the
  /// next call fills again.
  const std::vector<KAV_TYPE_TUPLE_ID_NO>& in_signal_entries();

 private:
  // The places of the entries inside their signal, oldest first, after
  // dropping those that have left it since they were listed.
  const std::vector<std::size_t>& current_in_signal();

  // The entries themselves, in blocks that never move: the first few in the
  // table itself (most scopes hold a few names), the others in blocks of
  // growing size, kept when the table is emptied.
  static constexpr std::size_t kInlineEntries = 8;
  KAV_TYPE_TUPLE_ID_NO_node first_block_[kInlineEntries];
  std::vector<std::unique_ptr<KAV_TYPE_TUPLE_ID_NO_node[]>> blocks_;
  std::size_t blocks_used_ = 0;  // blocks of blocks_ holding entries
  KAV_TYPE_TUPLE_ID_NO_node* next_free_ = first_block_;
  std::size_t block_free_ = kInlineEntries;    // free entries from next_free_ on
  std::vector<KAV_TYPE_TUPLE_ID_NO> entries_;  // into the blocks, the oldest first
  // Per place: the entry's name as it was given and its hash, read by
  // look-ups and by the duplicate check (which takes them as they are) so that
  // they compare names without reaching the entries.
  std::vector<kav_duplicate_key> keys_;
  std::vector<unsigned char> listed_;  // per place: whether it is in in_signal_
  // Whether every entry came through push_own: then the duplicate check
  // reads keys_ alone.
  bool own_entries_ = true;
  kav_place_index index_;  // places by name
  // Places listed as inside their signal when they entered it, in any order;
  // an entry that has left it since is dropped when the list is next read.
  std::vector<std::size_t> in_signal_;
  std::vector<KAV_TYPE_TUPLE_ID_NO> in_signal_entries_;  // what in_signal_entries() gives
};

/// The hash of a name by which the name indexes of the analysis other than
/// the table find it (a byte-wise FNV-1a).
std::uint32_t kav_name_hash(std::string_view name);

/// Builds the entry from its 13 fields and puts it at the head of the table.
void KAV_COMPILE_KAV_ADD_ID(KAV_IDENTIFIER element, ADT_NAT no, ADT_STRING name, ADT_NAT nb_util,
                            ADT_BOOL ext, ADT_INT no_liste, ADT_BOOL cst, ADT_BOOL is_input,
                            ADT_BOOL is_output, ADT_BOOL is_enum, ADT_NAT index,
                            ADT_STRING def_name, ADT_NAT def_no, KAV_ID_TABLE& table);

/// Looks the identifier's lexeme up (newest entry first), updates the entry's
/// use count, signal state, `Ext` and `Def_No`, and reports, in this order, a
/// wrong position in a signal or a use outside the signal, a redeclaration, an
/// assignment to a constant, a wrong direction. `number` := the entry's `No`,
/// `def_no` := its `Def_No` before the update; both 0 when the name is not
/// there (the table is then unchanged and nothing is reported).
/// `cst_from_assignment`: the entry's `Cst` becomes the old `Cst` or
/// `assignment` (the entity pass passes true, so that a constant declaration
/// met after a first use still makes the entity constant); with false `Cst` is
/// kept as created (the variable pass, where a variable is assigned many times).
void KAV_COMPILE_KAV_FIND_NO(KAV_IDENTIFIER identifier, ADT_BOOL assignment, ADT_BOOL declaration,
                             ADT_BOOL direction_check, ADT_BOOL input_use, ADT_BOOL output_use,
                             ADT_BOOL signal_use, ADT_NAT position, KAV_ID_TABLE& table,
                             ADT_NAT& number, ADT_NAT& def_no, ADT_BOOL cst_from_assignment);

/// Variables: a declaration makes a new entry numbered from the head (1 for an
/// empty table) without looking up; a use goes through FIND_NO (0 when the name
/// is not there, not reported).
void KAV_COMPILE_KAV_UPDATE_VAR_LIST(KAV_IDENTIFIER identifier, ADT_BOOL declaration, ADT_BOOL used,
                                     ADT_BOOL direction_check, ADT_BOOL assignment,
                                     ADT_BOOL input_use, ADT_BOOL output_use, ADT_BOOL signal_use,
                                     ADT_NAT position, KAV_ID_TABLE& table, ADT_NAT& number);

/// Entities: FIND_NO, and a new entry (numbered from the head, 2 for an empty
/// table) when the name is not there. `cst_from_assignment` is handed to
/// FIND_NO (see there; the entity pass passes true).
void KAV_COMPILE_KAV_UPDATE_ENTITY_LIST(KAV_IDENTIFIER identifier, ADT_BOOL declaration,
                                        ADT_BOOL used, ADT_BOOL assignment, ADT_BOOL input_use,
                                        ADT_BOOL output_use, ADT_BOOL enumeration,
                                        KAV_ID_TABLE& table, ADT_NAT& number,
                                        ADT_BOOL cst_from_assignment);

/// Instances: a declaration makes a new entry numbered from the head (3 for an
/// empty table) with the definition's name and number; a use goes through
/// FIND_NO and reports " was not declared" when the name is not there.
/// `def_no_out` := the found entry's definition number (0 for a declaration).
void KAV_COMPILE_KAV_UPDATE_LIST(KAV_IDENTIFIER identifier, ADT_BOOL declaration,
                                 ADT_STRING definition_name, ADT_NAT definition_no,
                                 KAV_ID_TABLE& table, ADT_NAT& number, ADT_NAT& def_no_out);

/// UPDATE_LIST on the instance identifier node's name, then assigns the number
/// and the definition number (the given one, or the found one when the given
/// one is 0) into the node, and returns both.
void KAV_COMPILE_KAV_BUILD_INSTANCE_IDENTIFIER(KAV_INSTANCE_IDENTIFIER instance,
                                               ADT_BOOL declaration, KAV_IDENTIFIER definition,
                                               ADT_NAT definition_no, KAV_ID_TABLE& table,
                                               ADT_NAT& def_no_out, ADT_NAT& number);
