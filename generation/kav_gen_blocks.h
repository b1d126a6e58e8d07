// The Plom text of the definitions other than systems: blocks as functions, media
// and environments as processes, constants, types, call functions, contents and
// parameter lists (the statements of their bodies: kav_gen_statements.h).
#pragma once

#include "generation/kav_gen_statements.h"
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
