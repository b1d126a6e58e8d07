// The semantic actions entry. For now it builds nothing: every phase is
// accepted and ignored.
#include "frontend/grammar/kav_actions.h"

long kav_actions(long, long) {
  return 0;
}
