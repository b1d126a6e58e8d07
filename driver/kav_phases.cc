// Phase wrappers: each takes the root program and calls one entry.
#include "driver/kav_phases.h"

#include "analysis/kav_bind_constant.h"
#include "analysis/kav_bind_entity.h"
#include "analysis/kav_bind_instance.h"
#include "analysis/kav_bind_var.h"
#include "analysis/kav_build_type.h"
#include "analysis/kav_expand.h"
#include "frontend/grammar/kav_actions.h"
#include "frontend/grammar/vesk_libraries.h"
#include "frontend/grammar/vesk_tables.h"
#include "frontend/hestor.h"
#include "frontend/hserr_mngr.h"
#include "frontend/hssrc_mngr.h"
#include "frontend/hsstr_mngr.h"
#include "generation/kav_gen_c.h"
#include "generation/kav_gen_code.h"
#include "generation/kav_gen_ren.h"
#include "model/kav_print.h"
#include "runtime/ostrel_except.h"

// Must come before the wrappers below that use kav_root, since the tree is built here. The input
// stays the caller's to close, and kav_close_model follows that.
void kav_read_model(FILE* input, const char* input_path, const char* base_name,
                    const HsGrammarTables* tables) {
  if (tables == nullptr) tables = &vesk_grammar_tables;
  // Both streams are set ahead of the read so that they are in place while it runs.
  hs_out_stream = stdout;
  hs_err_stream = stderr;
  // Messages and the identifiers of the main file carry the base name.
  hs_read_source(tables, input, input_path, base_name);
}

void kav_close_model() {
  hsstr_mngr(HS_PHASE_END);
}

// The text is filled while libraries are read, so fetch it after kav_read_model.
const char* kav_imported_modules() {
  return kav_imported_modules_text();
}
const char* kav_c_includes() {
  return kav_c_include_text();
}

// The null test covers a call made before the actions have opened: the answer is then false, which
// therefore does not prove that a parse took place.
bool kav_parse_failed() {
  // The semantic actions point the flag at their stop byte when they open.
  return kav_stop_building_flag != nullptr && *kav_stop_building_flag == 1;
}
bool kav_parse_warned() {
  return kav_parse_warnings == 1;
}
// Test this before running any phase on kav_root, because an incomplete tree stops at the error.
bool kav_parse_incomplete() {
  return kav_tree_incomplete == 1;
}

void kav_expand_root() {
  KAV_COMPILE_KAV_EXPAND_PROGRAM(kav_root);
}
void kav_bind_variables() {
  KAV_COMPILE_KAV_BIND_VAR_PROGRAM(kav_root);
}
void kav_bind_entities(const char* base_name, const char* root_name, const char* imported_modules) {
  KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(kav_root, base_name, root_name, imported_modules);
}
// kav_generate_code and kav_generate_renaming take the same two choices; pass all three the same
// values so that they work from one setting.
void kav_bind_instances(ADT_BOOL merge, ADT_BOOL sync) {
  KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(kav_root, merge, sync);
}
void kav_bind_constants() {
  KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(kav_root);
}
void kav_build_types() {
  KAV_COMPILE_KAV_BUILD_TYPE_PROGRAM(kav_root);
}
void kav_print_root() {
  KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(kav_root);
}
// The four flags share one type, so the compiler accepts them in a wrong order; keep merge, sync,
// show_all, only_root in step with the entry called here.
void kav_generate_code(const char* tool_name, const char* version, const char* imported_modules,
                       ADT_BOOL merge, ADT_BOOL sync, ADT_BOOL show_all, ADT_BOOL only_root,
                       const char* root_arguments) {
  KAV_COMPILE_KAV_GENERATE_CODE_PROGRAM(kav_root, tool_name, version, imported_modules, merge, sync,
                                        show_all, only_root, root_arguments);
}
void kav_generate_c_interface(const char* c_includes) {
  KAV_COMPILE_KAV_GENERATE_C_PROGRAM(kav_root, c_includes);
}
// Unlike kav_generate_code, this entry receives no only_root choice.
void kav_generate_renaming(ADT_BOOL merge, ADT_BOOL sync, ADT_BOOL show_all) {
  KAV_COMPILE_KAV_GENERATE_REN_PROGRAM(kav_root, merge, sync, show_all);
}

void kav_init_runtime() {
  OSTREL_INIT();
}

// Names stdout itself, so a file made current by kav_open_output does not get this text.
void kav_dump_root() {
  KAV_PROGRAM_PRINT(stdout, kav_root);
  fputc('\n', stdout);
}
