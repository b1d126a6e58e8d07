// Gate and argument lists of the Plom processes. Every printer walks its lists
// from the head with loops; the look-ups of gates already met and of parameters
// that bind the same formal variable go through hash indexes, so that long
// instance and parameter lists stay near-linear.
#include "plom/kav_plom_gates.h"

#include <cstdint>

#include <cstddef>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "plom/kav_plom_data.h"
#include "runtime/kav_output.h"
#include "runtime/kav_run_caches.h"

namespace {

constexpr ADT_STRING kListSeparator = ", ";
constexpr ADT_STRING kAnySeparator = "; ";
constexpr ADT_STRING kTypeSeparator = " : ";
constexpr ADT_STRING kOpenBracket = " [";
constexpr ADT_STRING kBlank = " ";
constexpr ADT_STRING kOpenParen = " (";
constexpr ADT_STRING kCloseParen = ")";
constexpr ADT_STRING kStatementEnd = ";";
constexpr ADT_STRING kChoice = "[]";
constexpr ADT_STRING kAnyOffer = "?any ";
constexpr ADT_STRING kAnyType = "any";
constexpr ADT_STRING kHide = "hide";
constexpr ADT_STRING kReceiveMark = "?";
constexpr ADT_STRING kInMode = "in ";
constexpr ADT_STRING kOutMode = "out ";
constexpr ADT_STRING kAnyValue = " := any ";
constexpr ADT_STRING kUse = "use ";
constexpr ADT_STRING kUseComment = "Additional statement to avoid orvane warnings";

/// Levels of the "[]" separator between two offer branches and of the branch
/// after it: fixed, whatever the caller's level.
constexpr ADT_NAT kChoiceLevel = 7;
constexpr ADT_NAT kBranchLevel = 8;
/// Levels of the hide block before the merged gates of hidden block instances.
constexpr ADT_NAT kHideLevel = 1;
constexpr ADT_NAT kHiddenGatesLevel = 2;
/// Level of a merged offer after the ";" that ends the statement before it.
constexpr ADT_NAT kMergedOfferLevel = 3;

/// Parameter lists up to this length are searched for a later binding of the
/// same formal variable parameter by parameter; longer ones are indexed.
constexpr size_t kShortParamList = 8;

/// Room a gate name set takes when its first name comes, for the names of a
/// system's gate list (a few dozen, a few bytes each), so that the set grows
/// seldom while one list is written.
constexpr std::size_t kFirstGateNames = 64;
constexpr std::size_t kFirstGateTextBytes = 1024;

/// GENERATE_ARGUMENT's mode for expressions: names in reserved form.
constexpr ADT_BOOL kExpressionMode = 0;

bool is_true(ADT_BOOL value) {
  return value == 1;
}

KAV_CHANNEL_KIND kind_of(KAV_TYPE_ACTUAL_PARAM param) {
  return static_cast<KAV_CHANNEL_KIND>(param->IO_Type);
}

bool is_output_kind(KAV_CHANNEL_KIND kind) {
  return kind == KAV_CHANNEL_KIND_OUTPUT || kind == KAV_CHANNEL_KIND_COM_OUTPUT;
}

bool is_input_kind(KAV_CHANNEL_KIND kind) {
  return kind == KAV_CHANNEL_KIND_INPUT || kind == KAV_CHANNEL_KIND_COM_INPUT;
}

/// The parameter's gate text; a parameter whose text is empty has no gate.
ADT_STRING gate_text(KAV_TYPE_ACTUAL_PARAM param) {
  ADT_STRING text = param->Channel->text;
  return text == nullptr ? "" : text;
}

bool has_gate(KAV_TYPE_ACTUAL_PARAM param) {
  return gate_text(param)[0] != '\0';
}

/// "GATE" followed by the gate text («GATE_x_y»). This and the two shims of an
/// argument's formal below write one or two texts each, called for every gate
/// and argument written, so they have no frame of their own.
void write_gate(KAV_TYPE_ACTUAL_PARAM param) {
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_GATE_PREFIX());
  KAV_WRITE_STRING(gate_text(param));
}

/// The first argument of a parameter, or null when it has none.
KAV_TYPE_ARG first_argument(KAV_TYPE_ACTUAL_PARAM param) {
  KAV_ARG_LIST args = param->Variables;
  return KAV_LIST_IS_CONS(args) ? args->ARG_LIST.head : nullptr;
}

/// The formal name of an argument: "VESK_" + the formal variable's name.
void write_formal_name(KAV_TYPE_ARG arg) {
  kav_naming::write_reserved_name(arg->Param->Variable);
}

void write_formal_type(KAV_TYPE_ARG arg) {
  kav_plom_data::write_type(arg->Param->Type);
}

/// The merged gate name: "G" and the gate texts of the parameters.
void write_merged_gate_name(KAV_ACTUAL_PARAM_LIST params) {
  ostrel_frame frame(__func__);
  constexpr ADT_BOOL kNamesMode = 1;
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_MERGED_GATE_PREFIX());
  KAV_COMPILE_KAV_PRINT_GATE_NAME(params, 1, kNamesMode, 0, 0);
}

/// For each parameter of `params`, in order, whether a later one binds the same
/// formal variable first (the answer of IS_IN_ACTUAL_PARAM_LIST on the
/// parameters after it), computed in one walk from the tail: the names met since
/// the last parameter without arguments carry the current generation.
std::vector<bool> bound_again_later(const std::vector<KAV_TYPE_ACTUAL_PARAM>& params) {
  ostrel_frame frame(__func__);
  std::vector<bool> later(params.size(), false);
  std::unordered_map<std::string_view, size_t> seen;
  size_t generation = 1;
  for (size_t i = params.size(); i-- > 0;) {
    KAV_TYPE_ARG arg = first_argument(params[i]);
    if (arg == nullptr) {
      ++generation;
      continue;
    }
    const std::string_view name = arg->Param->Variable;
    auto [it, inserted] = seen.try_emplace(name, generation);
    if (!inserted) {
      later[i] = it->second == generation;
      it->second = generation;
    }
  }
  return later;
}

/// FNV-1a over the characters of `text`, continued from `hash`.
constexpr std::uint32_t kFnvStart = 2166136261U;
std::uint32_t fnv1a_hash(std::string_view text, std::uint32_t hash = kFnvStart) {
  constexpr std::uint32_t kHashFactor = 16777619U;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * kHashFactor;
  return hash;
}

/// One row of the system gate configurations: the flags of PRINT_SYSTEM_GATES.
struct system_gate_flags {
  ADT_BOOL per_parameter;
  ADT_BOOL declare;
  ADT_BOOL visible;
  ADT_BOOL sync;
  ADT_BOOL bare;
  ADT_BOOL unconnected_only;
};

// In the order of kav_system_gate_config.
constexpr system_gate_flags kSystemGateConfigs[] = {
    {1, 1, 1, 0, 0, 0},  // header
    {1, 1, 0, 0, 0, 0},  // hide_list
    {1, 1, 1, 0, 1, 0},  // main_call_visible
    {1, 1, 0, 0, 1, 0},  // main_call_hidden
    {1, 0, 1, 0, 0, 0},  // synchronisation_set
    {1, 0, 1, 0, 1, 1},  // env_medium_group
    {1, 0, 1, 0, 0, 1},  // additional_behaviour
    {0, 1, 1, 1, 0, 0},  // sync_header
    {0, 1, 0, 1, 0, 0},  // sync_hide_list
    {0, 1, 1, 1, 1, 0},  // sync_main_call
};

/// One row of the variable-list configurations: the flags of PRINT_IO_PARAMS
/// (always every kind but constant).
struct io_params_flags {
  ADT_BOOL typed;
  ADT_BOOL plain;
  ADT_BOOL drop_unconnected_inputs;
  ADT_BOOL any;
};

// In the order of kav_io_params_config.
constexpr io_params_flags kIoParamsConfigs[] = {
    {1, 1, 1, 0},  // data_variables
    {0, 0, 1, 0},  // eval_arguments
    {0, 0, 1, 1},  // sync_mode_inputs
};

// The offers of a gate in the branches of a choice: " (?any T1, ?any T2)".
void write_any_offers(KAV_TYPE_LIST types) {
  KAV_WRITE_STRING(kOpenParen);
  bool first_type = true;
  for (; KAV_LIST_IS_CONS(types); types = types->TYPE_LIST.tail) {
    if (!first_type) KAV_WRITE_STRING(kListSeparator);
    first_type = false;
    KAV_WRITE_STRING(kAnyOffer);
    kav_plom_data::write_type(types->TYPE_LIST.head);
  }
  KAV_WRITE_STRING(kCloseParen);
}

}  // namespace

ADT_BOOL KAV_COMPILE_KAV_CHECK_GATE_VISIBILITY(KAV_ACTUAL_PARAM_LIST params) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    if (param->System_Arg == 1) return 1;
    if (is_true(KAV_COMPILE_KAV_CHECK_GATE_VISIBILITY_ARGS_LIST(param->Variables))) return 1;
  }
  return 0;
}

ADT_BOOL KAV_COMPILE_KAV_CHECK_GATE_VISIBILITY_ARGS_LIST(KAV_ARG_LIST args) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(args); args = args->ARG_LIST.tail) {
    if (args->ARG_LIST.head->Is_System_Param == 1) return 1;
  }
  return 0;
}

void KAV_COMPILE_KAV_PRINT_GATE_PARAMS(KAV_CHANNEL_KIND k1, KAV_CHANNEL_KIND k2, ADT_BOOL only,
                                       ADT_BOOL typed, ADT_BOOL filter, ADT_BOOL visible,
                                       ADT_BOOL bare, ADT_BOOL branches, ADT_BOOL& first,
                                       ADT_BOOL& start, KAV_ACTUAL_PARAM_LIST params) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    const KAV_CHANNEL_KIND kind = kind_of(param);
    const bool selected_kind = kind == k1 || kind == k2;
    if (!has_gate(param)) continue;
    if (is_true(filter) && is_true(typed) && (param->System_Arg == 1) != is_true(visible)) continue;
    if (is_true(only) ? !selected_kind : selected_kind) continue;
    const bool activation = kind == KAV_CHANNEL_KIND_ACTIVATION;

    if (is_true(first)) {
      first = 0;
      if (is_true(visible) && is_true(typed)) {
        KAV_WRITE_STRING(kOpenBracket);
      } else if (is_true(bare) && is_true(branches)) {
        KAV_WRITE_STRING(kBlank);
      }
    } else if (is_true(branches) && !is_true(bare)) {
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      KAV_COMPILE_KAV_PRINT_INDENT(kChoiceLevel);
      KAV_WRITE_STRING(kChoice);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      KAV_COMPILE_KAV_PRINT_INDENT(kBranchLevel);
    } else if (!(activation && !is_true(start))) {
      KAV_WRITE_STRING(kListSeparator);
    }

    bool wrote_start = false;
    if (activation) {
      if (is_true(start)) {
        KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_GATE());
        start = 0;
        wrote_start = true;
      }
    } else {
      write_gate(param);
    }

    if (is_true(bare)) continue;
    if (is_true(typed)) {
      if (wrote_start) {
        KAV_WRITE_STRING(kTypeSeparator);
        KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_CHAN_NAME());
      } else if (!activation) {
        KAV_WRITE_STRING(kTypeSeparator);
        KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_CHAN_PREFIX());
        KAV_WRITE_STRING(param->Channel->name);
      }
    } else if (is_true(branches)) {
      write_any_offers(param->Channel->types);
    }
  }
}

void KAV_COMPILE_KAV_PRINT_GATE_NAME(KAV_ACTUAL_PARAM_LIST params, ADT_BOOL first, ADT_BOOL names,
                                     ADT_BOOL only_visible, ADT_BOOL upper) {
  ostrel_frame frame(__func__);
  ADT_BOOL first_cell = first;
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    if (!has_gate(param)) continue;
    if (is_true(names)) {
      if (is_true(upper)) {
        KAV_WRITE_UPPER_STRING(gate_text(param));
      } else {
        KAV_WRITE_STRING(gate_text(param));
      }
    } else {
      KAV_COMPILE_KAV_PRINT_IO_PARAMS_ARG_LIST(kind_of(param), 0, 1, only_visible, first_cell, 0, 0,
                                               param->Variables);
    }
  }
}

void KAV_COMPILE_KAV_PRINT_MERGED_GATE(KAV_ACTUAL_PARAM_LIST params, ADT_BOOL declare,
                                       ADT_BOOL name_list, ADT_BOOL select_visible,
                                       ADT_BOOL select_hidden, ADT_BOOL sync,
                                       ADT_BOOL force_visible, ADT_BOOL untyped, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  if (!KAV_LIST_IS_CONS(params)) return;
  const bool visible = is_true(KAV_COMPILE_KAV_CHECK_GATE_VISIBILITY(params));
  if (!((is_true(select_visible) && visible) || (is_true(select_hidden) && !visible))) return;

  if (is_true(declare)) {
    if (is_true(first)) {
      if (!is_true(select_visible) && is_true(sync)) {
        KAV_COMPILE_KAV_PRINT_NEW_LINE();
        KAV_COMPILE_KAV_PRINT_INDENT(kHideLevel);
        KAV_WRITE_STRING(kHide);
        KAV_COMPILE_KAV_PRINT_NEW_LINE();
        KAV_COMPILE_KAV_PRINT_INDENT(kHiddenGatesLevel);
      } else {
        KAV_WRITE_STRING(kOpenBracket);
      }
      first = 0;
    } else {
      KAV_WRITE_STRING(kListSeparator);
    }
    write_merged_gate_name(params);
    if (!is_true(untyped)) {
      KAV_WRITE_STRING(kTypeSeparator);
      KAV_WRITE_STRING(kAnyType);
    }
  } else if (is_true(name_list)) {
    if (!is_true(first)) KAV_WRITE_STRING(kListSeparator);
    first = 0;
    write_merged_gate_name(params);
  } else {
    if (!(is_true(sync) && is_true(first))) {
      KAV_WRITE_STRING(kStatementEnd);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      KAV_COMPILE_KAV_PRINT_INDENT(kMergedOfferLevel);
    }
    first = 0;
    write_merged_gate_name(params);
    KAV_WRITE_STRING(kOpenParen);
    const ADT_BOOL only_visible = is_true(force_visible) || is_true(sync) ? 1 : 0;
    KAV_COMPILE_KAV_PRINT_GATE_NAME(params, 1, 0, only_visible, 0);
    KAV_WRITE_STRING(kCloseParen);
  }
}

void KAV_COMPILE_KAV_PRINT_SYSTEM_GATES(ADT_BOOL per_parameter, ADT_BOOL declare, ADT_BOOL& first,
                                        ADT_BOOL visible, ADT_BOOL sync, ADT_BOOL bare,
                                        ADT_BOOL unconnected_only, kav_gate_list gates,
                                        KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(instances); instances = instances->INST_LIST.tail) {
    KAV_TYPE_INST instance = instances->INST_LIST.head;
    if (is_true(per_parameter)) {
      KAV_ACTUAL_PARAM_LIST params = instance->Params;
      KAV_COMPILE_KAV_REMOVE_SYSTEM_GATES(declare, unconnected_only, gates, params);
      ADT_BOOL start = 1;
      KAV_COMPILE_KAV_PRINT_GATE_PARAMS(KAV_CHANNEL_KIND_CONST, KAV_CHANNEL_KIND_ACTIVATION, 0,
                                        declare, 1, visible, bare, unconnected_only, first, start,
                                        params);
    } else if (instance->is_block == 1) {
      KAV_COMPILE_KAV_PRINT_MERGED_GATE(instance->Params, declare, 0, visible,
                                        is_true(visible) ? 0 : 1, sync, 0, bare, first);
    }
  }
}

void KAV_COMPILE_KAV_REMOVE_SYSTEM_GATES(ADT_BOOL declare, ADT_BOOL unconnected_only,
                                         kav_gate_list& gates, KAV_ACTUAL_PARAM_LIST& params) {
  ostrel_frame frame(__func__);
  // Without inspecting the arguments no parameter is known to be unconnected.
  const bool inspect_arguments = is_true(KAV_COMPILE_KAV_GET_PAR_UNCONNECTED_GATE());
  // First the choice for each parameter, in order (every gate name met is
  // recorded on the way).
  std::vector<KAV_TYPE_ACTUAL_PARAM>& kept = gates.kept;
  kept.clear();
  std::size_t kept_before_drop = 0;
  bool dropped = false;
  KAV_ACTUAL_PARAM_LIST after_last_drop = params;  // the list after the last parameter dropped
  const ADT_STRING gate_prefix = KAV_COMPILE_KAV_GET_GATE_PREFIX();
  for (KAV_ACTUAL_PARAM_LIST list = params; KAV_LIST_IS_CONS(list);
       list = list->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = list->ACTUAL_PARAM_LIST.head;
    // The set's own look-up of the gate name, made of the prefix and the gate
    // text without joining them (CHECK_AND_ADD_GATE's answer for that name).
    const bool found = gates.check_and_add(gate_prefix, gate_text(param));
    KAV_TYPE_ARG arg = first_argument(param);
    const bool unconnected = inspect_arguments && (arg == nullptr || arg->Connected != 1);
    bool keep;
    if (is_true(declare)) {
      keep = !found && (!is_true(unconnected_only) || unconnected);
    } else if (!is_true(unconnected_only)) {
      keep = found;
    } else {
      keep = unconnected && !found;
    }
    if (keep) {
      kept.push_back(param);
    } else {
      dropped = true;
      kept_before_drop = kept.size();
      after_last_drop = list->ACTUAL_PARAM_LIST.tail;
    }
  }
  if (!dropped) return;  // every parameter kept: the list as it is
  // The parameters kept before the last one dropped go in front of the rest of
  // the list, which is kept whole.
  KAV_ACTUAL_PARAM_LIST rebuilt = after_last_drop;
  for (std::size_t k = kept_before_drop; k-- > 0;)
    rebuilt = KAV_ADT_ACTUAL_PARAM_LIST(kept[k], rebuilt);
  params = rebuilt;
}

ADT_BOOL KAV_COMPILE_KAV_CHECK_AND_ADD_GATE(std::string_view name, kav_gate_list& gates) {
  ostrel_frame frame(__func__);
  return gates.check_and_add(name) ? 1 : 0;
}

// ------------------------------------------------------------ gate name set

std::string_view kav_gate_list::text(std::size_t place) const {
  const std::size_t begin = place == 0 ? 0 : ends_[place - 1];
  return std::string_view(texts_).substr(begin, ends_[place] - begin);
}

bool kav_gate_list::check_and_add(std::string_view name) {
  return check_and_add(std::string_view(), name);
}

bool kav_gate_list::check_and_add(std::string_view prefix, std::string_view rest) {
  // The prefix's characters and then the rest's, so that a name gets one hash
  // however it is split.
  const std::uint32_t hash = fnv1a_hash(rest, fnv1a_hash(prefix));
  const std::size_t length = prefix.size() + rest.size();
  const auto same = [&](std::size_t at) {
    const std::string_view met = text(at);
    return met.size() == length && met.starts_with(prefix) && met.substr(prefix.size()) == rest;
  };
  if (index_.find_or_put(hash, ends_.size(), same) != kav_place_index::kNone) return true;
  if (ends_.capacity() == 0) {
    ends_.reserve(kFirstGateNames);
    texts_.reserve(kFirstGateTextBytes);
  }
  texts_.append(prefix).append(rest);
  ends_.push_back(texts_.size());
  return false;
}

std::vector<std::string_view> kav_gate_list::names() const {
  std::vector<std::string_view> result;
  result.reserve(ends_.size());
  for (std::size_t place = 0; place < ends_.size(); ++place) result.push_back(text(place));
  return result;
}

void KAV_COMPILE_KAV_PRINT_IO_PARAMS_ARG_LIST(KAV_CHANNEL_KIND kind, ADT_BOOL typed, ADT_BOOL plain,
                                              ADT_BOOL only_visible, ADT_BOOL& first,
                                              ADT_BOOL drop_unconnected_inputs, ADT_BOOL any,
                                              KAV_ARG_LIST args) {
  ostrel_frame frame(__func__);
  const bool output = is_output_kind(kind);
  const bool input = is_input_kind(kind);
  for (; KAV_LIST_IS_CONS(args); args = args->ARG_LIST.tail) {
    KAV_TYPE_ARG arg = args->ARG_LIST.head;
    if (is_true(any) && output) continue;
    if (is_true(only_visible) && arg->Is_System_Param != 1) continue;

    if (arg->Connected != 1 && input && is_true(drop_unconnected_inputs)) {
      if (is_true(any) || is_true(plain)) continue;
      if (!is_true(first)) KAV_WRITE_STRING(kListSeparator);
      first = 0;
      KAV_COMPILE_KAV_GENERATE_ARGUMENT(arg->Arg, kExpressionMode, 1);
      continue;
    }

    if (is_true(first)) {
      first = 0;
    } else {
      KAV_WRITE_STRING(is_true(any) ? kAnySeparator : kListSeparator);
    }
    if (is_true(plain) || is_true(any)) {
      write_formal_name(arg);
      if (is_true(typed)) {
        KAV_WRITE_STRING(kTypeSeparator);
        write_formal_type(arg);
      }
    } else if (output) {
      if (is_true(typed)) {
        KAV_WRITE_STRING(kOutMode);
        write_formal_name(arg);
        KAV_WRITE_STRING(kTypeSeparator);
        write_formal_type(arg);
      } else {
        KAV_WRITE_STRING(kReceiveMark);
        write_formal_name(arg);
      }
    } else if (is_true(typed)) {
      KAV_WRITE_STRING(kInMode);
      write_formal_name(arg);
      KAV_WRITE_STRING(kTypeSeparator);
      write_formal_type(arg);
    } else {
      write_formal_name(arg);
    }
    if (is_true(any)) {
      KAV_WRITE_STRING(kAnyValue);
      write_formal_type(arg);
    }
  }
}

void KAV_COMPILE_KAV_PRINT_IO_PARAMS(KAV_CHANNEL_KIND kind, ADT_BOOL only, ADT_BOOL typed,
                                     ADT_BOOL plain, ADT_BOOL drop_unconnected_inputs, ADT_BOOL any,
                                     KAV_ACTUAL_PARAM_LIST params, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  auto selected = [&](KAV_TYPE_ACTUAL_PARAM param) {
    const bool of_kind = kind_of(param) == kind;
    return is_true(only) ? of_kind : !of_kind;
  };
  auto print = [&](KAV_TYPE_ACTUAL_PARAM param) {
    if (!selected(param)) return;
    KAV_COMPILE_KAV_PRINT_IO_PARAMS_ARG_LIST(kind_of(param), typed, plain, 0, first,
                                             drop_unconnected_inputs, any, param->Variables);
  };
  // A short list (an instance has a few parameters) is read once into a small
  // table of each parameter's first formal name (null without arguments) and
  // searched after each parameter as IS_IN_ACTUAL_PARAM_LIST searches the
  // list; a long one is indexed once.
  struct short_item {
    KAV_TYPE_ACTUAL_PARAM param;
    ADT_STRING formal;
  };
  short_item short_items[kShortParamList];
  size_t length = 0;
  for (KAV_ACTUAL_PARAM_LIST list = params; KAV_LIST_IS_CONS(list) && length <= kShortParamList;
       list = list->ACTUAL_PARAM_LIST.tail) {
    if (length < kShortParamList) {
      KAV_TYPE_ACTUAL_PARAM param = list->ACTUAL_PARAM_LIST.head;
      KAV_TYPE_ARG arg = first_argument(param);
      short_items[length] = {param, arg == nullptr ? nullptr : arg->Param->Variable};
    }
    ++length;
  }
  if (length <= kShortParamList) {
    for (size_t i = 0; i < length; ++i) {
      const short_item& item = short_items[i];
      // A parameter of a kind not written is not searched for.
      if (!selected(item.param)) continue;
      bool bound_later = false;
      if (item.formal != nullptr) {
        for (size_t j = i + 1; j < length && short_items[j].formal != nullptr; ++j) {
          if (std::strcmp(short_items[j].formal, item.formal) == 0) {
            bound_later = true;
            break;
          }
        }
      }
      if (!bound_later) print(item.param);
    }
    return;
  }
  std::vector<KAV_TYPE_ACTUAL_PARAM> items;
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    items.push_back(params->ACTUAL_PARAM_LIST.head);
  }
  const std::vector<bool> later = bound_again_later(items);
  for (size_t i = 0; i < items.size(); ++i) {
    if (!later[i]) print(items[i]);
  }
}

ADT_BOOL KAV_COMPILE_KAV_IS_IN_ACTUAL_PARAM_LIST(KAV_ACTUAL_PARAM_LIST params,
                                                 KAV_TYPE_ACTUAL_PARAM param) {
  ostrel_frame frame(__func__);
  KAV_TYPE_ARG own = first_argument(param);
  if (own == nullptr) return 0;
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ARG other = first_argument(params->ACTUAL_PARAM_LIST.head);
    if (other == nullptr) return 0;
    if (std::strcmp(other->Param->Variable, own->Param->Variable) == 0) return 1;
  }
  return 0;
}

void KAV_COMPILE_KAV_PRINT_GATE_OUT(KAV_ACTUAL_PARAM_LIST params, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    if (!is_output_kind(kind_of(param)) || !has_gate(param)) continue;
    if (!is_true(first)) KAV_WRITE_STRING(kAnySeparator);
    first = 0;
    write_gate(param);
    KAV_WRITE_STRING(kOpenParen);
    ADT_BOOL first_arg = 1;
    KAV_COMPILE_KAV_PRINT_IO_PARAMS_ARG_LIST(KAV_CHANNEL_KIND_INPUT, 0, 0, 0, first_arg, 0, 0,
                                             param->Variables);
    KAV_WRITE_STRING(kCloseParen);
  }
}

void KAV_COMPILE_KAV_PRINT_GATE_IN(KAV_ACTUAL_PARAM_LIST params, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    if (!is_input_kind(kind_of(param)) || !has_gate(param)) continue;
    first = 0;
    write_gate(param);
    KAV_WRITE_STRING(kOpenParen);
    ADT_BOOL first_arg = 1;
    KAV_COMPILE_KAV_PRINT_IO_PARAMS_ARG_LIST(KAV_CHANNEL_KIND_OUTPUT, 0, 0, 0, first_arg, 0, 0,
                                             param->Variables);
    KAV_WRITE_STRING(kCloseParen);
    KAV_WRITE_STRING(kAnySeparator);
  }
}

void KAV_COMPILE_KAV_PRINT_ARGS(KAV_ACTUAL_PARAM_LIST params, KAV_CHANNEL_KIND k1,
                                KAV_CHANNEL_KIND k2, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    const KAV_CHANNEL_KIND kind = kind_of(param);
    if (kind != k1 && kind != k2) continue;
    if (!is_true(first)) KAV_WRITE_STRING(kListSeparator);
    first = 0;
    KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST(param->Variables, 0);
  }
}

void KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST(KAV_ARG_LIST args, ADT_BOOL variable_mode) {
  ostrel_frame frame(__func__);
  const ADT_BOOL question = is_true(variable_mode) ? 0 : 1;
  bool first = true;
  for (; KAV_LIST_IS_CONS(args); args = args->ARG_LIST.tail) {
    if (!first) KAV_WRITE_STRING(kListSeparator);
    first = false;
    KAV_COMPILE_KAV_GENERATE_ARGUMENT(args->ARG_LIST.head->Arg, variable_mode, question);
  }
}

void KAV_COMPILE_KAV_PRINT_ARGS_AD_STATEMENT(KAV_ACTUAL_PARAM_LIST params, ADT_NAT level,
                                             ADT_BOOL argument_mode, ADT_BOOL& /*first*/) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    if (kind_of(param) != KAV_CHANNEL_KIND_OUTPUT) continue;
    KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST_AD_STATEMENT(param->Variables, argument_mode, level);
  }
}

void KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST_AD_STATEMENT(KAV_ARG_LIST args, ADT_BOOL argument_mode,
                                                      ADT_NAT level) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(args); args = args->ARG_LIST.tail) {
    KAV_TYPE_ARG arg = args->ARG_LIST.head;
    if (arg->Connected == 1) continue;
    KAV_WRITE_STRING(kStatementEnd);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    KAV_COMPILE_KAV_PRINT_LINE_COMMENT(level, kUseComment);
    KAV_COMPILE_KAV_PRINT_INDENT(level);
    KAV_WRITE_STRING(kUse);
    if (is_true(argument_mode)) {
      KAV_COMPILE_KAV_GENERATE_ARGUMENT(arg->Arg, kExpressionMode, 0);
    } else {
      write_formal_name(arg);
    }
  }
}

// The scope of the system being written, while it lives. It is forgotten
// with the run caches too, for a run abandoned inside a system.
namespace {
void forget_spare_table();
kav_system_gate_scope* current_gate_scope = nullptr;
const bool gate_scope_registered = KAV_REGISTER_RUN_CACHE([] {
  current_gate_scope = nullptr;
  forget_spare_table();
});

/// Whether a parameter counts as unconnected for the gate lists: its first
/// argument is not connected, or it has none (never without inspecting the
/// arguments).
bool counts_unconnected(KAV_TYPE_ACTUAL_PARAM param, bool inspect_arguments) {
  KAV_TYPE_ARG arg = first_argument(param);
  return inspect_arguments && (arg == nullptr || arg->Connected != 1);
}

/// The gate list `flags` (walked per parameter) of the instances from the
/// one at `place` on, from the table of `scope`: the keep rules of
/// REMOVE_SYSTEM_GATES and then the selection, separators and items of
/// PRINT_GATE_PARAMS with the flags PRINT_SYSTEM_GATES gives it. Those flags
/// drop the constant and activation parameters, so no "Start" is written.
void write_table_gates(const system_gate_flags& flags, ADT_BOOL& first,
                       const kav_system_gate_scope& scope, std::size_t place) {
  ostrel_frame frame(__func__);
  const bool declare = is_true(flags.declare);
  const bool unconnected_only = is_true(flags.unconnected_only);
  const bool visible = is_true(flags.visible);
  const bool bare = is_true(flags.bare);
  const bool typed = declare;
  const bool branches = unconnected_only;
  const std::vector<kav_system_gate_entry>& entries = scope.entries();
  const std::size_t from = scope.first_entry(place);
  const ADT_STRING gate_prefix = KAV_COMPILE_KAV_GET_GATE_PREFIX();
  const ADT_STRING channel_prefix = KAV_COMPILE_KAV_GET_CHAN_PREFIX();
  for (std::size_t at = from; at < entries.size(); ++at) {
    const kav_system_gate_entry& entry = entries[at];
    if (entry.text == nullptr) continue;
    // Met before in this walk: the last parameter with the same gate lies in it.
    const bool found = entry.previous > from;
    bool keep;
    if (declare) {
      keep = !found && (!unconnected_only || entry.unconnected);
    } else if (!unconnected_only) {
      keep = found;
    } else {
      keep = entry.unconnected && !found;
    }
    if (!keep) continue;
    if (typed && entry.system_arg != visible) continue;
    if (entry.kind == KAV_CHANNEL_KIND_CONST || entry.kind == KAV_CHANNEL_KIND_ACTIVATION) continue;

    if (is_true(first)) {
      first = 0;
      if (visible && typed) {
        KAV_WRITE_STRING(kOpenBracket);
      } else if (bare && branches) {
        KAV_WRITE_STRING(kBlank);
      }
    } else if (branches && !bare) {
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      KAV_COMPILE_KAV_PRINT_INDENT(kChoiceLevel);
      KAV_WRITE_STRING(kChoice);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      KAV_COMPILE_KAV_PRINT_INDENT(kBranchLevel);
    } else {
      KAV_WRITE_STRING(kListSeparator);
    }
    KAV_WRITE_STRING(gate_prefix);
    KAV_WRITE_STRING(entry.text, entry.length);
    if (bare) continue;
    KAV_TYPE_CHANNEL channel = entry.param->Channel;
    if (typed) {
      KAV_WRITE_STRING(kTypeSeparator);
      KAV_WRITE_STRING(channel_prefix);
      KAV_WRITE_STRING(channel->name);
    } else if (branches) {
      write_any_offers(channel->types);
    }
  }
}
}  // namespace

/// The table of a system's parameters. Its room is kept from one system to
/// the next (a system has a few dozen parameters), emptied when a scope ends.
struct kav_system_gate_scope::table {
  std::vector<KAV_INST_LIST> cells;  // by instance place, its cell in the list
  std::vector<std::size_t> starts;   // by instance place, its first entry; then the end
  std::vector<kav_system_gate_entry> entries;
  kav_place_index first_with_gate;  // by gate text, the first entry with it

  void clear() {
    cells.clear();
    starts.clear();
    entries.clear();
    first_with_gate.clear();
  }
};

namespace {
// The room of the table of the last scope that ended, for the next scope.
// Forgotten with the run caches (a table still held by an abandoned scope is
// never given back then).
kav_system_gate_scope::table* spare_table = nullptr;

void forget_spare_table() {
  delete spare_table;
  spare_table = nullptr;
}
}  // namespace

kav_system_gate_scope::kav_system_gate_scope(KAV_INST_LIST instances) : instances_(instances) {
  (void)gate_scope_registered;
  table_ = spare_table != nullptr ? std::exchange(spare_table, nullptr) : new table;
  outer_ = current_gate_scope;
  current_gate_scope = this;
}

kav_system_gate_scope::~kav_system_gate_scope() {
  if (current_gate_scope == this) current_gate_scope = outer_;
  table_->clear();
  if (spare_table == nullptr) {
    spare_table = table_;
  } else {
    delete table_;
  }
}

std::size_t kav_system_gate_scope::first_entry(std::size_t place) const {
  return table_->starts[place];
}

const std::vector<kav_system_gate_entry>& kav_system_gate_scope::entries() const {
  return table_->entries;
}

std::ptrdiff_t kav_system_gate_scope::instance_place(KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  if (!made_) make_table();
  if (instances == instances_) return 0;
  const std::vector<KAV_INST_LIST>& cells = table_->cells;
  for (std::size_t place = 0; place < cells.size(); ++place) {
    if (cells[place] == instances) return static_cast<std::ptrdiff_t>(place);
  }
  return -1;
}

void kav_system_gate_scope::make_table() {
  ostrel_frame frame(__func__);
  made_ = true;
  const bool inspect_arguments = is_true(KAV_COMPILE_KAV_GET_PAR_UNCONNECTED_GATE());
  table& made = *table_;
  made.clear();
  std::vector<kav_system_gate_entry>& entries = made.entries;
  for (KAV_INST_LIST list = instances_; KAV_LIST_IS_CONS(list); list = list->INST_LIST.tail) {
    made.cells.push_back(list);
    made.starts.push_back(entries.size());
    for (KAV_ACTUAL_PARAM_LIST params = list->INST_LIST.head->Params; KAV_LIST_IS_CONS(params);
         params = params->ACTUAL_PARAM_LIST.tail) {
      KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
      kav_system_gate_entry& entry = entries.emplace_back();
      entry.param = param;
      entry.kind = kind_of(param);
      entry.system_arg = param->System_Arg == 1;
      entry.unconnected = counts_unconnected(param, inspect_arguments);
      const std::string_view text = gate_text(param);
      if (text.empty()) continue;
      // The gate names all share the prefix: the texts tell them apart.
      entry.text = text.data();
      entry.length = static_cast<std::uint32_t>(text.size());
      const std::uint32_t hash = fnv1a_hash(text);
      const auto same = [&](std::size_t at) {
        const kav_system_gate_entry& met = entries[at];
        return std::string_view(met.text, met.length) == text;
      };
      // The index holds the first parameter with the gate, which keeps the
      // place of the last one: one look-up per parameter.
      const std::uint32_t place = static_cast<std::uint32_t>(entries.size() - 1);
      entry.last = place;
      const std::size_t first = made.first_with_gate.find_or_put(hash, place, same);
      if (first == kav_place_index::kNone) continue;
      kav_system_gate_entry& first_entry = entries[first];
      entry.previous = first_entry.last + 1;
      first_entry.last = place;
    }
  }
  // The end of the last instance's parameters.
  made.starts.push_back(entries.size());
}

void KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config config, ADT_BOOL& first,
                                            KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  const system_gate_flags& flags = kSystemGateConfigs[static_cast<size_t>(config)];
  // A walk per parameter over the system being written, or over the rest of
  // its list from one of its instances, reads the system's table.
  kav_system_gate_scope* scope = current_gate_scope;
  if (scope != nullptr && is_true(flags.per_parameter) && KAV_LIST_IS_CONS(instances)) {
    const std::ptrdiff_t place = scope->instance_place(instances);
    if (place >= 0) {
      write_table_gates(flags, first, *scope, static_cast<std::size_t>(place));
      return;
    }
  }
  KAV_COMPILE_KAV_PRINT_SYSTEM_GATES(flags.per_parameter, flags.declare, first, flags.visible,
                                     flags.sync, flags.bare, flags.unconnected_only,
                                     kav_gate_list{}, instances);
}

void KAV_COMPILE_KAV_PRINT_INSTANCE_GATES(ADT_BOOL typed, ADT_BOOL& first,
                                          KAV_ACTUAL_PARAM_LIST params) {
  ostrel_frame frame(__func__);
  // PRINT_GATE_PARAMS over every parameter but the constant and activation
  // ones, and then over the activation ones alone with the same start cell:
  // the gates in order, then "Start" once when an activation parameter has a
  // gate. One walk writes the gates and notes the activation.
  bool activation = false;
  const ADT_STRING gate_prefix = KAV_COMPILE_KAV_GET_GATE_PREFIX();
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    KAV_TYPE_CHANNEL channel = param->Channel;
    ADT_STRING text = channel->text;
    if (text == nullptr || text[0] == '\0') continue;
    const KAV_CHANNEL_KIND kind = kind_of(param);
    if (kind == KAV_CHANNEL_KIND_ACTIVATION) {
      activation = true;
      continue;
    }
    if (kind == KAV_CHANNEL_KIND_CONST) continue;
    if (is_true(first)) {
      first = 0;
    } else {
      KAV_WRITE_STRING(kListSeparator);
    }
    KAV_WRITE_STRING(gate_prefix);
    KAV_WRITE_STRING(text);
    if (is_true(typed)) {
      KAV_WRITE_STRING(kTypeSeparator);
      KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_CHAN_PREFIX());
      KAV_WRITE_STRING(channel->name);
    }
  }
  if (!activation) return;
  if (is_true(first)) {
    first = 0;
  } else {
    KAV_WRITE_STRING(kListSeparator);
  }
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_GATE());
  if (is_true(typed)) {
    KAV_WRITE_STRING(kTypeSeparator);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_CHAN_NAME());
  }
}

void KAV_COMPILE_KAV_PRINT_IO_PARAMS_CONFIG(kav_io_params_config config, ADT_BOOL& first,
                                            KAV_ACTUAL_PARAM_LIST params) {
  ostrel_frame frame(__func__);
  const io_params_flags& flags = kIoParamsConfigs[static_cast<size_t>(config)];
  KAV_COMPILE_KAV_PRINT_IO_PARAMS(KAV_CHANNEL_KIND_CONST, 0, flags.typed, flags.plain,
                                  flags.drop_unconnected_inputs, flags.any, params, first);
}
