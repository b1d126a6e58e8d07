// Include manager: the stack of suspended sources.
#include "frontend/hsincl_mngr.h"

void hsincl_mngr(long) {}
int hs_include_push(const char*, int) {
  return 0;
}
int hs_include_pop() {
  return 0;
}
