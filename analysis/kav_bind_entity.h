// Entity binding: systems, blocks, environments, media, types, literals and
// global constants of the program and its imports; the program tables; the root system.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(KAV_PROGRAM program, const char* base_name,
                                         const char* root_name, const char* imported_modules);
