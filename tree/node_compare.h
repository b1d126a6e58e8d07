// Structural comparison of tree nodes without recursion: the pairs of node fields
// still to compare wait on a work stack, so lists and chains of any length cost
// no depth of the C++ stack.
#pragma once

#include <cstring>

#include "tree/work_stack.h"

/// Two values of one node type; `kind` numbers the type as the caller's
/// compare_fields function does.
struct PendingPair {
  unsigned kind;
  const void* a;
  const void* b;
};

/// The pairs of node fields that a comparison has still to look at.
class ComparisonQueue {
 public:
  ComparisonQueue(WorkStack<PendingPair>& stack, const WalkOrigin& origin)
      : stack_(stack), origin_(origin) {}

  /// Queues two field values; one node compared with itself needs no look.
  void push(unsigned kind, const void* a, const void* b) {
    if (a != b) stack_.push({kind, a, b}, origin_);
  }

 private:
  WorkStack<PendingPair>& stack_;
  const WalkOrigin& origin_;
};

/// Compares what two present nodes of type `kind` hold in themselves (tag,
/// numbers, flags, strings) and queues the pairs of their node fields; false at
/// the first difference.
using CompareFields = bool (*)(unsigned kind, const void* a, const void* b,
                               ComparisonQueue& pending);

/// True when the two values of type `kind` are structurally equal: the absent node
/// equals only the absent node, present nodes are equal when their tags and
/// fields are.
bool compare_nodes(unsigned kind, const void* a, const void* b, CompareFields compare_fields,
                   const WalkOrigin& origin);

/// Strings compare by content; an absent string equals only an absent string.
inline bool same_string(const char* a, const char* b) {
  return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}
