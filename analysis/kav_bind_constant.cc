// Constant binding: the constant lists that reach definitions, instances and
#include "analysis/kav_bind_constant.h"

void KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(KAV_PROGRAM) {}
