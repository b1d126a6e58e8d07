// The Plom module: its order of sections, the lock type and the lock process,
// written to the current output stream.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_GENERATE_CODE_PROGRAM(KAV_PROGRAM program, const char* tool_name,
                                           const char* version, const char* imported_modules,
                                           unsigned char merge, unsigned char sync,
                                           unsigned char show_all, unsigned char only_root,
                                           const char* root_arguments);
