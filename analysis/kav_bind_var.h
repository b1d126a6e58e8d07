// Variable binding: numbers of variables, signals and groups, signal flags,
// inactive instances and the checks of each definition's scope.
#pragma once

#include "analysis/kav_id_table.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// Binds the local names of every system, block, environment and medium of the
/// program, its imported programs first.
void KAV_COMPILE_KAV_BIND_VAR_PROGRAM(KAV_PROGRAM program);

/// Over the scope, the oldest entry first: every entry used more than once.
/// `network` true: "parameter ... is used several times" for each such entry
/// that is no constant; false: internal error 20 for each.
void KAV_COMPILE_KAV_CHECK_MULTIPLE_USED_ID(const KAV_ID_TABLE& table, ADT_BOOL network);

/// Internal error 15 for the newest signal name (a name beginning with "_")
/// used more than once, if any.
void KAV_COMPILE_KAV_CHECK_MULTIPLE_USED_SIGNAL(const KAV_ID_TABLE& table, KAV_IDENTIFIER name);

/// "permanent variable x is not initialized" at the first variable of the list;
/// nothing for an empty list.
void KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_PERM_VAR(KAV_VARIABLE_LIST variables);
