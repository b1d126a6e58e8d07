// The scanner block of the scanner's test automaton (generated from
// hsscanner_test_automaton.txt) and the test doubles it calls.
#pragma once

#include "frontend/hsscanner_tables.h"

extern const HsScannerTables hs_test_scanner_tables;
extern const HsKeyword hs_test_keywords[];
extern const int hs_test_keywords_count;

/// Test double of the scanner actions (defined by the tests).
long hs_test_scan_action(long code, long number);
/// Keyword check over hs_test_keywords (defined by the tests).
long hs_test_check_keyword(const char* text, long length);
