// The body of the C interface file: the C type names of the type definitions,
// the C include lines of the libraries, and per block implemented in C one
// wrapper per output, written to the current output stream.
#pragma once

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

/// Everything after the header that the driver writes: an empty line, one
/// typedef per type definition (imported programs first), a new line, the
/// C-include text as it stands, then the wrappers of every C block with outputs.
/// The wrappers of one C function name are written once, at its first block.
void KAV_COMPILE_KAV_GENERATE_C_PROGRAM(KAV_PROGRAM program, const char* c_includes);

/// «typedef DRUSEL_ADT_TYPE_T VESK_T;» and a new line, T upper-cased.
void KAV_COMPILE_KAV_GENERATE_C_TYPE_DEFINITION(KAV_TYPE_DEFINITION definition);
/// prefix "_" lexeme (the lexeme alone for an empty prefix), upper-cased when `upper`.
void KAV_COMPILE_KAV_GENERATE_C_IDENTIFIER(KAV_IDENTIFIER identifier, ADT_BOOL upper,
                                           ADT_STRING prefix);
/// The C type name: "VESK_" and the Vesk type name, upper-cased («VESK_NAT32»).
void KAV_COMPILE_KAV_GENERATE_C_TYPE(KAV_TYPE type);
