// Constant binding: the program's constant list handed out to the instance
// records, call statements and definitions that need it (the second step of
// the instances-binding phase; it reports nothing).
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// Distributes the program's constant list (field 7) over the imported programs
/// (each with its own imports first) and then the definitions of `program`:
/// every declared instance's record gets the constants of its definition taken
/// for it (a system's instances also the entries of their constant arguments),
/// every call statement those of its instance, every block, environment and
/// medium its own.
void KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(KAV_PROGRAM program);
