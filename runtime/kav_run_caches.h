// Caches that hold for one run of the translation: indexes of tree nodes made
// on first use and kept to the end of the run. Each registers how it is
// emptied, so that many translations can run one after the other in a process.
#pragma once

/// Registers `clear`, which empties one cache; returns true, so that a cache
/// can register from the initialiser of a static.
bool KAV_REGISTER_RUN_CACHE(void (*clear)());

/// Test entry for runs of the whole translation in one process: empties every
/// registered cache, as at the start of the process.
void KAV_CLEAR_RUN_CACHES();
