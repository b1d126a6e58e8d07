// Token store: pages of tokens with recycling.
#include "frontend/hstoken_mngr.h"

long hs_last_token = 0;
long hs_current_token = 0;
long hs_next_token_to_stack = 0;
long hs_oldest_needed_token = 0;

void hstoken_mngr(long, long) {}
void hs_token_set_scanner(HsScanFunction, long) {}
void hs_token_append(const HsToken&) {}
void hs_token_make_room(long) {}
HsToken* hs_token_get(long) {
  return nullptr;
}
long hs_token_replace(const HsToken*, long, long s, long) {
  return s;
}
