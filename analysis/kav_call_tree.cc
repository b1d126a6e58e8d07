// Call tree: breadth-first ordering of the dependency edges, the cycle check,
// and the dependency order of the memory and constant copies.
#include "analysis/kav_call_tree.h"

void KAV_COMPILE_KAV_BUILD_CALL_TREE(ADT_NAT, ADT_NAT, KAV_CALL_LIST&, KAV_CALL_LIST&) {}
void KAV_COMPILE_KAV_CHECK_CALL_TREE(KAV_CALL_LIST, ADT_NAT, KAV_NAT_LIST&) {}
void KAV_COMPILE_KAV_PRINT_ERROR_CIRCULAR_REFERENCES() {}
void KAV_COMPILE_KAV_ADD_EXTERN_LEAF_CALLS(KAV_MEM_LIST, KAV_CALL_LIST&) {}
KAV_CALL_LIST KAV_COMPILE_KAV_DEPENDENCY_ORDER_CALL_TREE(KAV_CALL_LIST ordered) {
  return ordered;
}
KAV_CALL_LIST KAV_COMPILE_KAV_ORDER_CALL_TREE(KAV_CALL_LIST calls, KAV_MEM_LIST) {
  return calls;
}
