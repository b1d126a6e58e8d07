// The parser block of the tables record (words P0..P42): counts, compressed LR
// tables, recovery tables and the entries the parser calls.
#pragma once

#include <cstdint>

#include "frontend/hsgrammar_tables.h"

/// Row of a terminal or nonterminal table.
struct HsRow {
  int16_t default_code;
  int16_t base;
  int16_t check_or_common;
};

/// Entry of the comb vector.
struct HsCombEntry {
  int16_t check;
  int16_t code;
};

/// Reduction entry.
struct HsReduction {
  int16_t action;
  int16_t rule;
  int16_t popped;
  int16_t goto_code;
};

// Formats of the parser recovery's tables; defined by the parser recovery.
struct HsParseCorrectionModel;
struct HsParseLocalMessage;

/// Parser recovery entry: (phase code, two code-dependent arguments).
using HsParseRecoveryEntry = long (*)(long code, long a, long b);
/// Scan function: scans one token into the token store.
using HsScanFunction = void (*)();

struct HsParserTables {
  long p[23];                                       ///< P0..P22: counts and recovery parameters
  const HsReduction* reductions;                    ///< P23, index 0 unused
  const HsRow* terminal_rows;                       ///< P24, index 0 unused
  const HsRow* nonterminal_rows;                    ///< P25, index 0 unused
  const HsCombEntry* comb;                          ///< P26
  const void* insert_states;                        ///< P27 (none for Vesk)
  const void* predicate_lists;                      ///< P28 (none for Vesk)
  const void* nondeterministic_fallback;            ///< P29 (none for Vesk)
  const void* unused30;                             ///< P30
  const HsParseCorrectionModel* correction_models;  ///< P31
  const short* right_context_heads;                 ///< P32
  const HsParseLocalMessage* local_messages;        ///< P33
  const short* never_delete;                        ///< P34
  const short* never_insert;                        ///< P35
  const char* const* global_messages;               ///< P36
  const short* key_terminals;                       ///< P37
  HsScanFunction scan;                              ///< P38
  HsParseRecoveryEntry recovery_entry;              ///< P39: hsprecovery
  HsGrammarEntry hook;                              ///< P40: parser-action hook, null for Vesk
  const void* unused41;                             ///< P41
  HsGrammarEntry semantic_actions;                  ///< P42: kav_actions
};
