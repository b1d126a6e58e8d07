// The parser block of the tables record (words P0..P42): counts, compressed LR
// tables, recovery tables and the entries the parser calls.
#pragma once

#include <cstdint>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hsparse_words.h"

/// Row of a terminal or nonterminal table.
struct HsRow {
  int16_t default_code;
  int16_t base;             ///< above P5 a comb base; otherwise the code of the single entry
  int16_t check_or_common;  ///< the symbol of the single entry, or the common row's base (0: none)
};

/// Entry of the comb vector.
struct HsCombEntry {
  int16_t check;  ///< the symbol this entry belongs to
  int16_t code;
};

/// Reduction entry.
struct HsReduction {
  int16_t action;     ///< action number passed to the semantic actions (or the hook)
  int16_t rule;       ///< rule number; 0 accepts
  int16_t popped;     ///< states popped from the state stack
  int16_t goto_code;  ///< above P5: P5 + the nonterminal to look up; otherwise the next code
};

/// One pair of a predicate list; a negative predicate ends the list.
struct HsPredicatePair {
  int16_t predicate;
  int16_t code;
};

/// Correction model of the parser recovery: per element, an index of the
/// correction window (>= 0), a terminal to choose (-1) or a keyword close in
/// spelling to the input token at that position (-2).
struct HsParseCorrectionModel {
  const int16_t* elements;
  int16_t length;
};

/// Local message of the parser recovery: a format whose first "%s" takes the
/// severity title; a parameter >= 0 names an input token of the window, -k the
/// terminal placed at model position k (from 1).
struct HsParseLocalMessage {
  const char* format;
  const int16_t* parameters;
  int16_t parameter_count;
};

/// Parser recovery entry: (phase code, two code-dependent arguments).
using HsParseRecoveryEntry = long (*)(long code, long a, long b);
/// Scan function: scans one token into the token store.
using HsScanFunction = void (*)();

struct HsParserTables {
  long p[hs_parse_word::kWordCount];  ///< P0..P22: counts and recovery parameters
  const HsReduction* reductions;      ///< P23, index 0 unused
  const HsRow* terminal_rows;         ///< P24, index 0 unused
  const HsRow* nonterminal_rows;      ///< P25, index 0 unused
  const HsCombEntry* comb;            ///< P26, indexes 0..P7
  const int16_t* const*
      insert_states;  ///< P27: per key terminal, a counted state set (none for Vesk)
  const HsPredicatePair* const*
      predicate_lists;  ///< P28: per predicate entry P1+1..P2, at index code - P1
  const int16_t* nondeterministic_fallback;         ///< P29: per pseudo-state (none for Vesk)
  const void* unused30;                             ///< P30
  const HsParseCorrectionModel* correction_models;  ///< P31, index = model number
  const int16_t* right_context_heads;               ///< P32, index = model number
  const HsParseLocalMessage* local_messages;        ///< P33, index = model number; the last forces
  const int16_t* never_delete;                      ///< P34: counted sorted terminal set
  const int16_t* never_insert;                      ///< P35: counted sorted terminal set
  const char* const* global_messages;               ///< P36
  const int16_t* key_terminals;                     ///< P37: counted sorted terminal set
  HsScanFunction scan;                              ///< P38
  HsParseRecoveryEntry recovery_entry;              ///< P39: hsprecovery
  HsGrammarEntry hook;                              ///< P40: parser-action hook, null for Vesk
  const void* unused41;                             ///< P41
  HsGrammarEntry semantic_actions;                  ///< P42: kav_actions
};
