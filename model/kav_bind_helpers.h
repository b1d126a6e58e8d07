// Binding helpers: the pure list operations the binding passes share (channels,
// parameters, names, instance tables, call list, binding-list scans, literal checks,
// memory and constant copies); an in/out list parameter receives a new list.
#pragma once

#include <span>
#include <vector>

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

// ---------------------------------------------- types, channels, parameters

/// Puts the entry at the head of the list.
void KAV_COMPILE_KAV_ADD_TYPE_ID(KAV_TYPE_MEM entry, KAV_MEM_LIST& list);
/// The channel of the variables: name "_" type for each variable ("_bool_nat"),
/// text "", the types in order, the merged flag; `names` is "_" name for each
/// variable ("_x_y"). No variables: name "", no types, names "".
void KAV_COMPILE_KAV_BUILD_CHANNEL(KAV_VAR_LIST variables, ADT_BOOL merged,
                                   KAV_TYPE_CHANNEL& channel, ADT_STRING& names);
/// Appends the channel unless one with the same name and merged flag is there.
void KAV_COMPILE_KAV_ADD_CHANNEL(KAV_TYPE_CHANNEL channel, KAV_CHANNEL_LIST& list);
/// Appends the parameter record, only when `variables` is not empty.
void KAV_COMPILE_KAV_ADD_PARAMS(KAV_TYPE_CHANNEL channel, KAV_CHANNEL_KIND kind,
                                KAV_VAR_LIST variables, ADT_NAT definition_no,
                                KAV_STRING_LIST names, KAV_PARAM_LIST& list);
/// The parameters of the definition whose kind is one of the three, in list order.
KAV_PARAM_LIST KAV_COMPILE_KAV_FIND_DEF_PARAM_LIST(ADT_NAT definition_no, KAV_CHANNEL_KIND kind1,
                                                   KAV_CHANNEL_KIND kind2, KAV_CHANNEL_KIND kind3,
                                                   KAV_PARAM_LIST list);
/// Plom pragma: its constant and its in/out parameter tables; C pragma: whether
/// the definition has outputs (both assigned in place).
void KAV_COMPILE_KAV_BUILD_EXTERNAL_PRAGMA(KAV_EXTERNAL_PRAGMA pragma, ADT_NAT definition_no,
                                           KAV_PARAM_LIST parameters);

// ------------------------------------ names made from variables and arguments

/// For each variable in order: identifier := (lexeme "_" variable, at the
/// variable's file and line).
void KAV_COMPILE_KAV_FIND_LIST_ID(KAV_VARIABLE_LIST variables, KAV_IDENTIFIER& identifier);
/// "_" name for each variable, in order ("" for none).
ADT_STRING KAV_COMPILE_KAV_BIND_INSTANCE_VARIABLE_LIST(KAV_VARIABLE_LIST variables);
/// The "_" names of a signal's variables; `receive` is true for the receive forms.
void KAV_COMPILE_KAV_BUILD_COM_VARIABLE_LIST(KAV_COM_VARIABLE_LIST variables, ADT_STRING& text,
                                             ADT_BOOL& receive);
/// Put at the head of `names`, left to right, the names the expression reads
/// (indexed names after their index, record and field, plain names, called
/// functions but not their arguments, names inside parentheses); `plain` tells
/// whether the last operand visited is a plain name.
void KAV_COMPILE_KAV_BUILD_EXPRESSION(KAV_EXPRESSION expression, KAV_STRING_LIST& names,
                                      ADT_BOOL& plain);
void KAV_COMPILE_KAV_BUILD_BINARY_EXPRESSION(KAV_BINARY_EXPRESSION expression,
                                             KAV_STRING_LIST& names, ADT_BOOL& plain);
void KAV_COMPILE_KAV_BUILD_UNARY_EXPRESSION(KAV_UNARY_EXPRESSION expression, KAV_STRING_LIST& names,
                                            ADT_BOOL& plain);
void KAV_COMPILE_KAV_BUILD_BASIC_EXPRESSION(KAV_BASIC_EXPRESSION expression, KAV_STRING_LIST& names,
                                            ADT_BOOL& plain);
/// In argument: the names of its expression; out argument: its variable, plain;
/// other arguments: no names, not plain.
void KAV_COMPILE_KAV_GET_ARGUMENT_NAME(KAV_ARGUMENT argument, KAV_STRING_LIST& names,
                                       ADT_BOOL& plain);
/// The head of the names that BUILD_EXPRESSION / GET_ARGUMENT_NAME put before
/// an empty list ("" when there is none) and the plain flag, without making
/// the list.
void KAV_COMPILE_KAV_FIRST_EXPRESSION_NAME(KAV_EXPRESSION expression, ADT_STRING& name,
                                           ADT_BOOL& plain);
void KAV_COMPILE_KAV_FIRST_ARGUMENT_NAME(KAV_ARGUMENT argument, ADT_STRING& name, ADT_BOOL& plain);
/// Some variable of the list has that name.
ADT_BOOL KAV_COMPILE_KAV_FIND_ARG_SYSTEM(KAV_VAR_LIST variables, ADT_STRING name);
/// Equal length and equal characters after mapping a-z to A-Z.
ADT_BOOL KAV_COMPILE_KAV_COMPARE_CASE_ID(ADT_STRING a, ADT_STRING b);
/// Walks `b` against `a`: `found` when some argument of `a` matched (both plain,
/// equal first names), `all` when `a` and `b` match element by element with
/// nothing left over in either.
void KAV_COMPILE_KAV_COMPARE_ARGS_LISTS(KAV_ARG_LIST a, KAV_ARG_LIST b, ADT_BOOL& found,
                                        ADT_BOOL& all);

// ---------------------------------------------------------- instance tables

/// A new instance record (not a block) at the head of the list.
void KAV_COMPILE_KAV_BUILD_INSTANCES_LIST(ADT_STRING name, ADT_STRING definition_name, ADT_NAT no,
                                          ADT_NAT definition_no, KAV_MEM_LIST memories,
                                          KAV_CST_LIST constants, KAV_ACTUAL_PARAM_LIST params,
                                          KAV_INST_LIST& list);
/// `list` followed by `more`.
KAV_ACTUAL_PARAM_LIST KAV_COMPILE_KAV_ADD_ACTUAL_PARAMS(KAV_ACTUAL_PARAM_LIST list,
                                                        KAV_ACTUAL_PARAM_LIST more);
/// The first instance with that name and number: is_block := is_block, Params :=
/// its Params followed by `params`. No match: unchanged.
void KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST(ADT_STRING name, ADT_NAT no, ADT_BOOL is_block,
                                           KAV_ACTUAL_PARAM_LIST params, KAV_INST_LIST& list);
/// The first instance with that name and number: constants := `constants`.
void KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST_CST_LIST(ADT_STRING name, ADT_NAT no,
                                                    KAV_CST_LIST constants, KAV_INST_LIST& list);
/// The copy of an instance record that UPDATE_INSTANCES_LIST puts in its place:
/// the same record with `is_block` and its Params followed by `params`.
KAV_TYPE_INST KAV_COMPILE_KAV_INSTANCE_WITH_PARAMS(KAV_TYPE_INST instance, ADT_BOOL is_block,
                                                   KAV_ACTUAL_PARAM_LIST params);
/// The copy of an instance record that UPDATE_INSTANCES_LIST_CST_LIST puts in
/// its place: the same record with `constants`.
KAV_TYPE_INST KAV_COMPILE_KAV_INSTANCE_WITH_CST_LIST(KAV_TYPE_INST instance,
                                                     KAV_CST_LIST constants);
/// The memories / constants of the first instance with that name and number, or the empty list.
KAV_MEM_LIST KAV_COMPILE_KAV_FIND_MEM_LIST(ADT_STRING name, ADT_NAT no, KAV_INST_LIST list);
KAV_CST_LIST KAV_COMPILE_KAV_FIND_CST_LIST(ADT_STRING name, ADT_NAT no, KAV_INST_LIST list);
/// Appends the name of every block instance, in order, unless already present.
void KAV_COMPILE_KAV_BUILD_UNIQUE_ACT_LIST(KAV_INST_LIST instances, KAV_STRING_LIST& names);
/// Appends the name unless already present.
void KAV_COMPILE_KAV_BUILD_UNIQUE_ACT_LIST_INACTIVE_INSTANCE(ADT_STRING name,
                                                             KAV_STRING_LIST& names);
/// The Param of every argument, in order, put before `variables`.
void KAV_COMPILE_KAV_GET_VAR_LIST_ARG_LIST(KAV_ARG_LIST arguments, KAV_VAR_LIST& variables);
/// The same for the arguments of every actual parameter whose System_Arg is set.
void KAV_COMPILE_KAV_GET_VAR_LIST_ACTUAL_PARAM_LIST(KAV_ACTUAL_PARAM_LIST params,
                                                    KAV_VAR_LIST& variables);
/// The variables that the entity pass stored in a system's in/out parameter node,
/// or the empty list.
KAV_VAR_LIST KAV_COMPILE_KAV_BIND_INSTANCE_SYSTEM_INOUT_PARAMETERS(
    KAV_SYSTEM_INOUT_PARAMETERS parameters);
KAV_VAR_LIST KAV_COMPILE_KAV_BIND_INSTANCE_SYSTEM_INOUT_PARAMETERS_LIST(
    KAV_SYSTEM_INOUT_PARAMETERS_LIST parameters);

// ---------------------------------------------------------------- call list

/// One edge (caller, callee, lexeme) at the head per instance name, in order.
void KAV_COMPILE_KAV_BIND_ENTITY_INSTANCE_IDENTIFIER_LIST(KAV_INSTANCE_IDENTIFIER_LIST names,
                                                          ADT_NAT caller, ADT_NAT callee,
                                                          KAV_CALL_LIST& calls);
/// Moves every edge whose Callee is `number` from `list` to the head of `result`,
/// in list order; sets `found` when one moved (never clears it).
void KAV_COMPILE_KAV_FIND_CALLEE(ADT_NAT number, KAV_CALL_LIST& list, KAV_CALL_LIST& result,
                                 ADT_BOOL& found);
/// `caller`: the Entity of the edge at `position` counted from the last edge
/// (1 is the last), 0 when the list is shorter; `count`: the list's length.
void KAV_COMPILE_KAV_FIND_CALLER_NO(KAV_CALL_LIST list, ADT_NAT position, ADT_NAT& count,
                                    ADT_NAT& caller);
/// The number is in the list.
ADT_BOOL KAV_COMPILE_KAV_SEARCH_CALL_LIST(KAV_NAT_LIST numbers, ADT_NAT number);

// ------------------------------------------ scans of a finished binding list

/// Over the instance-name entries of a system scope, oldest first: one used only
/// by its declaration puts its name at the head of `names` (newest first); one
/// used again makes `all` false. `all` is true when none was used again.
/// Each scan also reads the entries of a scope's table directly, given the
/// oldest first (the list read from its tail).
void KAV_COMPILE_KAV_FIND_INACTIVE_INSTANCES(KAV_BINDING_LIST list, KAV_STRING_LIST& names,
                                             ADT_BOOL& all);
void KAV_COMPILE_KAV_FIND_INACTIVE_INSTANCES(const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries,
                                             KAV_STRING_LIST& names, ADT_BOOL& all);
/// The Name of every entry whose Def_No is 34 / 35, the oldest first, put before `names`.
void KAV_COMPILE_KAV_BUILD_PARAM_VAR_LIST(KAV_BINDING_LIST list, KAV_STRING_LIST& names);
void KAV_COMPILE_KAV_BUILD_PARAM_VAR_LIST(const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries,
                                          KAV_STRING_LIST& names);
void KAV_COMPILE_KAV_BUILD_NO_CST_LIST(KAV_BINDING_LIST list, KAV_STRING_LIST& names);
void KAV_COMPILE_KAV_BUILD_NO_CST_LIST(const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries,
                                       KAV_STRING_LIST& names);
/// Every constant entry that is neither input nor output gets Def_No 35: in
/// the list a copy of the entry replaces it; the entries of a scope's table,
/// which belong to the table alone, are changed in place.
void KAV_COMPILE_KAV_UPDATE_CST_BINDING_LIST(KAV_BINDING_LIST& list);
void KAV_COMPILE_KAV_UPDATE_CST_BINDING_LIST(const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries);

// --------------------------------------------- literal checks of unary expressions

/// "+": sign, positive; "-": sign, not positive; others: neither.
void KAV_COMPILE_KAV_CHECK_UNARY_OPERATOR(KAV_UNARY_OPERATOR op, ADT_BOOL& sign,
                                          ADT_BOOL& positive);
/// Classifies an operand: a literal, a name (plain or enumeration literal) or
/// something else, with the literal and the enumeration identifier it stands for.
void KAV_COMPILE_KAV_CHECK_BASIC_EXPRESSION(KAV_BASIC_EXPRESSION expression, ADT_BOOL& literal,
                                            ADT_BOOL& identifier, KAV_LITERAL_CONSTANT& value,
                                            KAV_ENUM_IDENTIFIER& enum_identifier);
/// Classifies a unary expression: a literal with an optional sign, a name with
/// an optional operator, or neither (an operator applied to an operator).
void KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION(KAV_UNARY_EXPRESSION expression, ADT_BOOL& literal,
                                            ADT_BOOL& identifier, ADT_BOOL& positive,
                                            KAV_LITERAL_CONSTANT& value,
                                            KAV_ENUM_IDENTIFIER& enum_identifier);
/// The same classification without the literal and the identifier, for
/// callers that read only the flags (nothing is made in the tree).
void KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION_KIND(KAV_UNARY_EXPRESSION expression, ADT_BOOL& literal,
                                                 ADT_BOOL& identifier, ADT_BOOL& positive);

// ------------------------------------------------------------- memory lists

/// For each variable, in order, at the head: (reserved name, type, initialisation;
/// definition number; "").
void KAV_COMPILE_KAV_ADD_MEM(ADT_NAT definition_no, KAV_VAR_LIST variables, KAV_MEM_LIST& memories);
/// The entries of the definition, prefixed when the prefix is not empty, put at
/// the head of `result` one after the other (so reversed).
void KAV_COMPILE_KAV_FIND_DEF_MEM_LIST(ADT_NAT definition_no, ADT_STRING prefix,
                                       KAV_MEM_LIST memories, KAV_MEM_LIST& result);
/// FIND_DEF_MEM_LIST over the entries of the table already picked out for one
/// definition, in table order (for callers that index the table by definition).
void KAV_COMPILE_KAV_FIND_DEF_MEM_LIST(ADT_NAT definition_no, ADT_STRING prefix,
                                       std::span<const KAV_TYPE_MEM> entries, KAV_MEM_LIST& result);
/// As FIND_DEF_MEM_LIST, the prefixed copies numbered `caller`.
void KAV_COMPILE_KAV_BUILD_DEF_MEM_LIST(ADT_NAT callee, ADT_NAT caller, ADT_STRING prefix,
                                        KAV_MEM_LIST memories, KAV_MEM_LIST& result);
/// For every edge, the last first: the callee's memories, prefixed with the
/// instance name, become memories of the caller.
void KAV_COMPILE_KAV_BUILD_MEM_LIST(KAV_CALL_LIST calls, KAV_MEM_LIST& memories);
/// The same over the edges in the order they are taken (the list's last first).
void KAV_COMPILE_KAV_BUILD_MEM_LIST(std::span<const KAV_TYPE_CALL> walk, KAV_MEM_LIST& memories);

// ----------------------------------------------------------- constant lists

/// The constants of the definition taken for `prefix` and `caller_no`, in list
/// order, put before `result`.
void KAV_COMPILE_KAV_FIND_DEF_CST_LIST(ADT_NAT definition_no, ADT_STRING prefix, ADT_NAT caller_no,
                                       KAV_CST_LIST constants, KAV_CST_LIST& result);
/// The constant arguments of every instance, in order, put before `constants`.
void KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES(KAV_INST_LIST instances, ADT_STRING name,
                                                 ADT_NAT owner_no, ADT_BOOL init_sys,
                                                 KAV_CST_LIST& constants);
void KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES_ACTUAL_PARAMS(KAV_TYPE_INST instance,
                                                               KAV_ACTUAL_PARAM_LIST params,
                                                               ADT_NAT owner_no, ADT_BOOL init_sys,
                                                               KAV_CST_LIST& constants);
void KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES_ARG_LIST(KAV_TYPE_INST instance,
                                                          KAV_ARG_LIST arguments, ADT_NAT owner_no,
                                                          ADT_BOOL init_sys,
                                                          KAV_CST_LIST& constants);
/// The callee's constants taken for the instance `prefix` of `caller`, in list
/// order, put before `result`.
void KAV_COMPILE_KAV_BUILD_DEF_CST_LIST(ADT_NAT callee, ADT_NAT caller, ADT_STRING prefix,
                                        KAV_CST_LIST constants, KAV_CST_LIST& result);
/// For every edge, the last first: BUILD_DEF_CST_LIST of the edge into `constants`.
void KAV_COMPILE_KAV_BUILD_CST_LIST(KAV_CALL_LIST calls, KAV_CST_LIST& constants);
/// The same over the edges in the order they are taken (the list's last first).
void KAV_COMPILE_KAV_BUILD_CST_LIST(std::span<const KAV_TYPE_CALL> walk, KAV_CST_LIST& constants);
/// The first constant named "VESK_" name with that number (any number for 0), as a
/// copy for the system argument, at the head of `result`.
void KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT(ADT_STRING name, ADT_NAT no,
                                                    KAV_CST_LIST constants, KAV_CST_LIST& result);
void KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT_NAMES(KAV_STRING_LIST names, ADT_NAT no,
                                                          KAV_CST_LIST constants,
                                                          KAV_CST_LIST& result);
void KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT_LIST(KAV_ARGUMENT_LIST arguments, ADT_NAT no,
                                                         KAV_CST_LIST constants,
                                                         KAV_CST_LIST& result);
void KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS(ADT_NAT no, KAV_CONST_ARGUMENTS arguments,
                                           KAV_CST_LIST constants, KAV_CST_LIST& result);

/// False for the basic statements that hold no statement (nil, assignments,
/// any, signal, call), whose inner statements are none; `statement` is not null.
bool kav_holds_inner_statements(KAV_BASIC_STATEMENT statement);

/// Appends the statements nested directly in a basic statement to `inner`, in
/// source order (then, elsif and else branches; loop body; for init, step and
/// body; case items; select branches); statements without nested statements
/// (call statements included) append nothing.
void KAV_COMPILE_KAV_INNER_STATEMENTS(KAV_BASIC_STATEMENT statement,
                                      std::vector<KAV_STATEMENT>& inner);
