// Generation of the output files.
#include "generation/kav_gen_code.h"

void KAV_COMPILE_KAV_GENERATE_CODE_PROGRAM(KAV_PROGRAM, const char*, const char*, const char*,
                                           unsigned char, unsigned char, unsigned char,
                                           unsigned char, const char*) {}
void KAV_COMPILE_KAV_GENERATE_C_PROGRAM(KAV_PROGRAM, const char*) {}
void KAV_COMPILE_KAV_GENERATE_REN_PROGRAM(KAV_PROGRAM, unsigned char, unsigned char,
                                          unsigned char) {}
