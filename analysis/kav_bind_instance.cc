// Instances binding of the program: the entry, the system level (network,
// environment and medium instances, their channel arguments, synchronisation
// rules) and the connection messages, over indexed tables.
#include "analysis/kav_bind_instance.h"

#include <cstring>
#include <functional>
#include <string>

#include "model/kav_bind_helpers.h"
#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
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

constexpr ADT_NAT kInactiveWithoutInstance = 14;  // internal error: inactive name, no record

constexpr char kListSeparator[] = ", ";
constexpr char kUnconnectedInput[] = "_";
constexpr char kNewLine[] = "\n";
constexpr char kEntityIndent[] = "         ";  // nine blanks before each listed channel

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

bool is_true(ADT_BOOL value) {
  return value == 1;
}

bool same_text(ADT_STRING a, ADT_STRING b) {
  return std::strcmp(a, b) == 0;
}

const char* kind_name(KAV_CHANNEL_KIND kind) {
  ostrel_frame frame(__func__);
  const auto value = static_cast<std::size_t>(kind);
  if (value >= std::size(kKindNames)) unexpected_code_reached();
  return kKindNames[value];
}

/// The first name of an argument and whether it is plain, as the argument
/// comparison reads them.
std::pair<ADT_STRING, bool> first_name(KAV_TYPE_ARG argument) {
  ostrel_frame frame(__func__);
  KAV_STRING_LIST names = KAV_ADT_NIL_STRING_LIST();
  ADT_BOOL plain = kFalse;
  KAV_COMPILE_KAV_GET_ARGUMENT_NAME(argument->Arg, names, plain);
  ADT_STRING name =
      KAV_LIST_IS_CONS(names) ? names->STRING_LIST.head : KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  return {name, is_true(plain)};
}

/// An argument list as the generated text writes arguments (plain names,
/// ", " between), an unconnected input written "_".
void print_arguments(KAV_ARG_LIST arguments) {
  ostrel_frame frame(__func__);
  bool first = true;
  for (KAV_ARG_LIST rest = arguments; KAV_LIST_IS_CONS(rest); rest = rest->ARG_LIST.tail) {
    if (!first) KAV_WRITE_STRING(kListSeparator);
    first = false;
    KAV_TYPE_ARG argument = rest->ARG_LIST.head;
    if (argument->Arg->tag == KAV_NIL_IN_ARGUMENT_TAG) {
      KAV_WRITE_STRING(kUnconnectedInput);
    } else {
      KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST(KAV_ADT_ARG_LIST(argument, KAV_ADT_NIL_ARG_LIST()),
                                          kTrue);
    }
  }
}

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
  unexpected_code_reached();
}

}  // namespace

// ------------------------------------------------------------ instance table

std::size_t KAV_INST_TABLE::key_hash::operator()(
    const std::pair<std::string_view, ADT_NAT>& key) const {
  return std::hash<std::string_view>()(key.first) * 31 + key.second;
}

KAV_INST_TABLE::KAV_INST_TABLE(KAV_INST_LIST list) {
  ostrel_frame frame("KAV_INST_TABLE");
  for (KAV_INST_LIST rest = list; KAV_LIST_IS_CONS(rest); rest = rest->INST_LIST.tail) {
    KAV_TYPE_INST record = rest->INST_LIST.head;
    first_.emplace(std::make_pair(std::string_view(record->Name), record->No), records_.size());
    first_of_name_.emplace(record->Name, records_.size());
    records_.push_back(record);
  }
}

std::size_t KAV_INST_TABLE::find(ADT_STRING name, ADT_NAT no) const {
  auto it = first_.find({std::string_view(name), no});
  return it == first_.end() ? kNotFound : it->second;
}

std::size_t KAV_INST_TABLE::find_name(ADT_STRING name) const {
  auto it = first_of_name_.find(name);
  return it == first_of_name_.end() ? kNotFound : it->second;
}

KAV_INST_LIST KAV_INST_TABLE::list() const {
  ostrel_frame frame("KAV_INST_TABLE::list");
  KAV_INST_LIST result = KAV_ADT_NIL_INST_LIST();
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    result = KAV_ADT_INST_LIST(*it, result);
  return result;
}

// ---------------------------------------------------- synchronisation table

std::size_t KAV_SYNCHRO_TABLE::first_sharing(KAV_ARG_LIST arguments) const {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::first_sharing");
  // The comparison advances the new list only on a match of its current head,
  // so a record shares a name with it exactly when it holds the plain first
  // name of the new list's first argument.
  if (!KAV_LIST_IS_CONS(arguments)) return kNotFound;
  auto [name, plain] = first_name(arguments->ARG_LIST.head);
  if (!plain) return kNotFound;
  auto it = first_with_name_.find(name);
  return it == first_with_name_.end() ? kNotFound : it->second;
}

void KAV_SYNCHRO_TABLE::append(KAV_TYPE_SYNCHRO record) {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::append");
  for (KAV_ARG_LIST rest = record->Arg_List; KAV_LIST_IS_CONS(rest); rest = rest->ARG_LIST.tail) {
    auto [name, plain] = first_name(rest->ARG_LIST.head);
    if (plain) first_with_name_.emplace(name, records_.size());
  }
  records_.push_back(record);
}

KAV_SYNCHRO_LIST KAV_SYNCHRO_TABLE::list() const {
  ostrel_frame frame("KAV_SYNCHRO_TABLE::list");
  KAV_SYNCHRO_LIST result = KAV_ADT_NIL_SYNCHRO_LIST();
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    result = KAV_ADT_SYNCHRO_LIST(*it, result);
  return result;
}

// ------------------------------------------------------------------ messages

void KAV_COMPILE_KAV_PRINT_ERROR_PARTIALLY_CONNECTED_CHANNEL(KAV_ARG_LIST first,
                                                             KAV_ARG_LIST second,
                                                             KAV_IDENTIFIER instance,
                                                             KAV_IDENTIFIER written,
                                                             ADT_BOOL computed) {
  ostrel_frame frame(__func__);
  open_error_at(instance);
  KAV_WRITE_STRING(kChannelOpen);
  print_arguments(first);
  KAV_WRITE_STRING(kPartialMiddle);
  print_arguments(second);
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

void KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_CONNECTED_ENTITIES(KAV_ARG_LIST first,
                                                             KAV_ARG_LIST second,
                                                             KAV_IDENTIFIER system) {
  ostrel_frame frame(__func__);
  open_error_at(system);
  KAV_WRITE_STRING(kBothConnected);
  KAV_WRITE_STRING(system->lexeme);
  KAV_WRITE_STRING(kColon);
  for (KAV_ARG_LIST listed : {first, second}) {
    KAV_WRITE_STRING(kNewLine);
    KAV_WRITE_STRING(kEntityIndent);
    KAV_WRITE_STRING(kListedOpen);
    print_arguments(listed);
    KAV_WRITE_STRING(kQuote);
  }
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}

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
  const std::size_t place = synchro.first_sharing(arguments);
  if (place == KAV_SYNCHRO_TABLE::kNotFound) {
    synchro.append(KAV_ADT_SYNCHRO(channel_name, block_no, env_med_no, kind, arguments));
    return;
  }
  KAV_TYPE_SYNCHRO record = synchro.records()[place];
  ADT_BOOL found = kFalse;
  ADT_BOOL all = kFalse;
  KAV_COMPILE_KAV_COMPARE_ARGS_LISTS(arguments, record->Arg_List, found, all);
  if (!is_true(all)) {
    KAV_COMPILE_KAV_PRINT_ERROR_PARTIALLY_CONNECTED_CHANNEL(record->Arg_List, arguments, instance,
                                                            written, computed);
    return;
  }
  if (record->Env_Med_No != KAV_COMPILE_KAV_GET_DEFAULT_NO()) {
    KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_CONNECTED_CHANNEL(record->Arg_List, instance, written,
                                                           computed);
    return;
  }
  if (kind == KAV_CHANNEL_KIND_CONST || kind == KAV_CHANNEL_KIND_ACTIVATION)
    KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CHANNEL(arguments, kind, instance, written, computed);
  const auto record_kind = static_cast<KAV_CHANNEL_KIND>(record->IO_Type);
  if (record_kind != complement(kind)) {
    KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_FLOW(arguments, complement(kind), record_kind, instance,
                                                written, computed);
  }
  synchro.replace(place, KAV_ADT_SYNCHRO(record->Channel_Name, record->Block_No, env_med_no,
                                         record_kind, record->Arg_List));
}

void KAV_COMPILE_KAV_CHECK_SYNCHRO_LIST(const KAV_SYNCHRO_TABLE& synchro, KAV_IDENTIFIER system) {
  ostrel_frame frame(__func__);
  // The records that can answer for a record x join the same block and the same
  // environment or medium with the same kind; within such a group, in list
  // order, the answer for x is the first later record under another name.
  struct group_key {
    ADT_NAT block_no;
    ADT_NAT env_med_no;
    unsigned kind;
    bool operator==(const group_key& other) const {
      return block_no == other.block_no && env_med_no == other.env_med_no && kind == other.kind;
    }
  };
  struct group_hash {
    std::size_t operator()(const group_key& key) const {
      return (static_cast<std::size_t>(key.block_no) * 1000003u + key.env_med_no) * 8u + key.kind;
    }
  };
  const std::vector<KAV_TYPE_SYNCHRO>& records = synchro.records();
  std::unordered_map<group_key, std::vector<std::size_t>, group_hash> groups;
  for (std::size_t i = 0; i < records.size(); ++i) {
    KAV_TYPE_SYNCHRO record = records[i];
    if (record->Block_No == KAV_COMPILE_KAV_GET_DEFAULT_NO() ||
        record->Env_Med_No == KAV_COMPILE_KAV_GET_DEFAULT_NO())
      continue;
    groups[{record->Block_No, record->Env_Med_No, record->IO_Type}].push_back(i);
  }
  // next_other[i]: the first later place of i's group whose name differs from i's.
  std::vector<std::size_t> next_other(records.size(), KAV_SYNCHRO_TABLE::kNotFound);
  for (auto& [key, places] : groups) {
    for (std::size_t k = places.size(); k-- > 1;) {
      const std::size_t here = places[k - 1];
      const std::size_t next = places[k];
      next_other[here] = same_text(records[here]->Channel_Name, records[next]->Channel_Name)
                             ? next_other[next]
                             : next;
    }
  }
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
    return false;
  }
  return is_true(instances.at(place)->is_block);
}

}  // namespace

KAV_STRING_LIST KAV_COMPILE_KAV_GET_BLOCK_INACTIVE_INSTANCES(const KAV_INST_TABLE& instances,
                                                             KAV_STRING_LIST names) {
  ostrel_frame frame(__func__);
  std::vector<ADT_STRING> kept;
  for (KAV_STRING_LIST rest = names; KAV_LIST_IS_CONS(rest); rest = rest->STRING_LIST.tail) {
    if (KAV_COMPILE_KAV_GET_BLOCK_INACTIVE_INSTANCES_LIST(instances, rest->STRING_LIST.head))
      kept.push_back(rest->STRING_LIST.head);
  }
  KAV_STRING_LIST result = KAV_ADT_NIL_STRING_LIST();
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) result = KAV_ADT_STRING_LIST(*it, result);
  return result;
}

// ----------------------------------------------------------------- the entry

void KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(KAV_PROGRAM, unsigned char, unsigned char) {
  ostrel_frame frame(__func__);
}
