// The Vesk tables record: magic number, the scanner and parser entries, both
// blocks, the severity titles and the summary format.
#include "frontend/grammar/vesk_tables.h"

#include "frontend/grammar/vesk_parser_tables.h"
#include "frontend/grammar/vesk_scanner_tables.h"
#include "frontend/hsparser.h"
#include "frontend/hsscanner.h"

namespace {

// Each title is its severity in the first byte, then the text that starts
// the messages of that severity.
constexpr const char* kSeverityTitles[] = {"", "\001Warning:\t", "\002Error:\t"};

}  // namespace

constinit const HsGrammarTables vesk_grammar_tables = {
    HS_TABLES_MAGIC,
    hsscanner,
    hsparser,
    &vesk_scanner_tables,
    &vesk_parser_tables,
    kSeverityTitles,
    "%ld errors and %ld warnings are reported.",
};
