// Expansion of the model: the flat parameter lists regrouped by mode, the full
// bodies of short media, the final name of every instance reference and the
// completed instance lists of systems and bodies.
#pragma once

#include "tree/kav_compile_t.h"

/// Expands the imported programs (each with its own imports first), then the
/// definitions of `program`, in place.
void KAV_COMPILE_KAV_EXPAND_PROGRAM(KAV_PROGRAM program);

/// One definition: systems, blocks, environments and media; constants and
/// types are left alone.
void KAV_COMPILE_KAV_EXPAND_DEFINITION(KAV_DEFINITION definition);

void KAV_COMPILE_KAV_EXPAND_SYSTEM(KAV_SYSTEM system);
/// The body first (unless external), then the in/out and the communication
/// parameters.
void KAV_COMPILE_KAV_EXPAND_BLOCK(KAV_BLOCK block);
/// The parameters (messages name the environment), then the contents.
void KAV_COMPILE_KAV_EXPAND_ENVIRONMENT(KAV_ENVIRONMENT environment);
/// The communication parameters, then the contents (a short form gets its body).
void KAV_COMPILE_KAV_EXPAND_MEDIUM(KAV_MEDIUM medium);

/// Instance names of the call statements of a body and the completed instance
/// list of the contents.
void KAV_COMPILE_KAV_EXPAND_BLOCK_MEDIUM_ENV_CONTENTS(KAV_BLOCK_MEDIUM_ENV_CONTENTS contents);

// Regrouping of the flat lists the parser builds: the items are taken from
// the last to the first, so messages about later groups come first. The
// results are new lists; the arguments are not changed.

/// Input groups keep initial values; output declarations lose theirs
/// (internal error 52).
KAV_BLOCK_INOUT_PARAMETERS_LIST KAV_COMPILE_KAV_EXPAND_BLOCK_INOUT_PARAMETERS_LIST(
    KAV_BLOCK_INOUT_PARAMETERS_LIST list);
KAV_BLOCK_COM_PARAMETERS_LIST KAV_COMPILE_KAV_EXPAND_BLOCK_COM_PARAMETERS_LIST(
    KAV_BLOCK_COM_PARAMETERS_LIST list);
KAV_MEDIUM_COM_PARAMETERS_LIST KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS_LIST_PARAM(
    KAV_MEDIUM_COM_PARAMETERS_LIST list);
/// Types given after the variables they apply to; messages name `environment`.
KAV_ENV_PARAMETERS_LIST KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS_LIST(KAV_ENV_PARAMETERS_LIST list,
                                                                   KAV_IDENTIFIER environment);

/// The body of a short medium: one select over the transfers, each inner
/// select the third item of the one before it.
KAV_STATEMENT KAV_COMPILE_KAV_EXPAND_SHORT_MEDIUM_LIST(KAV_SHORT_MEDIUM_LIST transfers);
/// The permanent buffer of each received parameter, in declaration order.
KAV_VARIABLE_DECLARATION_LIST KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS(
    KAV_MEDIUM_COM_PARAMETERS parameters);
