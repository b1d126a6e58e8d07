// Structural comparison of tree nodes: the walk over the queued pairs, on one
// work stack shared by every comparison.
#include "tree/node_compare.h"

namespace {

// Shared by every comparison; a walk uses the part above the size it found.
WorkStack<PendingPair> pending_pairs;

}  // namespace

bool compare_nodes(unsigned kind, const void* a, const void* b, CompareFields compare_fields,
                   const WalkOrigin& origin) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  const size_t floor = pending_pairs.size();
  ComparisonQueue queue(pending_pairs, origin);
  if (!compare_fields(kind, a, b, queue)) {
    pending_pairs.truncate(floor);
    return false;
  }
  while (pending_pairs.size() > floor) {
    PendingPair pair = pending_pairs.pop();
    if (pair.a == nullptr || pair.b == nullptr ||
        !compare_fields(pair.kind, pair.a, pair.b, queue)) {
      pending_pairs.truncate(floor);
      return false;
    }
  }
  return true;
}
