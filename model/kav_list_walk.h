// Walking the list nodes of the tree: every list type has its nil at tag 0 and
// its cons at tag 1; the absent node is no list and stops the run. Also the
// look-ahead of walks over definition lists.
#pragma once

#include "runtime/ostrel_except.h"
#include "tree/kav_compile_t.h"

/// True for a cons node, false for a nil node; the absent node is a case that no
/// walk expects.
template <class List>
bool KAV_LIST_IS_CONS(List list) {
  constexpr unsigned kConsTag = 1;
  if (list == nullptr) unexpected_code_reached();
  return list->tag == kConsTag;
}

/// While the walk of a definition list is at `cell`: asks the cache for the
/// definition two cells on and for the node that the next definition holds
/// (that definition itself was asked for one step before). The cells of the
/// list lie together while each definition lies apart with its subtree, so a
/// walk that asks ahead does not wait on memory at each one. Asking never
/// faults and changes nothing; only nodes that exist are read. Inlined: as a
/// call of its own the optimiser finds it free of effects and drops it.
[[gnu::always_inline]] inline void KAV_PREFETCH_DEFINITIONS_AHEAD(KAV_DEFINITION_LIST cell) {
  KAV_DEFINITION_LIST next = cell->DEFINITION_LIST.tail;
  if (next == nullptr || !KAV_LIST_IS_CONS(next)) return;
  KAV_DEFINITION_LIST after = next->DEFINITION_LIST.tail;
  if (after != nullptr && KAV_LIST_IS_CONS(after))
    __builtin_prefetch(static_cast<KAV_DEFINITION>(after->DEFINITION_LIST.head));
  KAV_DEFINITION definition = next->DEFINITION_LIST.head;
  if (definition == nullptr) return;
  switch (definition->tag) {
    case KAV_SYSTEM_DEFINITION_TAG:
      __builtin_prefetch(static_cast<KAV_SYSTEM>(definition->SYSTEM_DEFINITION.system));
      break;
    case KAV_BLOCK_DEFINITION_TAG:
      __builtin_prefetch(static_cast<KAV_BLOCK>(definition->BLOCK_DEFINITION.block));
      break;
    case KAV_ENVIRONMENT_DEFINITION_TAG:
      __builtin_prefetch(
          static_cast<KAV_ENVIRONMENT>(definition->ENVIRONMENT_DEFINITION.environment));
      break;
    case KAV_MEDIUM_DEFINITION_TAG:
      __builtin_prefetch(static_cast<KAV_MEDIUM>(definition->MEDIUM_DEFINITION.medium));
      break;
    case KAV_CONSTANT_DEFINITION_TAG:
      __builtin_prefetch(static_cast<KAV_CONSTANT>(definition->CONSTANT_DEFINITION.constant));
      break;
    case KAV_DEF_TYPE_DEFINITION_TAG:
      __builtin_prefetch(
          static_cast<KAV_TYPE_DEFINITION>(definition->DEF_TYPE_DEFINITION.type_definition));
      break;
    default:
      break;
  }
}
