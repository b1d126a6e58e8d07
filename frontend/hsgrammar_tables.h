// The tables record that binds the language-independent front end to one grammar.
// The runtime only reads it; everything about Vesk lives in its contents, made at
// build time in frontend/grammar/. The scanner block and the parser block have
// their own headers, owned by the scanner and the parser.
#pragma once

#include <cstdint>

struct HsGrammarTables;
struct HsScannerTables;
struct HsParserTables;

/// Phase codes: every component takes one as its first argument.
enum : long {
  HS_PHASE_BEGIN = -2,
  HS_PHASE_OPEN = -3,
  HS_PHASE_INIT = -4,
  HS_PHASE_ACTION = -5,
  HS_PHASE_PREDICATE = -6,
  HS_PHASE_ERROR = -7,
  HS_PHASE_FINAL = -8,
  HS_PHASE_SEMANTIC_PASS = -9,
  HS_PHASE_CLOSE = -10,
  HS_PHASE_END = -11,
};

/// The value of the first word of every genuine tables record.
constexpr long HS_TABLES_MAGIC = 52113;

/// Scanner entry and parser entry: (phase code, tables record).
using HsComponentEntry = long (*)(long code, const HsGrammarTables* tables);
/// Grammar-bound entries (scanner actions, parser-action hook, semantic actions):
/// (phase code, action or predicate number; 0 for the other codes).
using HsGrammarEntry = long (*)(long code, long number);

struct HsGrammarTables {
  long magic;                             ///< HS_TABLES_MAGIC
  HsComponentEntry scanner;               ///< hsscanner
  HsComponentEntry parser;                ///< hsparser
  const HsScannerTables* scanner_tables;  ///< the 24 words of the scanner block
  const HsParserTables* parser_tables;    ///< the 43 words of the parser block
  const char* const* severity_titles;     ///< indexed by severity
  const char* summary_format;             ///< "%ld errors and %ld warnings are reported."
};
