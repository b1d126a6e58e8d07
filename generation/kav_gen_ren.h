// The renaming file: "rename" and the rewrite rules that turn the gate labels
// of the root system into texts naming its variables, written to the current
// output stream.
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// "rename", the rules of the root system (named by the program's root name)
/// each on a line of its own, and a final new line. With `sync` one merged rule
/// per block instance; else with `merge` those and the catch-all release rule;
/// else one rule per visible gate, and with `show_all` per hidden gate and the
/// lock rule too.
void KAV_COMPILE_KAV_GENERATE_REN_PROGRAM(KAV_PROGRAM program, ADT_BOOL merge, ADT_BOOL sync,
                                          ADT_BOOL show_all);
