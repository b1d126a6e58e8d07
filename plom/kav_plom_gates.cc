// Gate and argument lists of the Plom processes (bodies being written).
#include "plom/kav_plom_gates.h"

void KAV_COMPILE_KAV_CHECK_GATE_VISIBILITY(KAV_ACTUAL_PARAM_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_CHECK_GATE_VISIBILITY_ARGS_LIST(KAV_ARG_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_GATE_PARAMS(KAV_CHANNEL_KIND, KAV_CHANNEL_KIND, ADT_BOOL, ADT_BOOL,
                                       ADT_BOOL, ADT_BOOL, ADT_BOOL, ADT_BOOL, ADT_BOOL&, ADT_BOOL&,
                                       KAV_ACTUAL_PARAM_LIST) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_GATE_NAME(KAV_ACTUAL_PARAM_LIST, ADT_BOOL, ADT_BOOL, ADT_BOOL,
                                     ADT_BOOL) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_MERGED_GATE(KAV_ACTUAL_PARAM_LIST, ADT_BOOL, ADT_BOOL, ADT_BOOL,
                                       ADT_BOOL, ADT_BOOL, ADT_BOOL, ADT_BOOL, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_SYSTEM_GATES(ADT_BOOL, ADT_BOOL, ADT_BOOL&, ADT_BOOL, ADT_BOOL, ADT_BOOL,
                                        ADT_BOOL, kav_gate_list, KAV_INST_LIST) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_REMOVE_SYSTEM_GATES(ADT_BOOL, ADT_BOOL, kav_gate_list&,
                                         KAV_ACTUAL_PARAM_LIST&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_CHECK_AND_ADD_GATE(ADT_STRING, kav_gate_list&, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_IO_PARAMS_ARG_LIST(KAV_CHANNEL_KIND, ADT_BOOL, ADT_BOOL, ADT_BOOL,
                                              ADT_BOOL&, ADT_BOOL, ADT_BOOL, KAV_ARG_LIST) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_IO_PARAMS(KAV_CHANNEL_KIND, ADT_BOOL, ADT_BOOL, ADT_BOOL, ADT_BOOL,
                                     ADT_BOOL, KAV_ACTUAL_PARAM_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_IS_IN_ACTUAL_PARAM_LIST(KAV_ACTUAL_PARAM_LIST, KAV_TYPE_ACTUAL_PARAM,
                                             ADT_BOOL&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_GATE_OUT(KAV_ACTUAL_PARAM_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_GATE_IN(KAV_ACTUAL_PARAM_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_ARGS(KAV_ACTUAL_PARAM_LIST, KAV_CHANNEL_KIND, KAV_CHANNEL_KIND,
                                ADT_BOOL&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST(KAV_ARG_LIST, ADT_BOOL) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_ARGS_AD_STATEMENT(KAV_ACTUAL_PARAM_LIST, ADT_NAT, ADT_BOOL, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST_AD_STATEMENT(KAV_ARG_LIST, ADT_BOOL, ADT_NAT) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config, ADT_BOOL&, KAV_INST_LIST) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_INSTANCE_GATES(ADT_BOOL, ADT_BOOL&, KAV_ACTUAL_PARAM_LIST) {
  ostrel_frame frame(__func__);
}

void KAV_COMPILE_KAV_PRINT_IO_PARAMS_CONFIG(kav_io_params_config, ADT_BOOL&,
                                            KAV_ACTUAL_PARAM_LIST) {
  ostrel_frame frame(__func__);
}
