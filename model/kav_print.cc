// Model printer in Vesk notation.
#include "model/kav_print.h"

void KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(KAV_PROGRAM) {}
