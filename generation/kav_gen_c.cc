// The C interface file body (entry point).
#include "generation/kav_gen_c.h"

void KAV_COMPILE_KAV_GENERATE_C_PROGRAM(KAV_PROGRAM, const char*) {}
