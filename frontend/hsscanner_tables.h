// The scanner block of the tables record: character classes, transition matrix,
// action records, keyword and generic-terminal lists, recovery tables and the
// grammar-bound entries the scanner calls.
#pragma once

#include <cstdint>

#include "frontend/hsgrammar_tables.h"

/// One action record of the scanner automaton.
struct HsScanActionRecord {
  uint16_t next_code;   ///< transition code taken after the action or predicate
  long number;          ///< system action/predicate number, or user action/predicate number
  long parameter;       ///< counter number, character, negation flag, ...
  uint8_t system;       ///< 1 system, 0 user
  uint8_t predicate_list;  ///< 1 when this record starts (or continues) a predicate list
};

// Formats of the scanner recovery's tables; defined by the scanner recovery.
struct HsScanLocalMessage;
struct HsScanCorrectionModel;

/// Keyword check: the keyword's terminal code, or 0.
using HsKeywordCheck = long (*)(const char* text, long length);
/// Scanner recovery: (phase code, state, class); for -5 a replacement class > 0,
/// or 0 to stop scanning.
using HsScanRecoveryEntry = long (*)(long code, long state, long cls);

struct HsScannerTables {
  long last_char;         ///< 1: 255
  long eof_terminal;      ///< 2: End Of File code = number of terminals
  long unused3;           ///< 3
  long recovery_param1;   ///< 4
  long recovery_param2;   ///< 5
  long class_count;       ///< 6
  long counter_count;     ///< 7
  long state_count;       ///< 8
  uint8_t actions_flag;   ///< 9, byte 0: the grammar has scanner actions
  uint8_t comments_erased;  ///< 9, byte 1
  const short* keywords;  ///< 10: count, then keyword codes in increasing order
  const short* generic_terminals;        ///< 11: count, then codes
  const uint16_t* const* transitions;    ///< 12: row per state, index 0 unused; entry per class, index 0 unused
  const HsScanActionRecord* actions;     ///< 13: index 0 unused
  const char* const* terminal_names;     ///< 14: index 0 unused, 1..eof_terminal
  const void* unused15;                  ///< 15
  const HsScanLocalMessage* local_messages;  ///< 16
  const unsigned char* class_table;      ///< 17: 384 bytes, entry 0 is code -128
  const char* never_delete;              ///< 18
  const char* never_insert;              ///< 19
  const char* const* global_messages;    ///< 20
  const HsScanCorrectionModel* correction_models;  ///< 21
  HsGrammarEntry actions_entry;          ///< 22: hs_scan_action
  HsScanRecoveryEntry recovery_entry;    ///< 23: hssrecovery
  HsKeywordCheck keyword_check;          ///< 24: hs_check_keyword
};
