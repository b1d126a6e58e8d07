// Test harness for the Vesk scanner block: the scanner harness with the Vesk
// tables as its default block.
#pragma once

#include <string>

#include "frontend/grammar/vesk_scanner_tables.h"
#include "frontend/hsscanner_testing.h"

namespace vesk_scan {

constexpr long kEof = 94;

using hs_scan_test::kSeverityTitles;
using hs_scan_test::Token;

class Scan : public hs_scan_test::Harness {
 public:
  explicit Scan(const std::string& source, const HsScannerTables* block = &vesk_scanner_tables)
      : Harness(source, block) {}
};

}  // namespace vesk_scan
