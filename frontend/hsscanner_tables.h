// The scanner block of the tables record: character classes, transition matrix,
// action records, keyword and generic-terminal lists, recovery tables and the
// grammar-bound entries the scanner calls.
#pragma once

#include <cstdint>

#include "frontend/hsgrammar_tables.h"

/// One action record of the scanner automaton.
struct HsScanActionRecord {
  uint16_t next_code;      ///< transition code taken after the action or predicate
  long number;             ///< system action/predicate number, or user action/predicate number
  long parameter;          ///< counter number, character, negation flag, ...
  uint8_t system;          ///< 1 system, 0 user
  uint8_t predicate_list;  ///< 1 when this record starts (or continues) a predicate list
};

/// Kinds of correction of the scanner recovery.
enum : uint8_t { HS_SCAN_DELETE = 1, HS_SCAN_REPLACE = 2, HS_SCAN_INSERT = 3 };

/// A correction model: the classes its acceptance test walks, in order.
struct HsScanCorrectionModel {
  uint8_t kind;         ///< HS_SCAN_DELETE, HS_SCAN_REPLACE or HS_SCAN_INSERT
  uint8_t length;       ///< number of elements
  int8_t elements[16];  ///< window character index, or -1 for the chosen character
};

/// The message reporting a correction by one model.
struct HsScanLocalMessage {
  const char* format;    ///< printf format; its first "%s" is the severity title
  uint8_t count;         ///< number of character parameters
  int8_t parameters[4];  ///< window character index, or -1 for the chosen character
};

/// One entry of a keyword table: printed name, its length, terminal code.
struct HsKeyword {
  const char* text;
  int length;
  int code;
};

/// A perfect hash over a keyword table (generated with it): every keyword has
/// a slot of its own, found from the word's length and its first, middle and
/// last bytes, so a word needs one comparison at most.
struct HsKeywordHash {
  uint32_t seed;          ///< odd multiplier that spreads the keys over the slots
  int shift;              ///< 32 - log2(number of slots)
  long min_length;        ///< shortest keyword (at least 1)
  long max_length;        ///< longest keyword
  const uint16_t* slots;  ///< per slot: index + 1 of its keyword in the table, 0 when free
};

/// The key of a word of 1 to 255 bytes: its length and three of its bytes.
inline uint32_t hs_keyword_key(const char* text, long length) {
  auto byte = [text](long i) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i])); };
  return static_cast<uint32_t>(length) << 24 | byte(0) << 16 | byte(length / 2) << 8 |
         byte(length - 1);
}

/// The slot of a word whose length lies between the hash's shortest and longest keyword.
inline uint32_t hs_keyword_slot(const HsKeywordHash& hash, const char* text, long length) {
  return (hs_keyword_key(text, length) * hash.seed) >> hash.shift;
}

/// Keyword check: the keyword's terminal code, or 0.
using HsKeywordCheck = long (*)(const char* text, long length);
/// Scanner recovery: (phase code, state, class); for -5 a replacement class > 0,
/// or 0 to stop scanning.
using HsScanRecoveryEntry = long (*)(long code, long state, long cls);

struct HsScannerTables {
  long last_char;                  ///< 1: 255
  long eof_terminal;               ///< 2: End Of File code = number of terminals
  long unused3;                    ///< 3
  long recovery_models;            ///< 4: number of correction models
  long recovery_window;            ///< 5: characters the recovery looks at after the current one
  long class_count;                ///< 6
  long counter_count;              ///< 7
  long state_count;                ///< 8
  uint8_t actions_flag;            ///< 9, byte 0: the grammar has scanner actions
  uint8_t comments_erased;         ///< 9, byte 1
  const short* keywords;           ///< 10: count, then keyword codes in increasing order
  const short* generic_terminals;  ///< 11: count, then codes
  const uint16_t* const*
      transitions;  ///< 12: row per state, index 0 unused; entry per class, index 0 unused
  const HsScanActionRecord* actions;               ///< 13: index 0 unused
  const char* const* terminal_names;               ///< 14: index 0 unused, 1..eof_terminal
  const void* unused15;                            ///< 15
  const HsScanLocalMessage* local_messages;        ///< 16: per model, index 0 unused
  const unsigned char* class_table;                ///< 17: 384 bytes, entry 0 is code -128
  const short* never_delete;                       ///< 18: count, then sorted character codes
  const short* never_insert;                       ///< 19: count, then sorted character codes
  const char* const* global_messages;              ///< 20: index 0 unused
  const HsScanCorrectionModel* correction_models;  ///< 21: index 0 unused, models 1..word 4
  HsGrammarEntry actions_entry;                    ///< 22: hs_scan_action
  HsScanRecoveryEntry recovery_entry;              ///< 23: hssrecovery
  HsKeywordCheck keyword_check;                    ///< 24: hs_check_keyword
};
