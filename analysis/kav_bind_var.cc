// Variable binding (entry point).
#include "analysis/kav_bind_var.h"

void KAV_COMPILE_KAV_BIND_VAR_PROGRAM(KAV_PROGRAM) {}
