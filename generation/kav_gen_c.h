// The body of the C interface file: type definitions, the C includes and the
// wrappers of the C blocks, written to the current output stream.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_GENERATE_C_PROGRAM(KAV_PROGRAM program, const char* c_includes);
