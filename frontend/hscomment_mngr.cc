// Comment store: a list of growable text areas.
#include "frontend/hscomment_mngr.h"

void hscomment_mngr(long, long) {}
char* hs_comment_space(long) {
  return nullptr;
}
