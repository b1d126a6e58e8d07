// Variable binding: numbers of variables, signals and groups, signal flags,
// inactive instances and the checks of each definition's scope.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_BIND_VAR_PROGRAM(KAV_PROGRAM program);
