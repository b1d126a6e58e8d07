// Test support for the Plom vocabulary: builders of the instance tables that
// instances binding leaves (instances, actual parameters, arguments), on top of
// the hand-built trees of the model layer. Header only.
#pragma once

#include <initializer_list>

#include "model/kav_tree_testing.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

namespace kav_plom_testing {

using kav_tree_testing::name_expression;
using kav_tree_testing::named_type;
using kav_tree_testing::output_capture;

/// A variable binding number (1 modulo 3).
inline constexpr ADT_NAT kVariableNumber = 4;

/// A formal variable without initial value.
inline KAV_TYPE_VAR formal(ADT_STRING name, KAV_TYPE type) {
  return kav_tree_testing::var(name, type);
}

/// The flags that instances binding sets on an argument.
struct arg_flags {
  bool connected = true;
  bool needs_variable = true;
  bool system_param = false;
};

/// The argument record of `actual` bound to `param`.
inline KAV_TYPE_ARG arg(KAV_ARGUMENT actual, KAV_TYPE_VAR param, arg_flags flags = {}) {
  return KAV_ADT_ARG(actual, param, flags.connected ? 1 : 0, flags.needs_variable ? 1 : 0,
                     flags.system_param ? 1 : 0, 0);
}

/// An in argument naming the variable `actual`, bound to `param`.
inline KAV_TYPE_ARG in_arg(ADT_STRING actual, KAV_TYPE_VAR param, arg_flags flags = {}) {
  return arg(KAV_ADT_IN_ARGUMENT(name_expression(actual), param), param, flags);
}

/// An out argument writing the variable `actual`, bound to `param`.
inline KAV_TYPE_ARG out_arg(ADT_STRING actual, KAV_TYPE_VAR param, arg_flags flags = {}) {
  return arg(KAV_ADT_OUT_ARGUMENT(kav_tree_testing::variable(actual, kVariableNumber), param),
             param, flags);
}

inline KAV_ARG_LIST args(std::initializer_list<KAV_TYPE_ARG> items) {
  return kav_tree_testing::list_of(items, KAV_ADT_ARG_LIST, KAV_ADT_NIL_ARG_LIST());
}

inline KAV_TYPE_LIST types(std::initializer_list<KAV_TYPE> items) {
  return kav_tree_testing::list_of(items, KAV_ADT_TYPE_LIST, KAV_ADT_NIL_TYPE_LIST());
}

/// An actual parameter of kind `kind` with the gate text `text`, the channel
/// name `channel` carrying `carried`, and its arguments.
inline KAV_TYPE_ACTUAL_PARAM actual(KAV_CHANNEL_KIND kind, ADT_STRING text, ADT_STRING channel,
                                    KAV_TYPE_LIST carried, KAV_ARG_LIST arguments,
                                    bool system_arg = false) {
  return KAV_ADT_ACTUAL_PARAM(KAV_ADT_CHANNEL(channel, text, carried, 0), kind, arguments,
                              system_arg ? 1 : 0);
}

inline KAV_ACTUAL_PARAM_LIST params(std::initializer_list<KAV_TYPE_ACTUAL_PARAM> items) {
  return kav_tree_testing::list_of(items, KAV_ADT_ACTUAL_PARAM_LIST,
                                   KAV_ADT_NIL_ACTUAL_PARAM_LIST());
}

inline KAV_TYPE_INST instance(ADT_STRING name, bool is_block, KAV_ACTUAL_PARAM_LIST connections) {
  constexpr ADT_NAT kInstanceNumber = 3;
  constexpr ADT_NAT kDefinitionNumber = 5;
  return KAV_ADT_INST(name, "Def", is_block ? 1 : 0, kInstanceNumber, kDefinitionNumber,
                      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), connections);
}

inline KAV_INST_LIST instances(std::initializer_list<KAV_TYPE_INST> items) {
  return kav_tree_testing::list_of(items, KAV_ADT_INST_LIST, KAV_ADT_NIL_INST_LIST());
}

}  // namespace kav_plom_testing
