// The Plom processes of a Vesk system: instance processes, scheduler, system
// process and the root process "Main".
#include "generation/kav_gen_system.h"

void KAV_COMPILE_KAV_GENERATE_SYSTEM(KAV_SYSTEM, ADT_BOOL, ADT_BOOL, ADT_BOOL, ADT_STRING,
                                     ADT_STRING) {}
void KAV_COMPILE_KAV_PRINT_PROC_INSTANCE_LIST(ADT_STRING, KAV_INST_LIST, ADT_BOOL, ADT_BOOL) {}
void KAV_COMPILE_KAV_PRINT_SYSTEM_INSTANCE_LIST(ADT_STRING, ADT_BOOL, ADT_BOOL&, ADT_BOOL,
                                                ADT_BOOL, ADT_NAT, KAV_INST_LIST) {}
void KAV_COMPILE_KAV_PRINT_INACTIVE_INSTANCES_LIST(KAV_STRING_LIST) {}
