// The driver's view of the phases: the front end that reads the model, the
// wrappers that pass the root program to each entry of the analysis and the
// generation, and the two parse outcome tests.
#pragma once

#include <cstdio>

#include "runtime/kelvon_predefined.h"

struct HsGrammarTables;

/// Runs the front end on the open input: parses it with its libraries and
/// builds the tree. `base_name` is the file name that positions carry. The
/// tables are the Vesk tables unless a test passes its own.
void kav_read_model(FILE* input, const char* input_path, const char* base_name,
                    const HsGrammarTables* tables = nullptr);
/// Ends the front end's string table once the driver has closed the input.
void kav_close_model();

/// The imported-modules text and the C-include text filled while libraries are read.
const char* kav_imported_modules();
const char* kav_c_includes();

bool kav_parse_failed();
bool kav_parse_warned();
/// True when the parser gave up on local corrections: the tree stops where the
/// error was met, so no later phase can run on it.
bool kav_parse_incomplete();

void kav_expand_root();
void kav_bind_variables();
void kav_bind_entities(const char* base_name, const char* root_name, const char* imported_modules);
void kav_bind_instances(ADT_BOOL merge, ADT_BOOL sync);
void kav_bind_constants();
void kav_build_types();
void kav_print_root();
void kav_generate_code(const char* tool_name, const char* version, const char* imported_modules,
                       ADT_BOOL merge, ADT_BOOL sync, ADT_BOOL show_all, ADT_BOOL only_root,
                       const char* root_arguments);
void kav_generate_c_interface(const char* c_includes);
void kav_generate_renaming(ADT_BOOL merge, ADT_BOOL sync, ADT_BOOL show_all);

/// Starts the call-trace runtime. Nothing calls it: the semantic actions start
/// the runtime themselves when they are opened.
void kav_init_runtime();
/// Writes the root program in its generic text form to standard output, then a
/// new line. Nothing calls it; it is there for looking at a tree.
void kav_dump_root();
