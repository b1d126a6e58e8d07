// Instances binding of the program: the entry, the system level (network,
// environment and medium instances, their channel arguments, synchronisation
// rules) and the connection messages, over indexed tables.
#include "analysis/kav_bind_instance.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <unordered_set>

#include "analysis/kav_bind_args.h"
#include "analysis/kav_bind_var.h"
#include "analysis/kav_call_tree.h"
#include "model/kav_bind_helpers.h"
#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "model/kav_pooled_vector.h"
#include "plom/kav_plom_data.h"
#include "plom/kav_plom_gates.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;

// The connection messages name the kinds in value order.
constexpr const char* kKindNames[] = {"constant", "input",   "output",
                                      "send",     "receive", "activation"};

constexpr std::size_t kHashMultiplier = 1000003;  // mixes the parts of a composite hash key
// The limit is inclusive: with 16 instances every look-up walks the records in order, and the 17th
// makes reset() build both hash indexes. Both ways return the same place, so the value affects
// speed only.
constexpr std::size_t kSearchedTable = 16;        // instance tables up to this size are not indexed
constexpr std::size_t kSearchedNames = 32;  // synchronisation names searched in order up to this
constexpr ADT_NAT kInactiveWithoutInstance = 14;  // internal error: inactive name, no record

constexpr char kListSeparator[] = ", ";
constexpr char kUnconnectedInput[] = "_";
constexpr char kNewLine[] = "\n";
constexpr char kEntityIndent[] = "         ";  // nine blanks before each listed channel

// The message fragments carry their own quotes and blanks and are written end to end, so a change
// at the edge of one shows in every message that uses it. This one, for example, opens both the
// partial connection and the several connections messages.
constexpr char kChannelOpen[] = "channel \"";
constexpr char kPartialMiddle[] = "\" should not be partially connected to  channel \"";
constexpr char kWhenCalling[] = "\" when calling ";
constexpr char kOfInstance[] = "\" of instance ";
constexpr char kInInstance[] = "\" in instance ";
constexpr char kKindChannel[] = " channel \"";
constexpr char kNotInSystem[] = " should not be used in system";
constexpr char kUnexpectedIn[] = "\" unexpected in ";
constexpr char kCallOf[] = "call of ";
constexpr char kInstanceWord[] = "instance ";
constexpr char kExpected[] = ". Expected ";
constexpr char kChannelWord[] = " channel";
constexpr char kBothConnected[] =
    "following channels are both connected to the same entities in system ";
constexpr char kColon[] = ":";
constexpr char kListedOpen[] = " - \"";
constexpr char kQuote[] = "\"";
constexpr char kChannelIn[] = "\" in ";
constexpr char kSeveralConnections[] = " has been found in several connections";

// Only the value 1 counts as true. Another nonzero value, such as 2, reads as false here although
// a plain C test would accept it.
bool is_true(ADT_BOOL value) {
  return value == 1;
}

// Names are compared by their characters, since equal names may be stored at different addresses.
// Both pointers must be non-null because strcmp reads them at once.
bool same_text(ADT_STRING a, ADT_STRING b) {
  return std::strcmp(a, b) == 0;
}

const char* kind_name(KAV_CHANNEL_KIND kind) {
  ostrel_frame frame(__func__);
  // The conversion to an unsigned type turns a negative value into a very large one, so the single
  // upper bound test below rejects values on both sides of the table.
  const auto value = static_cast<std::size_t>(kind);
  if (value >= std::size(kKindNames)) unexpected_code_reached();
  return kKindNames[value];
}

/// An argument list as the generated text writes arguments (plain names,
/// ", " between), an unconnected input written "_".
void print_arguments(KAV_ARG_LIST arguments) {
  ostrel_frame frame(__func__);
  bool first = true;
  for (KAV_ARG_LIST rest = arguments; KAV_LIST_IS_CONS(rest); rest = rest->ARG_LIST.tail) {
    // The separator goes before every argument but the first, so none trails at the end: a, an
    // unconnected input and b come out as "a, _, b".
    if (!first) KAV_WRITE_STRING(kListSeparator);
    first = false;
    KAV_TYPE_ARG argument = rest->ARG_LIST.head;
    if (argument->Arg->tag == KAV_NIL_IN_ARGUMENT_TAG) {
      KAV_WRITE_STRING(kUnconnectedInput);
    } else {
      // The argument is wrapped in a list of one element so that the list printer can write it.
      // The separators then stay with this loop, which has to handle unconnected inputs itself.
      KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST(KAV_ADT_ARG_LIST(argument, KAV_ADT_NIL_ARG_LIST()),
                                          kTrue);
    }
  }
}

// Each message function below starts with this header and closes with
// KAV_COMPILE_KAV_PRINT_ERROR_END. Text written in between belongs to that one message, so the two
// calls must stay paired.
void open_error_at(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_ERROR_HEADER(identifier->line, identifier->file);
}

/// "call of W" for a computed instance, "instance I" otherwise.
void print_callee(KAV_IDENTIFIER instance, KAV_IDENTIFIER written, ADT_BOOL computed) {
  ostrel_frame frame(__func__);
  if (is_true(computed)) {
    KAV_WRITE_STRING(kCallOf);
    KAV_WRITE_STRING(written->lexeme);
  } else {
    KAV_WRITE_STRING(kInstanceWord);
    KAV_WRITE_STRING(instance->lexeme);
  }
}

// Gives the kind the other end of a connection must have. Directions swap within the plain pair
// and within the COM pair, never across them, while constants and activations answer themselves.
// Applying it twice gives the starting kind again.
KAV_CHANNEL_KIND complement(KAV_CHANNEL_KIND kind) {
  ostrel_frame frame(__func__);
  switch (kind) {
    case KAV_CHANNEL_KIND_INPUT:
      return KAV_CHANNEL_KIND_OUTPUT;
    case KAV_CHANNEL_KIND_OUTPUT:
      return KAV_CHANNEL_KIND_INPUT;
    case KAV_CHANNEL_KIND_COM_INPUT:
      return KAV_CHANNEL_KIND_COM_OUTPUT;
    case KAV_CHANNEL_KIND_COM_OUTPUT:
      return KAV_CHANNEL_KIND_COM_INPUT;
    case KAV_CHANNEL_KIND_CONST:
    case KAV_CHANNEL_KIND_ACTIVATION:
      return kind;
  }
  // Reached only by a value outside the enumeration, for instance one cast from a stored IO_Type,
  // since every enumerator returns above.
  unexpected_code_reached();
}

}  // namespace

// ------------------------------------------------------------ instance table

std::size_t KAV_INST_TABLE::key_hash::operator()(
    const std::pair<std::string_view, ADT_NAT>& key) const {
  // The number is added after the multiplication, so records that share a name still hash apart:
  // numbers 3 and 4 under one name give two consecutive values. Overflow simply wraps, as the
  // arithmetic is unsigned.
  return std::hash<std::string_view>()(key.first) * kHashMultiplier + key.second;
}

KAV_INST_TABLE::KAV_INST_TABLE(KAV_INST_LIST list) {
  reset(list);
}

// Refills the table from a list, in list order. The records are not copied: the table and the list
// point to the same nodes, so a change made through at() also shows in the list. Both indexes are
// emptied even if the new list is too short to need them.
void KAV_INST_TABLE::reset(KAV_INST_LIST list) {
  ostrel_frame frame("KAV_INST_TABLE::reset");
  records_.clear();
  first_.clear();
  first_of_name_.clear();
  std::size_t count = 0;
  // The length is counted first because it serves twice: to reserve the room in one step and to
  // decide whether the table is indexed.
  for (KAV_INST_LIST rest = list; KAV_LIST_IS_CONS(rest); rest = rest->INST_LIST.tail) ++count;
  records_.reserve(count);
  for (KAV_INST_LIST rest = list; KAV_LIST_IS_CONS(rest); rest = rest->INST_LIST.tail) {
    records_.push_back(rest->INST_LIST.head);
  }
  // Both look-ups test this flag, so it must be set again on each reset. Left true after a long
  // list, it would send the look-ups of a short one to empty indexes.
  indexed_ = count > kSearchedTable;
  if (!indexed_) return;
  first_.reserve(count);
  first_of_name_.reserve(count);
  for (std::size_t place = 0; place < records_.size(); ++place) {
    KAV_TYPE_INST record = records_[place];
    // emplace leaves an existing entry alone, so with duplicates the lowest place wins, exactly as
    // in the search in order. The keys are views of the record's own Name, which must stay in
    // place as long as the index is used.
    first_.emplace(std::make_pair(std::string_view(record->Name), record->No), place);
    first_of_name_.emplace(record->Name, place);
  }
}

std::size_t KAV_INST_TABLE::find(ADT_STRING name, ADT_NAT no) const {
  if (!indexed_) {
    for (std::size_t place = 0; place < records_.size(); ++place) {
      // The number is compared first because it is cheap and usually spares the text comparison.
      // The first match in list order is returned.
      if (records_[place]->No == no && std::strcmp(records_[place]->Name, name) == 0) return place;
    }
    return kNotFound;
  }
  auto it = first_.find({std::string_view(name), no});
  return it == first_.end() ? kNotFound : it->second;
}

// Unlike find(), this ignores the number: with records (A, 1), (B, 2) and (A, 3), looking up A
// gives place 0.
std::size_t KAV_INST_TABLE::find_name(ADT_STRING name) const {
  if (!indexed_) {
    for (std::size_t place = 0; place < records_.size(); ++place) {
      if (std::strcmp(records_[place]->Name, name) == 0) return place;
    }
    return kNotFound;
  }
  auto it = first_of_name_.find(name);
  return it == first_of_name_.end() ? kNotFound : it->second;
}

// Builds new list cells around the same records. The walk runs backwards because each constructor
// call puts its record in front of the result, which restores the table order.
KAV_INST_LIST KAV_INST_TABLE::list() const {
  ostrel_frame frame("KAV_INST_TABLE::list");
  KAV_INST_LIST result = KAV_ADT_NIL_INST_LIST();
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    result = KAV_ADT_INST_LIST(*it, result);
  return result;
}

// ---------------------------------------------------- synchronisation table

KAV_SYNCHRO_TABLE::argument_names KAV_SYNCHRO_TABLE::names_of(KAV_ARG_LIST arguments) {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::names_of");
  argument_names names;
  names_of(arguments, names);
  return names;
}

// Pushes one entry per argument, plain or not, so entry k stands for argument k and compare() can
// go by position. The vector is emptied first, which lets a caller hand in a pooled one that was
// used before.
void KAV_SYNCHRO_TABLE::names_of(KAV_ARG_LIST arguments, argument_names& names) {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::names_of");
  names.clear();
  for (KAV_ARG_LIST rest = arguments; KAV_LIST_IS_CONS(rest); rest = rest->ARG_LIST.tail) {
    ADT_STRING name = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
    ADT_BOOL plain = kFalse;
    KAV_COMPILE_KAV_FIRST_ARGUMENT_NAME(rest->ARG_LIST.head->Arg, name, plain);
    names.emplace_back(name, is_true(plain));
  }
}

std::size_t KAV_SYNCHRO_TABLE::first_sharing(KAV_ARG_LIST arguments) const {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::first_sharing");
  return first_sharing(names_of(arguments));
}

std::size_t KAV_SYNCHRO_TABLE::first_sharing(const argument_names& names) const {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::first_sharing");
  // The comparison advances the new list only on a match of its current head,
  // so a record shares a name with it exactly when it holds the plain first
  // name of the new list's first argument.
  if (names.empty() || !names.front().second) return kNotFound;
  // Both branches return the lowest place that holds the name. The search gets it by walking the
  // names in record order, the index by keeping the first place entered for each name.
  if (!indexed_) {
    // In order, the hashes first: a text is compared only when its hash matches.
    const ADT_STRING first = names.front().first;
    const std::uint32_t hash = kav_name_hash(first);
    for (std::size_t k = 0; k < names_.size(); ++k) {
      if (name_hashes_[k] != hash || !names_[k].second || !same_text(names_[k].first, first))
        continue;
      // The record holding name k: the last one starting at or before it.
      const auto after = std::upper_bound(names_start_.begin(), names_start_.end(), k);
      // Turns a name position into a record place. With names_start_ = {0, 2, 5} and k = 3, the
      // first start above 3 is at index 2, so the record is at place 1. A record without arguments
      // shares its start with the next one, and taking the last start not above k picks the one
      // that really holds the name.
      return static_cast<std::size_t>(after - names_start_.begin()) - 1;
    }
    return kNotFound;
  }
  auto it = first_with_name_.find(names.front().first);
  return it == first_with_name_.end() ? kNotFound : it->second;
}

// The order of the arguments counts. Record (a, b) against new (a, b) sets both results. Against
// (a) or (b) it sets found but clears all. Against (b, a) only b is matched, so found is true and
// all is false.
void KAV_SYNCHRO_TABLE::compare(const argument_names& names, std::size_t place, bool& found,
                                bool& all) const {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::compare");
  // The record's arguments are walked; the new ones advance on each match.
  found = false;
  all = true;
  std::size_t next = 0;
  // The last record has no following start, so its names run to the end of the shared name vector.
  const std::size_t end = place + 1 < names_start_.size() ? names_start_[place + 1] : names_.size();
  for (std::size_t k = names_start_[place]; k < end; ++k) {
    const auto& [name, plain] = names_[k];
    // This test has to come before names[next] is read below, as next is then one past the last
    // new name.
    if (next == names.size()) {
      all = false;  // the record has arguments left over
      return;
    }
    if (plain && names[next].second && same_text(names[next].first, name)) {
      found = true;
      ++next;
    } else {
      all = false;
    }
  }
  // Covers the opposite case, new arguments left over: record (a) against new (a, b) matches
  // everything it holds, yet next stops at 1 of 2.
  if (next != names.size()) all = false;
}

void KAV_SYNCHRO_TABLE::append(KAV_TYPE_SYNCHRO record) {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::append");
  append(record, names_of(record->Arg_List));
}

// The names must be the ones names_of() gives for the record's own argument list, because later
// look-ups and comparisons read these names and not the list.
void KAV_SYNCHRO_TABLE::append(KAV_TYPE_SYNCHRO record, const argument_names& names) {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::append");
  if (indexed_) {
    for (const auto& [name, plain] : names) {
      // records_ has not grown yet, so its size is the place the new record is about to take. Done
      // after the push below, this would index the place one too high.
      if (plain) first_with_name_.emplace(name, records_.size());
    }
  }
  // The record is copied, so the caller may pass one that lives on its stack. records_ then points
  // at the copy inside store_, which requires a container whose elements do not move when it
  // grows.
  store_.push_back(*record);
  records_.push_back(&store_.back());
  // The start has to be noted before the names are added. If 5 names are stored and the record
  // brings 2, it starts at 5 and the next one at 7.
  names_start_.push_back(names_.size());
  names_.insert(names_.end(), names.begin(), names.end());
  // A hash is stored for names that are not plain as well, because the search reads name_hashes_
  // and names_ at the same position.
  for (const auto& [name, plain] : names) name_hashes_.push_back(kav_name_hash(name));
  // The change happens once, when the total number of names passes 32: 31 stored names plus 3 new
  // ones give 34 and build the index, this record included. Later records are added by the branch
  // at the top, and the table stays indexed until clear().
  if (!indexed_ && names_.size() > kSearchedNames) {
    // Too many names to search in order: index all of them at once.
    indexed_ = true;
    for (std::size_t place = 0; place < names_start_.size(); ++place) {
      const std::size_t end =
          place + 1 < names_start_.size() ? names_start_[place + 1] : names_.size();
      for (std::size_t k = names_start_[place]; k < end; ++k) {
        // Places are visited in rising order and emplace never replaces, so a name shared by
        // several records leads to the earliest one.
        if (names_[k].second) first_with_name_.emplace(names_[k].first, place);
      }
    }
  }
}

// store_ and records_ must be emptied together, since the second points into the first. Dropping
// indexed_ sends the next system back to the search in order until it has enough names of its own.
void KAV_SYNCHRO_TABLE::clear() {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::clear");
  store_.clear();
  records_.clear();
  names_.clear();
  names_start_.clear();
  name_hashes_.clear();
  indexed_ = false;
  first_with_name_.clear();
}

KAV_SYNCHRO_LIST KAV_SYNCHRO_TABLE::list() const {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::list");
  KAV_SYNCHRO_LIST result = KAV_ADT_NIL_SYNCHRO_LIST();
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    KAV_TYPE_SYNCHRO record = *it;
    // Each record is built anew as a list node, so the result does not point into store_ and
    // outlives clear(). The walk goes backwards to keep the table order.
    result = KAV_ADT_SYNCHRO_LIST(
        KAV_ADT_SYNCHRO(record->Channel_Name, record->Block_No, record->Env_Med_No,
                        static_cast<KAV_CHANNEL_KIND>(record->IO_Type), record->Arg_List),
        result);
  }
  return result;
}

// ------------------------------------------------------------------ messages

void KAV_COMPILE_KAV_PRINT_ERROR_PARTIALLY_CONNECTED_CHANNEL(KAV_ARG_LIST first,
                                                             KAV_ARG_LIST second,
                                                             KAV_IDENTIFIER instance,
                                                             KAV_IDENTIFIER written,
                                                             ADT_BOOL computed) {
  // The first list is the one already recorded and the second the new one. A recorded (a, b) met
  // by a new (a) reads: channel "a, b" should not be partially connected to channel "a" of
  // instance I.
  ostrel_frame frame(__func__);
  open_error_at(instance);
  KAV_WRITE_STRING(kChannelOpen);
  print_arguments(first);
  KAV_WRITE_STRING(kPartialMiddle);
  print_arguments(second);
  // For a computed instance the reader is shown the name as written in the call, since the
  // instance name does not match it. The header still uses the position of the instance.
  if (is_true(computed)) {
    KAV_WRITE_STRING(kWhenCalling);
    KAV_WRITE_STRING(written->lexeme);
  } else {
    KAV_WRITE_STRING(kOfInstance);
    KAV_WRITE_STRING(instance->lexeme);
  }
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CHANNEL(KAV_ARG_LIST arguments, KAV_CHANNEL_KIND kind,
                                                    KAV_IDENTIFIER instance, KAV_IDENTIFIER written,
                                                    ADT_BOOL computed) {
  ostrel_frame frame(__func__);
  open_error_at(instance);
  KAV_WRITE_STRING(kind_name(kind));
  KAV_WRITE_STRING(kKindChannel);
  print_arguments(arguments);
  if (is_true(computed)) {
    KAV_WRITE_STRING(kWhenCalling);
    KAV_WRITE_STRING(written->lexeme);
  } else {
    KAV_WRITE_STRING(kInInstance);
    KAV_WRITE_STRING(instance->lexeme);
  }
  KAV_WRITE_STRING(kNotInSystem);
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}

// The kind found opens the sentence and the expected one closes it, for example: input channel "a"
// unexpected in instance I. Expected output channel. Swapping the two kind arguments at a call
// gives a message that still reads well but says the opposite.
void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_FLOW(KAV_ARG_LIST arguments, KAV_CHANNEL_KIND expected,
                                                 KAV_CHANNEL_KIND found, KAV_IDENTIFIER instance,
                                                 KAV_IDENTIFIER written, ADT_BOOL computed) {
  ostrel_frame frame(__func__);
  open_error_at(instance);
  KAV_WRITE_STRING(kind_name(found));
  KAV_WRITE_STRING(kKindChannel);
  print_arguments(arguments);
  KAV_WRITE_STRING(kUnexpectedIn);
  print_callee(instance, written, computed);
  KAV_WRITE_STRING(kExpected);
  KAV_WRITE_STRING(kind_name(expected));
  KAV_WRITE_STRING(kChannelWord);
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}

// The position and the name come from the system and not from an instance, because the two
// channels may have been written in different instances.
void KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_CONNECTED_ENTITIES(KAV_ARG_LIST first,
                                                             KAV_ARG_LIST second,
                                                             KAV_IDENTIFIER system) {
  ostrel_frame frame(__func__);
  open_error_at(system);
  KAV_WRITE_STRING(kBothConnected);
  KAV_WRITE_STRING(system->lexeme);
  KAV_WRITE_STRING(kColon);
  // Each channel goes on a line of its own below the heading, in the order the caller passes them.
  for (KAV_ARG_LIST listed : {first, second}) {
    KAV_WRITE_STRING(kNewLine);
    KAV_WRITE_STRING(kEntityIndent);
    KAV_WRITE_STRING(kListedOpen);
    print_arguments(listed);
    KAV_WRITE_STRING(kQuote);
  }
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}

// The caller passes the argument list of the recorded connection, while the instance named is the
// one that tries to join it.
void KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_CONNECTED_CHANNEL(KAV_ARG_LIST arguments,
                                                            KAV_IDENTIFIER instance,
                                                            KAV_IDENTIFIER written,
                                                            ADT_BOOL computed) {
  ostrel_frame frame(__func__);
  open_error_at(instance);
  KAV_WRITE_STRING(kChannelOpen);
  print_arguments(arguments);
  KAV_WRITE_STRING(kChannelIn);
  print_callee(instance, written, computed);
  KAV_WRITE_STRING(kSeveralConnections);
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}

// ------------------------------------------------------ synchronisation rules

void KAV_COMPILE_KAV_CHECK_AND_ADD_SYNCHRO(ADT_STRING channel_name, ADT_NAT block_no,
                                           ADT_NAT env_med_no, KAV_CHANNEL_KIND kind,
                                           KAV_ARG_LIST arguments, KAV_IDENTIFIER instance,
                                           KAV_IDENTIFIER written, ADT_BOOL computed,
                                           KAV_SYNCHRO_TABLE& synchro) {
  ostrel_frame frame(__func__);
  // The first names of the new arguments, read once for the look-up, the
  // comparison and the record.
  kav_pooled_vector<std::pair<ADT_STRING, bool>> pooled;
  KAV_SYNCHRO_TABLE::argument_names& names = *pooled;
  KAV_SYNCHRO_TABLE::names_of(arguments, names);
  // A connection is recognised by its first argument alone. An unconnected or otherwise not plain
  // first argument finds nothing, so the group is recorded as a new connection.
  const std::size_t place = synchro.first_sharing(names);
  if (place == KAV_SYNCHRO_TABLE::kNotFound) {
    // A record made here has only one side filled: the caller passes the default number either for
    // the block or for the environment or medium. It may live on the stack because append() keeps
    // a copy.
    KAV_TYPE_SYNCHRO_node record{};
    record.Channel_Name = channel_name;
    record.Block_No = block_no;
    record.Env_Med_No = env_med_no;
    record.IO_Type = kind;
    record.Arg_List = arguments;
    synchro.append(&record, names);
    return;
  }
  KAV_TYPE_SYNCHRO record = synchro.records()[place];
  bool found = false;
  bool all = false;
  // found needs no test afterwards. The look-up chose a record that holds the plain first new
  // name, and the comparison waits on that name until it meets it, so at least one match is
  // certain.
  synchro.compare(names, place, found, all);
  // A connection has to repeat the recorded arguments in full and in the same order. A subset, a
  // longer list or another order ends here and leaves the record as it was.
  if (!all) {
    KAV_COMPILE_KAV_PRINT_ERROR_PARTIALLY_CONNECTED_CHANNEL(record->Arg_List, arguments, instance,
                                                            written, computed);
    return;
  }
  // The environment or medium side is already taken. If block 1 records x and environment 4 then
  // joins it, a medium 5 that also names x is reported here and does not replace number 4.
  if (record->Env_Med_No != KAV_COMPILE_KAV_GET_DEFAULT_NO()) {
    KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_CONNECTED_CHANNEL(record->Arg_List, instance, written,
                                                           computed);
    return;
  }
  // There is no return after this message, so the direction test below still applies. complement()
  // returns these two kinds unchanged, and a second message therefore comes only if the recorded
  // kind differs from the new one.
  if (kind == KAV_CHANNEL_KIND_CONST || kind == KAV_CHANNEL_KIND_ACTIVATION)
    KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CHANNEL(arguments, kind, instance, written, computed);
  const auto record_kind = static_cast<KAV_CHANNEL_KIND>(record->IO_Type);
  // The two ends must run in opposite directions. A new input that meets a recorded input is
  // reported with output as the expected kind, since complement(input) is output.
  if (record_kind != complement(kind)) {
    KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_FLOW(arguments, complement(kind), record_kind, instance,
                                                written, computed);
  }
  // The records live only while the system is bound: the one that the
  // connection completes takes the new number in place.
  record->Env_Med_No = env_med_no;
}

// Looks for two different channels that join the same block to the same environment or medium in
// the same direction. Sorting the records into groups avoids comparing each record with all the
// later ones. It must run once every instance of the system is bound, as records are completed
// until then.
void KAV_COMPILE_KAV_CHECK_SYNCHRO_LIST(const KAV_SYNCHRO_TABLE& synchro, KAV_IDENTIFIER system) {
  ostrel_frame frame(__func__);
  // The records that can answer for a record x join the same block and the same
  // environment or medium with the same kind; within such a group, in list
  // order, the answer for x is the first later record under another name.
  const std::vector<KAV_TYPE_SYNCHRO>& records = synchro.records();
  // The tuples compare part by part, block number first, so records with equal keys end up side by
  // side after the sort.
  auto key = [&records](std::size_t place) {
    KAV_TYPE_SYNCHRO record = records[place];
    return std::make_tuple(record->Block_No, record->Env_Med_No,
                           static_cast<unsigned>(record->IO_Type));
  };
  // The places of the records joining both sides, grouped by key, each group
  // in list order.
  kav_pooled_vector<std::size_t> pooled_grouped;
  std::vector<std::size_t>& grouped = *pooled_grouped;
  for (std::size_t i = 0; i < records.size(); ++i) {
    KAV_TYPE_SYNCHRO record = records[i];
    // A record with only one side filled joins no pair of entities yet. Without this test, all
    // half open records of one block and kind would form a group and be reported against each
    // other.
    if (record->Block_No == KAV_COMPILE_KAV_GET_DEFAULT_NO() ||
        record->Env_Med_No == KAV_COMPILE_KAV_GET_DEFAULT_NO())
      continue;
    grouped.push_back(i);
  }
  // Places are distinct, so ordering by (key, place) keeps list order within
  // a group without the stable sort's buffer.
  std::sort(grouped.begin(), grouped.end(), [&key](std::size_t a, std::size_t b) {
    const auto key_a = key(a);
    const auto key_b = key(b);
    return key_a < key_b || (key_a == key_b && a < b);
  });
  // next_other[i]: the first later place of i's group whose name differs from i's.
  kav_pooled_vector<std::size_t> pooled_next;
  std::vector<std::size_t>& next_other = *pooled_next;
  next_other.assign(records.size(), KAV_SYNCHRO_TABLE::kNotFound);
  // The walk runs from the back because an entry may be taken over from its successor, which must
  // be final by then. The test reads k before lowering it, so with 3 places k is 2 and then 1, and
  // with none or one the body is not entered.
  for (std::size_t k = grouped.size(); k-- > 1;) {
    const std::size_t here = grouped[k - 1];
    const std::size_t next = grouped[k];
    if (key(here) != key(next)) continue;
    // Take a group at places 2, 5 and 7 named a, a and b. Place 5 gets 7 because the names differ,
    // and place 2 has the same name as 5 and so takes over its answer, 7. With the names a, b and
    // a, place 2 gets 5 and place 5 gets 7.
    next_other[here] = same_text(records[here]->Channel_Name, records[next]->Channel_Name)
                           ? next_other[next]
                           : next;
  }
  // Messages follow the order of the table and not of the groups. Each record gives at most one
  // message, against the first later channel it clashes with, and that later channel is listed
  // first.
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (next_other[i] == KAV_SYNCHRO_TABLE::kNotFound) continue;
    KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_CONNECTED_ENTITIES(records[next_other[i]]->Arg_List,
                                                            records[i]->Arg_List, system);
  }
}

// --------------------------------------------------------- inactive instances

namespace {

/// Whether the first record named `name` is a block instance; internal error
/// 14 when there is none.
bool KAV_COMPILE_KAV_GET_BLOCK_INACTIVE_INSTANCES_LIST(const KAV_INST_TABLE& instances,
                                                       ADT_STRING name) {
  ostrel_frame frame(__func__);
  const std::size_t place = instances.find_name(name);
  if (place == KAV_INST_TABLE::kNotFound) {
    KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kInactiveWithoutInstance);
    // An unknown name counts as not being a block, so the caller leaves it out of its result.
    return false;
  }
  return is_true(instances.at(place)->is_block);
}

}  // namespace

// Keeps the block names in the order given, duplicates included. is_block is settled by
// update_instance(), so the instances must be bound before this is called.
KAV_STRING_LIST KAV_COMPILE_KAV_GET_BLOCK_INACTIVE_INSTANCES(const KAV_INST_TABLE& instances,
                                                             KAV_STRING_LIST names) {
  ostrel_frame frame(__func__);
  kav_pooled_vector<ADT_STRING> pooled;
  std::vector<ADT_STRING>& kept = *pooled;
  for (KAV_STRING_LIST rest = names; KAV_LIST_IS_CONS(rest); rest = rest->STRING_LIST.tail) {
    if (KAV_COMPILE_KAV_GET_BLOCK_INACTIVE_INSTANCES_LIST(instances, rest->STRING_LIST.head))
      kept.push_back(rest->STRING_LIST.head);
  }
  KAV_STRING_LIST result = KAV_ADT_NIL_STRING_LIST();
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) result = KAV_ADT_STRING_LIST(*it, result);
  return result;
}

// ----------------------------------------------------------- channel groups

namespace {

/// One channel group of an instance: its basic arguments and its direction. A
/// group of a single argument is seen through a list cell of its own, which is
/// only read while the instance is bound and so need not be a node of the tree.
struct channel_group {
  channel_group(KAV_BASIC_ARGUMENT_LIST arguments, bool in_group) : list(arguments), in(in_group) {}
  channel_group(KAV_BASIC_ARGUMENT argument, bool in_group) : single(true), in(in_group) {
    cell.tag = KAV_BASIC_ARGUMENT_LIST_TAG;
    cell.BASIC_ARGUMENT_LIST.head = argument;
    cell.BASIC_ARGUMENT_LIST.tail = KAV_ADT_NIL_BASIC_ARGUMENT_LIST();
  }
  // The address of the own cell is worked out on each call and never stored. A group is copied
  // when it is returned and when the vector holding it grows, and a stored pointer would still
  // refer to the cell of the earlier object.
  KAV_BASIC_ARGUMENT_LIST arguments() { return single ? &cell : list; }

  KAV_BASIC_ARGUMENT_LIST list = nullptr;  // the written list
  KAV_BASIC_ARGUMENT_LIST_node cell{};     // the cell of a single argument
  bool single = false;
  bool in;
};

/// The first group of `node` and the groups after it (absent for the last).
channel_group first_group(KAV_SYS_ARGUMENT_LIST node, KAV_SYS_ARGUMENT_LIST& rest) {
  ostrel_frame frame(__func__);
  // Null marks the forms that end the chain by themselves. The four forms with a further group
  // overwrite it, and what they give may still be the empty list, so the caller has to test for
  // both endings.
  rest = nullptr;
  switch (node->tag) {
    case KAV_NIL_IN_SYS_ARGUMENT_LIST_TAG:
      return {node->NIL_IN_SYS_ARGUMENT_LIST.arguments, true};
    case KAV_NIL_OUT_SYS_ARGUMENT_LIST_TAG:
      return {node->NIL_OUT_SYS_ARGUMENT_LIST.arguments, false};
    case KAV_NIL_SINGLE_IN_SYS_ARGUMENT_LIST_TAG:
      return {node->NIL_SINGLE_IN_SYS_ARGUMENT_LIST.argument, true};
    case KAV_NIL_SINGLE_OUT_SYS_ARGUMENT_LIST_TAG:
      return {node->NIL_SINGLE_OUT_SYS_ARGUMENT_LIST.argument, false};
    case KAV_IN_SYS_ARGUMENT_LIST_TAG:
      rest = node->IN_SYS_ARGUMENT_LIST.rest;
      return {node->IN_SYS_ARGUMENT_LIST.arguments, true};
    case KAV_OUT_SYS_ARGUMENT_LIST_TAG:
      rest = node->OUT_SYS_ARGUMENT_LIST.rest;
      return {node->OUT_SYS_ARGUMENT_LIST.arguments, false};
    case KAV_SINGLE_IN_SYS_ARGUMENT_LIST_TAG:
      rest = node->SINGLE_IN_SYS_ARGUMENT_LIST.rest;
      return {node->SINGLE_IN_SYS_ARGUMENT_LIST.argument, true};
    case KAV_SINGLE_OUT_SYS_ARGUMENT_LIST_TAG:
      rest = node->SINGLE_OUT_SYS_ARGUMENT_LIST.rest;
      return {node->SINGLE_OUT_SYS_ARGUMENT_LIST.argument, false};
    default:
      unexpected_code_reached();
  }
}

// Null is not accepted as an empty list here. A caller holding the rest given by first_group()
// must test it for null first.
bool has_group(KAV_SYS_ARGUMENT_LIST node) {
  if (node == nullptr) unexpected_code_reached();
  return node->tag != KAV_NIL_SYS_ARGUMENT_LIST_TAG;
}

// An IN group may be bound to these four kinds. The two that remain, output and COM output, belong
// to an OUT group.
bool takes_in_group(KAV_CHANNEL_KIND kind) {
  return kind == KAV_CHANNEL_KIND_CONST || kind == KAV_CHANNEL_KIND_INPUT ||
         kind == KAV_CHANNEL_KIND_COM_INPUT || kind == KAV_CHANNEL_KIND_ACTIVATION;
}

KAV_CHANNEL_KIND kind_of(KAV_TYPE_PARAM parameter) {
  return static_cast<KAV_CHANNEL_KIND>(parameter->IO_Type);
}

}  // namespace

KAV_ACTUAL_PARAM_LIST KAV_COMPILE_KAV_BUILD_SYS_ARGUMENT_LIST(
    KAV_SYS_ARGUMENT_LIST arguments, KAV_IDENTIFIER instance, ADT_NAT no, KAV_PARAM_LIST parameters,
    ADT_BOOL block, ADT_BOOL merge, KAV_VAR_LIST system_variables, KAV_IDENTIFIER written,
    ADT_BOOL computed, KAV_SYNCHRO_TABLE& synchro) {
  ostrel_frame frame(__func__);
  kav_pooled_vector<KAV_TYPE_PARAM> formals;
  // Copies the formals from the list into a vector, because the other overload reaches them by
  // index and needs to know which one is last.
  for (; KAV_LIST_IS_CONS(parameters); parameters = parameters->PARAM_LIST.tail)
    formals->push_back(parameters->PARAM_LIST.head);
  return KAV_COMPILE_KAV_BUILD_SYS_ARGUMENT_LIST(arguments, instance, no, *formals, block, merge,
                                                 system_variables, written, computed, synchro);
}

KAV_ACTUAL_PARAM_LIST KAV_COMPILE_KAV_BUILD_SYS_ARGUMENT_LIST(
    KAV_SYS_ARGUMENT_LIST arguments, KAV_IDENTIFIER instance, ADT_NAT no,
    std::span<const KAV_TYPE_PARAM> parameters, ADT_BOOL block, ADT_BOOL merge,
    KAV_VAR_LIST system_variables, KAV_IDENTIFIER written, ADT_BOOL computed,
    KAV_SYNCHRO_TABLE& synchro) {
  ostrel_frame frame(__func__);
  // The checks of every group, in written order; the binding afterwards, from
  // the last group to the first, so the messages of later groups come first.
  kav_pooled_vector<std::pair<channel_group, KAV_TYPE_PARAM>> matched;
  if (!has_group(arguments)) {
    // Without any group, an instance is accepted only if its definition has no formal of the
    // selected kinds.
    if (!parameters.empty())
      KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_ARGUMENTS(written, instance, computed);
  } else {
    KAV_SYS_ARGUMENT_LIST groups = arguments;
    std::size_t next_formal = 0;
    while (true) {
      // Stops a walk that has run out of formals. With 3 groups and 2 formals, the second pair is
      // reported below as a mismatch of ends, then the third group arrives here, is reported too
      // and is left unbound.
      if (next_formal == parameters.size()) {
        KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_ARGUMENTS(written, instance, computed);
        break;
      }
      KAV_SYS_ARGUMENT_LIST rest = nullptr;
      channel_group group = first_group(groups, rest);
      KAV_TYPE_PARAM formal = parameters[next_formal];
      const bool last_group = rest == nullptr || !has_group(rest);
      const bool last_formal = next_formal + 1 == parameters.size();
      // Groups and formals have to end together. With 2 groups and 3 formals, the second group is
      // the last one while its formal is not, so the difference shows here, and the walk ends
      // after this pair.
      if (last_group != last_formal)
        KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_ARGUMENTS(written, instance, computed);
      const bool direction_ok =
          group.in ? takes_in_group(kind_of(formal)) : !takes_in_group(kind_of(formal));
      if (!direction_ok) {
        KAV_COMPILE_KAV_PRINT_ERROR_WRONG_IO_CHANNEL(instance, group.arguments(),
                                                     group.in ? kFalse : kTrue, written, computed);
      }
      // The pair is kept even after a message about its count or direction, so its arguments are
      // still bound and its connection still checked.
      matched->emplace_back(group, formal);
      if (last_group) break;
      groups = rest;
      ++next_formal;
    }
  }
  KAV_ACTUAL_PARAM_LIST result = KAV_ADT_NIL_ACTUAL_PARAM_LIST();
  // Since the walk runs backwards and each result is put in front, the returned list has the
  // written order. The connections enter the synchronisation table in the opposite order, the last
  // group of an instance first.
  for (auto it = matched->rbegin(); it != matched->rend(); ++it) {
    channel_group& group = it->first;
    KAV_TYPE_PARAM formal = it->second;
    const KAV_CHANNEL_KIND kind = kind_of(formal);
    KAV_ARG_LIST bound = KAV_ADT_NIL_ARG_LIST();
    KAV_BASIC_ARGUMENT_LIST leftover = KAV_ADT_NIL_BASIC_ARGUMENT_LIST();
    ADT_STRING connection = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
    ADT_BOOL first_system = kFalse;
    ADT_BOOL first_connected = kFalse;
    KAV_COMPILE_KAV_BUILD_BASIC_ARGUMENT_LIST(group.arguments(), formal->Variables, kind, instance,
                                              block, merge, system_variables, formal->names,
                                              written, computed, bound, leftover, connection,
                                              first_system, first_connected);
    // Arguments that the binding hands back unused are reported once for the whole group, however
    // many there are.
    if (KAV_LIST_IS_CONS(leftover))
      KAV_COMPILE_KAV_PRINT_ERROR_ARGUMENTS(written, instance, computed);
    // The instance number goes to one side only, and the default number marks the other as open.
    // Block 3 gives (3, default) and environment 4 gives (default, 4), which is how the connection
    // check and the final pass tell the sides apart.
    const ADT_NAT block_no = is_true(block) ? no : KAV_COMPILE_KAV_GET_DEFAULT_NO();
    const ADT_NAT env_med_no = is_true(block) ? KAV_COMPILE_KAV_GET_DEFAULT_NO() : no;
    // A group that is not flagged as connected by the binding still yields its actual parameter
    // below, but takes no part in the synchronisation checks.
    if (is_true(first_connected)) {
      KAV_COMPILE_KAV_CHECK_AND_ADD_SYNCHRO(connection, block_no, env_med_no, kind, bound, instance,
                                            written, computed, synchro);
    }
    KAV_TYPE_CHANNEL channel = KAV_COMPILE_KAV_ACTUAL_CHANNEL(formal->Channel, connection);
    result =
        KAV_ADT_ACTUAL_PARAM_LIST(KAV_ADT_ACTUAL_PARAM(channel, kind, bound, first_system), result);
  }
  return result;
}

// ------------------------------------------------------------------ systems

namespace {

/// The program channel list, appended to only with a (name, merged) pair that
/// is not there yet.
class channel_set {
 public:
  // The channels the program already has go through add() too, so duplicates among them are
  // dropped and the first of each pair is kept.
  explicit channel_set(KAV_CHANNEL_LIST channels) {
    ostrel_frame frame("channel_set");
    for (; KAV_LIST_IS_CONS(channels); channels = channels->CHANNEL_LIST.tail)
      add(channels->CHANNEL_LIST.head);
  }
  void add(KAV_TYPE_CHANNEL channel) {
    ostrel_frame frame("channel_set::add");
    if (present_.insert(key_of(channel->name, channel->merged)).second)
      channels_.push_back(channel);
  }
  bool has(ADT_STRING name, ADT_BOOL merged) const {
    return present_.count(key_of(name, merged)) != 0;
  }
  KAV_CHANNEL_LIST list() const {
    ostrel_frame frame("channel_set::list");
    KAV_CHANNEL_LIST result = KAV_ADT_NIL_CHANNEL_LIST();
    for (auto it = channels_.rbegin(); it != channels_.rend(); ++it)
      result = KAV_ADT_CHANNEL_LIST(*it, result);
    return result;
  }

 private:
  // The flag is always the last character, so two different pairs cannot give the same key: ab
  // merged gives "ab1", while a channel named ab1 that is not merged gives "ab10". The key is a
  // string of its own and does not depend on the life of the name.
  static std::string key_of(ADT_STRING name, ADT_BOOL merged) {
    std::string key(name);
    key.push_back(is_true(merged) ? '1' : '0');
    return key;
  }
  std::vector<KAV_TYPE_CHANNEL> channels_;
  std::unordered_set<std::string> present_;
};

/// The names of the block instances of every system, each once, in order of
/// first appearance.
class name_set {
 public:
  void add_blocks(KAV_INST_LIST instances) {
    ostrel_frame frame("name_set::add_blocks");
    for (; KAV_LIST_IS_CONS(instances); instances = instances->INST_LIST.tail) {
      KAV_TYPE_INST record = instances->INST_LIST.head;
      // The block test comes first, so the name of an environment or medium instance is not
      // entered and cannot hide a later block of the same name. The set holds views of the names,
      // whose text must therefore outlive it.
      if (is_true(record->is_block) && present_.insert(record->Name).second)
        names_.push_back(record->Name);
    }
  }
  KAV_STRING_LIST list() const {
    ostrel_frame frame("name_set::list");
    KAV_STRING_LIST result = KAV_ADT_NIL_STRING_LIST();
    for (auto it = names_.rbegin(); it != names_.rend(); ++it)
      result = KAV_ADT_STRING_LIST(*it, result);
    return result;
  }

 private:
  std::vector<ADT_STRING> names_;
  std::unordered_set<std::string_view> present_;
};

/// What the instances of one system share while it is bound. One is kept for
/// the whole pass and emptied before each system, so that its tables keep
/// their room from one system to the next.
struct system_state {
  // Every field has to be emptied here, because the object is reused. A binding or connection left
  // over from the previous system would take part in the checks of the next one.
  void reset() {
    ostrel_frame frame("system_state::reset");
    bindings.clear();
    instances.reset(KAV_ADT_NIL_INST_LIST());
    instance_list = KAV_ADT_NIL_INST_LIST();
    synchro.clear();
    system_variables = KAV_ADT_NIL_VAR_LIST();
  }
  KAV_ID_TABLE bindings;
  KAV_INST_TABLE instances;
  KAV_INST_LIST instance_list = KAV_ADT_NIL_INST_LIST();  // the table as a list
  KAV_SYNCHRO_TABLE synchro;
  KAV_VAR_LIST system_variables = KAV_ADT_NIL_VAR_LIST();
};

/// What the binding of every definition shares: the modes, the formal
/// parameters, the memories copied along the call tree, and the three program
/// tables being built.
struct program_state {
  // Only the heads of the program's lists are taken over. The channels, constants and block names
  // gather in this object and reach the program through the assignments at the end of the entry
  // function.
  program_state(KAV_PROGRAM program, ADT_BOOL merge_flag, ADT_BOOL sync_flag)
      : merge(merge_flag),
        sync(sync_flag),
        parameters(program->parameters),
        memories(program->memories),
        channels(program->channels) {}

  /// The formals of the definition of kinds k1, k2, k3, in table order, put in
  /// `selected`. They are picked out for every instance (through the index of
  /// the table by definition): a list kept per definition would outlive the
  /// pass, and most definitions have one instance.
  void select_formals(ADT_NAT definition_no, KAV_CHANNEL_KIND k1, KAV_CHANNEL_KIND k2,
                      KAV_CHANNEL_KIND k3, std::vector<KAV_TYPE_PARAM>& selected) const {
    ostrel_frame frame("program_state::select_formals");
    selected.clear();
    for (KAV_TYPE_PARAM parameter : KAV_COMPILE_KAV_DEFINITION_PARAMS(parameters, definition_no)) {
      const auto kind = static_cast<KAV_CHANNEL_KIND>(parameter->IO_Type);
      // The same kind may be given twice, which is how callers with only two kinds fill the third
      // place. A formal is still picked once, as this is a single test.
      if (kind == k1 || kind == k2 || kind == k3) selected.push_back(parameter);
    }
  }

  ADT_BOOL merge;
  ADT_BOOL sync;
  KAV_PARAM_LIST parameters;
  KAV_MEM_LIST memories;
  channel_set channels;
  KAV_CST_LIST constants = KAV_ADT_NIL_CST_LIST();
  name_set block_instances;
  system_state system;  // the system being bound
};

/// `first` followed by `rest` (as ADD_ACTUAL_PARAMS), for a list `first` that
/// nothing but the result will hold (made here, or made for one instance record
/// alone): its last cell takes `rest` as its tail instead of the list being
/// copied.
KAV_ACTUAL_PARAM_LIST join_made_here(KAV_ACTUAL_PARAM_LIST first, KAV_ACTUAL_PARAM_LIST rest) {
  ostrel_frame frame(__func__);
  // An empty first list has no last cell to change, so the rest is the whole result.
  if (!KAV_LIST_IS_CONS(first)) return rest;
  KAV_ACTUAL_PARAM_LIST last = first;
  while (KAV_LIST_IS_CONS(last->ACTUAL_PARAM_LIST.tail)) last = last->ACTUAL_PARAM_LIST.tail;
  // This changes the caller's list: with first = (p1, p2) and rest = (p3), first itself now reads
  // (p1, p2, p3). A list that is also held elsewhere would grow there as well, so only lists with
  // a single holder may be passed.
  last->ACTUAL_PARAM_LIST.tail = rest;
  return first;
}

/// The record of `name` and `no` gets `is_block` and the connections appended.
void update_instance(system_state& system, ADT_STRING name, ADT_NAT no, ADT_BOOL is_block,
                     KAV_ACTUAL_PARAM_LIST params) {
  ostrel_frame frame(__func__);
  const std::size_t place = system.instances.find(name, no);
  // With no record under this name and number there is nothing to complete, and the connections
  // are dropped without a message from here.
  if (place == KAV_INST_TABLE::kNotFound) return;
  // The records were made for this system's table alone, which nobody reads
  // while the system is bound: the record is completed in place, and the
  // table's list stays the one it was made from.
  KAV_TYPE_INST record = system.instances.at(place);
  record->is_block = is_block == kTrue ? 1 : 0;
  // The new connections go behind the parameters the record already has, so those keep their
  // positions.
  record->Params = join_made_here(record->Params, params);
}

/// The instance name looked up in the system's scope: its number and the
/// number of its definition.
void look_up_instance(system_state& system, KAV_IDENTIFIER instance, ADT_NAT& no,
                      ADT_NAT& definition_no) {
  ostrel_frame frame(__func__);
  // Both results get the default number before the call, so a caller never goes on with the value
  // its variables held before.
  no = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  definition_no = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  KAV_COMPILE_KAV_UPDATE_LIST(instance, kFalse, KAV_COMPILE_KAV_GET_DEFAULT_NAME(),
                              KAV_COMPILE_KAV_GET_DEFAULT_NO(), system.bindings, no, definition_no);
}

// An instance counts as computed when its name and the written reference differ in spelling. The
// result only chooses the wording of messages and is handed on with both identifiers.
ADT_BOOL is_computed(KAV_IDENTIFIER instance, KAV_IDENTIFIER written) {
  return same_text(instance->lexeme, written->lexeme) ? kFalse : kTrue;
}

// Binds one block instance of the network: it finds the numbers, stores them in the node, binds
// one or two group lists, completes the instance record and last adds the merged channel. The
// look-up must come first, as the formals are selected by the definition number it gives.
void KAV_COMPILE_KAV_BUILD_COM_BLOCK_INSTANCE(KAV_COM_BLOCK_INSTANCE node, program_state& program,
                                              system_state& system) {
  ostrel_frame frame(__func__);
  // The three forms share their first field and their last three.
  KAV_IDENTIFIER instance = nullptr;
  KAV_IDENTIFIER written = nullptr;
  switch (node->tag) {
    case KAV_INOUT_BLOCK_INSTANCE_TAG:
      instance = node->INOUT_BLOCK_INSTANCE.instance;
      written = node->INOUT_BLOCK_INSTANCE.reference;
      break;
    case KAV_COM_BLOCK_INSTANCE_TAG:
      instance = node->COM_BLOCK_INSTANCE.instance;
      written = node->COM_BLOCK_INSTANCE.reference;
      break;
    case KAV_COM_INOUT_BLOCK_INSTANCE_TAG:
      instance = node->COM_INOUT_BLOCK_INSTANCE.instance;
      written = node->COM_INOUT_BLOCK_INSTANCE.reference;
      break;
    default:
      unexpected_code_reached();
  }
  ADT_NAT no = 0;
  ADT_NAT definition_no = 0;
  look_up_instance(system, instance, no, definition_no);
  KAV_COM_BLOCK_INSTANCE_ASSIGN_NAT_1(node, no);
  KAV_COM_BLOCK_INSTANCE_ASSIGN_NAT_2(node, definition_no);
  const ADT_BOOL computed = is_computed(instance, written);
  // Binds one list of groups to the formals of two kinds. The output kind is passed twice because
  // select_formals() takes three.
  auto bind_group = [&](KAV_SYS_ARGUMENT_LIST arguments, KAV_CHANNEL_KIND in_kind,
                        KAV_CHANNEL_KIND out_kind) {
    kav_pooled_vector<KAV_TYPE_PARAM> formals;
    program.select_formals(definition_no, in_kind, out_kind, out_kind, *formals);
    KAV_ACTUAL_PARAM_LIST params = KAV_COMPILE_KAV_BUILD_SYS_ARGUMENT_LIST(
        arguments, instance, no, *formals, kTrue, program.merge, system.system_variables, written,
        computed, system.synchro);
    // The check sees one group list at a time, so the two lists of the mixed form are checked
    // separately, before they are joined.
    KAV_COMPILE_KAV_CHECK_DUPLICATE_OUT_PARAMETERS(params);
    return params;
  };
  KAV_ACTUAL_PARAM_LIST params = KAV_ADT_NIL_ACTUAL_PARAM_LIST();
  switch (node->tag) {
    case KAV_INOUT_BLOCK_INSTANCE_TAG:
      params = bind_group(node->INOUT_BLOCK_INSTANCE.arguments, KAV_CHANNEL_KIND_INPUT,
                          KAV_CHANNEL_KIND_OUTPUT);
      break;
    case KAV_COM_BLOCK_INSTANCE_TAG:
      params = bind_group(node->COM_BLOCK_INSTANCE.arguments, KAV_CHANNEL_KIND_COM_INPUT,
                          KAV_CHANNEL_KIND_COM_OUTPUT);
      break;
    // Only the form with both lists can arrive here, because any other tag was stopped by the
    // first switch.
    default: {
      // The plain list is bound before the COM list, which fixes the order of their messages and
      // of their entries in the synchronisation table.
      KAV_ACTUAL_PARAM_LIST inout = bind_group(node->COM_INOUT_BLOCK_INSTANCE.inout_arguments,
                                               KAV_CHANNEL_KIND_INPUT, KAV_CHANNEL_KIND_OUTPUT);
      KAV_ACTUAL_PARAM_LIST com =
          bind_group(node->COM_INOUT_BLOCK_INSTANCE.com_arguments, KAV_CHANNEL_KIND_COM_INPUT,
                     KAV_CHANNEL_KIND_COM_OUTPUT);
      // The first list was built by the call above and has no other holder, so its last cell can
      // be changed instead of copying the list.
      params = join_made_here(inout, com);
      break;
    }
  }
  update_instance(system, instance->lexeme, no, kTrue, params);
  // The merged channel of the instance: the formals of its system connections.
  KAV_VAR_LIST variables = KAV_ADT_NIL_VAR_LIST();
  // params still starts at the connections bound here: joining them to the record changed at most
  // the last cell of the record's earlier parameters.
  KAV_COMPILE_KAV_GET_VAR_LIST_ACTUAL_PARAM_LIST(params, variables);
  // Without system connections the channel is the empty merged one, which
  // most instances share: it is made only the first time.
  if (!KAV_LIST_IS_CONS(variables) &&
      program.channels.has(KAV_COMPILE_KAV_GET_DEFAULT_NAME(), kTrue))
    return;
  KAV_TYPE_CHANNEL channel = nullptr;
  ADT_STRING names = nullptr;
  KAV_COMPILE_KAV_BUILD_CHANNEL(variables, kTrue, channel, names);
  // A channel with the same name and merged flag may already be there, from another instance or
  // from the program itself, and add() then keeps the earlier one.
  program.channels.add(channel);
}

/// An environment or medium instance: one group list against the formals of
/// the given kinds, not a block.
void bind_env_medium_instance(KAV_IDENTIFIER instance, KAV_IDENTIFIER written,
                              KAV_SYS_ARGUMENT_LIST arguments, ADT_NAT no, ADT_NAT definition_no,
                              KAV_CHANNEL_KIND k1, KAV_CHANNEL_KIND k2, KAV_CHANNEL_KIND k3,
                              program_state& program, system_state& system) {
  ostrel_frame frame(__func__);
  const ADT_BOOL computed = is_computed(instance, written);
  kav_pooled_vector<KAV_TYPE_PARAM> formals;
  program.select_formals(definition_no, k1, k2, k3, *formals);
  // Passing false for the block flag puts the instance number on the environment or medium side of
  // the connection, which lets it complete a record opened by a block.
  KAV_ACTUAL_PARAM_LIST params = KAV_COMPILE_KAV_BUILD_SYS_ARGUMENT_LIST(
      arguments, instance, no, *formals, kFalse, program.merge, system.system_variables, written,
      computed, system.synchro);
  KAV_COMPILE_KAV_CHECK_DUPLICATE_OUT_PARAMETERS(params);
  update_instance(system, instance->lexeme, no, kFalse, params);
}

void KAV_COMPILE_KAV_BUILD_ENV_INSTANCE(KAV_ENV_INSTANCE node, program_state& program,
                                        system_state& system) {
  ostrel_frame frame(__func__);
  ADT_NAT no = 0;
  ADT_NAT definition_no = 0;
  look_up_instance(system, node->instance, no, definition_no);
  // The numbers are stored in the tree before the arguments are bound, so the node has them
  // whatever messages the binding gives.
  KAV_ENV_INSTANCE_ASSIGN_4(node, no);
  KAV_ENV_INSTANCE_ASSIGN_5(node, definition_no);
  // An environment is matched with the plain kinds, and its activation formals are selected along
  // with its inputs and outputs, in the order of the parameter table.
  bind_env_medium_instance(node->instance, node->reference, node->arguments, no, definition_no,
                           KAV_CHANNEL_KIND_INPUT, KAV_CHANNEL_KIND_OUTPUT,
                           KAV_CHANNEL_KIND_ACTIVATION, program, system);
}

void KAV_COMPILE_KAV_BUILD_MEDIUM_INSTANCE(KAV_MEDIUM_INSTANCE node, program_state& program,
                                           system_state& system) {
  ostrel_frame frame(__func__);
  ADT_NAT no = 0;
  ADT_NAT definition_no = 0;
  look_up_instance(system, node->instance, no, definition_no);
  KAV_MEDIUM_INSTANCE_ASSIGN_4(node, no);
  KAV_MEDIUM_INSTANCE_ASSIGN_5(node, definition_no);
  // A medium has two kinds only, so the COM output kind is repeated to fill the third place.
  bind_env_medium_instance(node->instance, node->reference, node->arguments, no, definition_no,
                           KAV_CHANNEL_KIND_COM_INPUT, KAV_CHANNEL_KIND_COM_OUTPUT,
                           KAV_CHANNEL_KIND_COM_OUTPUT, program, system);
}

// The instance list comes first, because the later steps look names up in the bindings and
// complete the records it makes. The network is bound before the environments and media, so a
// connection is normally opened by its block and completed by the other side.
void KAV_COMPILE_KAV_BUILD_SYSTEM_CONTENTS(KAV_SYSTEM_CONTENTS contents, program_state& program,
                                           system_state& system) {
  ostrel_frame frame(__func__);
  KAV_INST_LIST instances = KAV_ADT_NIL_INST_LIST();
  KAV_COMPILE_KAV_BUILD_INSTANCE_LIST(contents->instances, program.parameters, program.memories,
                                      program.merge, system.bindings, instances);
  // The table and instance_list share the same records. Connections added through the table
  // therefore appear in the list that is later stored in the system node.
  system.instances.reset(instances);
  system.instance_list = instances;
  for (KAV_COM_BLOCK_INSTANCE_LIST rest = contents->network; KAV_LIST_IS_CONS(rest);
       rest = rest->COM_BLOCK_INSTANCE_LIST.tail)
    KAV_COMPILE_KAV_BUILD_COM_BLOCK_INSTANCE(rest->COM_BLOCK_INSTANCE_LIST.head, program, system);
  // The environment and medium parts are optional. Under any other tag there are no instances to
  // walk and the part is skipped.
  if (contents->environments->tag == KAV_ENV_SPEC_TAG) {
    for (KAV_ENV_INSTANCE_LIST rest = contents->environments->ENV_SPEC.instances;
         KAV_LIST_IS_CONS(rest); rest = rest->ENV_INSTANCE_LIST.tail)
      KAV_COMPILE_KAV_BUILD_ENV_INSTANCE(rest->ENV_INSTANCE_LIST.head, program, system);
  }
  if (contents->media->tag == KAV_MEDIUM_SPEC_TAG) {
    for (KAV_MEDIUM_INSTANCE_LIST rest = contents->media->MEDIUM_SPEC.instances;
         KAV_LIST_IS_CONS(rest); rest = rest->MEDIUM_INSTANCE_LIST.tail)
      KAV_COMPILE_KAV_BUILD_MEDIUM_INSTANCE(rest->MEDIUM_INSTANCE_LIST.head, program, system);
  }
}

// Binds one system from start to end. The order matters: the state is emptied, the system
// variables are set before the contents that read them, the checks run on the finished tables, and
// the results are stored in the node last.
void KAV_COMPILE_KAV_BUILD_SYSTEM(KAV_SYSTEM node, program_state& program) {
  ostrel_frame frame(__func__);
  system_state& system = program.system;
  system.reset();
  KAV_COMPILE_KAV_BUILD_CONST_PARAMETERS(node->const_parameters, node->No,
                                         KAV_ADT_NIL_STRING_LIST(), kTrue, program.constants);
  system.system_variables =
      KAV_COMPILE_KAV_BIND_INSTANCE_SYSTEM_INOUT_PARAMETERS(node->inout_parameters);
  KAV_COMPILE_KAV_BUILD_SYSTEM_CONTENTS(node->contents, program, system);
  // The checks on the bindings wait until the contents are bound, since every instance look-up
  // goes through this table. Run earlier, they would judge uses that have not been met yet.
  const KAV_BINDING_ENTRIES& bindings = system.bindings.entries();
  KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(bindings);
  KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(bindings, kTrue, kTrue, kFalse);
  KAV_COMPILE_KAV_CHECK_MULTIPLE_USED_ID(system.bindings, kFalse);
  // Runs after the network, the environments and the media, because a connection has both its
  // numbers only when its second side has been bound.
  KAV_COMPILE_KAV_CHECK_SYNCHRO_LIST(system.synchro, node->name);
  KAV_INST_LIST instances = system.instance_list;
  KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES(instances, node->name->lexeme, node->No, kTrue,
                                              program.constants);
  KAV_STRING_LIST inactive =
      KAV_COMPILE_KAV_GET_BLOCK_INACTIVE_INSTANCES(system.instances, node->inactive_instances);
  // Reads the is_block flags, so it has to follow the binding of the contents. Names already
  // gathered from earlier systems are not added again.
  program.block_instances.add_blocks(instances);
  KAV_SYSTEM_ASSIGN_6(node, instances);
  KAV_SYSTEM_ASSIGN_7(node, inactive);
}

void KAV_COMPILE_KAV_BUILD_DEFINITION(KAV_DEFINITION definition, program_state& program) {
  ostrel_frame frame(__func__);
  switch (definition->tag) {
    case KAV_SYSTEM_DEFINITION_TAG:
      KAV_COMPILE_KAV_BUILD_SYSTEM(definition->SYSTEM_DEFINITION.system, program);
      break;
    case KAV_BLOCK_DEFINITION_TAG:
      KAV_COMPILE_KAV_BUILD_BLOCK(definition->BLOCK_DEFINITION.block, program.memories,
                                  program.parameters, program.merge, program.constants);
      break;
    case KAV_ENVIRONMENT_DEFINITION_TAG:
      // With the sync flag set, an environment or medium definition gives a message and its body
      // is not bound.
      if (is_true(program.sync)) {
        KAV_COMPILE_KAV_PRINT_ERROR_SYNCHRONOUS();
      } else {
        KAV_COMPILE_KAV_BUILD_ENVIRONMENT(definition->ENVIRONMENT_DEFINITION.environment,
                                          program.memories, program.parameters, program.merge,
                                          program.constants);
      }
      break;
    case KAV_MEDIUM_DEFINITION_TAG:
      if (is_true(program.sync)) {
        KAV_COMPILE_KAV_PRINT_ERROR_SYNCHRONOUS();
      } else {
        KAV_COMPILE_KAV_BUILD_MEDIUM(definition->MEDIUM_DEFINITION.medium, program.memories,
                                     program.parameters, program.merge, program.constants);
      }
      break;
    case KAV_CONSTANT_DEFINITION_TAG:
    // Constants and types have nothing to bind in this pass, but they need their cases so that the
    // default below catches only unknown tags.
    case KAV_DEF_TYPE_DEFINITION_TAG:
      break;
    default:
      unexpected_code_reached();
  }
}

/// The imported programs, each with its own imports first, then the program's
/// definitions in order; an explicit stack keeps deep import chains off the
/// call stack.
void KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM_REC(KAV_PROGRAM root, program_state& program) {
  // A program is handled once its import list is used up. If P imports A and B, and A imports C,
  // the order is C, A, B, P. The imports must not form a cycle, since no mark is kept of the
  // programs already on the stack.
  ostrel_frame frame(__func__);
  struct visit {
    KAV_PROGRAM program;
    KAV_PROGRAM_LIST next_import;
  };
  std::vector<visit> stack{{root, root->imported_programs}};
  while (!stack.empty()) {
    visit& top = stack.back();
    if (KAV_LIST_IS_CONS(top.next_import)) {
      KAV_PROGRAM imported = top.next_import->PROGRAM_LIST.head;
      // The position moves on before the push, because the push may move the stack's storage and
      // leave top dangling. The loop then starts again and takes a fresh reference.
      top.next_import = top.next_import->PROGRAM_LIST.tail;
      stack.push_back({imported, imported->imported_programs});
      continue;
    }
    // The program is copied out before the pop, which ends the life of the entry that top refers
    // to.
    KAV_PROGRAM current = top.program;
    stack.pop_back();
    for (KAV_DEFINITION_LIST rest = current->definitions; KAV_LIST_IS_CONS(rest);
         rest = rest->DEFINITION_LIST.tail) {
      KAV_PREFETCH_DEFINITIONS_AHEAD(rest);
      KAV_COMPILE_KAV_BUILD_DEFINITION(rest->DEFINITION_LIST.head, program);
    }
  }
}

}  // namespace

// ----------------------------------------------------------------- the entry

void KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(KAV_PROGRAM program, unsigned char merge,
                                           unsigned char sync) {
  ostrel_frame frame(__func__);
  program_state state(program, merge, sync);
  // Without calls no definition is bound. The assignments at the end still run, so the program
  // then gets an empty constant list, an empty list of block names and its own channels without
  // duplicates.
  if (KAV_LIST_IS_CONS(program->calls)) {
    const std::vector<KAV_TYPE_CALL> ordered =
        KAV_COMPILE_KAV_ORDER_CALL_TREE_EDGES(program->calls, program->extern_types);
    // The memories must be ready before the definitions are bound, as blocks, environments, media
    // and systems are all given this list. The constants follow the binding, which gathers the
    // ones that this last step works on.
    KAV_COMPILE_KAV_BUILD_MEM_LIST(ordered, state.memories);
    KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM_REC(program, state);
    KAV_COMPILE_KAV_BUILD_CST_LIST(ordered, state.constants);
  }
  KAV_COMPILE_KAV_DROP_DEFINITION_INDEXES();  // no later phase reads them
  // The results are stored only now, when the whole pass is over, so while definitions are bound
  // the program node still holds its former lists.
  KAV_PROGRAM_ASSIGN_7(program, state.constants);
  KAV_PROGRAM_ASSIGN_16(program, state.block_instances.list());
  KAV_PROGRAM_ASSIGN_4(program, state.channels.list());
}
