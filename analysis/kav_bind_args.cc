// Instances binding of arguments, bodies, declared instances, constant records
// and the block, environment and medium definitions. Positions are paired by
// walking vectors from the last to the first, so messages come in the order of
// the recursion they stand for; look-ups of parameters, memories and instance
// records go through indexes built once per table.
#include "analysis/kav_bind_args.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/kav_bind_helpers.h"
#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "model/kav_pooled_vector.h"
#include "runtime/kav_output.h"
#include "runtime/kav_run_caches.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;
constexpr const char* kDuplicateOutputStart = "identifier output ";
constexpr const char* kDuplicateOutputEnd = " is used more than once";
constexpr char kNameSeparator[] = "_";            // before each part of a connection name
constexpr std::size_t kDirectDuplicateLimit = 8;  // outputs compared pairwise, not grouped
constexpr unsigned kKindBits = 8;                 // room of a channel kind in a selection key
constexpr unsigned kRecentSlotBits = 12;  // the tables of recent texts and channels: 4096 slots
constexpr std::size_t kRecentSlots = std::size_t{1} << kRecentSlotBits;
constexpr std::size_t kHashMultiplier = 1000003;  // mixes the parts of a composite hash key
constexpr std::uint64_t kFibonacciFactor = 0x9E3779B97F4A7C15ULL;  // spreads a key over the slots
constexpr std::size_t kTextHashStart = 14695981039346656037ULL;    // FNV-1a offset basis
constexpr std::size_t kTextHashFactor = 1099511628211ULL;          // FNV-1a prime
// Positions of one argument pairing, and bytes of its connection name, held
// on the stack: enough for most channels, so that a pairing allocates nothing.
constexpr std::size_t kInlinePositions = 16;
constexpr std::size_t kInlineNameBytes = 256;

bool is_true(ADT_BOOL value) {
  return value == kTrue;
}

bool same_text(ADT_STRING a, ADT_STRING b) {
  return std::strcmp(a, b) == 0;
}

std::vector<KAV_TYPE_PARAM> items_of(KAV_PARAM_LIST list) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_PARAM> items;
  for (; KAV_LIST_IS_CONS(list); list = list->PARAM_LIST.tail)
    items.push_back(list->PARAM_LIST.head);
  return items;
}

KAV_ACTUAL_PARAM_LIST actual_param_list_of(const std::vector<KAV_TYPE_ACTUAL_PARAM>& items) {
  ostrel_frame frame(__func__);
  KAV_ACTUAL_PARAM_LIST list = KAV_ADT_NIL_ACTUAL_PARAM_LIST();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    list = KAV_ADT_ACTUAL_PARAM_LIST(*it, list);
  }
  return list;
}

/// What the messages of one instance or call name.
struct naming {
  KAV_IDENTIFIER instance;
  KAV_IDENTIFIER written;
  ADT_BOOL computed;
};

bool is_output_kind(KAV_CHANNEL_KIND kind) {
  return kind == KAV_CHANNEL_KIND_OUTPUT || kind == KAV_CHANNEL_KIND_COM_OUTPUT;
}

bool is_communication_kind(KAV_CHANNEL_KIND kind) {
  return kind == KAV_CHANNEL_KIND_COM_INPUT || kind == KAV_CHANNEL_KIND_COM_OUTPUT;
}

/// An identifier the binding makes: no file, line 0.
KAV_IDENTIFIER made_identifier(ADT_STRING lexeme) {
  ostrel_frame frame(__func__);
  return KAV_ADT_IDENTIFIER(lexeme, KAV_COMPILE_KAV_GET_DEFAULT_NAME(),
                            KAV_COMPILE_KAV_GET_DEFAULT_NO());
}

/// An expression of one name operand.
KAV_EXPRESSION name_expression(KAV_IDENTIFIER name, KAV_TYPE type, ADT_NAT no) {
  ostrel_frame frame(__func__);
  return KAV_ADT_NIL_BINARY_EXPRESSION(
      KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION(name, type, no)));
}

ADT_STRING dummy_input_name(KAV_IDENTIFIER instance, KAV_TYPE_VAR formal) {
  ostrel_frame frame(__func__);
  return KAV_COMPILE_KAV_GET_IN_UNCONNECTED_PREFIX(
      KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(instance->lexeme, formal->Variable));
}

ADT_STRING dummy_output_name(KAV_IDENTIFIER instance, KAV_TYPE_VAR formal) {
  ostrel_frame frame(__func__);
  return KAV_COMPILE_KAV_GET_OUT_UNCONNECTED_PREFIX(
      KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(instance->lexeme, formal->Variable));
}

/// The dummy input of an unconnected position: a name of the formal's type.
KAV_ARGUMENT dummy_input(KAV_IDENTIFIER instance, KAV_TYPE_VAR formal) {
  ostrel_frame frame(__func__);
  return KAV_ADT_IN_ARGUMENT(name_expression(made_identifier(dummy_input_name(instance, formal)),
                                             formal->Type, KAV_COMPILE_KAV_GET_DEFAULT_NO()),
                             formal);
}

/// The dummy output of an unconnected position: a variable numbered 0.
KAV_ARGUMENT dummy_output(KAV_IDENTIFIER instance, KAV_TYPE_VAR formal) {
  ostrel_frame frame(__func__);
  return KAV_ADT_OUT_ARGUMENT(KAV_ADT_VARIABLE(made_identifier(dummy_output_name(instance, formal)),
                                               KAV_COMPILE_KAV_GET_DEFAULT_NO()),
                              formal);
}

/// The activation value of an unconnected activation position.
KAV_ARGUMENT activation_value(KAV_TYPE_VAR formal) {
  ostrel_frame frame(__func__);
  return KAV_ADT_IN_ARGUMENT(
      name_expression(made_identifier(KAV_COMPILE_KAV_GET_UNCONNECTED_ACT_NAME()),
                      KAV_ADT_BASIC_TYPE_BOOL(), KAV_COMPILE_KAV_GET_DEFAULT_NO()),
      formal);
}

bool has_initial_value(KAV_TYPE_VAR formal) {
  return formal->Init->tag == KAV_OPT_INITIALIZATION_TAG;
}

/// The formal's initial value as an input argument.
KAV_ARGUMENT initial_value(KAV_TYPE_VAR formal) {
  ostrel_frame frame(__func__);
  return KAV_ADT_IN_ARGUMENT(formal->Init->OPT_INITIALIZATION.expression, formal);
}

void wrong_io(const naming& names, KAV_ARGUMENT found, bool expected_input) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_ERROR_WRONG_IO_ARGUMENT(
      names.instance, found, expected_input ? kTrue : kFalse, names.written, names.computed);
}

void unexpected(const naming& names, KAV_ARGUMENT argument) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_ARGUMENT(names.instance, argument, names.written,
                                                  names.computed);
}

void uninitialized(const naming& names) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_PARAMETER(names.instance, names.written,
                                                      names.computed);
}

/// One bound position and its share of the connection name.
struct bound_position {
  KAV_TYPE_ARG argument;
  ADT_STRING name;
};

KAV_TYPE_ARG make_arg(KAV_ARGUMENT bound, KAV_TYPE_VAR formal, bool connected, bool needs_variable,
                      bool system_param, KAV_STRING_LIST formal_names) {
  ostrel_frame frame(__func__);
  return KAV_ADT_ARG(bound, formal, connected ? kTrue : kFalse, needs_variable ? kTrue : kFalse,
                     system_param ? kTrue : kFalse,
                     KAV_COMPILE_KAV_IS_IN_STRING_LIST(formal_names, formal->Variable));
}

/// Whether `name` is the name of a variable of `system_variables`, as
/// `KAV_COMPILE_KAV_FIND_ARG_SYSTEM` answers. Every argument of every instance
/// of a system asks, so a list of more than a few variables is asked through a
/// set of the names made once per list; a short one is searched in order.
bool is_system_variable(KAV_VAR_LIST system_variables, ADT_STRING name) {
  ostrel_frame frame(__func__);
  constexpr std::size_t kSearchedVariables = 8;
  static KAV_VAR_LIST indexed = nullptr;
  static bool searched = true;
  static std::unordered_set<std::string_view> names;
  static const bool registered = KAV_REGISTER_RUN_CACHE([] {
    indexed = nullptr;
    searched = true;
    names.clear();
  });
  (void)registered;
  if (indexed != system_variables) {
    names.clear();
    std::size_t count = 0;
    for (KAV_VAR_LIST rest = system_variables; KAV_LIST_IS_CONS(rest); rest = rest->VAR_LIST.tail)
      ++count;
    searched = count <= kSearchedVariables;
    if (!searched) {
      for (KAV_VAR_LIST rest = system_variables; KAV_LIST_IS_CONS(rest); rest = rest->VAR_LIST.tail)
        names.insert(rest->VAR_LIST.head->Variable);
    }
    indexed = system_variables;
  }
  if (!searched) return names.count(name) != 0;
  for (KAV_VAR_LIST rest = system_variables; KAV_LIST_IS_CONS(rest); rest = rest->VAR_LIST.tail) {
    if (same_text(rest->VAR_LIST.head->Variable, name)) return true;
  }
  return false;
}

/// One system-level position.
bound_position KAV_COMPILE_KAV_BUILD_BASIC_ARGUMENT(KAV_BASIC_ARGUMENT argument,
                                                    KAV_TYPE_VAR formal, KAV_CHANNEL_KIND kind,
                                                    bool block, KAV_VAR_LIST system_variables,
                                                    KAV_STRING_LIST formal_names,
                                                    const naming& names) {
  ostrel_frame frame(__func__);
  KAV_BASIC_ARGUMENT_ASSIGN_TYPE_VAR(argument, formal);
  const ADT_STRING none = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  switch (argument->tag) {
    case KAV_VAR_ARGUMENT_TAG: {
      KAV_VARIABLE variable = argument->VAR_ARGUMENT.variable;
      const bool system_param = is_system_variable(system_variables, variable->identifier->lexeme);
      const bool reads = kind == KAV_CHANNEL_KIND_INPUT || kind == KAV_CHANNEL_KIND_COM_INPUT ||
                         kind == KAV_CHANNEL_KIND_ACTIVATION;
      KAV_ARGUMENT bound =
          reads ? KAV_ADT_IN_ARGUMENT(name_expression(variable->identifier,
                                                      KAV_ADT_BASIC_TYPE_BOOL(), variable->No),
                                      formal)
                : KAV_ADT_OUT_ARGUMENT(variable, formal);
      return {make_arg(bound, formal, true, true, system_param, formal_names),
              variable->identifier->lexeme};
    }
    case KAV_NIL_ARGUMENT_TAG: {
      // Quoted in messages as written: "_".
      KAV_ARGUMENT written = KAV_ADT_NIL_IN_ARGUMENT(formal);
      switch (kind) {
        case KAV_CHANNEL_KIND_COM_INPUT:
          if (block) {
            unexpected(names, written);
            return {make_arg(written, formal, false, false, false, formal_names), none};
          }
          return {make_arg(dummy_input(names.instance, formal), formal, false, false, false,
                           formal_names),
                  dummy_input_name(names.instance, formal)};
        case KAV_CHANNEL_KIND_ACTIVATION:
          return {make_arg(activation_value(formal), formal, false, false, false, formal_names),
                  block ? none : dummy_input_name(names.instance, formal)};
        case KAV_CHANNEL_KIND_INPUT: {
          KAV_ARGUMENT bound = nullptr;
          if (has_initial_value(formal)) {
            bound = initial_value(formal);
          } else {
            uninitialized(names);
            bound = KAV_ADT_IN_ARGUMENT(
                name_expression(made_identifier(none), KAV_ADT_BASIC_TYPE_BOOL(),
                                KAV_COMPILE_KAV_GET_DEFAULT_NO()),
                formal);
          }
          return {make_arg(bound, formal, false, false, false, formal_names),
                  block ? none : dummy_input_name(names.instance, formal)};
        }
        case KAV_CHANNEL_KIND_COM_OUTPUT:
          if (block) unexpected(names, written);
          [[fallthrough]];
        case KAV_CHANNEL_KIND_CONST:
        case KAV_CHANNEL_KIND_OUTPUT:
          return {make_arg(dummy_output(names.instance, formal), formal, false, true, false,
                           formal_names),
                  block ? none : dummy_output_name(names.instance, formal)};
        default:
          unexpected_code_reached();
      }
    }
    case KAV_ANY_TYPE_ARGUMENT_TAG: {
      KAV_ARGUMENT written = KAV_ADT_ANY_ARGUMENT(argument->ANY_TYPE_ARGUMENT.type, formal);
      if (!block || is_communication_kind(kind)) {
        unexpected(names, written);
      } else if (kind != KAV_CHANNEL_KIND_INPUT) {
        wrong_io(names, written, false);
      }
      return {
          make_arg(dummy_input(names.instance, formal), formal, false, true, false, formal_names),
          none};
    }
    default:
      unexpected_code_reached();
  }
}

/// One body-level position.
bound_position KAV_COMPILE_KAV_BUILD_ARGUMENT(KAV_ARGUMENT argument, KAV_TYPE_VAR formal,
                                              KAV_CHANNEL_KIND kind, bool system_lookup,
                                              bool empty_unconnected_names,
                                              KAV_VAR_LIST system_variables,
                                              KAV_STRING_LIST formal_names, const naming& names) {
  ostrel_frame frame(__func__);
  KAV_ARGUMENT_ASSIGN_TYPE_VAR(argument, formal);
  const ADT_STRING none = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  auto system_param = [&](ADT_STRING name) {
    return system_lookup && is_system_variable(system_variables, name);
  };
  switch (argument->tag) {
    case KAV_IN_ARGUMENT_TAG: {
      if (is_output_kind(kind)) wrong_io(names, argument, false);
      ADT_STRING name = none;
      ADT_BOOL plain = kFalse;
      KAV_COMPILE_KAV_FIRST_EXPRESSION_NAME(argument->IN_ARGUMENT.expression, name, plain);
      return {make_arg(argument, formal, true, false, system_param(name), formal_names), name};
    }
    case KAV_OUT_ARGUMENT_TAG: {
      if (!is_output_kind(kind)) wrong_io(names, argument, true);
      const ADT_STRING name = argument->OUT_ARGUMENT.variable->identifier->lexeme;
      return {make_arg(argument, formal, true, false, system_param(name), formal_names), name};
    }
    case KAV_NIL_IN_ARGUMENT_TAG: {
      const ADT_STRING name =
          empty_unconnected_names ? none : dummy_input_name(names.instance, formal);
      if (kind == KAV_CHANNEL_KIND_ACTIVATION) {
        return {make_arg(activation_value(formal), formal, false, false, false, formal_names),
                name};
      }
      if (kind == KAV_CHANNEL_KIND_COM_INPUT) {
        unexpected(names, argument);
        return {make_arg(argument, formal, false, false, false, formal_names), name};
      }
      if (is_output_kind(kind)) wrong_io(names, argument, false);
      KAV_ARGUMENT bound = argument;
      if (has_initial_value(formal)) {
        bound = initial_value(formal);
      } else {
        uninitialized(names);
      }
      return {make_arg(bound, formal, false, false, false, formal_names), name};
    }
    case KAV_NIL_OUT_ARGUMENT_TAG: {
      if (kind == KAV_CHANNEL_KIND_COM_OUTPUT) {
        unexpected(names, argument);
      } else if (kind != KAV_CHANNEL_KIND_OUTPUT) {
        wrong_io(names, argument, true);
      }
      const ADT_STRING name =
          empty_unconnected_names ? none : dummy_output_name(names.instance, formal);
      return {
          make_arg(dummy_output(names.instance, formal), formal, false, true, false, formal_names),
          name};
    }
    case KAV_ANY_ARGUMENT_TAG: {
      if (is_communication_kind(kind)) {
        unexpected(names, argument);
      } else if (kind != KAV_CHANNEL_KIND_INPUT) {
        wrong_io(names, argument, false);
      }
      return {
          make_arg(dummy_input(names.instance, formal), formal, false, true, false, formal_names),
          none};
    }
    default:
      unexpected_code_reached();
  }
}

/// Connection names and the channels of actual parameters repeat from one
/// instance to the next (the same argument names on the same formal channel).
/// Each slot keeps the last text or channel made with its hash, so that an
/// equal one shares it: neither is ever changed once made. The room is fixed;
/// it is emptied between runs, whose nodes and texts are not those of the next.
struct recent_made {
  std::array<ADT_STRING, kRecentSlots> names{};
  std::array<KAV_TYPE_CHANNEL, kRecentSlots> channels{};
  void drop() {
    names.fill(nullptr);
    channels.fill(nullptr);
  }
};

recent_made& recent() {
  static recent_made& made = *new recent_made;
  static const bool registered = KAV_REGISTER_RUN_CACHE([] { made.drop(); });
  (void)registered;
  return made;
}

/// The connection name `text` (followed by a NUL in memory) as a text of the
/// run, made once while it stays in its slot.
ADT_STRING connection_text(std::string_view text) {
  std::size_t hash = kTextHashStart;  // FNV-1a: the names are a few bytes long
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * kTextHashFactor;
  ADT_STRING& slot = recent().names[hash % kRecentSlots];
  // The slot's text is equal when its first bytes are and it ends there; the
  // comparison stops at the slot's NUL, so it never reads past its end.
  const bool same = slot != nullptr && std::strncmp(slot, text.data(), text.size()) == 0 &&
                    slot[text.size()] == '\0';
  if (!same) slot = ADT_STRING_NEW(text.data());
  return slot;
}

/// Items of one pairing, on the stack up to kInlinePositions, in a vector beyond.
template <class T>
class position_array {
 public:
  explicit position_array(std::size_t size) : size_(size) {
    if (size > kInlinePositions) {
      heap_.resize(size);
      data_ = heap_.data();
    }
  }
  position_array(const position_array&) = delete;
  position_array& operator=(const position_array&) = delete;
  T& operator[](std::size_t i) { return data_[i]; }
  std::size_t size() const { return size_; }
  std::span<T> items() { return {data_, size_}; }

 private:
  std::array<T, kInlinePositions> inline_{};
  std::vector<T> heap_;
  T* data_ = inline_.data();
  std::size_t size_;
};

/// A connection name joined part by part, on the stack while it is short.
class joined_name {
 public:
  void append(const char* part, std::size_t length) {
    if (!spilled_ && used_ + length < room_.size()) {
      std::memcpy(room_.data() + used_, part, length);
      used_ += length;
      room_[used_] = '\0';
      return;
    }
    if (!spilled_) {
      spill_.assign(room_.data(), used_);
      spilled_ = true;
    }
    spill_.append(part, length);
  }
  bool empty() const { return spilled_ ? spill_.empty() : used_ == 0; }
  /// The name so far, followed by a NUL in memory.
  std::string_view view() const {
    return spilled_ ? std::string_view(spill_) : std::string_view(room_.data(), used_);
  }

 private:
  std::array<char, kInlineNameBytes> room_;
  std::size_t used_ = 0;
  std::string spill_;
  bool spilled_ = false;
};

/// The pairing shared by both argument forms: `bind(i)` binds position i; the
/// positions are bound from the last to the first, after the count message.
struct paired_result {
  KAV_ARG_LIST bound;
  ADT_STRING connection_name;
  ADT_BOOL first_system;
  ADT_BOOL first_connected;
};

template <typename Bind>
paired_result pair_positions(std::size_t argument_count, std::span<const KAV_VAR_LIST> formal_tails,
                             ADT_BOOL merge, bool report_leftover, const naming& names,
                             const Bind& bind) {
  ostrel_frame frame(__func__);
  const std::size_t paired = std::min(argument_count, formal_tails.size());
  if (argument_count < formal_tails.size() ||
      (report_leftover && argument_count > formal_tails.size())) {
    KAV_COMPILE_KAV_PRINT_ERROR_ARGUMENTS(names.written, names.instance, names.computed);
  }
  position_array<bound_position> bound(paired);
  bool next_system = false;  // the system flag of the positions after this one
  for (std::size_t i = paired; i-- > 0;) {
    bound[i] = bind(i, formal_tails[i]->VAR_LIST.head);
    const bool system = is_true(bound[i].argument->Is_System_Param);
    const bool followed = i + 1 < formal_tails.size();
    if (!is_true(merge) && followed && system != next_system) {
      KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CHANNEL_IN_SYSTEM(names.instance, formal_tails[i],
                                                               names.written, names.computed);
    }
    next_system = system;
  }
  // The connection name joined once: "_" and each non-empty name, in order;
  // the bound list made from the last position to the first.
  joined_name joined;
  for (const bound_position& position : bound.items()) {
    if (position.name[0] == '\0') continue;
    joined.append(kNameSeparator, sizeof kNameSeparator - 1);
    joined.append(position.name, std::strlen(position.name));
  }
  KAV_ARG_LIST list = KAV_ADT_NIL_ARG_LIST();
  for (std::size_t i = paired; i-- > 0;) list = KAV_ADT_ARG_LIST(bound[i].argument, list);
  const ADT_STRING connection_name =
      joined.empty() ? KAV_COMPILE_KAV_GET_DEFAULT_NAME() : connection_text(joined.view());
  paired_result result{list, connection_name, kFalse, kFalse};
  if (paired != 0) {
    result.first_system = bound[0].argument->Is_System_Param;
    result.first_connected = bound[0].argument->Connected;
  }
  return result;
}

std::size_t count_of(KAV_VAR_LIST list) {
  ostrel_frame frame(__func__);
  std::size_t count = 0;
  for (; KAV_LIST_IS_CONS(list); list = list->VAR_LIST.tail) ++count;
  return count;
}

/// The cells of the formal list into `formal_tails` (sized for them), and the
/// items of the argument list up to as many into `items`: their number, and in
/// `rest` the arguments left (whether any is left over is all that counts).
template <class Item, class List, class Walk>
std::size_t gather_positions(KAV_VAR_LIST formals, List arguments, const Walk& walk,
                             position_array<KAV_VAR_LIST>& formal_tails,
                             position_array<Item>& items, List& rest) {
  ostrel_frame frame(__func__);
  for (std::size_t i = 0; KAV_LIST_IS_CONS(formals); formals = formals->VAR_LIST.tail)
    formal_tails[i++] = formals;
  std::size_t given = 0;
  for (rest = arguments; KAV_LIST_IS_CONS(rest) && given < formal_tails.size(); ++given)
    rest = walk(rest, items[given]);
  return given;
}

/// Both argument forms paired with the formals by position: `walk` takes one
/// item off a list, `bind(item, formal)` binds a position; the arguments left
/// over go into `leftover`.
template <class Item, class List, class Walk, class Bind>
paired_result pair_argument_list(List arguments, KAV_VAR_LIST formals, const Walk& walk,
                                 ADT_BOOL merge, bool report_leftover, const naming& names,
                                 List& leftover, const Bind& bind) {
  ostrel_frame frame(__func__);
  const std::size_t formal_count = count_of(formals);
  position_array<KAV_VAR_LIST> formal_tails(formal_count);
  position_array<Item> items(formal_count);
  const std::size_t given =
      gather_positions(formals, arguments, walk, formal_tails, items, leftover);
  // One argument past the formals is enough to tell that some are left over.
  const std::size_t count = KAV_LIST_IS_CONS(leftover) ? formal_count + 1 : given;
  return pair_positions(count, formal_tails.items(), merge, report_leftover, names,
                        [&](std::size_t i, KAV_TYPE_VAR formal) { return bind(items[i], formal); });
}

/// The formal channel's name and types, the connection name as its text.
KAV_TYPE_ACTUAL_PARAM actual_param(KAV_TYPE_PARAM formal, ADT_STRING connection_name,
                                   KAV_ARG_LIST bound) {
  ostrel_frame frame(__func__);
  return KAV_ADT_ACTUAL_PARAM(KAV_COMPILE_KAV_ACTUAL_CHANNEL(formal->Channel, connection_name),
                              static_cast<KAV_CHANNEL_KIND>(formal->IO_Type), bound, kFalse);
}

// ------------------------------------------------------------- indexes

ADT_NAT param_definition(KAV_TYPE_PARAM param) {
  return param->Def_No;
}
ADT_NAT memory_definition(KAV_TYPE_MEM memory) {
  return memory->No;
}

/// The items of a table grouped by the definition number of each, every group
/// in table order, in one vector. Definition numbers are dense (entity
/// numbers), so they index the group starts; far larger numbers go through a
/// hash map.
template <class Item, ADT_NAT (*number_of)(Item)>
class definition_groups {
 public:
  void build(std::vector<Item> items) {
    ostrel_frame frame("definition_groups::build");
    constexpr std::size_t kDenseFactor = 8;
    constexpr std::size_t kDenseSlack = 64;
    clear();
    ADT_NAT largest = 0;
    for (Item item : items) largest = std::max(largest, number_of(item));
    dense_ = largest <= kDenseFactor * items.size() + kDenseSlack;
    if (!dense_) {
      std::stable_sort(items.begin(), items.end(),
                       [](Item a, Item b) { return number_of(a) < number_of(b); });
      for (std::size_t i = 0; i < items.size(); ++i) {
        auto [at, added] = sparse_.try_emplace(number_of(items[i]), i, i + 1);
        if (!added) at->second.second = i + 1;
      }
      items_ = std::move(items);
      return;
    }
    // Counted into place: the starts of the groups, then each item at the end
    // of its group so far.
    start_.assign(std::size_t{largest} + 2, 0);
    for (Item item : items) ++start_[number_of(item) + 1];
    for (std::size_t n = 1; n < start_.size(); ++n) start_[n] += start_[n - 1];
    items_.resize(items.size());
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (Item item : items) items_[fill[number_of(item)]++] = item;
  }
  std::span<const Item> of(ADT_NAT number) const {
    if (dense_) {
      if (std::size_t{number} + 1 >= start_.size()) return {};
      return {items_.data() + start_[number], items_.data() + start_[number + 1]};
    }
    auto found = sparse_.find(number);
    if (found == sparse_.end()) return {};
    return {items_.data() + found->second.first, items_.data() + found->second.second};
  }
  /// Empties the groups and gives their room back.
  void clear() {
    std::vector<Item>().swap(items_);
    std::vector<std::uint32_t>().swap(start_);
    std::unordered_map<ADT_NAT, std::pair<std::size_t, std::size_t>>().swap(sparse_);
  }

 private:
  bool dense_ = true;
  std::vector<Item> items_;
  std::vector<std::uint32_t> start_;
  std::unordered_map<ADT_NAT, std::pair<std::size_t, std::size_t>> sparse_;
};

/// The indexes of the formal parameters and of the memories, each made once
/// for the table it was last asked about, and dropped between runs and at the
/// end of instances binding.
struct definition_indexes {
  KAV_PARAM_LIST params_table = nullptr;
  definition_groups<KAV_TYPE_PARAM, param_definition> params;
  // The formals of one definition and two kinds, selected from `params_table`:
  // every instance of the definition walks the same list, made once.
  std::unordered_map<std::uint64_t, KAV_PARAM_LIST> selected;
  KAV_MEM_LIST memories_table = nullptr;
  definition_groups<KAV_TYPE_MEM, memory_definition> memories;
  void drop() {
    params_table = nullptr;
    params.clear();
    std::unordered_map<std::uint64_t, KAV_PARAM_LIST>().swap(selected);
    memories_table = nullptr;
    memories.clear();
  }
};

definition_indexes& indexes() {
  static definition_indexes& made = *new definition_indexes;
  static const bool registered = KAV_REGISTER_RUN_CACHE([] { made.drop(); });
  (void)registered;
  return made;
}

/// The formal parameters of each definition, in table order; made once per table.
std::span<const KAV_TYPE_PARAM> definition_params(KAV_PARAM_LIST table, ADT_NAT definition_no) {
  ostrel_frame frame(__func__);
  definition_indexes& index = indexes();
  if (index.params_table != table) {
    index.params.build(items_of(table));
    index.params_table = table;
    index.selected.clear();
  }
  return index.params.of(definition_no);
}

/// `KAV_COMPILE_KAV_FIND_DEF_PARAM_LIST` through the index. The lists are only
/// walked, never written, so each selection is made once and shared.
KAV_PARAM_LIST find_params(KAV_PARAM_LIST table, ADT_NAT definition_no, KAV_CHANNEL_KIND kind1,
                           KAV_CHANNEL_KIND kind2) {
  ostrel_frame frame(__func__);
  const std::span<const KAV_TYPE_PARAM> params = definition_params(table, definition_no);
  const std::uint64_t key = (std::uint64_t{definition_no} << kKindBits * 2) |
                            (std::uint64_t{kind1} << kKindBits) | std::uint64_t{kind2};
  auto [known, added] = indexes().selected.try_emplace(key, nullptr);
  if (!added) return known->second;
  KAV_PARAM_LIST list = KAV_ADT_NIL_PARAM_LIST();
  for (auto it = params.rbegin(); it != params.rend(); ++it) {
    const auto kind = static_cast<KAV_CHANNEL_KIND>((*it)->IO_Type);
    if (kind == kind1 || kind == kind2) list = KAV_ADT_PARAM_LIST(*it, list);
  }
  known->second = list;
  return list;
}

/// The entries of one definition in a memory list, in the same order; picked
/// out once per memory list.
std::span<const KAV_TYPE_MEM> definition_memories(KAV_MEM_LIST memories, ADT_NAT definition_no) {
  ostrel_frame frame(__func__);
  definition_indexes& index = indexes();
  if (index.memories_table != memories) {
    std::vector<KAV_TYPE_MEM> items;
    for (KAV_MEM_LIST list = memories; KAV_LIST_IS_CONS(list); list = list->MEM_LIST.tail) {
      items.push_back(list->MEM_LIST.head);
    }
    index.memories.build(std::move(items));
    index.memories_table = memories;
  }
  return index.memories.of(definition_no);
}

/// `KAV_COMPILE_KAV_FIND_DEF_MEM_LIST` into an empty list, through the index.
KAV_MEM_LIST find_memories(ADT_NAT definition_no, ADT_STRING prefix, KAV_MEM_LIST memories) {
  ostrel_frame frame(__func__);
  KAV_MEM_LIST result = KAV_ADT_NIL_MEM_LIST();
  KAV_COMPILE_KAV_FIND_DEF_MEM_LIST(definition_no, prefix,
                                    definition_memories(memories, definition_no), result);
  return result;
}

/// The instance table of one body with the place of the first record of each
/// name and number; records are replaced in place. Most bodies have a handful
/// of instances, which are searched in order; a larger table is indexed. The
/// records sit in a pooled vector, so a body allocates nothing once the pool
/// has grown.
class instance_records {
 public:
  explicit instance_records(KAV_INST_LIST list) {
    ostrel_frame frame(__func__);
    for (; KAV_LIST_IS_CONS(list); list = list->INST_LIST.tail)
      records_->push_back(list->INST_LIST.head);
    if (records_->size() <= kSearchedRecords) return;
    first_.emplace();
    for (std::size_t place = 0; place < records_->size(); ++place) {
      KAV_TYPE_INST record = (*records_)[place];
      first_->try_emplace(key{record->Name, record->No}, place);
    }
  }
  /// `KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST` then `KAV_COMPILE_KAV_FIND_MEM_LIST`.
  KAV_MEM_LIST add_params(ADT_STRING name, ADT_NAT no, KAV_ACTUAL_PARAM_LIST params) {
    ostrel_frame frame(__func__);
    const std::size_t place = find(name, no);
    if (place == kNotFound) return KAV_ADT_NIL_MEM_LIST();
    // The records were made for this scope's table alone, which nobody reads
    // while it is built: the record is completed in place, and the table's
    // list stays the one it was made from.
    KAV_TYPE_INST record = (*records_)[place];
    record->is_block = kTrue;
    record->Params = KAV_COMPILE_KAV_ADD_ACTUAL_PARAMS(record->Params, params);
    return record->memories;
  }

 private:
  static constexpr std::size_t kSearchedRecords = 8;  // tables up to this size are not indexed
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
  struct key {
    std::string_view name;
    ADT_NAT no;
    bool operator==(const key& other) const { return no == other.no && name == other.name; }
  };
  struct key_hash {
    std::size_t operator()(const key& k) const {
      return std::hash<std::string_view>()(k.name) ^ (std::hash<ADT_NAT>()(k.no) << 1);
    }
  };
  /// The place of the first record of that name and number.
  std::size_t find(ADT_STRING name, ADT_NAT no) const {
    if (first_) {
      auto found = first_->find(key{name, no});
      return found == first_->end() ? kNotFound : found->second;
    }
    for (std::size_t place = 0; place < records_->size(); ++place) {
      KAV_TYPE_INST record = (*records_)[place];
      if (record->No == no && same_text(record->Name, name)) return place;
    }
    return kNotFound;
  }
  kav_pooled_vector<KAV_TYPE_INST> records_;
  std::optional<std::unordered_map<key, std::size_t, key_hash>> first_;
};

/// A binding table borrowed for the scope of one definition from a pool of
/// emptied ones, so that the scopes reuse their room; given back empty, so
/// nothing but room passes from one definition (or run) to the next.
class borrowed_bindings {
 public:
  borrowed_bindings() {
    std::vector<std::unique_ptr<KAV_ID_TABLE>>& pool = spare();
    if (pool.empty()) {
      table_ = std::make_unique<KAV_ID_TABLE>();
    } else {
      table_ = std::move(pool.back());
      pool.pop_back();
    }
  }
  ~borrowed_bindings() {
    table_->clear();
    spare().push_back(std::move(table_));
  }
  borrowed_bindings(const borrowed_bindings&) = delete;
  borrowed_bindings& operator=(const borrowed_bindings&) = delete;
  KAV_ID_TABLE& operator*() { return *table_; }

 private:
  static std::vector<std::unique_ptr<KAV_ID_TABLE>>& spare() {
    static auto* pool = new std::vector<std::unique_ptr<KAV_ID_TABLE>>;  // lives for the whole run
    return *pool;
  }
  std::unique_ptr<KAV_ID_TABLE> table_;
};

// -------------------------------------------------------------- bodies

/// A call statement: instance looked up, arguments bound against the called
/// definition's input and output formals, the record completed.
void KAV_COMPILE_KAV_BUILD_CALL_STATEMENT(KAV_BASIC_STATEMENT statement, KAV_PARAM_LIST formals,
                                          ADT_BOOL merge, KAV_ID_TABLE& bindings,
                                          instance_records& instances) {
  ostrel_frame frame(__func__);
  KAV_INSTANCE_IDENTIFIER instance = statement->BASIC_CALL_STATEMENT.instance;
  KAV_IDENTIFIER written = statement->BASIC_CALL_STATEMENT.reference->name;
  ADT_NAT definition_no = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  ADT_NAT number = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  KAV_COMPILE_KAV_BUILD_INSTANCE_IDENTIFIER(instance, kFalse, KAV_COMPILE_KAV_GET_DEFAULT_ID(),
                                            KAV_COMPILE_KAV_GET_DEFAULT_NO(), bindings,
                                            definition_no, number);
  KAV_PARAM_LIST called =
      find_params(formals, definition_no, KAV_CHANNEL_KIND_INPUT, KAV_CHANNEL_KIND_OUTPUT);
  const ADT_BOOL computed = same_text(instance->name->lexeme, written->lexeme) ? kFalse : kTrue;
  KAV_ACTUAL_PARAM_LIST params = KAV_COMPILE_KAV_BIND_INSTANCE_ARGUMENT_LIST(
      statement->BASIC_CALL_STATEMENT.arguments, instance->name, called, merge, written, computed);
  KAV_COMPILE_KAV_CHECK_DUPLICATE_OUT_PARAMETERS(params);
  KAV_MEM_LIST memories = instances.add_params(instance->name->lexeme, number, params);
  KAV_BASIC_CALL_STATEMENT_ASSIGN_4(statement, memories);
  KAV_BASIC_CALL_STATEMENT_ASSIGN_6(statement, params);
}

/// One step of the body walk: a statement to visit, or a signal statement whose
/// inner statement has been visited and which now gets its gate.
struct body_step {
  KAV_STATEMENT statement;
  bool gate;
};

/// The inner statements of a basic statement, in visiting order, put on the
/// walk's stack (so the first is on top); a call statement is bound here.
void KAV_COMPILE_KAV_BUILD_BASIC_STATEMENT(KAV_BASIC_STATEMENT statement, KAV_PARAM_LIST formals,
                                           ADT_BOOL merge, KAV_ID_TABLE& bindings,
                                           instance_records& instances,
                                           std::vector<body_step>& pending) {
  ostrel_frame frame(__func__);
  if (statement == nullptr) unexpected_code_reached();
  if (statement->tag == KAV_BASIC_CALL_STATEMENT_TAG) {
    KAV_COMPILE_KAV_BUILD_CALL_STATEMENT(statement, formals, merge, bindings, instances);
    return;
  }
  if (!kav_holds_inner_statements(statement)) return;  // nothing inside to bind
  kav_pooled_vector<KAV_STATEMENT> inner;
  KAV_COMPILE_KAV_INNER_STATEMENTS(statement, *inner);
  for (auto it = inner->rbegin(); it != inner->rend(); ++it) pending.push_back({*it, false});
}

/// The body walk on a table of indexed records.
void KAV_COMPILE_KAV_BUILD_STATEMENT(KAV_STATEMENT body, KAV_PARAM_LIST formals, ADT_BOOL merge,
                                     KAV_ID_TABLE& bindings, instance_records& instances) {
  ostrel_frame frame(__func__);
  kav_pooled_vector<body_step> pooled;
  std::vector<body_step>& pending = *pooled;
  pending.push_back({body, false});
  while (!pending.empty()) {
    body_step step = pending.back();
    pending.pop_back();
    KAV_STATEMENT statement = step.statement;
    if (statement == nullptr) unexpected_code_reached();
    if (step.gate) {
      ADT_STRING gate = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
      ADT_BOOL receive = kFalse;
      KAV_COMPILE_KAV_BUILD_COM_VARIABLE_LIST(statement->SIGNAL_STATEMENT.com_variables, gate,
                                              receive);
      KAV_SIGNAL_STATEMENT_ASSIGN_4(statement, gate);
      KAV_SIGNAL_STATEMENT_ASSIGN_5(statement, receive);
      continue;
    }
    switch (statement->tag) {
      case KAV_BASIC_STATEMENT_TAG:
        KAV_COMPILE_KAV_BUILD_BASIC_STATEMENT(statement->BASIC_STATEMENT.basic, formals, merge,
                                              bindings, instances, pending);
        break;
      case KAV_SEQUENCE_STATEMENT_TAG:
        pending.push_back({statement->SEQUENCE_STATEMENT.statement, false});
        KAV_COMPILE_KAV_BUILD_BASIC_STATEMENT(statement->SEQUENCE_STATEMENT.basic, formals, merge,
                                              bindings, instances, pending);
        break;
      case KAV_SIGNAL_STATEMENT_TAG:
        pending.push_back({statement, true});
        pending.push_back({statement->SIGNAL_STATEMENT.statement, false});
        break;
      default:
        unexpected_code_reached();
    }
  }
}

// ---------------------------------------------------------- definitions

/// The instance list and then the body of a contents.
void KAV_COMPILE_KAV_BUILD_BLOCK_MEDIUM_ENV_CONTENTS(KAV_BLOCK_MEDIUM_ENV_CONTENTS contents,
                                                     KAV_PARAM_LIST formals, KAV_MEM_LIST memories,
                                                     ADT_BOOL merge, KAV_ID_TABLE& bindings,
                                                     KAV_INST_LIST& instances) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_BUILD_INSTANCE_LIST(contents->instances, formals, memories, merge, bindings,
                                      instances);
  KAV_COMPILE_KAV_BUILD_BODY(contents->body, formals, merge, bindings, instances);
}

/// The checks and results shared by the three definitions: the scope checks,
/// the definition's own memories, the constants of its instances.
KAV_MEM_LIST KAV_COMPILE_KAV_FINISH_DEFINITION(KAV_IDENTIFIER name, ADT_NAT definition_no,
                                               KAV_MEM_LIST memories, const KAV_ID_TABLE& bindings,
                                               KAV_INST_LIST instances, KAV_CST_LIST& constants) {
  ostrel_frame frame(__func__);
  const KAV_BINDING_ENTRIES& scope = bindings.entries();
  KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(scope);
  KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(scope, kTrue, kTrue, kFalse);
  KAV_MEM_LIST own = find_memories(definition_no, KAV_COMPILE_KAV_GET_DEFAULT_NAME(), memories);
  KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES(instances, name->lexeme, definition_no, kFalse,
                                              constants);
  return own;
}

/// The first constant parameter of a definition, or null.
KAV_TYPE_PARAM first_constant_param(KAV_PARAM_LIST table, ADT_NAT definition_no) {
  ostrel_frame frame(__func__);
  for (KAV_TYPE_PARAM param : definition_params(table, definition_no)) {
    if (static_cast<KAV_CHANNEL_KIND>(param->IO_Type) == KAV_CHANNEL_KIND_CONST) return param;
  }
  return nullptr;
}

/// The constant arguments of a declared instance bound to the definition's
/// first constant parameter `parameter` (null when it declares none).
KAV_ACTUAL_PARAM_LIST KAV_COMPILE_KAV_BUILD_CONST_ARGUMENTS(KAV_CONST_ARGUMENTS arguments,
                                                            KAV_IDENTIFIER definition,
                                                            KAV_IDENTIFIER instance,
                                                            KAV_TYPE_PARAM parameter,
                                                            ADT_BOOL merge, ADT_BOOL computed) {
  ostrel_frame frame(__func__);
  if (arguments == nullptr) unexpected_code_reached();
  const bool given = arguments->tag == KAV_CONST_ARGUMENTS_TAG;
  const bool declared = parameter != nullptr;
  if (given && !declared) {
    KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT_ARGUMENTS(definition, instance, computed);
  } else if (!given && declared) {
    KAV_COMPILE_KAV_PRINT_ERROR_NO_CONSTANT_ARGUMENTS(definition, instance, computed);
  }
  if (!given || !declared) return KAV_ADT_NIL_ACTUAL_PARAM_LIST();
  KAV_ARG_LIST bound = KAV_ADT_NIL_ARG_LIST();
  KAV_ARGUMENT_LIST leftover = KAV_ADT_NIL_ARGUMENT_LIST();
  ADT_STRING connection_name = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  ADT_BOOL first_system = kFalse;
  ADT_BOOL first_connected = kFalse;
  KAV_COMPILE_KAV_BUILD_ARGUMENT_LIST(arguments->CONST_ARGUMENTS.arguments, parameter->Variables,
                                      static_cast<KAV_CHANNEL_KIND>(parameter->IO_Type), instance,
                                      kTrue, kFalse, kTrue, merge, KAV_ADT_NIL_VAR_LIST(),
                                      parameter->names, definition, computed, bound, leftover,
                                      connection_name, first_system, first_connected);
  return KAV_ADT_ACTUAL_PARAM_LIST(actual_param(parameter, connection_name, bound),
                                   KAV_ADT_NIL_ACTUAL_PARAM_LIST());
}

}  // namespace

// ------------------------------------------------------------- arguments

KAV_TYPE_CHANNEL KAV_COMPILE_KAV_ACTUAL_CHANNEL(KAV_TYPE_CHANNEL formal, ADT_STRING connection) {
  ostrel_frame frame(__func__);
  // Keyed by the very texts and types: the connection names are shared
  // already, and a miss only makes a channel of its own.
  ADT_STRING name = formal->name;
  KAV_TYPE_LIST types = formal->types;
  const std::uint64_t key = (reinterpret_cast<std::uintptr_t>(name) * kHashMultiplier ^
                             reinterpret_cast<std::uintptr_t>(types)) *
                                kHashMultiplier ^
                            reinterpret_cast<std::uintptr_t>(connection);
  KAV_TYPE_CHANNEL& slot = recent().channels[(key * kFibonacciFactor) >> (64 - kRecentSlotBits)];
  if (slot == nullptr || slot->name != name || slot->types != types || slot->text != connection)
    slot = KAV_ADT_CHANNEL(name, connection, types, kFalse);
  return slot;
}

void KAV_COMPILE_KAV_BUILD_BASIC_ARGUMENT_LIST(
    KAV_BASIC_ARGUMENT_LIST arguments, KAV_VAR_LIST formals, KAV_CHANNEL_KIND kind,
    KAV_IDENTIFIER instance, ADT_BOOL block, ADT_BOOL merge, KAV_VAR_LIST system_variables,
    KAV_STRING_LIST formal_names, KAV_IDENTIFIER written, ADT_BOOL computed, KAV_ARG_LIST& bound,
    KAV_BASIC_ARGUMENT_LIST& leftover, ADT_STRING& connection_name, ADT_BOOL& first_system,
    ADT_BOOL& first_connected) {
  ostrel_frame frame(__func__);
  const naming names{instance, written, computed};
  const paired_result result = pair_argument_list<KAV_BASIC_ARGUMENT>(
      arguments, formals,
      [](KAV_BASIC_ARGUMENT_LIST list, KAV_BASIC_ARGUMENT& into) {
        into = list->BASIC_ARGUMENT_LIST.head;
        return list->BASIC_ARGUMENT_LIST.tail;
      },
      merge, false, names, leftover,
      [&](KAV_BASIC_ARGUMENT item, KAV_TYPE_VAR formal) {
        return KAV_COMPILE_KAV_BUILD_BASIC_ARGUMENT(item, formal, kind, is_true(block),
                                                    system_variables, formal_names, names);
      });
  bound = result.bound;
  connection_name = result.connection_name;
  first_system = result.first_system;
  first_connected = result.first_connected;
}

void KAV_COMPILE_KAV_BUILD_ARGUMENT_LIST(KAV_ARGUMENT_LIST arguments, KAV_VAR_LIST formals,
                                         KAV_CHANNEL_KIND kind, KAV_IDENTIFIER instance,
                                         ADT_BOOL report_leftover, ADT_BOOL system_lookup,
                                         ADT_BOOL empty_unconnected_names, ADT_BOOL merge,
                                         KAV_VAR_LIST system_variables,
                                         KAV_STRING_LIST formal_names, KAV_IDENTIFIER written,
                                         ADT_BOOL computed, KAV_ARG_LIST& bound,
                                         KAV_ARGUMENT_LIST& leftover, ADT_STRING& connection_name,
                                         ADT_BOOL& first_system, ADT_BOOL& first_connected) {
  ostrel_frame frame(__func__);
  const naming names{instance, written, computed};
  const paired_result result = pair_argument_list<KAV_ARGUMENT>(
      arguments, formals,
      [](KAV_ARGUMENT_LIST list, KAV_ARGUMENT& into) {
        into = list->ARGUMENT_LIST.head;
        return list->ARGUMENT_LIST.tail;
      },
      merge, is_true(report_leftover), names, leftover,
      [&](KAV_ARGUMENT item, KAV_TYPE_VAR formal) {
        return KAV_COMPILE_KAV_BUILD_ARGUMENT(item, formal, kind, is_true(system_lookup),
                                              is_true(empty_unconnected_names), system_variables,
                                              formal_names, names);
      });
  bound = result.bound;
  connection_name = result.connection_name;
  first_system = result.first_system;
  first_connected = result.first_connected;
}

KAV_ACTUAL_PARAM_LIST KAV_COMPILE_KAV_BIND_INSTANCE_ARGUMENT_LIST(
    KAV_ARGUMENT_LIST arguments, KAV_IDENTIFIER instance, KAV_PARAM_LIST formals, ADT_BOOL merge,
    KAV_IDENTIFIER written, ADT_BOOL computed) {
  ostrel_frame frame(__func__);
  kav_pooled_vector<KAV_TYPE_ACTUAL_PARAM> pooled;
  std::vector<KAV_TYPE_ACTUAL_PARAM>& params = *pooled;
  KAV_ARGUMENT_LIST rest = arguments;
  for (; KAV_LIST_IS_CONS(formals); formals = formals->PARAM_LIST.tail) {
    KAV_TYPE_PARAM formal = formals->PARAM_LIST.head;
    if (!KAV_LIST_IS_CONS(rest)) {
      KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_ARGUMENTS(written, instance, computed);
      return actual_param_list_of(params);
    }
    KAV_ARG_LIST bound = KAV_ADT_NIL_ARG_LIST();
    KAV_ARGUMENT_LIST leftover = KAV_ADT_NIL_ARGUMENT_LIST();
    ADT_STRING connection_name = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
    ADT_BOOL first_system = kFalse;
    ADT_BOOL first_connected = kFalse;
    KAV_COMPILE_KAV_BUILD_ARGUMENT_LIST(
        rest, formal->Variables, static_cast<KAV_CHANNEL_KIND>(formal->IO_Type), instance, kFalse,
        kFalse, kTrue, merge, KAV_ADT_NIL_VAR_LIST(), formal->names, written, computed, bound,
        leftover, connection_name, first_system, first_connected);
    params.push_back(actual_param(formal, connection_name, bound));
    rest = leftover;
  }
  if (KAV_LIST_IS_CONS(rest)) {
    KAV_COMPILE_KAV_PRINT_ERROR_ENTITY_ARGUMENTS(written, instance, computed);
  }
  return actual_param_list_of(params);
}

void KAV_COMPILE_KAV_CHECK_DUPLICATE_OUT_PARAMETERS(KAV_ACTUAL_PARAM_LIST params) {
  ostrel_frame frame(__func__);
  // The output variables of the output and send parameters, in order, grouped
  // by name and binding number: each is reported once for every earlier one.
  kav_pooled_vector<KAV_VARIABLE> pooled;
  std::vector<KAV_VARIABLE>& outputs = *pooled;
  for (KAV_ACTUAL_PARAM_LIST list = params; KAV_LIST_IS_CONS(list);
       list = list->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = list->ACTUAL_PARAM_LIST.head;
    if (!is_output_kind(static_cast<KAV_CHANNEL_KIND>(param->IO_Type))) continue;
    for (KAV_ARG_LIST args = param->Variables; KAV_LIST_IS_CONS(args); args = args->ARG_LIST.tail) {
      KAV_ARGUMENT argument = args->ARG_LIST.head->Arg;
      if (argument->tag == KAV_OUT_ARGUMENT_TAG) outputs.push_back(argument->OUT_ARGUMENT.variable);
    }
  }
  auto same = [](KAV_VARIABLE a, KAV_VARIABLE b) {
    return a->No == b->No && std::strcmp(a->identifier->lexeme, b->identifier->lexeme) == 0;
  };
  // An instance has a handful of outputs: comparing each with the later ones
  // costs less than grouping them.
  if (outputs.size() <= kDirectDuplicateLimit) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      for (std::size_t later = i + 1; later < outputs.size(); ++later) {
        if (same(outputs[i], outputs[later])) {
          KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_OUTPUT(outputs[later]);
        }
      }
    }
    return;
  }
  struct key {
    std::string_view name;
    ADT_NAT no;
    bool operator==(const key& other) const { return no == other.no && name == other.name; }
  };
  struct key_hash {
    std::size_t operator()(const key& k) const {
      return std::hash<std::string_view>()(k.name) ^ (std::hash<ADT_NAT>()(k.no) << 1);
    }
  };
  std::vector<std::size_t> rank;  // the place of each output within its group
  std::unordered_map<key, std::vector<std::size_t>, key_hash> groups;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    std::vector<std::size_t>& group = groups[key{outputs[i]->identifier->lexeme, outputs[i]->No}];
    rank.push_back(group.size());
    group.push_back(i);
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    KAV_VARIABLE variable = outputs[i];
    const std::vector<std::size_t>& group = groups[key{variable->identifier->lexeme, variable->No}];
    for (std::size_t later = rank[i] + 1; later < group.size(); ++later) {
      KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_OUTPUT(outputs[group[later]]);
    }
  }
}

void KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_OUTPUT(KAV_VARIABLE variable) {
  ostrel_frame frame(__func__);
  KAV_IDENTIFIER identifier = variable->identifier;
  KAV_COMPILE_KAV_PRINT_ERROR_HEADER(identifier->line, identifier->file);
  KAV_WRITE_STRING(kDuplicateOutputStart);
  KAV_WRITE_STRING(identifier->lexeme);
  KAV_WRITE_STRING(kDuplicateOutputEnd);
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}

ADT_BOOL KAV_COMPILE_KAV_IS_IN_STRING_LIST(KAV_STRING_LIST names, ADT_STRING name) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(names); names = names->STRING_LIST.tail) {
    if (same_text(names->STRING_LIST.head, name)) return kTrue;
  }
  return kFalse;
}

// ------------------------------------------------- instances and constants

void KAV_COMPILE_KAV_BUILD_INSTANCE_LIST(KAV_INSTANCE_LIST declarations, KAV_PARAM_LIST formals,
                                         KAV_MEM_LIST memories, ADT_BOOL merge,
                                         KAV_ID_TABLE& bindings, KAV_INST_LIST& instances) {
  ostrel_frame frame(__func__);
  if (declarations == nullptr) unexpected_code_reached();
  if (declarations->tag != KAV_INSTANCE_LIST_TAG) return;
  for (KAV_INSTANCE_DECLARATION_LIST list = declarations->INSTANCE_LIST.declarations;
       KAV_LIST_IS_CONS(list); list = list->INSTANCE_DECLARATION_LIST.tail) {
    KAV_INSTANCE_DECLARATION declaration = list->INSTANCE_DECLARATION_LIST.head;
    for (KAV_INSTANCE_IDENTIFIER_LIST names = declaration->instance_names; KAV_LIST_IS_CONS(names);
         names = names->INSTANCE_IDENTIFIER_LIST.tail) {
      KAV_INSTANCE_IDENTIFIER instance = names->INSTANCE_IDENTIFIER_LIST.head;
      ADT_NAT definition_no = KAV_COMPILE_KAV_GET_DEFAULT_NO();
      ADT_NAT number = KAV_COMPILE_KAV_GET_DEFAULT_NO();
      KAV_COMPILE_KAV_BUILD_INSTANCE_IDENTIFIER(instance, kTrue, declaration->name, declaration->No,
                                                bindings, definition_no, number);
      KAV_ACTUAL_PARAM_LIST params = KAV_COMPILE_KAV_BUILD_CONST_ARGUMENTS(
          declaration->const_arguments, declaration->name, instance->name,
          first_constant_param(formals, definition_no), merge, declaration->flag);
      KAV_MEM_LIST copies = find_memories(definition_no, instance->name->lexeme, memories);
      KAV_COMPILE_KAV_BUILD_INSTANCES_LIST(instance->name->lexeme, declaration->name->lexeme,
                                           number, definition_no, copies, KAV_ADT_NIL_CST_LIST(),
                                           params, instances);
    }
  }
}

void KAV_COMPILE_KAV_BUILD_CONST_PARAMETERS(KAV_CONST_PARAMETERS parameters, ADT_NAT definition_no,
                                            KAV_STRING_LIST constant_names, ADT_BOOL in_system,
                                            KAV_CST_LIST& constants) {
  ostrel_frame frame(__func__);
  if (parameters == nullptr) unexpected_code_reached();
  if (parameters->tag != KAV_CONST_PARAMETERS_TAG) return;
  for (KAV_VARIABLE_DECLARATION_LIST list = parameters->CONST_PARAMETERS.declarations;
       KAV_LIST_IS_CONS(list); list = list->CONS_VARIABLE_DECLARATION_LIST.tail) {
    KAV_VARIABLE_DECLARATION declaration = list->CONS_VARIABLE_DECLARATION_LIST.head;
    for (KAV_VARIABLE_LIST variables = declaration->variables; KAV_LIST_IS_CONS(variables);
         variables = variables->VARIABLE_LIST.tail) {
      ADT_STRING name = variables->VARIABLE_LIST.head->identifier->lexeme;
      KAV_TYPE_VAR constant = KAV_ADT_VAR(KAV_COMPILE_KAV_MAKE_RESERVED_NAME(name),
                                          declaration->type, declaration->initialization);
      constants = KAV_ADT_CST_LIST(
          KAV_ADT_CST(constant, definition_no, KAV_COMPILE_KAV_GET_DEFAULT_NAME(), kFalse, kTrue,
                      KAV_COMPILE_KAV_GET_DEFAULT_NO(),
                      KAV_COMPILE_KAV_IS_IN_STRING_LIST(constant_names, name), in_system, kFalse),
          constants);
    }
  }
}

void KAV_COMPILE_KAV_BUILD_BODY(KAV_BODY body, KAV_PARAM_LIST formals, ADT_BOOL merge,
                                KAV_ID_TABLE& bindings, KAV_INST_LIST& instances) {
  ostrel_frame frame(__func__);
  instance_records records(instances);
  KAV_COMPILE_KAV_BUILD_STATEMENT(body, formals, merge, bindings, records);
}

// ------------------------------------------------------------ definitions

void KAV_COMPILE_KAV_BUILD_BLOCK(KAV_BLOCK block, KAV_MEM_LIST memories, KAV_PARAM_LIST formals,
                                 ADT_BOOL merge, KAV_CST_LIST& constants) {
  ostrel_frame frame(__func__);
  borrowed_bindings borrowed;
  KAV_ID_TABLE& bindings = *borrowed;
  KAV_INST_LIST instances = KAV_ADT_NIL_INST_LIST();
  KAV_COMPILE_KAV_BUILD_CONST_PARAMETERS(block->const_parameters, block->No, block->constant_names,
                                         kFalse, constants);
  KAV_BLOCK_BODY body = block->body;
  if (body == nullptr) unexpected_code_reached();
  if (body->tag == KAV_BLOCK_BODY_TAG) {
    KAV_COMPILE_KAV_BUILD_BLOCK_MEDIUM_ENV_CONTENTS(body->BLOCK_BODY.contents, formals, memories,
                                                    merge, bindings, instances);
  } else {
    KAV_COMPILE_KAV_BUILD_EXTERNAL_PRAGMA(body->BLOCK_BODY_EXTERNAL.pragma, block->No, formals);
  }
  KAV_MEM_LIST own = KAV_COMPILE_KAV_FINISH_DEFINITION(block->name, block->No, memories, bindings,
                                                       instances, constants);
  KAV_BLOCK_ASSIGN_7(block, instances);
  KAV_BLOCK_ASSIGN_8(block, own);
}

void KAV_COMPILE_KAV_BUILD_ENVIRONMENT(KAV_ENVIRONMENT environment, KAV_MEM_LIST memories,
                                       KAV_PARAM_LIST formals, ADT_BOOL merge,
                                       KAV_CST_LIST& constants) {
  ostrel_frame frame(__func__);
  borrowed_bindings borrowed;
  KAV_ID_TABLE& bindings = *borrowed;
  KAV_INST_LIST instances = KAV_ADT_NIL_INST_LIST();
  KAV_COMPILE_KAV_BUILD_CONST_PARAMETERS(environment->const_parameters, environment->No,
                                         environment->constant_names, kFalse, constants);
  KAV_COMPILE_KAV_BUILD_BLOCK_MEDIUM_ENV_CONTENTS(environment->contents, formals, memories, merge,
                                                  bindings, instances);
  KAV_MEM_LIST own = KAV_COMPILE_KAV_FINISH_DEFINITION(environment->name, environment->No, memories,
                                                       bindings, instances, constants);
  KAV_ENVIRONMENT_ASSIGN_6(environment, instances);
  KAV_ENVIRONMENT_ASSIGN_7(environment, own);
}

void KAV_COMPILE_KAV_BUILD_MEDIUM(KAV_MEDIUM medium, KAV_MEM_LIST memories, KAV_PARAM_LIST formals,
                                  ADT_BOOL merge, KAV_CST_LIST& constants) {
  ostrel_frame frame(__func__);
  borrowed_bindings borrowed;
  KAV_ID_TABLE& bindings = *borrowed;
  KAV_INST_LIST instances = KAV_ADT_NIL_INST_LIST();
  KAV_COMPILE_KAV_BUILD_CONST_PARAMETERS(medium->const_parameters, medium->No,
                                         medium->constant_names, kFalse, constants);
  KAV_COMPILE_KAV_BUILD_BLOCK_MEDIUM_ENV_CONTENTS(medium->contents->contents, formals, memories,
                                                  merge, bindings, instances);
  KAV_MEM_LIST own = KAV_COMPILE_KAV_FINISH_DEFINITION(medium->name, medium->No, memories, bindings,
                                                       instances, constants);
  KAV_MEDIUM_ASSIGN_6(medium, instances);
  KAV_MEDIUM_ASSIGN_7(medium, own);
}

std::span<const KAV_TYPE_PARAM> KAV_COMPILE_KAV_DEFINITION_PARAMS(KAV_PARAM_LIST table,
                                                                  ADT_NAT definition_no) {
  ostrel_frame frame(__func__);
  return definition_params(table, definition_no);
}

void KAV_COMPILE_KAV_DROP_DEFINITION_INDEXES() {
  ostrel_frame frame(__func__);
  indexes().drop();
}
