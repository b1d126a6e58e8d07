// Call tree: the dependency edges of the entity pass ordered from the entities
// that depend on nothing up to the roots, the cycle check over that order, and
// the dependency order handed to the memory and constant copies.
#pragma once

#include <vector>

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// Moves the edges of `input` into `ordered` breadth-first: first those whose
/// callee is `entity`, then, from the edge at `position` of `ordered` counted
/// from its last element (1 is the last), those whose callee is that edge's
/// entity, and so on. `ordered` is built at its head, so its last element is
/// the first edge found. "no starting point can be found" is reported at most
/// once: when `entity` is 0 and no edge depends on nothing, or when edges are
/// left that were never reached. On return `input` is empty. The caller starts
/// it with entity 0, position 1 and an empty `ordered`.
void KAV_COMPILE_KAV_BUILD_CALL_TREE(ADT_NAT entity, ADT_NAT position, KAV_CALL_LIST& input,
                                     KAV_CALL_LIST& ordered);

/// Follows chains from callee to caller through `ordered`, the pass direction
/// turning after every pass, starting from `start` with the path `path`
/// (callees already passed): an edge whose caller is already on the path, or
/// whose caller is its own callee, reports "found circular references" (one
/// message per closing edge). The caller passes 0 and an empty path.
void KAV_COMPILE_KAV_CHECK_CALL_TREE(KAV_CALL_LIST ordered, ADT_NAT start, KAV_NAT_LIST& path);

/// The positionless error "found circular references".
void KAV_COMPILE_KAV_PRINT_ERROR_CIRCULAR_REFERENCES();

/// Every callee number that is an extern type (a `No` of `extern_types`) and
/// has no edge of its own gets one edge without callee (callee 0, name ""),
/// put at the head of `calls` in the order their callees are first met from the
/// head: a type imported from a Plom module depends on nothing.
void KAV_COMPILE_KAV_ADD_EXTERN_LEAF_CALLS(KAV_MEM_LIST extern_types, KAV_CALL_LIST& calls);

/// The order in which the memory and constant copies walk `ordered` (from its
/// last element to its head) must reach every edge after all edges of its
/// callee. When it already does, or when the edges hold a cycle, `ordered` is
/// returned unchanged; otherwise an edge met before the last edge of its
/// callee waits until that one is placed, the others keeping their order.
KAV_CALL_LIST KAV_COMPILE_KAV_DEPENDENCY_ORDER_CALL_TREE(KAV_CALL_LIST ordered);

/// What instances binding runs on the program's call list: the extern leaf
/// edges added, the breadth-first order built and checked for cycles (both
/// messages as above), and the list returned in dependency order for
/// `KAV_COMPILE_KAV_BUILD_MEM_LIST` and `KAV_COMPILE_KAV_BUILD_CST_LIST`.
KAV_CALL_LIST KAV_COMPILE_KAV_ORDER_CALL_TREE(KAV_CALL_LIST calls, KAV_MEM_LIST extern_types);
/// The same order as the edges the copies walk, the list's last element first,
/// without making the list (which nothing keeps).
std::vector<KAV_TYPE_CALL> KAV_COMPILE_KAV_ORDER_CALL_TREE_EDGES(KAV_CALL_LIST calls,
                                                                 KAV_MEM_LIST extern_types);
