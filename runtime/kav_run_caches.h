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

/// The value `make` gives, made on the first call of a run and kept to its end
/// (fixed lists, types and names that are never changed, shared by every
/// caller); emptied with the other run caches. Each call site, with its own
/// lambda, has its own value.
template <class Make>
auto KAV_RUN_CACHED(Make make) -> decltype(make()) {
  using Value = decltype(make());
  static Value value{};
  static bool made = false;
  static const bool registered = KAV_REGISTER_RUN_CACHE([] {
    value = Value{};
    made = false;
  });
  (void)registered;
  if (!made) {
    value = make();
    made = true;
  }
  return value;
}
