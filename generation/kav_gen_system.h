// The Plom processes of a Vesk system: one process per instance, the scheduler
// of the block instances that nothing activates, the system process that puts
// them in parallel around the lock process, and the root process "Main".
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// The whole group of one system: its instance processes (last instance
/// first), the scheduler, the system process and, when the system's lexeme is
/// `root_name`, the process "Main" called with `root_arguments` (or with the
/// system's constant parameters when that text is empty).
void KAV_COMPILE_KAV_GENERATE_SYSTEM(KAV_SYSTEM system, ADT_BOOL merge, ADT_BOOL sync,
                                     ADT_BOOL show_all, ADT_STRING root_name,
                                     ADT_STRING root_arguments);

/// One process «L_I» per instance of `instances`, from the last to the first,
/// each after a new line; `system` is the plain system lexeme L.
void KAV_COMPILE_KAV_PRINT_PROC_INSTANCE_LIST(ADT_STRING system, KAV_INST_LIST instances,
                                              ADT_BOOL merge, ADT_BOOL sync);

/// One group of the parallel composition at `level`: the block instances
/// (`blocks`) or the environment and medium instances of `instances`, in list
/// order. `first` is true while no instance of the group has been written.
void KAV_COMPILE_KAV_PRINT_SYSTEM_INSTANCE_LIST(ADT_STRING system, ADT_BOOL blocks, ADT_BOOL& first,
                                                ADT_BOOL merge, ADT_BOOL sync, ADT_NAT level,
                                                KAV_INST_LIST instances);

/// The scheduler's guard «(Block == VESK_a) or (Block == VESK_b)».
void KAV_COMPILE_KAV_PRINT_INACTIVE_INSTANCES_LIST(KAV_STRING_LIST inactive);
