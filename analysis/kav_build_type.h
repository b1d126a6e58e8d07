// Type binding: operand types, range base types, index conversions and case
// selector types.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_BUILD_TYPE_PROGRAM(KAV_PROGRAM program);
