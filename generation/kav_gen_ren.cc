// The renaming file (entry point).
#include "generation/kav_gen_ren.h"

void KAV_COMPILE_KAV_GENERATE_REN_PROGRAM(KAV_PROGRAM, unsigned char, unsigned char,
                                          unsigned char) {}
