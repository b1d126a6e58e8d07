// The Plom module: the header and pragmas, the channel definitions, the lock
// type, the lock channel and the lock process, every definition of the program
// and of its imported Vesk programs, the range functions and "end module".
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// Writes the whole module of `program` to the current output stream.
void KAV_COMPILE_KAV_GENERATE_CODE_PROGRAM(KAV_PROGRAM program, const char* tool_name,
                                           const char* version, const char* imported_modules,
                                           unsigned char merge, unsigned char sync,
                                           unsigned char show_all, unsigned char only_root,
                                           const char* root_arguments);

/// The definitions of the imported programs (each walked the same way, in list
/// order), then the program's own definitions.
void KAV_COMPILE_KAV_GENERATE_PROGRAM_REC(KAV_PROGRAM program, ADT_BOOL merge, ADT_BOOL sync,
                                          ADT_BOOL show_all, ADT_BOOL only_root,
                                          ADT_STRING root_name, ADT_STRING root_arguments);
void KAV_COMPILE_KAV_GENERATE_PROGRAM_LIST(KAV_PROGRAM_LIST programs, ADT_BOOL merge, ADT_BOOL sync,
                                           ADT_BOOL show_all, ADT_BOOL only_root,
                                           ADT_STRING root_name, ADT_STRING root_arguments);
/// A new line before each definition, and one more after the last (also for an
/// empty list).
void KAV_COMPILE_KAV_GENERATE_DEFINITION_LIST(KAV_DEFINITION_LIST definitions, ADT_BOOL merge,
                                              ADT_BOOL sync, ADT_BOOL show_all, ADT_BOOL only_root,
                                              ADT_STRING root_name, ADT_STRING root_arguments);
/// One definition by its kind; with `only_root` a system whose lexeme is not
/// `root_name` is skipped.
void KAV_COMPILE_KAV_GENERATE_DEFINITION(KAV_DEFINITION definition, ADT_BOOL merge, ADT_BOOL sync,
                                         ADT_BOOL show_all, ADT_BOOL only_root,
                                         ADT_STRING root_name, ADT_STRING root_arguments);

/// The definition «channel CHANNEL_x is (types) end channel» of every channel
/// without the merged mark, an empty line between two. `first` is true on the
/// outer call.
void KAV_COMPILE_KAV_PRINT_CHAN_NAME(KAV_CHANNEL_LIST channels, ADT_BOOL first);
/// For each type ", " unless it is the first, `prefix`, the type's Plom name.
void KAV_COMPILE_KAV_PRINT_CHAN_TYPE(KAV_TYPE_LIST types, ADT_STRING prefix, ADT_BOOL first);
/// The lock type BLOCK, whose values are the block instances and "block".
void KAV_COMPILE_KAV_PRINT_LOCK_TYPE(KAV_STRING_LIST block_instances);
/// The list from its last element to its first, ", " between; "block" plain,
/// every other name in reserved form.
void KAV_COMPILE_KAV_PRINT_ACTIVES(KAV_STRING_LIST names);
/// The lock channel and the lock process Mutex (without the final line end).
void KAV_COMPILE_KAV_PRINT_MUTEX(ADT_BOOL merge, KAV_CHANNEL_LIST channels);
/// In merged mode, one release branch of Mutex per channel with the merged mark,
/// the line "[]" between two.
void KAV_COMPILE_KAV_PRINT_CHAN_TYPE_LIST(KAV_CHANNEL_LIST channels, ADT_BOOL first);
