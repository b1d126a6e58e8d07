// The smallest pieces of the Plom text: identifiers and variables, operators,
// types, expressions and patterns, call arguments, the constant, memory and
// variable lists with their declarations and initialisations, external blocks.
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// Where an operand is written: in an expression, in a case pattern (no unary
/// "+"), or in a bound of a type definition (no unary "+", literals without
/// their type annotation).
enum KAV_PLOM_CONTEXT : unsigned char {
  KAV_PLOM_CONTEXT_EXPRESSION = 0,
  KAV_PLOM_CONTEXT_PATTERN = 1,
  KAV_PLOM_CONTEXT_TYPE_BOUND = 2,
};

/// The global constants of the program being generated (its field 15). A
/// global constant is a Plom function of reserved name, so inside the arguments
/// of an external function, where other entity names are written plain, it
/// keeps its reserved name. The generation sets it before writing the module.
void KAV_COMPILE_KAV_SET_PLOM_GLOBAL_CONSTANTS(KAV_MEM_LIST global_constants);

// Names.
/// The lexeme when `plain` or when the identifier was made by the translator
/// (line 0), else "VESK_" + lexeme.
void KAV_COMPILE_KAV_GENERATE_IDENTIFIER(KAV_IDENTIFIER identifier, ADT_BOOL plain);
/// The literal's lexeme.
void KAV_COMPILE_KAV_GENERATE_ENUM_IDENTIFIER(KAV_ENUM_IDENTIFIER literal);
/// The literals, ", " between.
void KAV_COMPILE_KAV_GENERATE_ENUM_LIST(KAV_ENUM_LIST literals);
/// prefix + "_" + lexeme (the lexeme alone for an empty prefix).
void KAV_COMPILE_KAV_GENERATE_INSTANCE_IDENTIFIER(KAV_INSTANCE_IDENTIFIER instance,
                                                  ADT_STRING prefix);
/// Plain for a line-0 identifier; otherwise plain in mode true, reserved in mode false.
void KAV_COMPILE_KAV_GENERATE_VARIABLE(KAV_VARIABLE variable, ADT_BOOL mode);
/// field + " : " + type.
void KAV_COMPILE_KAV_GENERATE_RECORD_VARIABLE(KAV_RECORD_VARIABLE field);
/// The fields, ", " between.
void KAV_COMPILE_KAV_GENERATE_RECORD_LIST(KAV_RECORD_LIST fields);
/// The variable (reserved mode) + " := any " + type.
void KAV_COMPILE_KAV_GENERATE_NONDETERMINISTIC_ASSIGN(KAV_NONDETERMINISTIC_ASSIGN assignment);
/// The Plom name of the type.
void KAV_COMPILE_KAV_GENERATE_TYPE(KAV_TYPE type);
namespace kav_plom_data {
/// KAV_COMPILE_KAV_GENERATE_TYPE without a frame, for the writers of every
/// operand's annotation and every declared variable's or formal's type.
void write_type(KAV_TYPE type);
/// KAV_COMPILE_KAV_GENERATE_VARIABLE without a frame, for the writers of
/// every variable of a statement or a list.
void write_variable(KAV_VARIABLE variable, ADT_BOOL mode);
/// KAV_COMPILE_KAV_GENERATE_EXPRESSION without a frame of its own, for the
/// statement writer, whose steps write an expression for nearly every
/// statement: the expression is written in the caller's frame.
void write_expression(KAV_EXPRESSION expression, ADT_STRING prefix, ADT_BOOL mode,
                      ADT_BOOL only_variables_reserved);
}  // namespace kav_plom_data

// Operators.
/// " + ", " - ", " * ", " div ", " mod ", " ** ", " < ", ..., " xor ".
void KAV_COMPILE_KAV_GENERATE_BINARY_OPERATOR(KAV_BINARY_OPERATOR op);
/// "+" (not in patterns), "-", "not ", "abs ", "Conv_Nat8 ", ..., "Conv_Int ".
void KAV_COMPILE_KAV_GENERATE_UNARY_OPERATOR(KAV_UNARY_OPERATOR op, ADT_BOOL pattern);

// Expressions. `prefix` goes before every name that denotes a variable (such a
// name is then plain); `mode` true writes the other names plain, false reserved;
// `only_variables_reserved` writes plain names that denote no variable plain
// (global constants excepted), as the arguments of external functions need.
void KAV_COMPILE_KAV_GENERATE_EXPRESSION(KAV_EXPRESSION expression, ADT_STRING prefix,
                                         ADT_BOOL mode, ADT_BOOL only_variables_reserved);
void KAV_COMPILE_KAV_GENERATE_BINARY_EXPRESSION(KAV_BINARY_EXPRESSION expression, ADT_STRING prefix,
                                                ADT_BOOL mode, ADT_BOOL only_variables_reserved);
void KAV_COMPILE_KAV_GENERATE_UNARY_EXPRESSION(
    KAV_UNARY_EXPRESSION expression, ADT_STRING prefix, ADT_BOOL mode,
    ADT_BOOL only_variables_reserved, KAV_PLOM_CONTEXT context = KAV_PLOM_CONTEXT_EXPRESSION);
void KAV_COMPILE_KAV_GENERATE_BASIC_EXPRESSION(
    KAV_BASIC_EXPRESSION expression, ADT_STRING prefix, ADT_BOOL mode,
    ADT_BOOL only_variables_reserved, KAV_PLOM_CONTEXT context = KAV_PLOM_CONTEXT_EXPRESSION);
/// With the empty type list: the expressions, ", " between. With types (case
/// selectors): each as "(" + expression + ")" + " of " + its type. Expressions are
/// written in reserved mode with `prefix` (empty unless inside an instance's
/// initial values).
void KAV_COMPILE_KAV_GENERATE_EXPRESSION_LIST(KAV_EXPRESSION_LIST expressions, KAV_TYPE_LIST types,
                                              ADT_BOOL only_variables_reserved,
                                              ADT_STRING prefix = "");

// Patterns, clauses, initial values, arguments.
/// "any", or the value in pattern mode.
void KAV_COMPILE_KAV_GENERATE_PATTERN(KAV_PATTERN pattern);
/// The patterns, ", " between.
void KAV_COMPILE_KAV_GENERATE_PATTERN_LIST(KAV_PATTERN_LIST patterns);
/// " where " + the condition, or nothing.
void KAV_COMPILE_KAV_GENERATE_OPT_CLAUSE(KAV_OPT_CLAUSE clause);
/// " := " + the value written with `prefix`, or nothing.
void KAV_COMPILE_KAV_GENERATE_OPT_INITIALIZATION(KAV_OPT_INITIALIZATION initialization,
                                                 ADT_STRING prefix);
/// An input argument: its expression in `mode`; an output argument: "?" when
/// `question` is set, then its variable in `mode`. The other forms report
/// internal errors 11 (empty input), 12 (empty output) and 13 ("any").
void KAV_COMPILE_KAV_GENERATE_ARGUMENT(KAV_ARGUMENT argument, ADT_BOOL mode, ADT_BOOL question);

// Constant and memory lists as arguments or parameters. `first` is the shared
// first cell: true while nothing has been written in the enclosing list.
/// The constants not `Unused` whose `Is_In_Sys` equals `open` (every one not
/// `Unused` when `all`): "in " name " : " type when typed, else the name; in
/// " (" ... ")" when `open` and not `all`.
void KAV_COMPILE_KAV_PRINT_CST_LIST(ADT_BOOL typed, ADT_BOOL open, ADT_BOOL all, ADT_BOOL& first,
                                    KAV_CST_LIST constants);
/// Nothing when `open` and not `all`; otherwise every memory, "in out " name
/// " : " type when typed, else "!?" name.
void KAV_COMPILE_KAV_PRINT_MEM_LIST(ADT_BOOL typed, ADT_BOOL open, ADT_BOOL all, ADT_BOOL& first,
                                    KAV_MEM_LIST memories);

// Declarations and initialisations inside processes.
/// The stored name (plain) or its reserved form, " : ", the type.
void KAV_COMPILE_KAV_PRINT_VAR_DECLARATION(KAV_TYPE_VAR variable, ADT_BOOL plain);
/// The constants without `Is_In_Sys`, after the comment "Constant variables
/// declaration" and "var ", one per line at level 2, "," between; then, for any
/// list that is not empty, a new line and the line "in" at level 1 (ended by its
/// new line, so the next declarations start a line of their own). `first` is
/// true on the outer call.
void KAV_COMPILE_KAV_PRINT_CST_LIST_DECLARATION(KAV_CST_LIST constants, ADT_BOOL first);
/// The same for every memory, after the comment "Permanent variables declaration".
void KAV_COMPILE_KAV_PRINT_MEM_LIST_DECLARATION(KAV_MEM_LIST memories, ADT_BOOL first);
/// Per variable level 2 and its declaration, "," and a new line between two.
void KAV_COMPILE_KAV_PRINT_VAR_LIST_DECLARATION(KAV_VAR_LIST variables, ADT_BOOL plain);
/// The name (plain when `prefix` is not empty, else reserved), " := ", the value
/// written with `prefix`, ";" and a new line.
void KAV_COMPILE_KAV_PRINT_VAR_INITIALIZATION(KAV_TYPE_VAR variable, ADT_STRING prefix);
/// The constants with a value and without `Is_In_Sys`, from the last to the
/// first, one line each at level 2, after the comment "Constant variables
/// initialization" when the list's first constant is one of them.
void KAV_COMPILE_KAV_PRINT_CST_LIST_INITIALIZATION(KAV_CST_LIST constants, ADT_BOOL first);
/// The memories with a value, in list order, after the comment "Permanent
/// variables initialization" when the list's first memory has one.
void KAV_COMPILE_KAV_PRINT_MEM_LIST_INITIALIZATION(KAV_MEM_LIST memories, ADT_BOOL first);
/// With `any`: per variable level 2, name " := any " type ";"; otherwise per
/// variable with a value level 2 and its initialisation with an empty prefix.
void KAV_COMPILE_KAV_PRINT_VAR_LIST_INITIALIZATION(KAV_VAR_LIST variables, ADT_BOOL any);

// Module header and external blocks.
/// " (" + "VESK_V1" + the imported-modules text + ")".
void KAV_COMPILE_KAV_GENERATE_IMPORTED_PROGRAMS(ADT_STRING imported);
/// The variables of every formal parameter ("?" before outputs), ", " between.
void KAV_COMPILE_KAV_PRINT_PARAM_LIST(KAV_PARAM_LIST parameters);
/// The body of a block implemented by a Plom process or in C.
void KAV_COMPILE_KAV_GENERATE_EXTERNAL_PRAGMA(KAV_EXTERNAL_PRAGMA pragma);
