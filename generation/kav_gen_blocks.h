// The Plom text of the definitions other than systems: blocks as functions,
// media and environments as processes, global constants, type definitions, the
// call functions of block instances, contents, statements and parameter lists.
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

// ---------------------------------------------------------------------------
// Definitions, each written from the current position; the module writer puts
// the new line before each of them.

/// The call functions of its instance table, the comment and the function
/// «function VESK_B (...) is», its body, "end function".
void KAV_COMPILE_KAV_GENERATE_BLOCK(KAV_BLOCK block);
/// The call functions, the comment and «process VESK_M [gates] (constants,
/// memories) is», the data variables of its groups, its contents, "end process".
void KAV_COMPILE_KAV_GENERATE_MEDIUM(KAV_MEDIUM medium);
/// The call functions, the comment and «process VESK_E [gates, Start : BLOCK]
/// (activations, constants, memories) is», its data variables and contents.
void KAV_COMPILE_KAV_GENERATE_ENVIRONMENT(KAV_ENVIRONMENT environment);
/// One function «function VESK_c : T is» / «   return value» / "end function"
/// per declared constant.
void KAV_COMPILE_KAV_GENERATE_CONSTANT(KAV_CONSTANT constant);
/// The comment, «type T is», the type expression and its predefined operators
/// at level 1, "end type".
void KAV_COMPILE_KAV_GENERATE_TYPE_DEFINITION(KAV_TYPE_DEFINITION definition);
/// The type expression of the type `name` (no indentation, no line end): an
/// array or a range with its bounds in type mode, the literals of an
/// enumeration, or the record's constructor `name` with its fields.
void KAV_COMPILE_KAV_GENERATE_TYPE_EXPRESSION(KAV_TYPE_EXPRESSION expression, KAV_IDENTIFIER name);

/// The call function «function D_I (...) is» of every instance of `instances`,
/// from the last to the first, each after a new line.
void KAV_COMPILE_KAV_PRINT_FUNC_INSTANCE_LIST(ADT_STRING definition, KAV_INST_LIST instances);

// ---------------------------------------------------------------------------
// Bodies. `definition` is the lexeme D of the definition being written (call
// statements name their call functions D_I); `instances` its instance table.

/// An external pragma, or the contents at `level`.
void KAV_COMPILE_KAV_GENERATE_BLOCK_BODY(KAV_BLOCK_BODY body, ADT_NAT level, ADT_STRING definition,
                                         KAV_INST_LIST instances);
void KAV_COMPILE_KAV_GENERATE_MEDIUM_CONTENTS(KAV_MEDIUM_CONTENTS contents, ADT_NAT level,
                                              ADT_STRING definition, KAV_INST_LIST instances);
/// With local variables or dummy variables of unconnected arguments: "var" at
/// level 1, their declarations at level 2, "in", their initialisations and the
/// body at level 2, "end var" at level 1. Otherwise the body at `level`.
void KAV_COMPILE_KAV_GENERATE_BLOCK_MEDIUM_ENV_CONTENTS(KAV_BLOCK_MEDIUM_ENV_CONTENTS contents,
                                                        ADT_NAT level, ADT_STRING definition,
                                                        KAV_INST_LIST instances);
/// The statement at `level` and a new line.
void KAV_COMPILE_KAV_GENERATE_BODY(KAV_BODY body, ADT_NAT level, ADT_STRING definition);

// ---------------------------------------------------------------------------
// Statements. The stop flag asks for a line "stop;" before a first statement
// that carries no signal mark. The activation cell holds the variable of the
// last activation met in the sequence being written (binding number 0 when
// empty); it is written as «Start (VESK_b)» at the end of that sequence and
// emptied. Nested statement sequences (branches, loop bodies) have cells of
// their own.

void KAV_COMPILE_KAV_GENERATE_STATEMENT(KAV_STATEMENT statement, ADT_NAT level,
                                        ADT_STRING definition, ADT_BOOL stop,
                                        KAV_VARIABLE& activation);
/// One basic statement, without a line end of its own. An activation writes
/// nothing: its variable goes into `activation` and `no_separator` is set
/// (cleared for every other statement).
void KAV_COMPILE_KAV_GENERATE_BASIC_STATEMENT(KAV_BASIC_STATEMENT statement, ADT_NAT level,
                                              ADT_STRING definition, KAV_VARIABLE& activation,
                                              ADT_BOOL& no_separator);
/// The branches of a select at `level` + 1, the line "[]" at `level` between two.
void KAV_COMPILE_KAV_GENERATE_SELECT_ITEM_LIST(KAV_SELECT_ITEM_LIST items, ADT_NAT level,
                                               ADT_STRING definition, ADT_BOOL stop);
/// The items of a case at `level`: "  " before the first, "| " before the others.
void KAV_COMPILE_KAV_GENERATE_CASE_ITEM_LIST(KAV_CASE_ITEM_LIST items, ADT_NAT level,
                                             ADT_STRING definition, ADT_BOOL stop);
void KAV_COMPILE_KAV_GENERATE_CASE_ITEM(KAV_CASE_ITEM item, ADT_NAT level, ADT_STRING definition,
                                        ADT_BOOL stop, ADT_BOOL first);
/// The elsif branches of an if at `level`.
void KAV_COMPILE_KAV_GENERATE_ELSIF_STATEMENT_LIST(KAV_ELSIF_STATEMENT_LIST branches, ADT_NAT level,
                                                   ADT_STRING definition, ADT_BOOL stop);
/// The else branch of an if at `level`; without one and with `stop`, the lines
/// "else" and "stop".
void KAV_COMPILE_KAV_GENERATE_ELSE_STATEMENT(KAV_ELSE_STATEMENT branch, ADT_NAT level,
                                             ADT_STRING definition, ADT_BOOL stop);
/// «!VESK_x» for a sent variable, «?VESK_x» for a received one, ", " between.
void KAV_COMPILE_KAV_GENERATE_COM_VARIABLE_LIST(KAV_COM_VARIABLE_LIST variables);

// ---------------------------------------------------------------------------
// Variable lists and parameter groups. `mode` is the mode text ("in", "out" or
// ""); `typed` writes « VESK_x : T» after it; a variable whose lexeme is in
// `names` gets "var " before its name. `first` is the caller's first cell:
// ", " is written before an item only while it is false.

void KAV_COMPILE_KAV_GENERATE_VARIABLE_LIST(KAV_VARIABLE_LIST variables, KAV_TYPE type,
                                            ADT_STRING mode, ADT_BOOL typed, KAV_STRING_LIST names,
                                            ADT_BOOL function_mode,
                                            KAV_OPT_INITIALIZATION initialization, ADT_BOOL& first);
void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION(KAV_VARIABLE_DECLARATION declaration,
                                                   ADT_STRING mode, ADT_BOOL typed,
                                                   KAV_STRING_LIST names, ADT_BOOL function_mode,
                                                   ADT_BOOL& first);
void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION_LIST(KAV_VARIABLE_DECLARATION_LIST declarations,
                                                        ADT_STRING mode, ADT_BOOL typed,
                                                        KAV_STRING_LIST names,
                                                        ADT_BOOL function_mode, ADT_BOOL& first);
/// Declarations without values, always typed.
void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION_NON_INIT(
    KAV_VARIABLE_DECLARATION_NON_INIT declaration, ADT_STRING mode, KAV_STRING_LIST names,
    ADT_BOOL& first);
void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION_LIST_NON_INIT(
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations, ADT_STRING mode, KAV_STRING_LIST names,
    ADT_BOOL& first);

/// " (" + «in VESK_N : Nat, ...» (typed) or «VESK_N, ...» + ")"; nothing
/// without constant parameters.
void KAV_COMPILE_KAV_GENERATE_CONST_PARAMETERS(KAV_CONST_PARAMETERS parameters, ADT_BOOL typed);

/// The in/out groups of a block: inputs with "in", outputs with "out", typed;
/// an ungrouped item reports internal error 69.
void KAV_COMPILE_KAV_GENERATE_INOUT_PARAMETERS(KAV_INOUT_PARAMETERS group, KAV_STRING_LIST names,
                                               ADT_BOOL& first);
void KAV_COMPILE_KAV_GENERATE_BLOCK_INOUT_PARAMETERS(KAV_BLOCK_INOUT_PARAMETERS parameters,
                                                     KAV_STRING_LIST names, ADT_BOOL& first);
void KAV_COMPILE_KAV_GENERATE_BLOCK_INOUT_PARAMETERS_LIST(KAV_BLOCK_INOUT_PARAMETERS_LIST list,
                                                          KAV_STRING_LIST names, ADT_BOOL& first);
/// In/out groups of an environment as data variables (empty mode text).
void KAV_COMPILE_KAV_GENERATE_INOUT_PARAMETERS_NON_INIT(KAV_INOUT_PARAMETERS_NON_INIT group,
                                                        ADT_BOOL& first);

/// A communication group: a receive group with `receive_mode`, a send group with
/// `send_mode`, typed.
void KAV_COMPILE_KAV_GENERATE_COM_PARAMETERS(KAV_COM_PARAMETERS group, ADT_STRING receive_mode,
                                             ADT_STRING send_mode, KAV_STRING_LIST names,
                                             ADT_BOOL& first);
void KAV_COMPILE_KAV_GENERATE_SEND_PARAMETERS(KAV_SEND_PARAMETERS group, ADT_STRING mode,
                                              KAV_STRING_LIST names, ADT_BOOL& first);
void KAV_COMPILE_KAV_GENERATE_RECEIVE_PARAMETERS(KAV_RECEIVE_PARAMETERS group, ADT_STRING mode,
                                                 KAV_STRING_LIST names, ADT_BOOL& first);
/// The communication groups of a block: receive "in", send "out"; an ungrouped
/// item reports internal error 70.
void KAV_COMPILE_KAV_GENERATE_BLOCK_COM_PARAMETERS(KAV_BLOCK_COM_PARAMETERS parameters,
                                                   KAV_STRING_LIST names, ADT_BOOL& first);
void KAV_COMPILE_KAV_GENERATE_BLOCK_COM_PARAMETERS_LIST(KAV_BLOCK_COM_PARAMETERS_LIST list,
                                                        KAV_STRING_LIST names, ADT_BOOL& first);
/// The communication groups of a medium: in gate mode "GATE" + the group's gate
/// text, otherwise its variables with an empty mode text; an ungrouped item
/// reports internal error 78 (in gate mode, the first of the two walks).
void KAV_COMPILE_KAV_GENERATE_MEDIUM_COM_PARAMETERS(KAV_MEDIUM_COM_PARAMETERS parameters,
                                                    ADT_BOOL gates, ADT_BOOL& first);
void KAV_COMPILE_KAV_GENERATE_MEDIUM_COM_PARAMETERS_LIST(KAV_MEDIUM_COM_PARAMETERS_LIST list,
                                                         ADT_BOOL gates, ADT_BOOL& first);

/// The items of an environment: in gate mode the gates of its in/out items
/// ("GATE" + gate text), otherwise their variables with an empty mode text; an
/// ungrouped in/out item reports internal error 71 (in gate mode).
void KAV_COMPILE_KAV_GENERATE_ENV_PARAMETERS(KAV_ENV_PARAMETERS parameters, ADT_BOOL gates,
                                             ADT_BOOL& first);
void KAV_COMPILE_KAV_GENERATE_ENV_PARAMETERS_LIST(KAV_ENV_PARAMETERS_LIST list, ADT_BOOL gates,
                                                  ADT_BOOL& first);
/// The activation variables «in VESK_a : BLOCK»; an ungrouped activation item
/// reports internal error 72.
void KAV_COMPILE_KAV_GENERATE_ACTIVE_PARAMETERS(KAV_ENV_PARAMETERS parameters, ADT_BOOL& first);
