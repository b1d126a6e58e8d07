// Instances binding of systems (entry point).
#include "analysis/kav_bind_instance.h"

void KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(KAV_PROGRAM, unsigned char, unsigned char) {}
