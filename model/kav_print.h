// The model printer: writes a model tree, or a fragment of one, back in Vesk
// notation to the current output stream. `-print` writes the whole program;
// the diagnostics quote fragments (types, variables, arguments, expressions).
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// The whole model: module header, every definition, "end module".
void KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(KAV_PROGRAM program);

// Fragments quoted inside messages; they write inline, without a line end.
void KAV_COMPILE_KAV_PRINT_TYPE(KAV_TYPE type);
void KAV_COMPILE_KAV_PRINT_VARIABLE_LIST(KAV_VARIABLE_LIST list);
void KAV_COMPILE_KAV_PRINT_BASIC_ARGUMENT_LIST(KAV_BASIC_ARGUMENT_LIST list);
void KAV_COMPILE_KAV_PRINT_ARGUMENT(KAV_ARGUMENT argument);
void KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION(KAV_UNARY_EXPRESSION expression);
void KAV_COMPILE_KAV_PRINT_PATTERN_LIST(KAV_PATTERN_LIST list);

// Statements start with `depth` indentation levels on their first line and
// never end with a line end of their own.
void KAV_COMPILE_KAV_PRINT_STATEMENT(KAV_STATEMENT statement, ADT_NAT depth);
void KAV_COMPILE_KAV_PRINT_BASIC_STATEMENT(KAV_BASIC_STATEMENT statement, ADT_NAT depth);
void KAV_COMPILE_KAV_PRINT_ELSIF_STATEMENT_LIST(KAV_ELSIF_STATEMENT_LIST list, ADT_NAT depth);
void KAV_COMPILE_KAV_PRINT_ELSE_STATEMENT(KAV_ELSE_STATEMENT statement, ADT_NAT depth);
void KAV_COMPILE_KAV_PRINT_SELECT_ITEM_LIST(KAV_SELECT_ITEM_LIST list, ADT_NAT depth);
void KAV_COMPILE_KAV_PRINT_CASE_ITEM_LIST(KAV_CASE_ITEM_LIST list, ADT_NAT depth);

/// The written "alias" declarations of `list`; those made by expansion are
/// skipped. `first` is true while no declaration has been printed yet.
void KAV_COMPILE_KAV_PRINT_INSTANCE_DECLARATION_LIST(KAV_INSTANCE_DECLARATION_LIST list,
                                                     ADT_BOOL first);

/// A binding number as " (* N *) ", only when the printed model shows them.
void KAV_COMPILE_KAV_PRINT_NO(ADT_NAT number);
