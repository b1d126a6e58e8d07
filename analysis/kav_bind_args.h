// Instances binding of arguments: channel arguments of system instances and of
// call statements bound to formal variables, the duplicate-output check, the
// declared instances of a scope, bodies, constant records and the definitions.
#pragma once

#include <span>

#include "analysis/kav_id_table.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

// -------------------------------------------------------------- arguments
// Messages about an instance name `instance` (its position and, unless
// `computed`, its name); when `computed` they say "call of" / "when calling"
// the written name `written` instead.

/// The channel of an actual parameter on `formal`: the formal channel's name
/// and types, `connection` as its text, not merged. Channels are never changed
/// once made, so an equal one made shortly before is shared.
KAV_TYPE_CHANNEL KAV_COMPILE_KAV_ACTUAL_CHANNEL(KAV_TYPE_CHANNEL formal, ADT_STRING connection);

/// One system-level channel group: the basic arguments paired by position with
/// the formal variables of kind `kind`; the pairs after the first handled
/// before it. `block` tells a block instance from an environment or medium
/// instance, `system_variables` are the in/out parameters of the enclosing
/// system, `formal_names` the `names` of the formal parameter. Results: the
/// bound arguments in argument order, the arguments left when the formals end
/// first, the connection name ("_" name for every named position), and the
/// system and connected flags of the first position (false for an empty group).
/// Unless `merge`, a position whose system flag differs from the next one's is
/// "system channel ... should be declared and used as a whole".
void KAV_COMPILE_KAV_BUILD_BASIC_ARGUMENT_LIST(
    KAV_BASIC_ARGUMENT_LIST arguments, KAV_VAR_LIST formals, KAV_CHANNEL_KIND kind,
    KAV_IDENTIFIER instance, ADT_BOOL block, ADT_BOOL merge, KAV_VAR_LIST system_variables,
    KAV_STRING_LIST formal_names, KAV_IDENTIFIER written, ADT_BOOL computed, KAV_ARG_LIST& bound,
    KAV_BASIC_ARGUMENT_LIST& leftover, ADT_STRING& connection_name, ADT_BOOL& first_system,
    ADT_BOOL& first_connected);

/// The same for body-level arguments (call statements, constant arguments).
/// `report_leftover`: arguments left when the formals end are "incorrect number
/// of arguments for" here (else they are returned). `system_lookup` and
/// `empty_unconnected_names` are false and true for both callers.
void KAV_COMPILE_KAV_BUILD_ARGUMENT_LIST(KAV_ARGUMENT_LIST arguments, KAV_VAR_LIST formals,
                                         KAV_CHANNEL_KIND kind, KAV_IDENTIFIER instance,
                                         ADT_BOOL report_leftover, ADT_BOOL system_lookup,
                                         ADT_BOOL empty_unconnected_names, ADT_BOOL merge,
                                         KAV_VAR_LIST system_variables,
                                         KAV_STRING_LIST formal_names, KAV_IDENTIFIER written,
                                         ADT_BOOL computed, KAV_ARG_LIST& bound,
                                         KAV_ARGUMENT_LIST& leftover, ADT_STRING& connection_name,
                                         ADT_BOOL& first_system, ADT_BOOL& first_connected);

/// The flat arguments of a call cut by the formal parameters `formals` in
/// table order; one actual parameter per formal, in formal order.
KAV_ACTUAL_PARAM_LIST KAV_COMPILE_KAV_BIND_INSTANCE_ARGUMENT_LIST(
    KAV_ARGUMENT_LIST arguments, KAV_IDENTIFIER instance, KAV_PARAM_LIST formals, ADT_BOOL merge,
    KAV_IDENTIFIER written, ADT_BOOL computed);

/// Every output argument of an output or send parameter against the later
/// output arguments of it and of the later output and send parameters; the
/// same variable (name and binding number) again is reported at the later one.
void KAV_COMPILE_KAV_CHECK_DUPLICATE_OUT_PARAMETERS(KAV_ACTUAL_PARAM_LIST params);

/// "identifier output " name " is used more than once", at the variable.
void KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_OUTPUT(KAV_VARIABLE variable);

/// Some element of `names` is byte-equal to `name`.
ADT_BOOL KAV_COMPILE_KAV_IS_IN_STRING_LIST(KAV_STRING_LIST names, ADT_STRING name);

// ------------------------------------------------- instances and constants

/// The declared instances of a scope, each declaration and each name in order:
/// a binding entry with the next instance number, the constant arguments bound
/// to the definition's constant parameter (from `formals`), the definition's
/// memories (from `memories`) prefixed with the instance name, and a record put
/// at the head of `instances` (so the table lists them in reverse order).
void KAV_COMPILE_KAV_BUILD_INSTANCE_LIST(KAV_INSTANCE_LIST declarations, KAV_PARAM_LIST formals,
                                         KAV_MEM_LIST memories, ADT_BOOL merge,
                                         KAV_ID_TABLE& bindings, KAV_INST_LIST& instances);

/// Constant parameters as constant records (named "VESK_" and the parameter's
/// name, numbered `definition_no`, `Unused` when the name is in
/// `constant_names`, `Is_In_Sys` = `in_system`), each put at the head of
/// `constants` as it is met, declarations and variables in order.
void KAV_COMPILE_KAV_BUILD_CONST_PARAMETERS(KAV_CONST_PARAMETERS parameters, ADT_NAT definition_no,
                                            KAV_STRING_LIST constant_names, ADT_BOOL in_system,
                                            KAV_CST_LIST& constants);

/// A body: call statements bound (instance looked up in `bindings`, arguments,
/// duplicate outputs, the record of `instances` completed, memories and
/// parameters stored in the statement), signal statements given their gate.
void KAV_COMPILE_KAV_BUILD_BODY(KAV_BODY body, KAV_PARAM_LIST formals, ADT_BOOL merge,
                                KAV_ID_TABLE& bindings, KAV_INST_LIST& instances);

// ------------------------------------------------------------ definitions
// Each binds one definition in its own scope: constant records joined to
// `constants`, the instances and the body (an external block: its pragma),
// the scope checks, the constants of its instances joined to `constants`, and
// the instance table and the definition's memories (from `memories`) stored.

void KAV_COMPILE_KAV_BUILD_BLOCK(KAV_BLOCK block, KAV_MEM_LIST memories, KAV_PARAM_LIST formals,
                                 ADT_BOOL merge, KAV_CST_LIST& constants);
void KAV_COMPILE_KAV_BUILD_ENVIRONMENT(KAV_ENVIRONMENT environment, KAV_MEM_LIST memories,
                                       KAV_PARAM_LIST formals, ADT_BOOL merge,
                                       KAV_CST_LIST& constants);
void KAV_COMPILE_KAV_BUILD_MEDIUM(KAV_MEDIUM medium, KAV_MEM_LIST memories, KAV_PARAM_LIST formals,
                                  ADT_BOOL merge, KAV_CST_LIST& constants);

/// The formal parameters of one definition in `table`, in table order, read
/// through the index kept for the table last asked about (valid until another
/// table is asked about).
std::span<const KAV_TYPE_PARAM> KAV_COMPILE_KAV_DEFINITION_PARAMS(KAV_PARAM_LIST table,
                                                                  ADT_NAT definition_no);

/// Drops the indexes of the formal parameters and memories of each definition
/// that the binding keeps for the table it was last asked about (they are
/// made again when asked about another table).
void KAV_COMPILE_KAV_DROP_DEFINITION_INDEXES();
