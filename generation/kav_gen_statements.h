// The Plom text of statements: sequences with their stop lines, signal offers
// and deferred activation, and every kind of basic statement. Declared apart
// from the definitions that hold them (generation/kav_gen_blocks.h).
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

// Statements. The stop flag asks for a line "stop;" before a first statement
// that carries no signal mark. The activation cell holds the variable of the
// last activation met in the sequence being written (binding number 0 when
// empty); it is written as «Start (VESK_b)» at the end of that sequence and
// emptied. Nested statement sequences (branches, loop bodies) have cells of
// their own.

void KAV_COMPILE_KAV_GENERATE_STATEMENT(KAV_STATEMENT statement, ADT_NAT level,
                                        ADT_STRING definition, ADT_BOOL stop,
                                        KAV_VARIABLE& activation);
/// One basic statement, without a line end of its own. An activation writes
/// nothing: its variable goes into `activation` and `no_separator` is set
/// (cleared for every other statement).
void KAV_COMPILE_KAV_GENERATE_BASIC_STATEMENT(KAV_BASIC_STATEMENT statement, ADT_NAT level,
                                              ADT_STRING definition, KAV_VARIABLE& activation,
                                              ADT_BOOL& no_separator);
/// The branches of a select at `level` + 1, the line "[]" at `level` between two.
void KAV_COMPILE_KAV_GENERATE_SELECT_ITEM_LIST(KAV_SELECT_ITEM_LIST items, ADT_NAT level,
                                               ADT_STRING definition, ADT_BOOL stop);
/// The items of a case at `level`: "  " before the first, "| " before the others.
void KAV_COMPILE_KAV_GENERATE_CASE_ITEM_LIST(KAV_CASE_ITEM_LIST items, ADT_NAT level,
                                             ADT_STRING definition, ADT_BOOL stop);
void KAV_COMPILE_KAV_GENERATE_CASE_ITEM(KAV_CASE_ITEM item, ADT_NAT level, ADT_STRING definition,
                                        ADT_BOOL stop, ADT_BOOL first);
/// The elsif branches of an if at `level`.
void KAV_COMPILE_KAV_GENERATE_ELSIF_STATEMENT_LIST(KAV_ELSIF_STATEMENT_LIST branches, ADT_NAT level,
                                                   ADT_STRING definition, ADT_BOOL stop);
/// The else branch of an if at `level`; without one and with `stop`, the lines
/// "else" and "stop".
void KAV_COMPILE_KAV_GENERATE_ELSE_STATEMENT(KAV_ELSE_STATEMENT branch, ADT_NAT level,
                                             ADT_STRING definition, ADT_BOOL stop);
/// «!VESK_x» for a sent variable, «?VESK_x» for a received one, ", " between.
void KAV_COMPILE_KAV_GENERATE_COM_VARIABLE_LIST(KAV_COM_VARIABLE_LIST variables);
