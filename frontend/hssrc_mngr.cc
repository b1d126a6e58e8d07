// Source manager: the current source, its look-ahead buffer and push-back.
#include "frontend/hssrc_mngr.h"

HsSourceState hs_source;

void hssrc_mngr(long, FILE*, const char*) {}
int hs_source_next_char() {
  return -1;
}
int hs_source_lookahead_start() {
  return -1;
}
int hs_source_lookahead_next() {
  return -1;
}
void hs_source_lookahead_back(long) {}
void hs_source_back(int) {}
void hs_source_push_text(int, const char*, const HsSourcePosition&) {}
