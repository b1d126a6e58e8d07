// The registry of the caches that hold for one run, and their emptying.
#include "runtime/kav_run_caches.h"

#include <vector>

namespace {

std::vector<void (*)()>& registered() {
  static auto* clears = new std::vector<void (*)()>;  // lives for the whole process
  return *clears;
}

}  // namespace

bool KAV_REGISTER_RUN_CACHE(void (*clear)()) {
  registered().push_back(clear);
  return true;
}

void KAV_CLEAR_RUN_CACHES() {
  for (void (*clear)() : registered()) clear();
}
