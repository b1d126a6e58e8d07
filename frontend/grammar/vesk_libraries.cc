// Library inclusion: the scanner actions of Vesk. For now every phase and
// action does nothing; library inclusion is built here later.
#include "frontend/grammar/vesk_libraries.h"

long hs_scan_action(long, long) {
  return 0;
}
