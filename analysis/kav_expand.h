// Expansion of the model: grouped parameter lists, completed instance lists,
// final instance names and the bodies of short media.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_EXPAND_PROGRAM(KAV_PROGRAM program);
