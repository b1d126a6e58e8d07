// Entity binding and root selection (entry point).
#include "analysis/kav_bind_entity.h"

void KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(KAV_PROGRAM, const char*, const char*, const char*) {}
