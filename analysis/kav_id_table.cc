// Identifier table: entries in creation order with a hash index from each name
// to its newest entry and a list of the entries inside their signal, so a
// look-up costs one probe and the signal check reads only those entries.
#include "analysis/kav_id_table.h"

#include <algorithm>
#include <cstring>

#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;
constexpr ADT_NAT kVariableKind = 1;
constexpr ADT_NAT kEntityKind = 2;
constexpr ADT_NAT kInstanceKind = 3;
constexpr ADT_INT kNoScopeMark = 0;
constexpr ADT_NAT kNoPosition = 0;
constexpr ADT_NAT kNoUse = 0;
constexpr ADT_NAT kOneUse = 1;

bool is_true(ADT_BOOL value) {
  return value == kTrue;
}
ADT_BOOL as_bool(bool value) {
  return value ? kTrue : kFalse;
}

// The configuration's numbers and empty name, as constants: the operations
// below run for every occurrence of a name in the model.
constexpr ADT_NAT kNone = KAV_COMPILE_KAV_GET_DEFAULT_NO();  // no number
constexpr ADT_NAT kStep = KAV_COMPILE_KAV_GET_STEP_NO();     // between two numbers of one kind
constexpr ADT_NAT kIoDef = KAV_COMPILE_KAV_GET_IO_DEF_NO();  // parameter used against its direction
constexpr ADT_NAT kCstDef = KAV_COMPILE_KAV_GET_CST_DEF_NO();  // constant not used yet
constexpr ADT_STRING kNoName = KAV_COMPILE_KAV_GET_DEFAULT_NAME();

// The number of a new entry: the head's number plus the step, or the kind's
// first number in an empty table. It cannot fail, so it runs in its caller's frame.
ADT_NAT next_number(const KAV_ID_TABLE& table, ADT_NAT kind) {
  if (table.empty()) return KAV_COMPILE_KAV_GET_INIT_NO(kind);
  return table.head()->No + kStep;
}

}  // namespace

// ---------------------------------------------------------------- the table

namespace {

constexpr std::uint32_t kFnvOffset = 2166136261U;
constexpr std::uint32_t kFnvPrime = 16777619U;

}  // namespace

std::uint32_t kav_name_hash(std::string_view name) {
  std::uint32_t hash = kFnvOffset;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
  return hash;
}

namespace {

// Whether the entry at a place is named `name`, read from the table's names.
// The front end keeps one copy of each identifier's text, so the same text is
// the common case and is told before comparing characters.
template <class Keys>
auto named(const Keys& keys, ADT_STRING name) {
  return [&keys, name](std::size_t at) {
    ADT_STRING held = keys[at].name;
    return held == name || std::strcmp(held, name) == 0;
  };
}

// Entries past the table's own room are kept in blocks of growing size: a
// large scope takes few blocks.
constexpr std::size_t kFirstBlock = 32;
constexpr std::size_t kLargestBlockShift = 7;  // blocks of at most 32 << 7 entries

std::size_t block_size(std::size_t block) {
  return kFirstBlock << std::min(block, kLargestBlockShift);
}

}  // namespace

std::uint32_t KAV_ID_TABLE::hash(ADT_STRING name) {
  return kav_folded_name_hash(name);
}

std::size_t KAV_ID_TABLE::find(ADT_STRING name, std::uint32_t hash) const {
  return index_.find(hash, named(keys_, name));
}

void KAV_ID_TABLE::clear() {
  blocks_used_ = 0;
  next_free_ = first_block_;
  block_free_ = kInlineEntries;
  entries_.clear();
  keys_.clear();
  listed_.clear();
  own_entries_ = true;
  index_.clear();
  in_signal_.clear();
}

void KAV_ID_TABLE::push(const KAV_TYPE_TUPLE_ID_NO_node& entry) {
  ADT_STRING name = entry.Name;
  push(entry, name, hash(name));
}

void KAV_ID_TABLE::push(const KAV_TYPE_TUPLE_ID_NO_node& entry, ADT_STRING name,
                        std::uint32_t hash) {
  if (own_entries_) {
    ADT_STRING lexeme = entry.Element == nullptr ? nullptr : entry.Element->lexeme.get();
    own_entries_ = lexeme != nullptr && (lexeme == name || std::strcmp(lexeme, name) == 0) &&
                   entry.No_Liste == kNoScopeMark;
  }
  push_own(entry, name, hash);
}

void KAV_ID_TABLE::push_own(const KAV_TYPE_TUPLE_ID_NO_node& entry, ADT_STRING name,
                            std::uint32_t hash) {
  if (block_free_ == 0) {
    const std::size_t size = block_size(blocks_used_);
    if (blocks_used_ == blocks_.size()) {
      blocks_.push_back(std::make_unique_for_overwrite<KAV_TYPE_TUPLE_ID_NO_node[]>(size));
    }
    next_free_ = blocks_[blocks_used_++].get();
    block_free_ = size;
  }
  KAV_TYPE_TUPLE_ID_NO_node* slot = next_free_++;
  --block_free_;
  *slot = entry;
  if (entries_.capacity() == 0) {
    // A new scope: room for the table's own entries at once.
    entries_.reserve(kInlineEntries);
    keys_.reserve(kInlineEntries);
    listed_.reserve(kInlineEntries);
  }
  const std::size_t place = entries_.size();
  entries_.push_back(slot);
  keys_.push_back(kav_duplicate_key{name, hash});
  listed_.push_back(false);
  index_.put(hash, place, named(keys_, name));
  changed(place);
}

const std::vector<std::size_t>& KAV_ID_TABLE::current_in_signal() {
  std::size_t kept = 0;
  for (std::size_t place : in_signal_) {
    if (is_true(entries_[place]->Is_Enum)) {
      in_signal_[kept++] = place;
    } else {
      listed_[place] = false;
    }
  }
  in_signal_.resize(kept);
  std::sort(in_signal_.begin(), in_signal_.end());
  return in_signal_;
}

namespace {

// A binding list holds its entries as node references, so it is made of copies
// in the node arena; the table's own entries live as long as the table.
KAV_TYPE_TUPLE_ID_NO node_copy(const KAV_TYPE_TUPLE_ID_NO_node& entry) {
  return KAV_ADT_TUPLE_ID_NO(entry.Element, entry.No, entry.Name, entry.Nb_Util, entry.Ext,
                             entry.No_Liste, entry.Cst, entry.Is_Input, entry.Is_Output,
                             entry.Is_Enum, entry.Index, entry.Def_Name, entry.Def_No);
}

}  // namespace

KAV_BINDING_LIST KAV_ID_TABLE::list() const {
  ostrel_frame frame(__func__);
  KAV_BINDING_LIST result = KAV_ADT_NIL_BINDING_LIST();
  for (KAV_TYPE_TUPLE_ID_NO entry : entries_) {
    result = KAV_ADT_BINDING_LIST(node_copy(*entry), result);
  }
  return result;
}

KAV_BINDING_LIST KAV_ID_TABLE::in_signal_list() {
  ostrel_frame frame(__func__);
  KAV_BINDING_LIST result = KAV_ADT_NIL_BINDING_LIST();
  for (std::size_t place : current_in_signal()) {
    result = KAV_ADT_BINDING_LIST(node_copy(*entries_[place]), result);
  }
  return result;
}

void KAV_ID_TABLE::check_duplicates() const {
  ostrel_frame frame(__func__);
  if (!own_entries_) {
    KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(entries_);
    return;
  }
  KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(entries_, keys_);
}

const std::vector<KAV_TYPE_TUPLE_ID_NO>& KAV_ID_TABLE::in_signal_entries() {
  ostrel_frame frame(__func__);
  in_signal_entries_.clear();
  for (std::size_t place : current_in_signal()) in_signal_entries_.push_back(entries_[place]);
  return in_signal_entries_;
}

// ------------------------------------------------------------ the operations

namespace {

// The operations below share these bodies and run them in their own frame:
// one frame per identifier. Putting an entry cannot fail; a look-up reports
// through the message functions, which open their own frames.
//
// A name as the operations use it: its reference as a node holds it (copied
// from the identifier, not made again), its text and its hash, each found once.
struct name_key {
  text_ref ref;
  ADT_STRING text;
  std::uint32_t hash;
};

name_key key_of(text_ref name) {
  ADT_STRING text = name;
  return name_key{name, text, KAV_ID_TABLE::hash(text)};
}

// Inline in each operation: passing its fourteen arguments would cost more than
// filling the entry. `own`: the entry is named by the element's lexeme and has
// scope number 0, as every operation but ADD_ID makes it.
[[gnu::always_inline]] inline void add_id(KAV_IDENTIFIER element, ADT_NAT no, const name_key& name,
                                          ADT_NAT nb_util, ADT_BOOL ext, ADT_INT no_liste,
                                          ADT_BOOL cst, ADT_BOOL is_input, ADT_BOOL is_output,
                                          ADT_BOOL is_enum, ADT_NAT index, ADT_STRING def_name,
                                          ADT_NAT def_no, KAV_ID_TABLE& table, bool own = true) {
  KAV_TYPE_TUPLE_ID_NO_node entry{};
  entry.Element = element;
  entry.No = no;
  entry.Name = name.ref;
  entry.Nb_Util = nb_util;
  entry.Ext = ext;
  entry.No_Liste = no_liste;
  entry.Cst = cst;
  entry.Is_Input = is_input;
  entry.Is_Output = is_output;
  entry.Is_Enum = is_enum;
  entry.Index = index;
  entry.Def_Name = def_name;
  entry.Def_No = def_no;
  if (own) {
    table.push_own(entry, name.text, name.hash);
  } else {
    table.push(entry, name.text, name.hash);
  }
}

// Inline in each operation too: it is most of what they do.
[[gnu::always_inline]] inline void find_no(KAV_IDENTIFIER identifier, ADT_BOOL assignment,
                                           ADT_BOOL declaration, ADT_BOOL direction_check,
                                           ADT_BOOL input_use, ADT_BOOL output_use,
                                           ADT_BOOL signal_use, ADT_NAT position,
                                           KAV_ID_TABLE& table, ADT_NAT& number, ADT_NAT& def_no,
                                           ADT_BOOL cst_from_assignment, const name_key& name) {
  const std::size_t place = table.find(name.text, name.hash);
  if (place == KAV_ID_TABLE::kNotFound) {
    number = kNone;
    def_no = kNone;
    return;
  }
  const KAV_TYPE_TUPLE_ID_NO entry = table.entries()[place];
  const ADT_NAT uses = entry->Nb_Util;
  const bool input = is_true(entry->Is_Input);
  const bool output = is_true(entry->Is_Output);
  const bool inside = is_true(entry->Is_Enum);
  const ADT_NAT declared_position = entry->Index;
  const bool signal = is_true(signal_use);
  const bool listed = position != kNoPosition;

  // Use count and signal state: the first rule that applies.
  ADT_NAT new_uses = uses + 1;
  bool new_inside = inside;
  ADT_NAT new_position = declared_position;
  if (!input && !output && listed && uses == 0) {
    // First use of a name that is no parameter, in a list position.
    new_position = position;
    new_inside = signal;
  } else if (position != declared_position && signal && listed) {
    new_inside = true;
    if (!inside) KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_POS(identifier);
  } else if (signal) {
    if (inside && listed) {
      new_inside = false;  // leaves its signal
    } else {
      new_inside = true;
      // Enters its signal at its declared position: counting starts again.
      if (!inside && declared_position != kNoPosition && listed) new_uses = 0;
    }
  } else if (!inside && (input || output) && declared_position != kNoPosition) {
    KAV_COMPILE_KAV_PRINT_WARNING_VAR_OUTSIDE_SIGNAL(identifier);
  }

  // Redeclaration (entities only: the other kinds declare without looking up).
  if (is_true(declaration) && is_true(entry->Ext) && !new_inside) {
    KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_ID(identifier, entry->Element);
  }

  // Parameters used against their direction, constants used at all.
  ADT_NAT new_def_no = entry->Def_No;
  if (!is_true(direction_check) &&
      ((is_true(output_use) && output) || (is_true(input_use) && input))) {
    new_def_no = kIoDef;
  } else if (entry->Def_No == kCstDef && is_true(entry->Cst)) {
    new_def_no = kNone;
  }

  const bool old_cst = is_true(entry->Cst);
  const ADT_NAT old_def_no = entry->Def_No;
  // Most look-ups change the use count alone: the other fields are written
  // only when they change.
  entry->Nb_Util = new_uses;
  if (is_true(declaration) && !is_true(entry->Ext)) entry->Ext = kTrue;
  if (!old_cst && is_true(cst_from_assignment) && is_true(assignment)) entry->Cst = kTrue;
  if (new_position != declared_position) entry->Index = new_position;
  if (new_def_no != old_def_no) entry->Def_No = new_def_no;
  if (new_inside != inside) {
    entry->Is_Enum = as_bool(new_inside);
    table.changed(place);
  }
  number = entry->No;
  def_no = old_def_no;

  // Access errors, at most one of each.
  if (old_cst && is_true(assignment)) KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT(identifier);
  if (is_true(direction_check)) {
    if (is_true(input_use) && !input) {
      KAV_COMPILE_KAV_PRINT_ERROR_INPUT(identifier);
    } else if (is_true(output_use) && !output) {
      KAV_COMPILE_KAV_PRINT_ERROR_OUTPUT(identifier);
    }
  }
}

}  // namespace

void KAV_COMPILE_KAV_ADD_ID(KAV_IDENTIFIER element, ADT_NAT no, ADT_STRING name, ADT_NAT nb_util,
                            ADT_BOOL ext, ADT_INT no_liste, ADT_BOOL cst, ADT_BOOL is_input,
                            ADT_BOOL is_output, ADT_BOOL is_enum, ADT_NAT index,
                            ADT_STRING def_name, ADT_NAT def_no, KAV_ID_TABLE& table) {
  ostrel_frame frame(__func__);
  add_id(element, no, key_of(text_ref(name)), nb_util, ext, no_liste, cst, is_input, is_output,
         is_enum, index, def_name, def_no, table, false);
}

void KAV_COMPILE_KAV_FIND_NO(KAV_IDENTIFIER identifier, ADT_BOOL assignment, ADT_BOOL declaration,
                             ADT_BOOL direction_check, ADT_BOOL input_use, ADT_BOOL output_use,
                             ADT_BOOL signal_use, ADT_NAT position, KAV_ID_TABLE& table,
                             ADT_NAT& number, ADT_NAT& def_no, ADT_BOOL cst_from_assignment) {
  ostrel_frame frame(__func__);
  find_no(identifier, assignment, declaration, direction_check, input_use, output_use, signal_use,
          position, table, number, def_no, cst_from_assignment, key_of(identifier->lexeme));
}

void KAV_COMPILE_KAV_UPDATE_VAR_LIST(KAV_IDENTIFIER identifier, ADT_BOOL declaration, ADT_BOOL used,
                                     ADT_BOOL direction_check, ADT_BOOL assignment,
                                     ADT_BOOL input_use, ADT_BOOL output_use, ADT_BOOL signal_use,
                                     ADT_NAT position, KAV_ID_TABLE& table, ADT_NAT& number) {
  ostrel_frame frame(__func__);
  if (is_true(declaration)) {
    number = next_number(table, kVariableKind);
    add_id(identifier, number, key_of(identifier->lexeme), is_true(used) ? kOneUse : kNoUse, kTrue,
           kNoScopeMark, assignment, input_use, output_use, signal_use, position, kNoName, kNone,
           table);
    return;
  }
  if (table.empty()) {
    number = kNone;
    return;
  }
  ADT_NAT def_no = kNone;
  find_no(identifier, assignment, kFalse, direction_check, input_use, output_use, signal_use,
          position, table, number, def_no, kFalse, key_of(identifier->lexeme));
}

void KAV_COMPILE_KAV_UPDATE_ENTITY_LIST(KAV_IDENTIFIER identifier, ADT_BOOL declaration,
                                        ADT_BOOL used, ADT_BOOL assignment, ADT_BOOL input_use,
                                        ADT_BOOL output_use, ADT_BOOL enumeration,
                                        KAV_ID_TABLE& table, ADT_NAT& number,
                                        ADT_BOOL cst_from_assignment) {
  ostrel_frame frame(__func__);
  ADT_NAT def_no = kNone;
  const name_key name = key_of(identifier->lexeme);
  find_no(identifier, assignment, declaration, kFalse, input_use, output_use, enumeration,
          kNoPosition, table, number, def_no, cst_from_assignment, name);
  if (number != kNone) return;
  number = next_number(table, kEntityKind);
  add_id(identifier, number, name, is_true(used) ? kOneUse : kNoUse, declaration, kNoScopeMark,
         assignment, input_use, output_use, enumeration, kNoPosition, kNoName, kNone, table);
}

void KAV_COMPILE_KAV_UPDATE_LIST(KAV_IDENTIFIER identifier, ADT_BOOL declaration,
                                 ADT_STRING definition_name, ADT_NAT definition_no,
                                 KAV_ID_TABLE& table, ADT_NAT& number, ADT_NAT& def_no_out) {
  ostrel_frame frame(__func__);
  def_no_out = kNone;
  if (is_true(declaration)) {
    number = next_number(table, kInstanceKind);
    add_id(identifier, number, key_of(identifier->lexeme), kNoUse, kTrue, kNoScopeMark, kFalse,
           kFalse, kFalse, kFalse, kNoPosition, definition_name, definition_no, table);
    return;
  }
  if (table.empty()) {
    number = kNone;
    KAV_COMPILE_KAV_PRINT_ERROR(identifier);
    return;
  }
  find_no(identifier, kFalse, kFalse, kFalse, kFalse, kFalse, kFalse, kNoPosition, table, number,
          def_no_out, kFalse, key_of(identifier->lexeme));
  if (number == kNone) KAV_COMPILE_KAV_PRINT_ERROR(identifier);
}

void KAV_COMPILE_KAV_BUILD_INSTANCE_IDENTIFIER(KAV_INSTANCE_IDENTIFIER instance,
                                               ADT_BOOL declaration, KAV_IDENTIFIER definition,
                                               ADT_NAT definition_no, KAV_ID_TABLE& table,
                                               ADT_NAT& def_no_out, ADT_NAT& number) {
  ostrel_frame frame(__func__);
  ADT_NAT found_def_no = kNone;
  KAV_COMPILE_KAV_UPDATE_LIST(instance->name, declaration, definition->lexeme, definition_no, table,
                              number, found_def_no);
  KAV_INSTANCE_IDENTIFIER_ASSIGN_2(instance, number);
  def_no_out = definition_no == kNone ? found_def_no : definition_no;
  KAV_INSTANCE_IDENTIFIER_ASSIGN_3(instance, def_no_out);
}
