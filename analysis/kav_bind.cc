// Binding passes over the program.
#include "analysis/kav_bind.h"

// Each of the four passes has an empty body, so calling one returns at once, leaving the program
// unchanged.
void KAV_COMPILE_KAV_BIND_VAR_PROGRAM(KAV_PROGRAM) {}
void KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(KAV_PROGRAM, const char*, const char*, const char*) {}
void KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(KAV_PROGRAM, unsigned char, unsigned char) {}
void KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(KAV_PROGRAM) {}
