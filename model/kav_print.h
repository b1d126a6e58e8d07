// The model printer: writes the analysed model back in Vesk notation to the
// current output stream.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(KAV_PROGRAM program);
