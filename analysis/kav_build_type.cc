// Type binding over the program.
#include "analysis/kav_build_type.h"

void KAV_COMPILE_KAV_BUILD_TYPE_PROGRAM(KAV_PROGRAM) {}
