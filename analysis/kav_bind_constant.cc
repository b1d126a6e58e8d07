// Constant binding (entry point).
#include "analysis/kav_bind_constant.h"

void KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(KAV_PROGRAM) {}
