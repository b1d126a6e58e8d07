// Binding of variables, entities, instances and constants: numbers, tables and
// the checks that go with them.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_BIND_VAR_PROGRAM(KAV_PROGRAM program);
void KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(KAV_PROGRAM program, const char* base_name,
                                         const char* root_name, const char* imported_modules);
void KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(KAV_PROGRAM program, unsigned char merge,
                                           unsigned char sync);
void KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(KAV_PROGRAM program);
