// Generation of the Plom module, the C interface file and the renaming file,
// each written to the current output stream.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_GENERATE_CODE_PROGRAM(KAV_PROGRAM program, const char* tool_name,
                                           const char* version, const char* imported_modules,
                                           unsigned char merge, unsigned char sync,
                                           unsigned char show_all, unsigned char only_root,
                                           const char* root_arguments);
void KAV_COMPILE_KAV_GENERATE_C_PROGRAM(KAV_PROGRAM program, const char* c_includes);
void KAV_COMPILE_KAV_GENERATE_REN_PROGRAM(KAV_PROGRAM program, unsigned char merge,
                                          unsigned char sync, unsigned char show_all);
