// Walking the list nodes of the tree: every list type has its nil at tag 0 and
// its cons at tag 1; the absent node is no list and stops the run.
#pragma once

#include "runtime/ostrel_except.h"

/// True for a cons node, false for a nil node; the absent node is a case that no
/// walk expects.
template <class List>
bool KAV_LIST_IS_CONS(List list) {
  constexpr unsigned kConsTag = 1;
  if (list == nullptr) unexpected_code_reached();
  return list->tag == kConsTag;
}
