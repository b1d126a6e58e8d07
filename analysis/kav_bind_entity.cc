// Entity binding: systems, blocks, environments, media, types, literals and
#include "analysis/kav_bind_entity.h"

void KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(KAV_PROGRAM, const char*, const char*, const char*) {}
