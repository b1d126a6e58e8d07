// Instances binding of arguments, bodies, declared instances, constant records
// and the block, environment and medium definitions.
#include "analysis/kav_bind_args.h"

void KAV_COMPILE_KAV_BUILD_BASIC_ARGUMENT_LIST(KAV_BASIC_ARGUMENT_LIST, KAV_VAR_LIST,
                                               KAV_CHANNEL_KIND, KAV_IDENTIFIER, ADT_BOOL, ADT_BOOL,
                                               KAV_VAR_LIST, KAV_STRING_LIST, KAV_IDENTIFIER,
                                               ADT_BOOL, KAV_ARG_LIST&, KAV_BASIC_ARGUMENT_LIST&,
                                               ADT_STRING&, ADT_BOOL&, ADT_BOOL&) {}
void KAV_COMPILE_KAV_BUILD_ARGUMENT_LIST(KAV_ARGUMENT_LIST, KAV_VAR_LIST, KAV_CHANNEL_KIND,
                                         KAV_IDENTIFIER, ADT_BOOL, ADT_BOOL, ADT_BOOL, ADT_BOOL,
                                         KAV_VAR_LIST, KAV_STRING_LIST, KAV_IDENTIFIER, ADT_BOOL,
                                         KAV_ARG_LIST&, KAV_ARGUMENT_LIST&, ADT_STRING&, ADT_BOOL&,
                                         ADT_BOOL&) {}
KAV_ACTUAL_PARAM_LIST KAV_COMPILE_KAV_BIND_INSTANCE_ARGUMENT_LIST(KAV_ARGUMENT_LIST, KAV_IDENTIFIER,
                                                                  KAV_PARAM_LIST, ADT_BOOL,
                                                                  KAV_IDENTIFIER, ADT_BOOL) {
  return KAV_ADT_NIL_ACTUAL_PARAM_LIST();
}
void KAV_COMPILE_KAV_CHECK_DUPLICATE_OUT_PARAMETERS(KAV_ACTUAL_PARAM_LIST) {}
void KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_OUTPUT(KAV_VARIABLE) {}
ADT_BOOL KAV_COMPILE_KAV_IS_IN_STRING_LIST(KAV_STRING_LIST, ADT_STRING) {
  return 0;
}
void KAV_COMPILE_KAV_BUILD_INSTANCE_LIST(KAV_INSTANCE_LIST, KAV_PARAM_LIST, KAV_MEM_LIST, ADT_BOOL,
                                         KAV_ID_TABLE&, KAV_INST_LIST&) {}
void KAV_COMPILE_KAV_BUILD_CONST_PARAMETERS(KAV_CONST_PARAMETERS, ADT_NAT, KAV_STRING_LIST,
                                            ADT_BOOL, KAV_CST_LIST&) {}
void KAV_COMPILE_KAV_BUILD_BODY(KAV_BODY, KAV_PARAM_LIST, ADT_BOOL, KAV_ID_TABLE&, KAV_INST_LIST&) {
}
void KAV_COMPILE_KAV_BUILD_BLOCK(KAV_BLOCK, KAV_MEM_LIST, KAV_PARAM_LIST, ADT_BOOL, KAV_CST_LIST&) {
}
void KAV_COMPILE_KAV_BUILD_ENVIRONMENT(KAV_ENVIRONMENT, KAV_MEM_LIST, KAV_PARAM_LIST, ADT_BOOL,
                                       KAV_CST_LIST&) {}
void KAV_COMPILE_KAV_BUILD_MEDIUM(KAV_MEDIUM, KAV_MEM_LIST, KAV_PARAM_LIST, ADT_BOOL,
                                  KAV_CST_LIST&) {}
