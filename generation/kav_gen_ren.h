// The renaming file: "rename" and one rule per gate label, written to the
// current output stream.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_GENERATE_REN_PROGRAM(KAV_PROGRAM program, unsigned char merge,
                                          unsigned char sync, unsigned char show_all);
