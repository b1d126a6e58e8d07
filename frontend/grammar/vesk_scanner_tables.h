// The Vesk scanner block of the tables record, generated at build time by
// hsscangen from vesk_scanner_automaton.txt and vesk_terminals.txt.
#pragma once

#include "frontend/hsscanner_tables.h"

/// Classes, transitions, action records, terminal lists and recovery tables of
/// Vesk; its entries are hs_scan_action, hssrecovery and hs_check_keyword.
extern const HsScannerTables vesk_scanner_tables;
