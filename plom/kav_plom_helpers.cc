// Generation helpers of the Plom module (bodies being written).
#include "plom/kav_plom_helpers.h"

void KAV_COMPILE_KAV_PRINT_VAR_LIST(ADT_STRING, KAV_VAR_LIST) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS(KAV_CHANNEL_KIND, KAV_INST_LIST, KAV_VAR_LIST&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS_ACTUAL_PARAMS(KAV_CHANNEL_KIND,
                                                                 KAV_ACTUAL_PARAM_LIST, ADT_STRING,
                                                                 KAV_VAR_LIST&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS_ARG_LIST(KAV_CHANNEL_KIND, KAV_ARG_LIST,
                                                            ADT_STRING, KAV_VAR_LIST&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_FIND_RANGE_TYPE_NO(ADT_NAT, KAV_TYPE_LIST, ADT_STRING&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_GENERATE_ALL_CONVERSION_FUNCTIONS(KAV_MEM_LIST, KAV_MEM_LIST, KAV_TYPE_LIST) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTIONS(ADT_STRING, KAV_TYPE_MEM, KAV_MEM_LIST,
                                                   KAV_TYPE_LIST) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTION(ADT_STRING, ADT_STRING, KAV_TYPE, KAV_TYPE) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_GENERATE_ALL_OPERATOR_FUNCTIONS(KAV_MEM_LIST, KAV_TYPE_LIST) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_OPERATOR_FUNCTION(KAV_TYPE, ADT_STRING, ADT_STRING) {
  ostrel_frame frame(__func__);
}
