// Small pieces of the Plom generation: the variable list of an external call,
// the dummy variables of unconnected arguments, the name of a range type, and
// the conversion and operator functions that every range type gets.
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// For each variable `prefix` and its reserved name, ", " between («?VESK_x, ?VESK_y»).
void KAV_COMPILE_KAV_PRINT_VAR_LIST(ADT_STRING prefix, KAV_VAR_LIST variables);

/// Puts at the head of `variables` a dummy "DUMMY_IN_" (kind input) or
/// "DUMMY_OUT_" (kind output) + instance + "_" + formal for every argument of
/// that kind that needs a variable and is not connected, walking the instances,
/// their parameters and arguments in order (so the dummies come out reversed).
/// Any other kind adds nothing.
void KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS(KAV_CHANNEL_KIND kind, KAV_INST_LIST instances,
                                                   KAV_VAR_LIST& variables);
void KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS_ACTUAL_PARAMS(KAV_CHANNEL_KIND kind,
                                                                 KAV_ACTUAL_PARAM_LIST params,
                                                                 ADT_STRING instance,
                                                                 KAV_VAR_LIST& variables);
void KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS_ARG_LIST(KAV_CHANNEL_KIND kind,
                                                            KAV_ARG_LIST args, ADT_STRING instance,
                                                            KAV_VAR_LIST& variables);

/// The lexeme of the first named type of `types` whose number is `number`; ""
/// with an internal error when a predefined type or the end of the list comes
/// first.
ADT_STRING KAV_COMPILE_KAV_FIND_RANGE_TYPE_NO(ADT_NAT number, KAV_TYPE_LIST types);

/// The conversion functions of every range entry of `walked`, from and to the
/// predefined integer types and from every other entry of `ranges`.
void KAV_COMPILE_KAV_GENERATE_ALL_CONVERSION_FUNCTIONS(KAV_MEM_LIST walked, KAV_MEM_LIST ranges,
                                                       KAV_TYPE_LIST types);
/// The conversions to `target_name` (entry `target`) from every other entry of `ranges`.
void KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTIONS(ADT_STRING target_name, KAV_TYPE_MEM target,
                                                   KAV_MEM_LIST ranges, KAV_TYPE_LIST types);
/// One function «CONV_P (in a : A) : P» over the bases nat32 or int32.
void KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTION(ADT_STRING target, ADT_STRING source,
                                                  KAV_TYPE target_base, KAV_TYPE source_base);

/// The operator functions "+", "-", "div", "*", "mod", "**" of every range entry.
void KAV_COMPILE_KAV_GENERATE_ALL_OPERATOR_FUNCTIONS(KAV_MEM_LIST ranges, KAV_TYPE_LIST types);
/// One function «_O_ (a : R, b : R) : R» computed over the base `base`.
void KAV_COMPILE_KAV_OPERATOR_FUNCTION(KAV_TYPE base, ADT_STRING range, ADT_STRING op);
