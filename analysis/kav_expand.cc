// Expansion of the model.
#include "analysis/kav_expand.h"

void KAV_COMPILE_KAV_EXPAND_PROGRAM(KAV_PROGRAM) {}
