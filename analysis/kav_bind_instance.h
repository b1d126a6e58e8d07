// Instances binding of systems: instances, channels, connections and
// synchronisations of every system.
#pragma once

#include "tree/kav_compile_t.h"

void KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(KAV_PROGRAM program, unsigned char merge,
                                           unsigned char sync);
