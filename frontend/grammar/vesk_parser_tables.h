// The parser block of the Vesk tables record, made at build time from
// vesk.grammar by the table generator.
#pragma once

#include "frontend/hsparser_tables.h"

extern const HsParserTables vesk_parser_tables;
