// Constant binding: the constant lists that reach definitions, instances and
// call statements.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(KAV_PROGRAM program);
