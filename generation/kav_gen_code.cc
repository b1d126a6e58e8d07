// The Plom module (entry point).
#include "generation/kav_gen_code.h"

// Defines the module's entry point with an empty body, so a call returns without writing any text.
void KAV_COMPILE_KAV_GENERATE_CODE_PROGRAM(KAV_PROGRAM, const char*, const char*, const char*,
                                           unsigned char, unsigned char, unsigned char,
                                           unsigned char, const char*) {}
