// Entity binding: systems, blocks, environments, media, types, literals and
// global constants of the program and its imports; the program tables; the root system.
#pragma once

#include "tree/kav_compile_t.h"

/// Binds the entities of `program` and of every Vesk module it imports, in one
/// scope; stores the program tables into every program node and the root
/// system's name into the root. `base_name` is the input's base name,
/// `root_name` the `-root` text ("" without the option), `imported_modules` the
/// text of the Plom modules found as libraries ("" when none).
void KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(KAV_PROGRAM program, const char* base_name,
                                         const char* root_name, const char* imported_modules);

/// Error at the constant's position: "global constant " name " is not initialized".
void KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_GLOBAL_CST(KAV_VARIABLE constant);
